// Loading and monitoring through the debugger's messages.
#include "debugger/debugger_fixture.h"
#include "debugger/library/block_window.h"
#include "debugger/stmtarrays/stmt_arrays.h"
#include "host/files.h"
#include "host/home.h"
#include "host/scope_guard.h"
#include "suite/compif/blocks.h"
#include "support/child_process.h"
#include "support/monitored_programs.h"
#include "support/test_home.h"
#include "testinfo/test_admin.h"

#include <fmt/format.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace test {
namespace {

/// What the person is told when the controller goes while FB10 is monitored.
constexpr const char* kLinkLostText =
    "The connection to the controller was lost: it was switched off, or its program "
    "ended. The test of FB10 has ended, and the controller's state is unknown. A command of the PLC menu, such as CPU "
    "Status, starts a new one, with the blocks of the station, its data blocks at their start values and the rest of "
    "the memory zero.";

constexpr std::string_view kValues = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR b : BOOL; r : REAL; t : TIME; a : ARRAY[1..3] OF INT; i : INT; s : STRUCT x : INT; END_STRUCT; y : INT; END_VAR
BEGIN
  y := x + 1;
  b := x > 2;
  r := 1.5;
  t := T#1S;
  i := 2;
  a[i] := x;
  s.x := x;
  IF NOT b THEN
    y := 0;
  END_IF;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := WORD_TO_INT(MW4));
END_ORGANIZATION_BLOCK
)";

class Monitoring : public DebuggerTest {
protected:
    void SetUp() override
    {
        start(kValues);
        describe(block, "FB10", TCSRV_FB);
    }

    /// "name = value" of each entry of the latest value block, in order, with the line.
    std::vector<std::string> latest() const
    {
        for (auto message = view.messages.rbegin(); message != view.messages.rend(); ++message) {
            const auto* values = message->number == WM_DBG_VALUES ? message->payloadAs<DBG_VALUE_BLOCK>() : nullptr;
            if (!values || values->entries.empty() || values->entries.front().isMessage)
                continue;
            std::vector<std::string> texts;
            for (const DBG_VALUE_ENTRY& entry : values->entries)
                texts.push_back(std::to_string(entry.line) + " " + entry.name + " = " +
                                (entry.isValid ? entry.value : "-"));
            return texts;
        }
        return {};
    }

    size_t count(uint32_t number) const { return view.all(number).size(); }

    /// FB10 in `view` and OB1 in `cycleView`, both of the one source document. The block given monitors its lines
    /// first, and so becomes the document's monitor.
    void monitorInTheDocument(CBlkInfo& first)
    {
        block.ownerBreakpoints = &document;
        describe(cycleBlock, "OB1", TCSRV_OB);
        cycleBlock.ownerBreakpoints = &document;
        ASSERT_EQ(load(block, view), 1);
        ASSERT_EQ(load(cycleBlock, cycleView), 1);
        if (&first == &cycleBlock)
            monitor(cycleView.blockWindow, 18, 19);
        else
            monitor(view.blockWindow, 5, 15);
        run(200);
        ASSERT_EQ(document.GetStatusFBWnd(), first.GetFBWnd());
    }

    /// The source document's list outlives its block infos.
    CMrvBrkPntInfoArray document;
    CBlkInfo block{&connections()};
    TestView view;
    CBlkInfo cycleBlock{&connections()};
    TestView cycleView;
};

TEST_F(Monitoring, ValuesFollowTheInputAndTheBranchNotTakenIsInvalid)
{
    ASSERT_EQ(load(block, view), 1) << testing::PrintToString(userInterface.shown);
    set("MW4=3");
    monitor(view.blockWindow, 5, 15);
    run(300);
    EXPECT_EQ(latest(), (std::vector<std::string>{"5 x = 3     ", "5 y = 4     ", "6 x = 3     ", "6 b =  TRUE",
                                                  "7 r = 1.500000e+00", "8 t =  T#00D_00H_00M_01S_000MS",
                                                  "9 i = 2     ", "10 a[2] = 3     ", "10 x = 3     ",
                                                  "11 s.x = 3     ", "11 x = 3     ", "12 b =  TRUE", "13 y = -"}));
    set("MW4=-1");
    run(300);
    const std::vector<std::string> values = latest();
    ASSERT_EQ(values.size(), 13U);
    EXPECT_EQ(values[1], "5 y = 0     ");
    EXPECT_EQ(values[3], "6 b = FALSE");
    EXPECT_EQ(values[11], "12 b = FALSE") << "NOT b shows b itself";
    EXPECT_EQ(values[12], "13 y = 0     ");
    EXPECT_LE(count(WM_DBG_VALUES), 8U) << "about ten a second";
    EXPECT_TRUE(userInterface.shown.empty());
}

// The version record names the compiler that wrote the test information; a damaged one may hold any digits.
TEST_F(Monitoring, AVersionNumberTooLargeForAnIntegerStillLoadsTheBlock)
{
    const HObject stored = compiler.project.block("FB10");
    const std::string text = "compiled by MRV compiler version:  99999999999.3.1.1";
    std::string record = "\x06\x03";
    record += '\0';
    record += text + '\0';
    ASSERT_EQ(block_open(stored, 0, compif::kOpenForWriting), compif::kOk);
    ASSERT_EQ(block_write_net(stored, compif::area::kNetworkComments, 1, static_cast<uint32_t>(record.size()),
                              record.data(), 0, compif::kOverwrite),
              compif::kOk);
    block_flush(stored, 0);
    block_close(stored);
    compiler.project.save();
    ASSERT_EQ(compif::readNetwork(stored, compif::area::kNetworkComments), record);

    EXPECT_EQ(load(block, view), 1) << testing::PrintToString(userInterface.shown);
    EXPECT_TRUE(userInterface.shown.empty());
}

TEST_F(Monitoring, ALineOutsideTheBlockGivesANote)
{
    ASSERT_EQ(load(block, view), 1);
    monitor(view.blockWindow, 30, 31);
    run(50);
    const auto notes = view.all(WM_DBG_VALUES);
    ASSERT_FALSE(notes.empty());
    const DBG_VALUE_ENTRY& note = notes.back().payloadAs<DBG_VALUE_BLOCK>()->entries.at(0);
    EXPECT_TRUE(note.isMessage);
    EXPECT_EQ(note.name, CMRVDebugWindow::textOf(debugger::text::kOutsideBlock));
    EXPECT_EQ(note.value, "30");
    EXPECT_EQ(controller->service().jobCount(), 0U);
}

