// How messages are reported, and the file of type rules.
#include "compile_fixture.h"
#include "host/files.h"
#include "support/test_home.h"

using testing::ElementsAre;

namespace {

using Messages = test::CompileFixture;

TEST_F(Messages, StandAtTheirTokenAndNameWhatIsWrong)
{
    data.sourcePlace.startLine = 10;
    const auto compiled = compileBody("VAR speed : INT;\n      Speed : BOOL; END_VAR");
    ASSERT_THAT(compiled.numbers, ElementsAre(4626));
    EXPECT_EQ(compiled.messages[0].text, "Line 12, column 7: the name 'Speed' is already in use");
    EXPECT_EQ(std::pair(compiled.messages[0].line, compiled.messages[0].column), std::pair(12U, uint16_t{7}));
    EXPECT_EQ(project.block("FB1"), 0U);
}

// A name of the language is said to be one, so that nobody looks for its second declaration; every other 4626 reads
// as before.
TEST_F(Messages, SayWhatHoldsANameThatIsAlreadyInUse)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"VAR limit : INT; END_VAR", "the name 'limit' is already in use by a built-in function of the language: "
                                     "choose another name"},
        {"VAR Max : INT; END_VAR", "the name 'Max' is already in use by a built-in function of the language: choose "
                                   "another name"},
        {"VAR ENO : BOOL; END_VAR", "the name 'ENO' is already in use by a reserved word of the language: choose "
                                    "another name"},
        {"VAR Counter : INT; END_VAR", "the name 'Counter' is already in use by a type of the language: choose "
                                       "another name"},
        {"VAR a : INT; a : BOOL; END_VAR", "the name 'a' is already in use"},
    };
    for (const auto& [declarations, expected] : cases) {
        SCOPED_TRACE(declarations);
        const auto compiled = compileBody(declarations);
        ASSERT_FALSE(compiled.messages.empty());
        EXPECT_THAT(compiled.messages[0].text, testing::EndsWith(": " + std::string(expected)));
    }

    // A block may be named by the word all the same, written as a symbol.
    const auto header = compile("FUNCTION_BLOCK Counter\nBEGIN\nEND_FUNCTION_BLOCK", "FB2");
    ASSERT_FALSE(header.messages.empty());
    EXPECT_THAT(header.messages[0].text,
                testing::EndsWith(": the name 'Counter' is already in use by a type of the language: write the name in "
                                  "quotes (\"Counter\") or choose another name"));
}

// A data type stored with a component named by a word of the language holds it as #ok: the bare name is the
// language's, and the message of the access says how the component is reached.
TEST_F(Messages, SayThatAComponentNamedByAWordOfTheLanguageIsReachedWithAHash)
{
    define("TYPE UDT1 STRUCT speed : INT; ok : BOOL; END_STRUCT END_TYPE");
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"rec.ok := TRUE;", "there is no component 'ok': the name is a reserved word of the language, and the "
                            "component of that name is reached as #ok"},
        {"rec.OK := TRUE;", "there is no component 'OK': the name is a reserved word of the language, and the "
                            "component of that name is reached as #OK"},
        {"rec.load := 1;", "there is no component 'load'"},
    };
    for (const auto& [statement, expected] : cases) {
        SCOPED_TRACE(statement);
        const auto compiled = compileBody("VAR rec : UDT1; END_VAR", statement);
        ASSERT_THAT(compiled.numbers, testing::Contains(4622));
        EXPECT_THAT(compiled.messages.back().text, testing::EndsWith(": " + std::string(expected)));
    }
    EXPECT_TRUE(compileBody("VAR rec : UDT1; END_VAR", "rec.#ok := TRUE; rec.speed := 1;").messages.empty());
}

