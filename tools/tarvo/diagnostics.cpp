#include "tarvo/diagnostics.h"

#include "host/code_page.h"
#include "host/files.h"
#include "suite/catalogue/catalogue.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

using workbench::MessageKind;

namespace tarvo {
namespace {

namespace fs = std::filesystem;

/// As seen from the project's folder.
std::string shownName(const fs::path& file)
{
    return (file.parent_path().filename() / file.filename()).string();
}

/// A source must not be able to drive the terminal.
std::string printable(std::string_view text)
{
    std::string shown(text);
    std::ranges::replace_if(
        shown, [](uint8_t c) { return (c < ' ' && c != '\t') || c == 0x7F; }, ' ');
    return host::toUtf8(shown);
}

/// Reads each file once.
class SourceLines {
public:
    /// Null for a line that the file does not have.
    const std::string* find(const fs::path& file, size_t line)
    {
        const auto [entry, isNew] = files_.try_emplace(file);
        if (isNew)
            entry->second = split(host::readFile(file).value_or(""));
        return line <= entry->second.size() ? &entry->second[line - 1] : nullptr;
    }

private:
    static std::vector<std::string> split(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
        return lines;
    }

    std::map<fs::path, std::vector<std::string>> files_;
};

/// Keeps the line's tabs, so that the caret stands right whatever their width.
void printWithCaret(const std::string& line, size_t column)
{
    std::string margin = line.substr(0, column - 1);
    std::ranges::replace_if(
        margin, [](char c) { return c != '\t'; }, ' ');
    fmt::print(stderr, "{}\n{}^\n", printable(line), margin);
}

void printEntry(const CErrEntry& entry, const fs::path& file, SourceLines& lines)
{
    const auto number = static_cast<uint16_t>(entry.GetMessageNo());
    const int32_t line = entry.GetLine();
    const int32_t column = std::max(entry.GetColumn(), 1);
    fmt::print(stderr, "{}{}: {}{}: {}\n", shownName(file), line > 0 ? fmt::format(":{}:{}", line, column) : "",
               entry.GetKind() == MessageKind::Error ? "error" : "warning", number ? fmt::format(" {}", number) : "",
               printable(catalogue::withoutPosition(entry.GetText())));
    if (const std::string* text = line > 0 ? lines.find(file, line) : nullptr)
        printWithCaret(*text, column);
}

/// A line of the make file itself, such as a source that it names in vain, belongs to no source of it.
fs::path fileOfEntry(const Project& project, CMrvQuelleDoc& document, const CErrEntry& entry)
{
    if (entry.GetEntryClass() == workbench::EntryClass::SystemLine)
        return document.GetPathName();
    const std::string name = document.GetErrorList().FindSourceName(entry);
    const HObject source = name.empty() ? 0 : objapi::findNamed(objapi::type::kSource, project.sources, name);
    return source ? objapi::fileOf(source) : fs::path(document.GetPathName());
}

} // namespace

void printAtPlace(const fs::path& file, int32_t line, int32_t column, std::string_view text)
{
    column = std::max(column, 1);
    fmt::print(stderr, "{}:{}:{}: {}\n", shownName(file), line, column, printable(text));
    SourceLines lines;
    if (const std::string* shown = line > 0 ? lines.find(file, static_cast<size_t>(line)) : nullptr)
        printWithCaret(*shown, static_cast<size_t>(column));
}

void printMessages(const Project& project, CMrvQuelleDoc& document)
{
    SourceLines lines;
    // A message without a place says the same each time, as a full disk does for every block of a source.
    std::set<std::tuple<fs::path, MessageKind, int32_t, std::string>> placeless;
    for (const auto& entry : document.GetErrorList().GetEntries()) {
        if (entry->GetKind() != MessageKind::Error && entry->GetKind() != MessageKind::Warning) {
            if (entry->GetKind() == MessageKind::Summary)
                fmt::print(stderr, "{}: {}\n", shownName(document.GetPathName()), printable(entry->GetText()));
            continue;
        }
        const fs::path file = fileOfEntry(project, document, *entry);
        if (entry->GetLine() > 0 ||
            placeless.emplace(file, entry->GetKind(), entry->GetMessageNo(), entry->GetText()).second)
            printEntry(*entry, file, lines);
    }
}

} // namespace tarvo
