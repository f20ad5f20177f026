// Programs that both the debugger's tests and the window's tests monitor on a controller.
#pragma once

#include <string_view>

namespace test {

/// Every cycle adds one: a plain variable and a structure's components, each written from what it read.
inline constexpr std::string_view kCounting = R"(FUNCTION_BLOCK FB10
VAR n : INT; stat : STRUCT count : INT; total : REAL; END_STRUCT; END_VAR
BEGIN
  n := n + 1;
  stat.count := stat.count + 1;
  stat.total := stat.total + 10.5;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10();
END_ORGANIZATION_BLOCK
)";

/// A loop of three passes in a block that is called twice, with its instance data blocks DB10 and DB11.
inline constexpr std::string_view kLoopCalledTwice = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR i : INT; y : INT; END_VAR
BEGIN
  FOR i := 1 TO 3 DO
    y := x + i;
  END_FOR;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := 0);
  FB10.DB11(x := 20);
END_ORGANIZATION_BLOCK
)";

/// The line of the loop's statement in kLoopCalledTwice.
inline constexpr int kLoopStatementLine = 6;

/// A block called twice a cycle, on DB11 with MW4 and on DB12 with MW6; an input above 10 takes the first branch.
inline constexpr std::string_view kBranchCalledTwice = R"(FUNCTION_BLOCK FB10
VAR_INPUT inp : INT; END_VAR
VAR out : INT; END_VAR
BEGIN
  out := inp;
  IF inp > 10 THEN
    out := inp * 2;
  ELSE
    out := inp + 1;
  END_IF;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB11(inp := WORD_TO_INT(MW4));
  FB10.DB12(inp := WORD_TO_INT(MW6));
END_ORGANIZATION_BLOCK
)";

/// The lines of kBranchCalledTwice: the one that both calls run, and each branch.
inline constexpr int kBothCallsLine = 5;
inline constexpr int kFirstBranchLine = 7;
inline constexpr int kSecondBranchLine = 9;

} // namespace test
