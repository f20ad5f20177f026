// The functions of the standard library, compiled from a project that calls them, against the folded constants.
#include "host/registry/registry_key.h"
#include "support/compile_services.h"
#include "support/test_compiler.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace test {
namespace {

// The layout fixes the addresses used below: a STRING without a length takes 2 bytes of header and
// 254 characters, so `text` fills bytes 0 to 255 and `done` is bit 256.0.
constexpr std::string_view kResults = R"(
DATA_BLOCK DB10
STRUCT text : STRING; done : BOOL; number : DINT; END_STRUCT
BEGIN
END_DATA_BLOCK
)";

/// The text of a STRING in a data block.
std::string stringAt(const TestMachine& machine, uint16_t block, uint16_t offset)
{
    // Byte 0 of a STRING is its capacity and byte 1 its current length; the characters start at
    // byte 2. Bytes behind the current length may be left from an earlier value and are not read.
    const uint32_t length = machine.get(fmt::format("DB{}.DBB{}", block, offset + 1));
    std::string text;
    for (uint32_t k = 0; k < length; ++k)
        text += static_cast<char>(machine.get(fmt::format("DB{}.DBB{}", block, offset + 2 + k)));
    return text;
}

// `succeeds` is the ENO that the call must leave behind.
struct StringCase {
    std::string_view call;
    std::string_view result;
    bool succeeds;
};

TEST(StandardLibrary, TheStringFunctionsWorkOnCharactersAndFailOutsideTheString)
{
    // Positions count from 1. A length that reaches past the end is cut, so MID with L = 9 from P
    // = 3 of 'ASTR' gives 'TR', but a start outside the string or a negative length fails with an
    // empty result. For INSERT, P is the number of characters kept in front: 2 gives AB, XY, C, 0
    // puts the text first and 3 puts it last. REPLACE with L = 0 removes nothing and so inserts
    // before P.
    const StringCase cases[] = {
        {"MID(IN := 'ASTR', L := 2, P := 2)", "ST", true},
        {"MID(IN := 'ASTR', L := 9, P := 3)", "TR", true},
        {"MID(IN := 'ASTR', L := 1, P := 5)", "", false},
        {"MID(IN := 'ASTR', L := -1, P := 1)", "", false},
        {"LEFT(IN := 'ASTR', L := 3)", "AST", true},
        {"LEFT(IN := 'ASTR', L := 7)", "ASTR", true},
        {"RIGHT(IN := 'ASTR', L := 3)", "STR", true},
        {"RIGHT(IN := 'ASTR', L := -2)", "", false},
        {"INSERT(IN1 := 'ABC', IN2 := 'XY', P := 2)", "ABXYC", true},
        {"INSERT(IN1 := 'ABC', IN2 := 'XY', P := 0)", "XYABC", true},
        {"INSERT(IN1 := 'ABC', IN2 := 'XY', P := 3)", "ABCXY", true},
        {"INSERT(IN1 := 'ABC', IN2 := 'XY', P := 4)", "", false},
        {"DELETE(IN := 'ABXYC', L := 2, P := 3)", "ABC", true},
        {"DELETE(IN := 'ABXYC', L := 9, P := 2)", "A", true},
        {"DELETE(IN := 'ABXYC', L := 1, P := 0)", "", false},
        {"REPLACE(IN1 := 'ABCDE', IN2 := 'X', L := 2, P := 3)", "ABXE", true},
        {"REPLACE(IN1 := 'ABCDE', IN2 := 'XYZ', L := 0, P := 1)", "XYZABCDE", true},
        {"REPLACE(IN1 := 'ABCDE', IN2 := 'X', L := 1, P := 6)", "", false},
    };
    TestCompiler compiler;
    for (const auto& [call, result, succeeds] : cases) {
        SCOPED_TRACE(call);
        // ENO is stored by the statement right after the call; another call between the two could
        // change it.
        compiler.build(std::string(kResults) +
                       cycleBlock("", fmt::format("DB10.text := {};\nDB10.done := ENO;", call)));
        const TestMachine machine = compiler.run();
        EXPECT_EQ(stringAt(machine, 10, 0), result);
        machine.expect(fmt::format("DB10.DBX256.0={}", succeeds ? "TRUE" : "FALSE"));
    }
}

