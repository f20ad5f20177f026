// The assignment statement.
#pragma once

#include "frontend/expressions/value.h"

namespace frontend {

// Reports what cannot be assigned.
void rcAssignment(Context& context, Value target, Value source);

} // namespace frontend
