// Emits the loops.
#include "frontend/statements/loops.h"

#include "frontend/context.h"
#include "frontend/expressions/conversions.h"
#include "frontend/expressions/literals.h"

namespace frontend {

namespace {

bool hasOnlyLiterals(const ForHead& head)
{
    return head.start.isLiteral() && head.end.isLiteral() && (!head.step || head.step->isLiteral());
}

bool fitsVariable(const Context& context, const ForHead& head)
{
    const TypeCode type = head.variable.code();
    const auto fits = [&](const Value& value) {
        return isInteger(value.code()) && context.typeCheck.allowsAssignment(type, value.code());
    };
    return isInteger(type) && fits(head.start) && fits(head.end) && (!head.step || fits(*head.step));
}

void warnIfNeverEntered(Context& context, const ForHead& head)
{
    const int32_t start = head.start.operand.signedLiteral();
    const int32_t end = head.end.operand.signedLiteral();
    const bool falls = head.step && head.step->operand.signedLiteral() < 0;
    if (falls ? start < end : end < start)
        context.diagnostics.warning(head.step ? Message::LoopWithStepNeverEntered : Message::LoopNeverEntered);
}

bool rcCheckForHead(Context& context, const ForHead& head)
{
    std::optional<Message> refusal;
    if (head.variable.access != Access::ReadWrite)
        refusal = Message::InvalidControlVariable;
    else if (!fitsVariable(context, head))
        refusal = Message::InvalidForType;
    else if (head.step && head.step->isLiteral() && head.step->operand.literal == 0)
        refusal = Message::ZeroStep;

    if (refusal)
        context.diagnostics.error(*refusal);
    else if (hasOnlyLiterals(head))
        warnIfNeverEntered(context, head);
    return !refusal && !head.variable.isErroneous();
}

Operand rcTypeForOperand(Context& context, Value value, TypeCode type)
{
    if (value.isLiteral() && value.operand.type != type)
        return literalOperand(context, type, value.operand.literal).at(value.operand.position());
    rcEmitConversion(context, value, type);
    return value.operand;
}

Operand evaluatedOnce(Context& context, const Value& value, TypeCode type)
{
    Operand operand = rcTypeForOperand(context, value, type);
    return operand.isMemory() ? context.emitter.rcEmitUnary(INSTR_CODE::Move, type, operand) : operand;
}

} // namespace

void Loop::rcLoopBegin(Emitter& emitter, SourcePosition position)
{
    position_ = position;
    top_ = emitter.newLabel();
    emitter.placeLabel(top_);
}

Label Loop::exitLabel(Emitter& emitter)
{
    if (!exit_)
        exit_ = emitter.newLabel();
    return *exit_;
}

Label Loop::continueLabel(Emitter& emitter)
{
    if (!continue_)
        continue_ = emitter.newLabel();
    return *continue_;
}

void Loop::placeExit(Emitter& emitter) const
{
    if (exit_)
        emitter.placeLabel(*exit_);
}

void Loop::placeContinue(Emitter& emitter) const
{
    if (continue_)
        emitter.placeLabel(*continue_);
}

void WhileLoop::rcWhileCondition(Emitter& emitter, const Operand& condition)
{
    continue_ = top_;
    emitter.jumpIfFalse(exitLabel(emitter), condition);
}

void WhileLoop::rcEndWhile(Emitter& emitter) const
{
    emitter.jump(top_, position_);
    placeExit(emitter);
}

void RepeatLoop::rcUntilCondition(Emitter& emitter, const Operand& condition) const
{
    emitter.jumpIfFalse(top_, condition, Keep::None, position_);
    placeExit(emitter);
}

void ForLoop::rcForHead(Context& context, ForHead head)
{
    if (!rcCheckForHead(context, head))
        return;
    const TypeCode type = head.variable.code();
    Operand start = rcTypeForOperand(context, head.start, type);
    end_ = evaluatedOnce(context, head.end, type);
    step_ = head.step ? evaluatedOnce(context, *head.step, type) : literalOperand(context, type, 1);
    variable_ = head.variable.operand;
    context.emitter.rcEmit(INSTR_CODE::Move, &variable_, &start, nullptr, Keep::Z);

    if (!step_.isLiteral())
        return emitTestForEitherSign(context, type);
    rcLoopBegin(context.emitter);
    emitTest(context.emitter, step_.signedLiteral() > 0 ? INSTR_CODE::LessEqual : INSTR_CODE::GreaterEqual);
}

void ForLoop::emitTest(Emitter& emitter, INSTR_CODE comparison)
{
    const Operand goesOn = emitter.emitBinary(comparison, TypeCode::Bool, variable_, end_, Keep::Sources);
    emitter.jumpIfFalse(exitLabel(emitter), goesOn);
}

void ForLoop::emitTestForEitherSign(Context& context, TypeCode type)
{
    Emitter& emitter = context.emitter;
    Operand zero = literalOperand(context, type, 0);
    isRising_ = emitter.emitBinary(INSTR_CODE::GreaterEqual, TypeCode::Bool, step_, zero, Keep::Q1);

    rcLoopBegin(emitter);
    const Label rising = emitter.newLabel();
    emitter.jumpIfTrue(rising, isRising_, Keep::Q2);
    emitTest(emitter, INSTR_CODE::GreaterEqual);
    const Label body = emitter.newLabel();
    emitter.jump(body);
    emitter.placeLabel(rising);
    emitTest(emitter, INSTR_CODE::LessEqual);
    emitter.placeLabel(body);
}

void ForLoop::rcEndFor(Emitter& emitter)
{
    placeContinue(emitter);
    emitter.rcEmit(INSTR_CODE::Add, &variable_, &variable_, &step_, Keep::All);
    emitter.jump(top_);
    placeExit(emitter);
    for (const Operand& operand : {isRising_, end_, step_, variable_})
        emitter.release(operand);
}

} // namespace frontend
