// The functions of the fonts and languages library that have no behaviour here.
#include "suite/fontlang/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_TABLE_DEFINE_NONE(fontlang::rows, behaviour, name, __VA_ARGS__)
#include "suite/fontlang/functions.def"
#undef FN
