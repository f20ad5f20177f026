// The flat functions of the project object API: object sets, objects, links, attributes, filters and arrays.
//
// A status is 0 or, on failure, -1; a handle is 0 on failure. objapi::lastFailure tells why. Texts are system strings
// of 8-bit text, passed by address. An out-text is overwritten without being freed, and belongs to the caller.
// A call acts in the set of the handle that it is given. All calls come from one thread.
#pragma once

#include "host/system_string.h"
#include "host/time_stamp.h"
#include "suite/objapi/object_model.h"

namespace objapi {

inline constexpr int32_t kOk = 0;
inline constexpr int32_t kFailed = -1;
/// The refusals of a rename.
inline constexpr int32_t kNameTaken = -2;
inline constexpr int32_t kNameNotValid = -3;

/// The mode of a set is only remembered: every set can write and save.
namespace set_mode {
inline constexpr uint16_t kWrite = 1;
inline constexpr uint16_t kInspect = 2;
inline constexpr uint16_t kRead = 3;
} // namespace set_mode

/// The one form of a filter item: (filter, 0, attribute, kFilterEquals, &text, 0, kFilterIgnoreCase).
inline constexpr int32_t kFilterEquals = 32;
inline constexpr uint16_t kFilterIgnoreCase = 4;

namespace copy_mode {
inline constexpr int32_t kAsk = 0;
inline constexpr int32_t kOverwrite = 2;
} // namespace copy_mode

} // namespace objapi

