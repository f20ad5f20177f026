// Calls the block-utility library's function of a record's id.
#include "bridge/xutil_pair.h"
#include "suite/xutil/functions.h"

namespace {

bool dispatch(xutil_pair::TransferData& record)
{
    switch (record.get<uint32_t>(xutil_pair::kIdOffset)) {
#define FN(behaviour, name, ...) SUITE_CAT(BRIDGE_CASE_, behaviour)(xutil::rows, name, record)
#include "suite/xutil/functions.def"
#undef FN
    default: return false;
    }
}

} // namespace

BRIDGE_RECORD_ASSIGNMENTS(TransferData)

/// 0 when a function was called, -1 for a number that names none.
extern "C" int32_t Stub(xutil_pair::TransferData* record)
{
    return dispatch(*record) ? 0 : -1;
}
