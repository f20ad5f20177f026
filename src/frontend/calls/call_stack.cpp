// Opens and closes calls: what is called, and which parameters it has.
#include "frontend/calls/call_stack.h"

#include "frontend/calls/function_call.h"
#include "frontend/calls/parameters.h"
#include "frontend/context.h"
#include "frontend/declarations/names.h"
#include "frontend/expressions/literals.h"
#include "frontend/interface/block_interface.h"
#include "frontend/operands/global_operands.h"
#include "frontend/types/type_reference.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace frontend {

namespace {

// Turns the grammar's announcements into Call records, kept on a stack with the innermost last. A
// head pushes an entry and fills in its callee and parameters, a lookup then selects one
// parameter, the assignment that follows gives it its actual, and an end pops the entry and emits
// what remains to be emitted. Each entry holds its own selection, so a call nested in an actual
// can open and close while the outer call waits for that actual. A head that fails leaves its
// entry behind with the kind Erroneous, so that the matching end pops this one and not the call
// around it.
constexpr size_t kMaxOpenCalls = 6;

// Copies the block's interface into the call. The inputs must come first, because an actual
// without a name goes to the front of the list.
void openBlockCall(Call& call, const Identifier& block)
{
    const bool isFunction = block.declarationClass == DeclarationClass::Function;
    call.kind = isFunction ? CallKind::Function : CallKind::FunctionBlock;
    call.block = &block;
    call.callee = Operand::record(TypeCode::Void, block.operandNumber).at(call.position);
    for (const auto* members : {&block.inputs, &block.outputs, &block.inOuts}) {
        for (const Identifier* member : *members) {
            const Parameter parameter{member->name, member->declarationClass, member->type, member->operandNumber,
                                      member};
            // The return value is kept apart from the outputs, so it can neither be given by name
            // nor be reported as missing. Comparing the address of the list limits this to
            // outputs: an input of that name, or such an output of a function block, stays an
            // ordinary parameter.
            if (isFunction && members == &block.outputs && host::equalsIgnoringCase(member->name, kReturnValueName))
                call.result = parameter;
            else
                call.parameters.push_back(parameter);
        }
    }
}

// Each call of a timer or counter function has records of its own. The value is numbered behind the inputs.
void rcWriteInternalCall(Context& context, Call& call)
{
    const uint16_t number = call.builtin->internalCall;
    const uint16_t record = context.streams.addOperand({.objectClass = ObjectClass::InternalCall, .number = number});
    call.callee = Operand::record(TypeCode::Void, record).at(call.position);

    uint32_t position = 0;
    const auto write = [&](Parameter& parameter) {
        // The record number stored here is also what makes the calling convention check apply. A
        // parameter whose number stays 0 is accepted there without a check.
        parameter.operandNumber = context.streams.addOperand(
            {.objectClass = parameter.isWritten() ? ObjectClass::InternalCallOutput : ObjectClass::InternalCallInput,
             .type = parameter.code(),
             .number = number,
             .address = ++position,
             .typeKey = typeKeyOf(context, *parameter.type)});
    };
    // Relies on all inputs standing ahead of the outputs, as openBuiltinCall pushes them.
    // Positions count from 1: with three inputs and two outputs the inputs get 1 to 3, the value 4
    // and the outputs 5 and 6.
    const auto firstOutput = std::ranges::find_if(call.parameters, &Parameter::isWritten);
    std::for_each(call.parameters.begin(), firstOutput, write);
    write(*call.result);
    std::for_each(firstOutput, call.parameters.end(), write);
}

void openBuiltinCall(Context& context, Call& call, const Builtin& builtin)
{
    call.kind = builtin.form == BuiltinForm::TimerOrCounter ? CallKind::TimerOrCounter : CallKind::Builtin;
    call.builtin = &builtin;
    for (const BuiltinParameter& input : builtin.inputs)
        call.parameters.push_back({input.name, DeclarationClass::Input, callTypeOf(context, input.type)});
    for (const BuiltinParameter& output : builtin.outputs)
        call.parameters.push_back({output.name, DeclarationClass::Output, callTypeOf(context, output.type)});
    call.result = {kReturnValueName, DeclarationClass::Output, callTypeOf(context, builtin.result)};

    // Has to wait until the parameters and the result are set, since it writes a record for each
    // of them and dereferences the result unchecked.
    if (call.kind == CallKind::TimerOrCounter)
        rcWriteInternalCall(context, call);
    if (!builtin.libraryFunction.empty())
        context.environment.requireLibraryFunction(builtin.libraryFunction);
}

// For an instance that is a declared variable. instanceDataBlock stays empty, so the end of the
// call asks the symbol server for no parameters.
void rcInstanceCall(Call& call, const Identifier& instance)
{
    openBlockCall(call, *instance.type->block);
    call.instance = operandOf(instance).at(call.position);
    call.instanceName = instance.name;
}

// Only an IDENT is looked up as a symbol; other tokens bring their address along. The call becomes
// more than Erroneous only in the last branch, and only if an entry is found.
void openFunctionCall(Context& context, Call& call, const Token& name)
{
    Environment& environment = context.environment;
    const auto function = name.code == TokenCode::IDENT ? environment.rcSymbolicAddress(name.text) : name.address;
    if (!function && !environment.hasSymbolTable())
        context.diagnostics.error(Message::NoSymbolTable);
    else if (!function || function->type != TypeCode::BlockFc)
        context.diagnostics.error(Message::NotAFunction, name.text);
    else if (const Identifier* block = environment.rcCalledBlockEntry(*function, name.text))
        openBlockCall(call, *block);
}

Parameter* findParameter(Call& call, std::string_view name)
{
    const auto found = std::ranges::find_if(
        call.parameters, [name](const Parameter& parameter) { return host::equalsIgnoringCase(parameter.name, name); });
    if (found != call.parameters.end())
        return &*found;
    // A name with a leading '#' is first compared as it stands, and only then in its stored form.
    return name.starts_with('#') ? findParameter(call, storedName(name)) : nullptr;
}

Parameter* namedParameter(Context& context, Call& call, std::string_view name)
{
    // EN is compared first, so it always means the enable input, even if the block has a parameter
    // of that name. A parameter whose actual was refused counts as given too, so naming it again
    // is a repetition.
    Parameter* parameter = host::equalsIgnoringCase(name, call.enable.name) ? &call.enable : findParameter(call, name);
    if (parameter && !parameter->given)
        return parameter;
    context.diagnostics.error(parameter ? Message::ParameterRepeated : Message::NoSuchParameter, name);
    return nullptr;
}

// A function takes its first input without a name, a function block none: there it is missing.
Parameter* unnamedParameter(Context& context, Call& call)
{
    // In-outs count as written, so a function that has only in-outs and outputs takes no unnamed
    // actual.
    const auto input = std::ranges::find_if_not(call.parameters, &Parameter::isWritten);
    const std::string_view name = input == call.parameters.end() ? "IN" : input->name;
    if (call.kind == CallKind::FunctionBlock) {
        context.diagnostics.error(Message::ParameterMissing, name);
        return nullptr;
    }
    if (input != call.parameters.end() && input == call.parameters.begin())
        return &*input;
    context.diagnostics.error(Message::NoSuchParameter, "IN");
    return nullptr;
}

// Fills the gaps the source left with values from the symbol server. Each value passes as a DWORD
// literal through the same checks as a written actual. What is still not given afterwards is no
// error, because calls of function blocks are not checked for completeness.
void supplyServerParameters(Context& context, Call& call)
{
    for (Parameter& parameter : call.parameters) {
        if (parameter.given)
            continue;
        if (const auto value =
                context.environment.rcServerParameter(*call.block, *call.instanceDataBlock, *parameter.entry))
            assignParameter(context, call, parameter,
                            valueOf(context, literalOperand(context, TypeCode::DWord, *value)));
    }
}

// The parameters of a function block have been emitted as they came.
void rcCallStatementEnd(Context& context, Call& call)
{
    // Must come before the call instruction, since assigning a parameter of a function block emits
    // it at once.
    if (context.data.symbolServer && call.instanceDataBlock)
        supplyServerParameters(context, call);
    if (call.block->blockKind == RG_BLOCK_KIND::FB)
        context.environment.rcAddToLoadList(TCSRV_FB, call.block->number);
    // The label goes behind the call instruction, so that the jump emitted for EN passes over it.
    context.emitter.rcEmit(INSTR_CODE::Call, nullptr, &call.callee, &call.instance);
    if (call.skip)
        context.emitter.placeLabel(*call.skip);
}

} // namespace