TEST_F(Monitoring, ClosingTheWindowDuringMonitoringEndsItsJobAtOnce)
{
    ASSERT_EQ(load(block, view), 1);
    monitor(view.blockWindow, 5, 15);
    run(200);
    ASSERT_EQ(controller->service().jobCount(), 1U);
    send(view.blockWindow, WM_DBG_CLOSE);
    EXPECT_EQ(controller->service().jobCount(), 0U);
    run(200);
    EXPECT_EQ(count(WM_DBG_WINDOWGONE), 1U);
    EXPECT_FALSE(host::isAlive(view.blockWindow));
    EXPECT_EQ(block.GetFBWnd(), nullptr);
    EXPECT_EQ(connections().GetCount(), 0) << "the last window ends the connection";
}

// Its test view closes the window later; until then a new range makes a new job without the block's environment.
TEST_F(Monitoring, DestroyingTheBlockInfoDuringMonitoringLeavesTheWindowToItsTestView)
{
    auto doomed = std::make_unique<CBlkInfo>(&connections());
    describe(*doomed, "FB10", TCSRV_FB);
    ASSERT_EQ(load(*doomed, view), 1);
    monitor(view.blockWindow, 5, 15);
    run(200);
    doomed.reset();
    send(view.blockWindow, WM_DBG_SETRANGE, static_cast<WPARAM>(RangeRequest::Move), packLines(6, 15));
    run(200);
    ASSERT_TRUE(host::isAlive(view.blockWindow));
    send(view.blockWindow, WM_DBG_CLOSE);
    run(200);
    EXPECT_EQ(count(WM_DBG_WINDOWGONE), 1U);
    EXPECT_EQ(controller->service().jobCount(), 0U);
}

TEST_F(Monitoring, TwoBlocksShareOneConnection)
{
    CBlkInfo cycle(&connections());
    describe(cycle, "OB1", TCSRV_OB);
    TestView other;
    ASSERT_EQ(load(block, view), 1);
    ASSERT_EQ(load(cycle, other), 1);
    EXPECT_EQ(connections().GetCount(), 1);
    EXPECT_EQ(view.connectionWindow, other.connectionWindow);
    monitor(view.blockWindow, 5, 15);
    monitor(other.blockWindow, 18, 19);
    run(300);
    EXPECT_FALSE(latest().empty());
    EXPECT_FALSE(other.all(WM_DBG_VALUES).empty());

    send(other.blockWindow, WM_DBG_CLOSE);
    EXPECT_EQ(connections().GetCount(), 1);
    send(frame(), WM_DBG_CLOSE);
    EXPECT_EQ(connections().GetCount(), 0);
    EXPECT_EQ(controller->service().jobCount(), 0U);
    host::drainMessages();
    EXPECT_EQ(count(WM_DBG_WINDOWGONE), 1U);
}

// A view that attaches its block again gets the same window; one that goes on to another block stops the monitoring
// of the first. The frame tells the main window when it closes, also with no windows.
TEST_F(Monitoring, TheFrameKeepsOneWindowABlockAndStopsTheViewsOtherBlockAndSaysWhenItCloses)
{
    std::vector<uint32_t> toMainWindow;
    const host::Endpoint mainWindow([&](const host::Message& message) {
        toMainWindow.push_back(message.number);
        return LRESULT{0};
    });
    ASSERT_EQ(InitDebugger(mainWindow.handle()), frame());

    ASSERT_EQ(load(block, view), 1);
    const HWND first = view.blockWindow;
    ASSERT_EQ(load(block, view), 1);
    EXPECT_EQ(view.blockWindow, first);
    EXPECT_EQ(count(WM_DBG_ATTACHED), 2U);
    EXPECT_EQ(CMRVDebugWindow::instance().windows().size(), 1U);

    monitor(view.blockWindow, 5, 15);
    run(200);
    ASSERT_EQ(controller->service().jobCount(), 1U);
    CBlkInfo cycle(&connections());
    describe(cycle, "OB1", TCSRV_OB);
    ASSERT_NE(
        host::sendMessage(
            frame(), {.number = WM_DBG_ATTACH, .wParam = view.handle(), .lParam = reinterpret_cast<LPARAM>(&cycle)}),
        0);
    EXPECT_EQ(controller->service().jobCount(), 0U);
    EXPECT_NE(view.blockWindow, first);
    EXPECT_TRUE(host::isAlive(first)) << "stopped, not closed";

    send(frame(), WM_DBG_CLOSE);
    EXPECT_TRUE(CMRVDebugWindow::instance().windows().empty());
    send(frame(), WM_DBG_CLOSE);
    host::drainMessages();
    EXPECT_EQ(std::ranges::count(toMainWindow, WM_DBG_CLOSED), 2);
}

// The range that the debugger posts names the line behind the last line that the job covers, also when the job
// reaches the block's last statement: a caret line alone (no last line) monitors to the end of the block, and the
// end's line is in the range.
TEST_F(Monitoring, ThePostedRangeNamesTheLineBehindTheLastCoveredLine)
{
    ASSERT_EQ(load(block, view), 1);
    const struct {
        int first;
        int last;
        WPARAM postedFirst;
        LPARAM postedLast;
    } cases[] = {{5, 0, 5, 16}, {12, 0, 12, 16}, {5, 15, 5, 14}, {5, 7, 5, 8}};
    for (const auto& range : cases) {
        view.messages.clear();
        send(view.blockWindow, WM_DBG_SETRANGE, static_cast<WPARAM>(RangeRequest::Report),
             packLines(range.first, range.last));
        host::drainMessages();
        const auto posted = view.all(WM_DBG_BREAKPOS);
        ASSERT_EQ(posted.size(), 1U) << range.first << ".." << range.last;
        EXPECT_EQ(posted.front().wParam, range.postedFirst) << range.first << ".." << range.last;
        EXPECT_EQ(posted.front().lParam, range.postedLast) << range.first << ".." << range.last;
    }
    monitor(view.blockWindow, 5, 0);
    run(300);
    ASSERT_FALSE(latest().empty());
    EXPECT_EQ(latest().back(), "13 y = 0     ") << "the last statement with values is shown";
}

TEST_F(Monitoring, ALostLinkEndsMonitoringWithAMessage)
{
    ASSERT_EQ(load(block, view), 1);
    monitor(view.blockWindow, 5, 15);
    run(200);
    controller->breakLinks();
    run(100);
    EXPECT_EQ(userInterface.shown, std::vector<std::string>{kLinkLostText});
    EXPECT_FALSE(host::isAlive(view.blockWindow));
}

