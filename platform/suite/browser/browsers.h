// The dialogs in which the user chooses an object of a project. The library has no windows of its own: the program
// supplies them through a hook. Each function returns 0, or -1 when the user cancelled or there is no hook.
#pragma once

#include "host/system_string.h"
#include "suite/objapi/object_model.h"

#include <functional>
#include <vector>

namespace browser {

/// In a type list: folders and projects may be entered.
inline constexpr objapi::ObjectType kContainers = -1;

enum class Purpose : int32_t {
    Open = 0,
    Choose = 1,
    New = 2,    ///< makes the object in the current set, unsaved, or gives the one that has that name
    SaveAs = 3, ///< likewise, but asks before it gives an existing one
};

struct Request {
    BSTR title = nullptr;   ///< null for the dialog's own
    host::Handle types = 0; ///< a type array
    BSTR presetTypeName = nullptr;
    HObject start = 0;
    uint32_t startPathId = 0;
};

struct Result {
    HObjectArray objects = 0; ///< receives the chosen object
    host::Handle pathIds = 0; ///< receives its path id, unless 0
};

/// What the hook is asked.
struct Question {
    Purpose purpose;
    std::string title;
    std::vector<objapi::ObjectType> types; ///< those that can be chosen; none: that of `start`
    std::string presetTypeName;
    HObject start = 0;
};

/// Gives the chosen object in the current set, or 0.
using DialogHook = std::function<HObject(const Question&)>;

/// Returns the previous hook.
DialogHook setDialogHook(DialogHook hook);

} // namespace browser

extern "C" {

// `object` is where the dialog starts, or 0, and receives the choice. `path` receives its parent path, and the text
// that it held is freed.

int32_t AUTOpenBrowser(host::Handle types, HObject* object, uint32_t* pathId, BSTR* path);
int32_t AUTSaveAsBrowserEx(host::Handle types, HObject* object, uint32_t* pathId, BSTR* path);

int32_t AUTObjectBrowser(browser::Purpose purpose, const browser::Request* request, browser::Result* result);
}
