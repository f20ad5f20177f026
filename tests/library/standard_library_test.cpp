// The functions of the standard library, compiled from a project that calls them, against the folded constants.
#include "support/test_compiler.h"

#include <fmt/format.h>

namespace test {
namespace {

constexpr std::string_view kResults = R"(
DATA_BLOCK DB10
STRUCT text : STRING; done : BOOL; number : DINT; END_STRUCT
BEGIN
END_DATA_BLOCK
)";

/// The text of a STRING in a data block.
std::string stringAt(const TestMachine& machine, uint16_t block, uint16_t offset)
{
    const uint32_t length = machine.get(fmt::format("DB{}.DBB{}", block, offset + 1));
    std::string text;
    for (uint32_t k = 0; k < length; ++k)
        text += static_cast<char>(machine.get(fmt::format("DB{}.DBB{}", block, offset + 2 + k)));
    return text;
}

struct StringCase {
    std::string_view call;
    std::string_view result;
    bool succeeds;
};

TEST(StandardLibrary, TheStringFunctionsWorkOnCharactersAndFailOutsideTheString)
{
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
        compiler.build(std::string(kResults) +
                       cycleBlock("", fmt::format("DB10.text := {};\nDB10.done := ENO;", call)));
        const TestMachine machine = compiler.run();
        EXPECT_EQ(stringAt(machine, 10, 0), result);
        machine.expect(fmt::format("DB10.DBX256.0={}", succeeds ? "TRUE" : "FALSE"));
    }
}

} // namespace
} // namespace test
