// Checks that a call is complete, finds the type of its value, and emits it with its parameters behind it.
#include "frontend/calls/function_call.h"

#include "frontend/calls/builtin_code.h"
#include "frontend/calls/parameters.h"
#include "frontend/context.h"
#include "frontend/expressions/conversions.h"

#include <algorithm>
#include <ranges>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

// Finishes a call whose actuals have been collected: it checks that none is missing, settles the
// type of the value and emits the code. The order in rcEmitFunctionCall is fixed, because settling
// a generic type converts the stored actuals in place, and both the jump for EN and the call
// itself read what that leaves. An incomplete call emits nothing more. If only the value turns out
// erroneous, a block is still called, without passing its value on, while a built-in function is
// left out.
bool isMissing(const Parameter& parameter)
{
    return !parameter.given;
}

// The number is required. The start or set input and its value come together or not at all.
const Parameter* rcCheckTimerCounterCall(const Call& call)
{
    // Requires that the table lists an input S for each of these functions, with its value
    // directly behind it, and the number first. The remaining inputs and outputs may be left out
    // freely.
    const auto set = std::ranges::find(call.parameters, "S", &Parameter::name);
    const auto value = std::next(set);
    if (!call.parameters.front().given)
        return &call.parameters.front();
    if (set->given == value->given)
        return nullptr;
    // Names the absent one of the pair: with S given alone, it is the value that is missing.
    return set->given ? &*value : &*set;
}

// At least two of the numbered inputs, and no gap among them.
const Parameter* missingNumberedInput(const Call& call)
{
    const bool isMultiplexer = call.builtin->form == BuiltinForm::Multiplex;
    // The last parameter of a multiplexer stands outside the numbered ones and is never demanded.
    // Its first one precedes them, which is why three given in a row are needed there instead of
    // two.
    const auto numberedEnd = call.parameters.end() - (isMultiplexer ? 1 : 0);
    const auto gap = std::find_if(call.parameters.begin(), numberedEnd, isMissing);
    const bool hasEnough = gap - call.parameters.begin() >= (isMultiplexer ? 3 : 2);
    // Everything behind the first gap must be absent too. With the first, second and fourth input
    // given, the gap is the third, which is reported. With all of them given, the gap is the end,
    // the empty rest passes, and the end is not dereferenced.
    return hasEnough && std::all_of(gap, numberedEnd, isMissing) ? nullptr : &*gap;
}

const Parameter* missingParameter(const Call& call)
{
    if (call.kind == CallKind::TimerOrCounter)
        return rcCheckTimerCounterCall(call);
    if (call.builtin && call.builtin->isVariadic())
        return missingNumberedInput(call);
    // All other calls need every parameter, including the outputs and in-outs of a function. Only
    // the return value is exempt, as it is not in this list.
    const auto missing = std::ranges::find_if(call.parameters, isMissing);
    return missing == call.parameters.end() ? nullptr : &*missing;
}

bool checkComplete(Context& context, const Call& call)
{
    // Here gaps are allowed: the first and third input are enough. No single parameter can be
    // called missing, so the message names none.
    if (call.builtin && call.builtin->form == BuiltinForm::Concatenate) {
        const bool hasEnough = std::ranges::count_if(call.parameters, &Parameter::given) >= 2;
        if (!hasEnough)
            context.diagnostics.error(Message::InvalidGenericParameters);
        return hasEnough;
    }
    const Parameter* missing = missingParameter(call);
    if (missing)
        context.diagnostics.error(Message::ParameterMissing, missing->name);
    return !missing;
}

bool areOfOneFamily(TypeCode left, TypeCode right)
{
    const auto both = [=](bool (*isMember)(TypeCode)) { return isMember(left) && isMember(right); };
    return left == right || both(isNumeric) || both(isBitString) || both(isCharacter);
}

