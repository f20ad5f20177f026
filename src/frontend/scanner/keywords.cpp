// The table of keywords and reserved names.
#include "frontend/scanner/keywords.h"

#include "host/ascii.h"

#include <algorithm>
#include <array>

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

constexpr std::string_view kReservedNames[] = {"TRUE", "FALSE", "NIL", "EN", "ENO", "OK"};

} // namespace

std::optional<TokenCode> rcLookupName(std::string_view word)
{
    std::array<char, 24> buffer;
    if (word.size() > buffer.size())
        return std::nullopt;
    std::ranges::transform(word, buffer.begin(), [](char c) { return host::toUpper(c); });
    const std::string_view upper(buffer.data(), word.size());

    const Keyword* found = std::ranges::lower_bound(kKeywords, upper, {}, &Keyword::word);
    if (found == std::end(kKeywords) || found->word != upper)
        return std::nullopt;
    return found->code;
}

bool isReservedWord(std::string_view word)
{
    const auto isWord = [word](std::string_view name) { return host::equalsIgnoringCase(name, word); };
    return rcLookupName(word) || std::ranges::any_of(kReservedNames, isWord);
}

} // namespace frontend
