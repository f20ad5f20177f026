// Status jobs on compiled blocks.
#include "suite/online/online_fixture.h"

namespace test {
namespace {

/// Makes one status job and reads its results.
class StatusJobTest : public OnlineTest {
protected:
    // Makes a job for the items first to last of the list and installs it. No result comes before
    // release() is called. A failed assertion here leaves only this helper, not the test.
    void create(uint16_t first, uint16_t last)
    {
        const AlistStatusRange range{list, first, last};
        const AlistRangeList ranges{1, &range};
        const AlistTrigger trigger;
        ASSERT_EQ(alist_create_status_job(online, window.handle(), &ranges, &trigger, 3, nullptr, &job, &info),
                  compif::kOk);
        ASSERT_EQ(alist_install_status_job(job), compif::kOk);
    }

    // Asks for the next result; the tests call it again before each one they expect. The status is
    // returned and not asserted, because some tests expect kBadHandle or kLinkLost.
    int32_t release()
    {
        const AlistJobList jobs{1, &job};
        return alist_release_status_jobs(&jobs);
    }

    /// The items of the one result that the time brings.
    std::map<uint16_t, AlistStatusItem> result(int64_t milliseconds = 200)
    {
        // Messages from earlier steps are dropped first, so the one counted below belongs to this
        // wait.
        window.take();
        advance(milliseconds);
        const std::vector<host::Message> messages = window.take();
        EXPECT_EQ(messages.size(), 1U);
        AlistStatusResult read;
        EXPECT_EQ(alist_read_status_job(job, &read), compif::kOk);
        std::map<uint16_t, AlistStatusItem> items;
        // Keyed by item index, so that a test can look up an item by its place in the listing.
        for (const AlistStatusItem& item : std::span(read.items, read.count))
            items[item.index] = item;
        return items;
    }

    uint32_t list = 0;
    uint32_t job = 0;
    AlistJobInfo info;
};

// Watches FB10, whose two stores to y show which way the IF went.
class StatusTest : public StatusJobTest {
protected:
    void SetUp() override
    {
        start(kGuardedCall);
        list = listOf("FB10");
        // Occurrence 0 is the store of x + 1, item 7, and occurrence 1 is the store of 0 inside
        // the IF, item 13. Searching the listing spares the tests fixed numbers.
        sum = itemOf("FB10", "T DIW", 0);
        reset = itemOf("FB10", "T DIW", 1);
    }

