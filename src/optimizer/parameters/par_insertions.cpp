// The edits of the parameter conversion. Nothing may stand between a function's call and its parameters, so whatever
// prepares an actual goes before the call, and whatever finishes one goes behind the last parameter.
#include "icode/bcode.h"
#include "optimizer/editing/searches.h"
#include "optimizer/editing/test_operands.h"
#include "optimizer/folding/value.h"
#include "optimizer/lowering/temporary_counter.h"
#include "optimizer/parameters/par_walk.h"

using namespace optimizer;

namespace {

/// Gives whether the temporary occurs in the instruction with that status.
bool placeInLocalData(const BCInstruction& instruction, uint32_t tmpNo, STATUS_TYPE status)
{
    bool hasThatStatus = false;
    for (const POS_TYPE position : kPositions) {
        BCTMP* occurrence = asTemporary(operandAt(instruction, position));
        if (!isTemporary(occurrence, tmpNo))
            continue;
        occurrence->setLAreaFlag(AREA_TYPE::LocalData);
        // Gathered over all positions without an early return, since the temporary can stand in
        // several operands of one instruction and each of them must get the flag.
        hasThatStatus |= occurrence->getStatus() == status;
    }
    return hasThatStatus;
}

} // namespace

// The move before the call bears the temporary, and the caller gets it as a last use to put into
// the parameter, whose own operand is not yet replaced here.
BCTMP ROParConverter::Walk::addCopyIn()
{
    const BCTMP copy = newTemporary(actual().getDataType(), typeOfCopy(actual()));
    const Cursor move = insertBeforeCall(makeInstruction(moveCode(), &copy, &actual()));
    // If the actual of an in-out is itself a temporary, it is needed again behind the call, so the
    // move must not count as its last use.
    if (BCTMP* source = asTemporary(move->getQ1Op()); source && isInOut())
        source->setStatus(STATUS_TYPE::Live);
    putTestOperands(move, {.q1 = takeTestOperands(at_).q1});
    return withStatus(copy, STATUS_TYPE::LastUse);
}

void ROParConverter::Walk::addExistCopyOut(const BCTMP& from, const BCInstructionOp& to)
{
    insertAfterParameters(makeInstruction(moveCode(), &to, &from))->getZOp()->setTestFlag(false);
}

// The function writes into the copy, which is born at the parameter and has its last use in the
// move. The move has to be built first, because actual() refers to the operand that setOperand
// then replaces.
void ROParConverter::Walk::addNewCopyOut()
{
    const BCTMP copy = newTemporary(actual().getDataType());
    const BCTMP lastUse = withStatus(copy, STATUS_TYPE::LastUse);
    const TestOperands shown{.z = takeTestOperands(at_).z};
    putTestOperands(insertAfterParameters(makeInstruction(moveCode(), &actual(), &lastUse)), shown);
    setOperand(*at_, POS_TYPE::Z, copy);
}

// Reads an in-out back from the instance, directly behind the call.
bool ROParConverter::Walk::addPARS()
{
    BCInstructionOp* variable = at_->getQ2Op();
    const Cursor call = callAfter(at_);
    // The parameters of a function block stand before their call, so the call is searched
    // forwards. The variable must be something that can be written, as the copy back stores into
    // it.
    if (!call || (!variable->isTMP() && !variable->isLValue()))
        return inconsistent();
    const Cursor copyBack =
        call.insertAfter(makeInstruction(INSTR_CODE::FbOutputParam, variable, at_->getQ1Op(), &formal()));
    copyBack->getZOp()->setTestFlag(false);
    // The variable is still used behind the call, so its life may not end at the parameter. The
    // copy back was made before this change and keeps the status that the temporary had until now.
    if (BCTMP* temporary = asTemporary(variable))
        temporary->setStatus(STATUS_TYPE::Live);
    hasCopiedBack_ = true;
    return true;
}

BCTMP ROParConverter::Walk::addRef(RG_DATA_TYPES referenceType, const BCInstructionOp& target)
{
    const OwnedOp offset = makeConstant(code_, {RG_DATA_TYPES::DInt, 0});
    const BCTMP reference = newTemporary(referenceType);
    const Cursor made = insertBeforeCall(makeInstruction(INSTR_CODE::Reference, &reference, &target, offset.get()));
    // The function reaches the target through the reference later on, so taking the reference must
    // not end the life of a temporary.
    if (BCTMP* temporary = asTemporary(made->getQ1Op()))
        temporary->setStatus(STATUS_TYPE::Live);
    putTestOperands(made, {.q1 = takeTestOperands(at_)[isOutput() ? POS_TYPE::Z : POS_TYPE::Q1]});
    return withStatus(reference, STATUS_TYPE::LastUse);
}

