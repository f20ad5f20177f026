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

bool isOlderThanItsSource(HObject block, std::optional<host::TimeStamp> unsavedEdit)
{
    const HObject source = objapi::firstLinked(block, objapi::relation::kSourceOfBlock);
    return source && isOlderThan(block, source, unsavedEdit);
}

bool isOlderThan(HObject block, HObject source, std::optional<host::TimeStamp> unsavedEdit)
{
    const std::optional<host::TimeStamp> compiled = setStamp(block, objapi::attribute::kCodeStamp);
    std::optional<host::TimeStamp> changed = setStamp(source, objapi::attribute::kChangedStamp);
    if (unsavedEdit && (!changed || *changed < *unsavedEdit))
        changed = unsavedEdit;
    return compiled && changed && *compiled < *changed;
}

std::vector<HObject> blocksOlderThanTheirSources(const std::vector<HObject>& blocks)
{
    std::vector<HObject> older;
    std::ranges::copy_if(blocks, std::back_inserter(older), [](HObject block) { return isOlderThanItsSource(block); });
    return older;
}

} // namespace workbench
