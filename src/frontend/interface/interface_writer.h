// Stores the interface of the block that is being compiled.
#pragma once

#include "frontend/symbols/identifier.h"

namespace frontend {

struct Context;

// The block's parameters and static variables, and these temporary ones. A failure is reported.
void storeInterface(Context& context, const std::vector<Identifier*>& temporaries);

} // namespace frontend
