// The value of a literal, a named constant or a constant expression.
#pragma once

#include "frontend/scanner/token.h"

#include <bit>

namespace frontend {

struct ConstantValue {
    TypeCode type = TypeCode::Erroneous;

    // An integer widened to 32 bits, a character, the bits of a REAL, or milliseconds.
    uint32_t bits = 0;

    CalendarDate date;     // of a DATE or DATE_AND_TIME
    std::string_view text; // of a STRING or a character; valid for the whole compile

    // An integer without type prefix gets its literal class, and a character the class CharString.
    static ConstantValue ofLiteral(const Token& literal);

    // An INT if the value fits one, else a DINT.
    static ConstantValue ofInteger(int32_t value);
    static ConstantValue ofReal(float value) { return {TypeCode::Real, std::bit_cast<uint32_t>(value)}; }

    bool isErroneous() const { return type == TypeCode::Erroneous; }
    int32_t integer() const { return static_cast<int32_t>(bits); }
    float real() const { return std::bit_cast<float>(bits); }
};

constexpr bool isLiteral(TokenCode code)
{
    return code >= TokenCode::CHARCST && code <= TokenCode::DATCST;
}

// A double word written with its type prefix takes no sign, whatever its value.
inline bool refusesSign(const Token& literal)
{
    return isLiteral(literal.code) && literal.type == TypeCode::DWord;
}

} // namespace frontend
