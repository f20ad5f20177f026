// Records in a committed block what it was compiled from and against, through the reference-list module.
#pragma once

#include "blockstore/descriptors.h"

namespace blockstore {

/// Writes the lists of the two reference maps and the entry of the source object, in the block's own set. A list is
/// left out when the module lacks a function for it or reports a failure.
void writeReferenceLists(const rg_d_bst_desc& source, HObject sourceObject);

/// Writes the entry of the source object alone. False when that was left out, also for want of a module.
bool writeSourceReference(HMODULE referenceListModule, HObject block, HObject sourceObject);

/// Notes in the block which state of the symbol table it was compiled against.
void copySymbolTableStamp(const rg_d_base_desc& database, HObject block);

} // namespace blockstore
