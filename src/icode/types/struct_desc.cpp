// The layout, the equality and the stream form of structures and instance types.
#include "icode/types/struct_desc.h"

#include "base/no_heap.h"
#include "host/scope_guard.h"
#include "icode/types/type_table.h"
#include "icode/variables/interface.h"

namespace {

// All other types fill whole words by themselves.
bool canEndWithinWord(RG_DATA_TYPES dataType)
{
    using enum RG_DATA_TYPES;
    return dataType == Bool || dataType == Byte || dataType == Char || dataType == String;
}

// Its type must resolve.
std::optional<BC_OFFSET> endOf(const RGStructComp& component)
{
    const std::optional<BC_OFFSET> length = component.getTypeRef().ptr()->measure();
    return length ? toOffset(uint64_t{component.getOffset()} + *length) : std::nullopt;
}

} // namespace

const RGStructuredDesc* asStructured(const RGTypeRef& type)
{
    return dynamic_cast<const RGStructuredDesc*>(type.ptr());
}

std::vector<RGTypeRef> RGStructuredDesc::containedTypes() const
{
    std::vector<RGTypeRef> types(getNoOfComp());
    for (size_t index = 0; index < types.size(); ++index)
        types[index] = getStructuredComp(index + 1)->getTypeRef();
    return types;
}

bool RGStructComp::operator==(const RGStructComp& other) const
{
    if (name_ != other.name_)
        return false;
    if (type_.ptr() && other.type_.ptr())
        return *type_.ptr() == *other.type_.ptr();
    setError(StructCompError::UnresolvedType);
    return false;
}

void RGStructDesc::addComp(const RGString& name, const RGTypeRef& type)
{
    if (components_.size() == UINT16_MAX)
        return setError(TypeError::NotMade);
    onNoMemory([&] { components_.emplace_back(name, type); },
               [] {
                   RGStructComp::setError(StructCompError::NameNotCopied);
                   setError(TypeError::NotMade);
               });
}

const RGStructComp* RGStructDesc::getComp(uint16_t number) const
{
    return number >= 1 && number <= components_.size() ? &components_[number - 1] : nullptr;
}

bool RGStructDesc::place(size_t count) const
{
    for (size_t index = 0; index < count; ++index) {
        const RGStructComp& component = components_[index];
        const RGTypedesc* type = component.type_.ptr();
        const std::optional<BC_OFFSET> free = index == 0 ? 0 : endOf(components_[index - 1]);
        const std::optional<BC_OFFSET> offset =
            type && free ? toOffset(alignUp(*free, type->alignment())) : std::nullopt;
        if (!offset)
            return false;
        component.offset_ = *offset;
    }
    return true;
}

void RGStructDesc::updateCompOffsets() const
{
    if (!place(components_.size()))
        setError(TypeError::BadData);
}

BC_OFFSET RGStructDesc::getCompOffset(uint16_t number) const
{
    const RGStructComp* component = getComp(number);
    if (component && place(number))
        return component->getOffset();
    setError(TypeError::BadData);
    return 0;
}

std::optional<BC_OFFSET> RGStructDesc::measure() const
{
    if (components_.empty())
        return 0;
    if (!place(components_.size()))
        return std::nullopt;
    const RGStructComp& last = components_.back();
    const std::optional<BC_OFFSET> end = endOf(last);
    return end && canEndWithinWord(dataTypeOf(last.type_)) ? toOffset(alignUp(*end, kBitsPerWord)) : end;
}

bool RGStructDesc::equalType(const RGTypedesc& other) const
{
    return RGTypedesc::equalType(other) && components_ == static_cast<const RGStructDesc&>(other).components_;
}

bool RGStructDesc::saveInstance(std::ostream& out) const
{
    return icode::writeFields(out, getNoOfComp()) && std::ranges::all_of(components_, [&](const RGStructComp& each) {
               return icode::writeFields(out, each.type_.key(), each.name_);
           });
}

bool RGStructDesc::loadInstance(std::istream& in, RGTypeEnv& context)
{
    uint16_t count = 0;
    if (!icode::readFields(in, count))
        return false;
    while (components_.size() < count) {
        uint16_t typeKey = 0;
        RGString name;
        if (!icode::readFields(in, typeKey, name))
            return false;
        addComp(name, {typeKey, context.getTypeTab()});
        if (RGStructComp::takeError())
            return false;
    }
    return true;
}

BCSSB* RGInstanceDesc::findInterface() const
{
    return interfaces_ ? interfaces_->lookup(blockNo_, blockKind_) : nullptr;
}

uint16_t RGInstanceDesc::getNoOfComp() const
{
    const BCSSB* interface = findInterface();
    return interface ? interface->length() : 0;
}

const RGStructuredComp* RGInstanceDesc::getStructuredComp(uint16_t number) const
{
    const BCSSB* interface = findInterface();
    return interface ? interface->lookup(number) : nullptr;
}

BC_OFFSET RGInstanceDesc::getCompOffset(uint16_t number) const
{
    if (const RGStructuredComp* entry = getStructuredComp(number))
        return entry->getOffset();
    setError(TypeError::BadData);
    return 0;
}

// A function block that declares an instance of itself has no length.
std::optional<BC_OFFSET> RGInstanceDesc::measure() const
{
    BCSSB* interface = findInterface();
    if (!interface || isBeingMeasured_)
        return std::nullopt;
    const host::ScopedValue measuring(isBeingMeasured_, true);
    const std::optional<BC_OFFSET> end = interface->measure();
    return end ? toOffset(alignUp(*end, kBitsPerWord)) : std::nullopt;
}

bool RGInstanceDesc::equalType(const RGTypedesc& other) const
{
    if (!RGTypedesc::equalType(other))
        return false;
    const auto& instance = static_cast<const RGInstanceDesc&>(other);
    return blockNo_ == instance.blockNo_ && blockKind_ == instance.blockKind_;
}

bool RGInstanceDesc::saveInstance(std::ostream& out) const
{
    return icode::writeFields(out, blockNo_, blockKind_);
}

bool RGInstanceDesc::loadInstance(std::istream& in, RGTypeEnv& context)
{
    interfaces_ = context.getSSBList();
    return icode::readFields(in, blockNo_, blockKind_);
}
