/*
 * Turns the exported dialog calls into a question for the hook that the program has set, and hands
 * the chosen object back. The open and save-as calls share one path, which also fetches the
 * object's parent path; the general call appends the choice to the caller's arrays instead. A
 * missing hook, a choice of 0 or a missing required argument ends in kFailed, so a hook has to be
 * set before any of them can succeed.
 */
#include "suite/browser/browsers.h"

#include "suite/browser/parent_path.h"
#include "suite/guarded.h"
#include "suite/objapi/objapi.h"

using objapi::kFailed;
using objapi::kOk;

namespace browser {
namespace {

DialogHook dialogHook;

std::vector<objapi::ObjectType> choosableTypes(host::Handle array)
{
    std::vector<objapi::ObjectType> types;
    for (int32_t index = 0; index < AUTTypeArraySize(array); ++index)
        types.push_back(AUTTypeArrayGetAt(array, index));
    // The container mark only lets the user enter folders, so it is no type to choose: {-1, 5}
    // becomes {5}, and {-1} alone an empty list.
    std::erase(types, kContainers);
    return types;
}

HObject ask(Purpose purpose, const Request& request)
{
    if (!dialogHook)
        return 0;
    return dialogHook({purpose, std::string(host::bytesOf(request.title)), choosableTypes(request.types),
                       std::string(host::bytesOf(request.presetTypeName)), request.start});
}

int32_t chooseWithPath(Purpose purpose, host::Handle types, HObject* object, BSTR* path)
{
    return suite::guarded(kFailed, [&] {
        const HObject chosen = object && path ? ask(purpose, {.types = types, .start = *object}) : 0;
        host::SystemString chosenPath;
        // The path is fetched before either output is touched, so a failure leaves the caller's
        // object and text as they were.
        if (!chosen || AUTGetParentPath(chosen, chosenPath.out()) < 0)
            return kFailed;
        *object = chosen;
        // The caller's variable must hold null or a valid BSTR on entry, as its old text is freed
        // here.
        SysFreeString(std::exchange(*path, chosenPath.release()));
        return kOk;
    });
}

} // namespace

DialogHook setDialogHook(DialogHook hook)
{
    return std::exchange(dialogHook, std::move(hook));
}

} // namespace browser

using namespace browser;

// One path leads to each object, so the path ids stay as they are.

int32_t AUTOpenBrowser(host::Handle types, HObject* object, uint32_t*, BSTR* path)
{
    return chooseWithPath(Purpose::Open, types, object, path);
}

int32_t AUTSaveAsBrowserEx(host::Handle types, HObject* object, uint32_t*, BSTR* path)
{
    return chooseWithPath(Purpose::SaveAs, types, object, path);
}

int32_t AUTObjectBrowser(Purpose purpose, const Request* request, Result* result)
{
    return suite::guarded(kFailed, [&] {
        const HObject chosen = request && result ? ask(purpose, *request) : 0;
        if (!chosen || AUTObjectArrayAdd(result->objects, chosen) < 0)
            return kFailed;
        // The path id is the one the request started with, whichever object was chosen.
        if (result->pathIds)
            AUTPathIDArrayAdd(result->pathIds, static_cast<int32_t>(request->startPathId));
        return kOk;
    });
}
