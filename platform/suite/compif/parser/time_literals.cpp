// Dates, times of day and durations.
#include "suite/compif/parser/calendar.h"
#include "suite/compif/parser/literals.h"

namespace compif {
namespace {

using namespace std::chrono;

constexpr uint32_t kFirstYear = 1990;
constexpr uint32_t kLastYearOfDate = 2168;
constexpr uint32_t kLastYearOfDateAndTime = 2089;
constexpr size_t kSignificantFractionDigits = 6;

uint32_t readField(Cursor& cursor, uint32_t lowest, uint32_t highest, Fault fault)
{
    const std::string digits = readDigits(cursor);
    if (digits.empty())
        throw fault;
    const uint32_t number = numberOf(digits);
    if (number < lowest || number > highest)
        throw fault;
    return number;
}

void expect(Cursor& cursor, std::string_view separator, Fault fault)
{
    if (!cursor.accept(separator))
        throw fault;
}

void expectEnd(const Cursor& cursor, std::string_view forbidden, Fault fault)
{
    if (isWordCharacter(cursor.peek()) || forbidden.find(cursor.peek()) != forbidden.npos)
        throw fault;
}

// The digits behind a period, in millionths. None when no period comes next.
std::optional<uint32_t> readFraction(Cursor& cursor, Fault fault)
{
    if (!cursor.accept("."))
        return std::nullopt;
    std::string digits = readDigits(cursor);
    if (digits.empty())
        throw fault;
    digits.resize(kSignificantFractionDigits, '0');
    return numberOf(digits);
}

// Rounded half up.
uint32_t fractionOf(uint32_t unit, uint32_t millionths)
{
    return static_cast<uint32_t>((uint64_t{unit} * millionths + 500'000) / 1'000'000);
}

sys_days readDay(Cursor& cursor, uint32_t lastYear)
{
    const year yearNumber(static_cast<int>(readField(cursor, kFirstYear, lastYear, Fault::InvalidDate)));
    expect(cursor, "-", Fault::InvalidDate);
    const month monthNumber(readField(cursor, 1, 12, Fault::InvalidDate));
    expect(cursor, "-", Fault::InvalidDate);
    const day dayNumber(readField(cursor, 1, 31, Fault::InvalidDate));
    expectEnd(cursor, ".:", Fault::InvalidDate);

    const year_month_day date = yearNumber / monthNumber / dayNumber;
    if (!date.ok())
        throw monthNumber / dayNumber == February / 29 ? Fault::NoLeapYear : Fault::InvalidDate;
    return date;
}

uint32_t readClock(Cursor& cursor)
{
    constexpr Fault fault = Fault::InvalidTimeOfDay;
    uint32_t time = readField(cursor, 0, 23, fault) * kHour;
    expect(cursor, ":", fault);
    time += readField(cursor, 0, 59, fault) * kMinute;
    expect(cursor, ":", fault);
    time += readField(cursor, 0, 59, fault) * kSecond;
    time += fractionOf(kSecond, readFraction(cursor, fault).value_or(0));
    expectEnd(cursor, "-.:", fault);
    // A fraction can round the last second of the day up to midnight.
    if (time >= kDay)
        throw fault;
    return time;
}

// One of the units from `first` on.
const DurationUnit* readUnit(Cursor& cursor, const DurationUnit* first)
{
    const std::string_view letters = cursor.takeWhile(host::isLetter);
    for (const DurationUnit* unit = first; unit != std::end(kDurationUnits); ++unit) {
        if (host::equalsIgnoringCase(letters, unit->letters))
            return unit;
    }
    throw Fault::InvalidTime;
}

bool acceptsAnotherElement(Cursor& cursor)
{
    return host::isDigit(cursor.peek()) || (host::isDigit(cursor.peek(1)) && cursor.accept("_"));
}

} // namespace

Literal readDate(Cursor& cursor)
{
    return {.type = VarsType::Date, .integer = (readDay(cursor, kLastYearOfDate) - kFirstDate).count()};
}

Literal readTimeOfDay(Cursor& cursor)
{
    return {.type = VarsType::TimeOfDay, .integer = readClock(cursor)};
}

Literal readDateAndTime(Cursor& cursor)
{
    const sys_days days = readDay(cursor, kLastYearOfDateAndTime);
    expect(cursor, "-", Fault::DateTimeSeparatorExpected);
    const uint32_t time = readClock(cursor);

    const year_month_day date(days);
    const uint32_t digitPairs[] = {static_cast<uint32_t>(int{date.year()} % 100),
                                   unsigned{date.month()},
                                   unsigned{date.day()},
                                   time / kHour,
                                   time % kHour / kMinute,
                                   time % kMinute / kSecond,
                                   time % kSecond / 10,
                                   time % 10 * 10 + weekday(days).c_encoding() + 1};
    Literal literal{.type = VarsType::DateAndTime};
    for (const uint32_t pair : digitPairs)
        literal.bytes += static_cast<char>(toBcd(pair));
    return literal;
}

Literal readDuration(Cursor& cursor)
{
    constexpr Fault fault = Fault::InvalidTime;
    int64_t total = 0;
    const DurationUnit* previous = nullptr;
    std::optional<uint32_t> fraction;
    do {
        const int64_t count = readField(cursor, 0, UINT32_MAX, fault);
        fraction = readFraction(cursor, fault);
        const DurationUnit* unit = readUnit(cursor, previous ? previous + 1 : kDurationUnits);
        // Only the first element may be as large as the next larger unit.
        if (previous && count * unit->milliseconds >= unit[-1].milliseconds)
            throw fault;
        total += count * unit->milliseconds;
        if (fraction && unit->milliseconds > 1)
            total += fractionOf(unit->milliseconds, *fraction);
        previous = unit;
    } while (!fraction && acceptsAnotherElement(cursor));

    expectEnd(cursor, "-.:", fault);
    if (total > INT32_MAX)
        throw fault;
    return {.type = VarsType::Time, .integer = total};
}

} // namespace compif
