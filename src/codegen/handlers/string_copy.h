// The copy of a STRING that is cut to its destination at run time.
#pragma once

#include "codegen/emitter/emitter.h"

namespace codegen {

// AKKU1 holds the maximum length of the destination.
void moveString(CGCodegen& cg, const Operand& destination, const Operand& source);

} // namespace codegen
