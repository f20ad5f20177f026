// The factories of the operand views.
#include "optimizer/views/operand_view.h"

#include "optimizer/folding/value.h"

namespace {

template <typename View>
std::unique_ptr<ROIMM> viewOf(const BCIMM& immediate)
{
    return std::make_unique<View>(static_cast<typename View::Number>(immediate.numericValue()));
}

std::unique_ptr<ROInstructionOp> viewOf(const BCTMP& temporary)
{
    auto view = std::make_unique<ROTMP>(temporary.getDataType(), temporary.getTmpNo(), temporary.getStatus(),
                                        temporary.getLAreaFlag(), temporary.getTypeRef());
    view->setRefrFlag(temporary.getRefrFlag());
    return view;
}

} // namespace

std::unique_ptr<ROInstructionOp> ROInstructionOp::newROInstructionOp(const BCInstructionOp& operand)
{
    switch (operand.kind()) {
    case InstructionOpKind::Temporary: return viewOf(*asTemporary(&operand));
    case InstructionOpKind::Number: return std::make_unique<RONUM>(asNumber(&operand)->getValue());
    case InstructionOpKind::Constant: return std::make_unique<ROCST>(static_cast<const BCCST&>(operand).getConstRef());
    case InstructionOpKind::Operand: return std::make_unique<ROOPD>(static_cast<const BCOPD&>(operand).getOpRef());
    default: return ROIMM::newROIMM(static_cast<const BCIMM&>(operand));
    }
}

std::unique_ptr<ROIMM> ROIMM::newROIMM(const BCIMM& immediate)
{
    switch (immediate.isA()) {
    case InstructionOpClass::BoolConst: return viewOf<ROBoolConst>(immediate);
    case InstructionOpClass::ByteConst: return viewOf<ROByteConst>(immediate);
    case InstructionOpClass::CharConst: return viewOf<ROCharConst>(immediate);
    case InstructionOpClass::WordConst: return viewOf<ROWordConst>(immediate);
    case InstructionOpClass::IntConst: return viewOf<ROIntConst>(immediate);
    default: setError(ERRORS::NoView); return nullptr;
    }
}

bool ROInstructionOp::isAnyBit() const
{
    return optimizer::isBitString(getDataType());
}

bool ROInstructionOp::isAnyNum() const
{
    return optimizer::isNumber(getDataType());
}

bool ROInstructionOp::isElementary() const
{
    return getDataType() >= RG_DATA_TYPES::Bool && getDataType() <= RG_DATA_TYPES::JvTime;
}

InstructionOpClass ROInstructionOp::isA() const
{
    setError(ERRORS::Refused);
    return InstructionOpClass::Temporary;
}

std::unique_ptr<BCInstructionOp> ROInstructionOp::newCopy() const
{
    setError(ERRORS::Refused);
    return nullptr;
}
