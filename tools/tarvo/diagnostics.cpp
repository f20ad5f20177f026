#include "tarvo/diagnostics.h"

#include "host/code_page.h"
#include "host/files.h"
#include "suite/catalogue/catalogue.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <sstream>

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

/// A message without a place names the block that it belongs to, as the header above it in the list does.
void printEntry(const CErrEntry& entry, const fs::path& file, std::string_view block, SourceLines& lines)
{
    const auto number = static_cast<uint16_t>(entry.GetMessageNo());
    const int32_t line = entry.GetLine();
    const int32_t column = std::max(entry.GetColumn(), 1);
    const std::string place = line > 0        ? fmt::format(":{}:{}", line, column)
                              : block.empty() ? ""
                                              : fmt::format(": {}", printable(block));
    fmt::print(stderr, "{}{}: {}{}: {}\n", shownName(file), place,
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

void printSummary(const fs::path& file, std::string_view summary)
{
    fmt::print(stderr, "{}: {}\n", shownName(file), printable(summary));
}

void printMessages(const Project& project, CMrvQuelleDoc& document)
{
    SourceLines lines;
    // Each counted message is printed, even one that says the same as the block's before it.
    std::string block;
    for (const auto& entry : document.GetErrorList().GetEntries()) {
        switch (entry->GetKind()) {
        case MessageKind::Error:
        case MessageKind::Warning:
            // A system line, such as a make's source that is not found, belongs to no block.
            printEntry(*entry, fileOfEntry(project, document, *entry),
                       entry->GetEntryClass() == workbench::EntryClass::CompilerMessage ? block : "", lines);
            break;
        case MessageKind::BlockHeader:
            // A system line of this kind is a note, such as the reason below a make's missing source.
            if (entry->GetEntryClass() == workbench::EntryClass::SystemLine)
                printSummary(fileOfEntry(project, document, *entry), entry->GetText());
            else
                block = entry->GetText();
            break;
        case MessageKind::SourceHeader: block.clear(); break;
        case MessageKind::Summary: printSummary(document.GetPathName(), entry->GetText()); break;
        default: break;
        }
    }
}

} // namespace tarvo