Call& CallStack::openCall(SourcePosition position)
{
    // Tested before the push: six calls may be open within one another, and the seventh is fatal.
    if (calls_.size() == kMaxOpenCalls)
        context_.diagnostics.fatal(Message::CallsNestedTooDeeply);
    // A deque keeps references to its other elements valid when one is added or removed at the
    // end. The pointer `current` needs that, because it may point to the enable parameter inside
    // the entry itself.
    return calls_.emplace_back(Call{
        .position = position,
        .enable = {"EN", DeclarationClass::Input, context_.types.rcTypeOfCode(TypeCode::Bool)},
    });
}

void CallStack::rcCallHead(const Token& name)
{
    Call& call = openCall(name.position);
    const bool isName = name.code == TokenCode::IDENT;
    const Identifier* declared = isName ? context_.identifiers.rcLookupIdentifier(name.text) : nullptr;
    // A built-in function wins over a declaration of the same name. A name declared as something
    // other than an instance is still tried as a function.
    if (const Builtin* builtin = isName ? rcFindBuiltin(name.text) : nullptr)
        openBuiltinCall(context_, call, *builtin);
    else if (declared && declared->type && declared->type->code == TypeCode::Instance)
        rcInstanceCall(call, *declared);
    else
        openFunctionCall(context_, call, name);
}

