// The layout of the type-check table file, shared by its generator and its reader:
// the version, 16 bits little-endian, then one type code for each left type, right type and operator.
#pragma once

#include "frontend/types/type_code.h"

#include <array>
#include <cstddef>

namespace frontend {

constexpr const char* kTypeCheckFileName = "KXMRVTCX.CUB";
constexpr uint16_t kTypeCheckVersion = 405;

enum class Operator : uint8_t {
    Or,
    Xor,
    And,
    NotEqual,
    Equal,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Subtract,
    Add,
    IntegerDivide,
    Modulo,
    Divide,
    Multiply,
    Not,
    Power,
    Assign,
    Negate,
};

constexpr size_t kOperatorCount = static_cast<size_t>(Operator::Negate) + 1;

constexpr bool rcIsComparison(Operator op)
{
    return op >= Operator::NotEqual && op <= Operator::GreaterOrEqual;
}

// The type of each row and column. Void marks an unused one, and Struct stands for all that is not elementary.
constexpr std::array kTypeCheckTypes = [] {
    using enum RG_DATA_TYPES;
    return std::array{Bool,
                      Byte,
                      Word,
                      DWord,
                      Char,
                      Int,
                      DInt,
                      Real,
                      Time,
                      Date,
                      TimeOfDay,
                      String,
                      BitNumber,
                      ByteNumber,
                      WordNumber,
                      WordDigits,
                      DWordDigits,
                      CharString,
                      DateAndTime,
                      JvTime,
                      Void,
                      PeripheralWord,
                      PeripheralDWord,
                      Struct,
                      Erroneous};
}();

using TypeCheckEntries = std::array<TypeCode, kTypeCheckTypes.size() * kTypeCheckTypes.size() * kOperatorCount>;

// A unary operator has the right index 0.
constexpr size_t typeCheckOffset(size_t left, size_t right, Operator op)
{
    return (left * kTypeCheckTypes.size() + right) * kOperatorCount + static_cast<size_t>(op);
}

} // namespace frontend