/// The bytes of a data block's value, in hexadecimal; the text for a STRING.
std::string valueAt(const TestMachine& machine, uint16_t block, std::string_view type)
{
    // The bytes are shown in address order, high byte first, so INT -12 reads FFF4. A DT is packed
    // decimal with the weekday as its last digit, where Sunday is 1: 0002290100005003 is 29
    // February 2000, 01:00:00.500, a Tuesday. A type that is missing here gives an empty text, so
    // a new case with another type needs its size added.
    const std::pair<std::string_view, int> kSizes[] = {{"INT", 2},  {"JVTIME", 2}, {"DINT", 4},
                                                       {"REAL", 4}, {"TIME", 4},   {"DT", 8}};
    // The quotes make the text look like the literals in the tables, and keep an empty STRING
    // apart from a type without a size.
    if (type == "STRING")
        return fmt::format("'{}'", stringAt(machine, block, 0));
    if (type == "BOOL")
        return fmt::format("{:02X}", machine.get(fmt::format("DB{}.DBX0.0", block)));
    std::string bytes;
    for (const auto& [name, size] : kSizes) {
        // The name is part of the loop's condition, so only the matching entry adds bytes.
        for (int k = 0; name == type && k < size; ++k)
            bytes += fmt::format("{:02X}", machine.get(fmt::format("DB{}.DBB{}", block, k)));
    }
    return bytes;
}

// Puts a literal in place of every occurrence of a name. The search is for plain text, not for
// whole words, so an expression may hold a small x only where the variable is meant.
std::string replaced(std::string_view text, std::string_view name, std::string_view value)
{
    std::string result(text);
    // The search goes on behind the inserted value, so a value that contains the name is not
    // replaced again. The name must not be empty, since it would match at every place and the loop
    // would not end.
    for (size_t at = result.find(name); at != std::string::npos; at = result.find(name, at + value.size()))
        result.replace(at, name.size(), value);
    return result;
}

// `input` is a literal of the source language, used both as the start value of a data block and in
// place of `x`. `expected` has the form that valueAt gives.
struct FoldingCase {
    std::string_view inputType, input;
    std::string_view resultType, expression; ///< of `x`
    std::string_view expected;
};

