// A variable as the world outside the program names it.
#pragma once

#include "controller/code/operation.h"

namespace controller {

struct Address {
    Area area = Area::Memory; ///< Input, Output, Memory or Db
    Size size = Size::Bit;
    uint16_t dataBlock = 0;
    uint32_t bitAddress = 0;

    bool operator==(const Address&) const = default;
};

} // namespace controller
