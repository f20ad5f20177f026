// Builds the standard library: a library project whose program "IEC" holds the functions, each compiled from its
// source by the compile component, and whose program "System" describes the functions built into the controller.
//
// It works in a home of its own, and any failure leaves no library behind, so that the build stops at an error and
// starts afresh the next time.
#include "base/logging.h"
#include "compile/interfaces.h"
#include "host/code_page.h"
#include "host/com/activation.h"
#include "host/files.h"
#include "host/system_string.h"
#include "suite/catalogue/catalogue.h"
#include "suite/objapi/project.h"
#include "suite/objapi/trace.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryName = "MRV Library";
constexpr const char* kFunctionsProgram = "IEC";
constexpr const char* kSystemProgram = "System";
constexpr int32_t kMessageCapacity = 1000;

struct Options {
    fs::path output;
    fs::path home;
    fs::path symbols;
    fs::path systemBlocks;
    std::vector<fs::path> sources;
};

class BuildError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <typename Result>
Result checked(Result result, std::string_view what)
{
    if (!result)
        throw BuildError(fmt::format("{}: {}", what, objapi::lastFailure()));
    return result;
}

std::string contentOf(const fs::path& file)
{
    std::optional<std::string> content = host::readFile(file);
    if (!content)
        throw BuildError(fmt::format("{}: cannot be read", file.string()));
    return std::move(*content);
}

/// The two words that begin each line that is not empty: a name and what follows it.
std::vector<std::pair<std::string, std::string>> tableOf(const fs::path& file)
{
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream lines(contentOf(file));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        std::string rest;
        if (!(words >> first))
            continue;
        std::getline(words >> std::ws, rest);
        if (rest.empty())
            throw BuildError(fmt::format("{}: '{}' stands alone", file.string(), first));
        rows.emplace_back(first, rest);
    }
    return rows;
}

/// The interface as the compiler writes it, one section word and one declaration a line: readers such as the call
/// template take a line for a declaration. "VAR_INPUT IN : REAL; END_VAR" becomes "VAR_INPUT\n  IN : REAL;\nEND_VAR\n".
std::string oneDeclarationALine(std::string_view interfaceText)
{
    static constexpr std::string_view kSectionWords[] = {"VAR_INPUT", "VAR_OUTPUT", "VAR_IN_OUT", "END_VAR"};
    std::istringstream words{std::string(interfaceText)};
    std::string text;
    std::string declaration;
    for (std::string word; words >> word;) {
        if (declaration.empty() && std::ranges::find(kSectionWords, word) != std::end(kSectionWords)) {
            text += word + "\n";
            continue;
        }
        declaration += (declaration.empty() ? "" : " ") + word;
        if (word.ends_with(';')) {
            text += "  " + declaration + "\n";
            declaration.clear();
        }
    }
    return declaration.empty() ? text : text + "  " + declaration + "\n";
}

/// "FUNCTION FC1002 : STRING" names FC1002.
objapi::BlockName blockOf(const fs::path& file, std::string_view text)
{
    std::istringstream words{std::string(text.substr(text.find("FUNCTION")))};
    std::string keyword;
    std::string name;
    words >> keyword >> name;
    const std::optional<objapi::BlockName> block = objapi::parseBlockName(name);
    if (keyword != "FUNCTION" || !block || block->kind != objapi::BlockKind::Fc)
        throw BuildError(fmt::format("{}: the source is no FC with an absolute number", file.string()));
    return *block;
}

void printMessages(const fs::path& file, HTraceBuffer buffer)
{
    for (int32_t index = 0; const HTraceEntry entry = AUTGetTraceEntry(buffer, index); ++index) {
        host::SystemString text;
        AUTGetTraceText(entry, text.out());
        const uint32_t position = AUTGetTraceAdditionalInfo(entry);
        const std::string place =
            rgLineOf(position) > 0 ? fmt::format(":{}:{}", rgLineOf(position), rgColumnOf(position)) : "";
        const bool isError = catalogue::Group{AUTGetTraceErrGroup(entry)} == catalogue::Group::Error;
        std::cerr << fmt::format("{}{}: {} {}: {}\n", file.string(), place, isError ? "error" : "warning",
                                 AUTGetTraceErrorID(entry), catalogue::withoutPosition(text.bytes()));
    }
}

class LibraryBuilder {
public:
    explicit LibraryBuilder(const Options& options)
        : library_(checked(objapi::createLibrary(options.output, kLibraryName), "the library cannot be made")),
          system_(addProgram(kSystemProgram)), functions_(addProgram(kFunctionsProgram))
    {
        save();
        // The compile finds the system functions through the home's list of projects.
        checked(objapi::openProject(options.output), "the library cannot be opened");
    }

    void describeSystemFunctions(const fs::path& table) const
    {
        for (const auto& [name, interfaceText] : tableOf(table)) {
            const std::optional<objapi::BlockName> block = objapi::parseBlockName(name);
            if (!block)
                throw BuildError(fmt::format("{}: '{}' names no block", table.string(), name));
            const HObject object = checked(objapi::createBlock(system_.blocks, *block), name);
            checked(objapi::setTextAttribute(object, objapi::attribute::kInterfaceText,
                                             oneDeclarationALine(interfaceText)) == objapi::kOk,
                    name);
        }
        save();
    }

