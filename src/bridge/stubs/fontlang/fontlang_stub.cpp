// Calls the fonts and languages library's function whose name hashes to the id.
#include "bridge/fontlang_pair.h"
#include "suite/fontlang/functions.h"

/// The function's result; an id or a size that fits no function throws.
extern "C" int32_t Stub(uint32_t id, const void* buffer, uint32_t size)
{
    switch (id) {
#define FN(behaviour, name, ...) BRIDGE_PACKED_CASE(fontlang::rows, name, buffer, size)
#include "suite/fontlang/functions.def"
#undef FN
    }
    throw std::runtime_error("Unkown function");
}
