// The instructions that a built-in function stands for.
#pragma once

#include "frontend/calls/call.h"

namespace frontend {

// The call is complete, and its generic actuals have the type of the result.
void rcEmitBuiltin(Context& context, Call& call, Operand& result);

} // namespace frontend
