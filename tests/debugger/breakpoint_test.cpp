// Breakpoints, continue, steps and run to a line through the debugger's messages.
#include "debugger/debugger_fixture.h"
#include "debugger/library/block_window.h"
#include "support/assembler.h"

#include <functional>

namespace test {
namespace {

constexpr std::string_view kProgram = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; z : INT; k : INT; a : ARRAY[1..100] OF INT; END_VAR
BEGIN
  y := x + 1;

  z := y * 2;
  FOR k := 1 TO 100 DO a[k] := k; END_FOR;
  y := 0;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  MW2 := 1;
  FB10.DB10(x := WORD_TO_INT(MW4));
  MW2 := 2;
END_ORGANIZATION_BLOCK
)";

constexpr int kFirstLine = 5;
constexpr int kBlankLine = 6;
constexpr int kSecondLine = 7;
constexpr int kLoopLine = 8;
constexpr int kLastLine = 9;
constexpr int kEndLine = 10;
constexpr int kCallLine = 14;
constexpr int kAfterCallLine = 15;

class Breakpoints : public DebuggerTest {
protected:
    virtual std::string_view program() const { return kProgram; }

    void SetUp() override
    {
        start(program());
        describe(block, "FB10", TCSRV_FB);
        describe(cycle, "OB1", TCSRV_OB);
        block.ownerBreakpoints = &documentBreakpoints;
        ASSERT_EQ(load(block, view), 1) << testing::PrintToString(userInterface.shown);
        ASSERT_EQ(load(cycle, cycleView), 1);
        set("MW4=3");
    }

    /// The source document owns the temporary breakpoints that the debugger makes.
    void TearDown() override
    {
        while (!documentBreakpoints.IsEmpty()) {
            delete documentBreakpoints[0];
            documentBreakpoints.RemoveAt(0);
        }
    }

    uint8_t state()
    {
        uint8_t value = 0;
        tis_poll_condition(block.GetFBWnd() ? online() : 0, &value);
        return value;
    }

    uint32_t online() const { return connections().GetAt(0)->GetOnlineHandle(); }

    /// Sets a breakpoint as the test view does, and installs it.
    CMrvBrkPointInfo& setBreakpoint(CBlkInfo& at, TestView& in, int line)
    {
        auto& breakpoint = *owned.emplace_back(std::make_unique<CMrvBrkPointInfo>(line, &at));
        send(in.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::BreakpointTest));
        send(in.blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(&breakpoint), line);
        EXPECT_EQ(send(in.blockWindow, WM_DBG_ACTIVATEBP), 1);
        return breakpoint;
    }

    /// The line range of the latest halt that the view was told of, and clears its messages.
    std::pair<int, int> haltLine(TestView& in)
    {
        const std::pair<int, int> lines = waitForHalt(in);
        in.messages.clear();
        return lines;
    }

    std::pair<int, int> waitForHalt(TestView& in)
    {
        // The controller halts at most once in each tick, and a step halts after each item.
        for (int tick = 0; tick < 5000 && in.all(WM_DBG_HALTED).empty(); ++tick)
            run(10);
        host::drainMessages();
        const auto halts = in.all(WM_DBG_HALTED);
        const auto ranges = in.all(WM_DBG_BREAKPOS);
        if (halts.empty() || ranges.empty())
            return {0, 0};
        return {static_cast<int>(ranges.back().wParam), static_cast<int>(ranges.back().lParam)};
    }

    /// The values of the latest value block of the view, as "line name = value".
    static std::vector<std::string> values(const TestView& in)
    {
        for (auto message = in.messages.rbegin(); message != in.messages.rend(); ++message) {
            const auto* block = message->number == WM_DBG_VALUES ? message->payloadAs<DBG_VALUE_BLOCK>() : nullptr;
            if (!block || block->entries.empty() || block->entries.front().isMessage)
                continue;
            std::vector<std::string> texts;
            for (const DBG_VALUE_ENTRY& entry : block->entries)
                texts.push_back(std::to_string(entry.line) + " " + entry.name + " = " + entry.value);
            return texts;
        }
        return {};
    }

    LRESULT command(uint32_t number, DebugMode mode, LPARAM lParam = -1)
    {
        return send(view.connectionWindow, number, static_cast<WPARAM>(mode), lParam);
    }

    uint32_t get(std::string_view address)
    {
        return controller->machine().read(controller::parseAddress(address)).value();
    }

