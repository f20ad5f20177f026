// Walking from an object to its parent, its children and the objects that links join it with.
#include "suite/objapi/store/links.h"

#include "suite/objapi/objapi.h"
#include "suite/objapi/store/object_types.h"

#include <algorithm>

namespace objapi {
namespace {

std::vector<Link> linksOf(const Object& object)
{
    return decodeLinks(object.value(kLinksSlot));
}

// Both ends must be in the same project, since a link stores only the target's id. kAny is the
// wildcard of a walk and so cannot be the relation of a stored link.
Link linkBetween(const Object& from, Relation relation, const Object& to)
{
    if (&from.project() != &to.project() || relation <= relation::kAny)
        throw Failure("these objects cannot be linked");
    return {relation, to.id()};
}

/// Collects the neighbours that a relation and a type select, each once.
class Walk {
public:
    Walk(const Object& start, Relation relation, ObjectType type) : start_(start), relation_(relation), type_(type) {}

    // Can run only once, as the result is moved out. The order is parent, children, targets of own
    // links, then sources of links to the start.
    std::vector<Object> run()
    {
        addParent();
        addChildren();
        for (const Link& link : linksOf(start_)) {
            if (follows(link.relation))
                add(Object::find(start_.view(), link.target));
        }
        // A link is stored at its source alone, so incoming ones are looked up by key, and only
        // when every relation is wanted.
        if (relation_ == relation::kAny) {
            for (ObjectId id : start_.view().overlay.find(Key::linkTo(start_.id())))
                add(Object::find(start_.view(), id));
        }
        return std::move(found_);
    }

private:
    bool follows(Relation relation) const { return relation_ == relation::kAny || relation_ == relation; }
    bool wants(ObjectType type) const { return type_ == type::kAny || type_ == type; }

    void add(const std::optional<Object>& object)
    {
        // Passes over links whose target is gone. The id is noted last, so only objects that are
        // really added count as seen.
        if (object && wants(object->type()) && seen_.insert(object->id()).second)
            found_.push_back(*object);
    }

    // A row without an upward relation holds kAny there, which follows() accepts only in a walk
    // over all relations; kParent works for every row.
    void addParent()
    {
        const std::optional<Object> parent = start_.parent();
        const Containment* containment = parent ? containmentOf(parent->type(), start_.type()) : nullptr;
        if (containment && (relation_ == relation::kParent || follows(containment->up)))
            add(parent);
    }

    void addChildren()
    {
        for (const Containment& containment : containments()) {
            // The type is tested before the children are fetched, which spares lookups for rows
            // that could add nothing.
            if (containment.parent != start_.type() || !follows(containment.down) || !wants(containment.child))
                continue;
            for (const Object& child : start_.children(containment.child))
                add(child);
        }
    }

    Object start_;
    Relation relation_;
    ObjectType type_;
    std::vector<Object> found_;
    std::unordered_set<ObjectId> seen_;
};

} // namespace

// Removes links of every relation. The sources carry kAny instead of their real type here, so only
// their ids may be relied on.
void removeLinksTo(const Object& target)
{
    for (const Object& source : target.withKey(Key::linkTo(target.id()), type::kAny)) {
        std::vector<Link> links = linksOf(source);
        std::erase_if(links, [&](const Link& link) { return link.target == target.id(); });
        source.setValue(kLinksSlot, encodeLinks(links));
    }
}

} // namespace objapi

using namespace objapi;

int32_t AUTAddLink(HObject from, int32_t relation, HObject to)
{
    return callForStatus([&] {
        const Object source = Object::from(from);
        const Link link = linkBetween(source, relation, Object::from(to));
        std::vector<Link> links = linksOf(source);
        // Drops an equal link, so that none is stored twice, and links whose target no longer
        // exists. Adding A again to the links A, B leaves B, A.
        std::erase_if(links, [&](const Link& old) { return old == link || !source.edit().record(old.target); });
        links.push_back(link);
        source.setValue(kLinksSlot, encodeLinks(links));
    });
}

int32_t AUTRemoveLink(HObject from, int32_t relation, HObject to)
{
    return callForStatus([&] {
        const Object source = Object::from(from);
        std::vector<Link> links = linksOf(source);
        if (std::erase(links, linkBetween(source, relation, Object::from(to))) == 0)
            throw Failure("there is no such link");
        source.setValue(kLinksSlot, encodeLinks(links));
    });
}

int32_t AUTGetLinkedObjects(HObject object, int32_t relation, int32_t type, HObjectArray array)
{
    // Emptied before the walk, so a failure does not leave old contents behind.
    AUTObjectArrayRemoveAll(array);
    return callForStatus([&] { fillArray(array, Walk(Object::from(object), relation, type).run()); });
}
