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
