// Breakpoints, run and steps on compiled blocks.
#include "suite/online/online_fixture.h"

namespace test {
namespace {

using controller::BlockKind;

const std::string kTwoCalls = std::string(kAddOne) + R"(
FUNCTION FC2 : VOID
BEGIN
  FB10.DB11(x := 20);
END_FUNCTION
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := WORD_TO_INT(MW4));
  FC2();
  MW2 := INT_TO_WORD(DB10.y);
END_ORGANIZATION_BLOCK
)";

uint32_t classOf(BlockKind kind)
{
    return compif::online::blockClassOf({kind, 0});
}

class BreakpointTest : public OnlineTest {
protected:
    void SetUp() override
    {
        start(kTwoCalls);
        fb = listOf("FB10");
        ob = listOf("OB1");
    }

    uint32_t breakpoint(uint32_t list, uint16_t index, const AlistCallEnvironment* environment = nullptr)
    {
        uint32_t job = 0;
        EXPECT_EQ(alist_create_code_bp(online, window.handle(), list, index, environment, &job), compif::kOk);
        EXPECT_EQ(alist_install_breakpoint(job), compif::kOk);
        const AlistJobList jobs{1, &job};
        EXPECT_EQ(alist_release_breakpoints(&jobs), compif::kOk);
        return job;
    }

    /// The event of the one halt that the time brings.
    AlistBreakEvent halt(uint32_t job, AlistPosition* position = nullptr, int64_t milliseconds = 30)
    {
        advance(milliseconds);
        const std::vector<host::Message> messages = window.take();
        EXPECT_EQ(messages.size(), 1U);
        EXPECT_EQ(messages.empty() ? 0 : messages[0].wParam, job);
        EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Halted));
        AlistPosition ignored;
        AlistBreakEvent event;
        EXPECT_EQ(alist_read_breakpoint(job, position ? position : &ignored, &event), compif::kOk);
        return event;
    }

    uint32_t step(uint32_t list, uint16_t index, bool into = false)
    {
        uint32_t job = 0;
        EXPECT_EQ(alist_step(online, window.handle(), list, index, into, &job), compif::kOk);
        return job;
    }

    AlistCodeAddress addressOf(uint32_t list, uint16_t index)
    {
        AlistCodeAddress address;
        EXPECT_EQ(alist_get_code_adress(list, index, &address), compif::kOk);
        return address;
    }

    uint32_t get(std::string_view address)
    {
        return controller->machine().read(controller::parseAddress(address)).value();
    }

    uint32_t fb = 0;
    uint32_t ob = 0;
};

TEST_F(BreakpointTest, AHaltComesBeforeTheItemAndContinueHitsItAgain)
{
    ASSERT_EQ(request({{"op", "set"}, {"values", {"MW4=3"}}}), compif::kOk);
    advance(20);
    const uint16_t store = itemOf("FB10", "T DIW", 0);
    const uint32_t job = breakpoint(fb, store);
    AlistPosition position;
    const AlistBreakEvent event = halt(job, &position);
    EXPECT_EQ(event.where, addressOf(fb, store));
    EXPECT_EQ(event.from.blockClass, 0U);
    EXPECT_EQ(event.value, 4U) << "A1 of the item before";
    EXPECT_EQ(std::tuple(position.list, position.index), std::tuple(fb, store));
    EXPECT_EQ(get("DB10.DBW2"), 4U) << "from the earlier cycles";
    ASSERT_EQ(request({{"op", "set"}, {"values", {"MW4=9"}}}), compif::kOk);

    ASSERT_EQ(alist_run(online, 0), compif::kOk);
    EXPECT_EQ(alist_run(online, 0), compif::kNotHalted);
    halt(job);
    EXPECT_EQ(get("DB10.DBW2"), 4U) << "x is 9, but the store is still to come";
}

TEST_F(BreakpointTest, ATemporaryBreakpointIsSpentAfterOneHit)
{
    AlistCallEnvironment once{1};
    uint32_t job = breakpoint(fb, 1, &once);
    halt(job);
    ASSERT_EQ(alist_run(online, 0), compif::kOk);
    advance(50);
    EXPECT_TRUE(window.take().empty());
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Run));
    EXPECT_EQ(alist_destroy_breakpoint(&job), compif::kOk);
    EXPECT_EQ(alist_destroy_breakpoint(&job), compif::kBadHandle);
}