    uint16_t sum = 0;
    uint16_t reset = 0;
};

// Sets MW4, which OB1 passes to x, and looks at both stores. With 3 the sum is 4, and with -2 it
// is -1, shown as the word 0xFFFF. Only 7 is above 5, so only then does the second store run and
// become valid.
TEST_F(StatusTest, ValuesFollowTheInputAndTheBranchNotTakenIsInvalid)
{
    // FB10 has 17 items, so a last item of 500 is beyond its end.
    create(1, 500);
    EXPECT_EQ(info.range->last, 17) << "the range is cut to the list";
    for (const auto& [input, expected] : {std::pair{"MW4=3", 4U}, {"MW4=-2", 0xFFFFU}, {"MW4=7", 8U}}) {
        SCOPED_TRACE(input);
        ASSERT_EQ(request({{"op", "set"}, {"values", {input}}}), compif::kOk);
        // Released after the input is set, so that the result comes from a cycle that saw the new
        // value.
        ASSERT_EQ(release(), compif::kOk);
        auto items = result();
        ASSERT_EQ(items.size(), 17U);
        EXPECT_TRUE(items[sum].valid);
        // For 7 this is 8 although y ends the cycle as 0: an item shows the value at its own place
        // in the code, not the final one.
        EXPECT_EQ(items[sum].value, expected);
        EXPECT_EQ(items[reset].valid, expected == 8U);
    }
}

TEST_F(StatusTest, ABlockThatDoesNotRunGivesInvalidItemsAndResultsComeAtMostTenASecond)
{
    // M0.0 keeps OB1 from calling FB10. The job still answers, with items marked invalid, instead
    // of staying silent.
    create(sum, reset);
    ASSERT_EQ(request({{"op", "set"}, {"values", {"M0.0=TRUE"}}}), compif::kOk);
    ASSERT_EQ(release(), compif::kOk);
    for (const auto& [index, item] : result())
        EXPECT_FALSE(item.valid) << index;

    ASSERT_EQ(request({{"op", "set"}, {"values", {"M0.0=FALSE"}}}), compif::kOk);
    int results = 0;
    // 100 ticks of 10 ms make one second. Releasing at every tick keeps the job from ever waiting
    // long for a release, so the pace measured is the controller's own. The bounds of 8 and 11
    // leave room for where the second begins and ends.
    for (int tick = 0; tick < 100; ++tick) {
        release();
        advance(10);
        results += static_cast<int>(window.take().size());
    }
    EXPECT_GE(results, 8);
    EXPECT_LE(results, 11);
}

TEST_F(StatusTest, ARemovedJobGivesNoResultsUntilItIsInstalledAgain)
{
    create(sum, reset);
    ASSERT_EQ(release(), compif::kOk);
    const size_t items = result().size();
    ASSERT_EQ(alist_remove_status_job(job), compif::kOk);
    // A removed job cannot be released, yet its handle stays good for installing it again, as
    // below.
    EXPECT_EQ(release(), compif::kBadHandle);
    // Longer than the 200 ms within which result() expects a message, so the silence means
    // something.
    advance(300);
    EXPECT_TRUE(window.take().empty());
    ASSERT_EQ(alist_install_status_job(job), compif::kOk);
    ASSERT_EQ(release(), compif::kOk);
    EXPECT_EQ(result().size(), items);
    EXPECT_EQ(alist_remove_status_job(12345), compif::kBadHandle);
}

TEST_F(StatusTest, TheJobInformationTellsTheRangeCovered)
{
    create(1, 17);
    EXPECT_EQ(std::tuple(info.count, info.range->first, info.range->last), std::tuple(1U, 1, 17));
    // A range whose first item comes after its last is refused, not swapped.
    const AlistStatusRange backwards{list, 9, 3};
    const AlistRangeList ranges{1, &backwards};
    uint32_t other = 0;
    EXPECT_EQ(alist_create_status_job(online, window.handle(), &ranges, nullptr, 3, nullptr, &other, &info),
              compif::kBadArgument);
}

// Goes through the errors of a job in order: not yet released, handles that name no job, and then
// a link that breaks while a result is awaited.
TEST_F(StatusTest, StaleJobsAndALostLinkFailCleanly)
{
    create(sum, reset);
    AlistStatusResult read;
    EXPECT_EQ(alist_read_status_job(job, &read), compif::kNoResult);
    EXPECT_EQ(alist_read_status_job(0, &read), compif::kBadHandle);
    EXPECT_EQ(alist_install_status_job(12345), compif::kBadHandle);
    uint32_t none = 0;
    EXPECT_EQ(alist_destroy_status_job(&none), compif::kBadHandle);

    ASSERT_EQ(release(), compif::kOk);
    // The release above leaves the job waiting. Its window still gets one message, and reading the
    // job then tells why no values came.
    controller->breakLinks();
    host::drainMessages();
    EXPECT_EQ(window.take().size(), 1U) << "the job still posts";
    EXPECT_EQ(alist_read_status_job(job, &read), compif::kLinkLost);
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::LinkLost));
    EXPECT_EQ(release(), compif::kLinkLost);
    // Destroying works without a link and sets the caller's handle to 0.
    EXPECT_EQ(alist_destroy_status_job(&job), compif::kOk);
    EXPECT_EQ(job, 0U);
}

TEST_F(StatusTest, ADownloadThatReplacesTheBlockEndsItsJobs)
{
    create(sum, reset);
    ASSERT_EQ(release(), compif::kOk);
    // Only the added number changes, five characters for five, which is enough to make FB10 a
    // different block.
    compiler.build(std::string(kGuardedCall).replace(kGuardedCall.find("x + 1"), 5, "x + 2"));
    ASSERT_EQ(compif::downloadProgram(compiler.project.blocks, compiler.project.station, online), compif::kOk);
    // No time is advanced: the download alone makes the job post, and the read gives
    // kBlockReplaced.
    host::drainMessages();
    EXPECT_EQ(window.take().size(), 1U);
    AlistStatusResult read;
    EXPECT_EQ(alist_read_status_job(job, &read), compif::kBlockReplaced);
    // MW4 was never set, so x is 0 and the new code gives 0 + 2 in MW2.
    advance(20);
    EXPECT_EQ(controller->machine().read(controller::parseAddress("MW2")), 2U) << "the new code runs, with MW4 0";
}

