// Every flat function of the fonts and languages library, with its row of functions.def as a type of fontlang::rows.
#pragma once

#include "host/types.h"
#include "suite/flat_table.h"
#include "suite/fontlang/fonts.h"

namespace fontlang {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = -1;
} // namespace fontlang

namespace fontlang::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/fontlang/functions.def"
#undef FN
} // namespace fontlang::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(fontlang::rows, behaviour, name)
#include "suite/fontlang/functions.def"
#undef FN
