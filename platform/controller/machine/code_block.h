// A code block as the processor runs it: decoded once, when it is loaded.
#pragma once

#include "controller/code/encoding.h"
#include "controller/machine/fault.h"

namespace controller {

/// The parameters of a call: its slot items, where they stand in the caller's code.
class Slots {
public:
    Slots() = default;
    explicit Slots(std::span<const Instruction> items) : items_(items) {}

    /// Slots count from 1.
    uint32_t at(uint32_t position) const
    {
        if (position - 1 >= items_.size() || !isSlot(items_[position - 1]))
            trap(FaultCause::UnknownSlot);
        return items_[position - 1].value;
    }

private:
    std::span<const Instruction> items_;
};

class CodeBlock {
public:
    /// Throws CodeError.
    CodeBlock(BlockId id, std::span<const uint8_t> bytes, uint16_t frameLength);

    uint16_t frameLength() const { return frameLength_; }

    /// An Operation::None follows the last instruction, so that running off the end needs no test.
    const Instruction* begin() const { return code_.instructions.data(); }
    Position positionOf(const Instruction* instruction) const { return {id_, code_.offsets[instruction - begin()]}; }
    Slots slotsOf(const Instruction* call) const;

private:
    BlockId id_;
    uint16_t frameLength_;
    Code code_;
};

/// The block that a call names.
BlockId calleeOf(const Instruction& call);

} // namespace controller
