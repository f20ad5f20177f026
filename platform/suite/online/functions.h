// Every flat function of the online library, with its row of functions.def as a type of online::rows.
#pragma once

#include "suite/flat_table.h"
#include "suite/online/h_system.h"

namespace online {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = -1;
} // namespace online

namespace online::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/online/functions.def"
#undef FN
} // namespace online::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(online::rows, behaviour, name)
#include "suite/online/functions.def"
#undef FN
