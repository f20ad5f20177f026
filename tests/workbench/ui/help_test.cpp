// Help: a page of the documentation, a message's entry in the catalogue, or else the contents.
#include "window_fixture.h"

#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/window_user.h"

#include <QTextBrowser>

using namespace workbench;

namespace test {
namespace {

using Help = WindowTest;

TEST_F(Help, ShowsAPageAMessageOrTheContents)
{
    ASSERT_TRUE(run(command::kHelpContents));
    HelpViewer* viewer = HelpViewer::current();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->page().isEmpty());
    EXPECT_TRUE(viewer->browser().toPlainText().contains("workbench core"));
    shoot(*viewer, "help");

    frame->ShowHelpTopic("workbench core");
    EXPECT_EQ(viewer->page(), "workbench_core.md");

    frame->windowUser().showHelp(4448);
    EXPECT_EQ(viewer->page(), "4448");
    EXPECT_TRUE(viewer->browser().toPlainText().contains("not declared"));

    frame->windowUser().showHelp(65000);
    EXPECT_TRUE(viewer->page().isEmpty());

    // Each entry of the menu has a page of its own.
    for (const auto& [command, page] :
         {std::pair{command::kLanguageHelp, "language.md"}, std::pair{command::kFirstStepsHelp, "first_steps.md"},
          std::pair{command::kUsingHelp, "using_help.md"}}) {
        ASSERT_TRUE(run(command));
        EXPECT_EQ(viewer->page(), page);
    }
}

} // namespace
} // namespace test
