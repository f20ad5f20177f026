// The fonts and languages library as a recording library.
#include "../recording.h"
#include "suite/fontlang/functions.h"

namespace {
recording::Call theCall;
}

extern "C" recording::Call* recording_call()
{
    return &theCall;
}

#define FN(behaviour, name, id, result, failure, ...) RECORDING_FUNCTION(fontlang::rows, theCall, name, __VA_ARGS__)
#include "suite/fontlang/functions.def"
#undef FN