    /// The source document's list outlives its block infos.
    CMrvBrkPntInfoArray documentBreakpoints;
    CBlkInfo block{&connections()};
    CBlkInfo cycle{&connections()};
    TestView view;
    TestView cycleView;
    std::vector<std::unique_ptr<CMrvBrkPointInfo>> owned;
};

TEST_F(Breakpoints, ABreakpointSnapsToTheNextStatementAndHaltsBeforeIt)
{
    CMrvBrkPointInfo& breakpoint = setBreakpoint(block, view, kBlankLine);
    EXPECT_EQ(std::pair(breakpoint.GetLine(), breakpoint.GetEditLine()), std::pair(kSecondLine, kBlankLine));
    set("DB10.DBW4=0");
    EXPECT_EQ(haltLine(view), std::pair(kSecondLine, kSecondLine + 1));
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Halted));
    EXPECT_EQ(get("DB10.DBW4"), 0U) << "z is not yet written";

    set("DB10.DBW4=0");
    ASSERT_NE(command(WM_DBG_RUNCONTROL, DebugMode::Continue), 0);
    EXPECT_EQ(haltLine(view), std::pair(kSecondLine, kSecondLine + 1)) << "again in the next cycle";
    EXPECT_EQ(get("DB10.DBW4"), 8U) << "from the cycle before";

    send(view.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::Released));
    send(view.blockWindow, WM_DBG_END, 0);
    run(50);
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Run));
    EXPECT_EQ(controller->service().jobCount(), 0U);
    EXPECT_TRUE(view.all(WM_DBG_HALTED).empty());
}

// Placing tells the view of an active breakpoint, which the install pass takes by its status. One whose call
// environment changed is taken by the pass whatever its status, and the view hears of it once it is installed.
TEST_F(Breakpoints, PlacingTellsOfAnActiveBreakpointAndInstallingOfEveryOne)
{
    const struct {
        TI_BRK_STATUS state;
        std::vector<TI_BRK_STATUS> toldAtPlacing;
    } cases[] = {
        {TI_BRK_STATUS::Active, {TI_BRK_STATUS::Active}},
        {TI_BRK_STATUS::Changed, {}},
    };
    for (const auto& [state, toldAtPlacing] : cases) {
        SCOPED_TRACE(static_cast<int>(state));
        auto& breakpoint = *owned.emplace_back(std::make_unique<CMrvBrkPointInfo>(kFirstLine, &block));
        breakpoint.SetActive(state);
        view.messages.clear();
        send(view.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::BreakpointTest));
        send(view.blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(&breakpoint), kFirstLine);
        const auto told = [&] {
            std::vector<TI_BRK_STATUS> statuses;
            for (const host::Message& message : view.all(WM_DBG_BPSTATE)) {
                EXPECT_EQ(message.wParam, static_cast<WPARAM>(kFirstLine));
                statuses.push_back(reinterpret_cast<const CMrvTIBrkPoint*>(message.lParam)->getStatus());
            }
            view.messages.clear();
            return statuses;
        };
        ASSERT_NE(breakpoint.GetDebugBrkInfo(), nullptr);
        EXPECT_EQ(told(), toldAtPlacing);
        EXPECT_EQ(send(view.blockWindow, WM_DBG_ACTIVATEBP), 1);
        EXPECT_EQ(told(), std::vector{TI_BRK_STATUS::Installed});
        EXPECT_EQ(haltLine(view).first, kFirstLine);

        breakpoint.DoDelete();
        send(view.blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(&breakpoint), kFirstLine);
        command(WM_DBG_RUNCONTROL, DebugMode::Continue);
        run(50);
    }
}

TEST_F(Breakpoints, StepOverVisitsEachStatementOnceWithItsValues)
{
    setBreakpoint(block, view, kFirstLine);
    ASSERT_EQ(haltLine(view), std::pair(kFirstLine, kFirstLine + 1));
    for (const int line : {kSecondLine, kLoopLine, kLastLine}) {
        command(WM_DBG_STEP, DebugMode::StepOver, 0);
        EXPECT_EQ(haltLine(view), std::pair(line, line + 1));
    }
    EXPECT_TRUE(userInterface.shown.empty()) << testing::PrintToString(userInterface.shown);
}

