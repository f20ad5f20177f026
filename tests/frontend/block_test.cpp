// The compile of a block as a whole: its options, and its behaviour on any input.
#include "compile_fixture.h"

#include <random>

using blockstore::Area;
using testing::Contains;
using testing::ElementsAre;

namespace {

using Block = test::CompileFixture;

// kSource declares an instance of FB2, reads its output and calls it with DB2, so a test has to
// define this block before it compiles kSource.
constexpr std::string_view kCalledBlock = "FUNCTION_BLOCK FB2 VAR_INPUT in : INT; END_VAR VAR_OUTPUT out : INT; "
                                          "END_VAR BEGIN ; END_FUNCTION_BLOCK";

// The blanks are where it is cut into pieces.
constexpr std::string_view kSource = R"(FUNCTION_BLOCK FB1 TITLE = 'Mixer'
CONST last := 2 * 2 ; END_CONST LABEL done ; END_LABEL
VAR_INPUT source : BLOCK_DB ; END_VAR
VAR n , k : INT ; r : REAL := 1.5 ; x : BOOL ; w : WORD ; inst : FB2 ; text : STRING [ 8 ] ; jv : JVTIME ;
  cell : ARRAY [ 1 .. last ] OF STRUCT pos : INT ; on : BOOL ; END_STRUCT ; END_VAR
VAR_TEMP where : ANY ; END_VAR
BEGIN
  FOR n := 1 TO last BY k DO
    IF cell [ n ] . on AND NOT x THEN CONTINUE ; ELSIF r > 2 ** r THEN EXIT ; ELSE GOTO done ; END_IF ;
    CASE cell [ n + 1 ] . pos OF 1 , 3 .. last : inst ( in := - n ) ; -7 : ; ELSE RETURN ; END_CASE ;
  END_FOR ;
  done : WHILE inst . out < MAX ( IN1 := n , IN2 := ABS ( k ) ) DO w := MW [ n ] XOR source . DW [ 2 ] ; END_WHILE ;
  REPEAT FB2 . DB2 ( EN := x , in := DB2 . out ) ; UNTIL WORD_TO_BLOCK_DB ( w ) . DX4 . 1 END_REPEAT ;
  where := cell ; text := 'ab' ; jv := S_ODT ( T_NO := T1 , S := I0.0 , TV := T#1s ) ; where := NIL ;
END_FUNCTION_BLOCK)";

// Each piece keeps the blank or line end that closes it, so joining the pieces in order gives the
// source back unchanged: "IF x" becomes "IF " and "x".
std::vector<std::string> piecesOf(std::string_view source)
{
    // Starting with one empty piece gives back() something to append to, and the list is not empty
    // even for an empty source, which the modulo in mutated() relies on.
    std::vector<std::string> pieces(1);
    for (char character : source) {
        pieces.back() += character;
        if (character == ' ' || character == '\n')
            pieces.emplace_back();
    }
    return pieces;
}

// Takes the pieces by value, as the changes are made in place and the caller uses its own list
// again in the next round.
std::string mutated(std::vector<std::string> pieces, std::mt19937& random)
{
    for (size_t changes = 1 + random() % 3; changes > 0; --changes) {
        const std::string other = pieces[random() % pieces.size()];
        std::string& piece = pieces[random() % pieces.size()];
        const size_t kind = random() % 3;
        piece = kind == 0 ? "" : kind == 1 ? other : other + piece;
    }
    std::string source;
    for (const std::string& piece : pieces)
        source += piece;
    return source;
}

// One semicolon and a comment may follow the block, a second semicolon may not. The last two texts
// name no block, so the fixture compiles them as FB1.
TEST_F(Block, MustBeAllOfTheText)
{
    const std::string block = "FUNCTION FC1 : VOID END_FUNCTION";
    EXPECT_EQ(compile(block + "; // done").log, "");
    EXPECT_THAT(compile(block + ";;").numbers, ElementsAre(4163));
    EXPECT_THAT(compile("speed := 1;").numbers, ElementsAre(4240));
    EXPECT_THAT(compile("").numbers, ElementsAre(4240));
}

TEST_F(Block, IsOnlyCheckedWithoutObjectCode)
{
    define(kCalledBlock);
    data.objectCode = false;
    EXPECT_EQ(define(kSource).streams, "");
    EXPECT_THAT(compileBody("", "MW0 := 1.5;").numbers, ElementsAre(4498));
}

TEST_F(Block, MarksItsLinesOnRequest)
{
    data.lineMarkers = true;
    EXPECT_THAT(compileBody("", "MB0 := 2;\n\nMB1 := 3;").code,
                ElementsAre("LineMarker 4", "MB0 := Move BYTE#2", "LineMarker 5", "LineMarker 6", "MB1 := Move BYTE#3",
                            "LineMarker 7"));
}

TEST_F(Block, CarriesItsOptionInTheHeadOfTheInstructions)
{
    data.frontEndOption1 = 7;
    const auto compiled = compileBody("", "MB0 := 2;");
    // The instructions come first in the joined streams. The option is stored low byte first, and
    // the explicit length keeps the literal from ending at its zero byte.
    EXPECT_EQ(compiled.streams.substr(0, 2), std::string("\x07\0", 2));
    EXPECT_THAT(compiled.code, ElementsAre("MB0 := Move BYTE#2"));
}

TEST_F(Block, FailsWithAMessageWhenAStreamCannotBeWritten)
{
    define(kCalledBlock);
    for (Area area : {Area::Instructions, Area::Constants, Area::Operands}) {
        unopenedAreas = {area};
        const auto compiled = compile(kSource);
        EXPECT_THAT(compiled.numbers, Contains(4914)) << static_cast<int>(area);
        EXPECT_NE(compiled.errorCount, 0) << static_cast<int>(area);
    }
}

TEST_F(Block, FailsWithAMessageWhenCutOrGarbledAndLeavesNothingBehind)
{
    data.debugInfo = true;
    define(kCalledBlock);
    const std::string streams = define(kSource).streams;

    // The block name is passed because the shortest prefixes end before the header's number.
    for (size_t length = 0; length < kSource.size(); length += 3)
        ASSERT_NE(compile(kSource.substr(0, length), "FB1").errorCount, 0) << length;

    // What still compiles has its temporaries and test operands checked by the fixture.
    const std::vector<std::string> pieces = piecesOf(kSource);
    // With a fixed seed the generator gives the same sequence on each run, so a failing round can
    // be repeated.
    std::mt19937 random(1);
    for (int round = 0; round < 1500; ++round) {
        const std::string source = mutated(pieces, random);
        SCOPED_TRACE(source);
        const auto compiled = compile(source, "FB1");
        // The error count and the logged messages have to agree. Below, 4914 is the message for a
        // stream that cannot be written, which bad source alone must not cause.
        ASSERT_EQ(compiled.errorCount != 0, std::ranges::any_of(compiled.messages, &test::LoggedMessage::isError));
        ASSERT_THAT(compiled.numbers, testing::Not(testing::Contains(4914)));
    }
    // Equal bytes after so many failed compiles show that none of them left state behind that
    // changes a good one.
    EXPECT_EQ(compile(kSource).streams, streams);
}

// The records that a block leaves for what it declares and for the global objects that its statements name.
TEST_F(Block, WritesARecordForEachObjectThatItNames)
{
    project.addSymbol("Delay", "T 7");
    project.addSymbol("Parts", "Z 3");
    define("DATA_BLOCK DB10 STRUCT x : INT; END_STRUCT BEGIN END_DATA_BLOCK");
    define("FUNCTION FC5 : VOID VAR_INPUT d : BLOCK_DB; END_VAR BEGIN ; END_FUNCTION");
    const struct {
        std::string_view sections;
        std::string_view statement;
        std::string_view record;
    } cases[] = {
        {"", "M10.3 := TRUE;", "17/1 0 83 0 1"},
        {"", "PQW4 := 1;", "18/4 0 4 0 4"},
        {"", "MD8 := 1.5;", "17/6 0 8 0 6"},
        {"", "IB2 := 1;", "9/2 0 2 0 2"},
        {"", "DB5.DBW2 := 1;", "65/4 5 2 4 4"},
        {"", "S_ODT(T_NO := Delay, S := M0.0, TV := T#1s);", "21/0 7 0 0 0"},
        {"", "S_CU(C_NO := Parts, CU := M0.0);", "22/0 3 0 0 0"},
        {"", "FC5(d := DB10);", "70/13 10 0 0 0"},
        {"VAR a : INT; b : INT; v AT b : WORD; END_VAR", "v := 1;", "13/4 0 3 0 0 view"},
    };
    // The bit operand M10.3 has its address in bits, 10 * 8 + 3 = 83, while MD8 keeps its byte
    // number 8. Other records may stand beside the expected one, hence Contains.
    for (const auto& [sections, statement, record] : cases)
        EXPECT_THAT(compileBody(sections, statement).records, Contains(record)) << statement;
}

} // namespace
