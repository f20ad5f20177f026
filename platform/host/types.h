// The fixed-width types of the product's interfaces. None of them grows with the machine's word.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using BOOL = int32_t;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

namespace host {

/// An index into a HandleTable; 0 is none.
using Handle = uint32_t;

/// A status written as its bit pattern, so that 0xFFDE0001 tests negative.
constexpr int32_t statusCode(uint32_t bits)
{
    return static_cast<int32_t>(bits);
}

} // namespace host
