// Apart from the library's header, whose SetDefaultFont takes three values.
#include "bridge/fontlang_pair.h"

/// Sent as the library's three values: the first argument, then the second twice.
extern "C" BRIDGE_EXPORTED int32_t SetDefaultFont(intptr_t first, intptr_t second)
{
    static constexpr uint32_t id = bridge::nameHash("SetDefaultFont");
    const intptr_t values[] = {first, second, second};
    return Stub(id, values, sizeof values);
}
