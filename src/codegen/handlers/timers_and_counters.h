// The timer and counter functions, which are no calls but the controller's own instructions.
#pragma once

#include "codegen/emitter/emitter.h"
#include "codegen/operands/instruction_reader.h"

namespace codegen {

// Reads and translates the parameters that follow the internal call of that number.
void callTimerOrCounter(CGCodegen& cg, InstructionReader& reader, uint32_t callNumber);

} // namespace codegen
