// The print-objects library for older add-ons: every call packed and sent to printobj_stub.
#include "bridge/printobj_pair.h"
#include "suite/printobj/functions.h"

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_PACKED_EXPORT_, behaviour)(&Stub, printobj::rows, name, __VA_ARGS__)
#include "suite/printobj/functions.def"
#undef FN

/// The library reads and writes its two values through addresses that stay valid for the call: the proxy's own copies
/// of the caller's values, which go back to the caller afterwards. A value that the caller does not give stays absent.
extern "C" BRIDGE_EXPORTED int32_t AUTAdaptPrinterOrientation(uint16_t* orientation, uint8_t* turned, HObject layout)
{
    uint16_t orientationCopy = orientation ? *orientation : 0;
    uint8_t turnedCopy = turned ? *turned : 0;
    const int32_t result = bridge::forwardPacked<&Stub, printobj::rows::AUTAdaptPrinterOrientation,
                                                 decltype(::AUTAdaptPrinterOrientation)>(
        orientation ? &orientationCopy : nullptr, turned ? &turnedCopy : nullptr, layout);
    if (orientation)
        *orientation = orientationCopy;
    if (turned)
        *turned = turnedCopy;
    return result;
}
