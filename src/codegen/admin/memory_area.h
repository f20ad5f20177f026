// The block's local data: its variables first, then the temporaries, which take the first gap that fits.
#pragma once

#include "base/small_objects.h"
#include "icode/codes.h"

#include <map>

namespace codegen {

struct CGAllocItem {
    BC_OFFSET begin = 0;
    BC_OFFSET length = 0;
};

class CGMemArea {
public:
    explicit CGMemArea(BC_OFFSET limit);

    // Both refuse the block when the limit is passed.
    void reserve(BC_OFFSET size) { allocate(size, 1); }
    CGAllocItem allocate(BC_OFFSET size, BC_OFFSET alignment);

    void free(CGAllocItem item);

    BC_OFFSET highWaterMark() const { return highWaterMark_; }

private:
    // From begin to end. Only the gaps are kept, so that the places in use cost no time.
    using Gap = std::pair<const BC_OFFSET, BC_OFFSET>;
    std::map<BC_OFFSET, BC_OFFSET, std::less<BC_OFFSET>, rg::SmallAllocator<Gap>> gaps_;
    BC_OFFSET highWaterMark_ = 0;
};

} // namespace codegen