// The box that ends a test comes first: the window is reset and closed once the person has read it. The box's loop
// may close the window itself, which then is left alone.
class EndingBox : public Monitoring, public testing::WithParamInterface<bool> {};

TEST_P(EndingBox, ComesBeforeTheWindowIsResetAndClosed)
{
    const bool isClosedUnderTheBox = GetParam();
    ASSERT_EQ(load(block, view), 1);
    const HWND window = view.blockWindow;
    monitor(window, 5, 15);
    run(200);
    std::optional<DebugMode> modeUnderTheBox;
    userInterface.whileShown = [&] {
        if (const CMrvFBDebugWindow* shown = block.GetFBWnd())
            modeUnderTheBox = shown->mode();
        if (isClosedUnderTheBox)
            send(window, WM_DBG_CLOSE);
    };
    controller->breakLinks();
    run(100);
    EXPECT_EQ(userInterface.shown, std::vector<std::string>{kLinkLostText});
    EXPECT_EQ(modeUnderTheBox, DebugMode::Status) << "not yet reset";
    EXPECT_FALSE(host::isAlive(window));
    EXPECT_EQ(count(WM_DBG_WINDOWGONE), 1U);
}

INSTANTIATE_TEST_SUITE_P(Monitoring, EndingBox, testing::Bool(),
                         [](const auto& info) { return info.param ? "ClosedUnderTheBox" : "ClosedAfterIt"; });

// The debugger's box answers the button pressed, and shows "-" for a text that its module lacks.
TEST_F(Monitoring, TheDebuggersBoxAnswersTheButtonPressedAndShowsADashForAMissingText)
{
    constexpr uint32_t kWithoutText = 40055;
    ASSERT_TRUE(CMRVDebugWindow::textOf(kWithoutText).empty());
    CMRVDebugWindow& frame = CMRVDebugWindow::instance();
    for (const DebuggerHost::Pressed pressed : {DebuggerHost::Pressed::Ok, DebuggerHost::Pressed::Cancel}) {
        userInterface.answer = pressed;
        EXPECT_EQ(
            frame.errorBox(debugger::text::kHaltUnreadable, DebuggerHost::Icon::Error, DebuggerHost::Buttons::OkCancel),
            static_cast<int>(pressed));
    }
    EXPECT_EQ(static_cast<int>(DebuggerHost::Pressed::Ok), 1);
    EXPECT_EQ(static_cast<int>(DebuggerHost::Pressed::Cancel), 2);
    userInterface.answer = DebuggerHost::Pressed::Ok;
    userInterface.shown.clear();
    userInterface.captions.clear();
    frame.errorBox(kWithoutText);
    frame.errorBox(debugger::text::kHaltUnreadable, DebuggerHost::Icon::Error, DebuggerHost::Buttons::Ok, kWithoutText);
    EXPECT_EQ(userInterface.shown, (std::vector<std::string>{"-", CMRVDebugWindow::textOf(40058)}));
    EXPECT_EQ(userInterface.captions, (std::vector<std::string>{CMRVDebugWindow::textOf(40057), "-"}));
}

// The box's loop may close the window itself, which is then left alone.
class FailedReleaseAtIdle : public Monitoring, public testing::WithParamInterface<bool> {};

TEST_P(FailedReleaseAtIdle, ClosesTheWindowWithItsMessage)
{
    ASSERT_EQ(load(block, view), 1);
    const HWND window = view.blockWindow;
    monitor(window, 5, 15);
    run(200);
    ASSERT_FALSE(latest().empty());
    if (GetParam())
        userInterface.whileShown = [&] { send(window, WM_DBG_CLOSE); };
    controller->service().injectStatus("status_release", static_cast<int32_t>(0xFFDF410E));
    run(200);
    EXPECT_EQ(userInterface.shown, std::vector{CMRVDebugWindow::textOf(debugger::text::kStatusNotInstalled)});
    EXPECT_EQ(userInterface.captions, std::vector<std::string>{"VIDOD Debugger"});
    EXPECT_FALSE(host::isAlive(view.blockWindow));
    EXPECT_EQ(controller->service().jobCount(), 0U);
    EXPECT_EQ(count(WM_DBG_WINDOWGONE), 1U);
}

INSTANTIATE_TEST_SUITE_P(Monitoring, FailedReleaseAtIdle, testing::Bool(),
                         [](const auto& info) { return info.param ? "ClosedUnderTheBox" : "ClosedAfterIt"; });

// A busy controller is asked again each second, but only while the window that monitors the document is stopping.
TEST_F(Monitoring, ABusyInstallIsRetriedEachSecondWhileTheDocumentsMonitorStops)
{
    host::ManualClock clock;
    ASSERT_NO_FATAL_FAILURE(monitorInTheDocument(block));
    const auto valuesOfCycle = [&] {
        return std::ranges::count_if(cycleView.all(WM_DBG_VALUES), [](const host::Message& message) {
            return !message.payloadAs<DBG_VALUE_BLOCK>()->entries.front().isMessage;
        });
    };
    constexpr auto kBusy = static_cast<int32_t>(0xFFDFD063);

    controller->service().injectStatus("status_install", kBusy);
    monitor(cycleView.blockWindow, 18, 19);
    clock.advance(1000);
    run(300);
    EXPECT_EQ(valuesOfCycle(), 0) << "the document's monitor is not stopping";

    send(view.blockWindow, WM_DBG_MONITOR, 0);
    controller->service().injectStatus("status_install", kBusy);
    send(cycleView.blockWindow, WM_DBG_SETRANGE, static_cast<WPARAM>(RangeRequest::Move), packLines(18, 19));
    run(300);
    EXPECT_EQ(valuesOfCycle(), 0) << "before the second has passed";
    EXPECT_EQ(document.GetStatusFBWnd(), nullptr) << "the stop has ended";
    clock.advance(1000);
    run(300);
    EXPECT_GT(valuesOfCycle(), 0);
    EXPECT_EQ(document.GetStatusFBWnd(), cycleBlock.GetFBWnd());
    EXPECT_TRUE(userInterface.shown.empty());
}

