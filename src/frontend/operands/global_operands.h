// Operands for what lies outside the block: absolute addresses, timers, counters and blocks.
#pragma once

#include "frontend/expressions/value.h"

namespace frontend {

// The size of an absolute address in its operand record; 0 for a type that has none.
uint8_t rcWidthCode(TypeCode type);

Access accessOf(ObjectClass objectClass);

// Tells the debugger where the operand stands, and whether by its address or by its symbol.
Operand writtenAs(Operand operand, const AbsoluteOperand& address, SourcePosition position);

// Writes an operand record and gives its number.
uint16_t rcWriteAreaRecord(Context& context, const AbsoluteOperand& address);

// Any address, timer, counter or block other than a whole data block. The number of the function that is being
// compiled stands for its value.
Value rcDirectOperand(Context& context, const AbsoluteOperand& address, SourcePosition position);

// A data block as a BLOCK_DB, and as the instance of a call. It need not exist.
Operand dataBlockOperand(Context& context, uint16_t number);

// A data block with the structure or the instance type that it has in the project. One that is missing is reported.
Value rcDbOperand(Context& context, const AbsoluteOperand& dataBlock, SourcePosition position);

} // namespace frontend
