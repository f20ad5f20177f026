// Checks an actual parameter against its formal parameter and converts it.
#pragma once

#include "frontend/calls/call.h"

namespace frontend {

// A function block gets the value at once; every other call keeps it until its end.
void assignParameter(Context& context, Call& call, Parameter& parameter, Value actual);

// Whether the calling convention can pass this operand.
bool rcCheckParamWithConverter(Context& context, const Call& call, const Parameter& parameter, const Operand& actual);

// ENO := EN, and the jump past the call. The result, if any, is born before the jump.
void emitEnable(Context& context, Call& call, Operand* result);

} // namespace frontend
