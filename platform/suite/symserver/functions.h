// Every flat function of the symbol-server library, with its row of functions.def as a type of symserver::rows.
#pragma once

#include "suite/flat_table.h"
#include "suite/symserver/symserver.h"

namespace symserver {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = -1;
} // namespace symserver

namespace symserver::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/symserver/functions.def"
#undef FN
} // namespace symserver::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(symserver::rows, behaviour, name)
#include "suite/symserver/functions.def"
#undef FN
