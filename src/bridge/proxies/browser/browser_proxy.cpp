// The browser library for older add-ons: every function forwarded through one record to browser_stub.
#include "bridge/browser_pair.h"
#include "suite/browser/functions.h"

namespace {

struct Pair {
    using Record = browser_pair::TransferData;
    static constexpr unsigned kIdOffset = browser_pair::kIdOffset;

    static int32_t call(Record& record) { return Stub(&record); }
    /// The stub's status is not examined: a failed call leaves the row's failure value in the result slot.
    static bool succeeded(int32_t) { return true; }

    template <typename R>
    static R failed(int32_t rowFailure, int32_t)
    {
        return suite::table::failureAs<R>(rowFailure);
    }
};

} // namespace

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, browser::rows, name, __VA_ARGS__)
#include "suite/browser/functions.def"
#undef FN

/// The library's entry point has nothing to set up.
extern "C" int DllMain(void*, uint32_t, void*)
{
    return 1;
}