// A new range that finds no job asks a stop with a restart after it. The stop holds while no job starts for the range:
// a retry of an installation that the reset ended gives way to it, and the job that starts later takes it back and
// shows its values from its first result on.
TEST_F(Monitoring, ANewRangeWithoutAJobStopsAnEarlierRetryAndTheNextJobRunsOn)
{
    host::ManualClock clock;
    ASSERT_NO_FATAL_FAILURE(monitorInTheDocument(cycleBlock));

    // The document's monitor stops, so a busy installation is asked again in a second.
    send(cycleView.blockWindow, WM_DBG_MONITOR, 0);
    controller->service().injectStatus("status_install", static_cast<int32_t>(0xFFDFD063));
    monitor(view.blockWindow, 5, 15);
    send(view.blockWindow, WM_DBG_RESET);
    send(view.blockWindow, WM_DBG_SETRANGE, static_cast<WPARAM>(RangeRequest::Move), packLines(5, 15));
    run(100);
    for (int second = 0; second < 3; ++second) {
        clock.advance(1000);
        run(100);
    }
    EXPECT_TRUE(host::isAlive(view.blockWindow)) << "the retry of the job that went has stopped";
    EXPECT_TRUE(userInterface.shown.empty()) << testing::PrintToString(userInterface.shown);

    view.messages.clear();
    send(view.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::Status));
    send(view.blockWindow, WM_DBG_MONITORFLAG, 1);
    send(view.blockWindow, WM_DBG_MONITOR, 1);
    run(300);
    EXPECT_FALSE(latest().empty());
    EXPECT_EQ(count(WM_DBG_STATUSPOS), 0U) << "the job was not ended to start again";

    // A range outside the block leaves no job; the next range starts one, which its first result does not end.
    send(view.blockWindow, WM_DBG_SETRANGE, static_cast<WPARAM>(RangeRequest::Move), packLines(30, 31));
    run(100);
    view.messages.clear();
    send(view.blockWindow, WM_DBG_SETRANGE, static_cast<WPARAM>(RangeRequest::Move), packLines(5, 15));
    run(300);
    EXPECT_FALSE(latest().empty());
    EXPECT_EQ(count(WM_DBG_STATUSPOS), 1U) << "the range is posted once";
    EXPECT_EQ(controller->service().jobCount(), 1U) << "the other window stopped its own";
    EXPECT_TRUE(userInterface.shown.empty());
}

// The document's monitor that moves its range without a job is stopping too: a busy installation of another of the
// document's windows is asked again in a second, and its values come.
TEST_F(Monitoring, ABusyInstallIsRetriedWhileTheDocumentsMonitorMovesItsRangeWithoutAJob)
{
    host::ManualClock clock;
    ASSERT_NO_FATAL_FAILURE(monitorInTheDocument(block));
    for (int moved = 0; moved < 2; ++moved)
        send(view.blockWindow, WM_DBG_SETRANGE, static_cast<WPARAM>(RangeRequest::Move), packLines(30, 31));

    controller->service().injectStatus("status_install", static_cast<int32_t>(0xFFDFD063));
    monitor(cycleView.blockWindow, 18, 19);
    run(100);
    EXPECT_TRUE(cycleView.latestValues().empty());
    clock.advance(1000);
    run(300);
    EXPECT_FALSE(cycleView.latestValues().empty());
    EXPECT_EQ(document.GetStatusFBWnd(), cycleBlock.GetFBWnd());
    EXPECT_TRUE(userInterface.shown.empty());
}

struct Refusal {
    const char* what;
    uint32_t text;
};

TEST_F(Monitoring, LoadRefusalsCloseTheWindow)
{
    const auto refuses = [&](uint32_t text, host::TimeStamp stamp = {}, std::string said = {}) {
        CBlkInfo refused(&connections());
        describe(refused, "FB10", TCSRV_FB);
        TestView refusing;
        userInterface.shown.clear();
        EXPECT_EQ(load(refused, refusing, stamp), 0);
        host::drainMessages();
        EXPECT_EQ(userInterface.shown, std::vector{said.empty() ? CMRVDebugWindow::textOf(text) : said}) << text;
        EXPECT_FALSE(host::isAlive(refusing.blockWindow)) << text;
    };
    host::TimeStamp future;
    future.bytes = {0, 0, 0, 0, 0xFF, 0xFF};
    // The box names the block.
    refuses(debugger::text::kSourceNewer, future,
            "The source has changed since FB10 was compiled. Compile and download it again.");

    compiler.build(std::string(kValues).replace(kValues.find("x + 1"), 5, "x + 2"));
    refuses(debugger::text::kNotDownloaded, {},
            "FB10 was compiled again since its last download: the test needs the FB10 compiled last in the controller. "
            "Download it again; where Download is "
            "greyed, compile this source first.");
    // A block of the station that is no earlier compile than the project's is not said to be compiled again since.
    const HObject station = objapi::findBlock(compiler.project.station, {objapi::BlockKind::Fb, 10});
    ASSERT_EQ(objapi::setBlockStamps(station, objapi::HeaderField::CodeStamp, future), objapi::kOk);
    compiler.project.save();
    refuses(debugger::text::kNotDownloaded, {},
            "FB10 in the controller is of another compile than the FB10 compiled last, which the test needs. Download "
            "it again; where Download is greyed, compile this source first.");

    compiler->put_DebugInfo(VARIANT_FALSE);
    compiler.build(kValues);
    ASSERT_EQ(compif::downloadProgram(compiler.project.blocks, compiler.project.station, 0), compif::kOk);
    refuses(debugger::text::kNoStatements, {},
            "FB10 has no debug information: compile it with \"Create debug information\" on (Options > Customize, "
            "Compiler page; in a make file, the line { MRV_CreateDebugInfo := 'yes' } above its source's line), and "
            "download it again.");
}

// A block info that goes while the load's box waits leaves the load refused, with nothing set on it.
TEST_F(Monitoring, ABlockInfoThatGoesWhileTheNoStatementsBoxWaitsEndsTheLoad)
{
    compiler->put_DebugInfo(VARIANT_FALSE);
    compiler.build(kValues);
    ASSERT_EQ(compif::downloadProgram(compiler.project.blocks, compiler.project.station, 0), compif::kOk);
    auto going = std::make_unique<CBlkInfo>(&connections());
    describe(*going, "FB10", TCSRV_FB);
    TestView view;
    userInterface.shown.clear();
    userInterface.whileShown = [&] { going.reset(); };
    EXPECT_EQ(load(*going, view), 0);
    userInterface.whileShown = nullptr;
    host::drainMessages();
    EXPECT_EQ(userInterface.shown.size(), 1U);
    EXPECT_FALSE(host::isAlive(view.blockWindow));
}

