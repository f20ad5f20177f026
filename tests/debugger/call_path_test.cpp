// Breakpoints that halt in one call of a block only, and the controller's limit of breakpoints.
#include "debugger/debugger_fixture.h"
#include "support/monitored_programs.h"

namespace test {
namespace {

constexpr std::string_view kTwoCalls = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; END_VAR
BEGIN
  y := x + 1;
  y := y + 1;
  y := y + 1;
END_FUNCTION_BLOCK
FUNCTION FC2 : VOID
BEGIN
  FB10.DB11(x := 20);
END_FUNCTION
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := 1);
  FC2();
END_ORGANIZATION_BLOCK
)";

class CallPaths : public DebuggerTest {
protected:
    void SetUp() override
    {
        start(kTwoCalls);
        describe(block, "FB10", TCSRV_FB);
        ASSERT_EQ(load(block, view), 1) << testing::PrintToString(userInterface.shown);
    }

    // Places the breakpoint at its own line and has the block's window install it. The tests fill
    // in the breakpoint's environment before this call, so that the filter is there when the
    // controller gets the breakpoint.
    void install(CMrvBrkPointInfo& breakpoint)
    {
        send(view.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::BreakpointTest));
        send(view.blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(&breakpoint), breakpoint.GetLine());
        EXPECT_EQ(send(view.blockWindow, WM_DBG_ACTIVATEBP), 1);
    }

    /// The instance data block of each of the next halts.
    std::vector<uint16_t> instancesOfHalts(int halts)
    {
        std::vector<uint16_t> instances;
        // The bound of 100 ticks ends the loop when halts stay away; the result is then shorter
        // than asked for and the caller's comparison fails.
        for (int tick = 0; tick < 100 && static_cast<int>(instances.size()) < halts; ++tick) {
            // Halt messages are not cleared, so a new halt shows as a growing count.
            const size_t before = view.all(WM_DBG_HALTED).size();
            run(10);
            if (view.all(WM_DBG_HALTED).size() > before) {
                // The instance number must be read while the machine stands at the halt;
                // continuing first would let it run on to another call.
                instances.push_back(controller->machine().diNumber());
                send(view.connectionWindow, WM_DBG_RUNCONTROL, static_cast<WPARAM>(DebugMode::Continue), -1);
            }
        }
        return instances;
    }

    CBlkInfo block{&connections()};
    TestView view;
};

TEST_F(CallPaths, ACallPathSelectsOneOfTwoCalls)
{
    CMrvBrkPointInfo breakpoint(5, &block);
    // As the breakpoint page stores it: the block itself first, its outermost caller last.
    breakpoint.environment.isPathUsed = true;
    breakpoint.environment.path = {3,
                                   {objapi::blockType(objapi::BlockKind::Fb), objapi::blockType(objapi::BlockKind::Fc),
                                    objapi::blockType(objapi::BlockKind::Ob)},
                                   {10, 2, 1}};
    install(breakpoint);
    // Without the path, the halts would follow the order of the cycle: 10, 11, 10.
    EXPECT_EQ(instancesOfHalts(3), (std::vector<uint16_t>{11, 11, 11}));
}

TEST_F(CallPaths, AnInstanceConditionSelectsOneOfTwoCalls)
{
    CMrvBrkPointInfo breakpoint(5, &block);
    breakpoint.environment.isConditionUsed = true;
    breakpoint.environment.condition.instanceDb = 10;
    install(breakpoint);
    EXPECT_EQ(instancesOfHalts(3), (std::vector<uint16_t>{10, 10, 10}));
}

