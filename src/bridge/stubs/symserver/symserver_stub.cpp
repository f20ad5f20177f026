// Calls the symbol-server library's function of a record's id.
#include "bridge/symserver_pair.h"
#include "suite/symserver/functions.h"

namespace {

bool dispatch(symserver_pair::TransferData& record)
{
    switch (record.get<uint32_t>(symserver_pair::kIdOffset)) {
#define FN(behaviour, name, ...) SUITE_CAT(BRIDGE_CASE_, behaviour)(symserver::rows, name, record)
#include "suite/symserver/functions.def"
#undef FN
    default: return false;
    }
}

} // namespace

BRIDGE_RECORD_ASSIGNMENTS(TransferData)

/// 0 when a function was called, -1 for a number that names none.
extern "C" int32_t Stub(symserver_pair::TransferData* record)
{
    return dispatch(*record) ? 0 : -1;
}
