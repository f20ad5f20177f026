/*
 * Turns the text of an absolute address into an Address and back, by way of constant tables of
 * prefixes and suffixes. Parsing runs a Scanner once from left to right over a word, a number and,
 * where due, a bit or a data block component; text left over refuses the whole. Block prefixes are
 * tried before area prefixes, as DB is both. Writing searches the tables from the top, so the
 * order of their rows decides the normal form.
 */
#include "suite/objapi/address.h"

#include "host/ascii.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>

namespace objapi {
namespace {

using Area = AddressArea;
using Size = AddressSize;

constexpr uint16_t kLastBit = 7;
/// Data blocks are numbered from 1; the other blocks from 0.
constexpr uint16_t kNoDataBlock = 0;

/// By BlockKind.
constexpr std::string_view kBlockPrefixes[] = {"", "FB", "FC", "DB", "OB", "SDB", "UDT", "SFC", "SFB"};

struct AreaPrefix {
    std::string_view prefix;
    Area area;
};

/// The first row of an area is its normal form.
constexpr AreaPrefix kAreaPrefixes[] = {
    {"I", Area::Input},
    {"E", Area::Input},
    {"Q", Area::Output},
    {"A", Area::Output},
    {"M", Area::Memory},
    {"PI", Area::PeripheralInput},
    {"PE", Area::PeripheralInput},
    {"PQ", Area::PeripheralOutput},
    {"PA", Area::PeripheralOutput},
    {"T", Area::Timer},
    {"C", Area::Counter},
    {"Z", Area::Counter},
    {"DB", Area::Data},
    {"D", Area::Data},
};

struct SizeSuffix {
    std::string_view suffix;
    Size size;
    // The highest byte number at which the operand still ends within byte 65535: a double word at
    // 65532 covers 65532 to 65535.
    uint16_t lastByte;
};

/// The first row of a size is its normal form.
constexpr SizeSuffix kSizeSuffixes[] = {
    {"", Size::Bit, 65535},   {"X", Size::Bit, 65535},        {"B", Size::Byte, 65535},
    {"W", Size::Word, 65534}, {"D", Size::DoubleWord, 65532},
};

// Eats the text from the front. It keeps a view and no copy, so the text must outlive it. Blanks
// are dropped before a number but not before a later word, so "DB10. DBX0.1" is refused.
class Scanner {
public:
    explicit Scanner(std::string_view text) : rest_(host::trim(text)) {}

    bool atEnd() const { return rest_.empty(); }

    bool accept(char c)
    {
        const bool found = rest_.starts_with(c);
        rest_.remove_prefix(found);
        return found;
    }

    /// In upper case.
    std::string word()
    {
        std::string letters;
        for (; !atEnd() && host::isLetter(rest_.front()); rest_.remove_prefix(1))
            letters += host::toUpper(rest_.front());
        return letters;
    }

