// The table of keywords and reserved names.
#include "frontend/scanner/keywords.h"

#include "host/ascii.h"

#include <algorithm>
#include <array>
#include <span>

namespace frontend {

namespace {

using enum TokenCode;

struct Keyword {
    std::string_view word;
    TokenCode code;
};

constexpr Keyword kKeywords[] = {
    {"AND", AND_},
    {"ARRAY", ARRAY},
    {"AT", AT},
    {"BEGIN", BEGIN},
    {"BY", BY},
    {"CASE", CASE},
    {"CONST", CONST_},
    {"CONTINUE", CONTINUE},
    {"DATA_BLOCK", DATA_BLOCK},
    {"DIV", DIV_},
    {"DO", DO},
    {"ELSE", ELSE},
    {"ELSIF", ELSIF},
    {"END_CASE", END_CASE},
    {"END_CONST", END_CONST},
    {"END_DATA_BLOCK", END_DATA_BLOCK},
    {"END_FOR", END_FOR},
    {"END_FUNCTION", END_FUNCTION},
    {"END_FUNCTION_BLOCK", END_FUNCTION_BLOCK},
    {"END_IF", END_IF},
    {"END_LABEL", END_LABEL},
    {"END_ORGANIZATION_BLOCK", END_ORGANIZATION_BLOCK},
    {"END_PROGRAM", END_PROGRAM},
    {"END_REPEAT", END_REPEAT},
    {"END_STRUCT", END_STRUCT},
    {"END_TYPE", END_TYPE},
    {"END_VAR", END_VAR},
    {"END_WHILE", END_WHILE},
    {"END_WITH", END_WITH},
    {"EXCEPTION", EXCEPTION},
    {"EXIT", EXIT_},
    {"FOR", FOR},
    {"FUNCTION", FUNCTION},
    {"FUNCTION_BLOCK", FUNCTION_BLOCK},
    {"GOTO", GOTO},
    {"IF", IF},
    {"LABEL", LABEL},
    {"MOD", MOD_},
    {"NOT", NOT_},
    {"OF", OF},
    {"OR", OR_},
    {"ORGANIZATION_BLOCK", ORGANIZATION_BLOCK},
    {"PROGRAM", PROGRAM},
    {"REPEAT", REPEAT},
    {"RETURN", RETURN},
    {"STRING", STRING},
    {"STRUCT", STRUCT},
    {"THEN", THEN},
    {"TO", TO},
    {"TYPE", TYPE},
    {"UNTIL", UNTIL},
    {"USING", USING},
    {"VAR", VAR},
    {"VAR_INPUT", VAR_INPUT},
    {"VAR_IN_OUT", VAR_IN_OUT},
    {"VAR_OUTPUT", VAR_OUTPUT},
    {"VAR_TEMP", VAR_TEMP},
    {"WHILE", WHILE},
    {"WITH", WITH},
    {"XOR", XOR_},
};
static_assert(std::ranges::is_sorted(kKeywords, {}, &Keyword::word));

constexpr size_t kLetters = 26;

// The keywords that begin with each letter; the table is sorted, so they stand together.
constexpr std::array<std::span<const Keyword>, kLetters> kKeywordsByInitial = [] {
    std::array<std::span<const Keyword>, kLetters> byInitial{};
    for (size_t letter = 0; letter < kLetters; ++letter) {
        const auto isOfLetter = [letter](const Keyword& keyword) {
            return keyword.word[0] == static_cast<char>('A' + letter);
        };
        const auto first = std::ranges::find_if(kKeywords, isOfLetter);
        const auto last = std::find_if_not(first, std::end(kKeywords), isOfLetter);
        byInitial[letter] = {first, last};
    }
    return byInitial;
}();

constexpr std::string_view kReservedNames[] = {"TRUE", "FALSE", "NIL", "EN", "ENO", "OK"};

} // namespace

std::optional<TokenCode> rcLookupName(std::string_view word)
{
    if (word.empty() || !host::isLetter(word[0]))
        return std::nullopt;
    for (const Keyword& keyword : kKeywordsByInitial[host::toUpper(word[0]) - 'A']) {
        if (keyword.word.size() == word.size() && host::equalsIgnoringCase(keyword.word, word))
            return keyword.code;
    }
    return std::nullopt;
}

bool isReservedWord(std::string_view word)
{
    const auto isWord = [word](std::string_view name) { return host::equalsIgnoringCase(name, word); };
    return rcLookupName(word) || std::ranges::any_of(kReservedNames, isWord);
}

} // namespace frontend
