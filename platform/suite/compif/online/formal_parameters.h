// What the parameter items of a call show: a slot addresses the actual parameter, and the callee's formal parameter
// says how much of what lies there is its value.
#pragma once

#include "suite/objapi/object_model.h"

#include <cstdint>
#include <vector>

namespace compif::online {

/// How much of the memory that a slot addresses belongs to the value; Whole for what has no elementary value.
enum class SlotWidth : uint8_t { Bit, Byte, Word, DoubleWord, Whole };

/// One width for each slot of a call of the function, in their order: inputs, the return value, outputs, in-outs.
/// Nothing for a block without a readable interface.
std::vector<SlotWidth> slotWidthsOf(HObject function);

/// The value that a slot item shows. `value` holds the four bytes that the slot addresses, the first one highest, and
/// `bit` the bit that it addresses.
uint32_t slotValue(SlotWidth width, uint32_t value, bool bit);

} // namespace compif::online
