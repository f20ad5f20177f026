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

int32_t doVerb(HObject object, std::string_view verb, const VerbArguments& arguments)
{
    host::SystemString output;
    host::SystemString path;
    if (arguments.path)
        path = host::SystemString(*arguments.path);
    const int32_t status =
        AUTDoVerb(object, host::SystemString(verb).in(), arguments.window, arguments.output ? output.in() : nullptr,
                  arguments.pathId, arguments.path ? path.in() : nullptr, 0);
    if (arguments.output)
        *arguments.output = output.bytes();
    return status;
}

} // namespace objapi

using namespace objapi;

int32_t AUTDoVerb(HObject object, BSTR* verb, HObjectArray window, BSTR* parameter, uint32_t* pathId, BSTR* path,
                  int32_t)
{
    return suite::guarded(kFailed, [&] {
        if (!object || !verb || !verbHook)
            return kFailed;
        std::string output = parameter ? std::string(host::bytesOf(*parameter)) : std::string();
        const VerbArguments arguments{.output = parameter ? &output : nullptr,
                                      .pathId = pathId,
                                      .path = path ? std::optional<std::string>(host::bytesOf(*path)) : std::nullopt,
                                      .window = window};
        const bool isDone = verbHook(object, host::bytesOf(*verb), arguments);
        if (parameter) {
            SysFreeString(*parameter);
            *parameter = host::SystemString(output).release();
        }
        return isDone ? kOk : kFailed;
    });
}
