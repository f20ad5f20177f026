// The rules for actual parameters: the language's own, then those of the calling convention.
#include "frontend/calls/parameters.h"

#include "frontend/context.h"
#include "frontend/expressions/conversions.h"
#include "frontend/expressions/literals.h"
#include "frontend/types/type_table.h"
#include "optimizer/parameters/par_converter.h"

#include <fmt/format.h>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;
using Refused = std::optional<Refusal>;

// Checks one actual at a time against its formal parameter, converts it and stores it in the call.
// Access and type are judged on the actual as written, then literals get their type and values are
// converted, and only the operand that results is put to the calling convention. A refusal travels
// back as an optional, where empty means accepted, and assignParameter reports it and puts an
// erroneous value in the actual's place. The convention check and the code for EN also serve the
// end of function calls.
bool describesItsActual(TypeCode formal)
{
    return isOneOf(formal, Pointer, Any);
}

bool isNil(const Value& actual)
{
    return actual.code() == AnyPointer;
}

Refusal writtenBack(const Parameter& parameter)
{
    return {Message::NotAssignable,
            fmt::format("the parameter '{}' gives a value back, so it needs a variable that can be written",
                        parameter.name)};
}

// What the block writes must reach the variable, so nothing may be converted or computed on the way.
Refused checkWrittenActual(const Call& call, const Parameter& parameter, const Value& actual)
{
    // Of the written parameters of a function block, only the in-outs get past this test.
    const bool isOutput = parameter.section == DeclarationClass::Output;
    if (isOutput && call.kind == CallKind::FunctionBlock)
        return Refusal(Message::NotAssignable,
                       fmt::format("an output of a function block is not given in the call but read from its "
                                   "instance after it, as {}.{}",
                                   call.instanceName, parameter.name));
    // A POINTER, an ANY or NIL passes over the tests for writing, memory and equal type below; the
    // compatibility check in the caller still applies to it.
    if (describesItsActual(actual.code()) || isNil(actual))
        return std::nullopt;
    if (!isWritable(actual.access))
        return writtenBack(parameter);
    // An in-out is read as well as written, so it needs both rights. An output needs only the
    // right to write.
    if (!isOutput && !isReadable(actual.access))
        return Refusal(Message::NotAssignable, unreadableCause(actual.access, "the value given"));
    if (!actual.operand.isMemory())
        return call.kind == CallKind::FunctionBlock ? Refusal(Message::IncompatibleTypes) : writtenBack(parameter);
    // The types must be equal, where an input could still be converted: an INT variable is not
    // accepted for a DINT in-out.
    if (!describesItsActual(parameter.code()) && bitStringTypeOf(actual.code()) != parameter.code())
        return Message::IncompatibleTypes;
    return std::nullopt;
}

Refused rcCheckActual(Context& context, const Call& call, const Parameter& parameter, const Value& actual)
{
    if (parameter.isWritten()) {
        if (const Refused refusal = checkWrittenActual(call, parameter, actual))
            return refusal;
    } else if (!isReadable(actual.access)) {
        return Refusal(Message::NotAssignable, unreadableCause(actual.access, "the value given"));
    }

    if (!rcIsCompatible(context, actual, *parameter.type))
        return Message::IncompatibleTypes;
    // A POINTER or ANY parameter needs a variable to describe, so a literal is refused. NIL is the
    // exception.
    if (describesItsActual(parameter.code()) && actual.isLiteral() && !isNil(actual))
        return Message::VariableExpected;
    return std::nullopt;
}

Refused rcAdaptActual(Context& context, TypeCode formal, Value& actual)
{
    if (describesItsActual(formal)) {
        // NIL becomes an immediate 0 of the formal type. Any other actual stays as it is for such
        // a parameter.
        if (isNil(actual))
            actual.operand = Operand::immediate(formal, 0).at(actual.operand.position());
        return std::nullopt;
    }
    // A literal first takes the type of the parameter, and is refused if its value cannot.
    if (actual.isLiteral() && !typeLiteralFor(context, actual, formal))
        return Message::IncompatibleTypes;
    // For a generic parameter the target type is known only when all actuals are there, so the
    // conversion waits until the end of the call.
    if (!isGeneric(formal))
        convertImplicitly(context, actual, formal);
    return std::nullopt;
}

