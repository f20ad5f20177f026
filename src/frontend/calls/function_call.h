// The end of a call of a function, a built-in function, or a timer or counter function.
#pragma once

#include "frontend/calls/call.h"

namespace frontend {

// The built-in type of a code, except that a STRING has the length that the options give to those of calls.
const Type* callTypeOf(Context& context, TypeCode code);

// Gives the function's value; the erroneous value if it has none or the call is wrong.
Value rcEmitFunctionCall(Context& context, Call& call);

} // namespace frontend
