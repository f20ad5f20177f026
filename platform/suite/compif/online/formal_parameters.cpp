// The widths come from the interface text that the block carries, so they are those of the code that was downloaded.
#include "suite/compif/online/formal_parameters.h"

#include "host/ascii.h"
#include "suite/compif/blocks.h"
#include "suite/compif/parser/declaration_parser.h"

#include <algorithm>

namespace compif::online {
namespace {

constexpr std::string_view kReturnValueName = "RET_VAL";

SlotWidth widthOf(const Declaration& formal)
{
    // Tested before the type, so an array is Whole whatever its type says; one with type Bool
    // would otherwise come out as Bit.
    if (formal.isArray)
        return SlotWidth::Whole;
    switch (formal.type) {
    case VarsType::Bool: return SlotWidth::Bit;
    case VarsType::Byte:
    case VarsType::Char: return SlotWidth::Byte;
    case VarsType::Word:
    case VarsType::Int:
    case VarsType::Date:
    case VarsType::JvTime:
    // A timer, counter or block is passed as its number, which stands in the high word.
    case VarsType::Timer:
    case VarsType::Counter:
    case VarsType::BlockFb:
    case VarsType::BlockFc:
    case VarsType::BlockDb:
    case VarsType::BlockSdb: return SlotWidth::Word;
    case VarsType::DWord:
    case VarsType::DInt:
    case VarsType::Real:
    case VarsType::TimeOfDay:
    case VarsType::Time: return SlotWidth::DoubleWord;
    default: return SlotWidth::Whole;
    }
}

// The section counts as well as the name: an input called ret_val stays an ordinary input.
bool isReturnValue(const Declaration& formal)
{
    return formal.section == VarsSection::Output && host::equalsIgnoringCase(formal.name, kReturnValueName);
}

} // namespace

std::vector<SlotWidth> slotWidthsOf(HObject function)
{
    // A missing text and one that does not parse both end in an empty result, the same as for a
    // function without parameters.
    const auto text = readArea(function, area::kInterfaceText);
    const auto formals = text ? parseInterface(*text) : std::nullopt;
    if (!formals)
        return {};

    std::vector<SlotWidth> widths;
    // Each pass keeps the order of declaration; a formal that no pass picks, being of another
    // section, gets no width.
    const auto add = [&](auto isInSlot) {
        for (const Declaration& formal : *formals) {
            if (isInSlot(formal))
                widths.push_back(widthOf(formal));
        }
    };
    // The order of the passes is the slot order. Input A: Int, outputs Q: Real and RET_VAL: Bool
    // give Word, Bit, DoubleWord, though Q is declared first.
    add([](const Declaration& formal) { return formal.section == VarsSection::Input; });
    add(isReturnValue);
    add([](const Declaration& formal) { return formal.section == VarsSection::Output && !isReturnValue(formal); });
    add([](const Declaration& formal) { return formal.section == VarsSection::InOut; });
    return widths;
}

uint32_t slotValue(SlotWidth width, uint32_t value, bool bit)
{
    switch (width) {
    case SlotWidth::Bit: return bit ? 1 : 0;
    // The first byte is the highest, so narrower values are shifted down: 0x12345678 gives 0x12
    // here and 0x1234 as a Word.
    case SlotWidth::Byte: return value >> 24;
    case SlotWidth::Word: return value >> 16;
    case SlotWidth::DoubleWord:
    case SlotWidth::Whole: return value;
    }
    return value;
}

} // namespace compif::online
