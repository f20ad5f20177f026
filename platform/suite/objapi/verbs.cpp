#include "suite/objapi/verbs.h"

#include "suite/guarded.h"
#include "suite/objapi/objects.h"

namespace objapi {
namespace {

VerbHook verbHook;

} // namespace

VerbHook setVerbHook(VerbHook hook)
{
    return std::exchange(verbHook, std::move(hook));
}

int32_t doVerb(HObject object, std::string_view verb)
{
    return AUTDoVerb(object, host::SystemString(verb).in(), 0, nullptr, nullptr, nullptr, 0);
}

} // namespace objapi

using namespace objapi;

int32_t AUTDoVerb(HObject object, BSTR* verb, HObjectArray, BSTR*, uint32_t*, BSTR*, int32_t)
{
    return suite::guarded(kFailed, [&] {
        const bool isDone = object && verb && verbHook && verbHook(object, host::bytesOf(*verb));
        return isDone ? kOk : kFailed;
    });
}
