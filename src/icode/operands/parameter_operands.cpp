// Operands that stand for formal parameters.
#include "icode/operands/parameter_operands.h"

#include "icode/bcode.h"

namespace {

bool isOwnParameter(const BCOperand& operand, ParameterFamily family)
{
    if (family == ParameterFamily::FB)
        return dynamic_cast<const BCOwnFB*>(&operand) != nullptr;
    return dynamic_cast<const BCOwnFC*>(&operand) != nullptr;
}

} // namespace

bool BCParam::isEqual(const BCOperand& other) const
{
    return BCOperand::isEqual(other) && blockKind_ == static_cast<const BCParam&>(other).blockKind_;
}

namespace icode {

InterfaceParameter::InterfaceParameter(RG_BLOCK_KIND blockKind, const BCSSBRef& entry)
{
    if (!entry.ptr()) {
        setError(OperandError::BadData);
        return;
    }
    setTypeRef(entry.ptr()->getTypeRef());
    setBlockKind(blockKind);
    entry_ = entry;
}

bool InterfaceParameter::isEqual(const BCOperand& other) const
{
    return BCParam::isEqual(other) && entry_ == static_cast<const InterfaceParameter&>(other).entry_;
}

bool InterfaceParameter::identView(const BCOperand& other) const
{
    if (!isOwnParameter(other, getParamKind()))
        return false;
    const BCSSBRef& otherRef = static_cast<const InterfaceParameter&>(other).entry_;
    const BCSSBEntry* entry = entry_.ptr();
    const BCSSBEntry* otherEntry = otherRef.ptr();
    return entry && otherEntry &&
           areViewsOfOneVariable(getParNo(), entry->getViewVarNo(), otherRef.getParNo(), otherEntry->getViewVarNo());
}

bool InterfaceParameter::saveInstance(std::ostream& out) const
{
    return BCParam::saveInstance(out) && writeFields(out, getParNo(), getBlockKind(), entry_.getBlockNo());
}

bool InterfaceParameter::loadInstance(std::istream& in, BCode& unit)
{
    uint16_t parNo = 0;
    RG_BLOCK_KIND blockKind{};
    uint16_t blockNo = 0;
    if (!BCParam::loadInstance(in, unit) || !readFields(in, parNo, blockKind, blockNo))
        return false;
    setBlockKind(blockKind);
    entry_ = {blockNo, blockKind, parNo, &unit.getSSBList()};
    return true;
}

} // namespace icode

BCParFB::BCParFB(RG_BLOCK_KIND blockKind, const BCSSBRef& entry)
    : InterfaceParameter(blockKind, entry), offset_(entry.ptr() ? entry.ptr()->getOffset() : 0)
{
}

bool BCParFB::isEqual(const BCOperand& other) const
{
    return InterfaceParameter::isEqual(other) && offset_ == static_cast<const BCParFB&>(other).offset_;
}

bool BCParFB::saveInstance(std::ostream& out) const
{
    return InterfaceParameter::saveInstance(out) && icode::writeFields(out, offset_);
}

bool BCParFB::loadInstance(std::istream& in, BCode& unit)
{
    return InterfaceParameter::loadInstance(in, unit) && icode::readFields(in, offset_);
}

bool BCParICALL::isEqual(const BCOperand& other) const
{
    const auto& parameter = static_cast<const BCParICALL&>(other);
    return BCParam::isEqual(other) && parNo_ == parameter.parNo_ && callNo_ == parameter.callNo_;
}

bool BCParICALL::saveInstance(std::ostream& out) const
{
    return BCParam::saveInstance(out) && icode::writeFields(out, getBlockKind(), parNo_, callNo_);
}

bool BCParICALL::loadInstance(std::istream& in, BCode& unit)
{
    RG_BLOCK_KIND blockKind{};
    if (!BCParam::loadInstance(in, unit) || !icode::readFields(in, blockKind, parNo_, callNo_))
        return false;
    setBlockKind(blockKind);
    return true;
}
