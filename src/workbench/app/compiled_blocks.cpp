#include "workbench/app/compiled_blocks.h"

#include <algorithm>

namespace workbench {
namespace {

constexpr host::TimeStamp kBlankStamp = {{' ', ' ', ' ', ' ', ' ', ' '}};

std::optional<host::TimeStamp> setStamp(HObject object, objapi::Attribute attribute)
{
    const std::optional<host::TimeStamp> stamp = objapi::stampAttribute(object, attribute);
    return stamp && *stamp != kBlankStamp ? stamp : std::nullopt;
}

} // namespace

bool isOlderThanItsSource(HObject block)
{
    const HObject source = objapi::firstLinked(block, objapi::relation::kSourceOfBlock);
    if (!source)
        return false;
    const std::optional<host::TimeStamp> compiled = setStamp(block, objapi::attribute::kCodeStamp);
    const std::optional<host::TimeStamp> changed = setStamp(source, objapi::attribute::kChangedStamp);
    return compiled && changed && *compiled < *changed;
}

std::vector<HObject> blocksOlderThanTheirSources(const std::vector<HObject>& blocks)
{
    std::vector<HObject> older;
    std::ranges::copy_if(blocks, std::back_inserter(older), isOlderThanItsSource);
    return older;
}

} // namespace workbench
