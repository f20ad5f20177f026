// Emits IF and CASE.
#include "frontend/statements/branches.h"

#include "frontend/context.h"
#include "frontend/expressions/literals.h"

#include <utility>

namespace frontend {

namespace {

void placeIfTaken(Emitter& emitter, std::optional<Label>& label)
{
    if (label)
        emitter.placeLabel(*std::exchange(label, std::nullopt));
}

} // namespace

void IfStatement::rcIfCondition(Emitter& emitter, const Operand& condition)
{
    next_ = emitter.newLabel();
    emitter.jumpIfFalse(*next_, condition);
}

void IfStatement::rcIfNextBranch(Emitter& emitter)
{
    if (!end_)
        end_ = emitter.newLabel();
    emitter.jump(*end_);
    placeIfTaken(emitter, next_);
}

void IfStatement::rcEndIf(Emitter& emitter)
{
    placeIfTaken(emitter, end_);
    placeIfTaken(emitter, next_);
}

// A variable is read once.
void CaseStatement::rcCaseHead(Context& context, Value selector)
{
    if (!isIntLike(selector.code()))
        context.diagnostics.error(Message::SelectorNotInt);
    rcTypeLiteralAsNumber(context, selector);
    selector_ = selector.operand;
    if (selector_.testFlag)
        selector_ = context.emitter.rcEmitUnary(INSTR_CODE::Move, TypeCode::Int, selector_);
    end_ = context.emitter.newLabel();
}

void CaseStatement::rcCaseLabelValue(Emitter& emitter, Operand value)
{
    const Label match = matchLabel(emitter);
    emitter.jumpIfTrue(match, compare(emitter, INSTR_CODE::Equal, value));
}

void CaseStatement::labelRange(Context& context, Operand low, Operand high)
{
    if (high.signedLiteral() < low.signedLiteral())
        context.diagnostics.error(Message::InvalidCaseValue);
    Emitter& emitter = context.emitter;
    const Label match = matchLabel(emitter);
    Operand fromLow = compare(emitter, INSTR_CODE::LessEqual, low);
    Operand toHigh = compare(emitter, INSTR_CODE::GreaterEqual, high);
    emitter.jumpIfTrue(match, emitter.emitBinary(INSTR_CODE::And, TypeCode::Bool, fromLow, toHigh));
}

void CaseStatement::rcCaseBranchBegin(Emitter& emitter)
{
    if (next_)
        emitter.jump(*next_);
    placeIfTaken(emitter, match_);
}

void CaseStatement::rcCaseElse(Emitter& emitter)
{
    emitter.jump(end_);
    placeIfTaken(emitter, next_);
}

void CaseStatement::rcEndCase(Emitter& emitter)
{
    placeIfTaken(emitter, next_);
    emitter.placeLabel(end_);
    emitter.release(selector_);
}

// The first value of a list ends the branch before it.
Label CaseStatement::matchLabel(Emitter& emitter)
{
    if (!match_) {
        if (next_)
            rcCaseElse(emitter);
        match_ = emitter.newLabel();
        next_ = emitter.newLabel();
    }
    return *match_;
}

Operand CaseStatement::compare(Emitter& emitter, INSTR_CODE comparison, Operand value)
{
    return emitter.emitBinary(comparison, TypeCode::Bool, value, selector_, Keep::Q2);
}

} // namespace frontend
