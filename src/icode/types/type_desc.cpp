// What all type descriptors share, and the elementary and string types.
#include "icode/types/type_desc.h"

#include "base/no_heap.h"
#include "icode/types/array_desc.h"
#include "icode/types/struct_desc.h"

namespace {

std::unique_ptr<RGTypedesc> makeEmpty(TypeClass typeClass, RG_DATA_TYPES dataType)
{
    switch (typeClass) {
    case TypeClass::Elementary: return std::make_unique<RGElemDesc>(dataType);
    case TypeClass::Array: return std::make_unique<RGArrayDesc>();
    case TypeClass::Struct: return std::make_unique<RGStructDesc>();
    case TypeClass::String: return std::make_unique<RGStringDesc>();
    case TypeClass::Instance: return std::make_unique<RGInstanceDesc>();
    }
    return nullptr;
}

// Users choose the class to cast to by the data type, so a stream must not be able to make the two disagree.
TypeClass classOf(RG_DATA_TYPES dataType)
{
    switch (dataType) {
    case RG_DATA_TYPES::Array: return TypeClass::Array;
    case RG_DATA_TYPES::Struct: return TypeClass::Struct;
    case RG_DATA_TYPES::String: return TypeClass::String;
    case RG_DATA_TYPES::Instance: return TypeClass::Instance;
    default: return TypeClass::Elementary;
    }
}

} // namespace

RG_DATA_TYPES dataTypeOf(const RGTypeRef& type)
{
    const RGTypedesc* descriptor = type.ptr();
    return descriptor ? descriptor->getDataType() : RG_DATA_TYPES::Void;
}

bool isSameType(const RGTypeRef& left, const RGTypeRef& right)
{
    return left == right || (left.ptr() && right.ptr() && *left.ptr() == *right.ptr());
}

void RGTypedesc::setGlobal(uint16_t gdtNo)
{
    isGlobal_ = true;
    gdtNo_ = gdtNo;
}

void RGTypedesc::setLocal()
{
    isGlobal_ = false;
    gdtNo_ = 0;
}

bool RGTypedesc::equalType(const RGTypedesc& other) const
{
    return dataType_ == other.dataType_ && isA() == other.isA();
}

BC_OFFSET RGTypedesc::storageLength() const
{
    if (const std::optional<BC_OFFSET> length = measure())
        return *length;
    setError(TypeError::BadData);
    return isA() == TypeClass::Array || isA() == TypeClass::Struct ? 1 : 0;
}

void RGTypedesc::save(std::ostream& out) const
{
    if (!icode::writeFields(out, isA(), dataType_, isGlobal_, gdtNo_) || !saveInstance(out))
        setError(TypeError::BadData);
}

std::unique_ptr<RGTypedesc> RGTypedesc::iload(std::istream& in, RGTypeEnv* context)
{
    TypeClass typeClass{};
    RG_DATA_TYPES dataType{};
    std::unique_ptr<RGTypedesc> type;
    if (!icode::readFields(in, typeClass, dataType) || typeClass != classOf(dataType)) {
        setError(TypeError::BadData);
        return nullptr;
    }
    type = onNoMemory([&] { return makeEmpty(typeClass, dataType); }, [] { setError(TypeError::NotMade); });
    if (!type)
        return nullptr;
    // A component whose name finds no memory is one that cannot be read.
    if (!icode::readFields(in, type->isGlobal_, type->gdtNo_) ||
        !onNoMemory([&] { return type->loadInstance(in, *context); }, [] { return false; }))
        setError(TypeError::BadData);
    return hasError() ? nullptr : std::move(type);
}

std::optional<BC_OFFSET> elementaryLength(RG_DATA_TYPES dataType)
{
    using enum RG_DATA_TYPES;
    switch (dataType) {
    case Bool: return 1;
    case Byte:
    case Char: return 8;
    case Word:
    case Int:
    case Date:
    case JvTime:
    case BlockFb:
    case BlockFc:
    case BlockDb:
    case BlockSdb:
    case Counter:
    case Timer: return 16;
    case DWord:
    case DInt:
    case Real:
    case TimeOfDay:
    case Time: return 32;
    case Pointer:
    case PointerValue: return 48;
    case DateAndTime: return 64;
    case Any:
    case AnyValue: return 80;
    default: return std::nullopt;
    }
}

std::optional<BC_OFFSET> RGElemDesc::measure() const
{
    return elementaryLength(getDataType());
}

BC_OFFSET RGElemDesc::alignment() const
{
    return std::min(measure().value_or(kBitsPerWord), kBitsPerWord);
}

bool RGStringDesc::equalType(const RGTypedesc& other) const
{
    return RGTypedesc::equalType(other) && maxLength_ == static_cast<const RGStringDesc&>(other).maxLength_;
}

// The maximum and the actual length precede the characters, a byte each.
std::optional<BC_OFFSET> RGStringDesc::measure() const
{
    return (2 + maxLength_) * kBitsPerByte;
}

bool RGStringDesc::saveInstance(std::ostream& out) const
{
    return icode::writeFields(out, maxLength_);
}

bool RGStringDesc::loadInstance(std::istream& in, RGTypeEnv&)
{
    return icode::readFields(in, maxLength_);
}
