// Most conversions keep the number and only ask for a range. Those from and to text give what the standard library
// gives at run time.
#include "optimizer/folding/conversion.h"

#include "optimizer/folding/evaluation.h"

#include "icode/constants/time_constants.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace optimizer {
namespace {

using enum RG_DATA_TYPES;

// In milliseconds; the upper end of the TIME to JVTIME row, so 9'990'000 still fits and 9'990'001
// does not.
constexpr int64_t kLongestJvTime = 9'990'000;

// Both ends belong to the range; left at its defaults it admits every 64-bit integer.
struct Range {
    int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t highest = std::numeric_limits<int64_t>::max();
};

template <typename Number>
constexpr Range kRangeOf{std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max()};
constexpr Range kAnyValue;

// `source` is a family as widestOfFamily gives it, `target` the exact type. A pair without a row
// has no conversion through keepNumber.
struct Rule {
    RG_DATA_TYPES source, target;
    Range range;
};

/// DWORD stands for every bit string and DINT for both integers.
constexpr Rule kRules[] = {
    {DWord, Bool, {0, 1}},
    {DWord, Byte, kRangeOf<uint8_t>},
    {DWord, Char, kRangeOf<uint8_t>},
    {DWord, Word, kRangeOf<uint16_t>},
    {DWord, Int, kRangeOf<uint16_t>},
    {DWord, DWord, kAnyValue},
    {DWord, DInt, kAnyValue},
    {DInt, Char, kRangeOf<uint8_t>},
    {DInt, Word, kRangeOf<int16_t>},
    {DInt, Int, kRangeOf<int16_t>},
    {DInt, DWord, kAnyValue},
    {DInt, DInt, kAnyValue},
    {DInt, Time, kAnyValue},
    {DInt, Date, kRangeOf<uint16_t>},
    {DInt, TimeOfDay, {0, kMillisecondsPerDay - 1}},
    {Char, Byte, kAnyValue},
    {Char, Int, kAnyValue},
    {Time, DInt, kAnyValue},
    {Time, JvTime, {0, kLongestJvTime}},
    {JvTime, Time, kAnyValue},
    {TimeOfDay, DInt, kAnyValue},
    {Date, DInt, kAnyValue},
};

// Lets one row of the table serve a whole family: an INT source is looked up as DINT, a BYTE as
// DWORD. Types outside the two families stand for themselves.
RG_DATA_TYPES widestOfFamily(RG_DATA_TYPES type)
{
    if (isBitString(type))
        return DWord;
    return type == Int ? DInt : type;
}

Conversion exactly(Value value)
{
    return {std::move(value), true};
}

std::optional<Conversion> keepNumber(const Value& source, RG_DATA_TYPES target)
{
    for (const Rule& rule : kRules) {
        if (rule.source != widestOfFamily(source.type) || rule.target != target)
            continue;
        const bool fits = source.integer >= rule.range.lowest && source.integer <= rule.range.highest;
        // The number goes over as it is, even into a signed type: WORD 65535 to INT stays 65535
        // here and becomes -1 only when makeConstant cuts it to 16 bits. DINT 40000 to INT lies
        // above 32767 and gives 0 with `fits` false.
        return Conversion{{target, fits ? source.integer : 0}, fits};
    }
    return std::nullopt;
}

std::optional<Conversion> fromReal(double real, RG_DATA_TYPES target)
{
    // The text is at least 14 characters wide and carries its sign: 1.5 gives "+1.500000E+00" with
    // one blank in front.
    if (target == String)
        return exactly(Value::ofString(fmt::format("{:+14.6E}", real)));
    if (target != Int && target != DInt)
        return std::nullopt;
    const Range range = target == Int ? kRangeOf<int16_t> : kRangeOf<int32_t>;
    // The bounds are held against the number before it is rounded, so 32767.4 does not fit an INT.
    // NaN fails both comparisons. The cast below runs only for a number that fits, as it would be
    // undefined for one beyond 64 bits.
    const bool fits = real >= static_cast<double>(range.lowest) && real <= static_cast<double>(range.highest);
    return Conversion{{target, fits ? static_cast<int64_t>(roundToNearest(real)) : 0}, fits};
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

/// Takes the leading blanks and the sign off a text; true when the sign is a minus.
bool takeSign(std::string_view& text)
{
    // A text of blanks only gives npos, which the minimum turns into "remove everything".
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const bool isNegative = text.starts_with('-');
    if (isNegative || text.starts_with('+'))
        text.remove_prefix(1);
    return isNegative;
}

/// Wraps at 32 bits.
uint32_t readInteger(std::string_view text)
{
    const bool isNegative = takeSign(text);
    uint32_t value = 0;
    // Stops at the first character that is no digit: "12ab" gives 12, and a text without digits 0.
    for (size_t i = 0; i < text.size() && isDigit(text[i]); ++i)
        value = value * 10 + (text[i] - '0');
    return isNegative ? 0 - value : value;
}

float readReal(std::string_view text)
{
    const bool isNegative = takeSign(text);
    // from_chars would also take "inf", "nan" or a second minus, so the first character is checked
    // beforehand.
    if (text.empty() || !(isDigit(text.front()) || text.front() == '.'))
        return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A string is too short to leave the range of a double by its digits alone, so the exponent's sign decides.
    if (error == std::errc::result_out_of_range && std::find(text.data(), end, '-') == end)
        value = std::numeric_limits<double>::infinity();
    return static_cast<float>(isNegative ? -value : value);
}

std::optional<Conversion> fromString(const std::string& text, RG_DATA_TYPES target)
{
    switch (target) {
    // For an empty text, text[0] is the terminating null character, so the read is valid; the size
    // then says that it does not fit.
    case Char: return Conversion{{Char, static_cast<uint8_t>(text[0])}, text.size() == 1};
    case Int:
    // The 32 bits enter unsigned: "-12" gives 4294967284, which makeConstant cuts back to -12.
    case DInt: return exactly({target, readInteger(text)});
    case Real: return exactly(Value::ofReal(readReal(text)));
    default: return std::nullopt;
    }
}

/// A JVTIME holds three digits of its time, as its time word does at run time.
Conversion fromJvTime(int64_t milliseconds)
{
    BCJVTimeConst held;
    held.setDunmarJVTime(BCJVTimeConst(static_cast<int32_t>(milliseconds)).getDunmarJVTime());
    return exactly({Time, held.getValue()});
}

} // namespace

std::optional<Conversion> convert(const Value& source, RG_DATA_TYPES target)
{
    const RG_DATA_TYPES family = widestOfFamily(source.type);
    // REAL and STRING must leave before keepNumber, which reads only `integer`.
    if (family == Real)
        return fromReal(source.real, target);
    if (family == String)
        return fromString(source.text, target);
    if (family == DInt && target == Real)
        return exactly(Value::ofNumber(Real, source.integer));
    if (family == DInt && target == String)
        return exactly(Value::ofString(fmt::format("{:+d}", source.integer)));
    if (family == JvTime && target == Time)
        return fromJvTime(source.integer);
    if (family == Char && target == String)
        return exactly(Value::ofString(std::string(1, static_cast<char>(source.integer))));
    return keepNumber(source, target);
}

} // namespace optimizer
