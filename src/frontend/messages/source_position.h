// A place in the source text.
#pragma once

#include <cstdint>

namespace frontend {

struct SourcePosition {
    int32_t line = 0;
    uint16_t column = 0; // from 1; 0 before the first character of a line

    bool operator==(const SourcePosition&) const = default;
};

} // namespace frontend
