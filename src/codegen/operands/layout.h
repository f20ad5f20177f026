// What the type descriptor of a structured operand says about its memory.
#pragma once

#include "codegen/operands/operand.h"

namespace codegen {

BC_OFFSET storageBits(const Operand& operand);

// What an assignment copies. An array is not rounded up to words: it may be one row of a larger one.
uint32_t copiedBytes(const Operand& operand);

// The declared one.
uint8_t maximumLength(const Operand& string);

enum class AnyPurpose { Parameter, BlockMove };

// The first four bytes of an ANY that describes the operand.
uint32_t anyHeaderOf(const Operand& operand, AnyPurpose purpose);

} // namespace codegen
