// The frame of a printed page shows the dates of the layout's fields, and none for a stamp that was never set.
#include "controls/print/print_view.h"
#include "suite/objapi/objapi.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintFrame, ShowsTheDateOfAStampButNoneOfOneNeverSet)
{
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    print::CLumiroVWBase frame;
    frame.SetLayoutObject(set.handle(), AUTGetObject(objapi::type::kPrintLayout, 1, 0, 0, 0, 0));

    SYSTEMTIME day{};
    day.wYear = 2026;
    day.wMonth = 12;
    day.wDay = 28;
    ASSERT_EQ(frame.SetLayoutTimestampAttribute(print::layout::kChanged, host::makeTimeStamp(day)), 0);
    EXPECT_EQ(frame.layoutDate(print::layout::kChanged), "2026-12-28");

    host::TimeStamp blanks;
    blanks.bytes.fill(' ');
    ASSERT_EQ(frame.SetLayoutTimestampAttribute(print::layout::kChanged, blanks), 0);
    EXPECT_EQ(frame.layoutDate(print::layout::kChanged), "");
}

} // namespace
