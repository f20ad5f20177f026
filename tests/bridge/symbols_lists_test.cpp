// The lists of handles and the texts of the symbol-table proxy, against a recording symbol-table library.
#include "round_trip.h"
#include "suite/symbols/functions.h"

namespace {

struct SymbolsProxy : testing::Test {
    void SetUp() override
    {
        call = recording::recorder("libsymbols_lib.so");
        ASSERT_NE(call, nullptr);
        *call = {};
    }

    recording::Call* call = nullptr;
};

TEST_F(SymbolsProxy, AListOfHandlesArrivesInOrderAndStaysTheCallers)
{
    const std::list<uint32_t> handles = {30, 10, 20};
    EXPECT_EQ(AUTGetTabbedText(0x1'0000'0001, &handles, 0x1'0000'0002), 1);
    EXPECT_EQ(call->id, 13u);
    EXPECT_STREQ(call->seen, "30|10|20");
    EXPECT_EQ(call->arguments[0], 0x1'0000'0001u);
    EXPECT_EQ(call->arguments[2], 0x1'0000'0002u);
    EXPECT_EQ(handles, (std::list<uint32_t>{30, 10, 20}));

    const std::list<uint32_t> none;
    EXPECT_EQ(AUTDeleteSymbols(4, &none, 5), 3);
    EXPECT_EQ(call->arguments[1], 0u);
    EXPECT_EQ(AUTGetTabbedText2(4, &handles, 6), 2);
    EXPECT_EQ(call->id, 10u);
}

TEST_F(SymbolsProxy, AnImportAppendsBehindWhatTheListsHeld)
{
    std::list<uint32_t> first = {1};
    std::list<uint32_t> second = {2, 3};
    EXPECT_EQ(AUTSYImport(11, 12, 13, 14, 15, &first, &second), 4);
    EXPECT_EQ(first, (std::list<uint32_t>{1, 7, 8}));
    EXPECT_EQ(second, (std::list<uint32_t>{2, 3, 9}));
}

/// A result text that fills the first buffer but for its zero takes one call; one more character takes a second
/// call, again on the caller's text, in a buffer that fits it.
TEST_F(SymbolsProxy, AResultTextThatDoesNotFitIsFetchedOnceMore)
{
    const struct {
        uint64_t resultLength;
        uint32_t calls;
    } cases[] = {{0, 1}, {511, 1}, {512, 2}, {3000, 2}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.resultLength);
        *call = {};
        call->answer = each.resultLength;
        std::string text = "M1.0";
        EXPECT_EQ(AUTIncrementOperand(&text), 5);
        EXPECT_EQ(call->count, each.calls);
        EXPECT_EQ(text, std::string(each.resultLength, 'x'));
        for (uint32_t run = 1; run <= each.calls; ++run)
            EXPECT_EQ(call->arguments[run], 4u) << "each run starts from the caller's text";
    }
}

TEST_F(SymbolsProxy, ALongInputTextOverrunsNothing)
{
    call->answer = 2;
    std::string text(2000, 'a');
    EXPECT_EQ(AUTFormatOperand(&text), 5);
    EXPECT_EQ(call->arguments[1], 2000u);
    EXPECT_EQ(text, "xx");
}

} // namespace
