// The items of a symbol map and their stream form.
#include "testinfo/symbol_map.h"

#include "base/no_heap.h"

namespace {

// Where exhausted memory is reported from.
constexpr int32_t kItemNotMadeSite = 170;
constexpr int32_t kMapNotMadeSite = 193;

} // namespace

uint16_t RGOpAbsInfo::hashValue() const
{
    return static_cast<uint16_t>(static_cast<unsigned>(objClass_) * 512 + static_cast<unsigned>(dataType_) * 16 +
                                 offset_ + blockNo_);
}

bool RGOpAbsInfo::save(std::ostream& out) const
{
    return icode::writeFields(out, objClass_, dataType_, offset_, blockNo_);
}

bool RGOpAbsInfo::load(std::istream& in)
{
    return icode::readFields(in, objClass_, dataType_, offset_, blockNo_);
}

void RGOpAbsInfo::printOn(std::ostream& out) const
{
    out << '\n';
}

void RGMapItem::save(std::ostream& out) const
{
    symbol_.save(out);
    if (RGString::takeError() || !info_.save(out))
        setError(MapItemError::StreamFailed);
}

void RGMapItem::loadInstance(std::istream& in)
{
    symbol_.load(in);
    if (RGString::takeError() || !info_.load(in))
        setError(MapItemError::StreamFailed);
}

std::unique_ptr<RGMapItem> RGMapItem::iload(std::istream& in, int*)
{
    std::unique_ptr<RGMapItem> item = onNoMemory([] { return std::make_unique<RGMapItem>(RGString(), RGOpAbsInfo()); },
                                                 [] { throw RGErrorNoHeap("rgymapli", kItemNotMadeSite); });
    item->loadInstance(in);
    return hasError() ? nullptr : std::move(item);
}

void RGMapItem::printOn(std::ostream& out) const
{
    out << '\n';
}

void RGMapList::save(std::ostream& out) const
{
    RGMapItem::resetError();
    RGIPRefTable::save(out);
}

void RGMapList::load(std::istream& in, int* context)
{
    RGMapItem::resetError();
    RGIPRefTable::load(in, context);
}

std::unique_ptr<RGMapList> RGMapList::iload(std::istream& in, int* context)
{
    return icode::loadNew<RGMapList>(in, context, [] { throw RGErrorNoHeap("rgymapli", kMapNotMadeSite); });
}
