// The look-up of tables and texts, and the filling in of inserts.
#include "langres/langres.h"

#include "host/ascii.h"
#include "langres/english.h"

#include <algorithm>

namespace langres {
namespace {

// `text` reads this letter at each call, so a new choice changes only the texts fetched after it.
// Strings already built keep their language.
char selectedLetter = kEnglish;

constexpr size_t kPlaceholderLength = 3;

constexpr TextId kAnd = 43252;
constexpr TextId kMore = 46112;
/// A list of up to this many names is given whole; a longer one names the first ones.
constexpr size_t kLongestWholeList = 12;
constexpr size_t kNamedOfLongerList = 10;

// The length is tested first, so the three reads stay inside the view. Just one digit fits: {0} to
// {9} are inserts, while {10} stays as plain text.
bool startsWithPlaceholder(std::string_view text)
{
    return text.size() >= kPlaceholderLength && text[0] == '{' && host::isDigit(text[1]) && text[2] == '}';
}

} // namespace

Table tableOf(char languageLetter)
{
    return languageLetter == kEnglish ? englishTable() : Table();
}

bool selectLanguage(char languageLetter)
{
    const bool hasTable = !tableOf(languageLetter).empty();
    selectedLetter = hasTable ? languageLetter : kEnglish;
    return hasTable;
}

std::string_view textIn(Table table, TextId id)
{
    // The binary search needs ids in ascending order. It yields the first id not below the wanted
    // one, hence the check for equality.
    const auto found = std::ranges::lower_bound(table, id, {}, &Text::id);
    return found != table.end() && found->id == id ? found->text : std::string_view();
}

std::string text(TextId id)
{
    return std::string(textIn(tableOf(selectedLetter), id));
}

std::string fill(std::string_view text, std::span<const std::string> inserts)
{
    // Inserts go straight to the result and are not scanned again, so an insert that holds "{1}"
    // is printed as it stands.
    std::string filled;
    while (!text.empty()) {
        if (!startsWithPlaceholder(text)) {
            filled += text.front();
            text.remove_prefix(1);
            continue;
        }
        if (const auto index = static_cast<size_t>(text[1] - '0'); index < inserts.size())
            filled += inserts[index];
        text.remove_prefix(kPlaceholderLength);
    }
    return filled;
}

namespace {

/// How many `WholeLists` live in this thread.
thread_local int wholeLists = 0;

std::string listOfFirstNames(std::span<const std::string> names, size_t named)
{
    std::string list;
    for (size_t i = 0; i < named; ++i) {
        // The test uses the full count, so a shortened list has commas throughout and keeps kAnd
        // for the count of the rest. The text of kAnd must bring its own spaces.
        if (i > 0)
            list += i + 1 == names.size() ? text(kAnd) : std::string(", ");
        list += names[i];
    }
    if (named < names.size())
        list += text(kAnd) + format(kMore, names.size() - named);
    return list;
}

} // namespace

std::string listOfNames(std::span<const std::string> names)
{
    // 12 names are given whole; 13 become 10 names and "3 more".
    const bool isShortened = wholeLists == 0 && names.size() > kLongestWholeList;
    return listOfFirstNames(names, isShortened ? kNamedOfLongerList : names.size());
}

std::vector<std::string> eachOnce(std::span<const std::string> names)
{
    std::vector<std::string> once;
    for (const std::string& name : names) {
        if (std::ranges::find(once, name) == once.end())
            once.push_back(name);
    }
    return once;
}

WholeLists::WholeLists()
{
    // A count, not a flag, so that nested objects work: shortening returns when the last one in
    // the thread is gone.
    ++wholeLists;
}

WholeLists::~WholeLists()
{
    --wholeLists;
}

} // namespace langres
