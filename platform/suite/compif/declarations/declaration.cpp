// What can be told from a declaration alone.
#include "suite/compif/declarations/declaration.h"

#include "suite/compif/declarations/types.h"

namespace compif {

// Folds repeated values into runs, multiplies array lengths and counts list items, recursing into
// members, with sizes held at a cap instead of wrapping.
Run repeat(uint32_t count, std::vector<Run> runs)
{
    // Unless the inner count is 1, the product must fit an INT: 3 times 4(7) becomes 12(7), but
    // 200 times 200(7) would be 40000 and stays a group.
    const bool merges = runs.size() == 1 && (runs[0].count == 1 || uint64_t{count} * runs[0].count <= INT16_MAX);
    if (!merges)
        return {count, {}, std::move(runs)};
    runs[0].count *= count;
    return std::move(runs[0]);
}

uint64_t Declaration::elementCount() const
{
    uint64_t count = 1;
    for (const Bounds& bounds : dimensions)
        count = cappedProduct(count, bounds.length());
    return count;
}

Value Declaration::effectiveValue() const
{
    return values.empty() ? defaultValue(type) : values.front().value;
}

size_t countItems(const Declarations& declarations)
{
    size_t count = 0;
    for (const Declaration& declaration : declarations) {
        count += declaration.isArray ? 2 : 1;
        // An array of structures with two plain members makes 2 + 2 + 1 = 5 items.
        if (declaration.type == VarsType::Struct)
            count += countItems(declaration.members) + 1;
    }
    return count;
}

uint64_t cappedProduct(uint64_t left, uint64_t right)
{
    return right != 0 && left > kSizeCap / right ? kSizeCap : left * right;
}

} // namespace compif
