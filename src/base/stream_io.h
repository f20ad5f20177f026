// The fields of the stream forms. Each function is false when the stream has failed or ends early, and a failed read
// leaves its target as it was.
#pragma once

#include "host/byte_order.h"

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

/// The width is always spelled out: `writeLittle<uint16_t>(stream, count)`.
template <host::Scalar T>
bool writeLittle(std::ostream& stream, std::type_identity_t<T> value)
{
    char bytes[sizeof(T)];
    host::storeLittle<T>(bytes, value);
    return !stream.write(bytes, sizeof bytes).fail();
}

template <host::Scalar T>
bool writeBig(std::ostream& stream, std::type_identity_t<T> value)
{
    return writeLittle<T>(stream, host::swapBytes(value));
}

template <host::Scalar T>
bool readLittle(std::istream& stream, T& value)
{
    char bytes[sizeof(T)];
    if (!stream.read(bytes, sizeof bytes))
        return false;
    value = host::loadLittle<T>(bytes);
    return true;
}

template <host::Scalar T>
bool readBig(std::istream& stream, T& value)
{
    if (!readLittle(stream, value))
        return false;
    value = host::swapBytes(value);
    return true;
}

bool writeBytes(std::ostream& stream, std::string_view bytes);

/// Allocates no more than the stream delivers, so the count may come from stored data.
bool readBytes(std::istream& stream, size_t count, std::string& bytes);
