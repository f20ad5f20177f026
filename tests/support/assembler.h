// Programs for tests, written the way a listing shows them: "L 3; next: T MW0; LOOP next; BE".
#pragma once

#include "controller/code/instruction.h"

#include <string_view>
#include <vector>

namespace test {

/// Throws for a statement that no instruction lists as.
std::vector<controller::Instruction> parseProgram(std::string_view program);
std::vector<uint8_t> assemble(std::string_view program);

} // namespace test
