// Calls, and what they need of the project: symbols, library blocks and instance data blocks.
#include "compile_fixture.h"

#include <fmt/format.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// These are globals because the callback is a plain function without a context argument through
// which it could reach the fixture.
int questions = 0;
int32_t answer = 0;

// Stands in for the user who is asked whether a block may be replaced. In the tests below 0
// refuses and 1 agrees.
int32_t countQuestion(HObject, TCSRV_BLOCK_TYPE, uint32_t)
{
    ++questions;
    return answer;
}

class Calls : public test::CompileFixture {
protected:
    // Resets the count alone. A test whose outcome depends on the answer sets it just before the
    // compile.
    Calls()
    {
        questions = 0;
        data.overwriteQuestion = countQuestion;
    }

    // The inputs take bytes 0 to 3 of an instance and the output byte 4, so the statics start at
    // byte 6. Calling this again with other statics changes the layout, which makes an instance
    // data block generated earlier out of date.
    void defineFb10(const std::string& statics)
    {
        define("FUNCTION_BLOCK FB10 VAR_INPUT x, y : INT; END_VAR VAR_OUTPUT out : BOOL; END_VAR VAR " + statics +
               " END_VAR ; END_FUNCTION_BLOCK");
    }
};

TEST_F(Calls, PutTheParametersOfAFunctionBehindTheCallAndThoseOfAFunctionBlockBefore)
{
    define("FUNCTION FC1 : INT VAR_OUTPUT o : WORD; END_VAR VAR_IN_OUT io : INT; END_VAR VAR_INPUT n : DINT; END_VAR "
           "FC1 := 0; END_FUNCTION");
    defineFb10("");
    const auto compiled = compileBody(
        "VAR i : INT; END_VAR", "FB10.DB20(y := 1, EN := I0.0, x := FC1(o => MW2, io := i, EN := i > 0, n := i));");
    // Inputs of FB10 are stored into DB20 in the order written, then the call follows. FC1 gets
    // its parameters after its call: input, in/out, result, output, whatever order the caller or
    // the declaration uses. Each EN jumps past its own call, and t2 is born before the jump to
    // 2001 because it is read behind that label even if FC1 was skipped.
    EXPECT_THAT(compiled.code,
                ElementsAre("y := FbInputParam DB20, INT#1", "ENO := Move IX0.0", "JumpIfFalse 2000, IX0.0",
                            "t0 := Greater i, INT#0", "t1 := Convert i", "ENO := Move t0", "t2 := TmpBorn",
                            "JumpIfFalse 2001, t0", "Call FC1", "n := FcInputParam t1", "io := FcInputParam i",
                            "t2 := FcOutputParam RET_VAL", "MW2 := FcOutputParam o", "Label 2001",
                            "x := FbInputParam DB20, t2", "Call FB10, DB20", "Label 2000"))
        << compiled.log;
    // The order is that in which the instructions first name the blocks: DB20 with the parameter
    // y, FC1 inside the argument for x, FB10 at the final call.
    EXPECT_THAT(compiled.loadList, ElementsAre("DB20", "FC1", "FB10"));
}

// A block needs the data blocks that it reaches, whether by their words or by their components' names.
TEST_F(Calls, PutEveryDataBlockThatTheBlockReachesOnTheLoadList)
{
    define("DATA_BLOCK DB10 STRUCT total : DINT; name : STRING[12]; END_STRUCT BEGIN END_DATA_BLOCK");
    define("DATA_BLOCK DB11 STRUCT a : INT; END_STRUCT BEGIN END_DATA_BLOCK");
    const auto compiled = compileBody("", "DB10.total := 0; DB7.DBW2 := W#16#1; MW0 := INT_TO_WORD(DB11.a);"
                                          " DB10.name := 'START';");
    // DB10 is used by two statements but listed once. DB7 is listed although the test defines no
    // such block, and DB11 although it is only read.
    EXPECT_THAT(compiled.loadList, ElementsAre("DB10", "DB7", "DB11")) << compiled.log;
}

