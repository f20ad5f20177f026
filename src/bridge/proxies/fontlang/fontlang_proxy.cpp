// The fonts and languages library for older add-ons: every call packed and sent to fontlang_stub.
#include "bridge/fontlang_pair.h"
#include "suite/fontlang/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_PACKED_EXPORT_, behaviour)(&Stub, fontlang::rows, name, __VA_ARGS__)
#include "suite/fontlang/functions.def"
#undef FN
