// What each instruction does to the registers.
#pragma once

#include "codegen/admin/registers.h"
#include "codegen/list/item.h"

namespace codegen {

// Whether the value that the register holds before the item is gone from it afterwards, without having moved on.
bool destroys(const Item& item, CGREGISTER reg);

// Whether the item needs the logic string to stay open.
bool combinesWithRlo(const Item& item);

void changeRegister(CGRegAdmin& registers, const Item& item);

} // namespace codegen
