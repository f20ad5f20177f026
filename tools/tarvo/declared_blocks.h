// Whether the sources of blocks still declare them.
#pragma once

#include "suite/objapi/objapi.h"

#include <vector>

namespace tarvo {

/// Those of the blocks whose source, pre-parsed as a compile finds its blocks, no longer holds them. A block without a
/// source, or whose source cannot be read, is not among them.
std::vector<HObject> blocksNoLongerDeclared(const std::vector<HObject>& blocks);

} // namespace tarvo
