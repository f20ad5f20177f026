// The compiler interface for older add-ons: every function forwarded through one record to compif_stub.
#include "bridge/compif_pair.h"
#include "suite/compif/functions.h"

namespace {

/// An ordinal that the stub does not serve; the library was not called.
constexpr int32_t kStubFailed = host::statusCode(0xFFDE0022);

/// Truth values, pointers and nothing report a failed call as 0; every status as kStubFailed.
using CompifPair = bridge::ExaminedPair<compif_pair::TransferData, 0, &Stub, kStubFailed>;

} // namespace

#define FN(behaviour, name, id, result, failure, ...) BRIDGE_EXPORT(CompifPair, compif::rows, name, __VA_ARGS__)
#include "suite/compif/functions.def"
#undef FN

/// The library's entry point has nothing to set up.
extern "C" BRIDGE_EXPORTED int DllMain(void*, uint32_t, void*)
{
    return 1;
}
