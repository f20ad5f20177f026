// The type-check table decides whether an operator takes its operands. Then the literals get their types, the narrower
// operand is widened, and one instruction computes the result.
#include "frontend/expressions/operators.h"

#include "frontend/context.h"
#include "frontend/expressions/conversions.h"
#include "frontend/expressions/literals.h"
#include "frontend/types/type_table.h"

#include <algorithm>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

// Links an operator to its instruction and to the library functions that certain operand types
// need. An empty name means that no function is required.
struct BinaryOperator {
    Operator op;
    INSTR_CODE instruction;

    // The library functions to which the optimizer turns for these operands.
    std::string_view forDateAndTime;
    std::string_view forString;
};

// Both kinds of division share one instruction, and the operand types tell them apart. An operator
// that the type-check table accepts must have a row here, since rcBinaryOperation uses the row it
// finds without a check.
constexpr BinaryOperator kBinaryOperators[] = {
    {Operator::Or, INSTR_CODE::Or},
    {Operator::Xor, INSTR_CODE::Xor},
    {Operator::And, INSTR_CODE::And},
    {Operator::Equal, INSTR_CODE::Equal, "EQ_DT", "EQ_STRNG"},
    {Operator::NotEqual, INSTR_CODE::NotEqual, "NE_DT", "NE_STRNG"},
    {Operator::Less, INSTR_CODE::Less, "LT_DT", "LT_STRNG"},
    {Operator::LessOrEqual, INSTR_CODE::LessEqual, "LE_DT", "LE_STRNG"},
    {Operator::Greater, INSTR_CODE::Greater, "GT_DT", "GT_STRNG"},
    {Operator::GreaterOrEqual, INSTR_CODE::GreaterEqual, "GE_DT", "GE_STRNG"},
    {Operator::Add, INSTR_CODE::Add, "AD_DT_TM"},
    {Operator::Subtract, INSTR_CODE::Sub, "SB_DT_TM"},
    {Operator::Multiply, INSTR_CODE::Mul},
    {Operator::Divide, INSTR_CODE::Div},
    {Operator::IntegerDivide, INSTR_CODE::Div},
    {Operator::Modulo, INSTR_CODE::Mod},
};

// The left operand decides, which works because a DATE_AND_TIME added to a TIME has been moved to
// the left. Subtraction also looks at the right: two DATE_AND_TIME values need SB_DT_DT, while
// taking off a TIME needs SB_DT_TM.
std::string_view libraryFunctionOf(const BinaryOperator& binary, TypeCode left, TypeCode right)
{
    if (left == String)
        return binary.forString;
    if (left != DateAndTime)
        return {};
    return binary.op == Operator::Subtract && right == DateAndTime ? "SB_DT_DT" : binary.forDateAndTime;
}

// A TIME divided by an integer counts as well, but not an integer divided by a TIME.
bool dividesIntegers(TypeCode left, TypeCode right)
{
    return (isInteger(left) || left == Time) && isInteger(right);
}

void typeLiterals(Context& context, Operator op, TypeCode result, Value& left, Value& right)
{
    // The result type of a comparison says nothing of what is compared, so the operands are asked
    // instead.
    const bool comparesNumbers = rcIsComparison(op) && isNumeric(left.code()) && isNumeric(right.code());
    // Both literals are typed in the same way, as numbers or as bit strings; in a sum with a
    // numeric result, for instance, both become numbers.
    const bool asNumbers = comparesNumbers || isNumeric(result) || left.code() == Time;
    const auto typeLiteral = asNumbers ? rcTypeLiteralAsNumber : rcTypeLiteralAsBits;
    typeLiteral(context, right);
    typeLiteral(context, left);
}

void widenOperands(Context& context, Operator op, TypeCode result, Value& left, Value& right)
{
    // Results of these types keep their operands as they are, except that an INT on the right,
    // such as a factor of a TIME, is widened to DINT.
    if (isOneOf(result, TimeOfDay, Time, DateAndTime)) {
        if (right.code() == Int)
            rcEmitConversion(context, right, DInt);
        return;
    }
    // The larger type code wins, so this depends on the enumeration listing wider types after
    // narrower ones. A division that is still Divide here converts both operands to REAL.
    const TypeCode common = op == Operator::Divide ? Real : std::max(left.code(), right.code());
    rcEmitConversion(context, left, common);
    rcEmitConversion(context, right, common);
}

