// Writes values as the scanner reads them.
#pragma once

#include "suite/compif/declarations/declaration.h"

namespace compif {

// 'text'. Simpler readers of interface texts know no quotes, so whatever would mislead them is written as $hh.
std::string quoted(std::string_view text);

// A value of the declaration's type or of its elements'. It reads back to the bit.
std::string printValue(const Value& value, const Declaration& declaration);

} // namespace compif