// The window reads the project through a set of its own, kept while it lives: it sees what is saved, not what the
// set that is current holds unsaved, and leaves that set current. So does the look-up of the program's CPU.
TEST_F(Monitoring, TheWindowReadsTheSavedBlockThroughASetOfItsOwn)
{
    // The controller, which reads the station through the project's set here, sees none of it, as in its own process.
    const objapi::ScopedSet editing;
    const size_t openSets = objapi::openSetCount();
    const HObjectSet current = AUTGetCurrentObjectSet();
    host::TimeStamp unsaved;
    unsaved.bytes = {1, 2, 3, 4, 5, 6};
    const HObject station = objapi::findBlock(editing.enter(compiler.project.station), {objapi::BlockKind::Fb, 10});
    ASSERT_EQ(objapi::setBlockStamps(station, objapi::HeaderField::CodeStamp, unsaved), objapi::kOk);
    ASSERT_EQ(AUTDeleteObject(AUTEnterObjectSet(compiler.project.program)), objapi::kOk);

    ASSERT_EQ(load(block, view), 1) << testing::PrintToString(userInterface.shown);
    EXPECT_EQ(objapi::openSetCount(), openSets + 1);
    EXPECT_EQ(AUTGetCurrentObjectSet(), current);
    send(view.blockWindow, WM_DBG_CLOSE);
    EXPECT_EQ(objapi::openSetCount(), openSets);
    EXPECT_EQ(AUTGetCurrentObjectSet(), current);
}

// The time stamps are compared before the address list is built from the code: code of another compile is told as
// such, even where it cannot be read.
TEST_F(Monitoring, DamagedCodeOfAnotherCompileIsRefusedAsAnotherCompile)
{
    const HObject station = objapi::findBlock(compiler.project.station, {objapi::BlockKind::Fb, 10});
    const std::string damaged = compif::readNetwork(station, compif::area::kCode).value().substr(0, 3);
    ASSERT_EQ(block_open(station, 0, compif::kOpenForWriting), compif::kOk);
    ASSERT_EQ(block_write_net(station, compif::area::kCode, 1, static_cast<uint32_t>(damaged.size()), damaged.data(), 0,
                              compif::kOverwrite),
              compif::kOk);
    block_flush(station, 0);
    block_close(station);
    compiler.project.save();
    host::TimeStamp other;
    other.bytes = {1, 2, 3, 4, 5, 6};
    const struct {
        const char* what;
        bool isOtherCompile;
        std::string said;
    } cases[] = {
        {"damaged", false, CMRVDebugWindow::textOf(debugger::text::kNoAddressList)},
        {"damaged and of another compile", true,
         "FB10 was compiled again since its last download: the test needs the FB10 compiled last in the controller. "
         "Download it again; where Download is greyed, "
         "compile this source first."},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        if (refusal.isOtherCompile) {
            ASSERT_EQ(objapi::setBlockStamps(station, objapi::HeaderField::CodeStamp, other), objapi::kOk);
            compiler.project.save();
        }
        CBlkInfo refused(&connections());
        describe(refused, "FB10", TCSRV_FB);
        TestView refusing;
        userInterface.shown.clear();
        EXPECT_EQ(load(refused, refusing), 0);
        host::drainMessages();
        EXPECT_EQ(userInterface.shown, std::vector{refusal.said});
        EXPECT_FALSE(host::isAlive(refusing.blockWindow));
    }
}

/// Leads one chain of the operands back to an entry that it has passed; the operand whose link changes, or -1.
using Relink = int (*)(TestOperands& operands);

bool isOfClass(const TestOperands& operands, int index, TI_CLASSES operandClass)
{
    return index >= 0 && index < operands.count() && operands.find(index)->isA() == operandClass;
}

// "s.t.x": the path from the component t leads back to its head s.
int pathBackToItsHead(TestOperands& operands)
{
    for (int head = 0; head < operands.count(); ++head) {
        const int next = operands.find(head)->readStrIndex();
        if (isOfClass(operands, head, TI_CLASSES::StructOperand) &&
            isOfClass(operands, next, TI_CLASSES::StructOperand)) {
            operands.find(next)->writeStrIndex(head);
            return next;
        }
    }
    return -1;
}

// "a[i]": the subscript leads on to itself.
int subscriptToItself(TestOperands& operands)
{
    for (int array = 0; array < operands.count(); ++array) {
        const int subscript = operands.find(array)->readArrIndex();
        if (isOfClass(operands, array, TI_CLASSES::ArrayOperand) && subscript >= 0 && subscript < operands.count()) {
            operands.find(subscript)->writeArrIndex(subscript);
            return subscript;
        }
    }
    return -1;
}

/// The stored test information of the block, with the link changed in its bytes as a damaged file would have it.
void damageTestInformation(HObject stored, Relink relink)
{
    std::string bytes = compif::readArea(stored, compif::area::kTestInfo).value_or("");
    TestArrays arrays;
    std::istringstream in(bytes);
    const auto admin =
        TIAdmin::loadFromStream(in, RG_BLOCK_KIND::FB, 10, *arrays.statements, *arrays.operands, *arrays.variables, 4);
    ASSERT_TRUE(admin);
    const auto streamed = [&arrays](int index) {
        std::ostringstream out;
        arrays.operands->find(index)->saveIntoFile(out);
        return out.str();
    };
    std::vector<std::string> sound;
    for (int i = 0; i < arrays.operands->count(); ++i)
        sound.push_back(streamed(i));
    const int changed = relink(*arrays.operands);
    ASSERT_GE(changed, 0);
    const size_t at = bytes.find(sound[changed]);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(sound[changed], at + 1), std::string::npos);
    bytes.replace(at, sound[changed].size(), streamed(changed));
    ASSERT_EQ(block_open(stored, 0, compif::kOpenForWriting), compif::kOk);
    compif::replaceArea(stored, compif::area::kTestInfo, bytes);
    block_flush(stored, 0);
    block_close(stored);
}

