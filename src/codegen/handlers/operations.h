// The instructions that compute a value: each loads its operands, emits its operation and stores the result.
#pragma once

#include "codegen/emitter/emitter.h"
#include "codegen/operands/instruction_reader.h"

namespace codegen {

// AND, OR, XOR, ADD, SUB, MUL, DIV and MOD.
void arithmetic2(CGCodegen& cg, Instruction& instruction);
// NEG, NOT, ABS, ROUND, TRUNC and the conversions.
void arithmetic1(CGCodegen& cg, Instruction& instruction);
// The functions from REAL to REAL.
void trigonometric(CGCodegen& cg, Instruction& instruction);
// Shifts and rotations.
void bitarithmetic(CGCodegen& cg, Instruction& instruction);
void comparison(CGCodegen& cg, Instruction& instruction);

} // namespace codegen
