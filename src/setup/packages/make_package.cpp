// Makes a package from its SQL text and a folder of files: every file below a folder of the package's own folder
// becomes a row of the File table, installed below a target folder for a feature. An action whose entry the
// library in its Binary row lacks is left out with a note, together with its rows in the sequences, so that a
// package names the actions of a library that is still growing and runs those it has.
//
//   make_package --output FOLDER/NAME.msi --sql FILE... [--binary NAME=FILE]... [--files FEATURE:FOLDER:TARGET]...
#include "installer/installer.h"

#include "host/modules.h"
#include "host/sqlite.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

namespace {

namespace fs = std::filesystem;

std::string quoted(std::string text)
{
    for (size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
        text.insert(at, 1, '\'');
    return "'" + text + "'";
}

std::string windowsForm(const fs::path& relative)
{
    std::string text = relative.generic_string();
    std::ranges::replace(text, '/', '\\');
    return text;
}

/// FEATURE:FOLDER:TARGET, where TARGET may itself hold colons ("[TARVODIR]bin\").
std::string fileRows(const fs::path& packageFolder, const std::string& files)
{
    const size_t first = files.find(':');
    const size_t second = first == std::string::npos ? first : files.find(':', first + 1);
    if (second == std::string::npos)
        throw std::runtime_error("--files wants FEATURE:FOLDER:TARGET, not " + files);
    const std::string feature = files.substr(0, first);
    const fs::path folder = files.substr(first + 1, second - first - 1);
    const std::string target = files.substr(second + 1);
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(packageFolder / folder)) {
        if (entry.is_regular_file())
            found.push_back(entry.path().lexically_relative(packageFolder / folder));
    }
    std::ranges::sort(found);
    std::string rows;
    for (const fs::path& file : found) {
        const std::string source = windowsForm(folder / file);
        rows += "INSERT INTO File VALUES (" + quoted(source) + ", " + quoted(source) + ", " +
                quoted(target + windowsForm(file)) + ", " + quoted(feature) + ");\n";
    }
    return rows;
}

constexpr int kLibraryEntry = 1;
constexpr int kKindMask = 0x3F;

void leaveOutMissingEntries(const fs::path& package, const std::string& binary, const fs::path& library)
{
    const host::Module module(fs::absolute(library).string());
    if (!module)
        throw std::runtime_error("cannot load " + library.string());
    host::Database database(package, host::Database::Access::ReadWrite);
    std::vector<std::string> missing;
    for (host::Query query = database.query("SELECT Action, Type, Target FROM CustomAction WHERE Source = ?", binary);
         query.step();) {
        if ((query.integer(1) & kKindMask) == kLibraryEntry && !module.find<void()>(std::string(query.text(2)).c_str()))
            missing.emplace_back(query.text(0));
    }
    for (const std::string& action : missing) {
        std::cout << "make_package: " << library.filename().string() << " has no entry " << action
                  << " yet; the action is left out\n";
        database.execute("DELETE FROM CustomAction WHERE Action = ?", action);
        database.execute("DELETE FROM InstallExecuteSequence WHERE Action = ?", action);
        database.execute("DELETE FROM InstallUISequence WHERE Action = ?", action);
    }
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app("Makes a package from its SQL text and the files beside it", "make_package");
    fs::path output;
    std::vector<fs::path> sqlFiles;
    std::vector<std::string> binaries;
    std::vector<std::string> files;
    app.add_option("--output", output, "the package to make")->required();
    app.add_option("--sql", sqlFiles, "the package's SQL text")->required()->check(CLI::ExistingFile);
    app.add_option("--binary", binaries, "NAME=FILE, a Binary row");
    app.add_option("--files", files, "FEATURE:FOLDER:TARGET, the files below FOLDER");
    CLI11_PARSE(app, argc, argv);
    try {
        std::string sql;
        for (const fs::path& file : sqlFiles) {
            std::ifstream stream(file);
            sql.append(std::istreambuf_iterator<char>(stream), {});
        }
        for (const std::string& entry : files)
            sql += fileRows(output.parent_path(), entry);
        std::map<std::string, fs::path> binaryFiles;
        for (const std::string& entry : binaries) {
            const size_t equals = entry.find('=');
            if (equals == std::string::npos || equals == 0)
                throw std::runtime_error("--binary wants NAME=FILE, not " + entry);
            binaryFiles[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        installer::buildPackage(sql, binaryFiles, output);
        for (const auto& [name, file] : binaryFiles) {
            if (file.extension() == ".so")
                leaveOutMissingEntries(output, name, file);
        }
    } catch (const std::exception& error) {
        std::error_code ignored;
        fs::remove(output, ignored);
        std::cerr << "make_package: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
