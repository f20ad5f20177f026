// Character classes of the source text.
#pragma once

#include "host/ascii.h"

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