// The optimizer folds each operation on the constant, and the library computes it on the variable.
TEST(StandardLibrary, ConversionsAndMomentsGiveTheFoldedValue)
{
    // Integers out of range wrap: '70000' as an INT is 70000 - 65536 = 4464, hexadecimal 1170. A
    // REAL out of range becomes infinity, or for 1E-400 zero. In a JVTIME the first digit selects
    // the unit and the other three count it: 12s345ms is 123 times 100 ms, 1123, with the rest cut
    // off, and 2h46m30s is 999 times 10 s, 3999. The last case is one millisecond above the lowest
    // TIME.
    constexpr FoldingCase cases[] = {
        {"INT", "-12", "STRING", "INT_TO_STRING(x)", "'-12'"},
        {"INT", "0", "STRING", "INT_TO_STRING(x)", "'+0'"},
        {"INT", "-32768", "STRING", "INT_TO_STRING(x)", "'-32768'"},
        {"DINT", "-2147483647", "STRING", "DINT_TO_STRING(x)", "'-2147483647'"},
        {"DINT", "123456", "STRING", "DINT_TO_STRING(x)", "'+123456'"},
        {"REAL", "1.5", "STRING", "REAL_TO_STRING(x)", "' +1.500000E+00'"},
        {"REAL", "-0.000123", "STRING", "REAL_TO_STRING(x)", "' -1.230000E-04'"},
        {"STRING", "'  -12'", "INT", "STRING_TO_INT(x)", "FFF4"},
        {"STRING", "'+7x'", "INT", "STRING_TO_INT(x)", "0007"},
        {"STRING", "'70000'", "INT", "STRING_TO_INT(x)", "1170"},
        {"STRING", "'abc'", "INT", "STRING_TO_INT(x)", "0000"},
        {"STRING", "'-2147483648'", "DINT", "STRING_TO_DINT(x)", "80000000"},
        {"STRING", "'4294967297'", "DINT", "STRING_TO_DINT(x)", "00000001"},
        {"STRING", "' 1.5E3'", "REAL", "STRING_TO_REAL(x)", "44BB8000"},
        {"STRING", "'1E40'", "REAL", "STRING_TO_REAL(x)", "7F800000"},
        {"STRING", "'-1E40'", "REAL", "STRING_TO_REAL(x)", "FF800000"},
        {"STRING", "'1E-40'", "REAL", "STRING_TO_REAL(x)", "000116C2"},
        {"STRING", "'1E-400'", "REAL", "STRING_TO_REAL(x)", "00000000"},
        {"TIME", "T#12s345ms", "JVTIME", "TIME_TO_JVTIME(x)", "1123"},
        {"TIME", "T#2h46m30s", "JVTIME", "TIME_TO_JVTIME(x)", "3999"},
        {"TIME", "T#90ms", "JVTIME", "TIME_TO_JVTIME(x)", "0009"},
        {"JVTIME", "T#12s300ms", "TIME", "JVTIME_TO_TIME(x)", "0000300C"},
        {"DT", "DT#2000-01-01-00:30:00", "DT", "x - T#1h", "9912312330000006"},
        {"DT", "DT#1999-12-31-23:30:00", "DT", "x + T#1h", "0001010030000007"},
        {"DT", "DT#2000-02-28-23:00:00.5", "DT", "x + T#2h", "0002290100005003"},
        {"DT", "DT#1990-01-01-00:00:00", "DT", "x + T#24d20h31m23s647ms", "9001252031236475"},
        {"DT", "DT#2089-12-31-23:59:59.999", "DT", "x - T#10s", "8912312359499997"},
        {"DT", "DT#2000-01-01-00:30:00", "TIME", "x - DT#1999-12-31-23:30:00", "0036EE80"},
        {"DT", "DT#1990-01-01-00:00:00", "TIME", "x - DT#1990-01-25-20:31:23.647", "80000001"},
    };
    TestCompiler compiler;
    for (const auto& [inputType, input, resultType, expression, expected] : cases) {
        SCOPED_TRACE(fmt::format("{} with x = {}", expression, input));
        // DB13 holds the input and is read at run time, which keeps `x` a variable. DB11 receives
        // the expression with the literal put in, DB12 the one on the variable.
        compiler.build(fmt::format("DATA_BLOCK DB11 STRUCT value : {2}; END_STRUCT BEGIN END_DATA_BLOCK\n"
                                   "DATA_BLOCK DB12 STRUCT value : {2}; END_STRUCT BEGIN END_DATA_BLOCK\n"
                                   "DATA_BLOCK DB13 STRUCT value : {0} := {1}; END_STRUCT BEGIN END_DATA_BLOCK\n{3}",
                                   inputType, input, resultType,
                                   cycleBlock("x : " + std::string(inputType) + ";",
                                              fmt::format("x := DB13.value;\nDB11.value := {};\nDB12.value := {};",
                                                          replaced(expression, "x", input), expression))));
        const TestMachine machine = compiler.run();
        // DB12 is the library's result and DB11 the folded one. Each is compared with the expected
        // value and not just with the other, so an error that both share shows too.
        EXPECT_EQ(valueAt(machine, 12, resultType), expected);
        EXPECT_EQ(valueAt(machine, 11, resultType), expected);
    }
}

/// Where a BOOL lies behind a value of that type.
std::string_view doneBitAfter(std::string_view type)
{
    // A BOOL takes the next free bit of the same byte, behind other types the next free byte. The
    // types not listed here fall to 4.0, which is right for the 4-byte ones; a STRING would need
    // an entry.
    const std::pair<std::string_view, std::string_view> kBits[] = {
        {"BOOL", "0.1"}, {"INT", "2.0"}, {"JVTIME", "2.0"}, {"DT", "8.0"}};
    for (const auto& [name, bit] : kBits) {
        if (name == type)
            return bit;
    }
    return "4.0";
}

// `result` is compared even where the call fails, because the value given on failure is part of
// the interface.
struct FailureCase {
    std::string_view call;
    std::string_view type;
    std::string_view result;
    bool succeeds;
};

