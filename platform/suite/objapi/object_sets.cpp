// Object sets: opening, saving and closing them, and which one is current.
#include "host/handle_table.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/store/object.h"

#include <list>

namespace objapi {
namespace {

struct Sets {
    std::list<ObjectSet> all; ///< a closed one stays for the sake of its handles
    host::HandleTable<std::list<ObjectSet>::iterator> open;
    ObjectSet readOnly;
    HObjectSet current = 0;
};

Sets& sets()
{
    static auto& instance = *new Sets;
    return instance;
}

} // namespace

ObjectSet& ObjectSet::current()
{
    return sets().current ? from(sets().current) : sets().readOnly;
}

ObjectSet& ObjectSet::from(HObjectSet handle)
{
    const auto* set = sets().open.find(handle);
    if (!set)
        throw Failure("the object set is not open");
    return **set;
}

View& ObjectSet::viewOf(ProjectFile& project)
{
    return views_.try_emplace(&project, *this, project).first->second;
}

void ObjectSet::save()
{
    for (auto& [project, view] : views_)
        view.overlay.save();
}

void ObjectSet::discard()
{
    for (auto& [project, view] : views_)
        view.overlay.discard();
}

void ObjectSet::close()
{
    for (auto& [project, view] : views_)
        view.overlay.discard();
    // Whoever opened and closed a set of its own leaves the one that was current before it, if that is still open.
    if (sets().current == handle)
        sets().current = sets().open.find(previous) ? previous : 0;

    const auto self = *sets().open.find(handle);
    sets().open.remove(std::exchange(handle, 0));
    if (views_.empty())
        sets().all.erase(self);
}

bool discardChanges(HObjectSet set)
{
    return callForStatus([&] { ObjectSet::from(set).discard(); }) == kOk;
}

size_t openSetCount()
{
    return sets().open.size();
}

} // namespace objapi

using namespace objapi;

HObjectSet AUTOpenObjectSet(uint16_t mode)
{
    return callForHandle([&] {
        const auto set = sets().all.emplace(sets().all.end());
        set->mode = mode;
        set->previous = sets().current;
        set->handle = sets().open.add(set);
        return sets().current = set->handle;
    });
}

HObjectSet AUTGetCurrentObjectSet()
{
    return sets().current;
}

// A set that is not open leaves none current, and fails.
int32_t AUTSetCurrentObjectSet(HObjectSet set)
{
    sets().current = 0;
    return callForStatus([&] {
        if (set)
            sets().current = ObjectSet::from(set).handle;
    });
}

int32_t AUTSaveObjectSet(uint16_t mode)
{
    return AUTOSSaveObjectSet(sets().current, mode);
}

int32_t AUTOSSaveObjectSet(HObjectSet set, uint16_t)
{
    return callForStatus([&] { ObjectSet::from(set).save(); });
}

int32_t AUTCloseObjectSet()
{
    return AUTOSCloseObjectSet(sets().current);
}

int32_t AUTOSCloseObjectSet(HObjectSet set)
{
    return callForStatus([&] { ObjectSet::from(set).close(); });
}

// A set has no snapshot that could be out of date; only a current set that is open can be reloaded.
int32_t AUTReloadObjectSet(int32_t mode)
{
    return AUTOSReloadObjectSet(sets().current, mode);
}

int32_t AUTReopenObjectSet(uint16_t mode)
{
    return callForStatus([&] { ObjectSet::from(sets().current).mode = mode; });
}

int32_t AUTOSReloadObjectSet(HObjectSet set, int32_t)
{
    return callForStatus([&] { ObjectSet::from(set); });
}

int32_t AUTOSReopenObjectSet(HObjectSet set, uint16_t mode)
{
    return callForStatus([&] { ObjectSet::from(set).mode = mode; });
}

int32_t AUTGetObjectSetMode(HObjectSet set, uint16_t* mode)
{
    return callForStatus([&] { required(mode) = ObjectSet::from(set).mode; });
}

HObjectSet AUTGetObjectsObjectSet(HObject object)
{
    return callForHandle([&] { return Object::from(object).view().set.handle; });
}
