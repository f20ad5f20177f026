// Calendar dates and day numbers. Day 0 is 1990-01-01, as in the language's DATE.
#pragma once

#include <cstdint>

enum class RG_CAL_WEEKDAY : int32_t { Sunday = 1, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// The dates are not checked: a day past the end of its month counts on into the next.

uint32_t rgDateToDunmarDate(uint16_t day, uint16_t month, uint16_t year);
void rgDunmarDateToDate(uint32_t dayNumber, uint16_t& day, uint16_t& month, uint16_t& year);

/// The first date minus the second, in days.
int32_t rgDayDiff(uint16_t day1, uint16_t month1, uint16_t year1, uint16_t day2, uint16_t month2, uint16_t year2);

/// For dates from 1989-12-31 on.
RG_CAL_WEEKDAY rgWeekday(uint16_t day, uint16_t month, uint16_t year);
