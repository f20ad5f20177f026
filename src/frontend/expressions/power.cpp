// a ** b is the REAL EXP(b * LN(a)). Only the integer literals 0 and 1 as base, and 0, 1 and 2 as exponent, are exact.
#include "frontend/context.h"
#include "frontend/expressions/conversions.h"
#include "frontend/expressions/literals.h"
#include "frontend/expressions/operators.h"
#include "frontend/types/type_table.h"

namespace frontend {

namespace {

// Compiles a power by taking the cheapest form that its operands allow. rcPower refuses operands
// that are not numeric, and emitPower then looks for integer literals that make the result a
// constant, the base itself or a square, before it falls back on the logarithm. The paths of
// emitPower each end in one REAL operand, and an operand that the result does not need goes
// through discard.
constexpr TypeCode kReal = TypeCode::Real;

// Types the literal in the caller's value, not in a copy, so that the value can be emitted
// afterwards whichever path is taken.
std::optional<int32_t> intLiteralOf(Context& context, Value& value)
{
    rcTypeLiteralAsNumber(context, value);
    return value.operand.isImmediate() ? std::optional(value.operand.signedLiteral()) : std::nullopt;
}

Operand asReal(Context& context, Value value)
{
    rcEmitConversion(context, value, kReal);
    return value.operand;
}

// The address of an element or a component is resolved where it is first read, so it is read before it dies.
void discard(Emitter& emitter, Value value)
{
    if (value.operand.isReference)
        value.operand = emitter.rcEmitUnary(INSTR_CODE::Move, value.code(), value.operand);
    emitter.release(value.operand);
}

Operand square(Emitter& emitter, Operand base)
{
    // Keep::Q1 leaves the base usable after the move, because the multiplication reads it again as
    // its first factor.
    Operand copy = emitter.rcEmitUnary(INSTR_CODE::Move, kReal, base, Keep::Q1);
    return emitter.emitBinary(INSTR_CODE::Mul, kReal, base, copy);
}

Operand generalPower(Emitter& emitter, Operand base, Operand exponent)
{
    Operand logarithm = emitter.rcEmitUnary(INSTR_CODE::Ln, kReal, base);
    Operand product = emitter.emitBinary(INSTR_CODE::Mul, kReal, exponent, logarithm);
    return emitter.rcEmitUnary(INSTR_CODE::Exp, kReal, product);
}

Operand emitPower(Context& context, Value base, Value exponent)
{
    const auto literalExponent = intLiteralOf(context, exponent);
    const auto literalBase = intLiteralOf(context, base);
    // An empty optional equals no number, so a base or exponent that is computed never gets here.
    // 0 ** 0 is reported and then still compiled by the next branch, as 0.
    if (literalBase == 0 && literalExponent && *literalExponent <= 0)
        context.diagnostics.error(Message::UndefinedPower);

    if (literalBase == 0 || literalBase == 1) {
        discard(context.emitter, exponent);
        return asReal(context, base);
    }
    // A literal base of 0 or 1 has been dealt with above, so this is reached by x ** 0, or by 5 **
    // 0, which gives 1 converted to REAL.
    if (literalExponent == 0) {
        discard(context.emitter, base);
        return asReal(context, valueOf(context, Operand::immediate(TypeCode::Int, 1)));
    }
    if (literalExponent == 1)
        return asReal(context, base);
    if (literalExponent == 2)
        return square(context.emitter, asReal(context, base));
    // A statement of its own, since the order in which C++ evaluates arguments is open: the code
    // for the exponent is emitted before that for the base.
    const Operand realExponent = asReal(context, exponent);
    return generalPower(context.emitter, asReal(context, base), realExponent);
}

} // namespace

Value rcPower(Context& context, Value base, Value exponent)
{
    // The operand's own fault has been reported, so no second message follows from it.
    if (base.isErroneous() || exponent.isErroneous())
        return erroneousValue(context);
    if (!isNumeric(base.code()) || !isNumeric(exponent.code())) {
        context.diagnostics.error(Message::InvalidOperands, refusedTypes(*base.type, *exponent.type));
        return erroneousValue(context);
    }
    return {emitPower(context, base, exponent), context.types.rcTypeOfCode(kReal)};
}

} // namespace frontend
