/*
 * Copies, compares and orders 8-bit text with only the ASCII letters folded, byte by byte, so that
 * bytes from 0x80 up pass through unchanged in every locale.
 */
#include "host/ascii.h"

#include <algorithm>

namespace host {
namespace {

unsigned char folded(char c)
{
    // Unsigned, so that LessIgnoringCase puts bytes from 0x80 up after ASCII even where char is
    // signed.
    return static_cast<unsigned char>(toUpper(c));
}

} // namespace

std::string toUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = toUpper(c);
    return result;
}

std::string toLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = toLower(c);
    return result;
}

bool equalsIgnoringCase(std::string_view left, std::string_view right)
{
    return std::ranges::equal(left, right, {}, folded, folded);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // A text shorter than the prefix gives a shorter piece, and the unequal lengths make the
    // result false.
    return equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool LessIgnoringCase::operator()(std::string_view left, std::string_view right) const
{
    return std::ranges::lexicographical_compare(left, right, {}, folded, folded);
}

} // namespace host
