// Initial values and array bounds on their way into and out of the suite's variable lists.
#pragma once

#include "frontend/symbols/identifier.h"
#include "suite/compif/vars.h"

namespace frontend {

// The two length bytes of a STRING, which the count of its item includes.
constexpr uint16_t kStringHeadSize = 2;

// These two give memory of the suite, which the list takes over.
VarsDimension* newDimensionList(const std::vector<Bounds>& dimensions);
VarsValue newVarsValue(const InitialValue& value, const Type& type);

InitialValue initialValueOf(const VarsItem& item, const Type& type);

} // namespace frontend
