// Assignments of every type.
#pragma once

#include "codegen/emitter/emitter.h"
#include "codegen/operands/instruction_reader.h"

namespace codegen {

// A POINTER or an ANY that is given anything but a value of its own type is made to describe that operand.
void move(CGCodegen& cg, const Operand& destination, const Operand& source);
// The same for an instruction, whose source is let go once its value is loaded.
void move(CGCodegen& cg, Instruction& instruction);

// The operand itself or, for a STRING or DATE_AND_TIME constant, a temporary that holds it.
Operand inMemory(CGCodegen& cg, const Operand& operand);

// Writes the declared maximum and a current length of 0.
void initialiseString(CGCodegen& cg, const Operand& string);

// Loads an observed operand whose value no other item would show.
void observe(CGCodegen& cg, const Operand& operand);

} // namespace codegen
