// The operands of the intermediate code that are not temporaries.
#pragma once

#include "codegen/operands/operand.h"

class BCInstructionOp;

namespace codegen {

Operand decodeLeaf(const BCInstructionOp& leaf);

} // namespace codegen
