// Calls the browser library's function of a record's id.
#include "bridge/browser_pair.h"
#include "suite/browser/functions.h"

namespace {

bool dispatch(browser_pair::TransferData& record)
{
    switch (record.get<uint32_t>(browser_pair::kIdOffset)) {
#define FN(behaviour, name, ...) SUITE_CAT(BRIDGE_CASE_, behaviour)(browser::rows, name, record)
#include "suite/browser/functions.def"
#undef FN
    default: return false;
    }
}

} // namespace

BRIDGE_RECORD_ASSIGNMENTS(TransferData)

/// 0 when a function was called, 2 for a number that names none.
extern "C" int32_t Stub(browser_pair::TransferData* record)
{
    return dispatch(*record) ? 0 : 2;
}
