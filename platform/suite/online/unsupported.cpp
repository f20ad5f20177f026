// The functions of the online library that have no behaviour here.
#include "suite/online/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(online::rows, behaviour, name, __VA_ARGS__)
#include "suite/online/functions.def"
#undef FN
