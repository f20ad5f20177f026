// The print-objects library for older add-ons: every call packed and sent to printobj_stub.
#include "bridge/printobj_pair.h"
#include "suite/printobj/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_PACKED_EXPORT_, behaviour)(&Stub, printobj::rows, name, __VA_ARGS__)
#include "suite/printobj/functions.def"
#undef FN
