// The answers that the window tests give to the boxes of the real window.
#include "window_fixture.h"

#include "workbench/app/user_interface.h"
#include "workbench/commands/command_ids.h"

#include <gtest/gtest-spi.h>

using namespace workbench;

namespace test {
namespace {

using BoxAnswers = WindowTest;

// An answer that does not fit the dialog fails the test that gave it, with what did not fit, and the dialog goes as
// cancelled: the test goes on, and its name stands in the list of failed ones.
TEST_F(BoxAnswers, CancellingADialogWithoutCancelFailsTheTestThatAsks)
{
    std::string told;
    EXPECT_NONFATAL_FAILURE(
        {
            answerDialogs({cancelNoting(told)});
            user().tell("Note", "Nothing was inserted.");
        },
        "the box \"Nothing was inserted.\" has no Cancel button");
    EXPECT_EQ(told, "Nothing was inserted.");

    openSource("", "main");
    EXPECT_NONFATAL_FAILURE(
        {
            answerDialogs({cancelNoting(told)});
            EXPECT_TRUE(run(command::kInsertCall));
        },
        "the dialog \"Insert Block Call\" is no message box");
    EXPECT_EQ(dialogTitles.back(), "Insert Block Call");
}

} // namespace
} // namespace test
