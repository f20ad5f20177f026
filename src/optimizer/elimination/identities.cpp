// Removes the operations whose result is one of their operands or a fixed constant: x + 0, x * 0, x AND x, x - x.
//
// The uses of the result read that operand or constant instead. A constant result makes the operands needless, so
// their computation is deleted too.
#include "icode/bcode.h"
#include "optimizer/editing/test_operands.h"
#include "optimizer/elimination/rules.h"
#include "optimizer/folding/value.h"
#include "optimizer/optimizer.h"

using namespace optimizer;
using ELIM_FLAG = ROOptimizer::ELIM_FLAG;

namespace {

/// The front end flags variables also when it gives them no test operand.
void clearIdleTestFlags(const Cursor& at)
{
    if (hasTestOperands(at))
        return;
    for (const POS_TYPE position : kPositions) {
        if (BCInstructionOp* operand = operandAt(*at, position))
            operand->setTestFlag(false);
    }
}

std::optional<POS_TYPE> positionOf(RES_TYPE result)
{
    switch (result) {
    case RES_TYPE::Q1: return POS_TYPE::Q1;
    case RES_TYPE::Q2: return POS_TYPE::Q2;
    default: return std::nullopt;
    }
}

} // namespace

ELIM_FLAG ROOptimizer::elimNeutralInstr()
{
    using OCC_TYPE = RONeutralInstrKey::OCC_TYPE;
    return applyToAll([&](Cursor& at) {
        const auto applies = [&](OCC_TYPE occurrence, const BCInstructionOp* constant) {
            return RONeutralInstrKey::isCandidate(constant) &&
                   checkForNeutralInstr(occurrence, *constant, at) == ELIM_FLAG::Changed;
        };
        const bool hasChanged =
            at->isBinary() && (applies(OCC_TYPE::Q2, at->getQ2Op()) || applies(OCC_TYPE::Q1, at->getQ1Op()));
        return hasChanged ? ELIM_FLAG::Changed : ELIM_FLAG::Unchanged;
    });
}

ELIM_FLAG ROOptimizer::checkForNeutralInstr(RONeutralInstrKey::OCC_TYPE occurrence, const BCInstructionOp& constant,
                                            Cursor& at)
{
    const std::optional<RES_TYPE> result = rules_->neutralResult(at->getInstrCode(), occurrence, constant);
    const bool isDivisorConstant = occurrence == RONeutralInstrKey::OCC_TYPE::Q2;
    if (!result || (clearsOkOnFaults() &&
                    EliminationRules::mayHideAFault(at->getInstrCode(), constant.getDataType(), isDivisorConstant)))
        return ELIM_FLAG::Unchanged;
    clearIdleTestFlags(at);
    // With test information an operation gives way only to a variable, which the test view can show in its place.
    const std::optional<POS_TYPE> position = positionOf(*result);
    if (hasTestInformation() && !(position && operandOf(operandAt(*at, *position))))
        return ELIM_FLAG::Unchanged;
    return replaceByResult(at, *result);
}

ELIM_FLAG ROOptimizer::elimEqualOpdInstr()
{
    return applyToAll([&](Cursor& at) { return at->isBinary() ? checkForEqualOpds(at) : ELIM_FLAG::Unchanged; });
}

ELIM_FLAG ROOptimizer::checkForEqualOpds(Cursor& at)
{
    const BCInstructionOp& q1 = *at->getQ1Op();
    const BCInstructionOp& q2 = *at->getQ2Op();
    const std::optional<RES_TYPE> rule = EliminationRules::equalOperandsResult(at->getInstrCode(), q1.getDataType());
    if (!rule || (clearsOkOnFaults() && EliminationRules::mayHideAFault(at->getInstrCode(), q1.getDataType(), false)))
        return ELIM_FLAG::Unchanged;
    clearIdleTestFlags(at);
    if (!(q1 == q2) || isShown(&q2) || (isShown(&q1) && *rule != RES_TYPE::Q1))
        return ELIM_FLAG::Unchanged;
    return replaceByResult(at, *rule);
}

ELIM_FLAG ROOptimizer::replaceByResult(Cursor& at, RES_TYPE result)
{
    const BCTMP* z = asTemporary(at->getZOp());
    if (!z)
        return ELIM_FLAG::Unchanged;
    const std::optional<POS_TYPE> position = positionOf(result);
    const OwnedOp replacement =
        position ? operandAt(*at, *position)->newCopy()
                 : createConstant(z->getDataType(), result == RES_TYPE::One ? VALUE_TYPE::One : VALUE_TYPE::Zero);
    if (!replacement || replacement->getDataType() != z->getDataType() || !canSubstitute(at, *replacement))
        return ELIM_FLAG::Unchanged;

    const ROTmpNr tmpNo = z->getTmpNo();
    const uint16_t testOperand = position ? testOperandsOf(at)[*position] : kNoTestOperand;
    if (!isConstant(replacement.get()))
        at.erase();
    else if (deleteInstr(at) == DEL_FLAG::Kept)
        return ELIM_FLAG::Unchanged;
    delSuccTOPInstr(at);
    substituteTmpOpd(at, *replacement, UPD_TOP_FLAG::Update, testOperand, tmpNo);
    return ELIM_FLAG::Changed;
}

OwnedOp ROOptimizer::createConstant(RG_DATA_TYPES type, VALUE_TYPE value)
{
    if (isBitString(type) || isNumber(type) || (type == RG_DATA_TYPES::Time && value == VALUE_TYPE::Zero))
        return makeConstant(code_, Value::ofNumber(type, value == VALUE_TYPE::One ? 1 : 0));
    setError(ERRORS::Inconsistent);
    return nullptr;
}
