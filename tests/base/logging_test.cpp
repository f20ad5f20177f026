// From the base library through the catalogue into a trace buffer.
#include "base/logging.h"

#include "host/files.h"
#include "suite/catalogue/catalogue.h"
#include "support/message_log.h"
#include "support/test_home.h"

#include <gmock/gmock.h>

using namespace std::literals;
using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

namespace {

constexpr auto kDriver = RG_MRV_COMPONENTS::Driver;
constexpr int32_t kNotDeclared = 4448;
constexpr int32_t kNameTooLong = 4096;

TEST(Logging, AMessageArrivesWithItsTextGroupAndPosition)
{
    const test::MessageLog log;
    rgLogMRVMessage(kNotDeclared, RGTextPos(12, 7), "speed", true);
    const HTraceEntry entry = AUTGetLastTraceEntry(log.buffer());
    EXPECT_EQ(AUTGetTraceAdditionalInfo(entry), 0x0700000CU);
    host::SystemString service;
    EXPECT_EQ(AUTConvertServiceNumber2ID(AUTGetTraceServiceNumber(entry), service.out()), 0);
    EXPECT_EQ(service.bytes(), "MRV");

    // Position 12, 7 goes in, yet the text of this message names column 1. Message 8447 in the
    // next test keeps its column through the same overload.
    rgLogMRVMessage(kNameTooLong, RGTextPos(12, 7), false);
    rgLogMRVMessage(kNotDeclared, kDriver, "%s{0}{1}", 0x1000002, 0x103);
    rgLogMRVMessage(host::statusCode(0x82002101), kDriver, 0, 0);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 4U);
    EXPECT_EQ(messages[0].text, "Line 12, column 7: 'speed' is not declared");
    EXPECT_EQ(catalogue::withoutPosition(messages[0].text), "'speed' is not declared");
    EXPECT_TRUE(messages[0].isError);
    EXPECT_THAT(messages[1].text, StartsWith("Line 12, column 1: "));
    EXPECT_FALSE(messages[1].isError);
    EXPECT_EQ(messages[2].text, "'%s{0}{1}' is not declared");
    EXPECT_EQ(std::pair(messages[2].line, messages[2].column), std::pair(2U, uint16_t{3}));
    EXPECT_THAT(messages[3].text, EndsWith("0x82002101"));
    EXPECT_TRUE(messages[3].isError);
}

TEST(Logging, OneNumberComesWithDifferentInserts)
{
    const test::MessageLog log;
    rgLogMRVMessage(catalogue::kOutOfMemory, RGTextPos(3, 4), true);
    rgLogMRVMessage(catalogue::kOutOfMemory, kDriver, "CG::load", 0, 0);
    rgLogMRVMessage(catalogue::kOutOfMemory, kDriver, "a", "b", "c", "d", 0, 0);
    rgLogMessage("other", catalogue::kOutOfMemory, kDriver, 0, 0);
    // The number alone chooses the text, so inserts that it has no place for are dropped, whatever
    // their count. A position is put in front when the call gives one as an RGTextPos.
    EXPECT_EQ(log.text(), "8447: Line 3, column 4: there is not enough memory\n"
                          "8447: there is not enough memory\n"
                          "8447: there is not enough memory\n"
                          "8447: there is not enough memory\n");
}

TEST(Logging, AFullLogDropsAllButMessageBoxes)
{
    const test::MessageLog log;
    rgLogMRVMessage(-1, kDriver, 0, 0);
    for (uint32_t line = 1; line <= 992; ++line)
        rgLogMRVMessage(kNotDeclared, kDriver, line, 0);
    ASSERT_EQ(log.messages().size(), 991U);
    EXPECT_EQ(log.messages().back().line, 991U);

    // The title is set for this one box and becomes the start of its shown text.
    AUTSetErrorTitle(host::SystemString("Compile"sv).in());
    rgMRVMessageBox(catalogue::kOutOfMemory);
    AUTSetErrorTitle(nullptr);
    // The log was full, yet the message of the box is still added to it.
    EXPECT_EQ(log.numbers().back(), catalogue::kOutOfMemory);
    EXPECT_THAT(log.shown(), ElementsAre("Compile: there is not enough memory"));
}

TEST(Logging, AnInnerBufferKeepsItsNewestEntriesToItself)
{
    const test::MessageLog outer;
    HTraceEntry last = 0;
    {
        const objapi::ScopedTraceBuffer inner(20, objapi::kTraceBufferSilent);
        for (uint32_t line = 1; line <= 25; ++line)
            rgLogMRVMessage(kNotDeclared, kDriver, line, 0);
        EXPECT_EQ(test::messagesOf(inner.handle()).front().line, 6U);
        last = AUTGetLastTraceEntry(inner.handle());
        EXPECT_EQ(AUTGetTraceAdditionalInfo(last), 25U);
    }
    // The entry went with its buffer at the end of the block, so its old handle is answered with
    // -1.
    EXPECT_EQ(AUTGetTraceErrGroup(last), -1);
    EXPECT_EQ(outer.text(), "");

    AUTDeleteTraceBuffer(outer.buffer());
    EXPECT_EQ(AUTGetActiveTraceBuffer(), 0U);
    // With no active buffer, logging has nowhere to write and must simply return.
    rgLogMRVMessage(kNotDeclared, kDriver, 1, 1);
}

TEST(Logging, TheTraceFileGetsWhatNoSilentBufferSwallows)
{
    const std::string file = test::scratchFolder() / "trace";
    // The old line must be gone from the file at the end, which shows that setting a trace file
    // starts it afresh.
    host::replaceFile(file, "stale\n");
    host::SystemString previous;
    // The setting outlives this test, so the earlier file is kept here and put back below.
    AUTGetTraceFile(previous.out());

    ASSERT_EQ(AUTSetTraceFile(host::SystemString(file).in(), TRUE), 0);
    rgLogMRVMessage(kNotDeclared, RGTextPos(1, 2), "a", true);
    {
        const objapi::ScopedTraceBuffer silent(20, objapi::kTraceBufferSilent);
        rgLogMRVMessage(kNotDeclared, RGTextPos(1, 2), "b", true);
    }
    AUTSetTraceFile(previous.in(), FALSE);
    // The earlier file is set again, so "c" must not reach this one.
    rgLogMRVMessage(kNotDeclared, RGTextPos(1, 2), "c", true);
    EXPECT_EQ(host::readFile(file), "error 4448: Line 1, column 2: 'a' is not declared\n");
    // The path leads below a regular file, where no file can be made, so the call has to fail.
    EXPECT_LT(AUTSetTraceFile(host::SystemString(file + "/below").in(), TRUE), 0);
}

TEST(Catalogue, EverythingButTheKnownWarningsFailsACompile)
{
    std::vector<int32_t> warnings;
    for (const catalogue::Message& message : catalogue::allMessages()) {
        if (message.group == catalogue::Group::Warning)
            warnings.push_back(message.number);
    }
    // The order counts too. A warning that is added to the catalogue or taken out of it has to be
    // changed here as well.
    EXPECT_THAT(warnings, ElementsAre(4096, 4100, 4464, 4631, 4662, 4678, 4679, 4928, 8217, 8218, 8219, 8220, 20530,
                                      20533, 20536));
}

} // namespace
