// A decoded instruction: what the statement lists and the machine both work on.
#pragma once

#include "controller/code/operation.h"

#include <cstdint>

namespace controller {

/// Everything about an operand but its value.
struct Form {
    Area area = Area::None;
    Size size = Size::None;
    Mode mode = Mode::None;
    Condition condition = Condition::None;
    Format format = Format::None;
    bool isOutput = false; ///< which side of Area::Peripheral

    bool operator==(const Form&) const = default;
};

struct Instruction {
    Operation operation = Operation::None;
    Form form;
    /// By form: an address or offset in bits, a constant, a number, a slot's position from 1, or for a jump the
    /// position of its target among the block's instructions, from 0.
    uint32_t value = 0;

    bool operator==(const Instruction&) const = default;
};

constexpr bool isJump(Operation operation)
{
    return operation >= Operation::Jump && operation <= Operation::Loop;
}

constexpr bool isShift(Operation operation)
{
    return operation >= Operation::ShiftLeftDword && operation <= Operation::RotateRight;
}

constexpr bool isParameterCount(const Instruction& instruction)
{
    return instruction.operation == Operation::Parameter && instruction.form.condition == Condition::Count;
}

constexpr bool isSlot(const Instruction& instruction)
{
    return instruction.operation == Operation::Parameter && instruction.form.mode == Mode::Slot;
}

constexpr bool isAreaPointer(uint32_t pointer)
{
    const auto area = static_cast<PointerArea>(pointer >> 24);
    return area >= PointerArea::Peripheral && area <= PointerArea::CallerLocal;
}

/// Of a bit, a byte, a word or a double word.
constexpr uint32_t valueMask(Size size)
{
    switch (size) {
    case Size::Bit: return 1;
    case Size::Byte: return 0xFF;
    case Size::Word: return 0xFFFF;
    default: return 0xFFFF'FFFF;
    }
}

} // namespace controller
