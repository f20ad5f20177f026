// The tables of types and keywords.
#include "suite/compif/declarations/types.h"

#include "host/ascii.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace compif {
namespace {

using namespace std::string_view_literals;

// Answers questions about item types from one constant table: the type behind a written name, and
// the name, size and default behind a type. Lookups by type go through rowOf, which yields an
// empty row for a type that has none, so such a type has an empty name and size 0. Values are
// bytes with the most significant first, and valueOfBits and bitsOfValue convert between them and
// integers. The remaining functions build and take apart block names and test words of the
// language.
struct SimpleType {
    VarsType type;
    std::string_view name;
    uint32_t bits;
    bool isParameter = false;
    std::string_view defaultStart = {}; // the rest of the default is zero
};

// Where a type has two rows, the first decides its name and default, so DATE_AND_TIME must stay
// before DT, whose row has no default start.
constexpr SimpleType kSimpleTypes[] = {
    {VarsType::Bool, "BOOL", 1},
    {VarsType::Byte, "BYTE", 8},
    {VarsType::Char, "CHAR", 8, false, " "},
    {VarsType::Word, "WORD", 16},
    {VarsType::Int, "INT", 16},
    {VarsType::DWord, "DWORD", 32},
    {VarsType::DInt, "DINT", 32},
    {VarsType::Real, "REAL", 32},
    {VarsType::Date, "DATE", 16},
    {VarsType::TimeOfDay, "TIME_OF_DAY", 32},
    {VarsType::TimeOfDay, "TOD", 32},
    {VarsType::Time, "TIME", 32},
    {VarsType::JvTime, "JVTIME", 16},
    {VarsType::DateAndTime, "DATE_AND_TIME", 64, false, "\x90\x01\x01\0\0\0\0\x02"sv},
    {VarsType::DateAndTime, "DT", 64},
    {VarsType::Pointer, "POINTER", 48, true},
    {VarsType::Any, "ANY", 80, true, "\x10"},
    {VarsType::BlockFb, "BLOCK_FB", 16, true},
    {VarsType::BlockFc, "BLOCK_FC", 16, true},
    {VarsType::BlockDb, "BLOCK_DB", 16, true},
    {VarsType::BlockSdb, "BLOCK_SDB", 16, true},
    {VarsType::Counter, "COUNTER", 16, true},
    {VarsType::Timer, "TIMER", 16, true},
};

// The first row of the type, or an empty one.
SimpleType rowOf(VarsType type)
{
    const auto row = std::ranges::find(kSimpleTypes, type, &SimpleType::type);
    return row != std::end(kSimpleTypes) ? *row : SimpleType{type, {}, 0};
}

} // namespace

VarsType findSimpleType(std::string_view name)
{
    for (const SimpleType& row : kSimpleTypes) {
        if (host::equalsIgnoringCase(row.name, name))
            return row.type;
    }
    return VarsType::None;
}

std::string_view simpleTypeName(VarsType type)
{
    return rowOf(type).name;
}

uint32_t simpleTypeBits(VarsType type)
{
    return rowOf(type).bits;
}

// Rounds up to whole bytes: BOOL has 1 bit and takes (1 + 7) / 8 = 1 byte, ANY has 80 bits and
// takes 10.
size_t valueSize(VarsType type)
{
    return (simpleTypeBits(type) + 7) / 8;
}

Value defaultValue(VarsType type)
{
    Value value(rowOf(type).defaultStart);
    // Adds zero bytes behind the start, so CHAR stays a single space and ANY becomes 0x10 and nine
    // zeros.
    value.resize(valueSize(type));
    return value;
}

bool isParameterType(VarsType type)
{
    return rowOf(type).isParameter;
}

bool isBlockType(VarsType type)
{
    return type == VarsType::FbInstance || type == VarsType::SfbInstance || type == VarsType::UserDataType;
}

