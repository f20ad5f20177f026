// A monitored value as text, in the notation of the language's literals and in a width fixed by its type.
#pragma once

#include "icode/codes.h"

#include <cstdint>
#include <string>

namespace debugger {

/// The codes of the types that a monitored value can have are those of the test information.
using ValueType = RG_DATA_TYPES;

/// A value that is not valid gives the blanks of its type's width; an unknown type gives the empty text.
std::string valueText(uint32_t raw, uint8_t type, bool isValid);

} // namespace debugger
