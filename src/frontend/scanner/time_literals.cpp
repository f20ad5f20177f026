// Reads T#1d2h3m4s5ms, D#2000-02-29, TOD#23:59:59.999 and DT#1990-01-01-00:00:00.
#include "frontend/scanner/time_literals.h"

#include "frontend/scanner/characters.h"
#include "frontend/scanner/numbers.h"

#include <chrono>
#include <optional>

namespace frontend {

namespace {

constexpr uint32_t kSecond = 1000;
constexpr uint32_t kMinute = 60 * kSecond;
constexpr uint32_t kHour = 60 * kMinute;

// The largest count applies only behind a bigger unit: T#90s is valid, T#1m90s is not. The 0 of D
// is never used, because no unit is bigger than a day.
struct Unit {
    std::string_view name;
    uint32_t milliseconds;
    uint32_t largestAfterAnother;
};

// MS stands before M, which it begins with.
constexpr Unit kUnits[] = {
    {"D", kMillisecondsPerDay, 0}, {"H", kHour, 23}, {"MS", 1, 999}, {"M", kMinute, 59}, {"S", kSecond, 59},
};

// Characters that may not directly follow a finished literal. T#5s-x is therefore refused, while
// T#5s -x is not.
bool continuesLiteral(int c)
{
    return isWordCharacter(c) || isOneOf(c, '-', '.', ':');
}

// The fraction .digits of a unit, rounded half up.
uint64_t fractionOf(uint64_t unit, std::string_view digits)
{
    // Ten digits are enough, and they keep the product below 64 bits: 2 * 10^10 * 86400000 is
    // about 1.7 * 10^18. For .0005 of a second, (2 * 5 * 1000 + 10000) / 20000 gives 1
    // millisecond. No digits give 0.
    uint64_t numerator = 0;
    uint64_t denominator = 1;
    for (char digit : digits.substr(0, 10)) {
        numerator = numerator * 10 + digitValue(digit);
        denominator *= 10;
    }
    return (2 * numerator * unit + denominator) / (2 * denominator);
}

// Each step gives false after it has noted why the literal is wrong; the first reason is kept.
class TimeScanner {
public:
    TimeScanner(SourceReader& reader, Token& token) : reader_(reader), token_(token) {}

    // The token's value is written only when the whole literal is right, so after a failure it is
    // still what the caller passed in.
    std::optional<Message> scan(TypeCode type)
    {
        switch (type) {
        case TypeCode::Time: scanDuration(); break;
        case TypeCode::Date: scanDate(kLastDateYear); break;
        case TypeCode::TimeOfDay: scanTimeOfDay(); break;
        default: scanDateAndTime(); break;
        }
        return failure_;
    }

private:
    // Returns the condition so that steps can be chained with &&, which stops reading at the first
    // one that fails.
    bool require(bool condition, Message message)
    {
        if (!condition && !failure_)
            failure_ = message;
        return condition;
    }

    bool require(bool condition) { return require(condition, invalid_); }

    // Overflow is tested first because the cast cuts the value: 4294967297 would pass as 1. The
    // test for no digits is needed because an empty run has the value 0, which is in range where
    // least is 0.
    bool scanField(uint32_t& field, uint32_t least, uint32_t largest)
    {
        const Digits digits = takeDigits(reader_);
        field = static_cast<uint32_t>(digits.value);
        return require(!digits.overflows(), Message::NumberTooLarge) &&
               require(!digits.empty() && field >= least && field <= largest);
    }

    bool scanSeparator(std::string_view separator) { return require(reader_.accept(separator)); }

    // A missing period is no error and leaves digits untouched, so callers pass an empty string. A
    // period without digits fails.
    bool scanFraction(std::string& digits)
    {
        if (!reader_.accept("."))
            return true;
        digits = takeDigits(reader_).text;
        return require(!digits.empty());
    }

    // Serves both DATE and DATE_AND_TIME. Each field is checked against its own range first, and
    // the calendar then rejects days such as April 31.
    bool scanDate(uint32_t lastYear)
    {
        invalid_ = Message::InvalidDate;
        uint32_t year = 0;
        uint32_t month = 0;
        uint32_t day = 0;
        if (!(scanField(year, kFirstYear, lastYear) && scanSeparator("-") && scanField(month, 1, 12) &&
              scanSeparator("-") && scanField(day, 1, 31)))
            return false;

        const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(year)), std::chrono::month(month),
                                               std::chrono::day(day)};
        const int next = reader_.peek();
        // A minus is let through since in a DATE_AND_TIME it leads to the time; after a plain DATE
        // it is left for the next token. D#2100-02-29 gets the leap year message, February 30 the
        // general one.
        if (!require(next == '-' || !continuesLiteral(next)) ||
            !require(date.ok(), month == 2 && day == 29 ? Message::NoLeapYear : Message::InvalidDate))
            return false;
        token_.date = {static_cast<uint8_t>(day), static_cast<uint8_t>(month), static_cast<uint16_t>(year)};
        return true;
    }

