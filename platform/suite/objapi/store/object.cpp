/*
 * Turns handles into references to objects and reads those objects through the overlay of their
 * view, which lays unsaved changes over the project file. A reference holds just a view, an id and
 * a type, so each read looks the record up anew and notices a deletion. Reading goes on after the
 * set has closed; changes must pass through edit(), which refuses then.
 */
#include "suite/objapi/store/object.h"

#include "suite/objapi/store/project_file.h"

#include <deque>

namespace objapi {
namespace {

/// Handle n is element n - 1. No handle is ever given up: it still reads after its set has closed.
std::deque<Object>& handleTable()
{
    static auto& objects = *new std::deque<Object>;
    return objects;
}

} // namespace

Object Object::from(HObject handle)
{
    if (handle == 0 || handle > handleTable().size())
        throw Failure("the handle names no object");
    return handleTable()[handle - 1];
}

Object Object::from(HObject handle, ObjectType type)
{
    const Object object = from(handle);
    if (object.type() != type)
        throw Failure("the object has the wrong type");
    return object;
}

Object Object::blockFrom(HObject handle)
{
    const Object object = from(handle);
    if (!isBlockType(object.type()))
        throw Failure("the object is not a block");
    return object;
}

std::optional<Object> Object::find(View& view, ObjectId id)
{
    const Record* record = view.overlay.record(id);
    return record ? std::optional(Object(view, id, record->type)) : std::nullopt;
}

// An object keeps one handle per view. The first to be numbered is stored as element 0 and gets
// handle 1. The stored copy includes the type, so the reference that asks first must carry the
// real one.
HObject Object::handle() const
{
    HObject& handle = view_->handles[id_];
    if (handle == 0) {
        handleTable().push_back(*this);
        handle = static_cast<HObject>(handleTable().size());
    }
    return handle;
}

const Record& Object::storedRecord() const
{
    const Record* record = view_->overlay.record(id_);
    if (!record)
        throw Failure("the object does not exist in this object set");
    return *record;
}

const Record& Object::record() const
{
    const Record& record = storedRecord();
    if (record.isDamaged)
        throw DamagedRecord(project().damageOf(record));
    return record;
}

std::string Object::name() const
{
    return type_ == type::kSymbol ? text(attribute::kSymbolName) : storedRecord().name;
}

const std::string* Object::value(Slot slot) const
{
    // Called for its checks alone: a deleted or damaged object throws instead of seeming to have
    // no value.
    record();
    return view_->overlay.value(id_, slot);
}

std::string Object::text(Slot slot) const
{
    const std::string* bytes = value(slot);
    return bytes ? *bytes : std::string();
}

std::optional<Object> Object::parent() const
{
    const ObjectId parent = storedRecord().parent;
    return parent == kNoObject ? std::nullopt : find(*view_, parent);
}

std::vector<Object> Object::children(ObjectType type) const
{
    return withKey(Key::child(id_, type), type);
}

// The type is not checked against the records but simply given to each result, so it must fit the
// key.
std::vector<Object> Object::withKey(const Key& key, ObjectType type) const
{
    std::vector<Object> objects;
    for (ObjectId id : view_->overlay.find(key))
        objects.emplace_back(*view_, id, type);
    return objects;
}

Overlay& Object::edit() const
{
    if (view_->set.handle == 0)
        throw Failure("the object is not in an open object set");
    return view_->overlay;
}

} // namespace objapi