TEST_F(Breakpoints, StepOverShowsTheValuesOfTheStatementExecuted)
{
    setBreakpoint(block, view, kFirstLine);
    ASSERT_EQ(haltLine(view).first, kFirstLine);
    command(WM_DBG_STEP, DebugMode::StepOver, 0);
    waitForHalt(view);
    EXPECT_EQ(values(view), (std::vector<std::string>{"5 x = 3     ", "5 y = 4     "}));
    haltLine(view);
    command(WM_DBG_STEP, DebugMode::StepOver, 0);
    haltLine(view);
    command(WM_DBG_STEP, DebugMode::StepOver, 0);
    ASSERT_EQ(waitForHalt(view).first, kLastLine);
    EXPECT_EQ(values(view), (std::vector<std::string>{"8 k = 1     ", "8 a[100] = 100   ", "8 k = 100   "}))
        << "a loop keeps the latest value of each item";
}

TEST_F(Breakpoints, StepIntoReachesTheCalleeAndReturnsToTheCaller)
{
    setBreakpoint(cycle, cycleView, kCallLine);
    ASSERT_EQ(haltLine(cycleView), std::pair(kCallLine, kCallLine + 1));
    command(WM_DBG_STEP, DebugMode::StepInto, 0);
    EXPECT_EQ(haltLine(view), std::pair(kFirstLine, kFirstLine + 1));
    for (const int line : {kSecondLine, kLoopLine, kLastLine, kEndLine})
        EXPECT_EQ((command(WM_DBG_STEP, DebugMode::StepOver, 0), haltLine(view)), std::pair(line, line + 1));
    command(WM_DBG_STEP, DebugMode::StepOver, 0);
    EXPECT_EQ(haltLine(cycleView), std::pair(kAfterCallLine, kAfterCallLine + 1));
}

// A step goes from the item at which the last halt stood: after a step into FB10, OB1's call of it, which is looked up
// in OB1's newest list. Where that list, made from other code of OB1, starts no item there, the item is not found and
// nothing is stepped; the step goes once the item is found again.
TEST_F(Breakpoints, AStepFromAnItemThatTheListDoesNotStartIsNotTaken)
{
    setBreakpoint(cycle, cycleView, kCallLine);
    ASSERT_EQ(haltLine(cycleView).first, kCallLine);
    command(WM_DBG_STEP, DebugMode::StepInto, 0);
    ASSERT_EQ(haltLine(view).first, kFirstLine);

    // The other code's items, of 2, 4 or 6 bytes, start none of OB1's but its first.
    const uint32_t windowList = cycle.GetFBWnd()->addressList();
    AlistInfo info;
    ASSERT_EQ(alist_info(windowList, &info), compif::kOk);
    std::vector<AlistCodeAddress> items(info.itemCount - 1);
    for (uint16_t index = 1; index < info.itemCount; ++index)
        ASSERT_EQ(alist_get_code_adress(windowList, index, &items[index - 1]), compif::kOk);
    const auto isStart = [&](uint32_t offset) {
        return std::ranges::any_of(items, [&](const AlistCodeAddress& item) { return item.offset == offset; });
    };
    std::string program;
    const std::function<bool(uint32_t)> fill = [&](uint32_t at) {
        if (at >= info.codeLength)
            return true;
        for (const auto& [length, text] :
             {std::pair(6U, "L L#1; "), std::pair(4U, "T MW0; "), std::pair(2U, "CLR; ")}) {
            if (isStart(at + length))
                continue;
            program += text;
            if (fill(at + length))
                return true;
            program.resize(program.size() - std::string_view(text).size());
        }
        return false;
    };
    ASSERT_TRUE(fill(0));
    const std::vector<uint8_t> other = test::assemble(program + "BE");
    const HObject container = objapi::findBlock(compiler.project.station, {objapi::BlockKind::Ob, 1});
    uint32_t otherList = 0;
    ASSERT_EQ(alist_regenerate(other.data(), 0, 0, static_cast<uint32_t>(other.size()), container, &otherList),
              compif::kOk);
    for (size_t i = 1; i < items.size(); ++i) {
        uint32_t found = 0;
        uint16_t index = 0;
        ASSERT_EQ(alist_find_command(&items[i], &found, &index), compif::kInsideItem) << items[i].offset;
    }

    set("DB10.DBW2=0");
    EXPECT_EQ(command(WM_DBG_STEP, DebugMode::StepOver, 0), 0);
    run(200);
    EXPECT_TRUE(view.all(WM_DBG_HALTED).empty());
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Halted));
    EXPECT_EQ(get("DB10.DBW2"), 0U) << "y was written";
    EXPECT_TRUE(userInterface.shown.empty()) << testing::PrintToString(userInterface.shown);

    alist_delete(&otherList);
    command(WM_DBG_STEP, DebugMode::StepOver, 0);
    EXPECT_EQ(haltLine(view), std::pair(kSecondLine, kSecondLine + 1));
    EXPECT_EQ(get("DB10.DBW2"), 4U);
}

