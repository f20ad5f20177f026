// What the code generator needs to know about a data type code. All lengths and addresses count bits.
#pragma once

#include "icode/codes.h"

namespace codegen {

using Type = RG_DATA_TYPES;

constexpr BC_OFFSET kByteBits = 8;
constexpr BC_OFFSET kWordBits = 16;
constexpr BC_OFFSET kDwordBits = 32;

// A STRING: its maximum length, its current length, its characters.
constexpr BC_OFFSET kStringMaximumAt = 0;
constexpr BC_OFFSET kStringLengthAt = 8;
constexpr BC_OFFSET kStringTextAt = 16;

// A POINTER is a data block number and an area pointer. An ANY is a header and a POINTER.
constexpr BC_OFFSET kAreaPointerAt = 16;
constexpr BC_OFFSET kAnyPointerAt = 32;

// The value of such a type is the number of a block, a timer or a counter.
constexpr bool isNumbered(Type type)
{
    return type >= Type::BlockFb && type <= Type::Timer && type != Type::Instance;
}

// How an ANY names the type of what it points to: by the type's own code, or by 0 where it has none for it.
constexpr uint8_t anyTypeCodeOf(Type type)
{
    switch (type) {
    case Type::Bool:
    case Type::Byte:
    case Type::Char:
    case Type::Word:
    case Type::Int:
    case Type::DWord:
    case Type::DInt:
    case Type::Real:
    case Type::Date:
    case Type::TimeOfDay:
    case Type::Time:
    case Type::JvTime:
    case Type::DateAndTime:
    case Type::Array:
    case Type::Struct:
    case Type::String:
    case Type::Pointer:
    case Type::Any:
    case Type::BlockFb:
    case Type::BlockFc:
    case Type::BlockDb:
    case Type::BlockSdb:
    case Type::Counter:
    case Type::Timer: return static_cast<uint8_t>(type);
    default: return 0;
    }
}

constexpr bool isAny(Type type)
{
    return type == Type::Any || type == Type::AnyValue;
}

constexpr bool isPointer(Type type)
{
    return type == Type::Pointer || type == Type::PointerValue;
}

// A parameter of a function, or an in-out of a function block, of such a type is a POINTER to its actual.
constexpr bool isPassedByPointer(Type type)
{
    return type == Type::DateAndTime || type == Type::Array || type == Type::Struct || type == Type::String ||
           type == Type::Instance;
}

// 0 when the code alone does not tell.
constexpr BC_OFFSET bitsOf(Type type)
{
    switch (type) {
    case Type::Bool: return 1;
    case Type::Byte:
    case Type::Char: return kByteBits;
    case Type::Word:
    case Type::Int:
    case Type::Date:
    case Type::JvTime: return kWordBits;
    case Type::DWord:
    case Type::DInt:
    case Type::Real:
    case Type::TimeOfDay:
    case Type::Time:
    case Type::Address: return kDwordBits;
    case Type::Pointer:
    case Type::PointerValue: return kAreaPointerAt + kDwordBits;
    case Type::DateAndTime: return 2 * kDwordBits;
    case Type::Any:
    case Type::AnyValue: return kAnyPointerAt + kAreaPointerAt + kDwordBits;
    default: return isNumbered(type) ? kWordBits : 0;
    }
}

constexpr bool fitsAccumulator(Type type)
{
    return bitsOf(type) >= kByteBits && bitsOf(type) <= kDwordBits;
}

// One instruction can move such a value.
constexpr bool isScalar(Type type)
{
    return type == Type::Bool || fitsAccumulator(type);
}

} // namespace codegen
