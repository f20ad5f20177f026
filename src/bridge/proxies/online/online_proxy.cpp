// The online library for older add-ons: every function forwarded through one record to online_stub.
#include "bridge/online_pair.h"
#include "suite/online/functions.h"

namespace {

/// Truth values and subnets report a failed call as 0, statuses as the stub's own value.
struct Pair : bridge::ExaminedPair<online_pair::ProxyStubBlock, online_pair::kIdOffset, &Stub, 0> {
    template <typename R>
    static R failed(int32_t rowFailure, int32_t status)
    {
        return suite::table::failureAs<R>(rowFailure == 0 ? 0 : status);
    }
};

} // namespace

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, online::rows, name, __VA_ARGS__)
#include "suite/online/functions.def"
#undef FN
