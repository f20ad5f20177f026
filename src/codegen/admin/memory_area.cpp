// First-fit allocation of the local data.
#include "codegen/admin/memory_area.h"

#include "codegen/error_log.h"

#include <algorithm>

namespace codegen {
namespace {

// The length of the local data is stored as an even number of bytes in 16 bits.
constexpr BC_OFFSET kMaxLocalBits = 0xFFFE * 8;

} // namespace

CGMemArea::CGMemArea(BC_OFFSET limit) : gaps_{{0, std::min(limit, kMaxLocalBits)}} {}

CGAllocItem CGMemArea::allocate(BC_OFFSET size, BC_OFFSET alignment)
{
    for (const auto& gap : gaps_) {
        const auto [gapBegin, gapEnd] = gap;
        const BC_OFFSET begin = (gapBegin + alignment - 1) / alignment * alignment;
        if (begin > gapEnd || size > gapEnd - begin)
            continue;

        gaps_.erase(gapBegin);
        if (gapBegin < begin)
            gaps_[gapBegin] = begin;
        if (begin + size < gapEnd)
            gaps_[begin + size] = gapEnd;
        highWaterMark_ = std::max(highWaterMark_, begin + size);
        return {begin, size};
    }
    throw Refusal{CG::ERRORS::LocalDataTooLarge, Message::LocalDataTooLarge, "allocate"};
}

void CGMemArea::free(CGAllocItem item)
{
    BC_OFFSET end = item.begin + item.length;
    if (const auto after = gaps_.extract(end))
        end = after.mapped();

    const auto next = gaps_.lower_bound(item.begin);
    if (next != gaps_.begin() && std::prev(next)->second == item.begin)
        std::prev(next)->second = end;
    else
        gaps_.emplace_hint(next, item.begin, end);
}

} // namespace codegen