bool hasValueInPlace(VarsType type)
{
    // Relies on the order of the VarsType enumerators: one inserted between Bool and JvTime counts
    // as held in place.
    return type >= VarsType::Bool && type <= VarsType::JvTime;
}

bool hasValueByPointer(VarsType type)
{
    return type == VarsType::DateAndTime || type == VarsType::String || type == VarsType::Pointer ||
           type == VarsType::Any;
}

Value valueOfBits(VarsType type, uint32_t bits)
{
    Value value(valueSize(type), '\0');
    // Fills from the last byte to the first, so 0x1234 as INT becomes 0x12, 0x34.
    for (auto byte = value.rbegin(); byte != value.rend(); ++byte, bits >>= 8)
        *byte = static_cast<char>(bits);
    // A BOOL is stored as 0 or 1, so a byte of 0x80 becomes 1.
    if (type == VarsType::Bool)
        value[0] = value[0] != 0;
    return value;
}

uint32_t bitsOfValue(const Value& value)
{
    uint32_t bits = 0;
    for (const char byte : value)
        bits = bits << 8 | static_cast<uint8_t>(byte);
    // The cast keeps a byte such as 0xFF from being sign-extended over the bits before it. Of more
    // than four bytes only the last four remain.
    return bits;
}

std::string nameOf(BlockType block)
{
    // The type must have a row in kBlockTypePrefixes, because the row is used without a test for
    // the end.
    const auto row = std::ranges::find(kBlockTypePrefixes, block.type, &BlockTypePrefix::type);
    return std::string(row->prefix) + std::to_string(block.number);
}

std::optional<uint32_t> numberBehind(std::string_view prefix, std::string_view word)
{
    if (!host::startsWithIgnoringCase(word, prefix))
        return std::nullopt;
    word.remove_prefix(prefix.size());
    // Refuses a bare prefix and a mixed rest: with the prefix FB, FB10 gives 10, while FB and FB1A
    // give nothing.
    if (word.empty() || !std::ranges::all_of(word, host::isDigit))
        return std::nullopt;
    // from_chars leaves its target unchanged on overflow, so 4294967296 yields this preset.
    uint32_t number = UINT32_MAX;
    std::from_chars(word.data(), word.data() + word.size(), number);
    return number;
}

bool isWordCharacter(int character)
{
    return host::isLetter(character) || host::isDigit(character) || character == '_';
}

// Reserved words pass this test too; isKeyword tells them apart.
bool isIdentifier(std::string_view text)
{
    return !text.empty() && !host::isDigit(text.front()) && std::ranges::all_of(text, isWordCharacter);
}

bool isKeyword(std::string_view word)
{
    // clang-format off
    static const std::set<std::string_view, host::LessIgnoringCase> keywords = {
        "AND", "ARRAY", "AT", "BEGIN", "BY", "CASE", "CONST", "CONTINUE", "DATA_BLOCK", "DIV", "DO", "ELSE", "ELSIF",
        "END_CASE", "END_CONST", "END_DATA_BLOCK", "END_FOR", "END_FUNCTION", "END_FUNCTION_BLOCK", "END_IF",
        "END_LABEL", "END_ORGANIZATION_BLOCK", "END_PROGRAM", "END_REPEAT", "END_STRUCT", "END_TYPE", "END_VAR",
        "END_WHILE", "END_WITH", "EXCEPTION", "EXIT", "FOR", "FUNCTION", "FUNCTION_BLOCK", "GOTO", "IF", "LABEL", "MOD",
        "NOT", "OF", "OR", "ORGANIZATION_BLOCK", "PROGRAM", "REPEAT", "RETURN", "STRING", "STRUCT", "THEN", "TO", "TYPE",
        "UNTIL", "USING", "VAR", "VAR_IN_OUT", "VAR_INPUT", "VAR_OUTPUT", "VAR_TEMP", "WHILE", "WITH", "XOR"};
    // clang-format on
    return keywords.contains(word);
}

} // namespace compif
