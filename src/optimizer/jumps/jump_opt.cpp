// Each pass is one walk over the list. The passes that remove jumps or labels only take notes, by label number;
// removeDLBs and adjustJumps then act on all of them at once. What only test information keeps is looked past, however
// much of it stands between a label and what follows it, so that test information never changes which jumps are found:
// statement tests, and a copy of a variable onto itself, which goes where the test view does not show the variable.
#include "optimizer/jumps/jump_opt.h"

#include "icode/bcode.h"

#include <unordered_set>

using namespace optimizer;

namespace {

bool isJump(const Cursor& at)
{
    return at.is(INSTR_CODE::Jump) || at.is(INSTR_CODE::JumpIfTrue) || at.is(INSTR_CODE::JumpIfFalse);
}

/// Of a jump or a label.
uint16_t labelOf(const Cursor& at)
{
    return numberOf(*at->getQ1Op());
}

/// Whether a conditional jump with a constant condition is taken. Nothing for any other instruction.
std::optional<bool> isTaken(const Cursor& at)
{
    const BCInstructionOp* condition = at->getQ2Op();
    if (!isJump(at) || !condition || condition->isA() != InstructionOpClass::BoolConst)
        return std::nullopt;
    return (static_cast<const BCBoolConst*>(condition)->getValue() != 0) == at.is(INSTR_CODE::JumpIfTrue);
}

bool isKeptForTheTestView(const Cursor& at)
{
    return at.is(INSTR_CODE::TestStatement) || at.is(INSTR_CODE::TestOperands) || (at && isSelfCopy(*at));
}

} // namespace

template <typename Step>
bool ROJumpOpt::applyToAll(Step step)
{
    return guarded(setError, [&] {
        bool hasChanged = false;
        for (Cursor at = Cursor::first(code_.getInstrList()); at && !hasError(); ++at)
            hasChanged |= step(at);
        return hasChanged;
    });
}

void ROJumpOpt::addCandidate(uint16_t label)
{
    candidates_.try_emplace(label, label, ROLabel::USED_FLAG::Unused);
}

bool ROJumpOpt::elimCondJumps()
{
    return applyToAll([&](Cursor& at) {
        if (isTaken(at) != false)
            return false;
        addCandidate(labelOf(at));
        at.erase();
        return true;
    });
}

bool ROJumpOpt::substCondJumps()
{
    return applyToAll([](Cursor& at) {
        if (isTaken(at) != true)
            return false;
        at.replace(makeInstruction(INSTR_CODE::Jump, nullptr, at->getQ1Op()));
        return true;
    });
}

bool ROJumpOpt::chkSrcDLBs()
{
    return applyToAll([&](Cursor& at) {
        if (at->isLabelDef() && labelOf(at) < kFirstGeneratedLabel)
            addCandidate(labelOf(at));
        return false;
    });
}

bool ROJumpOpt::removeDLBs()
{
    if (candidates_.empty())
        return false;
    applyToAll([&](Cursor& at) {
        if (isJump(at) && candidates_.contains(labelOf(at)))
            candidates_.at(labelOf(at)) = ROLabel(labelOf(at), ROLabel::USED_FLAG::Used);
        return false;
    });
    const bool hasChanged = applyToAll([&](Cursor& at) {
        const auto candidate = at->isLabelDef() ? candidates_.find(labelOf(at)) : candidates_.end();
        if (candidate == candidates_.end() || candidate->second.readUsed() == ROLabel::USED_FLAG::Used)
            return false;
        at.erase();
        return true;
    });
    candidates_.clear();
    return hasChanged;
}

bool ROJumpOpt::elimMulJumps()
{
    return forwardLabelsBefore(INSTR_CODE::Jump);
}

bool ROJumpOpt::elimMulDLBs()
{
    return forwardLabelsBefore(INSTR_CODE::Label);
}

bool ROJumpOpt::forwardLabelsBefore(INSTR_CODE code)
{
    return applyToAll([&](Cursor& at) {
        if (!at->isLabelDef())
            return false;
        Cursor successor = at.next();
        while (isKeptForTheTestView(successor))
            ++successor;
        if (!successor.is(code))
            return false;
        redirections_.try_emplace(labelOf(at), labelOf(at), labelOf(successor));
        at.erase();
        return true;
    });
}

bool ROJumpOpt::adjustJumps()
{
    if (redirections_.empty())
        return false;
    const bool hasChanged = applyToAll([&](Cursor& at) {
        if (!isJump(at) || !redirections_.contains(labelOf(at)))
            return false;
        const uint16_t destination = calcFinalJumpDest(labelOf(at));
        if (hasError()) {
            lineColmun = positionOfCycle(labelOf(at));
            return false;
        }
        BCNUM target(destination);
        target.setTextPos(at->getQ1Op()->getTextPos());
        setOperand(*at, POS_TYPE::Q1, target);
        return true;
    });
    redirections_.clear();
    return hasChanged;
}

// The jumps that the compiler adds for an IF or a CASE have no position; the loop's own jump, or the GOTO, has.
RGTextPos ROJumpOpt::positionOfCycle(uint16_t label) const
{
    std::unordered_set<uint16_t> labels;
    while (labels.insert(label).second && redirections_.contains(label))
        label = redirections_.at(label).readNewNo();
    for (Cursor at = Cursor::first(code_.getInstrList()); at; ++at) {
        if (isJump(at) && labels.contains(labelOf(at)) && at->getQ1Op()->getTextPos().isValid())
            return at->getQ1Op()->getTextPos();
    }
    return {};
}

uint16_t ROJumpOpt::calcFinalJumpDest(uint16_t label)
{
    uint16_t destination = label;
    for (size_t steps = 0; redirections_.contains(destination); ++steps) {
        if (steps == redirections_.size()) {
            setError(ERRORS::Cycle);
            return destination;
        }
        destination = redirections_.at(destination).readNewNo();
    }
    // Every label on the way now leads there in one step, so no chain is followed twice.
    while (label != destination)
        label = std::exchange(redirections_.at(label), ROJump(label, destination)).readNewNo();
    return destination;
}
