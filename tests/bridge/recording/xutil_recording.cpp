// The xutil library as a recording library.
#include "../recording.h"
#include "suite/xutil/functions.h"

namespace {
recording::Call theCall;
}

extern "C" recording::Call* recording_call()
{
    return &theCall;
}

#define FN(behaviour, name, id, result, failure, ...) SUITE_CAT(RECORD_, behaviour)(name, __VA_ARGS__)
#define RECORD_Real(name, ...) RECORDING_FUNCTION(xutil::rows, theCall, name, __VA_ARGS__)
#define RECORD_None RECORD_Real
#define RECORD_Hand(name, ...)
#define RECORD_Apart RECORD_Real
#include "suite/xutil/functions.def"
#undef FN
