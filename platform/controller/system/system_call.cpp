// The table of built-in functions, and POINTER and STRING values in memory.
#include "controller/system/system_call.h"

#include <algorithm>
#include <cstring>

namespace controller {
namespace {

// Maps SFC numbers to built-in functions and gives those functions access to pointers and strings
// in memory. Multi-byte pointer fields are big-endian, and strings begin with a maximum and a
// current length, one byte each.
constexpr std::pair<uint16_t, SystemFunction> kSystemFunctions[] = {
    {kSfcBlockMove, blockMove},
    {kSfcRealToText, realToText},
    {kSfcTextToReal, textToReal},
};

constexpr size_t kPointerLength = 6;

constexpr size_t kStringMaximum = 0;
constexpr size_t kStringLength = 1;
constexpr size_t kStringHeader = 2;

} // namespace

SystemFunction findSystemFunction(BlockId block)
{
    if (block.kind != BlockKind::Sfc)
        return nullptr;
    for (const auto& [number, function] : kSystemFunctions) {
        if (number == block.number)
            return function;
    }
    return nullptr;
}

Location SystemCall::structuredParameter(uint32_t slot, Access access) const
{
    return follow(parameter(slot, Access::Read).bytes(kPointerLength), access);
}

Location SystemCall::follow(const uint8_t* pointer, Access access) const
{
    const auto dataBlock = host::loadBig<uint16_t>(pointer);
    // Six bytes hold a data block number, then a 32-bit address whose top byte is the area.
    const auto address = host::loadBig<uint32_t>(pointer + sizeof dataBlock);
    const auto area = static_cast<PointerArea>(address >> 24);
    // A Di pointer with data block 0 is left to memory's own follow, like the other areas.
    if (area == PointerArea::Db || (area == PointerArea::Di && dataBlock != 0))
        return {memory_.dataBlock(dataBlock), address & kPointerAddressMask};
    return memory_.follow(address, 0, access);
}

std::string_view readString(const Location& string)
{
    // The header is read first, because only it tells how many bytes to ask for next.
    const size_t length = string.bytes(kStringHeader)[kStringLength];
    return {reinterpret_cast<const char*>(string.bytes(kStringHeader + length)) + kStringHeader, length};
}

void writeString(const Location& string, std::string_view text)
{
    // With a maximum of 5, a text of 8 characters is cut to 5.
    const size_t length = std::min<size_t>(text.size(), string.bytes(kStringHeader)[kStringMaximum]);
    uint8_t* const bytes = string.bytes(kStringHeader + length);
    std::memmove(bytes + kStringHeader, text.data(), length);
    // Stored after the move, since the text may overlap this byte.
    bytes[kStringLength] = static_cast<uint8_t>(length);
}

} // namespace controller
