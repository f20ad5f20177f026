// A reference-list library of another release: it hands every call on to ours, but reports the release that it was
// built for and may lack KXrlPutItem.
#include "host/modules.h"
#include "suite/reflist/reflist.h"

namespace {

template <class Function, class... Arguments>
int32_t handOn(const char* name, Arguments... arguments)
{
    static const host::Module ours("reflist_lib");
    Function* function = ours.find<Function>(name);
    return function ? function(arguments...) : -1;
}

} // namespace

extern "C" {

int32_t KXrlVersion(int32_t* major, int32_t* minor, int32_t* patch, int32_t* build, int32_t* variant)
{
    *major = 5;
    *minor = 3;
    *patch = RELEASE_PATCH;
    *build = 0;
    *variant = 0;
    return 0;
}

int32_t KXrlHasList(HObject block, int32_t listNumber)
{
    return handOn<decltype(KXrlHasList)>("KXrlHasList", block, listNumber);
}

int32_t KXrlRead(HObject block, host::Handle* list, int32_t listNumber, int32_t* mode)
{
    return handOn<decltype(KXrlRead)>("KXrlRead", block, list, listNumber, mode);
}

int32_t KXrlClear(host::Handle list)
{
    return handOn<decltype(KXrlClear)>("KXrlClear", list);
}

#ifndef WITHOUT_PUT_ITEM
int32_t KXrlPutItem(host::Handle list, const void* item)
{
    return handOn<decltype(KXrlPutItem)>("KXrlPutItem", list, item);
}
#endif

int32_t KXrlWrite(host::Handle list)
{
    return handOn<decltype(KXrlWrite)>("KXrlWrite", list);
}
}
