// Calls the reference-list library's function of a record's id.
#include "bridge/reflist_pair.h"
#include "suite/reflist/functions.h"

namespace {

bool dispatch(reflist_pair::TransferData& record)
{
    switch (record.get<uint32_t>(reflist_pair::kIdOffset)) {
#define FN(behaviour, name, ...) SUITE_CAT(BRIDGE_CASE_, behaviour)(reflist::rows, name, record)
#include "suite/reflist/functions.def"
#undef FN
    default: return false;
    }
}

} // namespace

BRIDGE_RECORD_ASSIGNMENTS(TransferData)

/// The library function's own result, or -1 for an ordinal that carries none.
extern "C" int32_t Stub(reflist_pair::TransferData* record)
{
    return dispatch(*record) ? record->get<int32_t>(reflist_pair::kStubValue) : -1;
}
