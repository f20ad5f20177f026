// Finds the instructions that belong to the one at a cursor. Each search walks no further than what it looks for.
#pragma once

#include "optimizer/editing/cursor.h"

namespace optimizer {

// A search that fails gives a cursor that stands on no instruction.

/// The instruction at or before `from` in which the temporary is born.
Cursor searchTMPCreatingInstr(const Cursor& from, uint32_t tmpNo);

/// Follows a temporary that stands for memory back through its references and casts. Q1 of the instruction found is
/// the base operand: the variable or data block referred to, or the instance whose output is read.
Cursor searchInstrOfBaseOp(Cursor from, uint32_t tmpNo);

/// The nearest call at or before a parameter.
Cursor callBefore(Cursor parameter);

/// The call to which an input of a function block belongs. Other calls may come first, for its other actuals.
Cursor callAfter(Cursor parameter);

/// The last of the function parameters and test operands that directly follow `from`, or `from` itself.
Cursor endOfParameters(Cursor from);

/// Where a new instruction goes that must run just before this one: nothing may part a parameter from its call.
Cursor startOfOperation(Cursor instruction);

/// A source position for a message about the operand, or about the instruction. Not valid when none is known.
RGTextPos positionOf(const Cursor& at, const BCInstructionOp& operand);
RGTextPos positionOf(const Cursor& at);

} // namespace optimizer