TEST_F(Calls, NumberTheParametersOfATimerWithItsValueBehindTheInputs)
{
    const auto compiled = compileBody("VAR jv : JVTIME; END_VAR", "jv := S_ODT(Q := Q0.0, R := I0.1, T_NO := 5);");
    // The numbers belong to the parameters and not to the arguments: R is p4 although only two
    // inputs are given. The timer's value comes out as p5 and Q as p7, and the order in the
    // source, with Q first, plays no part.
    EXPECT_THAT(compiled.code, ElementsAre("t0 := Convert INT#5", "Call internal20", "p1 := FcInputParam t0",
                                           "p4 := FcInputParam IX0.1", "t1 := FcOutputParam p5",
                                           "QX0.0 := FcOutputParam p7", "jv := Move t1"))
        << compiled.log;
}

// The listing checks each life.
TEST_F(Calls, EndTheLifeOfEveryTemporaryOfABuiltinFunction)
{
    // The arguments are expressions of mixed types, so that operators and conversions both leave
    // temporaries for the function to use up.
    for (const char* call :
         {"SEL(G := i > 0, IN0 := i + 1, IN1 := r * 2)", "LIMIT(MN := -r, IN := i + 1, MX := r * 2)",
          "MAX(EN := i > 0, IN1 := i + 1, IN2 := -r, IN3 := 40000)", "MUX(K := i + 1, IN0 := -r, IN1 := i + 1)",
          "MUX(K := i + 1, IN0 := -r, IN1 := 1, IN2 := i + 1, INELSE := -i)", "SQR(-r)", "EXPD(-r)", "LOG(i + 1)",
          "BOOL_TO_DINT(i > 0)"}) {
        EXPECT_EQ(compileBody("VAR i : INT; r : REAL; END_VAR", std::string("r := ") + call + ";").log, "") << call;
    }
    // Seven calls nested in one another are too many: the compile stops with these two messages,
    // in this order.
    EXPECT_THAT(compileBody("VAR r : REAL; END_VAR", "r := ABS(ABS(ABS(ABS(ABS(ABS(ABS(r)))))));").numbers,
                ElementsAre(4741, 4913));
}

TEST_F(Calls, GenerateAnInstanceDataBlockAndAskBeforeReplacingOne)
{
    // The block calls DB20 twice and then reads a component of it by name, so the data block has
    // to exist while the same compile is still running.
    const auto call = [this] { return compileBody("", "FB10.DB20(x := 1); FB10.DB20(); Q0.0 := DB20.out;"); };
    defineFb10("tab : ARRAY[1..3] OF BYTE := 2(1), 7; c : CHAR;");
    EXPECT_EQ(call().log, "");
    // x and y take bytes 0 to 3, out byte 4 and a filler byte 5. The array 2(1), 7 gives 01 01 07
    // at byte 6, a filler follows, and c without an initial value is a blank, 20, at byte 10.
    EXPECT_EQ(imageOf("DB20"), "00 00 00 00 00 00 01 01 07 00 20 00");
    EXPECT_EQ(call().log, "");
    // An instance that still fits its function block is used again without a question.
    EXPECT_EQ(questions, 0);

    // The new statics no longer match the stored DB20, so the next compile has to ask before it
    // replaces the block.
    defineFb10("n : INT := 9;");
    answer = 0;
    EXPECT_THAT(call().numbers, ElementsAre(4928));
    // One question for the compile, although two calls name DB20.
    EXPECT_EQ(questions, 1);
    answer = 1;
    EXPECT_EQ(call().log, "");
    EXPECT_EQ(imageOf("DB20"), "00 00 00 00 00 00 00 09");

    // DB21 is a data block in its own right and no instance of FB10. The call is refused, and its
    // contents stay at 00 03.
    define("DATA_BLOCK DB21 STRUCT n : INT := 3; END_STRUCT BEGIN END_DATA_BLOCK");
    answer = 0;
    EXPECT_THAT(compileBody("", "FB10.DB21();").numbers, ElementsAre(4662));
    EXPECT_EQ(imageOf("DB21"), "00 03");
}

