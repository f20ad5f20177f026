// Calls the compiler interface's function of a record's ordinal.
#include "bridge/compif_pair.h"
#include "suite/compif/functions.h"

namespace {

bool dispatch(compif_pair::TransferData& record)
{
    switch (record.get<uint32_t>(0)) {
#define FN(behaviour, name, ...) BRIDGE_CASE(compif::rows, name, record)
#include "suite/compif/functions.def"
#undef FN
    default: return false;
    }
}

} // namespace

BRIDGE_RECORD_ASSIGNMENTS(TransferData)

/// 0 when a function was called, -1 for an ordinal that carries none.
extern "C" int32_t Stub(compif_pair::TransferData* record)
{
    return dispatch(*record) ? 0 : -1;
}