TEST_F(BreakpointTest, FiltersChooseOneOfTwoCalls)
{
    const AlistCodeAddress fromFc[] = {{classOf(BlockKind::Fc), 2}, {classOf(BlockKind::Fb), 10}};
    const AlistCallPath path{0, 2, fromFc};
    const AlistCallEnvironment byPath{0, &path};
    const uint32_t first = breakpoint(fb, 1, &byPath);
    halt(first);
    EXPECT_EQ(controller->machine().diNumber(), 11);
    uint32_t job = first;
    ASSERT_EQ(alist_destroy_breakpoint(&job), compif::kOk);
    ASSERT_EQ(alist_run(online, 0), compif::kOk);

    const AlistCondition instance{0, 1, 0, 10};
    const AlistCallEnvironment byInstance{0, nullptr, &instance};
    const uint32_t second = breakpoint(fb, 1, &byInstance);
    for (int cycle = 0; cycle < 2; ++cycle) {
        halt(second);
        EXPECT_EQ(controller->machine().callStack().size(), 2U) << "called from OB1";
        ASSERT_EQ(alist_run(online, 0), compif::kOk);
    }
}

TEST_F(BreakpointTest, ABlockedOrRemovedBreakpointHaltsNothingUntilReleasedOrInstalledAgain)
{
    const uint32_t job = breakpoint(fb, 1);
    const AlistJobList jobs{1, &job};
    ASSERT_EQ(alist_block_breakpoints(&jobs), compif::kOk);
    advance(50);
    EXPECT_TRUE(window.take().empty());
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Run));
    ASSERT_EQ(alist_release_breakpoints(&jobs), compif::kOk);
    halt(job);
    ASSERT_EQ(alist_run(online, 0), compif::kOk);

    ASSERT_EQ(alist_remove_breakpoint(job), compif::kOk);
    advance(50);
    EXPECT_TRUE(window.take().empty());
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Run));
    EXPECT_EQ(alist_release_breakpoints(&jobs), compif::kBadHandle) << "a removed breakpoint cannot be armed";
    EXPECT_EQ(alist_block_breakpoints(&jobs), compif::kBadHandle);
    ASSERT_EQ(alist_install_breakpoint(job), compif::kOk);
    ASSERT_EQ(alist_release_breakpoints(&jobs), compif::kOk);
    halt(job);

    EXPECT_EQ(alist_remove_breakpoint(12345), compif::kBadHandle);
    const uint32_t stale = 12345;
    const AlistJobList staleJobs{1, &stale};
    EXPECT_EQ(alist_block_breakpoints(&staleJobs), compif::kBadHandle);
}

TEST_F(BreakpointTest, TheLimitRefusesAnInstallAndSpentOnesDoNotCount)
{
    ASSERT_EQ(tis_set_limitation(online, 1, 1), compif::kOk);
    uint32_t limit = 0;
    ASSERT_EQ(tis_get_limitation(online, 1, &limit), compif::kOk);
    EXPECT_EQ(limit, 1U);
    AlistCallEnvironment once{1};
    const uint32_t first = breakpoint(fb, 1, &once);
    uint32_t second = 0;
    ASSERT_EQ(alist_create_code_bp(online, window.handle(), fb, 2, nullptr, &second), compif::kOk);
    EXPECT_EQ(alist_install_breakpoint(second), compif::kTooManyBreakpoints);
    halt(first);
    EXPECT_EQ(alist_install_breakpoint(second), compif::kOk);
}

TEST_F(BreakpointTest, StepOverGoesToTheNextItemWithTheValuesOfTheOneExecuted)
{
    ASSERT_EQ(request({{"op", "set"}, {"values", {"MW4=3"}}}), compif::kOk);
    const uint16_t load = itemOf("FB10", "L DIW", 0);
    halt(breakpoint(fb, load));
    const AlistBreakEvent event = halt(step(fb, load), nullptr, 0);
    EXPECT_EQ(event.where, addressOf(fb, load + 1));
    EXPECT_EQ(event.from, addressOf(fb, load));
    EXPECT_EQ(event.value, 3U);
}

TEST_F(BreakpointTest, StepIntoEntersTheCalleeAndStepOverRunsIt)
{
    ASSERT_EQ(request({{"op", "set"}, {"values", {"MW4=3"}}}), compif::kOk);
    const uint16_t call = itemOf("OB1", "UC FB10", 0);
    const uint32_t job = breakpoint(ob, call);
    halt(job);
    const AlistBreakEvent into = halt(step(ob, call, true), nullptr, 0);
    EXPECT_EQ(into.where, (AlistCodeAddress{classOf(BlockKind::Fb), 10, 0}));
    EXPECT_EQ(into.from, addressOf(ob, call));

    ASSERT_EQ(alist_run(online, 0), compif::kOk);
    halt(job);
    ASSERT_EQ(request({{"op", "set"}, {"values", {"DB10.DBW2=0"}}}), compif::kOk);
    AlistPosition position;
    const AlistBreakEvent over = halt(step(ob, call), &position, 0);
    EXPECT_EQ(over.where, addressOf(ob, call + 1));
    EXPECT_EQ(get("DB10.DBW2"), 4U);
    EXPECT_EQ(position.reason, AlistHaltReason::InBlock);
}

