/*
 * Checks titles and closing on the caller's own fixture, which is left with its main frame closed.
 */
#include "caption_calls.h"

#include "workbench/app/ui/child_frame.h"
#include "workbench/commands/command_ids.h"

#include <gmock/gmock.h>

namespace test {

void opensAndClosesWithPlainCaptions(WindowTest& test)
{
    EXPECT_EQ(test.frame->windowTitle().toStdString(), "MRV");
    test.openSource("", "pump");
    // A failed ASSERT leaves only this function, before the null frame is used; the calling test
    // runs on.
    ASSERT_NE(test.frame->activeFrame(), nullptr);
    EXPECT_THAT(test.frame->activeFrame()->windowTitle().toStdString(), testing::StartsWith("pump"));
    ASSERT_TRUE(test.run(workbench::command::kFileClose));
    test.settle();
    EXPECT_EQ(test.frame->activeFrame(), nullptr);
    EXPECT_TRUE(test.frame->close());
}

} // namespace test
