// Integers and times are computed in 64 bits and REAL values in double precision; the result is then held against the
// range of its type.
#include "optimizer/folding/evaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace optimizer {
namespace {

using enum RG_DATA_TYPES;
using Code = INSTR_CODE;
using Errors = ROInstructionErrors;

// Lies just below the largest float and its counterpart just above the smallest normal one, so a
// nonzero result between them stays finite and normal when it is cast to float.
constexpr double kLargestReal = 3.4028234e38;
constexpr double kSmallestReal = 1.1754946e-38;
// Between the two exponents EXP stays within the limits of a REAL: e^-85 is about 1.2e-37 and e^86
// about 2.2e37.
constexpr double kLowestExponent = -85;
constexpr double kHighestExponent = 86;

/// 2089-12-31: a DATE_AND_TIME stores two digits of its year.
constexpr int64_t kLastDayOfDateAndTime = 36524;

Evaluation refused(Errors error)
{
    return {std::nullopt, error};
}

// Both limits are included. A NaN fails both comparisons and so never fits.
template <typename Limit, typename Number>
bool fitsInto(Number value)
{
    return value >= std::numeric_limits<Limit>::min() && value <= std::numeric_limits<Limit>::max();
}

Evaluation integerResult(RG_DATA_TYPES type, int64_t value)
{
    // A time of day wraps at midnight instead of overflowing: 23:00 plus 2 h is 90'000'000 ms and
    // gives 3'600'000, 01:00. The day is added before the second remainder because % keeps the
    // sign of the dividend: -3'600'000 becomes 82'800'000, 23:00.
    if (type == TimeOfDay)
        return {Value{type, (value % kMillisecondsPerDay + kMillisecondsPerDay) % kMillisecondsPerDay}};
    // A DATE_AND_TIME needs more than 32 bits, so it is held against its first and last day; the
    // other types must fit their 16 or 32 bits.
    const bool fits = type == DateAndTime ? value >= 0 && value / kMillisecondsPerDay <= kLastDayOfDateAndTime
                      : type == Int       ? fitsInto<int16_t>(value)
                                          : fitsInto<int32_t>(value);
    return fits ? Evaluation{Value{type, value}} : refused(Errors::Overflow);
}

Evaluation realResult(double value, Errors whenTooLarge)
{
    // An exact zero passes, but a result that is merely too small is refused, not folded to zero:
    // 1e-20 * 1e-20 is 1e-40 and gives an error.
    if (value != 0 && std::abs(value) < kSmallestReal)
        return refused(Errors::RealNotRepresentable);
    // Written as a negation so that NaN, for which every such comparison is false, is refused as
    // well.
    if (!(std::abs(value) <= kLargestReal))
        return refused(whenTooLarge);
    return {Value::ofReal(static_cast<float>(value))};
}

/// The arithmetic on integers and times beyond "both operands and the result are INT, or DINT".
struct TimeRule {
    Code code;
    RG_DATA_TYPES left, right, result;
};

// The order of the operands counts: TIME_OF_DAY + TIME has a row, TIME + TIME_OF_DAY has none and
// is not folded.
constexpr TimeRule kTimeRules[] = {
    {Code::Add, Time, Time, Time},
    {Code::Add, TimeOfDay, Time, TimeOfDay},
    {Code::Add, DateAndTime, Time, DateAndTime},
    {Code::Sub, Time, Time, Time},
    {Code::Sub, Date, Date, Time},
    {Code::Sub, TimeOfDay, TimeOfDay, Time},
    {Code::Sub, TimeOfDay, Time, TimeOfDay},
    {Code::Sub, DateAndTime, DateAndTime, Time},
    {Code::Sub, DateAndTime, Time, DateAndTime},
    {Code::Mul, Time, Int, Time},
    {Code::Mul, Time, DInt, Time},
    {Code::Div, Time, Int, Time},
    {Code::Div, Time, DInt, Time},
};

// Two integers of the same type keep it under each operator; all other pairs need a row in the
// table. INT with DINT has none, so it yields nothing.
std::optional<RG_DATA_TYPES> integerResultType(Code code, RG_DATA_TYPES left, RG_DATA_TYPES right)
{
    if (isInteger(left) && left == right)
        return left;
    for (const TimeRule& rule : kTimeRules) {
        if (rule.code == code && rule.left == left && rule.right == right)
            return rule.result;
    }
    return std::nullopt;
}

Evaluation divide(Code code, RG_DATA_TYPES type, int64_t dividend, int64_t divisor)
{
    // The quotient is tested for a remainder too: -2147483648 by -1 would give 2147483648, so both
    // DIV and MOD of that pair are left to run time.
    if (divisor == 0 || !fitsInto<int32_t>(dividend / divisor))
        return {};
    const int64_t value = code == Code::Div ? dividend / divisor : dividend % divisor;
    // An INT quotient wraps instead of being refused: -32768 / -1 is 32768, which the cast turns
    // back into -32768.
    return {Value{type, type == Int ? static_cast<int16_t>(value) : value}};
}

Evaluation integerArithmetic(Code code, const Value& left, const Value& right)
{
    const auto type = integerResultType(code, left.type, right.type);
    if (!type)
        return {};
    // A DATE counts days but the difference of two is a TIME in milliseconds. 24 days give
    // 2'073'600'000, which fits; 25 days give 2'160'000'000 and overflow.
    const int64_t unit = left.type == Date ? kMillisecondsPerDay : 1;
    switch (code) {
    case Code::Add: return integerResult(*type, left.integer + right.integer);
    case Code::Sub: return integerResult(*type, (left.integer - right.integer) * unit);
    case Code::Mul: return integerResult(*type, left.integer * right.integer);
    default: return divide(code, *type, left.integer, right.integer);
    }
}

Evaluation realArithmetic(Code code, double left, double right)
{
    switch (code) {
    case Code::Add: return realResult(left + right, Errors::Overflow);
    case Code::Sub: return realResult(left - right, Errors::Overflow);
    case Code::Mul: return realResult(left * right, Errors::Overflow);
    // A division by zero is neither a value nor an error, so it stays in the code.
    case Code::Div: return right == 0 ? Evaluation{} : realResult(left / right, Errors::Overflow);
    default: return {};
    }
}

// BOOL comes out as 8 here; bitResult, rotate and shift therefore treat BOOL apart.
int widthOf(RG_DATA_TYPES type)
{
    return type == DWord ? 32 : type == Word ? 16 : 8;
}

Evaluation bitResult(RG_DATA_TYPES type, uint64_t bits)
{
    // The 1 has 64 bits because a shift by 32 would be undefined in a 32-bit type. For a BYTE the
    // mask is 256 - 1 = 255.
    const uint64_t mask = type == Bool ? 1 : (uint64_t{1} << widthOf(type)) - 1;
    return {Value{type, static_cast<int64_t>(bits & mask)}};
}

Evaluation logic(Code code, const Value& left, const Value& right)
{
    if (!isBitString(left.type) || left.type != right.type)
        return {};
    switch (code) {
    case Code::And: return bitResult(left.type, left.integer & right.integer);
    case Code::Or: return bitResult(left.type, left.integer | right.integer);
    default: return bitResult(left.type, left.integer ^ right.integer);
    }
}

Evaluation rotate(Code code, const Value& value, int64_t count)
{
    if (value.type == Bool)
        return {value};
    const int width = widthOf(value.type);
    const uint64_t bits = value.integer;
    // A turn to the right is a turn to the left by the negated count. The cast wraps at 2^64,
    // which each width divides, so the remainder holds for negative counts: a BYTE turned right by
    // 3 has -3 mod 8 = 5 and is turned left by 5.
    const uint64_t toTheLeft = static_cast<uint64_t>(code == Code::RotateLeft ? count : -count) % width;
    // With toTheLeft 0 the second shift is by the full width, at most 32, which is defined for 64
    // bits and gives 0. BYTE 16#81 turned left by 1 is 16#102 | 16#01, and the mask leaves 16#03.
    return bitResult(value.type, bits << toTheLeft | bits >> (width - toTheLeft));
}

// The controller reads the count as an unsigned 16-bit number: a negative INT lies beyond every width and shifts all
// the bits out.
Evaluation shift(Code code, const Value& value, int64_t count)
{
    if (value.type == Bool)
        return bitResult(Bool, count == 0 ? value.integer : 0);
    const int width = widthOf(value.type);
    // Must come before the shifts below: in C++ a negative count, or one of 64 and more, is
    // undefined.
    if (count < 0 || count >= width)
        return bitResult(value.type, 0);
    const uint64_t bits = value.integer;
    return bitResult(value.type, code == Code::ShiftLeft ? bits << count : bits >> count);
}

Evaluation shiftOrRotate(Code code, const Value& value, const Value& count)
{
    // The count is looked at first, so a count of the wrong type is an error even when the value
    // could not be folded anyway.
    if (!isInteger(count.type))
        return refused(Errors::BadShiftCount);
    if (!isBitString(value.type))
        return {};
    const bool isRotation = code == Code::RotateLeft || code == Code::RotateRight;
    return isRotation ? rotate(code, value, count.integer) : shift(code, value, count.integer);
}

Evaluation compare(Code code, const Value& left, const Value& right)
{
    const bool asksForOrder = code != Code::Equal && code != Code::NotEqual;
    // Relies on the order of the enumerators: types declared after Time are not compared here.
    // Moving or inserting one changes what is folded. Bit strings can be equal or not, but have no
    // order.
    if (left.type != right.type || left.type > Time || (asksForOrder && isBitString(left.type)))
        return {};
    // The ordering is partial because a REAL may be NaN. The pair is then unordered, and of the
    // six comparisons only NotEqual is true.
    const std::partial_ordering order = left.type == Real ? left.real <=> right.real : left.integer <=> right.integer;
    switch (code) {
    case Code::Equal: return bitResult(Bool, order == 0);
    case Code::NotEqual: return bitResult(Bool, order != 0);
    case Code::GreaterEqual: return bitResult(Bool, order >= 0);
    case Code::Greater: return bitResult(Bool, order > 0);
    case Code::LessEqual: return bitResult(Bool, order <= 0);
    default: return bitResult(Bool, order < 0);
    }
}

Evaluation changeSign(Code code, const Value& operand)
{
    if (operand.type == Real)
        return {Value::ofReal(code == Code::Neg ? -operand.real : std::abs(operand.real))};
    if (!isInteger(operand.type))
        return {};
    // The most negative number has no positive counterpart: negating INT -32768 gives 32768 in 64
    // bits, which integerResult refuses as an overflow.
    return integerResult(operand.type, code == Code::Neg ? -operand.integer : std::abs(operand.integer));
}

Evaluation wholeNumber(RG_DATA_TYPES type, double value)
{
    if (!isInteger(type))
        return {};
    // The test comes before the cast, which is undefined for a double beyond 64 bits.
    // integerResult then applies the narrower range: 40000.0 passes here but overflows as an INT.
    return fitsInto<int32_t>(value) ? integerResult(type, static_cast<int64_t>(value)) : refused(Errors::Overflow);
}

Evaluation realFunction(Code code, RG_DATA_TYPES resultType, double x)
{
    const auto result = [](double value) { return realResult(value, Errors::RealNotRepresentable); };
    const Evaluation outsideDomain = refused(Errors::OutsideDomain);
    switch (code) {
    case Code::Round: return wholeNumber(resultType, roundToNearest(x));
    case Code::Trunc: return wholeNumber(resultType, std::trunc(x));
    // NaN fails this comparison and counts as outside the domain.
    case Code::ArcCos: return std::abs(x) <= 1 ? result(std::acos(x)) : outsideDomain;
    case Code::ArcSin: return std::abs(x) <= 1 ? result(std::asin(x)) : outsideDomain;
    case Code::ArcTan: return result(std::atan(x));
    case Code::Cos: return result(std::cos(x));
    case Code::Sin: return result(std::sin(x));
    case Code::Tan: return result(std::tan(x));
    case Code::Ln: return x > 0 ? result(std::log(x)) : outsideDomain;
    case Code::Sqrt: return x > 0 ? result(std::sqrt(x)) : outsideDomain;
    case Code::Exp:
        return x >= kLowestExponent && x <= kHighestExponent ? result(std::exp(x)) : refused(Errors::ExponentTooLarge);
    default: return {};
    }
}

} // namespace

