// Reads constants and turns them into values of a declared type. Faults are thrown as SourceError.
#pragma once

#include "suite/compif/parser/scanner.h"

namespace compif {

// A source is what a user writes. An interface text is what the printer writes: it has sections and every kind of
// type, and a value that no literal can express stands there as a quoted text of its bytes.
enum class Dialect { Source, Interface };

// A signed 16-bit literal: a bound, a subscript or a length.
int16_t readInt(Scanner& scanner);

// One value of the declaration's type, or of its elements'.
Value readValue(Scanner& scanner, const Declaration& declaration, Dialect dialect);

// What follows the `:=` of a declaration: one value or, for an array, a list with repetitions and optional brackets.
std::vector<Run> readInitialValues(Scanner& scanner, const Declaration& declaration, Dialect dialect);

} // namespace compif
