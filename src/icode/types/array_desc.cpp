// The layout, the equality and the stream form of array types.
#include "icode/types/array_desc.h"

#include "base/no_heap.h"
#include "icode/types/type_table.h"

#include <ranges>

namespace {

template <class Bound>
bool readBounds(std::istream& in, RGArrayRange& range)
{
    Bound lower = 0;
    Bound upper = 0;
    if (!icode::readFields(in, lower, upper))
        return false;
    range = {lower, upper};
    return true;
}

std::optional<BC_OFFSET> repeated(uint64_t length, const RGArrayRange& range)
{
    if (range.elementCount() < 0)
        return std::nullopt;
    return toOffset(length * range.elementCount());
}

// Each STRING starts a word, and each row of BOOLs a byte.
std::optional<BC_OFFSET> rowLength(RG_DATA_TYPES elementType, BC_OFFSET elementLength, const RGArrayRange& range)
{
    const BC_OFFSET stride = elementType == RG_DATA_TYPES::String ? kBitsPerWord : 1;
    const std::optional<BC_OFFSET> row = repeated(alignUp(elementLength, stride), range);
    return row && elementType == RG_DATA_TYPES::Bool ? toOffset(alignUp(*row, kBitsPerByte)) : row;
}

} // namespace

void RGArrayRange::save(std::ostream& out) const
{
    if (!icode::writeFields(out, lower_, upper_))
        setError(ArrayRangeError::StreamFailed);
}

void RGArrayRange::load(std::istream& in, unsigned boundaryByteLen)
{
    const bool isRead = (boundaryByteLen == RGTypeEnv::kShortBounds && readBounds<int16_t>(in, *this)) ||
                        (boundaryByteLen == RGTypeEnv::kLongBounds && readBounds<int32_t>(in, *this));
    if (!isRead)
        setError(ArrayRangeError::StreamFailed);
}

const RGArrayDesc* asArray(const RGTypeRef& type)
{
    return dynamic_cast<const RGArrayDesc*>(type.ptr());
}

void RGArrayDesc::addDim(int32_t lower, int32_t upper)
{
    if (ranges_.size() == UINT8_MAX)
        return setError(TypeError::NotMade);
    onNoMemory([&] { ranges_.emplace_back(lower, upper); }, [] { setError(TypeError::NotMade); });
}

RGArrayRange RGArrayDesc::getRange(unsigned dimension) const
{
    if (dimension >= 1 && dimension <= ranges_.size())
        return ranges_[dimension - 1];
    setError(TypeError::BadData);
    return {};
}

std::optional<BC_OFFSET> RGArrayDesc::measureInArrays() const
{
    const RGTypedesc* element = elementType_.ptr();
    if (!element || ranges_.empty())
        return std::nullopt;

    const RGArrayDesc* inner = asArray(elementType_);
    std::optional<BC_OFFSET> length = inner ? inner->measureInArrays() : element->measure();
    if (length)
        length = rowLength(element->getDataType(), *length, ranges_.back());
    for (size_t outer = 0; length && outer + 1 < ranges_.size(); ++outer)
        length = repeated(*length, ranges_[outer]);
    return length;
}

std::optional<BC_OFFSET> RGArrayDesc::measure() const
{
    const std::optional<BC_OFFSET> length = measureInArrays();
    return length ? toOffset(alignUp(*length, kBitsPerWord)) : std::nullopt;
}

BC_OFFSET RGArrayDesc::storageLengthInArrays() const
{
    if (const std::optional<BC_OFFSET> length = measureInArrays())
        return *length;
    setError(TypeError::BadData);
    return 1;
}

BC_OFFSET RGArrayDesc::alignmentInArrays() const
{
    if (const RGArrayDesc* inner = asArray(elementType_))
        return inner->alignmentInArrays();
    if (const RGTypedesc* element = elementType_.ptr())
        return std::max(element->alignment(), kBitsPerByte);
    setError(TypeError::BadData);
    return 1;
}

RGTypeRef RGArrayDesc::convertHierarchical(RGTypeTab& typeTab) const
{
    const auto convert = [&] {
        RGTypeRef type = elementType_;
        for (const RGArrayRange& range : ranges_ | std::views::reverse) {
            auto array = std::make_unique<RGArrayDesc>(type);
            array->addDim(range.getLower(), range.getUpper());
            if (array->getDim() == 0)
                return RGTypeRef();
            type = typeTab.add(std::move(array));
        }
        return type;
    };
    return onNoMemory(convert, [] { setError(TypeError::NotMade); });
}

bool RGArrayDesc::equalType(const RGTypedesc& other) const
{
    if (!RGTypedesc::equalType(other))
        return false;
    const auto& array = static_cast<const RGArrayDesc&>(other);
    if (ranges_ != array.ranges_)
        return false;
    if (elementType_.ptr() && array.elementType_.ptr())
        return *elementType_.ptr() == *array.elementType_.ptr();
    setError(TypeError::BadData);
    return false;
}

bool RGArrayDesc::saveInstance(std::ostream& out) const
{
    if (!icode::writeFields(out, getDim(), elementType_.key()))
        return false;
    for (const RGArrayRange& range : ranges_)
        range.save(out);
    return !RGArrayRange::takeError();
}

bool RGArrayDesc::loadInstance(std::istream& in, RGTypeEnv& context)
{
    uint8_t dimensions = 0;
    uint16_t elementKey = 0;
    if (!icode::readFields(in, dimensions, elementKey))
        return false;
    elementType_ = {elementKey, context.getTypeTab()};
    ranges_.resize(dimensions);
    for (RGArrayRange& range : ranges_)
        range.load(in, context.GetBoundaryByteLen());
    return !RGArrayRange::takeError();
}
