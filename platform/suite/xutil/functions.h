// Every flat function of the block-utility library, with its row of functions.def as a type of xutil::rows.
#pragma once

#include "suite/flat_table.h"
#include "suite/xutil/xutil.h"

namespace xutil {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = -1;
} // namespace xutil

namespace xutil::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/xutil/functions.def"
#undef FN
} // namespace xutil::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(xutil::rows, behaviour, name)
#include "suite/xutil/functions.def"
#undef FN
