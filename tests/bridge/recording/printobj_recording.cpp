// The print-objects library as a recording library.
#include "../recording.h"
#include "suite/printobj/functions.h"

namespace {
recording::Call theCall;
}

extern "C" recording::Call* recording_call()
{
    return &theCall;
}

#define FN(behaviour, name, id, result, failure, ...) RECORDING_FUNCTION(printobj::rows, theCall, name, __VA_ARGS__)
#include "suite/printobj/functions.def"
#undef FN
