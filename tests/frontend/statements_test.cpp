// The instructions of statements, expressions and variable accesses.
#include "compile_fixture.h"

#include <fmt/format.h>

using testing::ElementsAre;

namespace {

constexpr std::string_view kSections =
    "CONST two := 2; letter := 'a'; END_CONST LABEL again; END_LABEL "
    "VAR_INPUT source : BLOCK_DB; END_VAR "
    "VAR n, k : INT; big : DINT; r : REAL; x, y : BOOL; w : WORD; dword1 : DWORD; span : TIME; END_VAR\n"
    "VAR tab : ARRAY[1..3, 1..3] OF INT; rec : STRUCT f : BOOL; list : ARRAY[1..2] OF INT; END_STRUCT; END_VAR "
    "VAR_TEMP where : ANY; END_VAR";

struct Case {
    std::string_view statements;
    std::string_view code;
};

class Statements : public test::CompileFixture {
protected:
    void expectCode(std::initializer_list<Case> cases, std::string_view sections = kSections)
    {
        for (const auto& [statements, code] : cases) {
            const auto compiled = compileBody(sections, statements);
            EXPECT_EQ(compiled.log, "") << statements;
            EXPECT_EQ(fmt::format("{}", fmt::join(compiled.code, "; ")), code) << statements;
        }
    }
};

TEST_F(Statements, BranchWithLabelsFrom2000)
{
    expectCode({
        {"IF x THEN ; END_IF;", "JumpIfFalse 2000, x; Label 2000"},
        {"IF x THEN n := 1; ELSIF y THEN n := 2; ELSE n := 3; END_IF;",
         "JumpIfFalse 2000, x; n := Move INT#1; Jump 2001; Label 2000; "
         "JumpIfFalse 2002, y; n := Move INT#2; Jump 2001; Label 2002; n := Move INT#3; Label 2001"},
        {"CASE n OF -32768, two: k := 1; 3..5: k := 2; ELSE k := 3; END_CASE;",
         "t0 := Move n; t1 := Equal INT#-32768, t0; JumpIfTrue 2001, t1; t2 := Equal INT#2, t0; JumpIfTrue 2001, t2; "
         "Jump 2002; Label 2001; k := Move INT#1; Jump 2000; Label 2002; "
         "t3 := LessEqual INT#3, t0; t4 := GreaterEqual INT#5, t0; t5 := And t3, t4; JumpIfTrue 2003, t5; "
         "Jump 2004; Label 2003; k := Move INT#2; Jump 2000; Label 2004; k := Move INT#3; Label 2000; TmpDied t0"},
        {"CASE 1 OF 1: ; again: GOTO again; END_CASE;",
         "t0 := Equal INT#1, INT#1; JumpIfTrue 2001, t0; Jump 2002; Label 2001; Label 0; Jump 0; Label 2002; "
         "Label 2000"},
        {"RETURN;", "ENO := Move OK; Return"},
    });
}

TEST_F(Statements, LoopAndEvaluateTheEndAndTheStepOnce)
{
    expectCode({
        {"WHILE x DO IF y THEN EXIT; END_IF; CONTINUE; END_WHILE;",
         "Label 2000; JumpIfFalse 2001, x; JumpIfFalse 2002, y; Jump 2001; Label 2002; Jump 2000; Jump 2000; "
         "Label 2001"},
        {"REPEAT CONTINUE; EXIT; UNTIL x END_REPEAT;",
         "Label 2000; Jump 2001; Jump 2002; Label 2001; JumpIfFalse 2000, x; Label 2002"},
        {"FOR big := 9 TO n BY -1 DO CONTINUE; END_FOR;",
         "t0 := Convert n; big := Move DINT#9; Label 2000; t1 := GreaterEqual big, t0; JumpIfFalse 2001, t1; "
         "Jump 2002; Label 2002; big := Add big, DINT#-1; Jump 2000; Label 2001; TmpDied t0"},
        {"FOR n := 1 TO rec.list[1] BY k DO ; END_FOR;",
         "t0 := Select rec, 2; IndexPrologue t0, 1; t1 := Index t0, INT#1; t2 := Move t1; t3 := Move k; "
         "n := Move INT#1; t4 := GreaterEqual t3, INT#0; Label 2000; JumpIfTrue 2001, t4; "
         "t5 := GreaterEqual n, t2; JumpIfFalse 2002, t5; Jump 2003; Label 2001; "
         "t6 := LessEqual n, t2; JumpIfFalse 2002, t6; Label 2003; "
         "n := Add n, t3; Jump 2000; Label 2002; TmpDied t4; TmpDied t2; TmpDied t3"},
    });
}

TEST_F(Statements, TypeLiteralsByTheirContextAndWidenTheNarrowerOperand)
{
    expectCode({
        {"big := n + 40000;", "t0 := Convert n; t1 := Add t0, DINT#40000; big := Move t1"},
        {"w := w AND 40000;", "t0 := And w, WORD#40000; w := Move t0"},
        {"w := NOT 5;", "t0 := Not BYTE#5; t1 := Convert t0; w := Move t1"},
        {"dword1 := NOT DW#16#1;", "t0 := Not DWORD#1; dword1 := Move t0"},
        {"r := n / two;", "t0 := Div n, INT#2; t1 := Convert t0; r := Move t1"},
        {"r := -1.5 / n;", "t0 := Convert n; t1 := Div REAL#-1.5, t0; r := Move t1"},
        {"span := span * n;", "t0 := Convert n; t1 := Mul span, t0; span := Move t1"},
        {"n := -32768; big := -2147483648;", "n := Move INT#-32768; big := Move DINT#-2147483648"},
        {"x := x OR y AND n = k;", "t0 := Equal n, k; t1 := And y, t0; t2 := Or x, t1; x := Move t2"},
        {"x := letter < 'b';", "t0 := Less CHAR#97, CHAR#98; x := Move t0"},
        {"r := -r ** 2;", "t0 := Move r; t1 := Mul r, t0; t2 := Neg t1; r := Move t2"},
        {"r := r ** n;", "t0 := Convert n; t1 := Ln r; t2 := Mul t0, t1; t3 := Exp t2; r := Move t3"},
        {"r := (r + r) ** 0;", "t0 := Add r, r; TmpDied t0; t1 := Convert INT#1; r := Move t1"},
        {"where := w;", "t0 := Reference w, DINT#0; where := MoveBlock t0; w := TmpBorn"},
    });
}

TEST_F(Statements, AddressElementsAreasAndDataBlocksStepByStep)
{
    define("DATA_BLOCK DB10 STRUCT a : INT; b : INT; END_STRUCT BEGIN END_DATA_BLOCK");
    expectCode({
        {"tab[n, 2] := DB10.B;", "IndexPrologue tab, 1; t0 := Index tab, n; IndexPrologue t0, 2; "
                                 "t1 := Index t0, INT#2; t2 := Select DB10@0, 2; t1 := Move t2"},
        {"Q4.1 := DB7.DBX2.3;", "QX4.1 := Move DB7@19"},
        {"w := DB7.DW[n];", "IndexPrologue DB7@0, 1; t0 := Index DB7@0, n; t1 := Cast t0; w := Move t1"},
        {"x := source.DX4.3;", "t0 := Reference source, DINT#35; x := Move t0"},
        {"x := WORD_TO_BLOCK_DB(w).DX[big, n];",
         "t0 := Convert w; t1 := Mul big, DINT#8; t2 := Convert n; t3 := Add t1, t2; t4 := Reference t0, t3; "
         "x := Move t4"},
    });
}

TEST_F(Statements, FetchAnOutputOfAnInstanceOnlyForItsValue)
{
    define("FUNCTION_BLOCK FB2 VAR_INPUT in : INT; END_VAR VAR_OUTPUT out : INT; list : ARRAY[1..2] OF INT; END_VAR "
           "BEGIN ; END_FUNCTION_BLOCK");
    define("DATA_BLOCK DB2 FB2 BEGIN END_DATA_BLOCK");
    expectCode({{"n := inst.out;", "t0 := FbOutputParam inst, out; n := Move t0"},
                {"n := DB2.list[n];", "IndexPrologue list, 1; t0 := Index list, n; t1 := FbOutputParam DB2, t0; "
                                      "n := Move t1"},
                {"inst.out := DB2.in;", "t0 := Select inst, 2; t1 := Select DB2@0, 1; t0 := Move t1"},
                {"where := inst.out;",
                 "t0 := Select inst, 2; t1 := Reference t0, DINT#0; where := MoveBlock t1; t0 := TmpBorn"}},
               "VAR n : INT; inst : FB2; END_VAR VAR_TEMP where : ANY; END_VAR");
}

TEST_F(Statements, ReportEachSyntaxErrorFirstAtTheTokenThatDoesNotFit)
{
    struct Mistake {
        std::string_view statements; // the ^ stands before the token
        int32_t number;
    };
    for (const auto& [marked, number] : std::initializer_list<Mistake>{
             {"^", 4380},
             {"n := 1 ^k := 2;", 4380},
             {"n := 1; ^THEN ", 4377},
             {"n ^= 1;", 4378},
             {"n^;", 4378},
             {"n := ^;", 4397},
             {"n := (1 + 2^;", 4370},
             {"n := ABS(1^;", 4370},
             {"n := ABS(IN ^1);", 4373},
             {"n := tab[1, 1^;", 4402},
             {"n := rec.^;", 4372},
             {"n := rec.list[1].^;", 4398},
             {"GOTO ^5;", 4379},
             {"IF x ^n := 1; END_IF;", 4381},
             {"IF x THEN n := 1; ^", 4381},
             {"CASE n ^1: ; END_CASE;", 4385},
             {"FOR n := 1 TO 2 ^k := n; END_FOR;", 4389},
             {"FOR n := 1 TO 2 DO ; ^", 4377},
             {"WHILE x DO ; ^", 4393},
             {"REPEAT ; UNTIL x^;", 4395},
         }) {
        std::string statements(marked);
        const size_t offset = statements.find('^');
        const auto compiled = compile(
            fmt::format("FUNCTION_BLOCK FB1 {} BEGIN\n{}END_FUNCTION_BLOCK", kSections, statements.erase(offset, 1)));
        ASSERT_FALSE(compiled.messages.empty()) << marked;
        EXPECT_EQ(compiled.numbers[0], number) << marked;
        EXPECT_EQ(compiled.messages[0].column, offset + 1) << marked;
    }
}

TEST_F(Statements, EndTheCompileAtALimit)
{
    const auto repeated = [](std::string_view text, int count) {
        std::string result;
        while (count-- > 0)
            result.append(text).append("\n");
        return result;
    };
    const auto nested = [&](int depth) {
        return "n := " + repeated("rec.list[", depth) + "1" + repeated("]", depth) + ";";
    };
    EXPECT_EQ(compileBody(kSections, nested(9)).log, "");
    EXPECT_THAT(compileBody(kSections, nested(10)).numbers, ElementsAre(4459, 4913));
    EXPECT_EQ(compileBody(kSections, "n := " + repeated("ABS(n) + tab[n, n] +", 1001) + "1;").log, "");
    EXPECT_THAT(compileBody(kSections, "n := " + repeated("n + (", 1001)).numbers, ElementsAre(4743, 4913));
    EXPECT_THAT(compileBody(kSections, repeated("r := 1.0;", 13109)).numbers, ElementsAre(4753, 4913));
    EXPECT_THAT(compileBody(kSections, repeated("MW0 := MW2;", 32750)).numbers, ElementsAre(4738, 4913));
    EXPECT_THAT(compileBody(kSections, repeated("IF x THEN ; END_IF;", 30768)).numbers, ElementsAre(4744, 4913));
}

} // namespace
