// The controller's encodings of times and dates.
#include "icode/unit_fixture.h"

using namespace test;

namespace {

TEST(Constants, TimeWordTruncatesAndClamps)
{
    // The top digit selects a unit of 10 ms, 100 ms, 1 s or 10 s, and three decimal digits count
    // it. The finest unit that needs no more than 999 is taken: 12,345 ms exceeds 9990, so it
    // becomes 123 units of 100 ms, 0x1123.
    const std::pair<int32_t, uint16_t> cases[] = {
        {-1, 0x0000},      {5, 0x0000},         {10, 0x0001},        {990, 0x0099},
        {1000, 0x0100},    {9999, 0x0999},      {10'000, 0x1100},    {12'345, 0x1123},
        {999'990, 0x2999}, {1'000'000, 0x3100}, {9'990'000, 0x3999}, {10'000'000, 0x3999},
    };
    for (const auto& [milliseconds, word] : cases)
        EXPECT_EQ(BCJVTimeConst(milliseconds).getDunmarJVTime(), word) << milliseconds;

    BCJVTimeConst time;
    // Of the top digit E just the low two bits count, giving 2, so the value is 123 seconds.
    time.setDunmarJVTime(0xE123);
    EXPECT_EQ(time.getValue(), 123'000);
}

TEST(Constants, DateHasADayNumberOf16Bits)
{
    // The error state is static, so one left by an earlier test would fail the check below.
    BCConstant::resetError();
    EXPECT_EQ(BCDateConst(uint16_t{0}), BCDateConst(1, 1, 1990));
    EXPECT_EQ(BCDateConst(uint16_t{65535}).getDunmarDate(), 65535);
    EXPECT_FALSE(BCConstant::hasError());
    for (const BCDateConst& date : {BCDateConst(31, 12, 1989), BCDateConst(1, 1, 2170)}) {
        EXPECT_EQ(date.getDunmarDate(), 0);
        EXPECT_TRUE(BCConstant::takeError());
    }
}

TEST(Constants, DateAndTimeRecordReadsBack)
{
    // The last digit is the weekday with Sunday as 1, and the three before it are milliseconds.
    // Years 90 to 99 read as 19xx, 00 to 89 as 20xx.
    const std::pair<BCDTConst, const char*> cases[] = {
        {{{7, 3, 2005}, {12, 34, 56, 789}}, "05 03 07 12 34 56 78 92"},
        {{{31, 12, 1999}, {23, 59, 59, 5}}, "99 12 31 23 59 59 00 56"},
        {{{1, 1, 1990}, {0, 0, 0, 0}}, "90 01 01 00 00 00 00 02"},
        {{{31, 12, 2089}, {0, 0, 0, 10}}, "89 12 31 00 00 00 01 07"},
    };
    for (const auto& [constant, hex] : cases) {
        EXPECT_EQ(toHex(constant.getDunmarDT().bytes), hex);
        EXPECT_EQ(BCDTConst(constant.getDunmarDT()), constant) << hex;
    }
}

} // namespace
