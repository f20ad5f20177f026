// Character classes of the source text.
#pragma once

#include "host/ascii.h"

#include <string_view>

namespace frontend {

using host::isDigit;
using host::isLetter;

constexpr bool isWordCharacter(int c)
{
    return isLetter(c) || isDigit(c) || c == '_';
}

// In Windows-1252. They are wrong in a name, but do not end it.
constexpr bool isUmlaut(int c)
{
    return c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xE4 || c == 0xF6 || c == 0xFC;
}

// Not empty, without an umlaut, and without an underscore at its end or after another.
constexpr bool isWellFormed(std::string_view name)
{
    if (name.empty() || name.back() == '_')
        return false;
    char previous = 0;
    for (const char c : name) {
        if (isUmlaut(static_cast<unsigned char>(c)) || (c == '_' && previous == '_'))
            return false;
        previous = c;
    }
    return true;
}

// A word that the scanner reads as one well-formed name, when it is no keyword: it begins with a letter or an
// underscore and holds letters, digits and single inner underscores only. Anything else must be quoted to be a name.
constexpr bool isBareName(std::string_view word)
{
    if (word.empty() || !(isLetter(word.front()) || word.front() == '_'))
        return false;
    for (const char c : word) {
        if (!isWordCharacter(static_cast<unsigned char>(c)))
            return false;
    }
    return isWellFormed(word);
}

constexpr char upperCase(int c)
{
    return host::toUpper(static_cast<char>(c));
}

// The value of a digit in any base up to 36; 36 for another character.
constexpr unsigned digitValue(int c)
{
    if (isDigit(c))
        return static_cast<unsigned>(c - '0');
    return isLetter(c) ? static_cast<unsigned>(upperCase(c) - 'A' + 10) : 36;
}

} // namespace frontend