// A step into a block that has no window asks the workbench to open it; a block that it does not open is stepped over.
TEST_F(Breakpoints, StepIntoABlockWithoutAWindowOpensItThroughTheWorkbench)
{
    send(view.blockWindow, WM_DBG_CLOSE);
    ASSERT_EQ(block.GetFBWnd(), nullptr);
    TestView calleeView;
    std::vector<host::Message> requests;
    bool opens = false;
    const host::Endpoint workbench([&](const host::Message& message) {
        if (message.number != WM_DBG_OPENCALLEDBLOCK)
            return LRESULT{0};
        requests.push_back(message);
        if (!opens)
            return LRESULT{0};
        EXPECT_EQ(load(block, calleeView), 1);
        return reinterpret_cast<LRESULT>(block.GetFBWnd());
    });
    ASSERT_EQ(InitDebugger(workbench.handle()), frame());

    setBreakpoint(cycle, cycleView, kCallLine);
    ASSERT_EQ(haltLine(cycleView).first, kCallLine);
    command(WM_DBG_STEP, DebugMode::StepInto, 0);
    EXPECT_EQ(haltLine(cycleView), std::pair(kAfterCallLine, kAfterCallLine + 1));
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].wParam, static_cast<WPARAM>(TCSRV_FB) << 16 | 10);
    EXPECT_EQ(requests[0].lParam, reinterpret_cast<LPARAM>(connections().GetAt(0)));

    opens = true;
    command(WM_DBG_RUNCONTROL, DebugMode::Continue);
    ASSERT_EQ(haltLine(cycleView).first, kCallLine);
    command(WM_DBG_STEP, DebugMode::StepInto, 0);
    EXPECT_EQ(haltLine(calleeView), std::pair(kFirstLine, kFirstLine + 1));
    EXPECT_EQ(requests.size(), 2U);
    command(WM_DBG_STEP, DebugMode::StepOver, 0);
    EXPECT_EQ(haltLine(calleeView), std::pair(kSecondLine, kSecondLine + 1));
}

// A breakpoint halt in a block that no window shows lets the controller run on, also at the block's first item.
TEST_F(Breakpoints, AHaltInABlockThatNoWindowShowsRunsOnAlsoAtItsFirstItem)
{
    const AlistCodeAddress start{static_cast<uint32_t>(objapi::blockType(objapi::BlockKind::Fb)), 10, 0};
    uint32_t list = block.GetFBWnd()->addressList();
    uint16_t index = 0;
    ASSERT_EQ(alist_find_command(&start, &list, &index), compif::kOk);
    uint32_t job = 0;
    ASSERT_EQ(alist_create_code_bp(online(), view.connectionWindow, list, index, nullptr, &job), compif::kOk);
    ASSERT_EQ(alist_install_breakpoint(job), compif::kOk);
    const AlistJobList jobs{1, &job};
    ASSERT_EQ(alist_release_breakpoints(&jobs), compif::kOk);
    send(view.blockWindow, WM_DBG_CLOSE);
    host::drainMessages();
    ASSERT_EQ(block.GetFBWnd(), nullptr);

    run(100);
    EXPECT_NE(controller->machine().state(), controller::State::Halted) << "the controller was left at the halt";
    alist_destroy_breakpoint(&job);
    set("MW2=0");
    run(100);
    EXPECT_EQ(get("MW2"), 2U);
}

