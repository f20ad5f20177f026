// The symbol-server library for older add-ons: every function forwarded through one record to symserver_stub.
#include "bridge/symserver_pair.h"
#include "suite/symserver/functions.h"

namespace {

using Pair = bridge::UnexaminedPair<symserver_pair::TransferData, symserver_pair::kIdOffset, &Stub>;

} // namespace

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, symserver::rows, name, __VA_ARGS__)
#include "suite/symserver/functions.def"
#undef FN
