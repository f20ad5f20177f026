// The cross-reference records of a block.
#pragma once

#include "suite/objapi/store/object.h"
#include "suite/objapi/store/object_types.h"

namespace objapi {

/// In the order of their creation.
std::vector<Object> xrefRecordsOf(const Object& list, BlockName block);

/// From all three lists of the block's folder. Tells whether there were any.
bool deleteXrefRecords(const Object& block);

} // namespace objapi
