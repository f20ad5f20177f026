// Calls the print-objects library's function whose name hashes to the id.
#include "bridge/printobj_pair.h"
#include "suite/printobj/functions.h"

/// The function's result; an id or a size that fits no function throws.
extern "C" int32_t Stub(uint32_t id, const void* buffer, uint32_t size)
{
    switch (id) {
#define FN(behaviour, name, ...) BRIDGE_PACKED_CASE(printobj::rows, name, buffer, size)
#include "suite/printobj/functions.def"
#undef FN
    }
    throw std::runtime_error("Unkown function");
}
