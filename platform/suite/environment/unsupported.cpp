// The functions of the project-environment library that have no behaviour here.
#include "suite/environment/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(environment::rows, behaviour, name, __VA_ARGS__)
#include "suite/environment/functions.def"
#undef FN
