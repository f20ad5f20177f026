// The symbol-server library for older add-ons: every function forwarded through one record to symserver_stub.
#include "bridge/symserver_pair.h"
#include "suite/symserver/functions.h"

namespace {

struct Pair {
    using Record = symserver_pair::TransferData;
    static constexpr unsigned kIdOffset = symserver_pair::kIdOffset;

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
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, symserver::rows, name, __VA_ARGS__)
#include "suite/symserver/functions.def"
#undef FN
