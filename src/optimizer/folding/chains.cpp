// Regroups a chain of operators of one class so that two of its constants meet and fold: (x + 3) + 4 becomes 7 + x.
//
// The first instruction has a constant and some other operand x. Its result is followed through instructions of the
// same class to a second one with a constant. The second constant then moves up into the first instruction and x moves
// down into the second. The laws that allow this hold within one type only; and two constants that the source never
// combined must not make it an error, so they are tried before anything is changed.
#include "optimizer/editing/storage.h"
#include "optimizer/editing/test_operands.h"
#include "optimizer/folding/const_opt.h"

#include <algorithm>

using namespace optimizer;

/// An instruction of a chain, without its result.
struct ROConstOpt::Link {
    /// An operand with the number under which the test view shows it.
    struct Source {
        const BCInstructionOp* operand;
        uint16_t testOperand;
    };

    INSTR_CODE code;
    Source q1, q2;

    static Link at(const Cursor& at)
    {
        const TestOperands numbers = testOperandsOf(at);
        return {at->getInstrCode(), {at->getQ1Op(), numbers.q1}, {at->getQ2Op(), numbers.q2}};
    }

    bool startsWithConstant() const { return isConstant(q1.operand); }
    const Source& constant() const { return startsWithConstant() ? q1 : q2; }
    const Source& other() const { return startsWithConstant() ? q2 : q1; }
};

namespace {

bool hasConstant(const BCInstruction& instruction)
{
    return isConstant(instruction.getQ1Op()) || isConstant(instruction.getQ2Op());
}

bool staysWithinType(const BCInstruction& instruction, RG_DATA_TYPES type)
{
    return std::ranges::all_of(kPositions,
                               [&](POS_TYPE position) { return dataTypeOf(operandAt(instruction, position)) == type; });
}

/// Whether the instruction gives a result that the chain can pass on with another value.
bool yieldsIntermediate(const BCInstruction& instruction)
{
    return hasStatus(instruction.getZOp(), STATUS_TYPE::Born) && !isShown(instruction.getZOp());
}

/// The temporary must be used up here, and not as a subtrahend or divisor.
bool continuesChain(const BCInstruction& user, uint32_t tmpNo, const BCInstruction& first)
{
    if (!staysWithinType(user, dataTypeOf(first.getZOp())) || !user.getZOp()->isTMP())
        return false;
    const bool isQ1 = isTemporary(user.getQ1Op(), tmpNo);
    const bool isQ2 = isTemporary(user.getQ2Op(), tmpNo);
    const BCInstructionOp* use = isQ1 ? user.getQ1Op() : user.getQ2Op();
    if (isQ1 == isQ2 || !hasStatus(use, STATUS_TYPE::LastUse) || isShown(use))
        return false;
    return ROInstruction::instrClassOf(user) == ROInstruction::instrClassOf(first) &&
           (isQ1 || ROInstruction::isCommutativeOf(user));
}

/// The next instruction of the chain that has a constant, if the first one's other operand can be read as late as that.
std::optional<Cursor> partnerOf(const Cursor& first, const BCInstructionOp& moved)
{
    const Storage storage(first, &moved);
    const BCTMP* movedTemporary = asTemporary(&moved);
    uint32_t tmpNo = asTemporary(first->getZOp())->getTmpNo();
    for (Cursor at = first.next(); at && !crossesBasicBlock(at->getInstrCode()); ++at) {
        if (isTemporary(at->getZOp(), tmpNo) || (movedTemporary && mentionsTemporary(*at, movedTemporary->getTmpNo())))
            break;
        if (!readsTemporary(*at, tmpNo)) {
            if (storage.mayBeWrittenBy(at))
                break;
            continue;
        }
        if (!continuesChain(*at, tmpNo, *first))
            break;
        if (hasConstant(*at))
            return at;
        if (!yieldsIntermediate(*at))
            break;
        tmpNo = asTemporary(at->getZOp())->getTmpNo();
    }
    return std::nullopt;
}

} // namespace