// 4397 stands for an operand that is missing, for a comparison written '==' and for an operator that a subscript or
// FOR head refuses; its text tells which.
TEST_F(Messages, SayWhetherAnExpressionLacksAnOperandOrUsesARefusedOperator)
{
    constexpr std::string_view kMissing =
        "invalid expression; an operand is missing before this token, or the token cannot begin one";
    constexpr std::string_view kRefused =
        "invalid expression; subscripts and FOR heads allow only + - * DIV MOD and calls";
    constexpr std::string_view kDoubled =
        "invalid expression; '==' is no operator: a comparison is written with one '=', as IF i = 3 THEN";
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"i := ;", "Line 4, column 6: ", kMissing},
        {"i := 1 +\n   ;", "Line 5, column 4: ", kMissing},
        {"inner(x :=\n   );", "Line 5, column 4: ", kMissing},
        {"inner(x :=\n   ,y := 1);", "Line 5, column 4: ", kMissing},
        {"i := tab[];", "Line 4, column 10: ", kMissing},
        {"IF i == 3 THEN ; END_IF;", "Line 4, column 7: ", kDoubled},
        {"i := i = = 3;", "Line 4, column 10: ", kDoubled},
        {"i := = 3;", "Line 4, column 6: ", kMissing},
        {"FOR i := 1 TO DO ; END_FOR;", "Line 4, column 15: ", kMissing},
        {"i := tab[4 / 2];", "Line 4, column 12: ", kRefused},
        {"i := tab[2 ** 1];", "Line 4, column 12: ", kRefused},
        {"FOR i := 1 TO 8 / 2 DO ; END_FOR;", "Line 4, column 17: ", kRefused},
        {"FOR i := 1 TO 2 ** 3 DO ; END_FOR;", "Line 4, column 17: ", kRefused},
        {"FOR i := 1 TO i AND 3 DO ; END_FOR;", "Line 4, column 17: ", kRefused},
        {"i := tab[NOT 1];", "Line 4, column 10: ", kRefused},
        {"i := tab[i < 2];", "Line 4, column 12: ", kRefused},
    };
    define("FUNCTION_BLOCK FB2 VAR_INPUT x, y : INT; END_VAR ; END_FUNCTION_BLOCK");
    // The statements begin on line 4.
    for (const auto& [statement, position, text] : cases) {
        const auto compiled = compileBody("VAR i : INT; tab : ARRAY[1..3] OF INT; inner : FB2; END_VAR", statement);
        ASSERT_FALSE(compiled.messages.empty()) << statement;
        EXPECT_EQ(compiled.messages[0].number, 4397) << statement;
        EXPECT_EQ(compiled.messages[0].text, std::string(position) + std::string(text)) << statement;
    }
}

// 4471 and 4499 have several causes; each message names the one that holds: the operator's refused types, a value
// that can only be written, a place that can only be read, an output of a function block given in its call.
TEST_F(Messages, SayWhichCauseRefusesAnOperatorOrAnAssignment)
{
    constexpr std::string_view kOperator = "the operator cannot be applied: ";
    constexpr std::string_view kAssignment = "the value cannot be assigned: ";
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"MW2 := MW2 + 1;", kOperator, "it takes no operands of these types (WORD and a number)"},
        {"t := t * t;", kOperator, "it takes no operands of these types (TIME and TIME)"},
        {"i := t ** 2;", kOperator, "it takes no operands of these types (TIME and a number)"},
        {"w := NOT PQW4;", kOperator, "the operand is a peripheral output, which can only be written"},
        {"a := 1;", kAssignment, "the destination can only be read"},
        {"PIW4 := w;", kAssignment, "the destination can only be read"},
        {"w := PQW4;", kAssignment, "the source is a peripheral output, which can only be written"},
        {"FC2(x := PQW4, y := i);", kAssignment, "the value given is a peripheral output, which can only be written"},
        {"FC2(x := i, y := 5);", kAssignment,
         "the parameter 'y' gives a value back, so it needs a variable that can "
         "be written"},
        {"FB2.DB2(y := i);", kAssignment,
         "an output of a function block is not given in the call but read from its "
         "instance after it, as DB2.y"},
        {"inner(y := i);", kAssignment,
         "an output of a function block is not given in the call but read from its "
         "instance after it, as inner.y"},
    };
    define("FUNCTION FC2 : VOID VAR_INPUT x : INT; END_VAR VAR_OUTPUT y : INT; END_VAR BEGIN y := x; END_FUNCTION");
    define("FUNCTION_BLOCK FB2 VAR_OUTPUT y : INT; END_VAR BEGIN y := 1; END_FUNCTION_BLOCK");
    define("DATA_BLOCK DB2 FB2 BEGIN END_DATA_BLOCK");
    for (const auto& [statement, head, cause] : cases) {
        const auto compiled = compile("FUNCTION_BLOCK FB1 VAR_INPUT a : INT; END_VAR VAR i : INT; w : WORD; t : TIME; "
                                      "inner : FB2; END_VAR BEGIN " +
                                          std::string(statement) + " END_FUNCTION_BLOCK",
                                      "FB1");
        ASSERT_FALSE(compiled.messages.empty()) << statement;
        EXPECT_THAT(compiled.messages[0].text, testing::EndsWith(std::string(head) + std::string(cause))) << statement;
    }
}

