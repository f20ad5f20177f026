// The declaration part: what reaches the stored interface and the block's header, and what constants come to.
#include "compile_fixture.h"

#include <fmt/format.h>

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Declarations = test::CompileFixture;

// The stored sections have an order of their own, whatever the source order. Constants are
// replaced by their values and the AT view bits is left out. Names of one list come out last
// first, so b stands before a, and both get the comment that ends their line. A comment on a line
// of its own belongs to no variable.
TEST_F(Declarations, StoreTheInterfaceBySectionWithoutViews)
{
    define("TYPE UDT5 STRUCT text : STRING[4] := 'hi'; END_STRUCT END_TYPE");
    define("FUNCTION_BLOCK FB2 VAR x : INT; END_VAR ; END_FUNCTION_BLOCK");
    project.addSymbol("Motor", "FB2");
    define(R"(FUNCTION_BLOCK FB1
        CONST rows := 2; END_CONST
        VAR_TEMP scratch : ANY; END_VAR
        VAR
            grid : ARRAY[1..rows] OF ARRAY[-1..1] OF INT := [2(1, 2), 2(1(7))];
            label1 : UDT5;
            drive : Motor;
            // not a comment of drive
        END_VAR
        VAR_IN_OUT shared : STRING[10]; END_VAR
        VAR_INPUT
            a, b {unit := 'm'; kind := 'way'} : WORD; // both
            bits AT a : ARRAY[0..15] OF BOOL;
            #IF : REAL := -5;
        END_VAR
        ; END_FUNCTION_BLOCK)");
    // The nested arrays merge into one of 2 * 3 = 6 elements, and the initial values fill them as
    // 1, 2, 1, 2, 7, 7, with the inner 1(7) reduced to 7. The in/out string loses its declared
    // length of 10 for 254, the symbol Motor becomes FB2, and the variable of type UDT5 is written
    // out as a structure.
    EXPECT_EQ(interfaceOf("FB1"), R"(VAR_INPUT
  b {unit := 'm'; kind := 'way'} : WORD; //both
  a : WORD; //both
  #IF : REAL := -5.0;
END_VAR
VAR_IN_OUT
  shared : STRING[254];
END_VAR
VAR
  grid : ARRAY[1..2, -1..1] OF INT := 2(1, 2), 2(7);
  label1 : STRUCT
    text : STRING[4] := 'hi';
  END_STRUCT;
  drive : FB2;
END_VAR
VAR_TEMP
  scratch : ANY;
END_VAR
)");

    // The return value becomes the first output, RET_VAL, and takes the attributes of the
    // function. Unlike the variable above, it keeps the type name UDT5. The VAR section of a
    // function is stored as VAR_TEMP.
    define("FUNCTION FC1 {k := 'v'} : UDT5 VAR_OUTPUT o : INT; END_VAR VAR t : UDT5; END_VAR FC1 := t; END_FUNCTION");
    EXPECT_THAT(interfaceOf("FC1"),
                testing::StartsWith("VAR_OUTPUT\n  RET_VAL {k := 'v'} : UDT5;\n  o : INT;\nEND_VAR\nVAR_TEMP"));
}

// The interface holds each name without its '#', so two declarations may meet only there.
TEST_F(Declarations, ReportEachNameThatTheInterfaceHoldsTwice)
{
    const auto compiled = compileBody("VAR a : INT; #a : ARRAY[1..2] OF INT := 1, 2; b : STRUCT x : INT; END_STRUCT; "
                                      "#b : STRUCT x : INT; y : BOOL; END_STRUCT; c : INT := 5; END_VAR");
    // There is one message for each pair of variables. The component x stands in both structures
    // without adding a third.
    EXPECT_THAT(compiled.numbers, ElementsAre(4917, 4917));
    EXPECT_THAT(compiled.messages[1].text, testing::HasSubstr("'b'"));
}

