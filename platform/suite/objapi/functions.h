// Every flat function of the project-object library, with its row of functions.def as a type of objapi::rows.
#pragma once

#include "suite/flat_table.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/objects.h"
#include "suite/objapi/trace.h"
#include "suite/objapi/verbs.h"

namespace objapi {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = kFailed;
} // namespace objapi

namespace objapi::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/objapi/functions.def"
#undef FN
} // namespace objapi::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(objapi::rows, behaviour, name)
#include "suite/objapi/functions.def"
#undef FN
