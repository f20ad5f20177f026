// Creating and deleting objects.
#include "suite/objapi/store/creation.h"

#include "host/code_page.h"
#include "suite/compif/blocks.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/store/links.h"
#include "suite/objapi/store/object_types.h"
#include "suite/objapi/store/source_files.h"
#include "suite/objapi/store/symbol_table.h"
#include "suite/objapi/store/texts.h"

#include <fmt/core.h>

#include <algorithm>

namespace objapi {
namespace {

[[noreturn]] void failAsTaken(std::string_view name)
{
    throw NameRefused(kNameTaken, fmt::format("'{}' already exists", host::toUtf8(name)));
}

// A block's id comes from its folder and its name, so a name is parsed rather than drawn an id,
// and it must fit the type: the name of a function is refused for a function block. The record
// takes the text made from the parsed name, not the caller's spelling.
Object createEmptyBlock(ObjectType type, const Object& folder, std::string_view name)
{
    const std::optional<BlockName> block = parseBlockName(name);
    if (!block || blockType(block->kind) != type)
        throw Failure(fmt::format("'{}' is not the name of such a block", host::toUtf8(name)));
    const ObjectId id = blockId(folder.id(), *block);
    // A damaged block can only be replaced, and its name is the one that replaces it.
    if (const Record* existing = folder.edit().record(id); existing && !existing->isDamaged)
        failAsTaken(toText(*block));
    const Values emptyAreas{{compif::area::kComment, ""}, {compif::area::kSourceInfo, ""}};
    folder.edit().putEmptyBlock(id, {type, folder.id(), toText(*block), emptyAreas});
    return {folder.view(), id, type};
}

// Most objects get a drawn id. A block folder asks for a unit of its own, because the ids of its
// blocks and lists are derived from its id. A cross-reference list has a fixed id per folder and
// type, so a second one finds the first and is refused.
ObjectId newId(ObjectType type, const Object& parent)
{
    if (!isXrefList(type))
        return parent.edit().drawId(type == type::kBlockFolder);
    const ObjectId id = xrefListId(parent.id(), type);
    if (parent.edit().record(id))
        failAsTaken(typeName(type));
    return id;
}

Record newRecord(ObjectType type, const Object& parent, std::string_view name)
{
    // Where names must be unique a shared default would clash, so an empty name stays empty there,
    // as it does for cross-reference records. A symbol table made without a name is called
    // "Symbols".
    const bool takesTypeName = name.empty() && !hasUniqueName(type) && !xrefListOfRecord(type);
    Record record{type, parent.id(), std::string(takesTypeName ? typeName(type) : name), {}};
    if (hasFile(type))
        record.values[attribute::kCreatedStamp] = presentStamp();
    if (type == type::kSymbolTable)
        record.values[attribute::kChangedStamp] = presentStamp();
    // The name of a symbol is read from this attribute, not from the record's name.
    if (type == type::kSymbol && !name.empty())
        record.values[attribute::kSymbolName] = name;
    return record;
}

// Deletes depth first, because children are found through their parent's id. Each list of children
// is a copy, so deleting while walking it does no harm.
void deleteObject(const Object& object)
{
    for (const Containment& containment : containments()) {
        if (containment.parent != object.type())
            continue;
        for (const Object& child : object.children(containment.child))
            deleteObject(child);
    }
    // A block of the same name would be the same object again, and must not inherit them.
    if (isBlockType(object.type()))
        removeLinksTo(object);
    object.edit().remove(object.id());
}

// The object itself is passed over, so a new name that differs from its present one only in case
// is not refused.
bool isTakenByAnother(const Object& object, std::string_view name)
{
    const std::vector<ObjectId> holders = object.edit().find(Key::uniqueName(object.type(), name));
    return std::ranges::any_of(holders, [&](ObjectId id) { return id != object.id(); });
}

/// Sources stored with such names before stay as they are; a new name must be one that a make can find, and not dots
/// alone, whose file ("..mrv", "...mrv") would be hidden in the project's folder.
void checkNewName(ObjectType type, std::string_view name)
{
    if (type == type::kSource && name.size() > kLongestSourceName)
        throw NameRefused(kNameNotValid,
                          fmt::format("the name of a source must not be longer than {} characters; choose a "
                                      "shorter name",
                                      kLongestSourceName));
    if (hasFile(type) && !name.empty() && name.find_first_not_of('.') == std::string_view::npos)
        throw NameRefused(kNameNotValid, "the name of a source must not consist only of dots");
}

// Chooses how the file follows the name. With "a" saved, the first rename to "b" finds no saved
// name noted and links; going on to "c" moves; returning to "a" moves back.
FileRename fileRenameFor(const std::string* savedName, std::string_view name)
{
    if (!savedName)
        return FileRename::Link;
    return *savedName == name ? FileRename::MoveBack : FileRename::Move;
}

// All checks come before the first change, and an unchanged name ends the work early without
// marking the object as changed.
void renameObject(const Object& object, std::string_view name)
{
    if (object.record().parent == kNoObject || isBlockType(object.type()))
        throw Failure("a project or a block cannot be renamed");
    if (name.empty())
        throw NameRefused(kNameNotValid, "the name must not be empty");
    const Record current = object.record();
    if (current.name == name)
        return;
    checkNewName(object.type(), name);
    if (hasUniqueName(object.type()) && isTakenByAnother(object, name))
        failAsTaken(name);

    Overlay& overlay = object.edit();
    // The file goes first: if that throws, the overlay still has the old name. The saved name must
    // also be read before the overlay's rename, which may set or clear it.
    if (hasFile(object.type())) {
        const Record renamed{current.type, current.parent, std::string(name), {}};
        renameSourceFile(object.project(), current, renamed, fileRenameFor(overlay.savedNameOf(object.id()), name));
    }
    overlay.rename(object.id(), std::string(name));
}

} // namespace

std::string presentStamp()
{
    const host::TimeStamp stamp = host::makeTimeStamp();
    return {stamp.bytes.begin(), stamp.bytes.end()};
}

// Tests the containment first, then the name, then makes the file and the record. Blocks branch
// off early, since their names follow rules of their own and may replace a damaged record.
Object createObject(ObjectType type, const Object& parent, std::string_view name)
{
    Overlay& overlay = parent.edit();
    if (!containmentOf(parent.record().type, type))
        throw Failure("such an object cannot be made there");
    if (isBlockType(type))
        return createEmptyBlock(type, parent, name);
    checkNewName(type, name);
    if (hasUniqueName(type) && !overlay.find(Key::uniqueName(type, name)).empty())
        failAsTaken(name);

    const ObjectId id = newId(type, parent);
    Record record = newRecord(type, parent, name);
    // Made before the record is put, so a failure here leaves no object without its file. The
    // result is remembered because only a file made here may be removed again when the object is
    // discarded unsaved.
    const bool madeFile = hasFile(type) && createSourceFile(parent.project(), record);
    overlay.put(id, std::move(record));
    if (madeFile)
        overlay.noteMadeFile(id);
    // A new symbol changes its table, which is the parent here.
    if (type == type::kSymbol)
        SymbolTable(parent).renewStamp();
    return {parent.view(), id, type};
}

} // namespace objapi

