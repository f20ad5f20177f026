// The POINTER or ANY that describes an operand.
#pragma once

#include "codegen/emitter/emitter.h"
#include "codegen/operands/layout.h"

namespace codegen {

// The area pointer of an address that a callee can reach without a data block, if it is known at compile time.
// Local data get the area that names the caller's frame.
std::optional<uint32_t> directPointerTo(CGCodegen& cg, const Address& address);

// Each loads one part into AKKU1. The area pointer tells whether it names the local data, which a callee sees as
// its caller's.
void getDbNumber(CGCodegen& cg, const Operand& operand);
bool getAreaReference(CGCodegen& cg, const Operand& operand);

// Each stores the whole value into `destination`.
void setMemoryReference(CGCodegen& cg, const Operand& destination, const Operand& operand);
void setAnyReference(CGCodegen& cg, const Operand& destination, const Operand& operand, AnyPurpose purpose);

} // namespace codegen