// A function that fails clears ENO and gives what its interface promises.
TEST(StandardLibrary, AFunctionFailsWithItsPromisedResult)
{
    // What a failure gives depends on the function. STRNG_I keeps the low 16 bits, 40000 as 9C40,
    // and stops at a trailing blank with the number read so far. TIM_JVTI goes to the nearest
    // limit, 0000 or 3999. AD_DT_TM and SB_DT_TM return the moment they were given. SB_DT_DT stops
    // at the limits of TIME, and a difference of exactly 2147483647 ms still succeeds. Moments
    // compare by their century too: 1999 is before 2000 although its digits 99 are greater than
    // 00. FIND counts from 1 and reports 0 when nothing is found, without failing.
    constexpr FailureCase cases[] = {
        {"STRNG_I(IN := ' -12')", "INT", "FFF4", true},
        {"STRNG_I(IN := '40000')", "INT", "9C40", false},
        {"STRNG_I(IN := '12 ')", "INT", "000C", false},
        {"STRNG_DI(IN := '')", "DINT", "00000000", false},
        {"STRNG_DI(IN := '-2147483649')", "DINT", "7FFFFFFF", false},
        {"STRNG_R(IN := '-0.5')", "REAL", "BF000000", true},
        {"STRNG_R(IN := 'x')", "REAL", "00000000", false},
        {"STRNG_R(IN := '1E40')", "REAL", "7F800000", false},
        {"STRNG_R(IN := '1E-40')", "REAL", "000116C2", false},
        {"TIM_JVTI(IN := -T#1s)", "JVTIME", "0000", false},
        {"TIM_JVTI(IN := T#3h)", "JVTIME", "3999", false},
        {"AD_DT_TM(T := DT#2089-12-31-23:00:00, D := T#1h)", "DT", "8912312300000007", false},
        {"SB_DT_TM(T := DT#1990-01-01-00:00:00, D := T#1ms)", "DT", "9001010000000002", false},
        {"SB_DT_DT(#T1 := DT#2089-12-31-00:00:00, #T2 := DT#1990-01-01-00:00:00)", "TIME", "7FFFFFFF", false},
        {"SB_DT_DT(#T1 := DT#1990-01-01-00:00:00, #T2 := DT#1990-01-26-00:00:00)", "TIME", "80000000", false},
        {"SB_DT_DT(#T1 := DT#1990-01-25-20:31:23.647, #T2 := DT#1990-01-01-00:00:00)", "TIME", "7FFFFFFF", true},
        {"LT_STRNG(S1 := 'ab', S2 := 'b')", "BOOL", "01", true},
        {"LT_STRNG(S1 := 'ab', S2 := 'a')", "BOOL", "00", true},
        {"GT_STRNG(S1 := '$FF', S2 := 'z')", "BOOL", "01", true},
        {"LE_STRNG(S1 := 'ab', S2 := 'ab')", "BOOL", "01", true},
        {"NE_STRNG(S1 := '', S2 := 'a')", "BOOL", "01", true},
        {"LT_DT(DT1 := DT#1999-12-31-23:30:00, DT2 := DT#2000-01-01-00:30:00)", "BOOL", "01", true},
        {"GE_DT(DT1 := DT#2089-01-01-00:00:00, DT2 := DT#1990-01-01-00:00:00.001)", "BOOL", "01", true},
        {"EQ_DT(DT1 := DT#2000-01-01-00:00:00.001, DT2 := DT#2000-01-01-00:00:00)", "BOOL", "00", true},
        {"FIND(IN1 := 'ABCBC', IN2 := 'BC')", "INT", "0002", true},
        {"FIND(IN1 := 'ABCBC', IN2 := 'CB')", "INT", "0003", true},
        {"FIND(IN1 := 'ABC', IN2 := '')", "INT", "0000", true},
        {"FIND(IN1 := 'AB', IN2 := 'ABC')", "INT", "0000", true},
        {"LEN(IN := 'ASTR')", "INT", "0004", true},
    };
    TestCompiler compiler;
    for (const auto& [call, type, result, succeeds] : cases) {
        SCOPED_TRACE(call);
        // `done` lies directly behind a value whose size changes with the case, so its address
        // comes from doneBitAfter.
        compiler.build(
            fmt::format("DATA_BLOCK DB12 STRUCT value : {}; done : BOOL; END_STRUCT BEGIN END_DATA_BLOCK\n{}", type,
                        cycleBlock("", fmt::format("DB12.value := {};\nDB12.done := ENO;", call))));
        const TestMachine machine = compiler.run();
        EXPECT_EQ(valueAt(machine, 12, type), result);
        machine.expect(fmt::format("DB12.DBX{}={}", doneBitAfter(type), succeeds ? "TRUE" : "FALSE"));
    }
}

TEST(StandardLibrary, ALongConcatenationIsCutAndFails)
{
    TestCompiler compiler;
    // The loop fills `part` with exactly its 200 characters, one call at a time. The last call
    // would give 400 and is cut to the 254 that a STRING can hold, which clears ENO.
    compiler.build(std::string(kResults) +
                   cycleBlock("part : STRING[200];",
                              "part := '';\nFOR DB10.number := 1 TO 200 DO part := CONCAT(IN1 := "
                              "part, IN2 := 'x'); END_FOR;\nDB10.text := CONCAT(IN1 := part, "
                              "IN2 := part);\nDB10.done := ENO;"));
    const TestMachine machine = compiler.run();
    EXPECT_EQ(stringAt(machine, 10, 0), std::string(254, 'x'));
    machine.expect("DB10.DBX256.0=FALSE");
}

