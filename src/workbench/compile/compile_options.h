// The options of one compile. The settings hold the default; blocks, make entries and option pragmas hold copies.
#pragma once

#include <cstdint>

struct CMrvCompileOptions {
    bool DebugInfo = false;
    /// Off: only check the source.
    bool ObjectCode = true;
    bool OKFlag = false;
    bool Optimize = true;
    bool RangeCheck = true;
    int32_t MaxStrLen = 254;
    bool NestedComments = true;
    /// Create the symbols of blocks that are named but not numbered.
    bool AutoSymbol = false;
    /// Without asking.
    bool Overwrite = false;
    bool Xref = false;
    bool ServAttr = false;
    bool ShowWarnings = true;
    bool ErrBeforeWarnings = true;

    bool operator==(const CMrvCompileOptions&) const = default;
};