using namespace objapi;

HObject AUTCreateObject(int32_t type, HObject parent)
{
    return callForHandle([&] { return createObject(type, Object::from(parent)).handle(); });
}

// The last argument is ignored.
HObject AUTCreateWithName(int32_t type, HObject parent, BSTR* name, int32_t)
{
    return callForHandle([&] { return createObject(type, Object::from(parent), textIn(name)).handle(); });
}

int32_t AUTSetName(HObject handle, BSTR* name)
{
    return call(kFailed, [&]() -> int32_t {
        // Caught inside the body so that the caller gets the particular status; the outer frame
        // would turn it into kFailed. For the same reason the text has to be noted here by hand.
        try {
            renameObject(Object::from(handle), textIn(name));
            return kOk;
        } catch (const NameRefused& refusal) {
            CallFrame::noteFailure(refusal.what());
            return refusal.status;
        }
    });
}

int32_t AUTDeleteObject(HObject handle)
{
    return callForStatus([&] {
        const Object object = Object::from(handle);
        if (object.record().parent == kNoObject)
            throw Failure("a project cannot be deleted");
        // Comes before the deletion, after which the symbol has no record to lead to its table.
        if (object.type() == type::kSymbol)
            SymbolTable::of(object).renewStamp();
        deleteObject(object);
    });
}
