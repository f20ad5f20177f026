// The options of one compile. The settings hold the default; blocks, make entries and option pragmas hold copies.
#pragma once

#include <cstdint>

struct CMrvCompileOptions {
    bool DebugInfo = false;
    bool ObjectCode = true; ///< off: the source is only checked
    bool OKFlag = false;
    bool Optimize = true;
    bool RangeCheck = true;
    int32_t MaxStrLen = 254;
    bool NestedComments = true;
    bool AutoSymbol = false;
    bool Overwrite = false; ///< without asking
    bool Xref = false;
    bool ServAttr = false;
    bool ShowWarnings = true;
    bool ErrBeforeWarnings = true;

    bool operator==(const CMrvCompileOptions&) const = default;
};
