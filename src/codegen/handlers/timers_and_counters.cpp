// The first parameter names the timer or counter. Each further one is one instruction on it: an input is loaded and
// then acts, an output is read and then stored. The input S only waits in the RLO for the preset that follows it.
#include "codegen/handlers/timers_and_counters.h"

#include "codegen/emitter/ok_check.h"

#include <span>

namespace codegen {
namespace {

using enum Operation;

constexpr uint32_t kNumberParameter = 1;
constexpr uint32_t kDigitBits = 4;

// The largest value of each digit, from the lowest. The last one of a time is its base.
constexpr uint32_t kCountDigits[] = {9, 9, 9};
constexpr uint32_t kTimeDigits[] = {9, 9, 9, 3};

// The result, the binary value and Q follow the inputs.
constexpr Operation kOutputs[] = {LoadBcd, Load, And};

struct Function {
    uint32_t callNumber;
    Area area;
    std::initializer_list<Operation> inputs; // behind the number
};

const Function kFunctions[] = {
    {10, Area::Counter, {CountDown, None, SetCounter, Reset}},          // S_CD
    {11, Area::Counter, {CountUp, None, SetCounter, Reset}},            // S_CU
    {12, Area::Counter, {CountUp, CountDown, None, SetCounter, Reset}}, // S_CUD
    {20, Area::Timer, {None, StartOnDelay, Reset}},                     // S_ODT
    {21, Area::Timer, {None, StartStoredOnDelay, Reset}},               // S_ODTS
    {22, Area::Timer, {None, StartOffDelay, Reset}},                    // S_OFFDT
    {23, Area::Timer, {None, StartExtendedPulse, Reset}},               // S_PEXT
    {24, Area::Timer, {None, StartPulse, Reset}},                       // S_PULSE
};

[[noreturn]] void refuseParameter()
{
    refuse(Message::Inconsistent, "timerCounter");
}

const Function& functionNumbered(uint32_t callNumber)
{
    for (const Function& function : kFunctions)
        if (function.callNumber == callNumber)
            return function;
    refuseParameter();
}

Operation operationAt(std::span<const Operation> operations, size_t index)
{
    if (index >= operations.size())
        refuseParameter();
    return operations[index];
}

// Clears OK and the RLO when a digit of the preset in AKKU1 is too large, so that an invalid preset sets nothing, and
// leaves both alone when the preset is valid. The preset waits in AR1, the RLO in a temporary.
void checkDigits(CGCodegen& cg, std::span<const uint32_t> largestDigits)
{
    Operand condition = cg.scratch(Type::Bool);
    cg.transferVKE(condition);
    cg.transferAKKU1(CGREGISTER::Ar1);

    OkCheck check(cg);
    for (uint32_t digit = 0; digit < largestDigits.size(); ++digit) {
        if (digit != 0) {
            cg.loadAKKU1(dword(digit * kDigitBits));
            cg.awl({Ar1ToAccu, ShiftRightDword});
        }
        cg.awl(AndDword, dword(0xF));
        cg.compareWith(dword(largestDigits[digit]), Condition::Greater, CompareDint);
        check.failIf(JumpIfTrue);
    }
    check.pass(condition);

    cg.awl(Ar1ToAccu);
    cg.beginLogicString(condition);
}

class TimerOrCounter {
public:
    TimerOrCounter(CGCodegen& cg, const Function& function, const Operand& number)
        : cg_(cg), function_(function),
          number_(number.kind == Operand::Kind::Numbered ? number : cg.readableNumber(number, Keep::Nothing))
    {
    }

    void input(uint32_t parameter, Operand& actual)
    {
        const Operation operation = operationAt(function_.inputs, parameter - kNumberParameter - 1);
        cg_.loadAKKU1OrVKE(actual);
        actual.release();
        if (actual.type != Type::Bool && cg_.options().okFlag)
            checkDigits(cg_, function_.area == Area::Timer ? std::span<const uint32_t>(kTimeDigits) : kCountDigits);
        if (operation != None)
            timerCounter(operation);
    }

    void output(uint32_t parameter, const Operand& actual)
    {
        timerCounter(operationAt(kOutputs, parameter - kNumberParameter - 1 - function_.inputs.size()));
        cg_.transfer(actual);
    }

private:
    void timerCounter(Operation operation)
    {
        Item item = cg_.itemForNumber(operation, function_.area, number_);
        item.firstCheck = operation == And;
        cg_.appender().add(item);
    }

    CGCodegen& cg_;
    const Function& function_;
    Operand number_;
};

} // namespace

void callTimerOrCounter(CGCodegen& cg, InstructionReader& reader, uint32_t callNumber)
{
    if (!reader.atParameter())
        refuseParameter();
    const Instruction first = reader.next();
    if (first.z.kind != Operand::Kind::Formal || first.z.value != kNumberParameter)
        refuseParameter();
    TimerOrCounter element(cg, functionNumbered(callNumber), first.q1);

    while (reader.atParameter()) {
        Instruction parameter = reader.next();
        cg.beginOperation();
        if (parameter.code == INSTR_CODE::FcInputParam)
            element.input(parameter.z.value, parameter.q1);
        else
            element.output(parameter.q1.value, parameter.z);
    }
}

} // namespace codegen
