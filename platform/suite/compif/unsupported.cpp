// The functions of the compiler interface that have no behaviour here.
#include "suite/compif/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(compif::rows, behaviour, name, __VA_ARGS__)
#include "suite/compif/functions.def"
#undef FN
