// A constant as the folds compute with it, apart from how the intermediate code holds it.
#pragma once

#include "icode/codes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class BCInstructionOp;
class BCode;

namespace optimizer {

inline constexpr int64_t kMillisecondsPerDay = 86'400'000;

constexpr bool isInteger(RG_DATA_TYPES type)
{
    return type == RG_DATA_TYPES::Int || type == RG_DATA_TYPES::DInt;
}

constexpr bool isNumber(RG_DATA_TYPES type)
{
    return isInteger(type) || type == RG_DATA_TYPES::Real;
}

constexpr bool isBitString(RG_DATA_TYPES type)
{
    using enum RG_DATA_TYPES;
    return type == Bool || type == Byte || type == Word || type == DWord;
}

struct Value {
    RG_DATA_TYPES type = RG_DATA_TYPES::Void;
    /// Bit strings and characters are not negative. A DATE counts days and a DATE_AND_TIME milliseconds since
    /// 1990-01-01; the other times count milliseconds.
    int64_t integer = 0;
    float real = 0;
    std::string text;

    static Value ofNumber(RG_DATA_TYPES type, int64_t number)
    {
        return type == RG_DATA_TYPES::Real ? ofReal(static_cast<float>(number)) : Value{type, number};
    }
    static Value ofReal(float real) { return {RG_DATA_TYPES::Real, 0, real}; }
    static Value ofString(std::string text) { return {RG_DATA_TYPES::String, 0, 0, std::move(text)}; }
};

/// Nothing for an operand that is no constant, and for NIL.
std::optional<Value> valueOf(const BCInstructionOp& operand);

/// An immediate for BOOL, BYTE, CHAR, WORD and INT; for any other type a new entry of the unit's constant list. The
/// integer is cut to the width of the type. Null for a type without constants.
std::unique_ptr<BCInstructionOp> makeConstant(BCode& code, const Value& value);

} // namespace optimizer
