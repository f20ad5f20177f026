// The stream form of constants, and string constants.
#include "icode/constants/constant.h"

#include "base/no_heap.h"
#include "icode/constants/time_constants.h"

namespace {

std::unique_ptr<BCConstant> makeEmpty(ConstantClass constantClass)
{
    switch (constantClass) {
    case ConstantClass::DWord: return std::make_unique<BCDWordConst>();
    case ConstantClass::DInt: return std::make_unique<BCDIntConst>();
    case ConstantClass::Real: return std::make_unique<BCRealConst>();
    case ConstantClass::Time: return std::make_unique<BCTimeConst>();
    case ConstantClass::JvTime: return std::make_unique<BCJVTimeConst>();
    case ConstantClass::TimeOfDay: return std::make_unique<BCTODConst>();
    case ConstantClass::Date: return std::make_unique<BCDateConst>();
    case ConstantClass::DateAndTime: return std::make_unique<BCDTConst>();
    case ConstantClass::String: return std::make_unique<BCStringConst>();
    }
    return nullptr;
}

} // namespace

RG_DATA_TYPES BCConstant::getDataType() const
{
    using enum RG_DATA_TYPES;
    constexpr RG_DATA_TYPES kByClass[] = {DWord, DInt, Real, Time, JvTime, TimeOfDay, Date, DateAndTime, String};
    return kByClass[static_cast<size_t>(isA())];
}

void BCConstant::save(std::ostream& out) const
{
    if (!icode::writeFields(out, isA()) || !saveInstance(out))
        setError(ConstantError::BadData);
}

std::unique_ptr<BCConstant> BCConstant::iload(std::istream& in, int*)
{
    const auto read = [&in]() -> std::unique_ptr<BCConstant> {
        ConstantClass constantClass{};
        std::unique_ptr<BCConstant> constant =
            icode::readFields(in, constantClass) ? makeEmpty(constantClass) : nullptr;
        if (!constant || !constant->loadInstance(in))
            setError(ConstantError::BadData);
        return hasError() ? nullptr : std::move(constant);
    };
    return onNoMemory(read, [] { setError(ConstantError::NoMemory); });
}

BCStringConst::BCStringConst(const RGString& text)
    : text_(onNoMemory([&] { return RGString(text); }, [] { setError(ConstantError::BadData); }))
{
}

bool BCStringConst::isEqual(const BCConstant& other) const
{
    return text_.view() == static_cast<const BCStringConst&>(other).text_.view();
}

std::unique_ptr<BCConstant> BCStringConst::newCopy() const
{
    return newCopyOf<BCConstant>(*this);
}

bool BCStringConst::saveInstance(std::ostream& out) const
{
    return icode::writeFields(out, text_);
}

bool BCStringConst::loadInstance(std::istream& in)
{
    return icode::readFields(in, text_);
}

std::unique_ptr<BCConstantList> BCConstantList::iload(std::istream& in)
{
    return icode::loadNew<BCConstantList, int>(in, nullptr, [] { setError(RefTableError::NoMemory); });
}