// The halt at a breakpoint names it to the view; the halt of a run to a line names none, since the temporary
// breakpoint that halted has left the block's list and is freed by then.
TEST_F(Breakpoints, RunToALineLeavesNoTemporaryBreakpoint)
{
    const auto haltedBy = [](const TestView& in) {
        const std::vector<host::Message> halts = in.all(WM_DBG_HALTED);
        return halts.empty() ? LPARAM(-1) : halts.back().lParam;
    };
    const CMrvBrkPointInfo& breakpoint = setBreakpoint(block, view, kFirstLine);
    ASSERT_EQ(waitForHalt(view).first, kFirstLine);
    EXPECT_EQ(haltedBy(view), reinterpret_cast<LPARAM>(breakpoint.GetDebugBrkInfo()));
    view.messages.clear();
    ASSERT_NE(command(WM_DBG_RESUME, DebugMode::RunToLine, kLastLine), 0);
    EXPECT_EQ(waitForHalt(view), std::pair(kLastLine, kLastLine + 1));
    EXPECT_EQ(haltedBy(view), 0) << "a freed breakpoint was named";
    EXPECT_EQ(block.GetDebugBreakPointList()->getBrkPntCount(), 1);
    EXPECT_EQ(controller->service().jobCount(), 1U);
}

// An inactive breakpoint beyond the controller's limit shares its line with the temporary one of a run to that line.
TEST_F(Breakpoints, RunToALineOfAnInactiveBreakpointRemovesOnlyTheTemporaryOne)
{
    ASSERT_EQ(tis_set_limitation(online(), 1, 2), compif::kOk);
    setBreakpoint(block, view, kFirstLine);
    setBreakpoint(block, view, kEndLine);
    CMrvBrkPointInfo& inactive = setBreakpoint(block, view, kLastLine);
    ASSERT_EQ(inactive.GetDebugBrkInfo()->getStatus(), TI_BRK_STATUS::Inactive);
    ASSERT_EQ(haltLine(view).first, kFirstLine);

    ASSERT_EQ(tis_set_limitation(online(), 1, 3), compif::kOk);
    ASSERT_NE(command(WM_DBG_RESUME, DebugMode::RunToLine, kLastLine), 0);
    EXPECT_EQ(haltLine(view), std::pair(kLastLine, kLastLine + 1));
    std::vector<std::pair<int, bool>> placed;
    CMrvTIBrkPointList& list = *block.GetDebugBreakPointList();
    for (CMrvTIBrkPoint* element = list.firstBrkPoint(); element; element = element->getNextElem())
        placed.emplace_back(element->getLine(), element->isTemporary());
    EXPECT_EQ(placed, (std::vector<std::pair<int, bool>>{{kFirstLine, false}, {kEndLine, false}, {kLastLine, false}}));
    EXPECT_EQ(inactive.GetDebugBrkInfo()->getStatus(), TI_BRK_STATUS::Inactive);
    EXPECT_EQ(controller->service().jobCount(), 2U);
}

} // namespace
} // namespace test

namespace test {
namespace {

// The end of an organization block cannot be stepped, so the controller runs on; the breakpoint there halts again in
// the next cycle, and that halt ends the step.
TEST_F(Breakpoints, AStepOffTheEndOfTheCycleHaltsAtTheBreakpointInTheNextCycle)
{
    constexpr int kObEndLine = kAfterCallLine + 1;
    setBreakpoint(cycle, cycleView, kObEndLine);
    ASSERT_EQ(haltLine(cycleView).first, kObEndLine);
    command(WM_DBG_STEP, DebugMode::StepOver, 0);
    EXPECT_EQ(haltLine(cycleView), std::pair(kObEndLine, kObEndLine + 1));
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Halted));
}

// The source document drops a block info before the posted close reaches its window: the window lives on without a
// breakpoint list, and the controller keeps none of the breakpoints that went with it.
TEST_F(Breakpoints, ABlockInfoThatGoesTakesItsBreakpointsAndLeavesItsWindowWithoutAList)
{
    TestView doomedView;
    auto doomed = std::make_unique<CBlkInfo>(&connections());
    describe(*doomed, "FB10", TCSRV_FB);
    ASSERT_EQ(load(*doomed, doomedView), 1);
    setBreakpoint(*doomed, doomedView, kFirstLine);
    ASSERT_EQ(controller->service().jobCount(), 1U);

    doomed.reset();
    EXPECT_TRUE(host::isAlive(doomedView.blockWindow));
    EXPECT_EQ(controller->service().jobCount(), 0U);

    CMrvBrkPointInfo later(kSecondLine);
    send(doomedView.blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(&later), kSecondLine);
    EXPECT_EQ(send(doomedView.blockWindow, WM_DBG_ACTIVATEBP), 1);
    EXPECT_EQ(send(doomedView.blockWindow, WM_DBG_DELETEALLBP), 0);
    EXPECT_EQ(controller->service().jobCount(), 0U) << "no list, so nothing to install";
    run(100);
    EXPECT_TRUE(doomedView.all(WM_DBG_HALTED).empty());

    send(doomedView.blockWindow, WM_DBG_CLOSE);
    host::drainMessages();
    const auto gone = doomedView.all(WM_DBG_WINDOWGONE);
    ASSERT_EQ(gone.size(), 1U);
    EXPECT_EQ(gone.front().lParam, 0) << "it names no block info that has gone";
}

} // namespace
} // namespace test

