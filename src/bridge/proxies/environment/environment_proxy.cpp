// The project-environment library for older add-ons: every function forwarded through one record to environment_stub.
#include "bridge/environment_pair.h"
#include "suite/environment/functions.h"

namespace {

struct Pair {
    using Record = environment_pair::ProxyStubBlock;
    static constexpr unsigned kIdOffset = environment_pair::kIdOffset;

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
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, environment::rows, name, __VA_ARGS__)
#include "suite/environment/functions.def"
#undef FN
