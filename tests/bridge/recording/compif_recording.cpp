// The compiler interface as a recording library.
#include "../recording.h"
#include "suite/compif/functions.h"

namespace {
recording::Call theCall;
}

extern "C" recording::Call* recording_call()
{
    return &theCall;
}

#define FN(behaviour, name, id, result, failure, ...) RECORDING_FUNCTION(compif::rows, theCall, name, __VA_ARGS__)
#include "suite/compif/functions.def"
#undef FN
