#include "base/dates.h"

#include <algorithm>
#include <chrono>

namespace {

namespace chrono = std::chrono;

constexpr uint16_t kEpochYear = 1990;

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t daysBeforeYear(int year)
{
    const int leapYears = (year + 3) / 4 - (year + 99) / 100 + (year + 399) / 400;
    return year * 365 + leapYears;
}

/// A month above 12 has the whole year before it.
int32_t daysBeforeMonth(int month, int year)
{
    static constexpr int kDays[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    return kDays[std::clamp(month, 1, 13) - 1] + (month > 2 && isLeapYear(year));
}

int32_t daysSinceYearZero(int day, int month, int year)
{
    return daysBeforeYear(year) + daysBeforeMonth(month, year) + day;
}

} // namespace

int32_t rgDayDiff(uint16_t day1, uint16_t month1, uint16_t year1, uint16_t day2, uint16_t month2, uint16_t year2)
{
    return daysSinceYearZero(day1, month1, year1) - daysSinceYearZero(day2, month2, year2);
}

uint32_t rgDateToDunmarDate(uint16_t day, uint16_t month, uint16_t year)
{
    return static_cast<uint32_t>(rgDayDiff(day, month, year, 1, 1, kEpochYear));
}

void rgDunmarDateToDate(uint32_t dayNumber, uint16_t& day, uint16_t& month, uint16_t& year)
{
    constexpr chrono::sys_days kEpoch = chrono::year(kEpochYear) / 1 / 1;
    const chrono::year_month_day date = kEpoch + chrono::days(static_cast<int32_t>(dayNumber));
    day = static_cast<uint16_t>(static_cast<unsigned>(date.day()));
    month = static_cast<uint16_t>(static_cast<unsigned>(date.month()));
    year = static_cast<uint16_t>(static_cast<int>(date.year()));
}

RG_CAL_WEEKDAY rgWeekday(uint16_t day, uint16_t month, uint16_t year)
{
    // Day 0 was a Monday.
    return static_cast<RG_CAL_WEEKDAY>((rgDayDiff(day, month, year, 1, 1, kEpochYear) + 1) % 7 + 1);
}