namespace test {
namespace {

// ELSE, END_IF and END_CASE write a statement record but no code: the controller halts there before the statement
// that follows, so that statement holds the breakpoint, and a step from it runs it. END_FOR has code of its own.
constexpr std::string_view kBranches = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; boxes : INT; END_VAR
BEGIN
  IF x > 5 THEN
    y := 1;
  ELSE
    y := 2;
  END_IF;
  // counted

  boxes := boxes + 1;
  CASE x OF
    1: y := 3;
  END_CASE;
  FOR y := 1 TO 2 DO
    boxes := boxes + 1;
  END_FOR;
  boxes := 0;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := WORD_TO_INT(MW4));
END_ORGANIZATION_BLOCK
)";

class LinesWithoutCode : public Breakpoints {
protected:
    std::string_view program() const override { return kBranches; }
};

struct LineWithoutCode {
    int line;
    int placed;
    int editLine;
    int stepTo;
};

TEST_F(LinesWithoutCode, ABreakpointStandsOnTheStatementThatRunsNext)
{
    constexpr int kElse = 7, kEndIf = 9, kComment = 10, kEmpty = 11, kCount = 12, kEndCase = 15;
    constexpr int kFor = 16, kLoopBody = 17, kEndFor = 18;
    for (const auto [line, placed, editLine, stepTo] :
         {LineWithoutCode{kElse, kElse + 1, kElse, kCount}, LineWithoutCode{kEndIf, kCount, kEndIf, kCount + 1},
          LineWithoutCode{kComment, kCount, kEndIf, kCount + 1}, LineWithoutCode{kEmpty, kCount, kEndIf, kCount + 1},
          LineWithoutCode{kEndCase, kFor, kEndCase, kLoopBody},
          LineWithoutCode{kEndFor, kEndFor, kEndFor, kLoopBody}}) {
        SCOPED_TRACE(line);
        CMrvBrkPointInfo& breakpoint = setBreakpoint(block, view, line);
        EXPECT_EQ(std::pair(breakpoint.GetLine(), breakpoint.GetEditLine()), std::pair(placed, editLine));
        const int shown = haltLine(view).first;
        EXPECT_EQ(shown, placed);
        command(WM_DBG_STEP, DebugMode::StepOver, 0);
        const int reached = waitForHalt(view).first;
        for (const std::string& value : values(view))
            EXPECT_EQ(value.substr(0, value.find(' ')), std::to_string(shown)) << "the step ran the line shown";
        EXPECT_EQ(reached, stepTo);

        breakpoint.DoDelete();
        send(view.blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(&breakpoint), breakpoint.GetLine());
        command(WM_DBG_RUNCONTROL, DebugMode::Continue);
        run(50);
        view.messages.clear();
    }
}

// Someone else runs the controller on while the debugger has yet to hear of a step's halt, so that its next step is
// refused. Among the items of the statement that the step began at, the test goes on; on its way to the next
// statement the block's test ends.
TEST_F(LinesWithoutCode, ARefusedStepEndsTheTestOnlyOnItsWayToTheNextStatement)
{
    const auto refuseTheStepAfterHalts = [&](int halts) {
        command(WM_DBG_STEP, DebugMode::StepOver, 0);
        for (int halt = 0; halt < halts; ++halt) {
            host::drainMessages();
            for (int tick = 0; tick < 100 && controller->machine().state() != controller::State::Halted; ++tick)
                controller->advance(10);
        }
        controller->service().handle(0, {{"op", "resume"}});
        // The event, the window's close, and what the close tells the view.
        for (int round = 0; round < 3; ++round)
            host::drainMessages();
    };
    const std::vector<std::string> refused{CMRVDebugWindow::textOf(debugger::text::kStepRefused)};

    constexpr int kEndFor = 18;
    setBreakpoint(block, view, kEndFor);
    ASSERT_EQ(haltLine(view).first, kEndFor);
    refuseTheStepAfterHalts(1);
    EXPECT_EQ(userInterface.shown, refused);
    EXPECT_TRUE(view.all(WM_DBG_WINDOWGONE).empty());
    EXPECT_NE(block.GetFBWnd(), nullptr);

    userInterface.shown.clear();
    ASSERT_EQ(haltLine(view).first, kEndFor) << "the breakpoint halts again in the next cycle";
    // END_FOR's own items, then the loop's test on the FOR line.
    refuseTheStepAfterHalts(5);
    EXPECT_EQ(userInterface.shown, refused);
    EXPECT_EQ(view.all(WM_DBG_WINDOWGONE).size(), 1U);
    EXPECT_EQ(block.GetFBWnd(), nullptr);
}

