// What the front end leaves for the debugger.
#include "compile_fixture.h"

using testing::ElementsAre;

namespace {

class DebugInformation : public test::CompileFixture {
protected:
    DebugInformation() { data.debugInfo = true; }
};

// A subscript that is a plain variable or number is part of the path, so tab[n, 2] gives tab[n,2]
// and no entry for n. A computed one shows as ?, and its operands get entries of their own: cell[n
// + 1] adds n at 5:6. The STRING assignment leaves no entry, and the unordered match would fail on
// an extra one.
TEST_F(DebugInformation, ChainsEachAccessToTheValueThatIsLoaded)
{
    define("FUNCTION_BLOCK FB2 VAR_INPUT in : INT; END_VAR VAR_OUTPUT out : INT; list : ARRAY[1..2] OF INT; END_VAR "
           "BEGIN ; END_FUNCTION_BLOCK");
    define("DATA_BLOCK DB2 FB2 BEGIN END_DATA_BLOCK");
    const auto compiled = compileBody("VAR n : INT; inst : FB2; text : STRING; tab : ARRAY[1..3, 1..3] OF INT; "
                                      "cell : ARRAY[1..2] OF STRUCT pos : STRUCT x : INT; y : ARRAY[0..1] OF INT; "
                                      "END_STRUCT; END_STRUCT; END_VAR",
                                      "n := tab[n, 2];\n"
                                      "cell[n + 1].pos.x := cell[1].pos.y[tab[1, 1]];\n"
                                      "MW[n] := DB5.DW[n] AND IW2;\n"
                                      "n := inst.out + DB2.list[n] + inst.in;\n"
                                      "text := text; M1.2 := ENO;");
    EXPECT_EQ(compiled.log, "");
    EXPECT_THAT(compiled.observed, testing::UnorderedElementsAre(
                                       "4:1 n", "4:6 tab[n,2]", "5:1 cell[?].pos.x", "5:6 n", "5:22 cell[1].pos.y[?]",
                                       "5:36 tab[1,1]!", "6:1 MW[n]", "6:10 DB5.DW[n]", "6:24 IW2", "7:1 n",
                                       "7:6 inst.out", "7:17 DB2.list[n]", "7:31 inst.in", "8:15 M1.2", "8:23 ENO"));
}

// A component used as a subscript is not written into the outer path. It leaves ? there and has
// its own entry, marked with an exclamation mark.
TEST_F(DebugInformation, EndsThePathOfASubscriptThatIsAComponent)
{
    const auto compiled = compileBody("VAR n : INT; s : STRUCT i : INT; a : ARRAY[1..2] OF INT; END_STRUCT; "
                                      "tab : ARRAY[1..3, 1..3] OF INT; END_VAR",
                                      "n := tab[s.i, 1];\n"
                                      "n := tab[s.a[n], s.i];");
    EXPECT_EQ(compiled.log, "");
    EXPECT_THAT(compiled.observed, testing::UnorderedElementsAre("4:1 n", "4:6 tab[?,1]", "4:10 s.i!", "5:1 n",
                                                                 "5:6 tab[?,?]", "5:10 s.a[n]!", "5:18 s.i!"));
}

TEST_F(DebugInformation, EntersAVariableOnceAndMarksEachStatementAndKeyword)
{
    const auto compiled = compileBody("", "IF M0.0 THEN\n"
                                          "  M0.0 := FALSE;\n"
                                          "ELSE ;\n"
                                          "END_IF;");
    EXPECT_EQ(compiled.testVariableCount, 1);
    EXPECT_THAT(compiled.breakpoints, ElementsAre("3:1", "4:1", "4:9", "5:3", "6:1", "6:6", "7:1", "8:1"));
}

TEST_F(DebugInformation, WarnsOnceOfComponentsThatItCannotNumber)
{
    std::string components;
    // Each component gets its own source line, because the scanner cuts overlong lines with
    // message 4156.
    for (int number = 1; number <= 256; ++number)
        components += "part" + std::to_string(number) + " : INT;\n";
    const std::string sections = "VAR wide : STRUCT " + components + " END_STRUCT; END_VAR";
    EXPECT_EQ(compileBody(sections, "wide.part254 := 1;").log, "");
    EXPECT_THAT(compileBody(sections, "wide.part255 := wide.part256;").numbers, ElementsAre(20536));
}

} // namespace