TEST_F(BreakpointTest, AStepOffTheEndOfABlockHaltsInTheCaller)
{
    const uint16_t end = itemOf("FB10", "BE", 0);
    AlistCallEnvironment once{1};
    halt(breakpoint(fb, end, &once));
    AlistPosition position;
    const AlistBreakEvent event = halt(step(fb, end), &position, 0);
    EXPECT_EQ(event.where, addressOf(ob, itemOf("OB1", "UC FB10", 0) + 1));
    EXPECT_EQ(position.reason, AlistHaltReason::LeftBlock);
    EXPECT_EQ(std::tuple(position.list, position.index), std::tuple(ob, itemOf("OB1", "UC FB10", 0) + 1));
}

TEST_F(BreakpointTest, AJumpThatPassesTheItemHaltsWhereItGoes)
{
    ASSERT_EQ(request({{"op", "set"}, {"values", {"MW4=3"}}}), compif::kOk);
    const uint16_t jump = itemOf("FB10", "JCN", 0);
    AlistCallEnvironment once{1};
    halt(breakpoint(fb, jump, &once));
    const AlistBreakEvent event = halt(step(fb, itemOf("FB10", "T DIW", 1)), nullptr, 0);
    EXPECT_EQ(event.where, addressOf(fb, itemOf("FB10", "^A000", 0)));
}

TEST_F(BreakpointTest, TheEndOfAnOrganizationBlockCannotBeStepped)
{
    uint32_t job = 0;
    EXPECT_EQ(alist_step(online, window.handle(), ob, 3, 0, &job), compif::kNotHalted);
    const uint16_t end = itemOf("OB1", "BE", 0);
    halt(breakpoint(ob, end));
    EXPECT_EQ(alist_step(online, window.handle(), ob, end, 0, &job), compif::kNoStepHere);
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Halted));
    EXPECT_EQ(alist_run(online, 0), compif::kOk);
}

TEST_F(BreakpointTest, TheConditionJobPostsEachChangeOfState)
{
    uint32_t job = 0;
    ASSERT_EQ(tis_enroll_condition_job(online, window.handle(), &job), compif::kOk);
    const uint32_t breakpointJob = breakpoint(fb, 1);
    advance(30);
    ASSERT_EQ(window.take().size(), 2U) << "the state and the halt";
    uint8_t value = 0;
    ASSERT_EQ(tis_read_condition_job(job, &value), compif::kOk);
    EXPECT_EQ(value, static_cast<uint8_t>(TisState::Halted));
    EXPECT_EQ(compif::downloadProgram(compiler.project.blocks, compiler.project.station, online), compif::kHalted);

    ASSERT_EQ(alist_run(online, 0), compif::kOk);
    host::drainMessages();
    EXPECT_EQ(window.count(host::registerMessage(compif::kConditionMessageName)), 1U);
    (void)breakpointJob;
    EXPECT_EQ(tis_destroy_condition_job(&job), compif::kOk);
}

TEST_F(BreakpointTest, AClientThatGoesTakesItsBreakpointsButTheHaltStays)
{
    uint32_t again = 0;
    ASSERT_EQ(tis_connect(path().c_str(), &again, nullptr), compif::kOk);
    EXPECT_EQ(again, online) << "one handle, counted";
    ASSERT_EQ(tis_disconnect(&again), compif::kOk);

    breakpoint(fb, 1);
    advance(30);
    ASSERT_EQ(tis_disconnect(&online), compif::kOk);
    EXPECT_EQ(controller->machine().state(), controller::State::Halted);
    ASSERT_EQ(tis_connect(path().c_str(), &online, nullptr), compif::kOk);
    ASSERT_EQ(alist_run(online, 0), compif::kOk);
    advance(50);
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::Run));
    AlistJobList listed;
    ASSERT_EQ(alist_list_breakpoints(&listed), compif::kOk);
    EXPECT_EQ(listed.count, 0);
}

} // namespace
} // namespace test
