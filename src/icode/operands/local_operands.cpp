// Operands that stand for the block's local variables.
#include "icode/operands/local_operands.h"

#include "icode/bcode.h"

namespace icode {
namespace {

// The entry whose storage the variable uses: its own, or the one it is a view of.
const BCLDEntry* storageOf(const BCLDRef& variable)
{
    const BCLDEntry* entry = variable.ptr();
    if (!entry || entry->getViewVarNo() == 0)
        return entry;
    return BCLDRef(entry->getViewVarNo(), variable.getListPtr()).ptr();
}

} // namespace

LocalOperand::LocalOperand(const BCLDRef& variable) : variable_(variable)
{
    if (const BCLDEntry* entry = variable.ptr())
        setTypeRef(entry->getTypeRef());
    if (const BCLDEntry* storage = storageOf(variable))
        relOffset_ = storage->getOffset();
    else
        setError(OperandError::BadData);
}

BC_OFFSET LocalOperand::getOffset() const
{
    if (const BCLDList* list = variable_.getListPtr())
        return list->getBaseOffset() + relOffset_;
    setError(OperandError::BadData);
    return 0;
}

bool LocalOperand::isEqual(const BCOperand& other) const
{
    return variable_ == static_cast<const LocalOperand&>(other).variable_;
}

bool LocalOperand::identView(const BCOperand& other) const
{
    if (other.isA() != isA())
        return false;
    const BCLDRef& otherVariable = static_cast<const LocalOperand&>(other).variable_;
    const BCLDEntry* entry = variable_.ptr();
    const BCLDEntry* otherEntry = otherVariable.ptr();
    return entry && otherEntry &&
           areViewsOfOneVariable(getVarNo(), entry->getViewVarNo(), otherVariable.getVarNo(),
                                 otherEntry->getViewVarNo());
}

bool LocalOperand::saveInstance(std::ostream& out) const
{
    return BCOperand::saveInstance(out) && writeFields(out, getVarNo(), relOffset_);
}

bool LocalOperand::loadInstance(std::istream& in, BCode& unit)
{
    uint16_t varNo = 0;
    if (!BCOperand::loadInstance(in, unit) || !readFields(in, varNo, relOffset_))
        return false;
    variable_ = {varNo, kind() == KIND::LocalStatic ? &unit.getLSDList() : &unit.getLDDList()};
    return true;
}

} // namespace icode

std::unique_ptr<BCOperand> BCoLSD::newCopy() const
{
    return newCopyOf<BCOperand>(*this);
}

std::unique_ptr<BCOperand> BCoLDD::newCopy() const
{
    return newCopyOf<BCOperand>(*this);
}
