// The project-environment library for older add-ons: every function forwarded through one record to environment_stub.
#include "bridge/environment_pair.h"
#include "suite/environment/functions.h"

namespace {

using Pair = bridge::UnexaminedPair<environment_pair::ProxyStubBlock, environment_pair::kIdOffset, &Stub>;

} // namespace

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, environment::rows, name, __VA_ARGS__)
#include "suite/environment/functions.def"
#undef FN
