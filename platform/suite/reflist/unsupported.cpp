// The functions of the reference-list library that have no behaviour here.
#include "suite/reflist/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(reflist::rows, behaviour, name, __VA_ARGS__)
#include "suite/reflist/functions.def"
#undef FN
