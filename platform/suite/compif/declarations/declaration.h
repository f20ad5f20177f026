// Declarations as a tree: what the parser makes, the printer writes, the layout places and a variable list numbers.
#pragma once

#include "suite/compif/declarations/source_error.h"
#include "suite/compif/vars.h"

#include <compare>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace compif {

inline constexpr size_t kMaxDimensions = 6;
inline constexpr int kMaxStructureLevels = 8;
inline constexpr int kMaxRepetitionLevels = 100;
inline constexpr uint8_t kMaxStringLength = 254;
inline constexpr size_t kMaxItems = UINT16_MAX;

// A value as the controller holds it. A BOOL is one byte, and a STRING only its characters.
using Value = std::string;

// `count` times a value or, when that is not empty, a group.
struct Run {
    uint32_t count = 1;
    Value value;
    std::vector<Run> group;
};

// `count` times `runs`. A single run is merged with the count, so that `3(7)` has one form only.
Run repeat(uint32_t count, std::vector<Run> runs);

struct Bounds {
    int16_t low = 0;
    int16_t high = 0;

    uint32_t length() const { return static_cast<uint32_t>(high - low + 1); }
};

struct Attribute {
    std::string name;
    std::string value;
};

// A block that serves as a type: a function block, a system function block or a user data type.
struct BlockType {
    VarsType type = VarsType::None;
    uint16_t number = 0;

    auto operator<=>(const BlockType&) const = default;
};

struct Declaration;

// A list, because variable lists and layouts point into it.
using Declarations = std::list<Declaration>;

struct Declaration {
    VarsSection section = VarsSection::Static; // at the top level only
    std::string name;
    std::vector<Attribute> attributes;
    std::string comment;
    Position position;

    bool isArray = false;
    std::vector<Bounds> dimensions;

    // The type, or that of an array's elements.
    VarsType type = VarsType::None;
    uint16_t blockNumber = 0;
    uint8_t stringLength = 0;
    Declarations members;

    // The initial values; at most one unless this is an array.
    std::vector<Run> values;

    BlockType blockType() const { return {type, blockNumber}; }
    uint64_t elementCount() const;
    // The initial value of a declaration that is no array, or its type's default.
    Value effectiveValue() const;
};

// The items that the declarations make in a variable list.
size_t countItems(const Declarations& declarations);

// Sizes stop growing at a number far beyond every limit, since six dimensions can exceed 64 bits.
inline constexpr uint64_t kSizeCap = uint64_t{1} << 40;
uint64_t cappedProduct(uint64_t left, uint64_t right);

} // namespace compif
