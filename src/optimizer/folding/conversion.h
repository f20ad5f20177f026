// Converts a constant to another data type, as the conversion functions of the language do.
#pragma once

#include "optimizer/folding/value.h"

namespace optimizer {

struct Conversion {
    Value value; ///< of the target type, but meaningless when it does not fit
    bool fits;
};

/// Nothing when the language has no such conversion.
std::optional<Conversion> convert(const Value& source, RG_DATA_TYPES target);

} // namespace optimizer
