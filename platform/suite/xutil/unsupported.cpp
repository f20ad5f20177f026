// The functions of the block-utility library that have no behaviour here.
#include "suite/xutil/functions.h"

#define FN(behaviour, name, id, result, failure, ...) SUITE_TABLE_DEFINE_NONE(xutil::rows, behaviour, name, __VA_ARGS__)
#include "suite/xutil/functions.def"
#undef FN
