// The caption painting of the frames, with a caption library beside the program that writes down its calls.
#include "caption_calls.h"
#include "window_fixture.h"

#include "host/message_port.h"
#include "host/modules.h"
#include "langres/langres.h"
#include "workbench/app/caption_painter.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/commands/command_ids.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

using namespace workbench;

namespace test {
namespace {

constexpr langres::TextId kApplicationName = 128;
constexpr langres::TextId kApplicationCaption = 130;

using CaptionPainting = WindowTest;

// The main frame paints its own window with the two texts, a source window its own with the first; closing a source
// window removes its painting while the window is still there, and then the main window is told to refresh its caption.
TEST_F(CaptionPainting, EachFrameInstallsOnItsWindowAndASourceWindowRemovesItBeforeItGoes)
{
    CaptionCalls calls;
    ASSERT_THAT(calls.all(), testing::Not(testing::IsEmpty())) << "the caption library was not loaded";
    const std::string application = langres::text(kApplicationName);
    EXPECT_EQ(calls.lastLine(), fmt::format("install {0} {0} {1} '{2};{3}' -1 -1 alive", frame->handle(),
                                            frame->clientHandle(), application, langres::text(kApplicationCaption)));

    std::string paintedWhenRefreshed;
    extensions.mainWindowMessages[host::registerMessage("AUT_REFRESHCAPTION")] = [&](const host::Message&) {
        paintedWhenRefreshed = calls.since();
        return LRESULT{0};
    };
    const size_t before = calls.all().size();
    openSource("", "pump");
    ASSERT_NE(frame->activeFrame(), nullptr);
    const HWND source = frame->activeFrame()->handle();
    EXPECT_EQ(calls.all().substr(before), fmt::format("install {} {} {} '{}' -1 -1 alive\n", source, frame->handle(),
                                                      frame->clientHandle(), application));

    calls.mark();
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    EXPECT_FALSE(host::isAlive(source));
    EXPECT_THAT(paintedWhenRefreshed, testing::MatchesRegex(fmt::format("destroy [0-9]+ of {} alive\n", source)));
    EXPECT_EQ(calls.since(), paintedWhenRefreshed) << "the refresh came before the painting was removed";

    calls.mark();
    ASSERT_TRUE(frame->close());
    EXPECT_THAT(calls.since(), testing::MatchesRegex(fmt::format("destroy [0-9]+ of {} alive\n", frame->handle())));
}

// A painter installs once; a second Install is ignored, and the painting goes with the painter.
TEST_F(CaptionPainting, ASecondInstallIsIgnored)
{
    CaptionCalls calls;
    calls.mark();
    const std::string installed =
        fmt::format("install {0} {0} {1} 'first' -1 -1 alive\n", frame->handle(), frame->clientHandle());
    {
        CCaptionPainter painter;
        painter.Install(frame->handle(), frame->handle(), frame->clientHandle(), "first");
        painter.Install(frame->handle(), frame->handle(), frame->clientHandle(), "second");
        EXPECT_EQ(calls.since(), installed);
    }
    EXPECT_THAT(calls.since(),
                testing::MatchesRegex(installed + fmt::format("destroy [0-9]+ of {} alive\n", frame->handle())));
}

} // namespace
} // namespace test
