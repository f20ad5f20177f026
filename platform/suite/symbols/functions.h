// Every flat function of the symbol-table library, with its row of functions.def as a type of symbols::rows.
#pragma once

#include "suite/flat_table.h"
#include "suite/symbols/symbols.h"

namespace symbols {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = -1;
} // namespace symbols

namespace symbols::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/symbols/functions.def"
#undef FN
} // namespace symbols::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(symbols::rows, behaviour, name)
#include "suite/symbols/functions.def"
#undef FN
