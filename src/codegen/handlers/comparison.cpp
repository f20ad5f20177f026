// Comparisons. Numbers are compared in the accumulators, BOOLs by bit logic. The optimizer has already turned those of
// STRING and DATE_AND_TIME into calls.
#include "codegen/handlers/operations.h"

#include <utility>

namespace codegen {
namespace {

using enum Operation;

Condition conditionOf(INSTR_CODE code)
{
    switch (code) {
    case INSTR_CODE::Equal: return Condition::Equal;
    case INSTR_CODE::NotEqual: return Condition::NotEqual;
    case INSTR_CODE::GreaterEqual: return Condition::GreaterOrEqual;
    case INSTR_CODE::Greater: return Condition::Greater;
    case INSTR_CODE::LessEqual: return Condition::LessOrEqual;
    case INSTR_CODE::Less: return Condition::Less;
    default: refuseInstruction("comparison");
    }
}

// Only the type of the left operand counts, so the right one has to come in the same width. DATE
// needs its high half cleared for the 32-bit comparison, which dintToDate sees to.
Operation comparisonFor(Type type)
{
    switch (type) {
    case Type::Byte:
    case Type::Char:
    case Type::Word:
    case Type::Int: return CompareInt;
    case Type::Date: // unsigned: as an INT, the days from 2079-09-19 on would come first
    case Type::DWord:
    case Type::DInt:
    case Type::TimeOfDay:
    case Type::Time: return CompareDint;
    case Type::Real: return CompareReal;
    case Type::DateAndTime:
    case Type::String: refuseInstruction("comparison");
    default: refuse(Message::Inconsistent, "compare");
    }
}

void compareNumbers(CGCodegen& cg, Operand& left, Operand& right, Condition condition)
{
    const Operation comparison = comparisonFor(left.type);
    // The left operand goes first because loading the right one then moves it to AKKU2. For 7 > 5,
    // AKKU2 holds 7 and AKKU1 holds 5, so the condition applies as written and needs no mirroring.
    cg.loadAKKU1(left);
    left.release();

    cg.registers().forgetNonTemporaries(CGREGISTER::Akku1);
    if (!right.isTemporary)
        cg.registers().forgetNonTemporaries(CGREGISTER::Akku2);
    cg.loadAKKU1(right, Keep::Akku1);
    right.release();
    cg.cmpAKKU2AKKU1(condition, comparison);
}

void compareBits(CGCodegen& cg, Operand& left, Operand& right, Condition condition)
{
    if (condition != Condition::Equal && condition != Condition::NotEqual)
        refuse(Message::TypeNotSupported, "compare");
    const bool wantsEqual = condition == Condition::Equal;

    // Equality is symmetric, so a constant may change sides, and the short form below has to test
    // `right` only.
    if (left.kind == Operand::Kind::Constant)
        std::swap(left, right);
    if (right.kind == Operand::Kind::Constant) {
        cg.loadVKE(left);
        left.release();
        // The variable itself answers x = TRUE and x <> FALSE. For x = FALSE the two sides are
        // true and false, for x <> TRUE false and true, and the RLO is negated.
        if (wantsEqual != (right.value != 0))
            cg.awl(Not);
        return;
    }

    // (left AND right) OR (NOT left AND NOT right), or the same with `right` negated.
    cg.awl({Clear, OpenOr});
    cg.loadVKE(left);
    cg.concatVKE(right, wantsEqual ? And : AndNot);
    cg.awl(Or);
    // Both operands are read a second time below; cleared here, their test operands go with the
    // first reads only.
    left.testOperand = right.testOperand = kNoTestOperand;
    cg.concatVKE(left, AndNot);
    cg.concatVKE(right, wantsEqual ? AndNot : And);
    cg.awl(CloseNesting);
}

} // namespace

// Either helper leaves its result in the RLO, so one store serves both. The type of Q1 alone picks
// the helper.
void comparison(CGCodegen& cg, Instruction& instruction)
{
    const auto compare = instruction.q1.type == Type::Bool ? compareBits : compareNumbers;
    compare(cg, instruction.q1, instruction.q2, conditionOf(instruction.code));
    cg.transferVKE(instruction.z);
}

} // namespace codegen