TEST_F(LinesWithoutCode, RunToAnEndIfHaltsBeforeTheNextStatement)
{
    setBreakpoint(block, view, 5);
    ASSERT_EQ(haltLine(view).first, 5);
    ASSERT_NE(command(WM_DBG_RESUME, DebugMode::RunToLine, 9), 0);
    EXPECT_EQ(haltLine(view), std::pair(12, 13));
    EXPECT_EQ(get("DB10.DBW2"), 2U) << "y, from the ELSE branch";
    EXPECT_EQ(get("DB10.DBW4"), 0U) << "boxes, not yet counted";
}

} // namespace
} // namespace test

namespace test {
namespace {

// The controller keeps only what the list holds: a breakpoint moved off its statement, and Delete All, take the
// controller's breakpoints along, so that the machine never halts where the person sees none.
TEST_F(Breakpoints, TheControllerKeepsOnlyTheBreakpointsThatTheListHolds)
{
    CMrvBrkPointInfo& moved = setBreakpoint(block, view, kSecondLine);
    ASSERT_EQ(controller->service().jobCount(), 1U);
    send(view.blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(&moved), kBlankLine);
    EXPECT_TRUE(moved.IsDeleted()) << "the line lies in its range, but not on its statement";
    EXPECT_EQ(block.GetDebugBreakPointList()->getBrkPntCount(), 0);
    EXPECT_EQ(controller->service().jobCount(), 0U);

    setBreakpoint(block, view, kFirstLine);
    setBreakpoint(block, view, kLastLine);
    ASSERT_EQ(controller->service().jobCount(), 2U);
    send(view.blockWindow, WM_DBG_DELETEALLBP);
    EXPECT_EQ(block.GetDebugBreakPointList()->getBrkPntCount(), 0);
    EXPECT_EQ(controller->service().jobCount(), 0U);
    run(100);
    EXPECT_TRUE(view.all(WM_DBG_HALTED).empty());
}

// A controller that takes no more breakpoints stops the pass at the one it rejects: the earlier ones are installed,
// that one and all later ones stay inactive, and the person is told once.
TEST_F(Breakpoints, AControllerThatTakesNoMoreLeavesTheRestOfThePassInactive)
{
    ASSERT_EQ(tis_set_limitation(online(), static_cast<uint8_t>(TisLimit::Breakpoints), 1), compif::kOk);
    send(view.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::BreakpointTest));
    std::vector<CMrvBrkPointInfo*> breakpoints;
    for (const int line : {kFirstLine, kSecondLine, kLastLine}) {
        breakpoints.push_back(owned.emplace_back(std::make_unique<CMrvBrkPointInfo>(line, &block)).get());
        send(view.blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(breakpoints.back()), line);
    }
    EXPECT_EQ(send(view.blockWindow, WM_DBG_ACTIVATEBP), 1);

    std::vector<TI_BRK_STATUS> statuses;
    for (const CMrvBrkPointInfo* breakpoint : breakpoints)
        statuses.push_back(breakpoint->GetDebugBrkInfo()->getStatus());
    EXPECT_EQ(statuses, (std::vector{TI_BRK_STATUS::Installed, TI_BRK_STATUS::Inactive, TI_BRK_STATUS::Inactive}));
    EXPECT_EQ(userInterface.shown, std::vector{CMRVDebugWindow::textOf(debugger::text::kBreakpointRejected)});
    EXPECT_EQ(controller->service().jobCount(), 1U);
}

} // namespace
} // namespace test
