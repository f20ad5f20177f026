// What the lookups of blocks and of interfaces share.
#pragma once

#include "blockstore/descriptors.h"

namespace blockstore {

/// Enters a block into the current reference map of the newest block source, if there is one.
void recordReference(const rg_d_base_desc& database, HObject block, objapi::BlockName name);

} // namespace blockstore
