// The reference-list library for older add-ons: every function forwarded through one record to reflist_stub.
#include "bridge/reflist_pair.h"
#include "suite/reflist/functions.h"

namespace {

struct Pair : bridge::UnexaminedPair<reflist_pair::TransferData, reflist_pair::kIdOffset, &Stub> {
    /// What `Stub` answers is the export's result.
    static int32_t call(Record& record)
    {
        const int32_t value = Stub(&record);
        record.put(reflist_pair::kStubValue, value);
        return value;
    }
};

} // namespace

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, reflist::rows, name, __VA_ARGS__)
#include "suite/reflist/functions.def"
#undef FN
