// The functions of the print-objects library that have no behaviour here.
#include "suite/printobj/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(printobj::rows, behaviour, name, __VA_ARGS__)
#include "suite/printobj/functions.def"
#undef FN
