// Folds two constants. Integers, durations and points in time are all computed as 64-bit numbers, the last two in
// milliseconds, and must then fit the type of the result.
#include "frontend/constants/constant_arithmetic.h"

#include "base/dates.h"

#include <cmath>
#include <utility>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

// Computes the value of an arithmetic operator on two constants, or the negation of one, during
// the compile. The type table decides the type of the result; reals are then computed as double
// and everything else as 64-bit integers, and the outcome is accepted only if it lies within the
// range of that type. Erroneous operands give an erroneous result without a further message.
// Negation stands apart: it reports nothing itself and returns an empty optional where there is no
// result.
constexpr double kLargestFoldedReal = 1.7e38;
constexpr double kSmallestFoldedReal = 1.7e-38;

int64_t startOf(CalendarDate date)
{
    // Widened before the product, because 50 days are already 4,320,000,000 milliseconds, more
    // than 32 bits hold.
    return int64_t{rgDateToDunmarDate(date.day, date.month, date.year)} * kMillisecondsPerDay;
}

int64_t widened(const ConstantValue& value)
{
    if (value.type == Date)
        return startOf(value.date);
    // A point in time holds its date and the milliseconds since midnight separately, so both are
    // added up here.
    return value.integer() + (value.type == DateAndTime ? startOf(value.date) : 0);
}

double asReal(const ConstantValue& value)
{
    return value.type == Real ? static_cast<double>(value.real()) : value.integer();
}

// Every operator not named divides, so callers must rule out a zero divisor for integers and
// handle the modulo themselves. Integer division truncates towards zero: -7 / 2 gives -3.
template <typename Number>
Number apply(Operator op, Number left, Number right)
{
    switch (op) {
    case Operator::Add: return left + right;
    case Operator::Subtract: return left - right;
    case Operator::Multiply: return left * right;
    default: return left / right;
    }
}

std::optional<ConstantValue> dateAndTimeAt(int64_t milliseconds)
{
    // Negative values must be gone before the split into days and the rest of a day. For example,
    // 90,000,000 milliseconds are one whole day and 3,600,000 milliseconds, which is 01:00 on the
    // next day.
    if (milliseconds < 0 || milliseconds >= startOf({.year = kLastDateAndTimeYear + 1}))
        return std::nullopt;
    uint16_t day = 0;
    uint16_t month = 0;
    uint16_t year = 0;
    rgDunmarDateToDate(static_cast<uint32_t>(milliseconds / kMillisecondsPerDay), day, month, year);
    const CalendarDate date{static_cast<uint8_t>(day), static_cast<uint8_t>(month), year};
    return ConstantValue{DateAndTime, static_cast<uint32_t>(milliseconds % kMillisecondsPerDay), date};
}

std::optional<ConstantValue> narrowed(int64_t value, TypeCode type)
{
    if (type == DateAndTime)
        return dateAndTimeAt(value);
    // A time of day does not wrap round midnight: 23 hours plus 2 hours make 90,000,000
    // milliseconds and are refused. Other types must fit 32 bits with a sign, so 2,147,483,647 + 1
    // is refused as well.
    const bool fits = type == TimeOfDay ? value >= 0 && value < kMillisecondsPerDay : std::in_range<int32_t>(value);
    if (!fits)
        return std::nullopt;
    if (isInteger(type))
        return ConstantValue::ofInteger(static_cast<int32_t>(value));
    return ConstantValue{type, static_cast<uint32_t>(value)};
}

// What a fold that failed gives, so that the operators after it are still checked: the value 1 of the result type.
ConstantValue failed(Message message, TypeCode type, Diagnostics& diagnostics)
{
    diagnostics.error(message);
    if (type == Real)
        return ConstantValue::ofReal(1.0F);
    if (isInteger(type))
        return ConstantValue::ofInteger(1);
    return {type, 1};
}

ConstantValue foldReals(Operator op, double left, double right, Diagnostics& diagnostics)
{
    const bool isDivision = op == Operator::Divide;
    if (isDivision && right == 0)
        return failed(Message::DivisionByZero, Real, diagnostics);
    const double result = apply(op, left, right);
    // Tested as double, before the cast to float. An exact zero, as from 1.0 - 1.0, is accepted,
    // while a tiny result such as 1.0e-40 is refused.
    if (std::abs(result) > kLargestFoldedReal || (result != 0 && std::abs(result) < kSmallestFoldedReal))
        return failed(isDivision ? Message::DivisionByZero : Message::ConstantOutOfRange, Real, diagnostics);
    return ConstantValue::ofReal(static_cast<float>(result));
}

ConstantValue foldIntegers(Operator op, int64_t left, int64_t right, TypeCode type, Diagnostics& diagnostics)
{
    // Both zero divisors must be caught before anything is computed, since C++ leaves integer
    // division and remainder by zero undefined.
    if (right == 0 && op == Operator::IntegerDivide)
        return failed(Message::DivisionByZero, type, diagnostics);
    if (right == 0 && op == Operator::Modulo)
        return failed(Message::ConstantOutOfRange, type, diagnostics);
    const auto result = narrowed(op == Operator::Modulo ? left % right : apply(op, left, right), type);
    return result ? *result : failed(Message::ConstantOutOfRange, type, diagnostics);
}

} // namespace

ConstantValue foldConstants(Operator op, const ConstantValue& left, const ConstantValue& right,
                            const TypeCheckTable& table, Diagnostics& diagnostics)
{
    if (left.isErroneous() || right.isErroneous())
        return {};
    // Must happen before the table is asked, so that 7 / 2 is looked up and computed as an integer
    // division, giving 3.
    if (op == Operator::Divide && isInteger(left.type) && isInteger(right.type))
        op = Operator::IntegerDivide;

    const bool hasNil = left.type == AnyPointer || right.type == AnyPointer;
    const TypeCode type = hasNil ? Void : table.binaryResult(op, left.type, right.type);
    // An operator without a result for these types still computes, on the values 1 and 1, so that a division by what
    // it gives is reported too.
    if (type == Void) {
        diagnostics.error(Message::OperatorNotDefined);
        // A subtraction gives 1 - 1 = 0 here, so a division by it meets a zero divisor.
        return foldIntegers(op == Operator::Divide ? Operator::IntegerDivide : op, 1, 1, Int, diagnostics);
    }
    if (type == Real)
        return foldReals(op, asReal(left), asReal(right), diagnostics);
    return foldIntegers(op, widened(left), widened(right), type, diagnostics);
}

std::optional<ConstantValue> negated(const ConstantValue& value)
{
    constexpr uint32_t leastDInt = 0x8000'0000;
    if (value.isErroneous())
        return value;
    // Reals must be dealt with before the bits are compared, because -0.0 has the same bits as the
    // least DINT.
    if (value.type == Real)
        return ConstantValue::ofReal(-value.real());
    // The least DINT has no positive counterpart. Only the DWORD 2,147,483,648 can be negated to
    // it, with its bits unchanged.
    if (value.bits == leastDInt)
        return value.type == DWord ? std::optional(ConstantValue{DInt, leastDInt}) : std::nullopt;
    // Unsigned subtraction wraps round by definition: 5 becomes 0xFFFFFFFB, which is -5. The type
    // is kept.
    if (isOneOf(value.type, DInt, Time))
        return ConstantValue{value.type, 0 - value.bits};
    if (isInteger(value.type))
        return ConstantValue::ofInteger(-value.integer());
    return std::nullopt;
}

} // namespace frontend
