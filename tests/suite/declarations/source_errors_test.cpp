// Wrong sources of data blocks and user data types: their messages, and the blocks that they must leave alone.
#include "declarations_fixture.h"

#include <fmt/format.h>

#include <random>

namespace {

using Case = std::pair<std::string, std::string>;

// A count of zero or less gives an empty string; only the local copy of count is used up.
std::string repeated(std::string_view text, int count)
{
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

// The good DB1 made in the constructor is the block that the wrong sources try to replace. Pump
// and Start are entered only as symbols; no block FB10 is made here.
class SourceErrors : public test::DeclarationsFixture {
protected:
    SourceErrors()
    {
        project.addSymbol("Pump", "FB10");
        project.addSymbol("Start", "I0.0");
        // A compile without messages returns an empty text. The start value 1 gives DB1 a content
        // that a wrong source would visibly change.
        EXPECT_EQ(compile("DATA_BLOCK DB1 STRUCT old : INT := 1; END_STRUCT END_DATA_BLOCK"), "");
    }

    // Each case stands on line 2, between the two texts.
    void expectMessages(std::string_view before, std::string_view after, std::initializer_list<Case> cases)
    {
        // Read once before the loop and compared once after it, so a change to DB1 is noticed but
        // not tied to one case.
        const std::string content = test::contentOf(project.block("DB1"));
        for (const auto& [text, messages] : cases)
            EXPECT_EQ(compile(fmt::format("{}\n{}\n{}", before, text, after)), messages) << text.substr(0, 200);
        EXPECT_EQ(test::contentOf(project.block("DB1")), content);
    }

    void expectInMembers(std::initializer_list<Case> cases)
    {
        expectMessages("DATA_BLOCK DB1 STRUCT", "END_STRUCT BEGIN END_DATA_BLOCK", cases);
    }
};

TEST_F(SourceErrors, InLiterals)
{
    // The values lie just outside a limit or break the notation. T#25D would be 2160000000 ms,
    // more than a signed 32-bit number holds; 2100 is no leap year, being divisible by 100 but not
    // by 400; 1E-38 is below the smallest normal REAL, about 1.1755E-38.
    const std::pair<std::string, int> cases[] = {
        {"12AB", 4112},         {"1__0", 4112},          {"?", 4113},
        {"T#1M1H", 4115},       {"T#1H60M", 4115},       {"T#25D", 4115},
        {"D#1989-12-31", 4126}, {"D#2001-04-31", 4126},  {"D#2100-02-29", 4129},
        {"TOD#24:00:00", 4130}, {"TOD#12:00", 4130},     {"TOD#23:59:59.9999", 4130},
        {"X#1", 4131},          {"BYTE#256", 4132},      {"INT#-40000", 4132},
        {"BOOL#2", 4132},       {"4294967296", 4149},    {"1E39", 4149},
        {"8#8", 4150},          {"1E+", 4152},           {"1.", 4154},
        {"'$G; x'", 4158},      {"'open", 4159},         {"'" + repeated("x", 255) + "'", 4161},
        {"3.5E38", 4164},       {"DT#2000-01-01", 4166}, {"1E-38", 4167},
    };
    // "x : INT := " has 11 characters, so each literal starts at column 12. The message must point
    // to that start, even where the wrong character comes later, as in T#1H60M.
    for (const auto& [literal, number] : cases)
        expectInMembers({{"x : INT := " + literal + ";", fmt::format("{}@2:12", number)}});
}

TEST_F(SourceErrors, InInitialValues)
{
    // In the array cases the values start at column 27. 3(1, 2) already fills all six elements, so
    // the message points to the surplus 3 at column 36. In the last case column 227 is 27 + 2 *
    // 100, the 101st repetition: the parser gives up there with a single message instead of
    // following all 50000 levels.
    expectInMembers({
        {"x : INT := 32768;", "4468@2:12"},
        {"x : BYTE := 256;", "4468@2:13"},
        {"x : DINT := 2147483648;", "4468@2:13"},
        {"x : DINT := -2147483649;", "4494@2:13"},
        {"x : INT := 1.0;", "4468@2:12"},
        {"x : INT := 'ab';", "4468@2:12"},
        {"x : WORD := -1;", "4494@2:13"},
        {"x : INT := limit;", "4376@2:12"},
        {"x : STRING[3] := 'abcd';", "4484@2:18"},
        {"x : JVTIME := T#3H;", "4458@2:15"},
        {"x : ARRAY[1..6] OF INT := 3(1, 2), 3;", "4643@2:36"},
        {"x : ARRAY[1..6] OF INT := 3(1;", "4644@2:30"},
        {"x : ARRAY[1..6] OF INT := 1);", "4645@2:28"},
        {"x : ARRAY[1..6] OF INT := 1 2;", "4646@2:29"},
        {"x : ARRAY[1..6] OF INT := 0(1);", "4647@2:27"},
        {"x : ARRAY[1..6] OF INT := " + repeated("1(", 50000), "4459@2:227"},
    });
}

TEST_F(SourceErrors, InDeclarations)
{
    expectInMembers({
        {"", "4409@3:1"},
        {"x : INTEGER;", "4406@2:5"},
        {"x : \"Missing\";", "4181@2:5"},
        {"x : Pump; y : Start; z : ANY;", "4406@2:5 4406@2:15 4406@2:26"},
        {"x : UDT9;", "4912@2:5"},
        {"x : INT; X : BOOL; of : INT;", "4626@2:10 4626@2:20"},
        {"x INT; y : INT z : INT;", "4368@2:3 4369@2:16"},
        {"x {a := 1; b := 'c'} : INT;", "4949@2:9"},
        {"x : STRING[255];", "4484@2:12"},
        {"x : ARRAY[2..1] OF STRUCT a : INT; b : INT; END_STRUCT;", "4616@2:11"},
        {"x : ARRAY[1..32768] OF INT;", "4485@2:14"},
        {"x : ARRAY[" + repeated("1..1,", 6) + "1..1] OF INT;", "4461@2:41"},
        {"x : STRUCT y : STRUCT z : INT; BEGIN", "4405@2:32"},
        {repeated("s : STRUCT ", 50000), "4459@2:82 4405@3:12"},
        {"x : INT; s : STRUCT a : ARRAY[1..17500] OF REAL; END_STRUCT;", "4477@2:21"},
        {"x : ARRAY[" + repeated("-32768..32767,", 5) + "-32768..32767] OF STRING;", "4477@2:1"},
        {"x : INT; (* open", "4147@2:10 4405@3:32"},
        {"dw : ARRAY[0..3] OF WORD; DBX : ARRAY[0..1] OF BOOL; dx : INT; D : ARRAY[0..1] OF BOOL;",
         "4234@2:1 4234@2:27 4234@2:64"},
    });
}

TEST_F(SourceErrors, InAssignments)
{
    // The message points to the part that is wrong, not to the start of the assignment: the second
    // index in m[1, 3], the closing bracket in m[1], the dot in i.x. A fault in the first
    // assignment does not hide one in the second.
    expectMessages(
        "DATA_BLOCK DB1 STRUCT i : INT; m : ARRAY[1..2, 1..2] OF STRUCT x : INT; END_STRUCT; END_STRUCT BEGIN",
        "END_DATA_BLOCK",
        {
            {"j := 1; m[1, 1].y := 1;", "4622@2:1 4622@2:17"},
            {"m[1, 3].x := 1; m[0, 1].x := 1;", "4620@2:6 4620@2:19"},
            {"m[1].x := 1;", "4620@2:4"},
            {"m[1, 1] := 1;", "4468@2:12"},
            {"i[1] := 1; i.x := 1;", "4618@2:2 4621@2:13"},
            {"i = 1;", "4373@2:3"},
        });
}

TEST_F(SourceErrors, InTheFrame)
{
    const std::string body = " STRUCT x : INT; END_STRUCT ";
    expectMessages("", "",
                   {
                       {"FUNCTION FC1", "4240@2:1"},
                       {"DATA_BLOCK UDT1", "4240@2:12"},
                       {"DATA_BLOCK Pump", "4240@2:12"},
                       {"DATA_BLOCK Missing", "4181@2:12"},
                       {"DATA_BLOCK DB0", "4176@2:12"},
                       {"DATA_BLOCK DB65534", "4172@2:12"},
                       {"DATA_BLOCK DB1 Missing BEGIN END_DATA_BLOCK", "4181@2:16"},
                       {"DATA_BLOCK DB1 Pump BEGIN END_DATA_BLOCK", "4632@2:16"},
                       {"DATA_BLOCK DB1 BEGIN END_DATA_BLOCK", "4406@2:16"},
                       {"DATA_BLOCK DB1 VERSION : '1.16'", "4658@2:26"},
                       {"DATA_BLOCK DB1 UNLINKED UNLINKED", "4659@2:25"},
                       {"DATA_BLOCK DB1" + body + "END_TYPE", "4240@2:43"},
                       {"DATA_BLOCK DB1" + body + "END_DATA_BLOCK x", "4240@2:58"},
                       {"TYPE UDT1" + body + "BEGIN END_TYPE", "4240@2:38"},
                   });
    // expectMessages watches DB1 only, so it is checked here that the wrong TYPE source has left
    // no UDT1 behind.
    EXPECT_EQ(project.block("UDT1"), 0u);
}

// A symbol that the table lacks may be a string written in double quotes, or one whose closing quote is missing.
TEST_F(SourceErrors, ASymbolThatIsNotFoundIsToldWithTheWayOn)
{
    const std::string wayOn = "is not in the symbol table, or its closing quote is missing; a character string is "
                              "written in single quotes, as 'text'";
    for (const auto& [text, told] :
         {std::pair{"DATA_BLOCK DB1 \"Missing\" BEGIN END_DATA_BLOCK", "Line 1, column 16: the symbol \"Missing\" "},
          {"DATA_BLOCK DB1 STRUCT x : \"Gone\"; END_STRUCT BEGIN END_DATA_BLOCK",
           "Line 1, column 27: the symbol \"Gone\" "},
          {"DATA_BLOCK \"Open", "Line 1, column 12: the symbol \"Open\" "}}) {
        // Only the first message is fixed; others may follow it.
        EXPECT_THAT(compile(text), testing::StartsWith("4181@")) << text;
        EXPECT_THAT(log.text(), testing::HasSubstr(std::string("4181: ") + told + wayOn)) << text;
    }
}

TEST_F(SourceErrors, TypesCannotContainThemselvesOrNestWithoutEnd)
{
    const auto type = [this](int number, const std::string& member) {
        return compile(fmt::format("TYPE UDT{} STRUCT\nx : {}; END_STRUCT END_TYPE", number, member));
    };
    // The joined result is empty only if both compilations succeed. The second shows that an
    // existing type may be replaced, so the refusals below come from the recursion and not from
    // UDT1 being there already.
    ASSERT_EQ(type(1, "INT") + type(1, "BOOL"), "");
    ASSERT_EQ(type(2, "UDT1"), "");
    const std::string content = test::contentOf(project.block("UDT1"));
    EXPECT_EQ(type(1, "UDT1"), "4457@2:5");
    // UDT2 holds UDT1, so this closes a circle through another type. UDT2 stands 15 characters
    // after column 5, at column 20.
    EXPECT_EQ(type(1, "ARRAY[1..2] OF UDT2"), "4457@2:20");
    EXPECT_EQ(test::contentOf(project.block("UDT1")), content);

    // Every block holds two instances of the next one, so the number of instances doubles with
    // each step while the depth grows by one. From FB3 to FB300 the chain is 297 steps deep, from
    // FB200 only 100.
    for (int number = 3; number < 300; ++number)
        project.addBlock(fmt::format("FB{}", number), fmt::format("VAR a : FB{0}; b : FB{0}; END_VAR", number + 1));
    project.addBlock("FB300", "\n");
    EXPECT_EQ(compile("DATA_BLOCK DB2 FB3 END_DATA_BLOCK"), "4459@1:16");
    // FB300 has no variables, so the size is zero whatever the count. The test ends only if the
    // parser works out each block once instead of visiting every instance.
    EXPECT_EQ(compile("DATA_BLOCK DB2 FB200 END_DATA_BLOCK"), "") << "2^100 instances without a byte";
    project.addBlock("FB301", "VAR x : INT; END_VAR");
    // FB300 is replaced by a block that holds one INT through FB301. The same 2^100 instances now
    // need two bytes each, and the size must be refused rather than overflow.
    ASSERT_EQ(AUTDeleteObject(project.block("FB300")), 0);
    project.addBlock("FB300", "VAR a : FB301; END_VAR");
    EXPECT_EQ(compile("DATA_BLOCK DB2 FB200 END_DATA_BLOCK"), "4477@1:16");
}

TEST_F(SourceErrors, GoIntoTheParsersBufferWithTheirPosition)
{
    parser_start_line(parser, 40);
    // A second buffer is the active one during the compilation. It must stay empty and stay
    // active, as the messages belong in the parser's own buffer.
    const test::MessageLog active;
    EXPECT_EQ(compile("TYPE UDT1 STRUCT\r\n  x : UDT7;\r\nEND_STRUCT END_TYPE"), "4912@41:7");
    EXPECT_THAT(log.text(), testing::StartsWith("4912: Line 41, column 7: the user data type 'UDT7' was not found"));
    EXPECT_EQ(active.text(), "");
    EXPECT_EQ(AUTGetActiveTraceBuffer(), active.buffer());

    // 2000 members without a type give 2000 errors, but the buffer keeps only 990 messages. The
    // error count in the result must therefore be counted by the parser and not taken from the
    // buffer.
    const std::string source = "TYPE UDT1 STRUCT" + repeated(" x;", 2000) + " END_STRUCT END_TYPE";
    ParserResult result;
    EXPECT_NE(parser_buffer(parser, source.c_str(), 0, project.blocks, 0, 3, &result), 0);
    EXPECT_EQ(result.errorCount, 2000u);
    EXPECT_EQ(log.messages().size(), 990u);
}

TEST_F(SourceErrors, ABlockThatCannotBeStoredIsAnError)
{
    // With no current set the source is still read without fault, but the block cannot be written.
    // The INT of value 1 from the constructor must survive as the bytes 00 01.
    const objapi::CurrentSetGuard none(0);
    EXPECT_EQ(compile("DATA_BLOCK DB1 STRUCT x : BOOL; END_STRUCT END_DATA_BLOCK"), "8455@1:1");
    EXPECT_EQ(imageOf("DB1"), "00 01");
}

TEST_F(SourceErrors, CutAndMutatedTextsAreSurvived)
{
    // One valid source with as many constructs as possible, so that cuts and changes reach many
    // parts of the parser: title, attributes, comments, a string broken over two lines, nested
    // repetitions and assignments. The list for r fills 2 * (1 + 3) = 8 of its 9 elements.
    const std::string source =
        "DATA_BLOCK DB1 TITLE = 'ab' {a := 'b'} STRUCT (* c *) t {k := 'v'} : TIME := T#1H2.5M;\n"
        "m : ARRAY[-1..2, 1..2] OF STRUCT s : STRING[9] := 'a$41$>\n$<b'; //c\n"
        "r : ARRAY[1..9] OF REAL := [2(1.5E3, 3(16#F))]; END_STRUCT; d : DT; END_STRUCT\n"
        "BEGIN m[0, 2].r[9] := -1; d := DT#2000-01-01-1:2:3.4; END_DATA_BLOCK";
    ASSERT_EQ(compile(source), "");
    // Every shorter beginning must be reported, from the empty text to the one that lacks only the
    // last letter.
    for (size_t length = 0; length < source.size(); ++length)
        EXPECT_NE(compile(source.substr(0, length)), "");

    // The fixed seed makes a failure repeatable with the same build. The order in which the
    // arguments of replace draw their numbers is left to the compiler, so another one may give
    // other texts.
    std::mt19937 random(1);
    for (int round = 0; round < 5000; ++round) {
        std::string mutated = source;
        // One to three edits, each replacing up to two characters with up to three taken from the
        // source itself, which keeps the text close to valid.
        for (int edit = 0; edit <= round % 3; ++edit)
            mutated.replace(random() % mutated.size(), random() % 3, source, random() % source.size(), random() % 4);
        // The result is not compared, since a mutated text may still be valid; the test only asks
        // that the parser returns.
        compile(mutated);
    }
}

} // namespace