void CallStack::rcInstanceDbCall(const Token& blockName, const Token& period, const Token& dataBlock)
{
    // Opened ahead of the checks, so that each early return below leaves an Erroneous entry for
    // the end of the call to pop.
    Call& call = openCall(period.position);
    const AbsoluteOperand& block = period.address;
    if (block.objectClass == ObjectClass::None || dataBlock.address.objectClass == ObjectClass::None)
        return;
    const std::string name = rcAbsoluteText(block, context_.scanner.mnemonics());
    if (block.type != TypeCode::BlockFb)
        return context_.diagnostics.error(Message::NotAFunction, name);
    const uint32_t number = dataBlock.address.number;
    // The range check also makes the narrowing of the number to 16 bits below lossless.
    if (number == 0 || number > kLargestBlockNumber)
        return context_.diagnostics.error(number == 0 ? Message::DataBlockZero : Message::BlockNumberTooLarge);
    // A block that cannot be called is named as the source writes it, as in a call without a data block.
    const Identifier* entry = context_.environment.rcCalledBlockEntry(
        block, blockName.text.empty() ? std::string_view(name) : blockName.text);
    if (!entry)
        return;

    openBlockCall(call, *entry);
    call.instanceDataBlock = static_cast<uint16_t>(number);
    context_.environment.rcInstanceBlock(*entry, *call.instanceDataBlock);
    call.instance = dataBlockOperand(context_, *call.instanceDataBlock).at(dataBlock.position);
    // A symbolic data block gets its quotes back, because the name is shown in messages: for the
    // symbol Motor and the output Q, the advice reads "Motor".Q.
    call.instanceName =
        dataBlock.address.symbolic ? fmt::format("\"{}\"", dataBlock.text) : std::string(dataBlock.text);
}

const Parameter* CallStack::rcLookupFormal(std::string_view name)
{
    if (calls_.empty() || calls_.back().kind == CallKind::Erroneous)
        return nullptr;
    Call& call = calls_.back();
    // An error clears the selection as well, so the actual that follows is dropped and not given
    // to the parameter selected before.
    call.current = name.empty() ? unnamedParameter(context_, call) : namedParameter(context_, call, name);
    return call.current;
}

void CallStack::rcParameterAssignment(Value actual)
{
    if (calls_.empty())
        return;
    Call& call = calls_.back();
    // Taking the selection away makes each lookup serve one actual.
    if (Parameter* parameter = std::exchange(call.current, nullptr))
        assignParameter(context_, call, *parameter, actual);
}

Call CallStack::closeCall()
{
    // The stack is empty if the open calls were abandoned after a syntax error. The default call
    // is Erroneous and has no result, so neither end emits or reports anything for it.
    if (calls_.empty())
        return {};
    Call call = std::move(calls_.back());
    calls_.pop_back();
    return call;
}

Value CallStack::rcEndFunctionCall()
{
    Call call = closeCall();
    // Only a call with a result is emitted here. A function block, or a function without a value,
    // is reported as misused in an expression.
    if (call.result)
        return rcEmitFunctionCall(context_, call);
    if (call.kind != CallKind::Erroneous)
        context_.diagnostics.error(Message::FunctionValueMisused);
    return erroneousValue(context_);
}

void CallStack::rcEndCallStatement()
{
    // Each built-in call has a result, those of timers and counters included, so as a statement it
    // is always reported.
    Call call = closeCall();
    if (call.kind == CallKind::FunctionBlock)
        return rcCallStatementEnd(context_, call);
    // A value that nothing takes is refused, and the call is checked all the same.
    if (call.result)
        context_.diagnostics.error(Message::FunctionValueMisused);
    if (call.kind != CallKind::Erroneous)
        rcEmitFunctionCall(context_, call);
}

} // namespace frontend
