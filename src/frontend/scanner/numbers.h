// Numbers without a type prefix: decimal, based and REAL.
#pragma once

#include "frontend/scanner/source_reader.h"
#include "frontend/scanner/token.h"

namespace frontend {

// A run of digits with single underscores between them.
struct Digits {
    uint64_t value = 0; // stops growing above 32 bits
    std::string text;   // without the underscores

    bool empty() const { return text.empty(); }
    bool overflows() const { return value > UINT32_MAX; }
};

// Stops before an underscore that no digit follows.
Digits takeDigits(SourceReader& reader, unsigned base = 10);

// The reader stands on a digit. After a message the value is 0 and the rest of the number has been skipped.
bool scanNumber(SourceReader& reader, Diagnostics& diagnostics, Token& token);

} // namespace frontend
