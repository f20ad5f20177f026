// The functions of the browser library that have no behaviour here.
#include "suite/browser/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(browser::rows, behaviour, name, __VA_ARGS__)
#include "suite/browser/functions.def"
#undef FN
