// What the stream forms of the intermediate code and the test information are made of.
#pragma once

#include "base/no_heap.h"
#include "base/stream_io.h"

#include <memory>
#include <new>
#include <string>
#include <type_traits>

class RGString;

namespace icode {

/// Each field is little-endian and as wide as its type. A bool takes a byte, of which only 1 reads as true.
template <class Field>
bool writeField(std::ostream& out, Field field)
{
    if constexpr (std::is_same_v<Field, bool>)
        return writeLittle<uint8_t>(out, field);
    else
        return writeLittle<Field>(out, field);
}

template <class Field>
bool readField(std::istream& in, Field& field)
{
    return readLittle(in, field);
}

bool readField(std::istream& in, bool& field);

/// A text is a length byte and its characters. A longer one than that cannot be written; reading stops at a zero byte.
bool writeField(std::ostream& out, const RGString& text);
bool readField(std::istream& in, RGString& text);
/// The characters of a text, as they stand in the stream.
bool readTextBytes(std::istream& in, std::string& bytes);

/// Both stop at the first field that fails.
template <class... Fields>
bool writeFields(std::ostream& out, const Fields&... fields)
{
    return (writeField(out, fields) && ...);
}

template <class... Fields>
bool readFields(std::istream& in, Fields&... fields)
{
    return (readField(in, fields) && ...);
}

/// Null when the container is in error after loading. When there is no memory for the container, `noMemory` is
/// called and null returned, unless it throws.
template <class Container, class Context, class NoMemory>
std::unique_ptr<Container> loadNew(std::istream& in, Context* context, NoMemory noMemory)
{
    std::unique_ptr<Container> container = onNoMemory([] { return std::make_unique<Container>(); }, noMemory);
    if (!container)
        return nullptr;
    container->load(in, context);
    if (Container::hasError())
        return nullptr;
    return container;
}

} // namespace icode