void ROParConverter::Walk::addTMPG(const BCTMP& temporary)
{
    insertBeforeCall(makeInstruction(INSTR_CODE::TmpBorn, &temporary, nullptr));
    // Only a STRING gets a second TmpBorn, which carries a constant in Q1. It names the temporary
    // as Live, so that the birth is marked once.
    if (temporary.getDataType() != RG_DATA_TYPES::String)
        return;
    const BCTMP live = withStatus(temporary, STATUS_TYPE::Live);
    insertBeforeCall(makeInstruction(INSTR_CODE::TmpBorn, &live, makeConstant(code_, Value::ofString("")).get()));
}

void ROParConverter::Walk::addTMPT(const BCTMP& temporary)
{
    BCTMP lastUse = withStatus(temporary, STATUS_TYPE::LastUse);
    lastUse.setTestFlag(false);
    insertAfterParameters(makeInstruction(INSTR_CODE::TmpDied, nullptr, &lastUse));
}

void ROParConverter::Walk::substPARI(const BCTMP& temporary)
{
    setOperand(*at_, POS_TYPE::Q1, withStatus(temporary, STATUS_TYPE::Live));
}

void ROParConverter::Walk::substPARO(const BCTMP& temporary)
{
    setOperand(*at_, POS_TYPE::Z, withStatus(temporary, STATUS_TYPE::Live));
}

void ROParConverter::Walk::pass(const BCTMP& temporary)
{
    isOutput() ? substPARO(temporary) : substPARI(temporary);
}

// Every occurrence from the temporary's birth to its last use must agree on where it lies.
void ROParConverter::Walk::moveToLArea(const BCTMP& temporary)
{
    // Both searches start at the parameter itself; marking it twice changes nothing. An
    // instruction is marked before its status is judged, so the ones with the birth and the last
    // use are included.
    Cursor earlier = at_;
    while (earlier && !placeInLocalData(*earlier, temporary.getTmpNo(), STATUS_TYPE::Born))
        --earlier;
    Cursor later = at_;
    while (later && !placeInLocalData(*later, temporary.getTmpNo(), STATUS_TYPE::LastUse))
        ++later;
}

BCTMP ROParConverter::Walk::newTemporary(RG_DATA_TYPES dataType, const RGTypeRef& type)
{
    const uint32_t tmpNo = takeTemporaryNumber(*converter_.tmpCounter_, setError);
    return {dataType, tmpNo, STATUS_TYPE::Born, AREA_TYPE::LocalData, type};
}

RGTypeRef ROParConverter::Walk::typeOfCopy(const BCInstructionOp& actual)
{
    if (!isConstant(&actual))
        return typeOf(actual);
    if (actual.getDataType() != RG_DATA_TYPES::String)
        return code_.getTypeTab().getTypeRef(actual.getDataType());
    // A string constant gets a type of exactly its own length: a text of 3 characters is copied
    // into a temporary with a string descriptor of length 3.
    const uint8_t length = static_cast<const BCStringConst*>(constantOf(&actual))->getActLength();
    return code_.getTypeTab().add(std::make_unique<RGStringDesc>(length));
}

INSTR_CODE ROParConverter::Walk::moveCode() const
{
    // Rests on the order of RG_DATA_TYPES: types up to and including JvTime go by Move, all later
    // ones by MoveBlock. The formal decides, not the actual.
    return formal().getDataType() <= RG_DATA_TYPES::JvTime ? INSTR_CODE::Move : INSTR_CODE::MoveBlock;
}

Cursor ROParConverter::Walk::insertBeforeCall(std::unique_ptr<BCInstruction> instruction)
{
    // Needs call_ to be set. Each instruction lands directly before the call, so several of them
    // keep the order in which they are inserted, a birth before its use.
    return call_->insertBefore(std::move(instruction));
}

Cursor ROParConverter::Walk::insertAfterParameters(std::unique_ptr<BCInstruction> instruction)
{
    return endOfParameters(at_).insertAfter(std::move(instruction));
}
