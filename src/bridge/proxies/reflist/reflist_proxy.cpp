// The reference-list library for older add-ons: every function forwarded through one record to reflist_stub.
#include "bridge/reflist_pair.h"
#include "suite/reflist/functions.h"

namespace {

struct Pair {
    using Record = reflist_pair::TransferData;
    static constexpr unsigned kIdOffset = reflist_pair::kIdOffset;

    /// What `Stub` answers is the export's result.
    static int32_t call(Record& record)
    {
        const int32_t value = Stub(&record);
        record.put(reflist_pair::kStubValue, value);
        return value;
    }
    static bool succeeded(int32_t) { return true; }

    template <typename R>
    static R failed(int32_t rowFailure, int32_t)
    {
        return suite::table::failureAs<R>(rowFailure);
    }
};

} // namespace

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, reflist::rows, name, __VA_ARGS__)
#include "suite/reflist/functions.def"
#undef FN