// The comparison `s = 'abc'` names no function but needs EQ_STRNG from the library. MW0 becomes 2
// + 10 = 12 only if the calls of FC2 and FC10 still reach the project's own blocks.
constexpr std::string_view kOwnBlocksAndLibraryCalls = R"(
FUNCTION FC2 : INT
BEGIN
  FC2 := 2;
END_FUNCTION
FUNCTION FC10 : INT
BEGIN
  FC10 := 10;
END_FUNCTION
ORGANIZATION_BLOCK OB1
VAR_TEMP s : STRING; END_VAR
BEGIN
  s := CONCAT(IN1 := 'a', IN2 := 'b', IN3 := 'c');
  DB10.text := s;
  DB10.done := s = 'abc';
  MW0 := INT_TO_WORD(FC2() + FC10());
END_ORGANIZATION_BLOCK
)";

// The project's FC2 and FC10 share the default numbers of CONCAT and EQ_STRNG; the library's blocks do not.
TEST(StandardLibrary, ALibraryBlockIsCopiedWithItsSymbolBesideTheProjectsOwn)
{
    TestCompiler compiler;
    const auto services = com::make<CompileServices>();
    // The services and the reporting are set before the build, since `loaded` is filled while it
    // runs.
    compiler->SetCompileServices(services->asUnknown());
    compiler->put_ReportBlocksToLoad(VARIANT_TRUE);
    compiler.build(std::string(kResults) + std::string(kOwnBlocksAndLibraryCalls));
    // Other blocks may be reported as well, the project's own among them, so only these two are
    // required.
    EXPECT_THAT(services->loaded, testing::IsSupersetOf({"FC1002", "FC1010"}));
    const TestMachine machine = compiler.run();
    EXPECT_EQ(stringAt(machine, 10, 0), "abc");
    machine.expect("DB10.DBX256.0=TRUE MW0=12");
    // The library's functions keep their default numbers plus 1000: CONCAT goes from FC2 to
    // FC1002, EQ_STRNG from FC10 to FC1010. The block must exist in the project and its symbol
    // must point to that address.
    for (const auto& [name, block] : {std::pair{"CONCAT", "FC1002"}, {"EQ_STRNG", "FC1010"}}) {
        EXPECT_NE(compiler.project.block(block), 0u) << block;
        const HObject symbol = objapi::findSymbolByName(compiler.project.symbols, name);
        ASSERT_NE(symbol, 0u) << name;
        EXPECT_EQ(objapi::textAttribute(symbol, objapi::attribute::kSymbolAddress), block);
    }
}

TEST(StandardLibrary, AProjectBlockUnderALibraryNumberIsNeverCalled)
{
    TestCompiler compiler;
    // The first build puts a block of the project's own where CONCAT would go. The second
    // compilation, in the same project, must then report an error that names CONCAT rather than
    // call the block that is there.
    compiler.build("FUNCTION FC1002 : INT\nBEGIN\n  FC1002 := 1;\nEND_FUNCTION\n");
    EXPECT_EQ(compiler.compile(std::string(kResults) + cycleBlock("", "DB10.text := CONCAT(IN1 := 'a', IN2 := 'b');")),
              S_FALSE);
    EXPECT_THAT(compiler.log->text(), testing::HasSubstr("CONCAT"));
}

TEST(StandardLibrary, WithoutTheLibraryALibraryFunctionIsNotFound)
{
    TestCompiler compiler;
    const auto key = host::RegistryKey::open(HKEY_LOCAL_MACHINE,
                                             R"(SOFTWARE\VANDRELL\TARVO\2.0\Applications\kxlibs\stdlibs)", KEY_WRITE);
    // The library is looked up by this registry value, so a path that leads nowhere takes it away
    // for the compilation below.
    ASSERT_EQ(key.setText("Pfad_builtin_V3", "No Library/System"), ERROR_SUCCESS);
    // Comparing two strings is enough to need the library, although the source calls no function
    // by name.
    EXPECT_EQ(compiler.compile(std::string(kResults) + cycleBlock("", "DB10.done := 'a' = DB10.text;")), S_FALSE);
    EXPECT_THAT(compiler.log->numbers(), testing::Contains(4201));
}

} // namespace
} // namespace test