TEST_F(CallPaths, BeyondTheLimitBreakpointsStayInactiveWithOneMessage)
{
    // The last argument is the number of breakpoints the controller accepts, here one.
    ASSERT_EQ(tis_set_limitation(connections().GetAt(0)->GetOnlineHandle(), 1, 1), compif::kOk);
    std::vector<std::unique_ptr<CMrvBrkPointInfo>> breakpoints;
    send(view.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::BreakpointTest));
    for (int line : {5, 6, 7}) {
        breakpoints.push_back(std::make_unique<CMrvBrkPointInfo>(line, &block));
        send(view.blockWindow, WM_DBG_SETBP, reinterpret_cast<WPARAM>(breakpoints.back().get()), line);
    }
    EXPECT_EQ(send(view.blockWindow, WM_DBG_ACTIVATEBP), 1);
    std::vector<TI_BRK_STATUS> statuses;
    for (const auto& breakpoint : breakpoints)
        statuses.push_back(breakpoint->GetDebugBrkInfo()->getStatus());
    EXPECT_EQ(statuses, (std::vector{TI_BRK_STATUS::Installed, TI_BRK_STATUS::Inactive, TI_BRK_STATUS::Inactive}));
    EXPECT_EQ(userInterface.shown, std::vector{CMRVDebugWindow::textOf(debugger::text::kBreakpointRejected)});
    EXPECT_EQ(controller->service().jobCount(), 1U);
}

TEST_F(CallPaths, AHaltAddressMapsToItsStatement)
{
    CMrvBrkPointInfo breakpoint(6, &block);
    install(breakpoint);
    run(30);
    ASSERT_EQ(view.all(WM_DBG_HALTED).size(), 1U);
    int line = 0;
    int column = 0;
    const uint32_t offset = controller->machine().callStack().back().position.offset;
    ASSERT_EQ(SAZtoSource(compiler.project.block("FB10"), offset, nullptr, &line, &column), 0);
    EXPECT_EQ(std::pair(line, column), std::pair(6, 3));
}

// A loop's first or last pass, as chosen, in the call that the condition names.
TEST_F(DebuggerTest, TheChosenPassHoldsInTheCallThatTheConditionNames)
{
    start(kLoopCalledTwice);
    CBlkInfo block{&connections()};
    TestView view;
    describe(block, "FB10", TCSRV_FB);
    ASSERT_EQ(load(block, view), 1) << testing::PrintToString(userInterface.shown);
    struct Case {
        int32_t instanceDb;
        WPARAM pass;
        const char* y;
    };
    constexpr WPARAM kLastPass = 1;
    constexpr WPARAM kFirstPass = 2;
    // Instance 0 gives the same values as DB10. Neighbouring cases expect different values, so one
    // left over from the case before cannot pass.
    const Case cases[] = {
        {0, kFirstPass, "1     "}, {0, kLastPass, "3     "},   {11, kFirstPass, "21    "},
        {11, kLastPass, "23    "}, {10, kFirstPass, "1     "}, {10, kLastPass, "3     "},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(testing::Message() << "DB" << example.instanceDb << ", pass " << example.pass);
        block.condition.instanceDb = example.instanceDb;
        send(view.blockWindow, WM_DBG_MONITORKIND, example.pass);
        monitor(view.blockWindow, kLoopStatementLine, kLoopStatementLine);
        run(300);
        EXPECT_EQ(view.latestValues()["y"], example.y);
    }
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST_F(CallPaths, MonitoringFollowsTheCallThatThePathNames)
{
    // Returns x rather than y because no statement of FB10 changes x: it shows the caller's
    // argument at whatever moment it is sampled.
    const auto monitoredX = [&](const CallPath& path) {
        block.callPath = path;
        send(view.blockWindow, WM_DBG_SETMODE, static_cast<WPARAM>(DebugMode::Status));
        send(view.blockWindow, WM_DBG_MONITORFLAG, 1);
        send(view.blockWindow, WM_DBG_MONITOR, 1);
        send(view.blockWindow, WM_DBG_SETRANGE, static_cast<WPARAM>(RangeRequest::Move), packLines(5, 6));
        run(300);
        return view.latestValues()["x"];
    };
    // The block itself first, its outermost caller last.
    const int32_t fb = objapi::blockType(objapi::BlockKind::Fb);
    const int32_t fc = objapi::blockType(objapi::BlockKind::Fc);
    const int32_t ob = objapi::blockType(objapi::BlockKind::Ob);
    // The path through FC2 yields 20; the shorter one, straight from OB1, must then replace it
    // with 1 in the same view. Values are padded to six characters.
    EXPECT_EQ(monitoredX(CallPath{3, {fb, fc, ob}, {10, 2, 1}}), "20    ");
    EXPECT_EQ(monitoredX(CallPath{2, {fb, ob}, {10, 1}}), "1     ");
}

} // namespace
} // namespace test
