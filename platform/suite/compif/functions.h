// Every flat function of the compiler interface, with its row of functions.def as a type of compif::rows.
#pragma once

#include "suite/compif/alist.h"
#include "suite/compif/blocks.h"
#include "suite/compif/memory.h"
#include "suite/compif/online.h"
#include "suite/compif/parser.h"
#include "suite/compif/status.h"
#include "suite/compif/symtab.h"
#include "suite/compif/vars.h"
#include "suite/flat_table.h"

namespace compif::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/compif/functions.def"
#undef FN
} // namespace compif::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(compif::rows, behaviour, name)
#include "suite/compif/functions.def"
#undef FN
