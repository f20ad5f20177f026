// The language resource: the texts of the workbench, the debugger and the manager extension, by number.
// Texts are in the application code page. Each user names the numbers that it needs beside its own code.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace langres {

using TextId = int32_t;

struct Text {
    TextId id;
    /// {0}, {1} ... stand for the inserts.
    std::string_view text;
};

/// The texts of one language, in the order of their numbers.
using Table = std::span<const Text>;

inline constexpr char kEnglish = 'B';

/// Empty for a letter that has no table.
Table tableOf(char languageLetter);

/// Chooses the table of `text` and `format`. A letter without a table gives English, and false.
bool selectLanguage(char languageLetter);

/// Empty for a number without a text.
std::string_view textIn(Table table, TextId id);
std::string text(TextId id);

/// An insert is never read as a format, and a missing one prints as nothing.
std::string fill(std::string_view text, std::span<const std::string> inserts);

template <typename Insert>
std::string insertText(const Insert& insert)
{
    if constexpr (std::is_integral_v<Insert>)
        return std::to_string(insert);
    else
        return std::string(insert);
}

/// "FB10, DB10 and OB1". A long list names its first ones and counts the rest, "FC1, FC2, ... FC10 and 2990 more",
/// so that a box that holds it fits the screen and the words after it are read.
std::string listOfNames(std::span<const std::string> names);
/// The names in their first order, each once: a source may declare a block twice, and a line names it once.
std::vector<std::string> eachOnce(std::span<const std::string> names);

/// While one lives, `listOfNames` names every name in this thread: for the output window, which is the log, and for the
/// lines of a program that a terminal shows or another program reads.
class WholeLists {
public:
    WholeLists();
    ~WholeLists();
    WholeLists(const WholeLists&) = delete;
    WholeLists& operator=(const WholeLists&) = delete;
};

/// The text with its inserts, which are texts or whole numbers.
template <typename... Inserts>
std::string format(TextId id, const Inserts&... inserts)
{
    const std::string texts[] = {insertText(inserts)...};
    return fill(text(id), texts);
}

} // namespace langres
