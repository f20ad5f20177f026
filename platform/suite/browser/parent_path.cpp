/*
 * Builds an object's path by climbing through its parents and putting each holder's name and a
 * backslash before the text gathered so far.
 */
#include "suite/browser/parent_path.h"

#include "suite/objapi/store/object.h"
#include "suite/objapi/store/texts.h"

using namespace objapi;

int32_t AUTGetParentPath(HObject handle, BSTR* path)
{
    return callForStatus([&] {
        const Object object = Object::from(handle);
        std::string text = object.name();
        for (std::optional<Object> holder = object.parent(); holder; holder = holder->parent())
            text = holder->name() + '\\' + text;
        textOut(path, text);
    });
}
