// Integers, enumerations and floats as bytes in a stated order, at any alignment.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace host {

static_assert(std::endian::native == std::endian::little);

/// A type for which every bit pattern is a value. bool is not: store it as a byte.
template <typename T>
concept Scalar = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, bool>;

template <Scalar T>
T loadLittle(const void* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <Scalar T>
void storeLittle(void* bytes, std::type_identity_t<T> value)
{
    std::memcpy(bytes, &value, sizeof value);
}

template <Scalar T>
T swapBytes(T value)
{
    if constexpr (sizeof(T) == 2)
        return std::bit_cast<T>(__builtin_bswap16(std::bit_cast<uint16_t>(value)));
    else if constexpr (sizeof(T) == 4)
        return std::bit_cast<T>(__builtin_bswap32(std::bit_cast<uint32_t>(value)));
    else if constexpr (sizeof(T) == 8)
        return std::bit_cast<T>(__builtin_bswap64(std::bit_cast<uint64_t>(value)));
    else
        return value;
}

template <Scalar T>
T loadBig(const void* bytes)
{
    return swapBytes(loadLittle<T>(bytes));
}

template <Scalar T>
void storeBig(void* bytes, std::type_identity_t<T> value)
{
    storeLittle<T>(bytes, swapBytes(value));
}

/// Appends to a vector or string of bytes.
template <Scalar T, typename Bytes>
void appendLittle(Bytes& bytes, std::type_identity_t<T> value)
{
    for (uint8_t byte : std::bit_cast<std::array<uint8_t, sizeof(T)>>(value))
        bytes.push_back(static_cast<typename Bytes::value_type>(byte));
}

template <Scalar T, typename Bytes>
void appendBig(Bytes& bytes, std::type_identity_t<T> value)
{
    appendLittle<T>(bytes, swapBytes(value));
}

} // namespace host
