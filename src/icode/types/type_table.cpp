// The type table, and the test that a loaded one can be walked.
#include "icode/types/type_table.h"

#include "base/no_heap.h"

#include <algorithm>

namespace {

// Finds how deep each type is nested and how many types a walk through it meets, visiting each type once.
class NestingCheck {
public:
    explicit NestingCheck(const RGTypeTab& table) : extents_(table.count()) {}

    bool accepts(const RGTypeRef& type, uint32_t depth = 0)
    {
        if (!type.ptr())
            return true;
        Extent& extent = extents_[type.key()];
        if (extent.visit == Visit::NotYet && depth < kMaxDepth)
            explore(type, extent, depth);
        return extent.visit == Visit::Accepted;
    }

private:
    // Both lie far beyond any type that fits into a block.
    static constexpr uint32_t kMaxDepth = 1024;
    static constexpr uint32_t kMaxSize = 1 << 22;

    enum class Visit { NotYet, Open, Accepted };

    struct Extent {
        Visit visit = Visit::NotYet;
        uint32_t depth = 1;
        uint32_t size = 1;
    };

    // A type stays open when it is refused, so that meeting it from within itself refuses it too.
    void explore(const RGTypeRef& type, Extent& extent, uint32_t depth)
    {
        extent.visit = Visit::Open;
        for (const RGTypeRef& contained : type.ptr()->containedTypes()) {
            if (!accepts(contained, depth + 1))
                return;
            const Extent inner = contained.ptr() ? extents_[contained.key()] : Extent{};
            extent.depth = std::max(extent.depth, inner.depth + 1);
            extent.size += inner.size;
            if (extent.depth > kMaxDepth || extent.size > kMaxSize)
                return;
        }
        extent.visit = Visit::Accepted;
    }

    std::vector<Extent> extents_;
};

} // namespace

RGTypeRef RGTypeTab::add(std::unique_ptr<RGTypedesc> descriptor)
{
    const RGTypeRef type = RGIPRefTable::add(std::move(descriptor));
    const RG_DATA_TYPES dataType = dataTypeOf(type);
    if (elementaryLength(dataType))
        elementaryTypes_[static_cast<size_t>(dataType)] = type;
    return type;
}

RGTypeRef RGTypeTab::getTypeRef(RG_DATA_TYPES dataType) const
{
    if (elementaryLength(dataType))
        return elementaryTypes_[static_cast<size_t>(dataType)];
    for (const RGTypeRef type : *this) {
        if (dataTypeOf(type) == dataType && type.ptr()->isA() == TypeClass::Elementary)
            return type;
    }
    return {};
}

void RGTypeTab::flush()
{
    RGIPRefTable::flush();
    elementaryTypes_.fill({});
}

std::unique_ptr<RGTypeTab> RGTypeTab::iload(std::istream& in, RGTypeEnv* context)
{
    auto table = onNoMemory([] { return std::make_unique<RGTypeTab>(); }, [] { setError(RefTableError::NoMemory); });
    if (!table)
        return nullptr;
    context->setTypeTab(table.get());
    table->load(in, context);
    if (hasError())
        table.reset();
    context->setTypeTab(table.get());
    return table;
}

bool RGTypeTab::isWellFounded() const
{
    NestingCheck check(*this);
    for (const RGTypeRef type : *this) {
        if (!check.accepts(type))
            return false;
    }
    return true;
}