// 4498 names the two types: of the place and of the value, or of the two operands.
TEST_F(Messages, NameTheTypesThatAreNotCompatible)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"i := TRUE;", "INT and BOOL"},
        {"c := 'ab';", "CHAR and STRING[2]"},
        {"inner(x := b);", "INT and BOOL"},
        {"b := p = p;", "ANY and ANY"},
        // Arrays by their bounds and element type, as they are declared.
        {"a := a4;", "ARRAY[1..3] OF INT and ARRAY[1..4] OF INT"},
        {"a := r;", "ARRAY[1..3] OF INT and ARRAY[1..3] OF REAL"},
        {"grid := names;", "ARRAY[1..2, 0..3] OF BOOL and ARRAY[0..1] OF STRING[4]"},
        {"a := 5;", "ARRAY[1..3] OF INT and a number"},
        // An operator's left and right operands; NOT and a sign name their one operand twice.
        {"b := p = a;", "ANY and ARRAY[1..3] OF INT"},
        {"b := names[0] = p;", "STRING[4] and ANY"},
        {"i := -p + 1;", "ANY and ANY"},
    };
    define("FUNCTION_BLOCK FB2 VAR_INPUT x : INT; END_VAR ; END_FUNCTION_BLOCK");
    for (const auto& [statement, types] : cases) {
        const auto compiled =
            compileBody("VAR_INPUT p : ANY; END_VAR VAR inner : FB2; b : BOOL; i : INT; c : CHAR; a : ARRAY[1..3] OF "
                        "INT; a4 : ARRAY[1..4] OF INT; r : ARRAY[1..3] OF REAL; grid : ARRAY[1..2, 0..3] OF BOOL; "
                        "names : ARRAY[0..1] OF STRING[4]; END_VAR",
                        statement);
        ASSERT_FALSE(compiled.messages.empty()) << statement;
        EXPECT_EQ(compiled.messages[0].number, 4498) << statement;
        EXPECT_THAT(compiled.messages[0].text, testing::EndsWith("the types are not compatible (" + std::string(types) +
                                                                 "); use a conversion function"))
            << statement;
    }
}

TEST_F(Messages, EndTheCompileAtTheLimitOfErrorsButNotOfWarnings)
{
    data.maxErrors = 3;
    const auto compiled = compileBody("VAR a : INT := (1); b : X; c : X; d : X; e : X; END_VAR");
    EXPECT_THAT(compiled.numbers, ElementsAre(4464, 4406, 4406, 4406, 8193));
    EXPECT_EQ(compiled.errorCount, 3);

    // So many errors that a counter of 16 bits would be back at 0.
    data.maxErrors = 0;
    std::string garbage;
    for (int line = 0; line < 256; ++line)
        garbage += std::string(256, '?') + '\n';
    EXPECT_NE(compileBody(garbage).errorCount, 0);
}

TEST_F(Messages, ReportAnOperandWithoutTypeRulesAndLookItUpAsABool)
{
    define("FUNCTION_BLOCK FB2 VAR x : INT; END_VAR ; END_FUNCTION_BLOCK");
    const std::pair<const char*, std::vector<int32_t>> cases[] = {
        // Each operand is reported, and each operator that follows has its own say.
        {"b := p = p;", {4498, 4498}},
        {"b := (p = p) AND (p = p);", {4498, 4498, 4498, 4498}},
        {"b := p AND TRUE;", {4498}},
        // A BOOL takes neither a sign nor an addition; a refused sign leaves the ANY to the assignment.
        {"b := -p;", {4498, 4610, 4498}},
        {"i := -p + 1;", {4498, 4610, 4498, 4471}},
        {"i := p + 1;", {4498, 4471}},
        // A BOOL made into an instance ends the compile.
        {"b := b AND inner;", {4498, 4490, 4913}},
    };
    for (const auto& [statement, numbers] : cases) {
        const auto compiled =
            compileBody("VAR_INPUT p : ANY; END_VAR VAR inner : FB2; b : BOOL; i : INT; END_VAR", statement);
        EXPECT_EQ(compiled.numbers, numbers) << statement;
        EXPECT_EQ(project.block("FB1"), 0U) << statement;
    }
}

TEST_F(Messages, TellOfATypeTableThatIsMissingOrUnusable)
{
    const std::string table = host::readFile(data.moduleDirectory + "/KXMRVTCX.CUB").value();
    ASSERT_EQ(table.size(), 11877U);
    data.moduleDirectory = test::scratchFolder();
    const auto compileWith = [this](const std::string& content) {
        EXPECT_FALSE(host::replaceFile(test::scratchFolder() / "KXMRVTCX.CUB", content));
        return compileBody("CONST k := 1 + 2; END_CONST").numbers;
    };

    const auto missing = compileBody("");
    EXPECT_THAT(missing.numbers, ElementsAre(4914));
    EXPECT_THAT(missing.log, testing::HasSubstr("KXMRVTCX.CUB"));
    EXPECT_THAT(compileWith("\x94\x01" + table.substr(2)), ElementsAre(8448));
    EXPECT_THAT(compileWith("\x95\x01"), ElementsAre(8448));
    EXPECT_THAT(compileWith(table.substr(0, 3)), ElementsAre(4610));
    EXPECT_THAT(compileWith(table), testing::IsEmpty());
}

} // namespace
