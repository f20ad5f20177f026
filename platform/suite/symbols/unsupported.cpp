// The functions of the symbol-table library that have no behaviour here.
#include "suite/symbols/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(symbols::rows, behaviour, name, __VA_ARGS__)
#include "suite/symbols/functions.def"
#undef FN
