// The classes that the front end's checks group the data types in.
#pragma once

#include "icode/codes.h"

namespace frontend {

// Within a family a wider type has the higher code. A literal without type prefix has a literal class, and takes the
// type that its context needs.
using TypeCode = RG_DATA_TYPES;

// The type of a data block as a whole. The intermediate code has no descriptor for it.
constexpr TypeCode kDataBlockType{13};

constexpr int kMaxStringLength = 254;

constexpr bool isBetween(TypeCode type, TypeCode first, TypeCode last)
{
    return type >= first && type <= last;
}

template <typename Value, typename... Candidates>
constexpr bool isOneOf(Value value, Candidates... candidates)
{
    return ((value == candidates) || ...);
}

constexpr bool isIntegerLiteralClass(TypeCode type)
{
    return isBetween(type, TypeCode::BitNumber, TypeCode::DWordDigits);
}

constexpr bool isLiteralClass(TypeCode type)
{
    return isBetween(type, TypeCode::BitNumber, TypeCode::CharString);
}

constexpr bool isElementary(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isBetween(type, Bool, JvTime) || isIntegerLiteralClass(type) || type == Erroneous;
}

constexpr bool isBitString(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isOneOf(type, Bool, Byte, Word, DWord, Erroneous, AnyBit) || isIntegerLiteralClass(type);
}

constexpr bool isInteger(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isOneOf(type, Int, DInt, Erroneous, AnyInt) || isIntegerLiteralClass(type);
}

constexpr bool isNumeric(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isOneOf(type, Int, DInt, Real, Erroneous, AnyNum) || isIntegerLiteralClass(type);
}

// Every value of the type fits an INT.
constexpr bool isIntLike(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isOneOf(type, Int, BitNumber, ByteNumber, WordNumber, Erroneous);
}

constexpr bool isCharacter(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isOneOf(type, Char, String, CharString, Erroneous);
}

constexpr bool isAnyElementary(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isElementary(type) || isOneOf(type, String, CharString, AnyNum, AnyBit);
}

constexpr bool isAnyNumTimeString(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isNumeric(type) || isCharacter(type) || isOneOf(type, Date, TimeOfDay, Time);
}

constexpr bool isAnyType(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isAnyElementary(type) || isOneOf(type, DateAndTime, Pointer, Any);
}

// The type of a formal parameter that takes the type of its actual.
constexpr bool isGeneric(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isOneOf(type, AnyInt, AnyNum, AnyBit, AnyNumTimeString, AnyElementary, AnyType);
}

// The types that only parameters may have.
constexpr bool isParameterType(TypeCode type)
{
    using enum RG_DATA_TYPES;
    return isOneOf(type, Pointer, Any, BlockFb, BlockFc, BlockDb, BlockSdb, Counter, Timer);
}

// The type of a literal class where a number is needed. Other types stay.
constexpr TypeCode numericTypeOf(TypeCode type)
{
    using enum RG_DATA_TYPES;
    switch (type) {
    case BitNumber:
    case ByteNumber:
    case WordNumber: return Int;
    case WordDigits:
    case DWordDigits: return DInt;
    case CharString: return Char;
    default: return type;
    }
}

// The type of a literal class or a peripheral address where a bit string is needed. Other types stay.
constexpr TypeCode bitStringTypeOf(TypeCode type)
{
    using enum RG_DATA_TYPES;
    switch (type) {
    case BitNumber: return Bool;
    case ByteNumber: return Byte;
    case WordNumber:
    case WordDigits:
    case PeripheralWord: return Word;
    case DWordDigits:
    case PeripheralDWord: return DWord;
    default: return type;
    }
}

// The class of an integer literal without type prefix. Beyond the range of DINT it is a plain DWORD.
constexpr TypeCode literalClassOf(uint32_t value)
{
    using enum RG_DATA_TYPES;
    if (value <= 1)
        return BitNumber;
    if (value <= UINT8_MAX)
        return ByteNumber;
    if (value <= INT16_MAX)
        return WordNumber;
    if (value <= UINT16_MAX)
        return WordDigits;
    return value <= INT32_MAX ? DWordDigits : DWord;
}

} // namespace frontend
