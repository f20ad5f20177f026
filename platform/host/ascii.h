// Character classes and case folding. They know ASCII only and never depend on the locale.
#pragma once

#include <string>
#include <string_view>

namespace host {

constexpr bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isLetter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool isSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr char toUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char toLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
bool equalsIgnoringCase(std::string_view left, std::string_view right);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

/// Without white space at either end.
std::string_view trim(std::string_view text);

struct LessIgnoringCase {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const;
};

} // namespace host
