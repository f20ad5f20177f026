// What each instruction does to the registers.
#pragma once

#include "codegen/admin/registers.h"
#include "codegen/list/item.h"

namespace codegen {

// One bit for each register.
using RegisterSet = unsigned;

constexpr RegisterSet registerBit(CGREGISTER reg)
{
    return 1U << static_cast<unsigned>(reg);
}

// The registers whose values before the item are gone from them afterwards, without having moved on.
RegisterSet destroyedBy(const Item& item);

// Whether the item needs the logic string to stay open.
bool combinesWithRlo(const Item& item);

void changeRegister(CGRegAdmin& registers, const Item& item);

} // namespace codegen
