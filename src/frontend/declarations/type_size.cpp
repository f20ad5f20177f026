// Measures types by the rules that lay out local data.
#include "frontend/declarations/type_size.h"

#include "frontend/symbols/identifier.h"

#include <algorithm>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

constexpr uint64_t kByte = 8;
constexpr uint64_t kWord = 16;

uint64_t roundedUp(uint64_t bits, uint64_t multiple)
{
    return (bits + multiple - 1) / multiple * multiple;
}

uint64_t limited(uint64_t bits)
{
    return std::min(bits, kUnaddressableBits);
}

uint64_t lengthOf(Bounds bounds)
{
    return static_cast<uint64_t>(bounds.high - bounds.low + 1);
}

uint64_t alignmentOf(TypeCode type)
{
    return type == Bool ? 1 : isOneOf(type, Byte, Char) ? kByte : kWord;
}

// Rows of BOOL fill whole bytes, and strings whole words.
uint64_t arraySize(const Type& array)
{
    const Type& element = *array.element;
    uint64_t bits = roundedUp(sizeInBits(element), alignmentOf(element.code)) * lengthOf(array.dimensions.back());
    for (size_t outer = array.dimensions.size() - 1; outer-- > 0;) {
        if (const uint64_t rows = lengthOf(array.dimensions[outer]); rows > 1)
            bits = roundedUp(limited(bits), kByte) * rows;
    }
    return limited(bits);
}

uint64_t structureSize(const Type& structure)
{
    uint64_t bits = 0;
    for (const Identifier* component : structure.components) {
        const Type& type = *component->type;
        bits = roundedUp(bits, alignmentOf(type.code)) + sizeInBits(type);
        if (type.code == Array)
            bits = roundedUp(bits, kWord);
    }
    return limited(roundedUp(bits, kWord));
}

} // namespace

uint64_t sizeInBits(const Type& type)
{
    switch (type.code) {
    case Bool: return 1;
    case Byte:
    case Char: return kByte;
    case DWord:
    case DInt:
    case Real:
    case TimeOfDay:
    case Time: return 2 * kWord;
    case Pointer: return 3 * kWord;
    case DateAndTime: return 4 * kWord;
    case Any: return 5 * kWord;
    case String: return kWord + kByte * type.maxLength;
    case Array: return arraySize(type);
    case Struct: return structureSize(type);
    case Instance:
    case Erroneous: return 0;
    default: return kWord;
    }
}

uint64_t elementCount(const Type& array)
{
    uint64_t count = 1;
    for (Bounds bounds : array.dimensions)
        count = limited(count * lengthOf(bounds));
    return count;
}

bool isStorable(TypeCode type)
{
    return isBetween(type, Bool, JvTime) || isOneOf(type, DateAndTime, Array, Struct, String, Pointer, Any);
}

} // namespace frontend