extern "C" {

// A set shows the latest saved state under its own unsaved changes. Closing it drops those; its handles then still
// read, but no longer write.

/// The new set becomes current.
HObjectSet AUTOpenObjectSet(uint16_t mode);
HObjectSet AUTGetCurrentObjectSet();
/// 0 or a closed set succeeds and leaves none current.
int32_t AUTSetCurrentObjectSet(HObjectSet set);
/// All or nothing; the set and its handles stay valid. The mode has no effect.
int32_t AUTSaveObjectSet(uint16_t mode);
int32_t AUTOSSaveObjectSet(HObjectSet set, uint16_t mode);
int32_t AUTCloseObjectSet();
int32_t AUTOSCloseObjectSet(HObjectSet set);
int32_t AUTReloadObjectSet(int32_t type);
int32_t AUTReopenObjectSet(uint16_t mode);
int32_t AUTOSReloadObjectSet(HObjectSet set, int32_t type);
int32_t AUTOSReopenObjectSet(HObjectSet set, uint16_t mode);
int32_t AUTGetObjectSetMode(HObjectSet set, uint16_t* mode);
/// The object's handle in the current set; with none current, a handle that only reads.
HObject AUTEnterObjectSet(HObject object);
HObject AUTOSEnterObjectSet(HObjectSet set, HObject object);
/// 0 when that set is closed.
HObjectSet AUTGetObjectsObjectSet(HObject object);

/// In the current set; with none current, a handle that only reads.
HObject AUTGetObject(int32_t type, int32_t id, int32_t unitType, int32_t unitId, int32_t envType, int32_t envId);
HObject AUTOSGetObject(HObjectSet set, int32_t type, int32_t id, int32_t unitType, int32_t unitId, int32_t envType,
                       int32_t envId);
int32_t AUTGetObjectType(HObject object);
int32_t AUTGetObjectID(HObject object);
int32_t AUTGetUnitType(HObject object);
int32_t AUTGetUnitID(HObject object);
int32_t AUTGetEnvType(HObject object);
int32_t AUTGetEnvID(HObject object);
/// The project or library that holds the object.
HObject AUTGetEnvObject(HObject object);
int32_t AUTGetName(HObject object, BSTR* name);
/// Not of a project or a block. A source's or make file's file is renamed with it: until the set is saved it has both
/// names, so that the text can be read whatever the store holds; closing the set unsaved takes the rename back.
/// kNameTaken or kNameNotValid for a name that the object cannot take.
int32_t AUTSetName(HObject object, BSTR* name);
/// The folder of the object's project, in UTF-8.
int32_t AUTGetPath(HObject object, BSTR* path);
int32_t AUTGetTypeName(int32_t type, BSTR* name);

/// For objects that need no name: symbols, cross-reference lists and their records.
HObject AUTCreateObject(int32_t type, HObject parent);
/// Refuses a name or block number that is taken. A source gets its empty file. The flags have no effect.
HObject AUTCreateWithName(int32_t type, HObject parent, BSTR* name, int32_t flags);
/// With all that it holds. The file of a source goes when the set is saved.
int32_t AUTDeleteObject(HObject object);
/// Copies a block, without its links but with its symbol, into the folder's set. Gives 0 and copies nothing when the
/// number is taken or the symbol has another meaning there. The flag has no effect.
HObject AUTCopyObject(HObject block, BOOL flag, HObject folder);
/// Copies all the blocks or none. `copies`, unless 0, receives the copies. `mode` is a copy_mode.
int32_t AUTCopyManyObjects(HObjectArray blocks, HObjectArray copies, int32_t* mode, HObject folder);
/// Gives the target, which must be of the source's type, the source's comment, and returns it. The caller then writes
/// the text to its file.
HObject AUTSaveObjectAs(HObject source, HObject target);

int32_t AUTAddLink(HObject from, int32_t relation, HObject to);
int32_t AUTRemoveLink(HObject from, int32_t relation, HObject to);
/// Replaces the array's contents. Children come in the order of their creation; finding none is a success.
int32_t AUTGetLinkedObjects(HObject object, int32_t relation, int32_t type, HObjectArray array);

// An unset number or text reads as 0 or empty; an unset stamp or binary attribute fails.

int32_t AUTGetStringAttribute(HObject object, uint32_t attribute, BSTR* value);
int32_t AUTGetLongAttribute(HObject object, uint32_t attribute, int32_t* value);
int32_t AUTGetShortAttribute(HObject object, uint32_t attribute, uint16_t* value);
int32_t AUTGetByteAttribute(HObject object, uint32_t attribute, uint8_t* value);
int32_t AUTGetTimestampAttribute(HObject object, uint32_t attribute, host::TimeStamp* value);
/// Reads at most `size` bytes and returns their number, or -1.
int32_t AUTGetLongBinaryAttribute(HObject object, uint32_t attribute, void* buffer, int32_t size);
int32_t AUTSetStringAttribute(HObject object, uint32_t attribute, BSTR* value);
int32_t AUTSetLongAttribute(HObject object, uint32_t attribute, int32_t value);
int32_t AUTSetShortAttribute(HObject object, uint32_t attribute, uint16_t value);
int32_t AUTSetByteAttribute(HObject object, uint32_t attribute, uint8_t value);
int32_t AUTSetTimestampAttribute(HObject object, uint32_t attribute, const host::TimeStamp* value);
int32_t AUTSetLongBinaryAttribute(HObject object, uint32_t attribute, const void* data, int32_t size);
/// Names ignore case. Reading one that is not set fails.
int32_t AUTGetUserAttribute(HObject object, BSTR* name, BSTR* value);
int32_t AUTSetUserAttribute(HObject object, BSTR* name, BSTR* value);

HFilter AUTCreateFilter();
int32_t AUTAddFilterTextItem(HFilter filter, BOOL negate, uint32_t attribute, int32_t comparison, BSTR* text,
                             BOOL isAlternative, uint16_t options);
int32_t AUTDestroyFilter(HFilter filter);
/// The first child of that type that matches; filter 0 matches all. Parent 0 searches the home's projects or libraries.
HObject AUTFindObject(int32_t type, HObject parent, HFilter filter);

// Indexes count from 0; one outside the array gives 0. The size of what is no array is -1.

HObjectArray AUTObjectArrayCreate();
int32_t AUTObjectArrayAdd(HObjectArray array, HObject object);
HObject AUTObjectArrayGetAt(HObjectArray array, int32_t index);
int32_t AUTObjectArraySize(HObjectArray array);
int32_t AUTObjectArrayRemoveAll(HObjectArray array);
int32_t AUTObjectArrayDelete(HObjectArray array);

host::Handle AUTTypeArrayCreate();
int32_t AUTTypeArrayAdd(host::Handle array, int32_t type);
int32_t AUTTypeArrayGetAt(host::Handle array, int32_t index);
int32_t AUTTypeArraySize(host::Handle array);
int32_t AUTTypeArrayRemoveAll(host::Handle array);
int32_t AUTTypeArrayDelete(host::Handle array);

host::Handle AUTPathIDArrayCreate();
int32_t AUTPathIDArrayAdd(host::Handle array, int32_t pathId);
int32_t AUTPathIDArrayGetAt(host::Handle array, int32_t index);
int32_t AUTPathIDArraySize(host::Handle array);
int32_t AUTPathIDArrayRemoveAll(host::Handle array);
int32_t AUTPathIDArrayDelete(host::Handle array);

// Of all four kinds of array: SetAt replaces the value at an index; RemoveAt takes it out and gives it, or 0 when
// the index is outside the array.
int32_t AUTObjectArraySetAt(HObjectArray array, int32_t index, HObject object);
HObject AUTObjectArrayRemoveAt(HObjectArray array, int32_t index);
int32_t AUTTypeArraySetAt(host::Handle array, int32_t index, int32_t type);
int32_t AUTTypeArrayRemoveAt(host::Handle array, int32_t index);
int32_t AUTPathIDArraySetAt(host::Handle array, int32_t index, int32_t pathId);
int32_t AUTPathIDArrayRemoveAt(host::Handle array, int32_t index);
host::Handle AUTRelIDArrayCreate();
int32_t AUTRelIDArrayAdd(host::Handle array, int32_t relation);
int32_t AUTRelIDArrayGetAt(host::Handle array, int32_t index);
int32_t AUTRelIDArraySetAt(host::Handle array, int32_t index, int32_t relation);
int32_t AUTRelIDArraySize(host::Handle array);
int32_t AUTRelIDArrayRemoveAt(host::Handle array, int32_t index);
int32_t AUTRelIDArrayRemoveAll(host::Handle array);
int32_t AUTRelIDArrayDelete(host::Handle array);

// The suite keeps no list of applications, has no verbs on types and takes no window message for itself.

int32_t AUTRegisterApp();
int32_t AUTUnregisterApp();
int32_t AUTDoTypeVerb(int32_t type, int32_t verb, int32_t envType, int32_t envId, void* context, BSTR* parameter,
                      BSTR* result);
int32_t AUTPreTranslateMessage(void* message);
}
