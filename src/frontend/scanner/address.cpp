// Reads and writes address words: an area, for memory areas a size letter, and a number.
#include "frontend/scanner/address.h"

#include "frontend/scanner/characters.h"

#include <algorithm>
#include <fmt/format.h>

namespace frontend {

namespace {

constexpr uint32_t kLargestNumber = 65'535;

enum class Sizes { None, WithBits, WithoutBits };

struct Area {
    std::string_view international;
    std::string_view german;
    ObjectClass objectClass;
    Sizes sizes;
    TypeCode type = TypeCode::Void; // of an area without sizes

    std::string_view prefix(MnemonicSet mnemonics) const
    {
        return mnemonics == MnemonicSet::International ? international : german;
    }
};

constexpr Area kAreas[] = {
    {"M", "M", ObjectClass::Memory, Sizes::WithBits},
    {"I", "E", ObjectClass::Input, Sizes::WithBits},
    {"Q", "A", ObjectClass::Output, Sizes::WithBits},
    {"PI", "PE", ObjectClass::PeripheralInput, Sizes::WithoutBits},
    {"PQ", "PA", ObjectClass::PeripheralOutput, Sizes::WithoutBits},
    {"T", "T", ObjectClass::Timer, Sizes::None, TypeCode::Timer},
    {"C", "Z", ObjectClass::Counter, Sizes::None, TypeCode::Counter},
    {"DB", "DB", ObjectClass::DB, Sizes::None, TypeCode::BlockDb},
    {"FB", "FB", ObjectClass::FB, Sizes::None, TypeCode::BlockFb},
    {"FC", "FC", ObjectClass::FC, Sizes::None, TypeCode::BlockFc},
    {"SFB", "SFB", ObjectClass::SFB, Sizes::None, TypeCode::BlockFb},
    {"SFC", "SFC", ObjectClass::SFC, Sizes::None, TypeCode::BlockFc},
    {"SDB", "SDB", ObjectClass::SDB, Sizes::None, TypeCode::BlockSdb},
    {"OB", "OB", ObjectClass::OB, Sizes::None},
    {"UDT", "UDT", ObjectClass::UDT, Sizes::None},
};

struct Size {
    char letter;
    TypeCode type;
    uint32_t bytes;
};

constexpr Size kSizes[] = {
    {'X', TypeCode::Bool, 1},
    {'B', TypeCode::Byte, 1},
    {'W', TypeCode::Word, 2},
    {'D', TypeCode::DWord, 4},
};

const Size* sizeOfType(TypeCode type)
{
    const Size* size = std::ranges::find(kSizes, type, &Size::type);
    return size == std::end(kSizes) ? nullptr : size;
}

// No letter means a bit.
std::optional<TypeCode> parseSizeLetter(std::string_view letter)
{
    if (letter.empty())
        return TypeCode::Bool;
    const Size* size = std::ranges::find(kSizes, upperCase(letter[0]), &Size::letter);
    if (letter.size() > 1 || size == std::end(kSizes))
        return std::nullopt;
    return size->type;
}

std::optional<AbsoluteOperand> parsePrefix(std::string_view word, MnemonicSet mnemonics)
{
    for (const Area& area : kAreas) {
        const std::string_view prefix = area.prefix(mnemonics);
        if (word.empty() || upperCase(word[0]) != prefix[0] || !host::startsWithIgnoringCase(word, prefix))
            continue;
        const std::string_view rest = word.substr(prefix.size());
        if (area.sizes == Sizes::None) {
            if (rest.empty())
                return AbsoluteOperand{area.objectClass, area.type};
        } else if (const auto type = parseSizeLetter(rest)) {
            if (*type != TypeCode::Bool || area.sizes == Sizes::WithBits)
                return AbsoluteOperand{area.objectClass, *type};
        }
    }
    return std::nullopt;
}

struct SplitWord {
    std::string_view prefix;
    uint32_t number; // any number above the largest is the next one
};

std::optional<SplitWord> splitOffNumber(std::string_view word)
{
    size_t prefixLength = word.size();
    while (prefixLength > 0 && isDigit(word[prefixLength - 1]))
        --prefixLength;
    if (prefixLength == word.size())
        return std::nullopt;
    uint32_t number = 0;
    for (char digit : word.substr(prefixLength))
        number = std::min(number * 10 + digitValue(digit), kLargestNumber + 1);
    return SplitWord{word.substr(0, prefixLength), number};
}

AddressWord withNumber(AbsoluteOperand operand, uint32_t number)
{
    operand.number = number;
    const Size* size = sizeOfType(operand.type);
    if (size && number + size->bytes - 1 > kLargestNumber)
        return {operand, Message::AddressTooLarge};
    if (number > kLargestNumber)
        return {operand, Message::BlockNumberTooLarge};
    return {operand, std::nullopt};
}

} // namespace

std::optional<AddressWord> parseAddressWord(std::string_view word, MnemonicSet mnemonics)
{
    const auto split = splitOffNumber(word);
    const auto operand = split ? parsePrefix(split->prefix, mnemonics) : std::nullopt;
    if (!operand)
        return std::nullopt;
    return withNumber(*operand, split->number);
}

std::optional<AddressWord> parseDataBlockWord(std::string_view word)
{
    const auto split = splitOffNumber(word);
    const auto type = split ? parseDataBlockPrefix(split->prefix) : std::nullopt;
    if (!type)
        return std::nullopt;
    return withNumber({ObjectClass::DataBlockArea, *type}, split->number);
}

std::optional<AbsoluteOperand> parseAreaPrefix(std::string_view word, MnemonicSet mnemonics)
{
    const auto operand = parsePrefix(word, mnemonics);
    return operand && sizeOfType(operand->type) ? operand : std::nullopt;
}

std::optional<TypeCode> parseDataBlockPrefix(std::string_view word)
{
    // DB alone is D with the size letter B.
    const std::string_view area = word.size() > 2 ? "DB" : "D";
    if (!host::startsWithIgnoringCase(word, area))
        return std::nullopt;
    return parseSizeLetter(word.substr(area.size()));
}

bool isAddress(std::string_view word, MnemonicSet mnemonics)
{
    const auto address = parseAddressWord(word, mnemonics);
    return address && !address->rangeError && address->operand.type != TypeCode::Bool;
}

std::string rcAbsoluteText(const AbsoluteOperand& operand, MnemonicSet mnemonics)
{
    const Area* area = std::ranges::find(kAreas, operand.objectClass, &Area::objectClass);
    if (area == std::end(kAreas))
        return {};
    if (area->sizes == Sizes::None)
        return fmt::format("{}{}", area->prefix(mnemonics), operand.number);

    const Size* size = sizeOfType(operand.type);
    if (!size)
        return {};
    const std::string text = fmt::format("{}{}{}", area->prefix(mnemonics), size->letter, operand.number);
    return operand.type == TypeCode::Bool ? fmt::format("{}.{}", text, operand.bit) : text;
}

TokenCode tokenCodeOf(const AbsoluteOperand& operand)
{
    switch (operand.objectClass) {
    case ObjectClass::DB: return TokenCode::DBREL;
    case ObjectClass::DataBlockArea: return TokenCode::DBABS;
    case ObjectClass::Timer: return TokenCode::TDECL;
    case ObjectClass::Counter: return TokenCode::ZDECL;
    default: return TokenCode::DIRCT;
    }
}

} // namespace frontend
