// Enters blocks and variables into the intermediate code, and gives each its operand record.
#pragma once

#include "frontend/symbols/identifier.h"

namespace frontend {

struct Context;

// The name under which an interface holds the value of a function.
constexpr std::string_view kReturnValueName = "RET_VAL";

// A block's inputs, outputs, in-outs or statics; null for another section.
std::vector<Identifier*>* membersOf(Identifier& block, DeclarationClass section);

// A static or temporary variable of the block that is being compiled.
void rcAddLocalDataEntry(Context& context, Identifier& variable);

// The block that is being compiled, or one that it uses. Each must be built once only.
void rcBuildBlockInterface(Context& context, Identifier& block);

} // namespace frontend
