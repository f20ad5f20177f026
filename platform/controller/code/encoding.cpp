// Instructions to bytes and back.
#include "controller/code/encoding.h"

#include "controller/code/instruction_set.h"
#include "host/byte_order.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace controller {
namespace {

constexpr uint32_t kHeadLength = 2;

uint32_t lengthWith(Payload payload)
{
    switch (payload) {
    case Payload::None: return kHeadLength;
    case Payload::Dword: return kHeadLength + 4;
    default: return kHeadLength + 2;
    }
}

bool holds(Payload payload, uint32_t value)
{
    switch (payload) {
    case Payload::None: return value == 0;
    case Payload::Word: return value <= UINT16_MAX;
    case Payload::ByteAddress: return value % 8 == 0 && value / 8 <= UINT16_MAX;
    default: return true;
    }
}

void appendPayload(std::vector<uint8_t>& bytes, Payload payload, uint32_t value)
{
    if (payload == Payload::Dword)
        host::appendBig<uint32_t>(bytes, value);
    else if (payload != Payload::None)
        host::appendBig<uint16_t>(bytes, payload == Payload::ByteAddress ? value / 8 : value);
}

uint32_t readPayload(const uint8_t* bytes, Payload payload)
{
    switch (payload) {
    case Payload::None: return 0;
    case Payload::Word: return host::loadBig<uint16_t>(bytes);
    case Payload::ByteAddress: return host::loadBig<uint16_t>(bytes) * 8U;
    default: return host::loadBig<uint32_t>(bytes);
    }
}

[[noreturn]] void refuse(std::string_view reason, uint32_t offset)
{
    throw CodeError(fmt::format("{} at offset {}", reason, offset));
}

/// Returns the offset behind the instruction.
uint32_t decodeOne(std::span<const uint8_t> bytes, uint32_t offset, Instruction& instruction)
{
    const auto rest = bytes.subspan(offset);
    if (rest.size() < kHeadLength)
        refuse("incomplete instruction", offset);
    const auto operation = static_cast<Operation>(rest[0]);
    if (rest[1] >= forms().size() || !accepts(operation, forms()[rest[1]]))
        refuse("unknown instruction", offset);
    const FormEntry& entry = forms()[rest[1]];
    if (rest.size() < lengthWith(entry.payload))
        refuse("incomplete instruction", offset);
    instruction = {operation, entry.form, readPayload(rest.data() + kHeadLength, entry.payload)};
    return offset + lengthWith(entry.payload);
}

void resolveJumps(Code& code)
{
    for (size_t i = 0; i < code.instructions.size(); ++i) {
        Instruction& jump = code.instructions[i];
        if (!isJump(jump.operation))
            continue;
        const auto target = code.find(jump.value);
        if (!target || code.offsets[*target] != jump.value)
            refuse("jump to no instruction", code.offsets[i]);
        jump.value = static_cast<uint32_t>(*target);
    }
}

// The position of its form, when the form exists, takes the operation and holds the value.
std::optional<uint8_t> positionOf(const Instruction& instruction)
{
    const auto position = findForm(instruction.form);
    if (!position)
        return std::nullopt;
    const FormEntry& entry = forms()[*position];
    if (!accepts(instruction.operation, entry) || !holds(entry.payload, instruction.value))
        return std::nullopt;
    return position;
}

} // namespace

std::optional<size_t> Code::find(uint32_t offset) const
{
    const auto behind = std::ranges::upper_bound(offsets, offset);
    if (behind == offsets.end())
        return std::nullopt;
    return behind - offsets.begin() - 1;
}

std::optional<uint32_t> encodedLength(const Instruction& instruction)
{
    const auto position = positionOf(instruction);
    if (!position)
        return std::nullopt;
    return lengthWith(forms()[*position].payload);
}

std::optional<uint8_t> formPosition(const Instruction& instruction)
{
    return positionOf(instruction);
}

uint32_t formLength(uint8_t formPosition)
{
    return lengthWith(forms()[formPosition].payload);
}

std::vector<uint8_t> encode(std::span<const Instruction> instructions)
{
    std::vector<uint8_t> positions;
    positions.reserve(instructions.size());
    for (const Instruction& instruction : instructions)
        positions.push_back(formPosition(instruction).value());
    return encode(instructions, positions);
}

std::vector<uint8_t> encode(std::span<const Instruction> instructions, std::span<const uint8_t> formPositions)
{
    const std::span<const FormEntry> table = forms();
    std::vector<uint32_t> offsets{0};
    offsets.reserve(instructions.size() + 1);
    for (uint8_t position : formPositions)
        offsets.push_back(offsets.back() + lengthWith(table[position].payload));

    std::vector<uint8_t> bytes;
    bytes.reserve(offsets.back());
    for (size_t i = 0; i < instructions.size(); ++i) {
        const auto& [operation, form, value] = instructions[i];
        const Payload payload = table[formPositions[i]].payload;
        bytes.push_back(static_cast<uint8_t>(operation));
        bytes.push_back(formPositions[i]);
        appendPayload(bytes, payload, isJump(operation) ? offsets.at(value) : value);
    }
    return bytes;
}

Code decode(std::span<const uint8_t> bytes)
{
    if (bytes.size() > kMaxCodeLength)
        throw CodeError(fmt::format("more than {} bytes of code", kMaxCodeLength));
    Code code{{}, {0}};
    while (code.offsets.back() < bytes.size())
        code.offsets.push_back(decodeOne(bytes, code.offsets.back(), code.instructions.emplace_back()));
    resolveJumps(code);
    return code;
}

} // namespace controller
