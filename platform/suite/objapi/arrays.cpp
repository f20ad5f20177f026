// Arrays of objects, of types and of path ids. All three hold 32-bit values and share one table.
#include "host/handle_table.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/store/object.h"

namespace objapi {
namespace {

using Array = std::vector<uint32_t>;

// The table is created on first use and never destroyed, so calls made while the program shuts
// down still find it. The handles of every kind of array come from it.
host::HandleTable<Array>& arrays()
{
    static auto& table = *new host::HandleTable<Array>;
    return table;
}

// Throws for an unknown handle, so callers belong inside call, callForStatus or a similar frame
// that turns the Failure into an answer.
Array& arrayFrom(host::Handle handle)
{
    Array* array = arrays().find(handle);
    if (!array)
        throw Failure("the handle names no array");
    return *array;
}

} // namespace

// Replaces what the array held. It has no frame of its own: an unknown handle throws to the
// caller, as in copyAll, which runs inside callForStatus.
void fillArray(HObjectArray handle, const std::vector<Object>& objects)
{
    Array& array = arrayFrom(handle);
    array.clear();
    for (const Object& object : objects)
        array.push_back(object.handle());
}

std::vector<HObject> ObjectArray::objects() const
{
    // The lambda returns by value, so the caller gets a copy that later changes to the array do
    // not touch.
    return call(Array(), [&] { return arrayFrom(array_); });
}

} // namespace objapi

using namespace objapi;

HObjectArray AUTObjectArrayCreate()
{
    return callForHandle([] { return arrays().add(); });
}

// The value is stored as a plain number: it is not checked to name an object, and duplicates are
// kept.
int32_t AUTObjectArrayAdd(HObjectArray array, HObject object)
{
    return callForStatus([&] { arrayFrom(array).push_back(object); });
}

HObject AUTObjectArrayGetAt(HObjectArray array, int32_t index)
{
    // The size is asked first because it runs inside call, while arrayFrom here stands outside one
    // and would throw to the caller. An index out of range gives 0, which looks the same as a
    // stored 0.
    return index >= 0 && index < AUTObjectArraySize(array) ? arrayFrom(array)[index] : 0;
}

int32_t AUTObjectArraySize(HObjectArray array)
{
    // An unknown handle gives kFailed, which tells it from an empty array with its 0.
    return call(kFailed, [&] { return static_cast<int32_t>(arrayFrom(array).size()); });
}

// Empties the array but keeps its handle in use; only the delete functions give the handle up.
int32_t AUTObjectArrayRemoveAll(HObjectArray array)
{
    return callForStatus([&] { arrayFrom(array).clear(); });
}

int32_t AUTObjectArrayDelete(HObjectArray array)
{
    return arrays().remove(array) ? kOk : kFailed;
}

host::Handle AUTTypeArrayCreate()
{
    return AUTObjectArrayCreate();
}

int32_t AUTTypeArrayAdd(host::Handle array, int32_t type)
{
    // The cast keeps all 32 bits, so a negative value survives the round trip: -1 is stored as
    // 4294967295 and AUTTypeArrayGetAt gives -1 again.
    return AUTObjectArrayAdd(array, static_cast<uint32_t>(type));
}

int32_t AUTTypeArrayGetAt(host::Handle array, int32_t index)
{
    return static_cast<int32_t>(AUTObjectArrayGetAt(array, index));
}

int32_t AUTTypeArraySize(host::Handle array)
{
    return AUTObjectArraySize(array);
}

int32_t AUTTypeArrayRemoveAll(host::Handle array)
{
    return AUTObjectArrayRemoveAll(array);
}

int32_t AUTTypeArrayDelete(host::Handle array)
{
    return AUTObjectArrayDelete(array);
}

host::Handle AUTPathIDArrayCreate()
{
    return AUTObjectArrayCreate();
}

int32_t AUTPathIDArrayAdd(host::Handle array, int32_t pathId)
{
    return AUTObjectArrayAdd(array, static_cast<uint32_t>(pathId));
}

int32_t AUTPathIDArrayGetAt(host::Handle array, int32_t index)
{
    return static_cast<int32_t>(AUTObjectArrayGetAt(array, index));
}

int32_t AUTPathIDArraySize(host::Handle array)
{
    return AUTObjectArraySize(array);
}

int32_t AUTPathIDArrayRemoveAll(host::Handle array)
{
    return AUTObjectArrayRemoveAll(array);
}

int32_t AUTPathIDArrayDelete(host::Handle array)
{
    return AUTObjectArrayDelete(array);
}

int32_t AUTObjectArraySetAt(HObjectArray array, int32_t index, HObject object)
{
    return callForStatus([&] {
        Array& values = arrayFrom(array);
        // The sign is tested before the cast, which would turn -1 into a huge index. An index
        // equal to the size is refused as well, since this call replaces values and does not
        // append.
        if (index < 0 || static_cast<std::size_t>(index) >= values.size())
            throw Failure("the index lies outside the array");
        values[index] = object;
    });
}

HObject AUTObjectArrayRemoveAt(HObjectArray array, int32_t index)
{
    return call(HObject{0}, [&] {
        Array& values = arrayFrom(array);
        // Unlike AUTObjectArraySetAt, an index out of range is no failure here but gives 0.
        if (index < 0 || static_cast<std::size_t>(index) >= values.size())
            return HObject{0};
        const HObject removed = values[index];
        // Later values move down by one: removing index 1 from 7, 8, 9 returns 8 and leaves 7, 9.
        // A loop that removes while counting upwards would skip values.
        values.erase(values.begin() + index);
        return removed;
    });
}

int32_t AUTTypeArraySetAt(host::Handle array, int32_t index, int32_t type)
{
    return AUTObjectArraySetAt(array, index, static_cast<uint32_t>(type));
}

int32_t AUTTypeArrayRemoveAt(host::Handle array, int32_t index)
{
    return static_cast<int32_t>(AUTObjectArrayRemoveAt(array, index));
}

int32_t AUTPathIDArraySetAt(host::Handle array, int32_t index, int32_t pathId)
{
    return AUTObjectArraySetAt(array, index, static_cast<uint32_t>(pathId));
}

int32_t AUTPathIDArrayRemoveAt(host::Handle array, int32_t index)
{
    return static_cast<int32_t>(AUTObjectArrayRemoveAt(array, index));
}

// Relation ids use the same table and the same 32-bit values as the other kinds, so a change to
// the object array functions changes these too.
host::Handle AUTRelIDArrayCreate()
{
    return AUTObjectArrayCreate();
}

int32_t AUTRelIDArrayAdd(host::Handle array, int32_t relation)
{
    return AUTObjectArrayAdd(array, static_cast<uint32_t>(relation));
}

int32_t AUTRelIDArrayGetAt(host::Handle array, int32_t index)
{
    return static_cast<int32_t>(AUTObjectArrayGetAt(array, index));
}

int32_t AUTRelIDArraySetAt(host::Handle array, int32_t index, int32_t relation)
{
    return AUTObjectArraySetAt(array, index, static_cast<uint32_t>(relation));
}

int32_t AUTRelIDArraySize(host::Handle array)
{
    return AUTObjectArraySize(array);
}

int32_t AUTRelIDArrayRemoveAt(host::Handle array, int32_t index)
{
    return static_cast<int32_t>(AUTObjectArrayRemoveAt(array, index));
}

int32_t AUTRelIDArrayRemoveAll(host::Handle array)
{
    return AUTObjectArrayRemoveAll(array);
}

int32_t AUTRelIDArrayDelete(host::Handle array)
{
    return AUTObjectArrayDelete(array);
}
