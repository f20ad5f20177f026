// From identities to handles and back, and the names of objects and types.
#include "host/code_page.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/store/object.h"
#include "suite/objapi/store/object_types.h"
#include "suite/objapi/store/project_list.h"
#include "suite/objapi/store/texts.h"

namespace objapi {
namespace {

// Gives the set's own handle for the object, or throws. The type must match as well as the id, so
// an identity whose number now belongs to an object of another type fails instead of yielding a
// handle to that object.
HObject handleIn(ObjectSet& set, ProjectFile& project, ObjectId id, ObjectType type)
{
    const std::optional<Object> object = Object::find(set.viewOf(project), id);
    if (!object || object->type() != type)
        throw Failure("there is no such object");
    return object->handle();
}

// The way back from identityOf. UnitType and EnvType play no part in the lookup; ObjType only has
// to match what is found.
HObject resolve(ObjectSet& set, const Identity& identity)
{
    // Print layouts are kept in one file of their own, so UnitID and EnvID are ignored. This comes
    // before the zero check, so a layout numbered 0 is still looked up.
    if (identity.ObjType == type::kPrintLayout)
        return handleIn(set, printLayoutFile(), makeId(0, identity.ObjID), identity.ObjType);
    if (!identity.namesObject())
        throw Failure("the identity names no object");
    // A project carries its number in ObjID and has EnvID 0, so the file must be chosen by ObjID
    // here.
    if (isEnvironment(identity.ObjType))
        return handleIn(set, projectFileByNumber(identity.ObjID), kRootId, identity.ObjType);
    return handleIn(set, projectFileByNumber(identity.EnvID), makeId(identity.UnitID, identity.ObjID),
                    identity.ObjType);
}

// Searches again in the target set's view, so an object that exists only as an unsaved change of
// another set is not found and the call fails.
HObject enter(ObjectSet& set, HObject handle)
{
    const Object object = Object::from(handle);
    return handleIn(set, object.project(), object.id(), object.type());
}

} // namespace

// Object 7 of unit 3 in project 2 gives (type, 7, type, 3, environment type, 2); without a unit
// both unit fields are 0. A failure gives the all-zero identity, which is why the getters below
// answer 0 and not -1.
Identity identityOf(HObject handle)
{
    return call(Identity{}, [&]() -> Identity {
        const Object object = Object::from(handle);
        const ProjectFile& project = object.project();
        if (isEnvironment(object.type()))
            return {object.type(), project.environmentNumber};
        const int32_t unit = unitOf(object.id());
        return {object.type(), numberOf(object.id()),   unit ? object.type() : 0,
                unit,          project.environmentType, project.environmentNumber};
    });
}

} // namespace objapi

using namespace objapi;

HObject AUTGetObject(int32_t type, int32_t id, int32_t unitType, int32_t unitId, int32_t envType, int32_t envId)
{
    return callForHandle([&] { return resolve(ObjectSet::current(), {type, id, unitType, unitId, envType, envId}); });
}

HObject AUTOSGetObject(HObjectSet set, int32_t type, int32_t id, int32_t unitType, int32_t unitId, int32_t envType,
                       int32_t envId)
{
    // The set is looked up inside the lambda so that a closed one also ends as handle 0.
    return callForHandle([&] { return resolve(ObjectSet::from(set), {type, id, unitType, unitId, envType, envId}); });
}

HObject AUTEnterObjectSet(HObject object)
{
    return callForHandle([&] { return enter(ObjectSet::current(), object); });
}

HObject AUTOSEnterObjectSet(HObjectSet set, HObject object)
{
    return callForHandle([&] { return enter(ObjectSet::from(set), object); });
}

int32_t AUTGetObjectType(HObject object)
{
    return identityOf(object).ObjType;
}

int32_t AUTGetObjectID(HObject object)
{
    return identityOf(object).ObjID;
}

int32_t AUTGetUnitType(HObject object)
{
    return identityOf(object).UnitType;
}

int32_t AUTGetUnitID(HObject object)
{
    return identityOf(object).UnitID;
}

int32_t AUTGetEnvType(HObject object)
{
    return identityOf(object).EnvType;
}

// Gives 0 for a project itself, whose number is in AUTGetObjectID.
int32_t AUTGetEnvID(HObject object)
{
    return identityOf(object).EnvID;
}

HObject AUTGetEnvObject(HObject object)
{
    // Searches the object's own view, so the result belongs to the object's set, whichever set is
    // current.
    return callForHandle([&] { return handleOf(Object::find(Object::from(object).view(), kRootId)); });
}

int32_t AUTGetName(HObject object, BSTR* name)
{
    return callForStatus([&] { textOut(name, Object::from(object).name()); });
}

int32_t AUTGetPath(HObject object, BSTR* path)
{
    // Like every text of this interface, the folder is in the application code page.
    return callForStatus([&] { textOut(path, host::fromUtf8(Object::from(object).project().folder().string())); });
}

int32_t AUTGetTypeName(int32_t type, BSTR* name)
{
    return callForStatus([&] {
        // Throwing before textOut leaves the caller's text untouched for an unknown type.
        if (typeName(type).empty())
            throw Failure("there is no such type of object");
        textOut(name, typeName(type));
    });
}