TEST_F(Calls, CopyALibraryFunctionButNeverTakeAnotherBlockOfItsNumberForIt)
{
    const auto concatenate = [this] {
        return compileBody("VAR s : STRING; END_VAR", "s := CONCAT(IN1 := s, IN2 := 'a');");
    };
    // Without a library CONCAT is a known function whose block cannot be found.
    EXPECT_THAT(concatenate().numbers, ElementsAre(4201));

    const test::TestProject library("Standard", test::TestProject::Kind::Library);
    library.addBlock("FC1002", "VAR_INPUT IN1 : STRING; IN2 : STRING; END_VAR VAR_OUTPUT RET_VAL : STRING; END_VAR\n");
    library.addSymbol("CONCAT", "FC1002");
    library.addBlock("FC1021", "VAR_INPUT S : STRING; END_VAR VAR_OUTPUT RET_VAL : INT; END_VAR\n");
    library.addSymbol("LEN", "FC1021");
    library.save();
    // Comes after save(), since only saved blocks can be found in the library.
    useLibrary(library);

    EXPECT_THAT(concatenate().loadList, ElementsAre("FC1002"));
    EXPECT_NE(project.block("FC1002"), 0U);
    // This time the copy in the program is used.
    EXPECT_EQ(concatenate().log, "");

    // The program now has its own FC1021. Calling it by number works, but LEN must not settle for
    // it, so exactly one of the two statements fails.
    define("FUNCTION FC1021 : INT VAR_INPUT S : STRING; END_VAR FC1021 := 0; END_FUNCTION");
    EXPECT_THAT(compileBody("VAR s : STRING; i : INT; END_VAR", "i := FC1021(s); i := LEN(s);").numbers,
                ElementsAre(4201));
}

// A library block brings its symbol into the program; where the program gives that symbol's name or the block's
// number to something else, the block stays in the library, and the call says so rather than that no one holds it.
// Likewise where a symbol of the program hides a library function that an operator needs.
TEST_F(Calls, SayThatALibraryFunctionIsNotCopiedBesideAClashingSymbol)
{
    const test::TestProject library("Standard", test::TestProject::Kind::Library);
    const char* comparison = "VAR_INPUT S1 : STRING; S2 : STRING; END_VAR VAR_OUTPUT RET_VAL : BOOL; END_VAR\n";
    for (const auto& [block, symbol, interface] :
         {std::tuple{"FC1002", "CONCAT", "VAR_INPUT IN1, IN2 : STRING; END_VAR VAR_OUTPUT RET_VAL : STRING; END_VAR\n"},
          {"FC1021", "LEN", "VAR_INPUT S : STRING; END_VAR VAR_OUTPUT RET_VAL : INT; END_VAR\n"},
          {"FC1010", "EQ_STRNG", comparison},
          {"FC1011", "LE_STRNG", comparison}}) {
        library.addBlock(block, interface);
        library.addSymbol(symbol, block);
    }
    library.save();
    useLibrary(library);
    // Four ways to get in the way: MyLen and Same hold the numbers of library blocks under other
    // names, CONCAT is the name of another function, and LE_STRNG names a memory word.
    project.addSymbol("MyLen", "FC1021");
    project.addSymbol("CONCAT", "FC5");
    project.addSymbol("Same", "FC1010");
    project.addSymbol("LE_STRNG", "MW10");

    const std::string lengthClash = "the library's FC1021 cannot be copied into the program, as its symbol \"LEN\" "
                                    "clashes with the program's \"MyLen\" for FC1021; rename the program's symbol to "
                                    "\"LEN\", or delete it";
    const std::string concatClash = "the library's FC1002 cannot be copied into the program, as its symbol "
                                    "\"CONCAT\" is the program's symbol for FC5; give that symbol another name";
    const std::string comparisonClash = "the library's FC1010 cannot be copied into the program, as its symbol "
                                        "\"EQ_STRNG\" clashes with the program's \"Same\" for FC1010; rename the "
                                        "program's symbol to \"EQ_STRNG\", or delete it";
    const std::string hidden = "a library holds it, but the program gives its name to a symbol that is no function; "
                               "give that symbol another name";
    // The first three calls reach the same FC1021 by the program's symbol, by number and by the
    // library's symbol, and get the same reason. The two comparisons name no function themselves;
    // the message names the one the operator needs.
    for (const auto& [call, written, reason] : {std::tuple{"i := MyLen(S := s);", "MyLen", lengthClash},
                                                {"i := FC1021(S := s);", "FC1021", lengthClash},
                                                {"i := LEN(S := s);", "LEN", lengthClash},
                                                {"s := FC1002(IN1 := s, IN2 := 'a');", "FC1002", concatClash},
                                                {"b := s = 'a';", "EQ_STRNG", comparisonClash},
                                                {"b := s <= 'a';", "LE_STRNG", hidden}}) {
        const test::Compiled compiled = compileBody("VAR s : STRING; i : INT; b : BOOL; END_VAR", call);
        // Stops the test on a mismatch, as the next check reads the first message.
        ASSERT_THAT(compiled.numbers, ElementsAre(4201)) << call;
        EXPECT_THAT(compiled.messages[0].text,
                    testing::EndsWith(fmt::format("the block '{}' cannot be called: {}", written, reason)))
            << call;
    }
    // A refused call must not leave a copied block in the program.
    EXPECT_EQ(project.block("FC1021"), 0U);
    EXPECT_EQ(project.block("FC1002"), 0U);
}

