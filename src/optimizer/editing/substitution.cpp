// Replaces the uses of a temporary by another operand.
//
// A temporary is not always written once and read once close by: a selection or a call with EN writes its result
// several times, and the bound of a FOR is read on every pass. So a rule asks canSubstitute before it substitutes.
#include "optimizer/editing/searches.h"
#include "optimizer/editing/storage.h"
#include "optimizer/editing/test_operands.h"
#include "optimizer/optimizer.h"

using namespace optimizer;

namespace {

bool endsLifeOf(const BCInstruction& instruction, ROTmpNr tmpNo)
{
    for (const POS_TYPE position : kSources) {
        const BCInstructionOp* source = operandAt(instruction, position);
        if (isTemporary(source, tmpNo) && hasStatus(source, STATUS_TYPE::LastUse))
            return true;
    }
    return false;
}

/// A temporary dies where the one that it replaces did, unless it was to live on anyway.
void putInPlaceOfUse(BCInstruction& user, POS_TYPE position, const BCInstructionOp& replacement)
{
    const STATUS_TYPE status = asTemporary(operandAt(user, position))->getStatus();
    setOperand(user, position, replacement);
    if (BCTMP* temporary = asTemporary(operandAt(user, position));
        temporary && !hasStatus(temporary, STATUS_TYPE::Live))
        temporary->setStatus(status);
}

/// Keeps a temporary that the test view shows, by filling it just before it is read. Gives the move.
Cursor fillBeforeUse(const Cursor& user, const BCTMP& use, const BCInstructionOp& replacement)
{
    BCTMP definition = withStatus(use, STATUS_TYPE::Born);
    definition.setTestFlag(false);
    return startOfOperation(user).insertBefore(makeInstruction(INSTR_CODE::Move, &definition, &replacement));
}

} // namespace

bool ROOptimizer::canSubstitute(const Cursor& definition, const BCInstructionOp& replacement)
{
    const BCTMP* result = asTemporary(definition->getZOp());
    if (!hasStatus(result, STATUS_TYPE::Born) || standsForMemory(result))
        return false;
    const Storage storage(definition, &replacement);
    const BCTMP* other = asTemporary(&replacement);
    for (Cursor at = definition.next(); at; ++at) {
        if (isTemporary(at->getZOp(), result->getTmpNo()) || (other && mentionsTemporary(*at, other->getTmpNo())))
            return false;
        if (endsLifeOf(*at, result->getTmpNo()))
            break;
        if (storage.exists() && (crossesBasicBlock(at->getInstrCode()) || storage.mayBeWrittenBy(at)))
            return false;
    }
    return true;
}

void ROOptimizer::substituteTmpOpd(const Cursor& at, const BCInstructionOp& replacement, UPD_TOP_FLAG update,
                                   uint16_t testOperand, ROTmpNr tmpNo)
{
    const uint16_t shownAs = isShown(&replacement) ? testOperand : kNoTestOperand;
    for (Cursor user = at.next(); user; ++user) {
        const bool isLast = endsLifeOf(*user, tmpNo);
        for (const POS_TYPE position : kSources) {
            const BCInstructionOp* use = operandAt(*user, position);
            if (!isTemporary(use, tmpNo))
                continue;
            if (isShown(use)) {
                updateSuccTOPInstr(fillBeforeUse(user, *asTemporary(use), replacement), shownAs, POS_TYPE::Q1);
                return;
            }
            if (user.is(INSTR_CODE::TmpDied) && !replacement.isTMP()) {
                user.erase();
                return;
            }
            putInPlaceOfUse(*user, position, replacement);
            if (update == UPD_TOP_FLAG::Update)
                updateSuccTOPInstr(user, shownAs, position);
        }
        if (isLast)
            return;
    }
}

ROOptimizer::DEL_FLAG ROOptimizer::replaceByConstant(Cursor& at, const BCInstructionOp& constant)
{
    if (!canSubstitute(at, constant)) {
        at.replace(makeInstruction(INSTR_CODE::Move, at->getZOp(), &constant));
        return DEL_FLAG::Kept;
    }
    substituteTmpOpd(at, constant, UPD_TOP_FLAG::Leave, kNoTestOperand, asTemporary(at->getZOp())->getTmpNo());
    at.erase();
    return DEL_FLAG::Deleted;
}

void ROOptimizer::updateSuccTOPInstr(const Cursor& at, uint16_t testOperand, POS_TYPE position) const
{
    if (!hasTestInformation() || testOperand == kNoTestOperand)
        return;
    if (position > POS_TYPE::Q2) {
        setError(ROOptimizerErrors::Inconsistent);
        return;
    }
    TestOperands numbers = takeTestOperands(at);
    numbers[position] = testOperand;
    putTestOperands(at, numbers);
}

void ROOptimizer::delSuccTOPInstr(const Cursor& at) const
{
    if (hasTestInformation())
        takeTestOperands(at);
}