// A damaged project: a chain of a block's test operands returns to itself. Walking it must not run for ever; the
// block is refused as one whose test information cannot be read.
TEST_F(DebuggerTest, ACyclicChainOfTestOperandsIsRefusedAsUnreadableTestInformation)
{
    struct Damage {
        const char* statement;
        const char* variables;
        Relink relink;
    };
    for (const Damage& damage :
         {Damage{"s.t.x := s.t.x + 1;", "s : STRUCT t : STRUCT x : INT; END_STRUCT; END_STRUCT; i : INT;",
                 pathBackToItsHead},
          Damage{"a[i] := a[i] + 1;", "a : ARRAY[1..3] OF INT; i : INT;", subscriptToItself}}) {
        SCOPED_TRACE(damage.statement);
        start(fmt::format("FUNCTION_BLOCK FB10\nVAR {} END_VAR\nBEGIN\n  i := 2;\n  {}\nEND_FUNCTION_BLOCK\n"
                          "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\nEND_ORGANIZATION_BLOCK\n",
                          damage.variables, damage.statement));
        ASSERT_NO_FATAL_FAILURE(damageTestInformation(compiler.project.block("FB10"), damage.relink));
        compiler.project.save();

        CBlkInfo block{&connections()};
        TestView view;
        describe(block, "FB10", TCSRV_FB);
        userInterface.shown.clear();
        std::atomic<bool> isDone = false;
        std::thread watchdog([&isDone] {
            for (int waited = 0; waited < 200 && !isDone; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!isDone) {
                std::fputs("the load of a block with a cyclic chain did not end\n", stderr);
                std::abort();
            }
        });
        EXPECT_EQ(load(block, view), 0);
        monitor(view.blockWindow, 1, 6);
        host::drainMessages();
        isDone = true;
        watchdog.join();
        EXPECT_EQ(userInterface.shown,
                  std::vector<std::string>{"The test information of FB10 cannot be read: it is missing from the "
                                           "project's FB10 or damaged. Compile its source again with \"Create debug "
                                           "information\" on, download it, and start the test again."});
        EXPECT_FALSE(host::isAlive(view.blockWindow));
    }
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST_F(DebuggerTest, ABlockThatWasNotDownloadedOrHasNoControllerIsRefused)
{
    compiler->put_DebugInfo(VARIANT_TRUE);
    compiler.build(kValues);
    controller.emplace(compiler.project.cpu);
    CBlkInfo block(&connections());
    describe(block, "FB10", TCSRV_FB);
    TestView view;
    EXPECT_EQ(load(block, view), 0);
    EXPECT_EQ(userInterface.shown,
              std::vector<std::string>{"FB10 has not been downloaded to the controller: download it with PLC > "
                                       "Download (where Download is greyed, compile this source first), then start "
                                       "the test again."});

    CBlkInfo other(&connections());
    describe(other, "FB10", TCSRV_FB);
    TestView otherView;
    ASSERT_NE(send(frame(), WM_DBG_ATTACH, otherView.handle(), reinterpret_cast<LPARAM>(&other)), 0);
    const LoadRequestSlot slot({});
    userInterface.shown.clear();
    EXPECT_EQ(send(otherView.blockWindow, WM_DBG_LOADBLOCK, 1, 10), 0);
    EXPECT_EQ(userInterface.shown, std::vector{CMRVDebugWindow::textOf(debugger::text::kNotConnected)});
    host::drainMessages();
    host::drainMessages();
    EXPECT_EQ(otherView.all(WM_DBG_WINDOWGONE).size(), 1U) << "the window closes";
}

// The controller is reached first: where it cannot be, that is what the box says, also of a block that the project
// would refuse. Here the controllers' folder is another user's.
TEST_F(DebuggerTest, AnUnreachableControllerIsToldBeforeTheProjectsRefusal)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the folder to another user";
    const std::filesystem::path sockets = host::homeFolder() / "sockets";
    std::filesystem::create_directories(sockets);
    ASSERT_EQ(chown(sockets.c_str(), 4711, 4711), 0);
    const host::ScopeGuard giveBack([&] { (void)chown(sockets.c_str(), 0, 0); });
    compiler->put_DebugInfo(VARIANT_TRUE);
    compiler.build(kValues);
    ASSERT_EQ(compif::downloadProgram(compiler.project.blocks, compiler.project.station, 0), compif::kOk);
    CBlkInfo block(&connections());
    describe(block, "FB10", TCSRV_FB);
    TestView view;
    host::TimeStamp future;
    future.bytes = {0, 0, 0, 0, 0xFF, 0xFF};
    EXPECT_EQ(load(block, view, future), 0);
    EXPECT_EQ(userInterface.shown, std::vector{CMRVDebugWindow::textOf(debugger::text::kNotConnected)});
}

// A program that makes its main window anew, as the workbench's tests do, loads the debugger into the new one.
TEST_F(DebuggerTest, TheFrameServesOneLiveMainWindowAndTheNextWhenItHasGone)
{
    const HWND hidden = frame();
    const auto quiet = [](const host::Message&) { return LRESULT{0}; };
    {
        host::Endpoint first(quiet);
        ASSERT_EQ(InitDebugger(first.handle()), hidden);
        host::Endpoint second(quiet);
        EXPECT_EQ(InitDebugger(second.handle()), 0) << "the first main window still lives";
    }
    host::Endpoint next(quiet);
    EXPECT_EQ(InitDebugger(next.handle()), hidden);
}

} // namespace
} // namespace test

namespace test {
namespace {

/// The same through the real program kxcpu, which the load starts, and tarvo cpu.
class WithKxcpu : public DebuggerTest {
protected:
    /// FB10 runs with x = 3, and its window is loaded.
    void SetUp() override
    {
        compiler->put_DebugInfo(VARIANT_TRUE);
        compiler.build(kValues);
        ASSERT_EQ(compif::downloadProgram(compiler.project.blocks, compiler.project.station, 0), compif::kOk);
        describe(block, "FB10", TCSRV_FB);
        ASSERT_EQ(load(block, view), 1) << testing::PrintToString(userInterface.shown);
        ASSERT_EQ(tarvo({"run"}).status, 0);
        pid = std::stoi(tarvo({"info"}).out);
        ASSERT_EQ(tarvo({"set", "MW4=3"}).status, 0);
    }