    void addSymbols(const fs::path& table) const
    {
        for (const auto& [name, address] : tableOf(table))
            checked(objapi::createSymbol(functions_.symbols, name, address), name);
        save();
    }

    void compile(const fs::path& file)
    {
        const std::string text = contentOf(file);
        const objapi::BlockName block = blockOf(file, text);
        const HObject source = checked(
            objapi::createNamed(objapi::type::kSource, functions_.sources, file.stem().string()), file.string());
        if (const std::error_code error = host::replaceFile(objapi::fileOf(source), text))
            throw BuildError(fmt::format("{}: {}", file.string(), error.message()));
        save();

        const objapi::ScopedTraceBuffer messages(kMessageCapacity, objapi::kTraceBufferNormal);
        const HRESULT result = compileBlock(source, block, text);
        printMessages(file, messages.handle());
        if (result != S_OK)
            throw BuildError(fmt::format("{}: the compile answered {:#x}", file.string(), uint32_t(result)));
    }

    /// A compile copies each system function that a function calls into the program; the controller has them built in.
    void removeCopiedSystemFunctions(const fs::path& table) const
    {
        for (const auto& row : tableOf(table)) {
            const objapi::BlockName block = objapi::parseBlockName(row.first).value();
            if (const HObject copy = objapi::findBlock(functions_.blocks, block))
                checked(AUTDeleteObject(copy) == objapi::kOk, row.first);
        }
        save();
    }

private:
    objapi::ProgramObjects addProgram(const char* name) const
    {
        return objapi::programObjectsOf(checked(objapi::addProgram(library_, name), name));
    }

    void save() const { checked(set_.save(), "the library cannot be saved"); }

    /// With the OK flag, the range check and test information off, nothing but the function itself clears ENO.
    HRESULT compileBlock(HObject source, objapi::BlockName block, std::string_view text)
    {
        com::Ptr<IMrvCompile> compiler;
        com::Ptr<IMrvContext> context;
        if (HRESULT result = com::create(CLSID_CoMrvCompile, compiler); FAILED(result))
            return result;
        if (HRESULT result = com::create(CLSID_CoMrvContext, context); FAILED(result))
            return result;
        compiler->put_MnemonicSet(TCSRV_MNEMONIC_IEC);
        compiler->put_Optimize(VARIANT_TRUE);
        compiler->put_OkFlag(VARIANT_FALSE);
        compiler->put_RangeCheck(VARIANT_FALSE);
        compiler->put_DebugInfo(VARIANT_FALSE);
        context->put_Quelle(source);
        if (HRESULT result = compiler->InitCompile(context.get()); result != S_OK)
            return result;
        compiler->put_BlockType(TCSRV_FC);
        compiler->put_BlockNr(block.number);
        compiler->put_StartLine(1);
        return compiler->CompileBlock(host::SystemString(host::toWide(text)).get());
    }

    objapi::ScopedSet set_;
    HObject library_;
    objapi::ProgramObjects system_;
    objapi::ProgramObjects functions_;
};

/// The store takes a project whose database nobody may write as read-only, for every user alike: the library is shared
/// by all the programs of a machine, and nothing of a user's goes into it. Its folders stay writable, so that the next
/// build can replace it.
void protectFromWriting(const fs::path& library)
{
    constexpr fs::perms kWriting = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(library / "project.db", kWriting, fs::perm_options::remove);
    for (const fs::directory_entry& source : fs::directory_iterator(library / "sources"))
        fs::permissions(source.path(), kWriting, fs::perm_options::remove);
}

void build(const Options& options)
{
    LibraryBuilder builder(options);
    builder.describeSystemFunctions(options.systemBlocks);
    builder.addSymbols(options.symbols);
    com::seedServer(CLSID_CoMrvCompile, "compile_server");
    for (const fs::path& source : options.sources)
        builder.compile(source);
    builder.removeCopiedSystemFunctions(options.systemBlocks);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App app("Compiles the standard library into a library project.");
    app.add_option("--output", options.output, "the folder of the library, replaced")->required();
    app.add_option("--home", options.home, "a home for the build, replaced")->required();
    app.add_option("--symbols", options.symbols, "the symbols of the functions, a name and an address a line")
        ->required();
    app.add_option("--system", options.systemBlocks, "the system functions, a name and an interface a line")
        ->required();
    app.add_option("sources", options.sources, "one FC a file")->required();
    CLI11_PARSE(app, argc, argv);

    std::error_code ignored;
    fs::remove_all(options.output, ignored);
    fs::remove_all(options.home, ignored);
    fs::create_directories(options.home, ignored);
    ::setenv("TARVO_HOME", fs::absolute(options.home).c_str(), 1);
    try {
        build(options);
        protectFromWriting(options.output);
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << "error: " << error.what() << '\n';
    }
    fs::remove_all(options.output, ignored);
    return EXIT_FAILURE;
}