// The number of a timer or counter has to be converted first, or the type check would see an
// integer where a timer or counter belongs. The calling convention comes last because the steps
// before it may replace the operand.
Refused prepareActual(Context& context, const Call& call, const Parameter& parameter, Value& actual)
{
    // A timer or counter function also takes the number of its timer or counter.
    if (call.kind == CallKind::TimerOrCounter && isOneOf(parameter.code(), Timer, Counter) && isIntLike(actual.code()))
        rcEmitConversion(context, actual, parameter.code());

    if (const Refused refusal = rcCheckActual(context, call, parameter, actual))
        return refusal;
    if (const Refused refusal = rcAdaptActual(context, parameter.code(), actual))
        return refusal;
    if (!rcCheckParamWithConverter(context, call, parameter, actual.operand))
        return Message::ActualCannotBePassed;
    return std::nullopt;
}

InstructionOpKind kindOf(const Operand& operand)
{
    switch (operand.form) {
    case OperandForm::Immediate: return InstructionOpKind::Immediate;
    case OperandForm::Constant: return InstructionOpKind::Constant;
    case OperandForm::Temporary: return InstructionOpKind::Temporary;
    default: return InstructionOpKind::Operand;
    }
}

OperandClass classOf(const Context& context, const Operand& operand)
{
    // Record number 0 stands for no record, so it must not be looked up.
    if (!operand.isRecord() || operand.value == 0)
        return OperandClass::None;
    return operandClassOf(context.streams.operandRecord(operand.value).objectClass);
}

// Its dictionaries never change, so one converter serves all compiles.
const ROParConverter& parameterConverter()
{
    static const ROParConverter converter(DBG_OPT_TYPE::Off, nullptr, nullptr);
    return converter;
}

} // namespace

void assignParameter(Context& context, Call& call, Parameter& parameter, Value actual)
{
    // Has to be noted before the actual is adapted, which may give the literal a type. The end of
    // the call needs to know that the source gave none.
    parameter.givenAsLiteral = isLiteralClass(actual.code());
    if (actual.isErroneous() || parameter.code() == Erroneous) {
        actual = erroneousValue(context);
    } else if (const Refused refusal = prepareActual(context, call, parameter, actual)) {
        reportRefusal(context.diagnostics, *refusal, *parameter.type, actual);
        actual = erroneousValue(context);
    }
    // Set after a refusal too, so that the same parameter is not also reported as missing.
    parameter.given = true;
    parameter.actual = actual;

    if (call.kind != CallKind::FunctionBlock)
        return;
    // For a function block the jump is emitted where EN is assigned. There is no function value,
    // so no result has to be born.
    if (&parameter == &call.enable)
        return emitEnable(context, call, nullptr);
    Operand formal = parameter.formalOperand();
    context.emitter.rcEmit(INSTR_CODE::FbInputParam, &formal, &call.instance, &actual.operand);
}

bool rcCheckParamWithConverter(Context& context, const Call& call, const Parameter& parameter, const Operand& actual)
{
    // Without a record there is nothing to hold against the convention, so the operand passes.
    if (parameter.operandNumber == 0)
        return true;
    const auto check =
        call.kind == CallKind::FunctionBlock ? &ROParConverter::chkFBParAssign : &ROParConverter::chkFCParAssign;
    const ROParConverter& converter = parameterConverter();
    // The error state belongs to the class and not to the converter object, so it is cleared
    // before the check and collected directly after it. An error there is fatal, unlike an answer
    // that is merely not valid.
    ROParConverter::resetError();
    const auto answer = (converter.*check)(classOf(context, parameter.formalOperand()), parameter.code(),
                                           kindOf(actual), classOf(context, actual));
    if (ROParConverter::takeError())
        context.diagnostics.fatal(Message::InternalError);
    return answer == ROParConverter::VALID_TYPE::Valid;
}

void emitEnable(Context& context, Call& call, Operand* result)
{
    Emitter& emitter = context.emitter;
    Operand eno = operandOf(*context.block.eno);
    Operand& enable = call.enable.actual.operand;
    emitter.rcEmit(INSTR_CODE::Move, &eno, &enable, nullptr, Keep::Q1);
    // Both paths meet at the label, so the temporary must exist on the one that jumps too.
    if (result)
        emitter.rcEmit(INSTR_CODE::TmpBorn, result, nullptr);
    // Whoever ends the call must place this label behind it.
    call.skip = emitter.newLabel();
    emitter.jumpIfFalse(*call.skip, enable);
}

} // namespace frontend
