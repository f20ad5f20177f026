// Object sets and the objects behind handles. This is what the suite's own libraries work with, inside a `call`
// (call.h); everybody else uses the flat functions.
#pragma once

#include "suite/objapi/store/call.h"
#include "suite/objapi/store/overlay.h"

namespace objapi {

class ObjectSet;

/// One project as one set sees it. Views last as long as the process.
struct View {
    View(ObjectSet& set, ProjectFile& project) : set(set), overlay(project) {}

    ObjectSet& set;
    Overlay overlay;
    std::unordered_map<ObjectId, HObject> handles;
};

class ObjectSet {
public:
    /// The one that is current, or a set that only reads.
    static ObjectSet& current();
    /// Throws unless it is open.
    static ObjectSet& from(HObjectSet handle);

    View& viewOf(ProjectFile& project);
    void save();
    /// Drops what the set has changed since its last save, as closing it unsaved would, and stays open.
    void discard();
    void close();

    HObjectSet handle = 0; ///< 0 once it is closed
    uint16_t mode = 0;
    HObjectSet previous = 0; ///< the set that was current when this one was opened

private:
    std::map<ProjectFile*, View> views_;
};

/// A reference to an object in a set. The object may have been deleted: reading and changing it then throw.
class Object {
public:
    Object(View& view, ObjectId id, ObjectType type) : view_(&view), id_(id), type_(type) {}

    /// Throws for what is no handle.
    static Object from(HObject handle);
    /// These also throw for an object of another type.
    static Object from(HObject handle, ObjectType type);
    static Object blockFrom(HObject handle);

    /// Nothing when there is no such object.
    static std::optional<Object> find(View& view, ObjectId id);

    HObject handle() const;
    ObjectId id() const { return id_; }
    ObjectType type() const { return type_; }
    View& view() const { return *view_; }
    ProjectFile& project() const { return view_->overlay.project(); }

    /// Throws for a damaged record, as value does; the name and the parent are read all the same.
    const Record& record() const;
    /// Also a damaged one; throws only when the object does not exist.
    const Record& storedRecord() const;
    std::string name() const;
    /// Null when it is not set.
    const std::string* value(Slot slot) const;
    /// Empty when it is not set.
    std::string text(Slot slot) const;

    std::optional<Object> parent() const;
    std::vector<Object> children(ObjectType type) const;
    /// The objects of that type in this object's project that have the key.
    std::vector<Object> withKey(const Key& key, ObjectType type) const;

    /// The overlay for changes. Throws once the set is closed.
    Overlay& edit() const;
    void setValue(Slot slot, std::string value) const { edit().setValue(id_, slot, std::move(value)); }

private:
    View* view_;
    ObjectId id_;
    ObjectType type_;
};

inline HObject handleOf(const std::optional<Object>& object)
{
    return object ? object->handle() : 0;
}

/// Replaces the contents of an object array.
void fillArray(HObjectArray array, const std::vector<Object>& objects);

} // namespace objapi
