// Equality and stream form of the operands of instructions.
#include "icode/instructions/instruction_op.h"

#include "base/no_heap.h"
#include "icode/bcode.h"

namespace {

std::unique_ptr<BCInstructionOp> makeEmpty(InstructionOpClass opClass)
{
    switch (opClass) {
    case InstructionOpClass::Temporary: return std::make_unique<BCTMP>();
    case InstructionOpClass::Number: return std::make_unique<BCNUM>();
    case InstructionOpClass::Constant: return std::make_unique<BCCST>();
    case InstructionOpClass::Operand: return std::make_unique<BCOPD>();
    case InstructionOpClass::BoolConst: return std::make_unique<BCBoolConst>();
    case InstructionOpClass::ByteConst: return std::make_unique<BCByteConst>();
    case InstructionOpClass::CharConst: return std::make_unique<BCCharConst>();
    case InstructionOpClass::WordConst: return std::make_unique<BCWordConst>();
    case InstructionOpClass::IntConst: return std::make_unique<BCIntConst>();
    case InstructionOpClass::PointerConst: return std::make_unique<BCPtrConst>();
    case InstructionOpClass::AnyConst: return std::make_unique<BCAnyConst>();
    }
    return nullptr;
}

template <class Target>
RG_DATA_TYPES dataTypeOfTarget(const RGReference<Target*>& reference)
{
    return reference.ptr() ? reference.ptr()->getDataType() : RG_DATA_TYPES::Void;
}

} // namespace

template <class Target>
bool BCInstructionOp::expectResolved(const RGReference<Target*>& reference)
{
    if (!reference.ptr())
        setError(InstructionOpError::BadData);
    return reference.ptr() != nullptr;
}

template <class Target>
bool BCInstructionOp::haveEqualTargets(const RGReference<Target*>& left, const RGReference<Target*>& right)
{
    return left == right || (expectResolved(left) && expectResolved(right) && *left.ptr() == *right.ptr());
}

bool BCInstructionOp::isEqual(const BCInstructionOp& other) const
{
    return dataType_ == other.dataType_ && refrFlag_ == other.refrFlag_ && testFlag_ == other.testFlag_;
}

void BCInstructionOp::save(std::ostream& out) const
{
    if (!icode::writeFields(out, isA(), dataType_, refrFlag_, testFlag_) || !saveInstance(out))
        setError(InstructionOpError::BadData);
}

std::unique_ptr<BCInstructionOp> BCInstructionOp::iload(std::istream& in, BCode* unit)
{
    const auto read = [&in, unit]() -> std::unique_ptr<BCInstructionOp> {
        InstructionOpClass opClass{};
        std::unique_ptr<BCInstructionOp> op = icode::readFields(in, opClass) ? makeEmpty(opClass) : nullptr;
        if (op && icode::readFields(in, op->dataType_, op->refrFlag_, op->testFlag_) && op->loadInstance(in, *unit))
            return op;
        return nullptr;
    };
    std::unique_ptr<BCInstructionOp> op = onNoMemory(read, [] {});
    if (!op)
        setError(InstructionOpError::BadData);
    return op;
}

bool BCTMP::isEqual(const BCInstructionOp& other) const
{
    const auto& temporary = static_cast<const BCTMP&>(other);
    return BCInstructionOp::isEqual(other) && tmpNo_ == temporary.tmpNo_ && status_ == temporary.status_ &&
           area_ == temporary.area_ && isSameType(type_, temporary.type_);
}

std::unique_ptr<BCInstructionOp> BCTMP::newCopy() const
{
    return std::make_unique<BCTMP>(*this);
}

bool BCTMP::saveInstance(std::ostream& out) const
{
    return icode::writeFields(out, type_.key(), tmpNo_, status_, area_);
}

bool BCTMP::loadInstance(std::istream& in, BCode& unit)
{
    return icode::readReference(in, unit.getTypeTab(), type_) && icode::readFields(in, tmpNo_, status_, area_);
}

bool BCNUM::isEqual(const BCInstructionOp& other) const
{
    return value_ == static_cast<const BCNUM&>(other).value_;
}

std::unique_ptr<BCInstructionOp> BCNUM::newCopy() const
{
    return std::make_unique<BCNUM>(*this);
}

bool BCNUM::saveInstance(std::ostream& out) const
{
    return icode::writeFields(out, value_);
}

bool BCNUM::loadInstance(std::istream& in, BCode&)
{
    return icode::readFields(in, value_);
}

BCCST::BCCST(const BCConstRef& constant) : BCInstructionOp(dataTypeOfTarget(constant)), constant_(constant)
{
    expectResolved(constant);
}

bool BCCST::isEqual(const BCInstructionOp& other) const
{
    return BCInstructionOp::isEqual(other) && haveEqualTargets(constant_, static_cast<const BCCST&>(other).constant_);
}

std::unique_ptr<BCInstructionOp> BCCST::newCopy() const
{
    return std::make_unique<BCCST>(*this);
}

bool BCCST::saveInstance(std::ostream& out) const
{
    return icode::writeFields(out, constant_.key());
}

bool BCCST::loadInstance(std::istream& in, BCode& unit)
{
    return icode::readReference(in, unit.getConstList(), constant_);
}

BCOPD::BCOPD(const BCOpRef& operand) : BCInstructionOp(dataTypeOfTarget(operand)), operand_(operand)
{
    expectResolved(operand);
}

bool BCOPD::isEqual(const BCInstructionOp& other) const
{
    return BCInstructionOp::isEqual(other) && haveEqualTargets(operand_, static_cast<const BCOPD&>(other).operand_);
}

bool BCOPD::identView(const BCInstructionOp& other) const
{
    const BCOperand* otherOperand = operandOf(&other);
    return operand_.ptr() && otherOperand && operand_.ptr()->identView(*otherOperand);
}

std::unique_ptr<BCInstructionOp> BCOPD::newCopy() const
{
    return std::make_unique<BCOPD>(*this);
}

bool BCOPD::saveInstance(std::ostream& out) const
{
    return icode::writeFields(out, operand_.key());
}

bool BCOPD::loadInstance(std::istream& in, BCode& unit)
{
    return icode::readReference(in, unit.getOpList(), operand_);
}
