// Reads the interfaces of other blocks from the project.
#pragma once

#include "frontend/symbols/identifier.h"
#include "suite/objapi/object_model.h"

namespace frontend {

struct Context;

// An FB, SFB, FC or SFC with its members, in no scope. Null if its interface, or a part of it, cannot be read.
Identifier* rcReadBlockInterface(Context& context, objapi::BlockName block);

// The structure of a user data type or a shared data block. Null if it cannot be read.
Type* rcReadTypeInterface(Context& context, objapi::BlockName block);

// The operand that names a block of the project, and the reverse.
AbsoluteOperand operandOf(objapi::BlockName block);
objapi::BlockName blockNameOf(const AbsoluteOperand& block);
objapi::BlockName blockNameOf(const Identifier& block);

} // namespace frontend
