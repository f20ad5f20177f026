// Whether a compiled block still is what its source says.
#pragma once

#include "suite/objapi/objapi.h"

#include <vector>

namespace workbench {

/// The source has changed since the block was compiled: its last compile failed, or it was not compiled again.
/// A block that names no source, or whose source or code carries no time, is taken as it is.
bool isOlderThanItsSource(HObject block);

/// Those of the blocks that are older than their sources.
std::vector<HObject> blocksOlderThanTheirSources(const std::vector<HObject>& blocks);

} // namespace workbench
