// Arithmetic and logic with two operands. The left one goes to AKKU2 and the right one to AKKU1; BOOLs meet in the RLO.
#include "codegen/emitter/ok_check.h"
#include "codegen/handlers/conversions.h"
#include "codegen/handlers/operations.h"

#include <utility>

namespace codegen {
namespace {

using enum Operation;

// The operation for each kind of result.
struct BinaryRule {
    INSTR_CODE code;
    bool isCommutative;
    Operation forBool, forWord, forDword;
    Operation forInt, forDint, forReal;
};

constexpr BinaryRule kRules[] = {
    {INSTR_CODE::And, true, And, AndWord, AndDword},
    {INSTR_CODE::Or, true, Or, OrWord, OrDword},
    {INSTR_CODE::Xor, true, Xor, XorWord, XorDword},
    {INSTR_CODE::Add, true, None, None, None, AddInt, AddDint, AddReal},
    {INSTR_CODE::Sub, false, None, None, None, SubInt, SubDint, SubReal},
    {INSTR_CODE::Mul, true, None, None, None, MulInt, MulDint, MulReal},
    {INSTR_CODE::Div, false, None, None, None, DivInt, DivDint, DivReal},
    {INSTR_CODE::Mod, false, None, None, None, ModDint, ModDint},
};

const BinaryRule& ruleFor(INSTR_CODE code)
{
    for (const BinaryRule& rule : kRules)
        if (rule.code == code)
            return rule;
    refuseInstruction("arithmetic2");
}

Operation operationFor(const BinaryRule& rule, Type result)
{
    switch (result) {
    case Type::Bool: return rule.forBool;
    case Type::Byte:
    case Type::Word: return rule.forWord;
    case Type::DWord: return rule.forDword;
    case Type::Int: return rule.forInt;
    case Type::DInt: return rule.forDint;
    case Type::Real: return rule.forReal;
    case Type::Time: return rule.code == INSTR_CODE::Mod ? None : rule.forDint;
    case Type::TimeOfDay: return rule.code == INSTR_CODE::Add || rule.code == INSTR_CODE::Sub ? rule.forDint : None;
    default: return None;
    }
}

void combineBits(CGCodegen& cg, Operand& left, Operand& right, Operation logic)
{
    const bool rightIsAtHand = !cg.holds(CGREGISTER::Rlo, left) && cg.holds(CGREGISTER::Rlo, right);
    if (left.kind == Operand::Kind::Constant || (rightIsAtHand && right.kind != Operand::Kind::Constant))
        std::swap(left, right);
    cg.beginLogicString(left);
    cg.concatVKE(right, logic);
    right.release();
}

// Exchanges the operands where that saves a load, so that `left` is always the one in AKKU2.
void loadOperands(CGCodegen& cg, Operand& left, Operand& right, bool isCommutative)
{
    if (isCommutative && !cg.holds(CGREGISTER::Akku1, left) && cg.heldAnywhere(right))
        std::swap(left, right);
    cg.loadAKKU1(left);
    left.release();

    const bool isLoadedAlready = isCommutative && cg.holds(CGREGISTER::Akku2, right);
    if (!isLoadedAlready)
        cg.loadAKKU1(right, Keep::Akku1);
    right.release();
    if (isLoadedAlready)
        std::swap(left, right);
}

// A TIME of any size is first brought within a day, so that the sum or difference with a TIME_OF_DAY cannot overflow
// before it wraps at midnight. Leaves the TIME_OF_DAY in AKKU2 and the reduced TIME in AKKU1.
void loadTimeOfDayOperands(CGCodegen& cg, Operand& timeOfDay, Operand& time)
{
    if (timeOfDay.type == Type::Time)
        std::swap(timeOfDay, time);
    cg.loadAKKU1(time);
    time.release();
    cg.loadAKKU1(dword(kMillisecondsPerDay));
    cg.awl(ModDint);
    cg.loadAKKU1(timeOfDay, Keep::Akku1);
    timeOfDay.release();
    cg.awl(SwapAccus);
}

void widenIntOperands(CGCodegen& cg, Type left, Type right)
{
    if (right == Type::Int)
        cg.awl(IntToDint);
    if (left == Type::Int)
        cg.awl({SwapAccus, IntToDint, SwapAccus});
}

// Brings the sum or difference in AKKU1 back into the day. An overflow clears OK first, and the sum is brought into
// the day all the same, so that the value does not depend on the option.
void wrapTimeOfDay(CGCodegen& cg)
{
    checkOverflow(cg);
    cg.loadAKKU1(dword(kMillisecondsPerDay));
    cg.awl(ModDint);

    const Label negative = cg.newLabel();
    const Label end = cg.newLabel();
    cg.jumpLabel(negative, JumpIfNegative);
    cg.jumpLabel(end, Jump);
    cg.label(negative);
    cg.loadAKKU1(dword(kMillisecondsPerDay));
    cg.awl(AddDint);
    cg.label(end);
}

void function2(CGCodegen& cg, const BinaryRule& rule, Operation operation, const Instruction& instruction)
{
    if (operation == rule.forDint)
        widenIntOperands(cg, instruction.q1.type, instruction.q2.type);
    cg.awl(operation);

    if (instruction.z.type == Type::TimeOfDay)
        return wrapTimeOfDay(cg);
    if (instruction.q1.type == Type::Date) {
        cg.loadAKKU1(dword(kMillisecondsPerDay));
        cg.awl(MulDint);
    }
    if (rule.forBool == None)
        checkOverflow(cg);
}

} // namespace

void arithmetic2(CGCodegen& cg, Instruction& instruction)
{
    const BinaryRule& rule = ruleFor(instruction.code);
    if (!rule.isCommutative && instruction.q1.type == Type::Bool)
        refuseInstruction("arithmetic2");
    const Operation operation = operationFor(rule, instruction.z.type);
    if (operation == None)
        refuse(Message::TypeNotSupported, "function2");

    if (instruction.z.type == Type::Bool) {
        combineBits(cg, instruction.q1, instruction.q2, operation);
    } else {
        if (instruction.z.type == Type::TimeOfDay)
            loadTimeOfDayOperands(cg, instruction.q1, instruction.q2);
        else
            loadOperands(cg, instruction.q1, instruction.q2, rule.isCommutative);
        function2(cg, rule, operation, instruction);
    }
    cg.transfer(instruction.z);
}

} // namespace codegen
