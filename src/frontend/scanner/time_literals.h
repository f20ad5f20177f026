// Durations, dates and times of day.
#pragma once

#include "frontend/scanner/source_reader.h"
#include "frontend/scanner/token.h"

namespace frontend {

// The reader stands behind the # of a TIME, DATE, TIME_OF_DAY or DATE_AND_TIME literal.
void scanTimeLiteral(TypeCode type, SourceReader& reader, Diagnostics& diagnostics, Token& token);

// Skips what may still belong to a literal in error.
void skipRestOfLiteral(SourceReader& reader);

} // namespace frontend
