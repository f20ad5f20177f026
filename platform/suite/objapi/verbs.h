// Verbs: what the suite does with an object for the user, such as "EDIT". The library has no windows of its own, so
// the program supplies them through a hook.
#pragma once

#include "host/system_string.h"
#include "suite/objapi/object_model.h"

#include <functional>
#include <optional>
#include <string>

extern "C" {
/// Returns 0, or -1 when the verb failed or there is no hook. The third argument reaches the verb as its window
/// argument; the flags have no effect. A verb may leave a text in the parameter, which then holds a new one.
int32_t AUTDoVerb(HObject object, BSTR* verb, HObjectArray window, BSTR* parameter, uint32_t* pathId, BSTR* path,
                  int32_t flags);
}

namespace objapi {

/// What a verb is given besides its object; each may be missing.
struct VerbArguments {
    /// Where the verb may leave a text.
    std::string* output = nullptr;
    /// What the caller's browsers and verbs remember between calls; the verb may change it.
    uint32_t* pathId = nullptr;
    /// The object's parent path, as the browsers name it.
    std::optional<std::string> path;
    /// What the caller hands the verb's view of the object, such as its own object set; 0 for nothing.
    host::Handle window = 0;
};

/// False for a verb that the object does not have, or that failed.
using VerbHook = std::function<bool(HObject object, std::string_view verb, const VerbArguments& arguments)>;

/// Returns the previous hook.
VerbHook setVerbHook(VerbHook hook);

/// AUTDoVerb without other objects.
int32_t doVerb(HObject object, std::string_view verb, const VerbArguments& arguments = {});

} // namespace objapi
