// Whether a compiled block still is what its source says.
#pragma once

#include "host/time_stamp.h"
#include "suite/objapi/objapi.h"

#include <optional>
#include <vector>

namespace workbench {

/// The source has changed since the block was compiled: its last compile failed, or it was not compiled again.
/// A block that names no source, or whose source or code carries no time, is taken as it is. `unsavedEdit` is the
/// time of an edit that the source's object does not know yet, as a compile of a text that is not saved leaves it.
bool isOlderThanItsSource(HObject block, std::optional<host::TimeStamp> unsavedEdit = std::nullopt);

/// The same for a source that the block does not name, such as one that declares a data block.
bool isOlderThan(HObject block, HObject source, std::optional<host::TimeStamp> unsavedEdit = std::nullopt);

/// Those of the blocks that are older than their sources.
std::vector<HObject> blocksOlderThanTheirSources(const std::vector<HObject>& blocks);

} // namespace workbench