// The erroneous value returned keeps the surrounding operators from reporting the same mistake
// again.
Value refuse(Context& context, Message message, std::string_view cause = {})
{
    context.diagnostics.error(message, cause);
    return erroneousValue(context);
}

} // namespace

// The order matters: operands are swapped and the operator settled before the table is asked, and
// nothing is emitted until types and access have both passed.
Value rcBinaryOperation(Context& context, Operator op, Value left, Value right)
{
    if (left.isErroneous() || right.isErroneous())
        return erroneousValue(context);
    // Puts the DATE_AND_TIME on the left, the side that libraryFunctionOf examines, so TIME + DT
    // is handled as DT + TIME.
    if (op == Operator::Add && left.code() == Time && right.code() == DateAndTime)
        std::swap(left, right);
    // Must come before widenOperands, which would turn both sides of a Divide into REAL. For 7 / 2
    // the operands stay integers.
    if (op == Operator::Divide && dividesIntegers(left.code(), right.code()))
        op = Operator::IntegerDivide;

    const TypeCode result = context.typeCheck.binaryResult(op, *left.type, *right.type);
    if (result == Void)
        return refuse(context, Message::InvalidOperands, refusedTypes(*left.type, *right.type));
    // The table looks at types alone, so whether the operands may be read is checked separately.
    for (const Value* operand : {&left, &right}) {
        if (!isReadable(operand->access))
            return refuse(context, Message::InvalidOperands, unreadableCause(operand->access, "an operand"));
    }
    // Literals are typed first, because the widening compares type codes and needs the final ones.
    typeLiterals(context, op, result, left, right);
    widenOperands(context, op, result, left, right);

    const BinaryOperator& binary = *std::ranges::find(kBinaryOperators, op, &BinaryOperator::op);
    const Operand operand = context.emitter.emitBinary(binary.instruction, result, left.operand, right.operand);
    // Uses the types that the operands have after widening, which are those that the instruction
    // works on.
    if (const std::string_view function = libraryFunctionOf(binary, left.code(), right.code()); !function.empty())
        context.environment.requireLibraryFunction(function);
    return valueOf(context, operand);
}

// A literal that can be folded, such as the 5 in -5, is changed in place and needs no instruction.
// Anything else goes through the type-check table.
Value rcUnaryMinus(Context& context, Value value)
{
    if (value.isErroneous() || rcNegateLiteral(context, value))
        return value;
    const TypeCode result = context.typeCheck.unaryResult(Operator::Negate, *value.type);
    if (result == Void) {
        // The value keeps its type, so that the operator that takes it still has its own say.
        context.diagnostics.error(Message::OperatorNotDefined);
        // Without its entry and marked read-only, the value no longer passes for the variable that
        // it came from.
        value.entry = nullptr;
        value.access = Access::ReadOnly;
        return value;
    }
    return valueOf(context, context.emitter.rcEmitUnary(INSTR_CODE::Neg, result, value.operand));
}

Value rcNotOperation(Context& context, Value value)
{
    const TypeCode allowed = context.typeCheck.unaryResult(Operator::Not, *value.type);
    // An erroneous operand is passed on without another message, whereas Void means that the
    // operator is not defined for the type.
    if (allowed == Erroneous)
        return erroneousValue(context);
    if (allowed == Void)
        return refuse(context, Message::OperatorNotDefined);
    if (!isReadable(value.access))
        return refuse(context, Message::InvalidOperands, unreadableCause(value.access, "the operand"));
    // The result takes the operand's own bit-string type, which for a literal is settled only
    // here. The table's answer serves just to admit the operand.
    const TypeCode result = rcTypeLiteralAsBits(context, value);
    return valueOf(context, context.emitter.rcEmitUnary(INSTR_CODE::Not, result, value.operand));
}

} // namespace frontend