// The program's symbol for the library block's number is the library's symbol in another case of an umlaut: the
// same name, as the lookups take it, so the block is copied and called by either spelling or its number, and the
// program keeps its own symbol alone.
TEST_F(Calls, CopyALibraryFunctionWhoseSymbolTheProgramWritesInAnotherCaseOfAnUmlaut)
{
    const test::TestProject library("Standard", test::TestProject::Kind::Library);
    library.addBlock("FC1021", "VAR_INPUT S : STRING; END_VAR VAR_OUTPUT RET_VAL : INT; END_VAR\n");
    // Names are strings of one byte per letter, with FC for the small and DC for the capital
    // umlaut. A hexadecimal escape also takes in any hexadecimal digits that follow it, so a name
    // with A to F right behind the umlaut would have to be split into two literals.
    library.addSymbol("M\xFCller", "FC1021"); // Müller
    library.save();
    useLibrary(library);
    const HObject own = project.addSymbol("M\xDCLLER", "FC1021"); // MÜLLER
    // The first round copies the block; the other two find it in the program and must lead to the
    // same load list.
    for (const char* callee : {"\"M\xDCLLER\"", "\"m\xFCller\"", "FC1021"}) {
        const test::Compiled compiled =
            compileBody("VAR s : STRING; i : INT; END_VAR", fmt::format("i := {}(S := s);", callee));
        EXPECT_EQ(compiled.log, "") << callee;
        EXPECT_THAT(compiled.loadList, ElementsAre("FC1021")) << callee;
    }
    EXPECT_NE(project.block("FC1021"), 0U);
    // The handle must be the one returned when the symbol was added, so a replaced entry would be
    // noticed even if it had the same spelling.
    EXPECT_EQ(objapi::findSymbolByAddress(project.symbols, "FC1021"), own);
    EXPECT_EQ(objapi::nameOf(own), "M\xDCLLER");
}

