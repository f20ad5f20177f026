// Machine code. An instruction is its operation, the position of its form, and 0, 2 or 4 bytes, big-endian.
// A jump holds the byte offset of its target.
#pragma once

#include "controller/code/instruction.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace controller {

/// The reach of a jump.
constexpr size_t kMaxCodeLength = 0xFFFF;

/// Bytes that are no machine code. The text says why and where.
struct CodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Code {
    std::vector<Instruction> instructions;
    std::vector<uint32_t> offsets; ///< of each instruction, and last the length of the code

    /// The position of the instruction that holds the byte at `offset`.
    std::optional<size_t> find(uint32_t offset) const;
};

/// Nothing when the operation does not take the form, or the form cannot hold the value.
std::optional<uint32_t> encodedLength(const Instruction& instruction);

/// The position of the instruction's form in the table of forms, with the same condition as encodedLength.
std::optional<uint8_t> formPosition(const Instruction& instruction);
/// The length of an instruction whose form stands at that position.
uint32_t formLength(uint8_t formPosition);

/// Every instruction must have a length, and every jump a target.
std::vector<uint8_t> encode(std::span<const Instruction> instructions);
/// The same with the position of each instruction's form, as formPosition gives it, so that none is looked up again.
std::vector<uint8_t> encode(std::span<const Instruction> instructions, std::span<const uint8_t> formPositions);

/// Throws CodeError.
Code decode(std::span<const uint8_t> bytes);

} // namespace controller
