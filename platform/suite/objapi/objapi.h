// The project object API: its flat functions (objects.h) and names (object_model.h), and typed conveniences on top.
// Making and opening projects is in project.h, the trace buffers are in trace.h.
#pragma once

#include "suite/objapi/objects.h"

#include <vector>

namespace objapi {

/// Why the latest failed call failed, as a sentence for the user, in UTF-8.
const std::string& lastFailure();
/// Makes lastFailure empty, so that it tells only of the calls that follow.
void forgetLastFailure();

/// Drops what the set has changed since its last save; it stays open. False when it is not open.
bool discardChanges(HObjectSet set);

/// Makes the set that is current now current again at the end of the scope.
class [[nodiscard]] CurrentSetGuard {
public:
    CurrentSetGuard() = default;
    /// Makes `set` current meanwhile.
    explicit CurrentSetGuard(HObjectSet set) { AUTSetCurrentObjectSet(set); }
    CurrentSetGuard(const CurrentSetGuard&) = delete;
    CurrentSetGuard& operator=(const CurrentSetGuard&) = delete;
    ~CurrentSetGuard() { AUTSetCurrentObjectSet(previous_); }

private:
    HObjectSet previous_ = AUTGetCurrentObjectSet();
};

/// A new set that is current for the scope. At its end the set is closed, unsaved, and the previous one is current.
class [[nodiscard]] ScopedSet {
public:
    explicit ScopedSet(uint16_t mode = set_mode::kWrite) : set_(AUTOpenObjectSet(mode)) {}
    ~ScopedSet() { AUTOSCloseObjectSet(set_); }

    HObjectSet handle() const { return set_; }
    HObject enter(HObject object) const { return AUTOSEnterObjectSet(set_, object); }
    [[nodiscard]] bool save() const { return AUTOSSaveObjectSet(set_, set_mode::kWrite) == kOk; }

private:
    CurrentSetGuard previous_;
    HObjectSet set_;
};

/// Owns an object array.
class ObjectArray {
public:
    ObjectArray() = default;
    ObjectArray(const ObjectArray&) = delete;
    ObjectArray& operator=(const ObjectArray&) = delete;
    ~ObjectArray() { AUTObjectArrayDelete(array_); }

    HObjectArray handle() const { return array_; }
    void add(HObject object) { AUTObjectArrayAdd(array_, object); }
    std::vector<HObject> objects() const;

private:
    HObjectArray array_ = AUTObjectArrayCreate();
};

/// How many sets are open in this process.
size_t openSetCount();

/// All zero for what is no handle.
Identity identityOf(HObject object);
/// In the current set.
HObject objectOf(const Identity& identity);
bool isSameObject(HObject left, HObject right);

// These give nothing, 0 or the empty text on failure.

std::string nameOf(HObject object);
std::optional<BlockName> blockNameOf(HObject block);
HObject parentOf(HObject object);
std::vector<HObject> linkedObjects(HObject object, Relation relation, ObjectType type = type::kAny);
HObject firstLinked(HObject object, Relation relation, ObjectType type = type::kAny);

HObject createNamed(ObjectType type, HObject parent, std::string_view name);
/// Ignores case. Parent 0 finds a project or library.
HObject findNamed(ObjectType type, HObject parent, std::string_view name);
/// Also in the place of a stored block that is damaged, which it replaces once the set is saved.
HObject createBlock(HObject folder, BlockName name);
/// Finds a damaged block too: damageOfObject tells it.
HObject findBlock(HObject folder, BlockName name);
/// What a person is told of an object whose stored record is damaged, with the ways on; empty for a sound one.
std::string damageOfObject(HObject object);

std::string textAttribute(HObject object, Attribute attribute);
std::optional<int32_t> longAttribute(HObject object, Attribute attribute);
std::optional<host::TimeStamp> stampAttribute(HObject object, Attribute attribute);
std::optional<std::string> binaryAttribute(HObject object, Attribute attribute);
int32_t setTextAttribute(HObject object, Attribute attribute, std::string_view text);

/// A call from one block to another, as a compile with reference data records it below the block folder.
struct RecordedCall {
    BlockName caller;
    BlockName callee;
};
/// The folder's call records in their stored order; one that cannot be read is passed over.
std::vector<RecordedCall> recordedCalls(HObject blockFolder);

/// Sets the interface stamp or the code stamp in all four parts of a block.
int32_t setBlockStamps(HObject block, HeaderField stampField, const host::TimeStamp& stamp);

/// Makes nothing when the name or the address is malformed or already in the table.
HObject createSymbol(HObject table, std::string_view name, std::string_view address, std::string_view typeText = {});
/// Both ignore case and skip faulty symbols. The name may stand in double quotes.
HObject findSymbolByName(HObject table, std::string_view name);
HObject findSymbolByAddress(HObject table, std::string_view address);
/// Where the name finds no symbol since it stands for several in other cases of their letters ("ölpÜmpe" beside
/// "Ölpümpe" and "ÖLPÜMPE"), those symbols; else none.
std::vector<HObject> namesakesOfSymbol(HObject table, std::string_view name);

/// What keeps a copy of the block from bringing its symbol into the target's program, as AUTCopyObject refuses it.
/// Nothing where the copy would bring its symbol, or bring none, without a clash.
std::optional<SymbolClash> symbolClashOfCopy(HObject block, HObject folder);

/// Asked by AUTCopyManyObjects in copy_mode::kAsk about each block that it would replace, with the block that would
/// replace it. Null agrees.
using OverwriteHook = bool (*)(HObject existingBlock, HObject newBlock);
/// Returns the previous hook.
OverwriteHook setOverwriteHook(OverwriteHook hook);

} // namespace objapi
