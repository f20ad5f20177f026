// A function gets one slot for each parameter, written behind its call: a pointer that is fixed at compile time, or a
// number. A function block finds its parameters in its instance, which it reaches through DI and AR2.
#include "codegen/handlers/calls.h"

#include "codegen/emitter/pointers.h"
#include "codegen/handlers/moves.h"
#include "codegen/handlers/references.h"
#include "codegen/handlers/timers_and_counters.h"

#include <algorithm>
#include <span>

namespace codegen {
namespace {

using Kind = Operand::Kind;

struct Argument {
    Operand actual;
    OperandClass direction;
    std::optional<Operand> copy; // passed in place of an actual that no slot can point to
    uint32_t slot = 0;

    bool isRead() const { return direction != OperandClass::CalledFcOutput; }
    bool isWritten() const { return direction != OperandClass::CalledFcInput; }
};

uint32_t slotFor(CGCodegen& cg, const Operand& localVariable)
{
    return *directPointerTo(cg, localVariable.address);
}

Argument argumentOf(const Instruction& parameter)
{
    const bool isOutput = parameter.code == INSTR_CODE::FcOutputParam;
    const Operand& formal = isOutput ? parameter.q1 : parameter.z;
    if (formal.kind != Kind::Formal)
        refuse(Message::Inconsistent, isOutput ? "fcOutputParam()" : "fcInputParam()");
    return {isOutput ? parameter.z : parameter.q1, formal.operandClass};
}

void beforeCall(CGCodegen& cg, Argument& argument)
{
    cg.beginOperation();
    Operand& actual = argument.actual;
    if (actual.kind == Kind::Numbered) {
        argument.slot = actual.value;
        return;
    }
    // The optimizer passes structured actuals as POINTER or ANY values, and blocks, timers and counters as literals.
    const bool isDescriptorValue = actual.type == Type::AnyValue || actual.type == Type::PointerValue;
    if ((!isScalar(actual.type) && !isDescriptorValue) || isNumbered(actual.type))
        throw Refusal{CG::ERRORS::Unsupported, Message::None, "call( )"};

    std::optional<uint32_t> pointer;
    if (actual.kind == Kind::Variable)
        pointer = directPointerTo(cg, actual.address);
    if (!pointer)
        argument.copy = cg.scratch(actual.type);

    if (argument.isRead()) {
        if (argument.copy)
            move(cg, *argument.copy, actual);
        else
            observe(cg, actual);
        actual.testOperand = kNoTestOperand;
    }
    argument.slot = pointer ? *pointer : slotFor(cg, *argument.copy);
}

void afterCall(CGCodegen& cg, const Argument& argument)
{
    if (!argument.isWritten())
        return;
    cg.beginOperation();
    if (argument.copy)
        move(cg, argument.actual, *argument.copy);
    else
        observe(cg, argument.actual);
}

Area areaOfBlock(OperandClass block)
{
    switch (block) {
    case OperandClass::FB: return Area::Fb;
    case OperandClass::SFB: return Area::Sfb;
    case OperandClass::FC: return Area::Fc;
    case OperandClass::SFC: return Area::Sfc;
    default: refuse(Message::Inconsistent, "call( )");
    }
}

// The callee keeps DB and DI, and no other register.
void prepareCall(CGCodegen& cg, bool savesAr2)
{
    if (savesAr2)
        cg.saveAR2();
    cg.appender().saveRegister();
    cg.registers().forgetAfterCall();
}

void emitCall(CGCodegen& cg, Area area, uint32_t number)
{
    cg.appender().add(numberItem(Operation::Call, Type::Void, area, number));
}

void emitFunctionCall(CGCodegen& cg, Area area, uint32_t number, std::span<const uint32_t> slots)
{
    prepareCall(cg, cg.hasInstance());
    emitCall(cg, area, number);
    cg.appender().add({.operation = Operation::Parameter,
                       .operandValue = static_cast<uint32_t>(slots.size()),
                       .conditionCode = Condition::Count});
    for (uint32_t slot : slots)
        cg.appender().add({Operation::Parameter, Type::DWord, Area::Constant, Mode::Slot, 0, slot});
    if (cg.hasInstance())
        cg.restoreAR2();
}

void callWithDataBlock(CGCodegen& cg, Area area, uint32_t number, uint16_t dataBlock)
{
    prepareCall(cg, cg.hasInstance());
    cg.awl(Operation::LoadAr2, dword(controller::areaPointer(controller::PointerArea::Db, 0)));
    const bool isInDb = cg.getDbRegister(dataBlock) == CGREGISTER::Db;
    if (isInDb)
        cg.awl(Operation::SwapDbs);
    emitCall(cg, area, number);
    if (isInDb)
        cg.awl(Operation::SwapDbs);
    if (cg.hasInstance())
        cg.restoreAR2();
}

// A function block returns AR2 as it got it.
void callMultiInstance(CGCodegen& cg, Area area, uint32_t number, BC_OFFSET offset)
{
    const bool isFar = offset > INT16_MAX;
    prepareCall(cg, isFar);
    if (isFar) {
        cg.awl(Operation::Ar2ToAccu);
        cg.addCst(Type::DInt, offset);
        cg.transferAKKU1(CGREGISTER::Ar2);
        emitCall(cg, area, number);
        cg.restoreAR2();
    } else {
        cg.awl(Operation::AddAr2, integer(static_cast<int32_t>(offset)));
        emitCall(cg, area, number);
        cg.awl(Operation::AddAr2, integer(-static_cast<int32_t>(offset)));
    }
}

} // namespace

void Calls::call(const Instruction& instruction)
{
    const Operand& callee = instruction.q1;
    if (callee.operandClass == OperandClass::InternalCall)
        callTimerOrCounter(cg_, reader_, callee.value);
    else if (callee.operandClass == OperandClass::FB || callee.operandClass == OperandClass::SFB)
        callFunctionBlock(callee, instruction.q2);
    else
        callFunction(callee);
}

void Calls::callFunction(const Operand& function)
{
    std::vector<Argument> arguments;
    while (reader_.atParameter())
        arguments.push_back(argumentOf(reader_.next()));
    // The intermediate code lists the in-outs with the inputs; their slots come last.
    std::ranges::stable_partition(
        arguments, [](const Argument& argument) { return argument.direction != OperandClass::CalledFcInOut; });

    std::vector<uint32_t> slots;
    for (Argument& argument : arguments) {
        beforeCall(cg_, argument);
        slots.push_back(argument.slot);
    }
    emitFunctionCall(cg_, areaOfBlock(function.operandClass), function.value, slots);
    for (const Argument& argument : arguments)
        afterCall(cg_, argument);
}

void Calls::callFunctionBlock(const Operand& block, const Operand& instance)
{
    const Area area = areaOfBlock(block.operandClass);
    if (instance.operandClass == OperandClass::DB)
        callWithDataBlock(cg_, area, block.value, static_cast<uint16_t>(instance.value));
    else if (instance.operandClass == OperandClass::LocalStatic && cg_.hasInstance())
        callMultiInstance(cg_, area, block.value, instance.address.dis);
    else
        refuseInstruction("call( )");
    pointedAt_.clear();
}

void Calls::fbInputParam(const Instruction& instruction)
{
    const Operand& actual = instruction.q2;
    Operand formal = inInstance(cg_, instruction.q1, instruction.z);
    if (formal.operandClass == OperandClass::CalledFbInOut && isPassedByPointer(formal.type))
        formal.type = Type::Pointer;

    move(cg_, formal, actual);
    if (actual.address.storage && (isAny(formal.type) || isPointer(formal.type)))
        pointedAt_.push_back(actual.address.storage);
}

void Calls::fbOutputParam(const Instruction& instruction)
{
    const Operand formal = inInstance(cg_, instruction.q1, instruction.q2);
    if (instruction.z.kind == Kind::Reference)
        reader_.define(instruction.z, formal.address);
    else
        move(cg_, instruction.z, formal);
}

void call_SFC20(CGCodegen& cg, const Operand& sourceAny, const Operand& destinationAny)
{
    const Operand eno{Kind::Eno, Type::Bool};
    const Operand savedEno = cg.scratch(Type::Bool);
    const Operand ignoredResult = cg.scratch(Type::Int);
    move(cg, savedEno, eno);
    const uint32_t slots[] = {slotFor(cg, sourceAny), slotFor(cg, ignoredResult), slotFor(cg, destinationAny)};
    emitFunctionCall(cg, Area::Sfc, controller::kSfcBlockMove, slots);
    cg.beginOperation();
    move(cg, eno, savedEno);
}

} // namespace codegen