// The widest of the generic actuals gives the type, and the others are converted to it. Literals without type count
// beside an actual that has a type, and cannot give one on their own.
TypeCode rcResolveGenericResult(Context& context, Call& call)
{
    // The filter reads only whether a parameter is given and its formal type. The conversions
    // below change neither, so one view serves both loops.
    auto generic = call.parameters | std::views::filter([](const Parameter& parameter) {
                       return parameter.given && isGeneric(parameter.code());
                   });
    TypeCode widest = Void;
    bool hasTypedActual = false;
    for (const Parameter& parameter : generic) {
        if (parameter.actual.isErroneous())
            return Erroneous;
        if (isOneOf(parameter.actual.code(), Any, Pointer))
            continue;
        // The enumerators are compared, so within a family the wider type must have the greater
        // value. A literal takes part in the maximum but does not count as typed, so two bare
        // literals alone are refused.
        widest = std::max(widest, bitStringTypeOf(parameter.actual.code()));
        hasTypedActual = hasTypedActual || !parameter.givenAsLiteral;
    }
    if (!hasTypedActual) {
        context.diagnostics.error(Message::InvalidGenericParameters);
        return Erroneous;
    }

    for (Parameter& parameter : generic) {
        if (!areOfOneFamily(bitStringTypeOf(parameter.actual.code()), widest)) {
            context.diagnostics.error(Message::ActualCannotBePassed);
            return Erroneous;
        }
        rcEmitConversion(context, parameter.actual, widest);
    }
    return widest;
}

// A generic result takes its type from the actuals, a STRING gets a new type with a length for
// this call, and any other type is used as declared.
const Type* resultType(Context& context, Call& call)
{
    const TypeCode declared = call.result->code();
    if (isGeneric(declared))
        return callTypeOf(context, rcResolveGenericResult(context, call));
    if (declared != String)
        return call.result->type;
    // The test for a built-in function must come first: a block may have no parameters, and then
    // there is no front to read.
    const bool isOneCharacter = call.builtin && call.parameters.front().code() == Char;
    return isOneCharacter ? context.types.rcNewStringType(1) : callTypeOf(context, String);
}

Value newResult(Context& context, Call& call)
{
    // A function without a value ends here without a message, and emitBlockCall then passes no
    // value on.
    if (!call.result)
        return erroneousValue(context);
    const Type* type = resultType(context, call);
    if (type->code == Erroneous)
        return erroneousValue(context);
    Value result{Operand::temporary(type->code).at(call.position), type};
    result.operand.maxLength = type->maxLength;
    return result;
}

void emitBlockCall(Context& context, Call& call, Value& result)
{
    Emitter& emitter = context.emitter;
    emitter.rcEmit(INSTR_CODE::Call, nullptr, &call.callee);
    if (call.block && call.block->blockKind == RG_BLOCK_KIND::FC)
        context.environment.rcAddToLoadList(TCSRV_FC, call.block->number);

    // In-outs are passed here once, together with the inputs. The value follows, and the pure
    // outputs come last.
    for (Parameter& parameter : call.parameters) {
        Operand formal = parameter.formalOperand();
        if (parameter.given && parameter.section != DeclarationClass::Output)
            emitter.rcEmit(INSTR_CODE::FcInputParam, &formal, &parameter.actual.operand);
    }
    if (!result.isErroneous()) {
        if (!rcCheckParamWithConverter(context, call, *call.result, result.operand))
            context.diagnostics.error(Message::ResultCannotBePassed);
        Operand formal = call.result->formalOperand().at(call.position);
        emitter.rcEmit(INSTR_CODE::FcOutputParam, &result.operand, &formal, nullptr, Keep::Z);
    }
    for (Parameter& parameter : call.parameters) {
        Operand formal = parameter.formalOperand();
        // The operands change places against an input: the actual is now the target and the formal
        // parameter the source.
        if (parameter.given && parameter.section == DeclarationClass::Output)
            emitter.rcEmit(INSTR_CODE::FcOutputParam, &parameter.actual.operand, &formal);
    }
}

} // namespace

const Type* callTypeOf(Context& context, TypeCode code)
{
    if (code != String)
        return context.types.rcTypeOfCode(code);
    // An option of 0 still gives a string of length 1.
    const uint32_t length = std::clamp<uint32_t>(context.data.defaultStringLength, 1, kMaxStringLength);
    return context.types.rcNewStringType(static_cast<uint8_t>(length));
}

Value rcEmitFunctionCall(Context& context, Call& call)
{
    if (!checkComplete(context, call))
        return erroneousValue(context);
    // Must precede the enable code, which needs the type of the result for its birth. Conversions
    // of generic actuals therefore stand ahead of the jump and do not depend on EN.
    Value result = newResult(context, call);

    // A structure cannot be born ahead of the call: the stream has its type only from the parameter.
    if (call.enable.given)
        emitEnable(context, call, isOneOf(result.code(), Erroneous, Struct, Array) ? nullptr : &result.operand);
    if (call.kind != CallKind::Builtin)
        emitBlockCall(context, call, result);
    else if (!result.isErroneous())
        rcEmitBuiltin(context, call, result.operand);
    if (call.skip)
        context.emitter.placeLabel(*call.skip);
    return result;
}

} // namespace frontend
