// Status jobs on compiled blocks.
#include "suite/online/online_fixture.h"

namespace test {
namespace {

class StatusTest : public OnlineTest {
protected:
    void SetUp() override
    {
        start(kGuardedCall);
        list = listOf("FB10");
        sum = itemOf("FB10", "T DIW", 0);
        reset = itemOf("FB10", "T DIW", 1);
    }

    void create(uint16_t first, uint16_t last)
    {
        const AlistStatusRange range{list, first, last};
        const AlistRangeList ranges{1, &range};
        const AlistTrigger trigger;
        ASSERT_EQ(alist_create_status_job(online, window.handle(), &ranges, &trigger, 3, nullptr, &job, &info),
                  compif::kOk);
        ASSERT_EQ(alist_install_status_job(job), compif::kOk);
    }

    int32_t release()
    {
        const AlistJobList jobs{1, &job};
        return alist_release_status_jobs(&jobs);
    }

    /// The items of the one result that the time brings.
    std::map<uint16_t, AlistStatusItem> result(int64_t milliseconds = 200)
    {
        window.take();
        advance(milliseconds);
        const std::vector<host::Message> messages = window.take();
        EXPECT_EQ(messages.size(), 1U);
        AlistStatusResult read;
        EXPECT_EQ(alist_read_status_job(job, &read), compif::kOk);
        std::map<uint16_t, AlistStatusItem> items;
        for (const AlistStatusItem& item : std::span(read.items, read.count))
            items[item.index] = item;
        return items;
    }

    uint32_t list = 0;
    uint16_t sum = 0;
    uint16_t reset = 0;
    uint32_t job = 0;
    AlistJobInfo info;
};

TEST_F(StatusTest, ValuesFollowTheInputAndTheBranchNotTakenIsInvalid)
{
    create(1, 500);
    EXPECT_EQ(info.range->last, 17) << "the range is cut to the list";
    for (const auto& [input, expected] : {std::pair{"MW4=3", 4U}, {"MW4=-2", 0xFFFFU}, {"MW4=7", 8U}}) {
        SCOPED_TRACE(input);
        ASSERT_EQ(request({{"op", "set"}, {"values", {input}}}), compif::kOk);
        ASSERT_EQ(release(), compif::kOk);
        auto items = result();
        ASSERT_EQ(items.size(), 17U);
        EXPECT_TRUE(items[sum].valid);
        EXPECT_EQ(items[sum].value, expected);
        EXPECT_EQ(items[reset].valid, expected == 8U);
    }
}

TEST_F(StatusTest, ABlockThatDoesNotRunGivesInvalidItemsAndResultsComeAtMostTenASecond)
{
    create(sum, reset);
    ASSERT_EQ(request({{"op", "set"}, {"values", {"M0.0=TRUE"}}}), compif::kOk);
    ASSERT_EQ(release(), compif::kOk);
    for (const auto& [index, item] : result())
        EXPECT_FALSE(item.valid) << index;

    ASSERT_EQ(request({{"op", "set"}, {"values", {"M0.0=FALSE"}}}), compif::kOk);
    int results = 0;
    for (int tick = 0; tick < 100; ++tick) {
        release();
        advance(10);
        results += static_cast<int>(window.take().size());
    }
    EXPECT_GE(results, 8);
    EXPECT_LE(results, 11);
}

TEST_F(StatusTest, TheJobInformationTellsTheRangeCovered)
{
    create(1, 17);
    EXPECT_EQ(std::tuple(info.count, info.range->first, info.range->last), std::tuple(1U, 1, 17));
    const AlistStatusRange backwards{list, 9, 3};
    const AlistRangeList ranges{1, &backwards};
    uint32_t other = 0;
    EXPECT_EQ(alist_create_status_job(online, window.handle(), &ranges, nullptr, 3, nullptr, &other, &info),
              compif::kBadArgument);
}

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
    controller->breakLinks();
    host::drainMessages();
    EXPECT_EQ(window.take().size(), 1U) << "the job still posts";
    EXPECT_EQ(alist_read_status_job(job, &read), compif::kLinkLost);
    EXPECT_EQ(state(), static_cast<uint8_t>(TisState::LinkLost));
    EXPECT_EQ(release(), compif::kLinkLost);
    EXPECT_EQ(alist_destroy_status_job(&job), compif::kOk);
    EXPECT_EQ(job, 0U);
}

TEST_F(StatusTest, ADownloadThatReplacesTheBlockEndsItsJobs)
{
    create(sum, reset);
    ASSERT_EQ(release(), compif::kOk);
    compiler.build(std::string(kGuardedCall).replace(kGuardedCall.find("x + 1"), 5, "x + 2"));
    ASSERT_EQ(compif::downloadProgram(compiler.project.blocks, compiler.project.station, online), compif::kOk);
    host::drainMessages();
    EXPECT_EQ(window.take().size(), 1U);
    AlistStatusResult read;
    EXPECT_EQ(alist_read_status_job(job, &read), compif::kBlockReplaced);
    advance(20);
    EXPECT_EQ(controller->machine().read(controller::parseAddress("MW2")), 2U) << "the new code runs, with MW4 0";
}

} // namespace
} // namespace test
