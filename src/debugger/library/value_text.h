// A monitored value as text, in the notation of the language's literals and in a width fixed by its type.
#pragma once

#include <cstdint>
#include <string>

namespace debugger {

/// The codes of the types that a monitored value can have.
enum class ValueType : uint8_t {
    Bool = 1,
    Byte = 2,
    Char = 3,
    Word = 4,
    Int = 5,
    DWord = 6,
    DInt = 7,
    Real = 8,
    Date = 9,
    TimeOfDay = 10,
    Time = 11,
    JvTime = 12,
};

/// A value that is not valid gives the blanks of its type's width; an unknown type gives the empty text.
std::string valueText(uint32_t raw, uint8_t type, bool isValid);

} // namespace debugger
