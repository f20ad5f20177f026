// Conversions between the elementary types.
#pragma once

#include "codegen/emitter/emitter.h"

namespace codegen {

constexpr uint32_t kMillisecondsPerDay = 86'400'000;

// Loads and releases `source`, and stores it converted to the type of `target`.
void conv_Instr(CGCodegen& cg, const Operand& target, Operand& source);

// Loads 1 or 0 into AKKU1, as the RLO says.
void rloToAKKU1(CGCodegen& cg, Type type);

} // namespace codegen
