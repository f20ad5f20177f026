/*
 * These tests check the conversion between SYSTEMTIME and a six-byte time stamp, with a
 * ManualClock supplying the current time.
 */
#include "host/time_stamp.h"

#include "support/bytes.h"

#include <gtest/gtest.h>

TEST(TimeStamp, HoldsTheTimeOfDayAndThenTheDay)
{
    const SYSTEMTIME noon{2000, 3, 3, 1, 12, 0, 0, 0};
    const host::ManualClock clock(host::fromLocalTime(noon));
    EXPECT_EQ(host::localTime(), noon);
    // Noon is 43,200,000 ms, or 0x02932E00, stored high byte first. The day number 0x1710 is 5904,
    // counted from 1 January 1984 as day 0.
    EXPECT_EQ(test::toHex(host::makeTimeStamp().bytes), "02 93 2E 00 17 10");
}

TEST(TimeStamp, ReadsBackAroundLeapDays)
{
    // The third field is the weekday, with Sunday as 0, and it must come back right as well.
    for (const SYSTEMTIME& time :
         {SYSTEMTIME{1984, 1, 0, 1, 0, 0, 0, 0}, SYSTEMTIME{1985, 1, 2, 1, 0, 0, 0, 1},
          SYSTEMTIME{2024, 2, 4, 29, 23, 59, 59, 999}, SYSTEMTIME{2099, 12, 4, 31, 1, 2, 3, 4}})
        EXPECT_EQ(host::toSystemTime(host::makeTimeStamp(time)), time) << time.wYear;
}

TEST(TimeStamp, IsOrderedByDaysFirst)
{
    EXPECT_LT(host::makeTimeStamp({2000, 3, 0, 1, 23, 0, 0, 0}), host::makeTimeStamp({2000, 3, 0, 2, 1, 0, 0, 0}));
    // From 255 to 256 the low byte falls to 0, so the order must weigh the higher byte first.
    EXPECT_LT(host::makeTimeStamp({2000, 3, 0, 1, 0, 0, 0, 255}), host::makeTimeStamp({2000, 3, 0, 1, 0, 0, 0, 256}));
}