// The program's table holds "Ölpümpe" and "ÖLPÜMPE", as tables took them before an umlaut matched its other case; a
// third case of them is neither's. A library symbol of that name is not the one meant either, though the library's
// block could be copied under the program's symbol for its number: the program has two blocks by that name, and
// calling the library's would be a call that no one wrote.
TEST_F(Calls, NeverTakeALibrarySymbolForANameThatTheProgramHoldsTwice)
{
    const test::TestProject library("Standard", test::TestProject::Kind::Library);
    library.addBlock("FC1021", "VAR_INPUT S : STRING; END_VAR VAR_OUTPUT RET_VAL : INT; END_VAR\n");
    library.addSymbol("\xF6LP\xDCMPE", "FC1021"); // öLPÜMPE
    library.save();
    useLibrary(library);
    defineFb10("");
    project.addSymbol("\xD6lp\xFCmpe", "FB10"); // Ölpümpe
    const HObject upper = project.addSymbolInAnotherCase("\xD6LP\xDCMPE", "FB11");

    // The first placeholder takes the name as the statement writes it, the second the current
    // address of the upper-case symbol. As the format is a variable, it has to go through
    // fmt::runtime.
    const std::string both = "the symbol \"{}\" is not in the symbol table as it is written, and in other cases of "
                             "its letters it is the name of 2 symbols, \"\xD6lp\xFCmpe\" for FB10 and "
                             "\"\xD6LP\xDCMPE\" for {}; write the one that is meant exactly as it is spelt there";
    // With FC1021 the program has a symbol of its own for the library block's number; with FB11
    // nothing in the program refers to that number. The outcome has to be the same.
    for (const char* address : {"FC1021", "FB11"}) {
        ASSERT_EQ(objapi::setTextAttribute(upper, objapi::attribute::kSymbolAddress, address), objapi::kOk);
        // A spelling that no table holds, then the library's own spelling, then the first one
        // again as a function block called with a data block.
        for (const auto& [statement, written] : {std::pair{"i := \"\xF6lp\xDCmpe\"(S := s);", "\xF6lp\xDCmpe"},
                                                 {"i := \"\xF6LP\xDCMPE\"(S := s);", "\xF6LP\xDCMPE"},
                                                 {"\"\xF6lp\xDCmpe\".DB1(S := s);", "\xF6lp\xDCmpe"}}) {
            const test::Compiled compiled = compileBody("VAR s : STRING; i : INT; END_VAR", statement);
            ASSERT_FALSE(compiled.numbers.empty()) << address << " " << statement;
            // Only the first message is checked, as others may follow from the unresolved name.
            EXPECT_EQ(compiled.numbers[0], 4181) << address << " " << statement << compiled.log;
            EXPECT_THAT(compiled.messages[0].text, testing::EndsWith(fmt::format(fmt::runtime(both), written, address)))
                << address << " " << statement;
        }
        EXPECT_EQ(project.block("FC1021"), 0U) << address;
    }
}

TEST_F(Calls, ResolveSymbolsBareAndQuoted)
{
    defineFb10("");
    for (const auto& [name, address] :
         {std::pair{"Pump", "FB10"}, {"Pump data", "DB20"}, {"Start", "I1.2"}, {"Level", "PIW4"}})
        project.addSymbol(name, address);
    // Case does not matter, bare or quoted: pump finds Pump and "LEVEL" finds Level. A name with a
    // blank in it, such as Pump data, needs the quotes.
    EXPECT_THAT(compileBody("", R"(pump."Pump data"(EN := Start, x := WORD_TO_INT("LEVEL"));)").code,
                ElementsAre("ENO := Move IX1.2", "JumpIfFalse 2000, IX1.2", "t0 := Convert PIW4",
                            "x := FbInputParam DB20, t0", "Call FB10, DB20", "Label 2000"));
    // Start is the input I1.2 and cannot be called. Stop, in the next line, is in no symbol table.
    EXPECT_THAT(compileBody("", "Start.DB20();").numbers, ElementsAre(4448));
    EXPECT_THAT(compileBody("", R"(Q0.0 := "Stop";)").numbers, ElementsAre(4181));
}

TEST_F(Calls, TakeAnOmittedParameterFromTheSymbolServer)
{
    define("FUNCTION_BLOCK FB10 VAR_INPUT a : INT; id {KX_server := 'alarm'} : DWORD; END_VAR ; END_FUNCTION_BLOCK");
    define("FUNCTION_BLOCK FB11 VAR_INPUT id {KX_server := ''} : DWORD; END_VAR ; END_FUNCTION_BLOCK");
    // With the symbol server off, the omitted id is left out of the call without a message.
    EXPECT_THAT(compileBody("", "FB10.DB1();").code, ElementsAre("Call FB10, DB1"));

    // Switched on only after both blocks are defined, so that it affects the calls alone.
    data.symbolServer = true;
    EXPECT_THAT(compileBody("", "FB10.DB1();").code,
                ElementsAre("id := FbInputParam DB1, DWORD#65538", "Call FB10, DB1"));
    // An id passed by the caller compiles without a message; omitting it for FB11 ends in 4097.
    EXPECT_THAT(compileBody("", "FB11.DB2(id := 5);").numbers, IsEmpty());
    EXPECT_THAT(compileBody("", "FB11.DB2();").numbers, ElementsAre(4097));
}

} // namespace
