// From source texts to values in the controller.
#include "support/test_compiler.h"

namespace test {
namespace {

TEST(Programs, AnOutputFollowsAnInput)
{
    TestCompiler compiler;
    compiler.build(cycleBlock("", "Q0.0 := I0.0;"));
    compiler.run("I0.0=TRUE").expect("QB0=1 IB0=1");
    compiler.run("Q0.0=TRUE").expect("QB0=0 IB0=0");
}

constexpr std::string_view kAllKindsOfBlock = R"(
TYPE UDT5 STRUCT flag : BOOL; x : INT := 7; END_STRUCT END_TYPE
DATA_BLOCK DB10 STRUCT m : ARRAY[1..3] OF UDT5; END_STRUCT BEGIN m[2].x := 40; END_DATA_BLOCK
FUNCTION FC1 : INT
VAR_INPUT n : INT; END_VAR
VAR_TEMP k, sum : INT; END_VAR
BEGIN
  sum := DB10.m[2].x;
  FOR k := 1 TO n DO sum := sum + DB10.m[k].x; END_FOR;
  FC1 := sum;
END_FUNCTION
FUNCTION_BLOCK FB10
VAR_INPUT pick : INT; END_VAR
VAR_OUTPUT total : INT; END_VAR
VAR tab : ARRAY[1..4] OF INT := 2(5), 9, 1; END_VAR
BEGIN
  total := total + tab[pick];
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  MW0 := INT_TO_WORD(FC1(3));
  FB10.DB20(pick := 3);
  Q0.0 := ENO;
  MW2 := INT_TO_WORD(DB20.total);
END_ORGANIZATION_BLOCK
)";

TEST(Programs, AllKindsOfBlockWorkTogetherWhateverTheOptions)
{
    TestCompiler compiler;
    for (int options = 0; options < 16; ++options) {
        SCOPED_TRACE(options);
        compiler->put_Optimize(options & 1);
        compiler->put_DebugInfo(options & 2);
        compiler->put_OkFlag(options & 4);
        compiler->put_RangeCheck(options & 8);
        compiler.build(kAllKindsOfBlock);
        TestMachine machine = compiler.run();
        machine.cycle();
        machine.expect("MW0=94 MW2=18 Q0.0=TRUE");
    }
}

} // namespace
} // namespace test
