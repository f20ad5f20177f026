// The functions of the project-object library that have no behaviour here.
#include "suite/objapi/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(objapi::rows, behaviour, name, __VA_ARGS__)
#include "suite/objapi/functions.def"
#undef FN
