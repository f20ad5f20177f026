// Which value may be given to which variable or parameter, and the conversions that this takes.
#pragma once

#include "frontend/expressions/value.h"

namespace frontend {

// Warns of a string that may be cut. The caller reports a refusal.
bool rcIsCompatible(Context& context, const Value& source, const Type& target);

// Converts to a built-in type, unless the value has it already. A literal class is first typed as a number.
void rcEmitConversion(Context& context, Value& value, TypeCode type);

// Converts a compatible value for a target that is not generic, POINTER or ANY. Beyond rcEmitConversion it turns the
// name of a data block into a BLOCK_DB, and requires the library function that makes a JVTIME at run time.
void convertImplicitly(Context& context, Value& value, TypeCode target);

} // namespace frontend