    std::optional<uint16_t> number()
    {
        rest_ = host::trim(rest_);
        uint16_t value = 0;
        // A number above 65535 is reported as an error here, so it is refused and not cut to 16
        // bits. A sign is refused too.
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        if (error != std::errc())
            return std::nullopt;
        rest_.remove_prefix(end - rest_.data());
        return value;
    }

private:
    std::string_view rest_;
};

bool isTimerOrCounter(Area area)
{
    return area == Area::Timer || area == Area::Counter;
}

bool isPeripheral(Area area)
{
    return area == Area::PeripheralInput || area == Area::PeripheralOutput;
}

std::optional<Address> sizedAddress(Area area, std::string_view suffix, uint16_t number)
{
    if (isTimerOrCounter(area))
        return suffix.empty() ? std::optional(Address{area, Size::None, number}) : std::nullopt;
    const auto* row = std::ranges::find(kSizeSuffixes, suffix, &SizeSuffix::suffix);
    // PI0.0 is refused because a prefix without a size letter means a bit, which the peripheral
    // areas do not offer; PIB0 passes.
    if (row == std::end(kSizeSuffixes) || number > row->lastByte || (row->size == Size::Bit && isPeripheral(area)))
        return std::nullopt;
    return Address{area, row->size, number};
}

/// Within a data block "DB" is a byte, and the short prefix "D" must therefore be tried first.
std::optional<Address> addressOf(std::string_view word, uint16_t number, bool withinDataBlock)
{
    for (auto row = std::rbegin(kAreaPrefixes); row != std::rend(kAreaPrefixes); ++row) {
        if ((row->area == Area::Data) != withinDataBlock || !word.starts_with(row->prefix))
            continue;
        // A row that fails does not end the search. For DBW the prefix D leaves BW, which is no
        // size; the next row, DB, leaves W and gives a word.
        if (const std::optional<Address> address = sizedAddress(row->area, word.substr(row->prefix.size()), number))
            return address;
    }
    return std::nullopt;
}

/// The address that a prefix and a number begin, with its bit number if it needs one.
std::optional<Address> operand(Scanner& scanner, std::string_view word, uint16_t number, bool withinDataBlock)
{
    std::optional<Address> address = addressOf(word, number, withinDataBlock);
    if (address && address->size == Size::Bit) {
        // A bit operand must bring its dot and number, so I0 alone is refused. For other sizes the
        // dot stays unread, and MW2.1 fails at the end check below.
        const std::optional<uint16_t> bit = scanner.accept('.') ? scanner.number() : std::nullopt;
        if (!bit || *bit > kLastBit)
            return std::nullopt;
        address->bit = static_cast<uint8_t>(*bit);
    }
    return scanner.atEnd() ? address : std::nullopt;
}

std::optional<Address> component(Scanner& scanner, uint16_t dataBlock)
{
    const std::string word = scanner.word();
    const std::optional<uint16_t> number = scanner.number();
    std::optional<Address> address = number ? operand(scanner, word, *number, true) : std::nullopt;
    if (address)
        address->dataBlock = dataBlock;
    return address;
}

BlockKind blockKindOf(std::string_view prefix)
{
    // The position in the table becomes the enum value, so the rows must keep the order of
    // BlockKind.
    const auto* found = std::ranges::find(kBlockPrefixes, prefix);
    return found == std::end(kBlockPrefixes) ? BlockKind::None : static_cast<BlockKind>(found - kBlockPrefixes);
}

} // namespace

std::optional<Address> parseAddress(std::string_view text)
{
    Scanner scanner(text);
    const std::string word = scanner.word();
    const std::optional<uint16_t> number = scanner.number();
    if (!number)
        return std::nullopt;
    const BlockKind kind = blockKindOf(word);
    // DBW4 without its data block comes this way too and is refused, because false leaves out the
    // rows of the area Data.
    if (kind == BlockKind::None)
        return operand(scanner, word, *number, false);
    if (kind == BlockKind::Db && *number == kNoDataBlock)
        return std::nullopt;
    if (kind == BlockKind::Db && scanner.accept('.'))
        return component(scanner, *number);
    return scanner.atEnd() ? std::optional(Address{Area::Block, Size::None, *number, 0, kind}) : std::nullopt;
}

bool isDataBlockAreaWord(std::string_view word)
{
    // The number 0 is within the range of every size, so the word alone decides.
    return addressOf(host::toUpper(word), 0, true).has_value();
}

std::string toText(const Address& address)
{
    // Blocks have no row in kAreaPrefixes, and the lookup below is dereferenced without a check,
    // so they must leave first.
    if (address.area == Area::Block)
        return toText(BlockName{address.blockKind, address.number});
    const bool inDataBlock = address.area == Area::Data;
    std::string text = inDataBlock ? fmt::format("DB{}.", address.dataBlock) : std::string();
    text += std::ranges::find(kAreaPrefixes, address.area, &AreaPrefix::area)->prefix;
    // Data bits need the X: without it the text would be DB10.DB0.1, where DB reads as a byte and
    // the parser refuses the rest.
    if (address.size == Size::Bit)
        return text + fmt::format("{}{}.{}", inDataBlock ? "X" : "", address.number, address.bit);
    if (address.size != Size::None)
        text += std::ranges::find(kSizeSuffixes, address.size, &SizeSuffix::size)->suffix;
    return text + std::to_string(address.number);
}

std::string_view prefixOf(BlockKind kind)
{
    const auto index = static_cast<size_t>(kind);
    return index < std::size(kBlockPrefixes) ? kBlockPrefixes[index] : std::string_view();
}

std::string toText(BlockName block)
{
    return fmt::format("{}{}", prefixOf(block.kind), block.number);
}

std::optional<BlockName> parseBlockName(std::string_view text)
{
    const std::optional<Address> address = parseAddress(text);
    // DB10 passes, while MW2 and DB10.DBW4 are valid addresses of other areas and are refused.
    if (!address || address->area != Area::Block)
        return std::nullopt;
    return BlockName{address->blockKind, address->number};
}

} // namespace objapi
