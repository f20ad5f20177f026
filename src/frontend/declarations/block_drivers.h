// Compiles one block, from behind its first keyword up to and including its END keyword.
#pragma once

#include "frontend/scanner/token.h"

namespace frontend {

struct Context;

// The keyword is FUNCTION_BLOCK or PROGRAM.
void rcCompileFunctionBlock(Context& context, TokenCode keyword);
void rcCompileFunction(Context& context);
void rcCompileOrganizationBlock(Context& context);

} // namespace frontend