Evaluation evaluateUnary(Code code, RG_DATA_TYPES resultType, const Value& operand)
{
    if (code == Code::Neg || code == Code::Abs)
        return changeSign(code, operand);
    if (code == Code::Not)
        return isBitString(operand.type) ? bitResult(operand.type, ~operand.integer) : Evaluation{};
    return operand.type == Real ? realFunction(code, resultType, operand.real) : Evaluation{};
}

Evaluation evaluateBinary(Code code, const Value& left, const Value& right)
{
    switch (code) {
    case Code::Add:
    case Code::Sub:
    case Code::Mul:
    case Code::Div:
    case Code::Mod:
        // A REAL paired with another type goes on to integerArithmetic, which finds no result type
        // for it and leaves it unfolded.
        if (left.type == Real && right.type == Real)
            return realArithmetic(code, left.real, right.real);
        return integerArithmetic(code, left, right);
    case Code::And:
    case Code::Or:
    case Code::Xor: return logic(code, left, right);
    case Code::RotateLeft:
    case Code::RotateRight:
    case Code::ShiftLeft:
    case Code::ShiftRight: return shiftOrRotate(code, left, right);
    case Code::Equal:
    case Code::NotEqual:
    case Code::GreaterEqual:
    case Code::Greater:
    case Code::LessEqual:
    case Code::Less: return compare(code, left, right);
    default: return {};
    }
}

double roundToNearest(double value)
{
    double whole = 0;
    const double fraction = std::modf(std::abs(value), &whole);
    // A half goes up only when the whole part is odd: 2.5 stays at 2 and 3.5 becomes 4. The sign
    // is put back last, so -2.5 gives -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2) != 0))
        whole += 1;
    return std::copysign(whole, value);
}

} // namespace optimizer
