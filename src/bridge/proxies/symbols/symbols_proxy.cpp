// The symbol-table library for older add-ons: every function forwarded through one record to symbols_stub.
#include "bridge/symbols_pair.h"
#include "suite/symbols/functions.h"

namespace {

struct Pair {
    using Record = symbols_pair::TransferData;
    static constexpr unsigned kIdOffset = symbols_pair::kIdOffset;

    static int32_t call(Record& record) { return Stub(&record); }
    static bool succeeded(int32_t status) { return status >= 0; }

    /// Handles and entries report a failed call as 0, statuses as -2.
    template <typename R>
    static R failed(int32_t rowFailure, int32_t)
    {
        return suite::table::failureAs<R>(rowFailure == 0 ? 0 : -2);
    }
};

} // namespace

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, symbols::rows, name, __VA_ARGS__)
#include "suite/symbols/functions.def"
#undef FN
