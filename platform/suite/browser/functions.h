// Every flat function of the browser library, with its row of functions.def as a type of browser::rows.
#pragma once

#include "suite/browser/browsers.h"
#include "suite/browser/parent_path.h"
#include "suite/flat_table.h"

namespace browser {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = -1;
} // namespace browser

namespace browser::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/browser/functions.def"
#undef FN
} // namespace browser::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(browser::rows, behaviour, name)
#include "suite/browser/functions.def"
#undef FN
