// The names, sizes and defaults of the item types, and the words that the language reserves.
#pragma once

#include "suite/compif/declarations/declaration.h"

#include <optional>

namespace compif {

// The type of a name such as INT, TOD or BLOCK_DB, in any case; None for any other word.
VarsType findSimpleType(std::string_view name);
std::string_view simpleTypeName(VarsType type);
// 0 for a type that is not simple: a STRING, an array, a structure or a block type.
uint32_t simpleTypeBits(VarsType type);
// The bytes of a Value of a simple type.
size_t valueSize(VarsType type);
Value defaultValue(VarsType type);

// POINTER, ANY, timers, counters and the BLOCK_ types.
bool isParameterType(VarsType type);
bool isBlockType(VarsType type);
// An item holds the initial value of such a type itself.
bool hasValueInPlace(VarsType type);
// An item points to the initial value of such a type.
bool hasValueByPointer(VarsType type);

Value valueOfBits(VarsType type, uint32_t bits);
uint32_t bitsOfValue(const Value& value);

// "FB10", "SFB4", "UDT5".
std::string nameOf(BlockType block);
// The number of a word that is `prefix`, in any case, and digits. A very large one comes as UINT32_MAX.
std::optional<uint32_t> numberBehind(std::string_view prefix, std::string_view word);

struct BlockTypePrefix {
    VarsType type;
    std::string_view prefix;
};

inline constexpr BlockTypePrefix kBlockTypePrefixes[] = {
    {VarsType::FbInstance, "FB"}, {VarsType::SfbInstance, "SFB"}, {VarsType::UserDataType, "UDT"}};

struct SectionWord {
    VarsSection section;
    std::string_view word;
};

inline constexpr SectionWord kSectionWords[] = {{VarsSection::Input, "VAR_INPUT"},
                                                {VarsSection::Output, "VAR_OUTPUT"},
                                                {VarsSection::InOut, "VAR_IN_OUT"},
                                                {VarsSection::Static, "VAR"},
                                                {VarsSection::Temporary, "VAR_TEMP"}};

bool isWordCharacter(int character);
bool isIdentifier(std::string_view text);
bool isKeyword(std::string_view word);

} // namespace compif
