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

} // namespace test
