// Checks an assignment, converts its source and emits the move.
#include "frontend/statements/assignment.h"

#include "frontend/context.h"
#include "frontend/expressions/conversions.h"
#include "frontend/expressions/literals.h"
#include "frontend/types/type_table.h"

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

// Why nothing can be assigned to the target; empty when it can.
std::string_view unassignableCause(const Value& target)
{
    if (!isWritable(target.access))
        return "the destination can only be read";
    if (target.code() == Pointer)
        return "the destination is a POINTER";
    if (target.code() == Any && target.entry && target.entry->declarationClass == DeclarationClass::Output)
        return "the destination is an output of type ANY";
    return {};
}

// The first refusal wins: access to the target and the source is checked before their types, so a
// read-only target is reported as such even if the types differ too.
std::optional<Refusal> rcCheckAssignable(Context& context, const Value& target, const Value& source)
{
    if (const std::string_view cause = unassignableCause(target); !cause.empty())
        return Refusal(Message::NotAssignable, std::string(cause));
    if (!isReadable(source.access))
        return Refusal(Message::NotAssignable, unreadableCause(source.access, "the source"));
    if (!rcIsCompatible(context, source, *target.type))
        return Message::IncompatibleTypes;
    // An ordinary literal is no variable that an ANY could describe. An AnyPointer literal is let
    // through.
    if (target.code() == Any && source.isLiteral() && source.code() != AnyPointer)
        return Message::VariableExpected;
    return std::nullopt;
}

INSTR_CODE moveFor(TypeCode type)
{
    return isOneOf(type, DateAndTime, Array, Struct, String, Pointer, Any, Instance) ? INSTR_CODE::MoveBlock
                                                                                     : INSTR_CODE::Move;
}

// The ANY gets a description of the source, which must outlive the move.
void assignDescription(Context& context, Operand target, Operand source)
{
    Operand offset = literalOperand(context, DInt, 0);
    Operand description = context.emitter.emitBinary(INSTR_CODE::Reference, AnyValue, source, offset, Keep::Q1);
    context.emitter.rcEmit(INSTR_CODE::MoveBlock, &target, &description);
    // Names the source once more after the move, so that it stays in use until then. A literal
    // needs no such mark.
    if (!source.isLiteral())
        context.emitter.rcEmit(INSTR_CODE::TmpBorn, &source, nullptr);
}

} // namespace

void rcAssignment(Context& context, Value target, Value source)
{
    // Set before the checks, so a refused assignment also counts the target as assigned.
    if (target.entry)
        target.entry->assigned = true;
    if (const auto refusal = rcCheckAssignable(context, target, source))
        return reportRefusal(context.diagnostics, *refusal, *target.type, source);
    // Comes before any conversion, because the ANY describes the source with its own type. From
    // ANY to ANY the value itself is moved below.
    if (target.code() == Any && source.code() != Any)
        return assignDescription(context, target.operand, source.operand);
    // A literal first takes the target's type, and one that cannot is refused before anything is
    // emitted.
    if (!typeLiteralFor(context, source, target.code()))
        return reportRefusal(context.diagnostics, Message::IncompatibleTypes, *target.type, source);

    // Works on this function's own copy of the source, and must precede the move, which reads the
    // converted operand.
    convertImplicitly(context, source, target.code());
    context.emitter.rcEmit(moveFor(target.code()), &target.operand, &source.operand);
}

} // namespace frontend
