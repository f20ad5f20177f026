// Verbs: what the suite does with an object for the user, such as "EDIT". The library has no windows of its own, so
// the program supplies them through a hook.
#pragma once

#include "host/system_string.h"
#include "suite/objapi/object_model.h"

#include <functional>

extern "C" {
/// Returns 0, or -1 when the verb failed or there is no hook. Only the object and the verb have an effect.
int32_t AUTDoVerb(HObject object, BSTR* verb, HObjectArray others, BSTR* parameter, uint32_t* pathId, BSTR* path,
                  int32_t flags);
}

namespace objapi {

/// False for a verb that the object does not have, or that failed.
using VerbHook = std::function<bool(HObject object, std::string_view verb)>;

/// Returns the previous hook.
VerbHook setVerbHook(VerbHook hook);

/// AUTDoVerb with the arguments that matter.
int32_t doVerb(HObject object, std::string_view verb);

} // namespace objapi
