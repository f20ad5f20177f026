/*
 * Reads the clocks and converts between Unix milliseconds, calendar fields and a compact time
 * stamp. Both clock functions go through one reader, which prefers a process-wide manual time
 * while a ManualClock has set one. A stamp holds big-endian numbers: the milliseconds of the day
 * in four bytes, then the days since 1 January 1984 in two. Stamps carry no time zone; the fields
 * go in and come out as they are.
 */
#include "host/time_stamp.h"

#include "host/byte_order.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

namespace host {
namespace {

// Marks that no manual time is set, so this value cannot itself serve as one.
constexpr UnixMilliseconds kWallClock = INT64_MIN;
std::atomic<UnixMilliseconds> manualTime = kWallClock;

constexpr int kStampEpochYear = 1984;
constexpr int kTmEpochYear = 1900;
constexpr size_t kDaysOffset = 4;

template <typename Clock>
int64_t read()
{
    // Loaded once, so that the value tested is the value returned even if another thread sets the
    // time.
    if (const UnixMilliseconds time = manualTime; time != kWallClock)
        return time;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

int daysSinceStampEpoch(const SYSTEMTIME& time)
{
    static constexpr std::array kDaysBeforeMonth{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int years = time.wYear - kStampEpochYear;
    const int month = std::clamp<int>(time.wMonth, 1, 12);
    // The first term counts the leap days of earlier years, the second that of this year once
    // February is over. For 1 March 1984 that is 0 + 1, and the result is 0 + 1 + 59 + 1 - 1 = 60.
    const int leapDays = (years + 3) / 4 + (time.wYear % 4 == 0 && month > 2);
    return years * 365 + leapDays + kDaysBeforeMonth[month - 1] + time.wDay - 1;
}

SYSTEMTIME toSystemTime(const std::tm& fields, int milliseconds)
{
    const auto word = [](int value) { return static_cast<WORD>(value); };
    return {word(fields.tm_year + kTmEpochYear),
            word(fields.tm_mon + 1),
            word(fields.tm_wday),
            word(fields.tm_mday),
            word(fields.tm_hour),
            word(fields.tm_min),
            word(fields.tm_sec),
            word(milliseconds)};
}

} // namespace

UnixMilliseconds now()
{
    return read<std::chrono::system_clock>();
}

int64_t steadyNow()
{
    return read<std::chrono::steady_clock>();
}

SYSTEMTIME localTime(UnixMilliseconds time)
{
    // Keeps the remainder positive for times before 1970: -1 gives 999 milliseconds and second -1.
    const int milliseconds = static_cast<int>((time % 1000 + 1000) % 1000);
    const std::time_t seconds = (time - milliseconds) / 1000;
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return toSystemTime(fields, milliseconds);
}

UnixMilliseconds fromLocalTime(const SYSTEMTIME& time)
{
    // A negative tm_isdst lets mktime find out whether daylight saving time applies.
    std::tm fields{.tm_sec = time.wSecond,
                   .tm_min = time.wMinute,
                   .tm_hour = time.wHour,
                   .tm_mday = time.wDay,
                   .tm_mon = time.wMonth - 1,
                   .tm_year = time.wYear - kTmEpochYear,
                   .tm_isdst = -1};
    return std::mktime(&fields) * 1000 + time.wMilliseconds;
}

// Remembers the time it replaces, so nested clocks must end in reverse order.
ManualClock::ManualClock(UnixMilliseconds start) : previous_(manualTime.exchange(start)) {}

ManualClock::~ManualClock()
{
    manualTime = previous_;
}

void ManualClock::set(UnixMilliseconds time)
{
    manualTime = time;
}

uint32_t TimeStamp::milliseconds() const
{
    return loadBig<uint32_t>(bytes.data());
}

uint16_t TimeStamp::days() const
{
    return loadBig<uint16_t>(bytes.data() + kDaysOffset);
}

std::strong_ordering TimeStamp::operator<=>(const TimeStamp& other) const
{
    // Days decide first, although they lie behind the milliseconds in the bytes.
    return days() != other.days() ? days() <=> other.days() : milliseconds() <=> other.milliseconds();
}

TimeStamp makeTimeStamp(const SYSTEMTIME& time)
{
    TimeStamp stamp;
    const uint32_t seconds = (time.wHour * 60U + time.wMinute) * 60U + time.wSecond;
    storeBig<uint32_t>(stamp.bytes.data(), seconds * 1000U + time.wMilliseconds);
    storeBig<uint16_t>(stamp.bytes.data() + kDaysOffset, daysSinceStampEpoch(time));
    return stamp;
}

SYSTEMTIME toSystemTime(const TimeStamp& stamp)
{
    // Day 0 is 1 January, hence the + 1; day 60 becomes 61 January, which timegm turns into 1
    // March. It works in UTC, so no daylight saving shifts the hour, and it fills in the weekday.
    std::tm fields{.tm_sec = static_cast<int>(stamp.milliseconds() / 1000),
                   .tm_mday = stamp.days() + 1,
                   .tm_year = kStampEpochYear - kTmEpochYear};
    timegm(&fields); // carries the seconds and the days into the larger units
    return toSystemTime(fields, static_cast<int>(stamp.milliseconds() % 1000));
}

} // namespace host
