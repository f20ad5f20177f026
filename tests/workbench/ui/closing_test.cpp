// Closing the main window: what a close that goes no further keeps, and a print preview that closes instead.
#include "window_fixture.h"

#include "langres/menus.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/placement.h"
#include "workbench/source/document/document.h"

#include <QPrintPreviewDialog>
#include <QToolBar>

using namespace workbench;

namespace test {
namespace {

using Closing = WindowTest;

std::string storedBarState()
{
    return theApp.GetProfileString("BarState\\", "State");
}

std::string storedApplicationPlace()
{
    return theApp.GetProfileString("Application", "AppSize");
}

TEST_F(Closing, ARunningJobRefusesTheCloseButKeepsTheBarState)
{
    ASSERT_TRUE(run(command::kTestToolBar));
    ASSERT_TRUE(storedBarState().empty());
    theApp.state.jobRunning = true;
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(storedBarState(), frame->saveState().toHex().toStdString());
    theApp.state.jobRunning = false;

    QToolBar& bar = *frame->toolBar(langres::kTestToolBar);
    bar.show();
    frame->restoreBarState();
    EXPECT_FALSE(bar.isVisibleTo(frame.get()));
}

TEST_F(Closing, TheFirstChangeOfTheBarsInANewHomeOutlivesTheRestart)
{
    // The test's tool bar is hidden, and is found hidden after a restart.
    const auto hideAndRestart = [this] {
        ASSERT_TRUE(run(command::kTestToolBar));
        ASSERT_TRUE(frame->close());
        restart();
        frame->restoreBarState();
        EXPECT_FALSE(frame->toolBar(langres::kTestToolBar)->isVisibleTo(frame.get()));
    };
    ASSERT_TRUE(storedBarState().empty());
    hideAndRestart();
    EXPECT_FALSE(storedBarState().empty());

    // A layout that an older version left, with no mark of its discard, goes once; the next one stays.
    ASSERT_TRUE(theApp.WriteProfileInt("Settings", "Bstateref-Id", 0));
    restart();
    EXPECT_TRUE(storedBarState().empty());
    hideAndRestart();
}

TEST_F(Closing, AnOpenPrintPreviewClosesInsteadOfTheProgram)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kPrintPreview));
    auto* preview = frame->findChild<QPrintPreviewDialog*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    frame->setGeometry(QRect(40, 30, 700, 500));

    // The placements are kept, the bar state is not, and everything else stays open.
    EXPECT_FALSE(frame->close());
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(storedApplicationPlace(), rectangleText(frame->geometry()));
    EXPECT_TRUE(storedBarState().empty());

    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(storedBarState().empty());
}

} // namespace
} // namespace test
