// Writes docs/messages.md from the message catalogue, so that the page lists exactly the messages that the compiler
// and the tools can give. With --check FILE it compares instead and fails when the page is out of date.
#include "suite/catalogue/catalogue.h"

#include <fmt/core.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Builds a Markdown page of the message catalogue and either prints it or checks a stored copy
// against it. The table of sections fixes the headings and the number ranges; page() filters the
// catalogue once for each section and turns the matching messages into table rows. main builds the
// page first in either mode, so printing and checking use the same text, and reports the outcome
// through its exit status.
struct Section {
    uint32_t first;
    uint32_t last;
    std::string_view title;
    std::string_view about;
};

// Numbers up to this one are shown in decimal and larger ones in hexadecimal. The last section
// starts one above it, so exactly that section holds the hexadecimal numbers.
constexpr uint32_t kLastNumber = 0xFFFF;

// Both ends of a range are inclusive. The ranges ascend without gap or overlap, so a message from
// 4000 up lands in exactly one section: 8192 in the second, 8193 in the third. A number below 4000
// matches none and gets no row, so a change here must keep the ranges joined.
constexpr Section kSections[] = {
    {4000, 4999, "The source",
     "Spelling, declarations, statements and types. These come with the line and column where the compiler found "
     "the fault."},
    {5000, 8192, "The compile component", "The compiler could not be handed the text or gave no code."},
    {8193, 8446, "Blocks in a source and make files", "How a source or a make file is cut into blocks."},
    {8447, 16383, "The project and the tools",
     "The project store, the CPU, the download, and a compile that its user cancels (8459). A save that the "
     "project refuses, because another program holds it, it is read-only or its disk is full, gives 8453 with the "
     "project's reason, not 8448: the project is not damaged, and the reason is what can be acted on."},
    {16384, 20479, "The optimizer",
     "Each of these has one number without a position and one 100 above it with the line and column."},
    {20480, kLastNumber, "The code generator",
     "An \"internal error\" is a fault of the compiler, not of the source: please report it with the source."},
    {kLastNumber + 1, UINT32_MAX, "Codes of the suite and the block store",
     "Results of the libraries below the compiler, shown with their code when a call fails."},
};

// For example, 4448 gives "4448" and 65536 gives "0x00010000".
std::string shownNumber(const catalogue::Message& message)
{
    const auto number = static_cast<uint32_t>(message.number);
    return number > kLastNumber ? fmt::format("0x{:08X}", number) : fmt::format("{}", number);
}

/// A text may hold characters that a table cell would read as markup.
std::string cell(std::string_view text)
{
    std::string shown;
    for (const char c : text) {
        // The backslash is escaped too, or one in the text would join with the character after it.
        // "a|b_c" becomes "a\|b\_c".
        if (c == '|' || c == '*' || c == '_' || c == '`' || c == '\\' || c == '<')
            shown += '\\';
        shown += c;
    }
    return shown;
}

std::string page()
{
    // This is a plain string, not a format string, so the braces of {1} and {2} reach the page as
    // they stand.
    std::string text =
        "# Messages\n\n"
        "Every error and warning that the compiler, the compile driver and the tools can give, in the order of their "
        "numbers. `tarvo compile` prints them as\n\n"
        "```\nsources/motor.mrv:6:26: error 4448: 'Motor' is not declared\n```\n\n"
        "followed by the line and a caret under the column; the workbench shows the same text in its output bar, and "
        "a double click leads to the line. A message without a line names the block that it belongs to in its "
        "place, as in `sources/motor.mrv: Block OB1: error 5423: no code was generated for the block`. `{1}`, `{2}` "
        "... stand for the names or values that the message fills in.\n\n"
        "<!-- This page is generated from the message catalogue (platform/suite/catalogue/messages.cpp) by the "
        "program messages_page; a test fails when the two differ. -->\n";
    const std::span<const catalogue::Message> messages = catalogue::allMessages();
    for (const Section& section : kSections) {
        std::string rows;
        // Nothing is sorted here: within a section the rows keep the order in which the catalogue
        // gives them.
        for (const catalogue::Message& message : messages) {
            const auto number = static_cast<uint32_t>(message.number);
            if (number < section.first || number > section.last)
                continue;
            rows += fmt::format("| {} | {} | {} |\n", shownNumber(message),
                                message.group == catalogue::Group::Error ? "error" : "warning", cell(message.text));
        }
        // A section without messages is left out, heading included.
        if (!rows.empty())
            text += fmt::format("\n## {}\n\n{}\n\n| number | kind | text |\n|---|---|---|\n{}", section.title,
                                section.about, rows);
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string text = page();
    if (argc == 1) {
        // The page goes in as an argument because its own braces would be read as placeholders in
        // a format string.
        fmt::print("{}", text);
        return 0;
    }
    // The count is tested first, so argv[1] is read only when it exists. Wrong usage gives 2, a
    // failed check 1.
    if (argc != 3 || std::string_view(argv[1]) != "--check") {
        fmt::print(stderr, "usage: messages_page [--check FILE]\n");
        return 2;
    }
    // Binary mode keeps line endings untranslated, as the comparison is byte for byte.
    std::ifstream file(argv[2], std::ios::binary);
    if (!file) {
        fmt::print(stderr, "messages_page: {} cannot be read\n", argv[2]);
        return 1;
    }
    const std::string stored{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (stored != text) {
        fmt::print(stderr,
                   "messages_page: {} is out of date with the message catalogue; write it anew with "
                   "messages_page > {}\n",
                   argv[2], argv[2]);
        return 1;
    }
    return 0;
}
