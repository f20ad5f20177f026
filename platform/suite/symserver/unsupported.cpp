// The functions of the symbol-server library that have no behaviour here.
#include "suite/symserver/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(symserver::rows, behaviour, name, __VA_ARGS__)
#include "suite/symserver/functions.def"
#undef FN
