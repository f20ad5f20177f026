// Calls the symbol-table library's function of a record's id.
#include "bridge/symbols_pair.h"
#include "suite/symbols/functions.h"

namespace {

bool dispatch(symbols_pair::TransferData& record)
{
    switch (record.get<uint32_t>(symbols_pair::kIdOffset)) {
#define FN(behaviour, name, ...) SUITE_CAT(BRIDGE_CASE_, behaviour)(symbols::rows, name, record)
#include "suite/symbols/functions.def"
#undef FN
    default: return false;
    }
}

} // namespace

/// 0 when a function was called, -1 for a number that names none.
extern "C" int32_t Stub(symbols_pair::TransferData* record)
{
    return dispatch(*record) ? 0 : -1;
}