FOLD_FLAG ROConstOpt::checkForActFold(Cursor& at)
{
    return at->isBinary() && hasConstant(*at) ? foldInstrSeq(at) : FOLD_FLAG::NotFolded;
}

FOLD_FLAG ROConstOpt::foldInstrSeq(Cursor& first)
{
    const RG_DATA_TYPES type = dataTypeOf(first->getZOp());
    if (!yieldsIntermediate(*first) || type == RG_DATA_TYPES::String || !staysWithinType(*first, type))
        return FOLD_FLAG::NotFolded;
    if (ROInstruction::instrClassOf(*first) == OPT_CLASS::None)
        return FOLD_FLAG::NotFolded;
    const std::optional<Cursor> second = partnerOf(first, *Link::at(first).other().operand);
    if (!second)
        return FOLD_FLAG::NotFolded;
    const bool firstCommutes = ROInstruction::isCommutativeOf(*first);
    if (ROInstruction::isCommutativeOf(**second))
        return firstCommutes ? foldCommutInstr(first, *second) : foldCommutSecInstr(first, *second);
    return firstCommutes ? foldCommutTrigInstr(first, *second) : FOLD_FLAG::NotFolded;
}

FOLD_FLAG ROConstOpt::foldCommutInstr(Cursor& first, const Cursor& second)
{
    Link one = Link::at(first);
    Link two = Link::at(second);
    std::swap(one.startsWithConstant() ? one.q2 : one.q1, two.startsWithConstant() ? two.q1 : two.q2);
    return regroup(first, one, second, two);
}

FOLD_FLAG ROConstOpt::foldCommutSecInstr(Cursor& first, const Cursor& second)
{
    const Link one = Link::at(first);
    const Link two = Link::at(second);
    if (one.startsWithConstant()) // c2 + (c1 - x) = (c2 + c1) - x
        return regroup(first, {two.code, two.constant(), one.q1}, second, {one.code, two.other(), one.q2});
    // c2 + (x - c1) = x + (c2 - c1)
    return regroup(first, {one.code, two.constant(), one.q2}, second, {two.code, one.q1, two.other()});
}

FOLD_FLAG ROConstOpt::foldCommutTrigInstr(Cursor& first, const Cursor& second)
{
    const Link one = Link::at(first);
    const Link two = Link::at(second);
    if (two.startsWithConstant()) // c2 - (c1 + x) = (c2 - c1) - x
        return regroup(first, {two.code, two.q1, one.constant()}, second, {two.code, two.q2, one.other()});
    // (c1 + x) - c2 = (c1 - c2) + x
    return regroup(first, {two.code, one.constant(), two.q2}, second, {one.code, two.q1, one.other()});
}

FOLD_FLAG ROConstOpt::regroup(Cursor& first, const Link& newFirst, const Cursor& second, const Link& newSecond)
{
    const std::optional<Value> left = valueOf(*newFirst.q1.operand);
    const std::optional<Value> right = valueOf(*newFirst.q2.operand);
    if (!left || !right || !evaluateBinary(newFirst.code, *left, *right).value)
        return FOLD_FLAG::NotFolded;

    // The links point into both old instructions, so both new ones are made before either is replaced.
    auto one = makeInstruction(newFirst.code, first->getZOp(), newFirst.q1.operand, newFirst.q2.operand);
    auto two = makeInstruction(newSecond.code, second->getZOp(), newSecond.q1.operand, newSecond.q2.operand);
    first.replace(std::move(one));
    second.replace(std::move(two));
    createTOPInstr({testOperandsOf(first).z, newFirst.q1.testOperand, newFirst.q2.testOperand}, first);
    createTOPInstr({testOperandsOf(second).z, newSecond.q1.testOperand, newSecond.q2.testOperand}, second);
    return foldInstr(first);
}
