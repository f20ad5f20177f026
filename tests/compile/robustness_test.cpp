// Sources far beyond what anyone writes: each compiles to the right code or is refused with a message, never a crash.
#include "support/test_compiler.h"

#include <fmt/format.h>

#include <algorithm>

namespace test {
namespace {

constexpr int kDepth = 10'000;

std::string repeated(std::string_view text, int count)
{
    std::string result;
    result.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

struct Deep {
    const char* name;
    std::string variables;
    std::string statements;
    // The message that refuses it, or 0 when it must compile and set MW0 to 1.
    int32_t refusal;
};

class Robustness : public testing::Test {
protected:
    void expectOutcome(const Deep& deep)
    {
        SCOPED_TRACE(deep.name);
        const HRESULT result = compiler.compile(cycleBlock(deep.variables, deep.statements));
        if (deep.refusal == 0) {
            ASSERT_EQ(result, S_OK) << compiler.log->text();
            compiler.run().expect("MW0=1");
        } else {
            EXPECT_NE(result, S_OK);
            const auto numbers = compiler.log->numbers();
            EXPECT_TRUE(std::ranges::count(numbers, deep.refusal)) << compiler.log->text();
        }
    }

    TestCompiler compiler;
};

TEST_F(Robustness, DeepNestingCompilesOrIsRefused)
{
    const Deep cases[] = {
        {"brackets", "x : INT;",
         "x := " + repeated("(\n", kDepth) + "1" + repeated(")\n", kDepth) + ";\nMW0 := INT_TO_WORD(x);", 0},
        {"comments", "", repeated("(*\n", kDepth) + " deep " + repeated("*)\n", kDepth) + "MW0 := 16#0001;", 0},
        {"NOTs", "", "MW0 := INT_TO_WORD(BOOL_TO_INT(" + repeated("NOT\n", kDepth) + "TRUE));", 0},
        {"a chain of products", "x : INT;", "x := 1" + repeated(" *\n1", kDepth) + ";\nMW0 := INT_TO_WORD(x);", 0},
        {"IFs", "", repeated("IF TRUE THEN\n", kDepth) + "MW0 := 16#0001;\n" + repeated("END_IF;\n", kDepth), 0},
        {"sums in brackets", "x : INT;",
         "x := " + repeated("(0 +\n", kDepth) + "1" + repeated(")\n", kDepth) + ";\nMW0 := INT_TO_WORD(x);", 4743},
        {"subscripts", "x : INT; v : ARRAY[0..3] OF INT;",
         "x := " + repeated("v[\n", kDepth) + "0" + repeated("]\n", kDepth) + ";", 4459},
        {"calls", "x : INT;", "x := " + repeated("ABS(\n", kDepth) + "1" + repeated(")\n", kDepth) + ";", 4741},
        {"loops", "", repeated("WHILE FALSE DO\n", kDepth) + "MW0 := 16#0001;\n" + repeated("END_WHILE;\n", kDepth),
         20532},
        {"CASEs", "x : INT;",
         repeated("CASE x OF 0:\n", kDepth) + "MW0 := 16#0001;\n" + repeated("END_CASE;\n", kDepth), 20532},
    };
    for (const Deep& deep : cases)
        expectOutcome(deep);
}

TEST_F(Robustness, AnOverlongLineIsCutWithAMessage)
{
    const std::string megabyte(1 << 20, ' ');
    expectOutcome({"blanks", "", "MW0 := 16#0001;" + megabyte, 4156});
    expectOutcome({"statements", "", repeated("MW0 := 16#0001; ", 1 << 16), 4156});
    expectOutcome({"a name", "", "MW0 := 16#0001;\n" + std::string(1 << 20, 'x') + " := 1;", 4156});
}

TEST_F(Robustness, CodeBeyondTheLimitOfABlockIsRefused)
{
    std::string statements;
    for (int i = 0; i < 12'000; ++i)
        statements += fmt::format("MW{} := INT_TO_WORD(WORD_TO_INT(MW{}) + {});\n", 2 * (i % 100), 2 * ((i + 1) % 100),
                                  i % 50 + 2);
    expectOutcome({"long block", "", statements, 20532});
}

} // namespace
} // namespace test
