// The test operands of a compiled block as text.
#pragma once

#include <string>
#include <vector>

struct RG_GLOBAL_DATA;

namespace test {

// Each access that the debugger can show, such as "3:5 motor[i,2,?].speed". A computed subscript is a question mark.
// A test flag without its test operand, or the reverse, fails the test.
std::vector<std::string> observedOperands(const RG_GLOBAL_DATA& data, const std::string& instructions);

} // namespace test