    void TearDown() override
    {
        if (pid > 0) {
            test::signalOwnController(pid);
            for (int tries = 0; tries < 200 && !isGone(); ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    bool isGone() const
    {
        const auto stat = host::readFile("/proc/" + std::to_string(pid) + "/stat");
        return !stat || stat->find(") Z") != std::string::npos;
    }

    ProgramResult tarvo(std::vector<std::string> words) const
    {
        words.insert(words.begin(), {"tarvo", "cpu", compiler.project.folder().string()});
        return runProgram(words);
    }

    /// Drains and idles as the workbench does, in real time, until the view has that many value blocks.
    bool valuesArrive(const TestView& view, size_t count)
    {
        for (int tries = 0; tries < 300 && view.all(WM_DBG_VALUES).size() < count; ++tries) {
            host::drainMessages();
            send(frame(), WM_DBG_IDLE);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return view.all(WM_DBG_VALUES).size() >= count;
    }

    pid_t pid = 0;
    CBlkInfo block{&connections()};
    TestView view;
};

// Halts, a step and the end of the test, with the controller in a process of its own.
TEST_F(WithKxcpu, ABreakpointHaltsAStepGoesOnAndTheEndOfTheTestLeavesTheControllerRunning)
{
    const auto haltedLine = [&](size_t halts) {
        for (int tries = 0; tries < 300 && view.all(WM_DBG_HALTED).size() < halts; ++tries) {
            host::drainMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        host::drainMessages();
        const auto ranges = view.all(WM_DBG_BREAKPOS);
        return view.all(WM_DBG_HALTED).size() < halts || ranges.empty() ? 0 : static_cast<int>(ranges.back().wParam);
    };

    CMrvBrkPointInfo breakpoint(7, &block);
    send(view.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::BreakpointTest));
    send(view.blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(&breakpoint), 7);
    ASSERT_EQ(send(view.blockWindow, WM_DBG_ACTIVATEBP), 1);
    ASSERT_EQ(haltedLine(1), 7) << testing::PrintToString(userInterface.shown);
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
    send(view.connectionWindow, WM_DBG_STEP, static_cast<WPARAM>(DebugMode::StepOver));
    EXPECT_EQ(haltedLine(2), 8);

    send(view.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::Released));
    send(view.blockWindow, WM_DBG_END, 0);
    send(view.blockWindow, WM_DBG_CLOSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    host::drainMessages();
    EXPECT_EQ(view.all(WM_DBG_HALTED).size(), 2U);
    EXPECT_EQ(tarvo({"state"}).out, "run\n");
    EXPECT_EQ(tarvo({"get", "DB10.DBW0"}).out, "DB10.DBW0 = 16#0003\n");
}

TEST_F(WithKxcpu, ValuesFollowAnInputSetByTarvoAndAKilledControllerGivesAMessage)
{
    monitor(view.blockWindow, 5, 15);
    ASSERT_TRUE(valuesArrive(view, 4));
    ASSERT_EQ(tarvo({"set", "MW4=7"}).status, 0);
    const size_t before = view.all(WM_DBG_VALUES).size();
    ASSERT_TRUE(valuesArrive(view, before + 3));
    EXPECT_EQ(view.latestValues().at("x"), "7     ");

    ::kill(pid, SIGKILL);
    for (int tries = 0; tries < 300 && host::isAlive(view.blockWindow); ++tries) {
        host::drainMessages();
        send(frame(), WM_DBG_IDLE);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(host::isAlive(view.blockWindow));
    EXPECT_EQ(userInterface.shown, std::vector<std::string>{kLinkLostText});
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST_F(Monitoring, AJobThatTheControllerRefusesClosesTheWindowWithItsMessage)
{
    struct Case {
        const char* operation;
        int32_t status;
        uint32_t text;
    };
    // A refusal of -1 has been told of where it arose: the window closes without a box of its own.
    for (const Case& refusal :
         {Case{"status_create", compif::kBadArgument, debugger::text::kNoStatusJob}, Case{"status_create", -1, 0},
          Case{"status_install", compif::kBadHandle, debugger::text::kStatusNotInstalled},
          Case{"status_install", -1, 0}}) {
        SCOPED_TRACE(fmt::format("{} {}", refusal.operation, refusal.status));
        CBlkInfo refused(&connections());
        describe(refused, "FB10", TCSRV_FB);
        TestView refusing;
        ASSERT_EQ(load(refused, refusing), 1);
        userInterface.shown.clear();
        send(refusing.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::Status));
        send(refusing.blockWindow, WM_DBG_MONITORFLAG, 1);
        send(refusing.blockWindow, WM_DBG_SETRANGE, static_cast<WPARAM>(RangeRequest::Report), packLines(5, 15));
        controller->injectStatus(refusal.operation, refusal.status);
        send(refusing.blockWindow, WM_DBG_MONITOR, 1);
        run(30);
        EXPECT_EQ(userInterface.shown,
                  refusal.text ? std::vector{CMRVDebugWindow::textOf(refusal.text)} : std::vector<std::string>{});
        EXPECT_FALSE(host::isAlive(refusing.blockWindow));
        EXPECT_EQ(controller->service().jobCount(), 0U);
    }
}

} // namespace
} // namespace test

namespace test {
namespace {

// Every cycle adds one: the component that a statement writes shows what it left, beside what it read, as a plain
// variable does. Each value stands at the column of its own access.

TEST_F(DebuggerTest, AComponentShowsTheValueThatItsStatementLeft)
{
    start(kCounting);
    CBlkInfo block{&connections()};
    TestView view;
    describe(block, "FB10", TCSRV_FB);
    ASSERT_EQ(load(block, view), 1);
    monitor(view.blockWindow, 4, 6);
    run(300);
    std::map<std::pair<int, int>, std::string> shown;
    for (auto message = view.messages.rbegin(); message != view.messages.rend() && shown.empty(); ++message) {
        const auto* values = message->number == WM_DBG_VALUES ? message->payloadAs<DBG_VALUE_BLOCK>() : nullptr;
        if (values && !values->entries.empty() && !values->entries.front().isMessage) {
            for (const DBG_VALUE_ENTRY& entry : values->entries)
                shown[{entry.line, entry.column}] = entry.name + " = " + entry.value;
        }
    }
    ASSERT_EQ(shown.size(), 6U) << testing::PrintToString(shown);
    const std::string written = shown[{4, 3}].substr(4);
    const std::string read = shown[{4, 8}].substr(4);
    ASSERT_NE(written, read);
    EXPECT_EQ(shown[std::pair(5, 3)], "stat.count = " + written);
    EXPECT_EQ(shown[std::pair(5, 17)], "stat.count = " + read);
    const double total = std::stoi(written) * 10.5;
    EXPECT_EQ(shown[std::pair(6, 3)], fmt::format("stat.total = {:e}", total));
    EXPECT_EQ(shown[std::pair(6, 17)], fmt::format("stat.total = {:e}", total - 10.5));
}

TEST_F(DebuggerTest, AnAbsoluteOperandIsShownByItsSymbolWhenTheOptionIsOn)
{
    compiler.project.addSymbol("Speed", "MW4");
    compiler->put_DebugInfo(VARIANT_TRUE);
    start("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW2 := Speed;\n  MW6 := MW4;\nEND_ORGANIZATION_BLOCK\n");
    const auto namesWith = [&](WPARAM option) {
        CBlkInfo block(&connections());
        describe(block, "OB1", TCSRV_OB);
        TestView view;
        EXPECT_EQ(load(block, view), 1);
        send(view.blockWindow, WM_DBG_START, option);
        monitor(view.blockWindow, 3, 5);
        run(300);
        std::vector<std::string> names;
        for (const auto& [name, value] : view.latestValues())
            names.push_back(name);
        send(view.blockWindow, WM_DBG_CLOSE);
        return names;
    };
    EXPECT_EQ(namesWith(1), (std::vector<std::string>{"MW2", "MW4", "MW6", "Speed"}));
    EXPECT_EQ(namesWith(0), (std::vector<std::string>{"MW2", "MW4", "MW6"}));
}

} // namespace
} // namespace test

namespace test {
namespace {

class Functions : public DebuggerTest {
protected:
    using Values = std::vector<std::pair<std::string, std::string>>;

    /// The names and values of the latest result for lines first to last of the block.
    Values monitored(const std::string& blockName, TCSRV_BLOCK_TYPE kind, WPARAM option, int first, int last)
    {
        CBlkInfo block(&connections());
        describe(block, blockName, kind);
        TestView view;
        EXPECT_EQ(load(block, view), 1);
        send(view.blockWindow, WM_DBG_START, option);
        monitor(view.blockWindow, first, last);
        run(300);
        const auto values = view.latestValues();
        send(view.blockWindow, WM_DBG_CLOSE);
        return {values.begin(), values.end()};
    }
};

TEST_F(Functions, TheValueOfAFunctionNamedBySymbolIsShownByThatSymbol)
{
    compiler.project.addSymbol("Scale", "FC12");
    start("FUNCTION \"Scale\" : INT\nVAR_INPUT x : INT; END_VAR\nBEGIN\n  \"Scale\" := x * 2;\nEND_FUNCTION\n"
          "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW2 := INT_TO_WORD(\"Scale\"(x := 21));\nEND_ORGANIZATION_BLOCK\n");
    EXPECT_EQ(monitored("FC12", TCSRV_FC, 1, 4, 4), (Values{{"Scale", "42    "}, {"x", "21    "}}));
    EXPECT_EQ(monitored("FC12", TCSRV_FC, 0, 4, 4), (Values{{"\"Scale\"", "42    "}, {"x", "21    "}}));
}

} // namespace
} // namespace test

namespace test {
namespace {

// The cycle of a test whose program is FB10 alone.
constexpr std::string_view kCycleCallingFb10 = R"(ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10();
END_ORGANIZATION_BLOCK
)";

TEST_F(Functions, AnArrayElementIsNamedByItsIndexWithItsSign)
{
    start(R"(FUNCTION_BLOCK FB10
VAR a : ARRAY[-2..2] OF INT; i : INT; END_VAR
BEGIN
  i := -1;
  a[i] := 5;
  a[i + 1] := 6;
  a[-2] := 7;
END_FUNCTION_BLOCK
)" + std::string(kCycleCallingFb10));
    EXPECT_EQ(monitored("FB10", TCSRV_FB, 0, 1, 10),
              (Values{{"a[-1]", "5     "}, {"a[-2]", "7     "}, {"a[0]", "6     "}, {"i", "-1    "}}));
}

// A path that starts at an array and goes on through components shows the element at its end; so does a component
// that is a subscript.
TEST_F(Functions, APathThroughStructuresAndArraysShowsTheValueAtItsEnd)
{
    start(R"(FUNCTION_BLOCK FB10
VAR cell : ARRAY[1..2] OF STRUCT pos : STRUCT x : INT; y : ARRAY[0..1] OF INT; END_STRUCT; END_STRUCT; k, n : INT;
    s : STRUCT i : INT; END_STRUCT; tab : ARRAY[1..2, 1..2] OF INT; END_VAR
BEGIN
  k := 1; s.i := 2; tab[2, 1] := 4; cell[2].pos.y[1] := 9;
  n := cell[2].pos.y[k] + 1;
  n := tab[s.i, 1];
END_FUNCTION_BLOCK
)" + std::string(kCycleCallingFb10));
    EXPECT_EQ(monitored("FB10", TCSRV_FB, 0, 6, 7),
              (Values{{"cell[2].pos.y[1]", "9     "}, {"n", "4     "}, {"tab[2,1]", "4     "}}));
}

// The output of an instance read in the block is named along its path, the instance's name and then the output's,
// and shows its value.
TEST_F(Functions, AnInstancesOutputIsNamedByTheInstanceAndTheOutput)
{
    start(R"(FUNCTION_BLOCK FB11
VAR_OUTPUT q : INT; END_VAR
BEGIN
  q := 3;
END_FUNCTION_BLOCK
FUNCTION_BLOCK FB10
VAR inner : FB11; n : INT; END_VAR
BEGIN
  inner();
  n := inner.q + 1;
END_FUNCTION_BLOCK
)" + std::string(kCycleCallingFb10));
    EXPECT_EQ(monitored("FB10", TCSRV_FB, 0, 1, 12), (Values{{"inner.q", "3     "}, {"n", "4     "}}));
}

} // namespace
} // namespace test

namespace test {
namespace {

// A loop whose head has no operand of its own stands before the block's first operand; OB1 calls it as it calls the
// block of the other tests.
std::string loopProgram()
{
    constexpr std::string_view kLoop = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; END_VAR
BEGIN
  REPEAT
    y :=
      x;
  UNTIL TRUE
  END_REPEAT;
END_FUNCTION_BLOCK
)";
    return std::string(kLoop) + std::string(kValues.substr(kValues.find("ORGANIZATION_BLOCK OB1")));
}

class LoopMonitoring : public DebuggerTest {
protected:
    void SetUp() override
    {
        start(loopProgram());
        describe(block, "FB10", TCSRV_FB);
    }

    CBlkInfo block{&connections()};
    TestView view;
};

// A range whose only operand before its last line is the block's first, below the range's first line, monitors
// nothing, and says so with the count 0.
TEST_F(LoopMonitoring, ARangeWhoseOnlyOperandIsTheFirstBelowItsStartMonitorsNothing)
{
    ASSERT_EQ(load(block, view), 1);
    monitor(view.blockWindow, 5, 9);
    run(100);
    std::vector<WPARAM> counts;
    for (const host::Message& message : view.all(WM_DBG_VALUECOUNT))
        counts.push_back(message.wParam);
    EXPECT_EQ(counts, std::vector<WPARAM>{0});
    EXPECT_TRUE(view.all(WM_DBG_VALUES).empty());
    EXPECT_EQ(controller->service().jobCount(), 0U);
    EXPECT_TRUE(host::isAlive(view.blockWindow));
}

} // namespace
} // namespace test
