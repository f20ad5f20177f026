// The pools that hold the statement parser's values: a slot is reused once it is taken, and a handle that was taken
// before is refused rather than read.
#include "frontend/statements/parser_values.h"
#include "support/message_log.h"

#include <gmock/gmock.h>

using namespace frontend;

namespace {

class Values : public testing::Test {
protected:
    test::MessageLog log;
    uint16_t errorCount = 0;
    Diagnostics diagnostics{errorCount, 0};
    ParserValues values{diagnostics};
};

TEST_F(Values, ReuseTheSlotOfATakenValue)
{
    const Held<Token> first = values.keep(Token{.text = "first"});
    const Held<Token> second = values.keep(Token{.text = "second"});
    EXPECT_EQ(values.at(first).text, "first");
    EXPECT_EQ(values.take(second).text, "second");

    const Held<Token> third = values.keep(Token{.text = "third"});
    EXPECT_EQ(third.index, second.index);
    EXPECT_EQ(values.take(third).text, "third");
    EXPECT_EQ(values.take(first).text, "first");
}

TEST_F(Values, RefuseAHandleThatWasTakenOrReleased)
{
    const Held<Operand> taken = values.keep(Operand::number(1));
    values.take(taken);
    const Held<Operand> released = values.keep(Operand::number(2));
    values.release(released);
    values.release(released); // a second release is harmless
    const Held<Operand> reused = values.keep(Operand::number(3));

    for (const Held<Operand> stale : {taken, released}) {
        EXPECT_THROW(values.at(stale), RCTerminateCompileBlock);
        EXPECT_THROW(values.take(stale), RCTerminateCompileBlock);
    }
    EXPECT_THAT(log.numbers(), testing::Each(static_cast<int32_t>(Message::InternalError)));
    EXPECT_EQ(log.numbers().size(), 4u);
    EXPECT_EQ(values.take(reused).value, 3u);
}

} // namespace
