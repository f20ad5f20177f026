// Every flat function of the project-environment library, with its row of functions.def as a type of environment::rows.
#pragma once

#include "host/types.h"
#include "suite/flat_table.h"

namespace environment {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = -1;
} // namespace environment

namespace environment::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/environment/functions.def"
#undef FN
} // namespace environment::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(environment::rows, behaviour, name)
#include "suite/environment/functions.def"
#undef FN