TEST_F(Declarations, EvaluateConstantExpressions)
{
    // Division and MOD round toward zero: -7 / 2 * 10 + -7 MOD 2 is -30 + -1 = -31. The case with
    // -2147483648 matters because that remainder is undefined in C++ for 32-bit integers, so it
    // cannot simply be handed to the % operator. Differences of times and dates are in
    // milliseconds: from 28 February to 1 March 2000 is two days, or 172800000, as that year has a
    // 29 February.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"+-3", "INT", "INT#-3"},
        {"2 + 3 * 4 - (1 - 2)", "INT", "INT#15"},
        {"-7 / 2 * 10 + -7 MOD 2", "INT", "INT#-31"},
        {"30000 + 30000", "DINT", "DINT#60000"},
        {"-(-32768)", "DINT", "DINT#32768"},
        {"-2147483648 MOD -1", "INT", "INT#0"},
        {"10", "BYTE", "BYTE#10"},
        {"7.0 / 2", "REAL", "REAL#3.5"},
        {"-T#5s + T#10s DIV 4 * 3", "TIME", "TIME#2500"},
        {"TOD#10:00:00 - TOD#11:00:00", "TIME", "TIME#-3600000"},
        {"D#2000-03-01 - D#2000-02-28", "TIME", "TIME#172800000"},
        {"DT#1999-12-31-23:59:59 + T#2s", "DT", "DT#2000-1-1+1000"},
    };
    for (const auto& [expression, type, value] : cases) {
        const auto compiled =
            compileBody(fmt::format("CONST k := {}; END_CONST VAR x : {}; END_VAR", expression, type), "x := k;");
        // A single line of code shows that the expression was worked out during the compile. The
        // blank before the value keeps INT#15 from also matching the end of DINT#15.
        EXPECT_THAT(compiled.code, ElementsAre(testing::EndsWith(" "s + value))) << expression << compiled.log;
    }
}

TEST_F(Declarations, GiveTheBlockItsHeaderRecords)
{
    const auto compiled = define("FUNCTION FC1 : VOID\nTITLE = 'Pump'; // dropped\n// line 1\n//line 2\n"
                                 "VERSION : '1.15'; AUTHOR : me KNOW_HOW_PROTECT {k := 'v'}\nEND_FUNCTION");
    // The s suffix keeps the zeros inside the record, where a plain C string would end at the
    // first one. The two comment lines are joined by a line break and lose the blanks after their
    // slashes.
    EXPECT_EQ(compiled.titleRecord, "\3\x08\0Pump\0line 1\nline 2\0"s);
    // Version 1.15 is held in one byte: 1 * 16 + 15 = 0x1F.
    EXPECT_EQ(compiled.version, 0x1F);
    EXPECT_EQ(compiled.author, "me");
    EXPECT_EQ(compiled.networkRecord,
              "\6\x12\0\x62\0\6MRV network\0compiled by MRV compiler version:  6.0.0.0"s + std::string(37, ' ') + '\0');

    // 300 lines of 250 characters and a line break are 75300 characters, more than the record can
    // take. It is cut to 65535 bytes and still ends in a zero.
    std::string longComment;
    for (int line = 0; line < 300; ++line)
        longComment += "//" + std::string(250, 'x') + '\n';
    const std::string cut = define("FUNCTION FC1 : VOID TITLE = 'ab'\n" + longComment + "END_FUNCTION").titleRecord;
    EXPECT_EQ(cut.size(), 65535U);
    EXPECT_EQ(cut.back(), '\0');
}

TEST_F(Declarations, NeedTheFrameThatTheCallerAsksFor)
{
    // Each source is compiled as FB10. A symbolic name such as Pump passes without being entered
    // in the symbols, but another number, a wrong kind of block or the wrong closing keyword does
    // not. Text that stops early inside an attribute list gives 4945 alone, without the two
    // messages that a stop after a declaration gives.
    const std::pair<const char*, std::vector<int32_t>> cases[] = {
        {"PROGRAM FB10 ; END_PROGRAM", {}},
        {"FUNCTION_BLOCK Pump ; END_FUNCTION_BLOCK;", {}},
        {"FUNCTION_BLOCK FB10 ; END_PROGRAM", {4240}},
        {"FUNCTION_BLOCK FB11 ; END_FUNCTION_BLOCK", {4240}},
        {"FUNCTION_BLOCK FC10 BEGIN ; END_FUNCTION_BLOCK", {4193}},
        {"FUNCTION Pump : VOID END_FUNCTION", {4193}},
        {"FUNCTION_BLOCK FB10 VAR x : INT;", {4372, 4162}},
        {"FUNCTION_BLOCK FB10 VAR x {a := 'b';", {4945}},
        {"FUNCTION_BLOCK FB10 VAR x : INT; END_CONST BEGIN ; END_FUNCTION_BLOCK", {4372}},
    };
    for (const auto& [source, numbers] : cases)
        EXPECT_EQ(compile(source, "FB10").numbers, numbers) << source;
}

