#include "suite/reflist/reflist.h"

#include "host/handle_table.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/store/object.h"

using namespace objapi;
using reflist::kItemSize;

namespace {

struct WorkingCopy {
    Object block;
    Slot slot;
    std::string items;
};

host::HandleTable<WorkingCopy> copies;
std::map<const ObjectSet*, std::vector<host::Handle>> copiesBySet;

Slot slotOf(int32_t listNumber)
{
    return {Slot::Space::ReferenceList, static_cast<uint32_t>(listNumber)};
}

WorkingCopy& copyFrom(host::Handle handle)
{
    WorkingCopy* copy = copies.find(handle);
    if (!copy)
        throw Failure("the handle names no reference list");
    return *copy;
}

int32_t countOf(const WorkingCopy& copy)
{
    return static_cast<int32_t>(copy.items.size() / kItemSize);
}

/// Callers close no list, so each read clears up after the sets that have closed since.
void freeCopiesOfClosedSets()
{
    std::erase_if(copiesBySet, [](const auto& entry) {
        const auto& [set, handles] = entry;
        if (set->handle != 0)
            return false;
        for (host::Handle handle : handles)
            copies.remove(handle);
        return true;
    });
}

} // namespace

int32_t KXrlVersion(int32_t* major, int32_t* minor, int32_t* patch, int32_t* build, int32_t* variant)
{
    return callForStatus([&] {
        required(major) = 5;
        required(minor) = 3;
        required(patch) = 1;
        required(build) = 0;
        required(variant) = 0;
    });
}

int32_t KXrlHasList(HObject block, int32_t listNumber)
{
    return call(0, [&] { return Object::blockFrom(block).value(slotOf(listNumber)) ? 1 : 0; });
}

int32_t KXrlRead(HObject handle, host::Handle* list, int32_t listNumber, int32_t*)
{
    return callForStatus([&] {
        required(list) = 0;
        freeCopiesOfClosedSets();
        const Object block = Object::blockFrom(handle);
        *list = copies.add(WorkingCopy{block, slotOf(listNumber), block.text(slotOf(listNumber))});
        // What is read outside any open set has no end of a set to wait for, and lasts until it is closed.
        if (block.view().set.handle != 0)
            copiesBySet[&block.view().set].push_back(*list);
    });
}

int32_t KXrlClear(host::Handle list)
{
    return callForStatus([&] { copyFrom(list).items.clear(); });
}

int32_t KXrlPutItem(host::Handle list, const void* item)
{
    return callForStatus([&] { copyFrom(list).items.append(&required(static_cast<const char*>(item)), kItemSize); });
}

int32_t KXrlWrite(host::Handle list)
{
    return callForStatus([&] {
        const WorkingCopy& copy = copyFrom(list);
        copy.block.setValue(copy.slot, copy.items);
    });
}

int32_t KXrlGetCount(host::Handle list, int32_t* count)
{
    return callForStatus([&] { required(count) = countOf(copyFrom(list)); });
}

int32_t KXrlGetItem(host::Handle list, void* item, int32_t index)
{
    return callForStatus([&] {
        const WorkingCopy& copy = copyFrom(list);
        if (index < 0 || index >= countOf(copy))
            throw Failure("the reference list has no such item");
        copy.items.copy(&required(static_cast<char*>(item)), kItemSize, index * kItemSize);
    });
}

int32_t KXrlClose(host::Handle* list)
{
    return list && copies.remove(std::exchange(*list, 0)) ? kOk : kFailed;
}
