// Reading and writing the texts of addresses and values.
#include "controller/address_text.h"

#include "controller/code/instruction.h"
#include "controller/machine/machine.h"
#include "host/ascii.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace controller {
namespace {

struct AreaName {
    Area area;
    std::string_view letter;
};

struct SizeName {
    Size size;
    std::string_view letter;
    std::string_view noun;
    int hexDigits;
};

constexpr AreaName kAreas[] = {{Area::Input, "I"}, {Area::Output, "Q"}, {Area::Memory, "M"}};
constexpr SizeName kSizes[] = {
    {Size::Bit, "X", "bit", 1},
    {Size::Byte, "B", "byte", 2},
    {Size::Word, "W", "word", 4},
    {Size::Dword, "D", "double word", 8},
};

const SizeName& nameOf(Size size)
{
    return kSizes[static_cast<size_t>(size) - static_cast<size_t>(Size::Bit)];
}

// Each `take` function removes what it recognises from the front of the text.

bool take(std::string_view& text, std::string_view prefix)
{
    if (!host::startsWithIgnoringCase(text, prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

template <typename Unsigned>
bool takeNumber(std::string_view& text, Unsigned& number, int base = 10)
{
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    text.remove_prefix(rest - text.data());
    return error == std::errc();
}

bool takeArea(std::string_view& text, Address& address)
{
    if (take(text, "DB")) {
        address.area = Area::Db;
        return takeNumber(text, address.dataBlock) && take(text, ".DB");
    }
    for (const auto& [area, letter] : kAreas) {
        address.area = area;
        if (take(text, letter))
            return true;
    }
    return false;
}

Size takeSize(std::string_view& text)
{
    for (const SizeName& name : kSizes) {
        if (take(text, name.letter))
            return name.size;
    }
    return Size::Bit;
}

bool takeOffset(std::string_view& text, Address& address)
{
    uint16_t byte = 0;
    uint8_t bit = 0;
    if (!takeNumber(text, byte))
        return false;
    if (address.size == Size::Bit && !(take(text, ".") && takeNumber(text, bit) && bit < 8))
        return false;
    address.bitAddress = byte * 8U + bit;
    return true;
}

std::optional<uint32_t> readValue(std::string_view text, Size size)
{
    if (size == Size::Bit && host::equalsIgnoringCase(text, "TRUE"))
        return 1;
    if (size == Size::Bit && host::equalsIgnoringCase(text, "FALSE"))
        return 0;

    const bool isNegative = take(text, "-");
    const bool hasSign = isNegative || take(text, "+");
    const int base = !hasSign && take(text, "16#") ? 16 : 10;
    const uint32_t mask = valueMask(size);
    const uint32_t largest = !isNegative ? mask : size == Size::Bit ? 0 : mask / 2 + 1;
    uint32_t magnitude = 0;
    if (!takeNumber(text, magnitude, base) || !text.empty() || magnitude > largest)
        return std::nullopt;
    return (isNegative ? 0 - magnitude : magnitude) & mask;
}

[[noreturn]] void refuseMissing(const Address& address)
{
    const std::string_view reason =
        address.area == Area::Db ? "the data block is not loaded or is shorter" : "it lies outside the memory area";
    throw AddressError(fmt::format("there is no {}: {}", addressText(address), reason));
}

} // namespace

Address parseAddress(std::string_view text)
{
    std::string_view rest = host::trim(text);
    Address address;
    if (takeArea(rest, address)) {
        address.size = takeSize(rest);
        if (takeOffset(rest, address) && rest.empty())
            return address;
    }
    throw AddressError(fmt::format("'{}' is not an address such as I0.0, QB1, MW2 or DB10.DBD4", text));
}

uint32_t parseValue(std::string_view text, Size size)
{
    if (const auto value = readValue(host::trim(text), size))
        return *value;
    throw AddressError(fmt::format("'{}' is not a value for a {}", text, nameOf(size).noun));
}

Assignment parseAssignment(std::string_view text)
{
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw AddressError(fmt::format("'{}' does not have the form ADDRESS=VALUE", text));
    const Address address = parseAddress(text.substr(0, equals));
    return {address, parseValue(text.substr(equals + 1), address.size)};
}

std::string addressText(const Address& address)
{
    const auto* const global = std::ranges::find(kAreas, address.area, &AreaName::area);
    const bool isGlobal = global != std::end(kAreas);
    const std::string area = isGlobal ? std::string(global->letter) : fmt::format("DB{}.DB", address.dataBlock);
    if (address.size != Size::Bit)
        return fmt::format("{}{}{}", area, nameOf(address.size).letter, address.bitAddress / 8);
    return fmt::format("{}{}{}.{}", area, isGlobal ? "" : "X", address.bitAddress / 8, address.bitAddress % 8);
}

std::string valueText(uint32_t value, Size size)
{
    if (size == Size::Bit)
        return value != 0 ? "TRUE" : "FALSE";
    return fmt::format("16#{:0{}X}", value, nameOf(size).hexDigits);
}

uint32_t readVariable(const Machine& machine, const Address& address)
{
    if (const auto value = machine.read(address))
        return *value;
    refuseMissing(address);
}

void writeVariable(Machine& machine, const Assignment& assignment)
{
    if (!machine.write(assignment.address, assignment.value))
        refuseMissing(assignment.address);
}

std::string variableText(const Machine& machine, const Address& address)
{
    return fmt::format("{} = {}", addressText(address), valueText(readVariable(machine, address), address.size));
}

} // namespace controller
