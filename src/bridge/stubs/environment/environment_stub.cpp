// Calls the project-environment library's function of a record's id.
#include "bridge/environment_pair.h"
#include "suite/environment/functions.h"

namespace {

bool dispatch(environment_pair::ProxyStubBlock& record)
{
    switch (record.get<uint32_t>(environment_pair::kIdOffset)) {
#define FN(behaviour, name, ...) SUITE_CAT(BRIDGE_CASE_, behaviour)(environment::rows, name, record)
#include "suite/environment/functions.def"
#undef FN
    default: return false;
    }
}

} // namespace

BRIDGE_RECORD_ASSIGNMENTS(ProxyStubBlock)

/// 0 when a function was called, -1 for a number that names none.
extern "C" int32_t Stub(environment_pair::ProxyStubBlock* record)
{
    return dispatch(*record) ? 0 : -1;
}
