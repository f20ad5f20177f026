// The instructions that make a temporary stand for memory.
#pragma once

#include "codegen/emitter/emitter.h"
#include "codegen/operands/instruction_reader.h"

namespace codegen {

// Z stands for what lies Q2 bits into Q1 or, if Z is an ANY or POINTER value, describes Q1.
void reference(CGCodegen& cg, InstructionReader& reader, Instruction& instruction);
void cast(InstructionReader& reader, const Instruction& instruction);

// A parameter of a called function block, or a part of one, in the given instance.
Operand inInstance(CGCodegen& cg, const Operand& instance, const Operand& formal);

} // namespace codegen
