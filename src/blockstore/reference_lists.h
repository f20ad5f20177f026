// Records in a committed block what it was compiled from and against, through the reference-list module.
#pragma once

#include "blockstore/descriptors.h"

namespace blockstore {

/// Writes the lists of the two reference maps and the entry of the source object, in the block's own set. A list is
/// left out when the module lacks a function for it or reports a failure.
void writeReferenceLists(const rg_d_bst_desc& source, HObject sourceObject);

} // namespace blockstore
