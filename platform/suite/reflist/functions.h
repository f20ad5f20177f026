// Every flat function of the reference-list library, with its row of functions.def as a type of reflist::rows.
#pragma once

#include "suite/flat_table.h"
#include "suite/reflist/reflist.h"

namespace reflist {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = -1;
} // namespace reflist

namespace reflist::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/reflist/functions.def"
#undef FN
} // namespace reflist::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(reflist::rows, behaviour, name)
#include "suite/reflist/functions.def"
#undef FN
