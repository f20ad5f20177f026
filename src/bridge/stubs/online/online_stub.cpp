// Calls the online library's function of a record's id.
#include "bridge/online_pair.h"
#include "suite/online/functions.h"

namespace {

bool dispatch(online_pair::ProxyStubBlock& record)
{
    switch (record.get<uint32_t>(online_pair::kIdOffset)) {
#define FN(behaviour, name, ...) SUITE_CAT(BRIDGE_CASE_, behaviour)(online::rows, name, record)
#include "suite/online/functions.def"
#undef FN
    default: return false;
    }
}

} // namespace

BRIDGE_RECORD_ASSIGNMENTS(ProxyStubBlock)

/// 0 when a function was called, -1 for a number that names none.
extern "C" int32_t Stub(online_pair::ProxyStubBlock* record)
{
    return dispatch(*record) ? 0 : -1;
}
