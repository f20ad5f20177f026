// Writes declarations as interface text.
#pragma once

#include "suite/compif/declarations/declaration.h"

#include <optional>

namespace compif {

// The text ends with a line feed. None when structures are nested to more than 8 levels.
std::optional<std::string> printInterface(const Declarations& declarations);

} // namespace compif
