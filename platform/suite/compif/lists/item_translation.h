// From an item record to an instruction.
#pragma once

#include "controller/code/instruction.h"
#include "suite/compif/alist.h"
#include "suite/compif/symtab.h"

namespace compif {

/// For an item without an area.
controller::Instruction translate(const AlistItem& item);
/// For an item with an area, and the operand behind its handle.
controller::Instruction translate(const AlistItem& item, const SymbolItem& operand);

} // namespace compif