/// The slots of the call follow its UC in this order: a, b, c, d, e, f, RET_VAL, o, io. Each addresses four bytes of
/// which only the first one, two or four, or one bit, belong to the parameter.
constexpr std::string_view kFunctionCall = R"(
FUNCTION FC3 : INT
VAR_INPUT a : INT; b : BOOL; c : BYTE; d : WORD; e : DINT; f : REAL; END_VAR
VAR_OUTPUT o : DINT; END_VAR
VAR_IN_OUT io : INT; END_VAR
BEGIN
  o := e - 1;
  io := io - 1;
  FC3 := a * 2;
END_FUNCTION

FUNCTION_BLOCK FB4
VAR_INPUT x : INT; END_VAR
VAR r : INT; q : DINT; END_VAR
VAR_TEMP k : INT; END_VAR
BEGIN
  k := -7;
  r := FC3(a := x, b := TRUE, c := 16#AB, d := 16#1234, e := -70000, f := -1.5, o := q, io := k);
END_FUNCTION_BLOCK

ORGANIZATION_BLOCK OB1
BEGIN
  FB4.DB4(x := -3);
END_ORGANIZATION_BLOCK
)";

// Watches the call of FC3 in FB4, where each parameter slot is an item of its own in the listing.
class ParameterTest : public StatusJobTest {
protected:
    void SetUp() override
    {
        start(kFunctionCall);
        list = listOf("FB4");
        // One search for each of the nine parameters. The order of the slots is that of
        // kFormalValues, so one index serves both.
        for (int slot = 0; slot < 9; ++slot)
            slots.push_back(itemOf("FB4", "PAR P#", slot));
    }

    std::vector<uint16_t> slots;
};

// The value of each slot is that of the formal parameter, as a load of it would leave A1.
constexpr uint32_t kFormalValues[] = {0xFFFD, 1, 0xAB, 0x1234, 0xFFFEEE90, 0xBFC00000, 0xFFFA, 0xFFFEEE8F, 0xFFF8};

// The inputs show what was passed: x is -3, so a is 0xFFFD. The last three show what FC3 left
// behind: RET_VAL is -3 * 2 = -6, or 0xFFFA, o is -70000 - 1, or 0xFFFEEE8F, and io is -7 - 1 =
// -8, or 0xFFF8.
TEST_F(ParameterTest, AStatusJobShowsEachParameterInTheWidthOfItsFormalParameter)
{
    create(slots.front(), slots.back());
    ASSERT_EQ(release(), compif::kOk);
    auto items = result();
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        SCOPED_TRACE(slot);
        const AlistStatusItem& item = items[slots[slot]];
        EXPECT_TRUE(item.valid);
        EXPECT_EQ(item.value, kFormalValues[slot]);
    }
    // For a BOOL the operand bit of the status word has to agree with the value 1.
    EXPECT_NE(items[slots[1]].statusWord & kAlistOperandBit, 0) << "b";
}

TEST_F(ParameterTest, AStepOfASlotGivesTheValueOfItsFormalParameter)
{
    // A step needs a halted program, so a breakpoint on the first slot stops it there.
    uint32_t breakpoint = 0;
    ASSERT_EQ(alist_create_code_bp(online, window.handle(), list, slots[0], nullptr, &breakpoint), compif::kOk);
    ASSERT_EQ(alist_install_breakpoint(breakpoint), compif::kOk);
    const AlistJobList breakpoints{1, &breakpoint};
    ASSERT_EQ(alist_release_breakpoints(&breakpoints), compif::kOk);
    advance(30);
    ASSERT_EQ(state(), static_cast<uint8_t>(TisState::Halted));

    for (size_t slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        uint32_t step = 0;
        ASSERT_EQ(alist_step(online, window.handle(), list, slots[slot], 0, &step), compif::kOk);
        // Moves no time on; it delivers the messages of the step, after which the step's handle is
        // read like a breakpoint.
        advance(0);
        AlistPosition position;
        AlistBreakEvent event;
        ASSERT_EQ(alist_read_breakpoint(step, &position, &event), compif::kOk);
        EXPECT_EQ(event.value, kFormalValues[slot]);
    }
    // Lets the halted program go on before TearDown disconnects.
    EXPECT_EQ(alist_run(online, 0), compif::kOk);
}

} // namespace
} // namespace test
