// The online test in the program's windows, against a controller in the test's own process on the test's clock.
#pragma once

#include "window_fixture.h"

#include "suite/compif/online_link.h"

#include <optional>
#include <string_view>

namespace test {

/// An FB of two statements, called by OB1 with MW4 as its input.
inline constexpr std::string_view kTwoStatements = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; END_VAR
BEGIN
  y := x + 1;
  y := y * 2;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := WORD_TO_INT(MW4));
END_ORGANIZATION_BLOCK
)";

class OnlineTest : public WindowTest {
protected:
    /// What the compiles have saved, as another program sees it, downloaded into a new controller, which is stopped.
    void downloadToController();
    /// The text opened, compiled in its window with debug information, downloaded and running.
    CMrvQuelleDoc& startOn(std::string_view text);
    /// The controller's cycles of that time, with the workbench's work after every 10 ms.
    void advance(int64_t milliseconds);
    void set(const std::vector<std::string>& assignments);

    std::optional<compif::InProcessController> controller;
};

} // namespace test
