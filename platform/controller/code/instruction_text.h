// Instructions as people read them.
#pragma once

#include "controller/code/instruction.h"

#include <string>
#include <string_view>

namespace controller {

/// "L DIW [AR2,P#4.0]", ">=I", "JC A001". `target` is the label that a jump goes to.
std::string instructionText(const Instruction& instruction, std::string_view target = {});

} // namespace controller
