/*
 * Checks the conversion between dates and 16-bit day numbers, with std::chrono as the judge of
 * weekdays, and compares the file of a nested timing trace with its exact text.
 */
#include "base/dates.h"
#include "base/timing_trace.h"

#include "host/files.h"
#include "host/time_stamp.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(Dates, EveryDayNumberConvertsBackAndForth)
{
    EXPECT_EQ(rgDateToDunmarDate(1, 3, 2000), 3712U);
    // The counter is wider than the day number: a uint16_t would wrap to 0 after 65535 and the
    // loop would not end.
    for (uint32_t number = 0; number <= UINT16_MAX; ++number) {
        uint16_t day, month, year;
        rgDunmarDateToDate(number, day, month, year);
        ASSERT_EQ(rgDateToDunmarDate(day, month, year), number);
        const std::chrono::weekday weekday(std::chrono::sys_days(std::chrono::year(year) / month / day));
        // c_encoding() counts Sunday as 0, so rgWeekday runs from 1 for Sunday to 7 for Saturday.
        ASSERT_EQ(static_cast<unsigned>(rgWeekday(day, month, year)), weekday.c_encoding() + 1);
    }
}

TEST(Dates, DifferencesAreSignedAndUncheckedDatesHarmless)
{
    EXPECT_EQ(rgDayDiff(1, 1, 1990, 2, 1, 1990), -1);
    EXPECT_EQ(rgDayDiff(1, 1, 1901, 1, 1, 1900), 365);
    // Day 0 is 1 January 1990. Month 0 counts like January, and month 65535 like the month after
    // December, which gives 365.
    EXPECT_EQ(rgDateToDunmarDate(5, 0, 1990), 4U);
    EXPECT_EQ(rgDateToDunmarDate(1, 65535, 1990), 365U);
}

TEST(TimingTrace, IndentsNestedSections)
{
    using enum RG_DOTIME_FLAG;
    host::ManualClock clock;
    const std::string file = test::scratchFolder() / "times";
    uint32_t outer = 0;
    uint32_t inner = 0;
    rgDoTime(outer, file.c_str(), Open);
    rgDoTime(outer, "A", Start);
    clock.advance(1000);
    rgDoTime(inner, "B", Start);
    rgDoTime(inner, "note", Text);
    clock.advance(250);
    rgDoTime(inner, "B", End);
    rgDoTime(outer, "A", End);
    rgDoTime(outer, "", Close);
    rgDoTime(outer, "off", Text);
    // The outer section includes the inner one: 1000 + 250 milliseconds.
    EXPECT_EQ(outer, 1250U);
    EXPECT_EQ(host::readFile(file),
              "anf: A \n  anf: B \n  txt: note \n  end: B :      0.250 sec\nend: A :      1.250 sec\n");
}
