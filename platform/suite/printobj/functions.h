// Every flat function of the print-objects library, with its row of functions.def as a type of printobj::rows.
#pragma once

#include "host/types.h"
#include "suite/flat_table.h"
#include "suite/printobj/printobj.h"

namespace printobj {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = -1;
} // namespace printobj

namespace printobj::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/printobj/functions.def"
#undef FN
} // namespace printobj::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(printobj::rows, behaviour, name)
#include "suite/printobj/functions.def"
#undef FN
