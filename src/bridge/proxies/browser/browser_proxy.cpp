// The browser library for older add-ons: every function forwarded through one record to browser_stub.
#include "bridge/browser_pair.h"
#include "suite/browser/functions.h"

namespace {

using Pair = bridge::UnexaminedPair<browser_pair::TransferData, browser_pair::kIdOffset, &Stub>;

} // namespace

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, browser::rows, name, __VA_ARGS__)
#include "suite/browser/functions.def"
#undef FN

/// The library's entry point has nothing to set up.
extern "C" BRIDGE_EXPORTED int DllMain(void*, uint32_t, void*)
{
    return 1;
}
