// Enters the front end's types into the type table of the intermediate code.
#pragma once

#include "frontend/types/type.h"
#include "icode/types/type_desc.h"

namespace frontend {

struct Context;

// A type is entered once. One that the intermediate code refuses ends the compile.
RGTypeRef rcMakeTypeRef(Context& context, const Type& type);

// The key of that reference, as operand records carry it.
uint16_t typeKeyOf(Context& context, const Type& type);

} // namespace frontend
