// Finds where a block touches addresses, timers, counters and data blocks.
#pragma once

#include "icode/bcode.h"

namespace compile {

enum class AccessMode : uint8_t { Other = 0, Read = 1, Write = 2 };

struct DataAccess {
    const BCOperand* operand;
    const BCInstructionOp* view; ///< as which the operand is accessed: itself, or a temporary that stands for it
    BC_OFFSET offset;            ///< of the view within the operand
    AccessMode mode;
    RGTextPos position;
};

/// In program order. An address that is computed at run time is left out.
std::vector<DataAccess> findDataAccesses(const BCode& code);

} // namespace compile