    void scanTimeOfDay()
    {
        invalid_ = Message::InvalidTimeOfDay;
        uint32_t hours = 0;
        uint32_t minutes = 0;
        uint32_t seconds = 0;
        std::string fraction;
        if (!(scanField(hours, 0, 23) && scanSeparator(":") && scanField(minutes, 0, 59) && scanSeparator(":") &&
              scanField(seconds, 0, 59) && scanFraction(fraction)))
            return;
        const uint64_t total = hours * kHour + minutes * kMinute + seconds * kSecond + fractionOf(kSecond, fraction);
        // Rounding can reach midnight: 23:59:59.9996 gives 86400000, one more than the largest
        // value, and is refused.
        finish(total, kMillisecondsPerDay - 1);
    }

    // The date goes into token.date and the time into token.value, as milliseconds since midnight.
    // The first failing part ends the scan.
    void scanDateAndTime()
    {
        if (scanDate(kLastDateAndTimeYear) && require(reader_.accept("-"), Message::DateTimeSeparatorExpected))
            scanTimeOfDay();
    }

    const Unit* scanUnit()
    {
        for (const Unit& unit : kUnits) {
            if (host::startsWithIgnoringCase(reader_.restOfLine(), unit.name)) {
                reader_.skip(unit.name.size());
                return &unit;
            }
        }
        return nullptr;
    }

    // Adds up parts of count, optional fraction and unit. T#1m30.5s gives 60000 + 30000 + 500 =
    // 90500. Even the largest count of days stays far below 64 bits, so the total can be checked
    // once at the end.
    void scanDuration()
    {
        invalid_ = Message::InvalidTime;
        uint64_t total = 0;
        const Unit* previous = nullptr;
        std::string fraction;
        do {
            uint32_t count = 0;
            if (!scanField(count, 0, UINT32_MAX) || !scanFraction(fraction))
                return;
            const Unit* unit = scanUnit();
            if (!require(unit != nullptr))
                return;
            // Units must strictly shrink, so neither T#1s1m nor a repeated unit is accepted.
            if (previous && !require(unit->milliseconds < previous->milliseconds && count <= unit->largestAfterAnother))
                return;
            total += uint64_t{count} * unit->milliseconds;
            // Digits behind the period of a millisecond are read but add nothing.
            if (unit->milliseconds > 1)
                total += fractionOf(unit->milliseconds, fraction);
            previous = unit;
            if (fraction.empty() && reader_.peek() == '_' && isDigit(reader_.peek(1)))
                reader_.skip(1);
        } while (fraction.empty() && isDigit(reader_.peek()));
        // The largest duration is 24d20h31m23s647ms, the top of a signed 32-bit integer.
        finish(total, INT32_MAX);
    }

    // Both limits used by the callers fit 32 bits, so the cast keeps the whole value.
    void finish(uint64_t milliseconds, uint64_t largest)
    {
        if (require(milliseconds <= largest && !continuesLiteral(reader_.peek())))
            token_.value = static_cast<uint32_t>(milliseconds);
    }

    SourceReader& reader_;
    Token& token_;
    // Set by each step on entry, so that the short form of require reports the part being read. In
    // a DATE_AND_TIME it changes from the date to the time of day.
    Message invalid_ = Message::InvalidTime;
    std::optional<Message> failure_;
};

TokenCode tokenCodeOf(TypeCode type)
{
    switch (type) {
    case TypeCode::Time: return TokenCode::TIMECST;
    case TypeCode::Date: return TokenCode::DATECST;
    case TypeCode::TimeOfDay: return TokenCode::TODCST;
    default: return TokenCode::DATCST;
    }
}

} // namespace

void scanTimeLiteral(TypeCode type, SourceReader& reader, Diagnostics& diagnostics, Token& token)
{
    // Code and type are set before the scan, so a wrong literal still has its type for whoever
    // uses the token.
    token.code = tokenCodeOf(type);
    token.type = type;
    if (const auto failure = TimeScanner(reader, token).scan(type)) {
        skipRestOfLiteral(reader);
        diagnostics.error(*failure, token.position);
    }
}

// Takes # as well, so that the remains of a literal such as T#1x#2 do not turn into further
// tokens. It stops at the end of the line at the latest.
void skipRestOfLiteral(SourceReader& reader)
{
    reader.takeWhile([](int c) { return continuesLiteral(c) || c == '#'; });
}

} // namespace frontend