// Writes the pattern count times, with the index from 0 in place of {}. A pattern without {} works
// too, since fmt ignores surplus arguments; other braces in it would be read as format fields. The
// line break after each copy keeps the source lines short.
std::string repeated(std::string_view pattern, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += fmt::format(fmt::runtime(pattern), i) + '\n';
    return text;
}

// So many names that no limit of data is reached first: 1000 labels, 1000 constants, and the rest variables.
std::string namesOfThreeKinds(int count)
{
    constexpr int kOfEachOther = 1000;
    std::string text = "LABEL " + repeated("l{},", kOfEachOther - 1) + "l; END_LABEL CONST " +
                       repeated("k{} := 1;", kOfEachOther) + "END_CONST VAR ";
    const int variables = count - 2 * kOfEachOther;
    for (int variable = 1; variable <= variables; ++variable) {
        // A list may hold 1000 names, so a declaration ends after every thousandth variable and
        // after the last one. For 65498 names, 63498 are variables: 63 full lists and one of 498.
        const bool endsDeclaration = variable % kOfEachOther == 0 || variable == variables;
        text += fmt::format("v{}{}", variable, endsDeclaration ? " : BOOL;\n" : ",\n");
    }
    return text + "END_VAR";
}

TEST_F(Declarations, RefuseOneMoreThanEachLimit)
{
    // The function writes declarations with n of the limited thing, largest is the highest n that
    // compiles without a message, and message is the number expected for one more.
    struct Limit {
        std::function<std::string(int)> sections;
        int largest;
        int32_t message;
    };
    // The DINT array ends at 16384 * 4 = 65536 bytes. With the built-in entries counted, the last
    // two limits come to 65498 + 32 = 65530 names and 9961 + 39 = 10000 types.
    const Limit limits[] = {
        {[](int n) { return "VAR " + repeated("s : STRUCT", n) + "x : INT;" + repeated("END_STRUCT;", n) + "END_VAR"; },
         8, 4459},
        {[](int n) { return "VAR " + repeated("v{},", n - 1) + "x : BOOL; END_VAR"; }, 1000, 4743},
        {[](int n) { return "CONST " + repeated("k{} := 1;", n) + "END_CONST"; }, 1996, 4753},
        {[](int n) { return "CONST k := " + repeated("(", n) + "1" + repeated(")", n) + "; END_CONST"; }, 40, 4743},
        {[](int n) { return "VAR_TEMP " + repeated("v{} : ARRAY[0..0] OF BOOL;", n) + "END_VAR"; }, 5000, 4755},
        {[](int n) { return fmt::format("VAR x : ARRAY[1..{}] OF DINT; END_VAR", n); }, 16384, 4477},
        // Beside the block's own 32 names (its entry, EN, ENO, OK, the type names, TRUE, FALSE and NIL).
        {namesOfThreeKinds, 65498, 4745},
        // Beside the 39 types that are built in.
        {[](int n) { return "VAR_TEMP " + repeated("s{} : STRUCT x : BOOL; END_STRUCT;", n) + "END_VAR"; }, 9961, 4740},
    };
    for (const Limit& limit : limits) {
        EXPECT_THAT(compileBody(limit.sections(limit.largest)).numbers, IsEmpty()) << limit.message;
        EXPECT_THAT(compileBody(limit.sections(limit.largest + 1)).numbers, ElementsAre(limit.message));
    }
}

} // namespace
