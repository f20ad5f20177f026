// Finding other blocks, in the program and in its libraries.
#include "blockstore/lookups.h"

#include "blockstore/blockstore.h"
#include "host/byte_order.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"

#include <array>

namespace blockstore {
namespace {

namespace attribute = objapi::attribute;
using objapi::BlockName;
using objapi::DataBlockType;

constexpr int32_t kSilentBufferCapacity = 20;

/// The program in the work set holds what this session has written and not yet saved; the program in the lookup set
/// holds what is saved. Where both have a block, the folder searched first decides which of the two is found.
using ProgramFolders = std::array<HObject, 2>;

ProgramFolders workSetFirst(const rg_d_base_desc& database)
{
    return {database.program, database.programInLookupSet};
}

ProgramFolders lookupSetFirst(const rg_d_base_desc& database)
{
    return {database.programInLookupSet, database.program};
}

/// The order that the database's object-set lookups flag sets.
ProgramFolders searchOrder(const rg_d_base_desc& database)
{
    return database.objectSetLookups ? workSetFirst(database) : lookupSetFirst(database);
}

// Tries the folders in the order given and skips one that is 0: with {0, 7} only folder 7 is
// searched. An OB is reported as not found without a search.
HObject findInProgram(BlockName name, const ProgramFolders& folders)
{
    if (name.kind == BlockKind::Ob)
        return 0;
    for (const HObject folder : folders) {
        if (const HObject block = folder ? objapi::findBlock(folder, name) : 0)
            return block;
    }
    return 0;
}

HObject findInProgram(const rg_d_base_desc& database, BlockName name)
{
    return findInProgram(name, searchOrder(database));
}

// Kinds other than these four have no library, and the 0 makes callers skip the library search.
HObject libraryFolderFor(const rg_d_base_desc& database, BlockKind kind)
{
    switch (kind) {
    case BlockKind::Fb:
    case BlockKind::Fc: return database.standardLibrary.folder;
    case BlockKind::Sfb:
    case BlockKind::Sfc: return database.systemLibrary.folder;
    default: return 0;
    }
}

/// Gives the copy in the work set, or 0. An own work set may never be saved, so the copy is stored at once.
HObject copyIntoProgram(const rg_d_base_desc& database, HObject libraryBlock, BlockName name)
{
    // Stays in force until the function returns, so it covers both ways of copying and the save.
    const objapi::ScopedTraceBuffer silence(kSilentBufferCapacity, objapi::kTraceBufferSilent);
    const BOOL isSystemBlock = name.kind == BlockKind::Sfb || name.kind == BlockKind::Sfc;
    if (!database.ownsWorkSet)
        return AUTCopyObject(libraryBlock, isSystemBlock, database.program);

    // The copy is made through a set of its own, and saved only if the copying worked. The handle
    // from that set is not handed out; the block is looked up again from the database's own
    // program folder.
    const objapi::ScopedSet set;
    const bool isStored = AUTCopyObject(libraryBlock, isSystemBlock, set.enter(database.program)) && set.save();
    return isStored ? objapi::findBlock(database.program, name) : 0;
}

// Reads the start of the interface bytes: byte 0 tells the type of data block, bytes 1 and 2 the
// owner's number, low byte first. The bytes 2A 01 give 298.
std::optional<BlockName> ownerOfDataBlock(HObject block, uint16_t ownNumber)
{
    uint8_t header[3];
    // A shorter attribute or a failed read ends here, before the uninitialised header is looked
    // at.
    if (AUTGetLongBinaryAttribute(block, attribute::kInterfaceBytes, header, sizeof header) != sizeof header)
        return std::nullopt;
    const auto owner = host::loadLittle<uint16_t>(&header[1]);
    switch (static_cast<DataBlockType>(header[0])) {
    // A shared data block has no other owner, so it is named as its own and the stored number is
    // ignored.
    case DataBlockType::Shared: return BlockName{BlockKind::Db, ownNumber};
    case DataBlockType::OfFb: return BlockName{BlockKind::Fb, owner};
    case DataBlockType::OfSfb: return BlockName{BlockKind::Sfb, owner};
    case DataBlockType::OfUdt: return BlockName{BlockKind::Udt, owner};
    }
    // Reached when byte 0 matches none of the known types.
    return std::nullopt;
}

HObject libraryBlockOf(const rg_d_base_desc& database, BlockName name)
{
    const HObject folder = libraryFolderFor(database, name.kind);
    return folder ? objapi::findBlock(folder, name) : 0;
}

} // namespace

// A clash matters only where a library block would be copied in. A block that the program already
// has therefore gives no clash, and neither does one that no library holds.
std::optional<objapi::SymbolClash> librarySymbolClash(const rg_d_base_desc& database, BlockName block)
{
    if (findInProgram(database, block))
        return std::nullopt;
    const HObject libraryBlock = libraryBlockOf(database, block);
    return libraryBlock ? objapi::symbolClashOfCopy(libraryBlock, database.program) : std::nullopt;
}

// The reference goes to the source opened last, whichever one the caller works on. Without an open
// source nothing is recorded, and a source without a current map is passed over in
// rg_d_fill_RefList.
void recordReference(const rg_d_base_desc& database, HObject block, BlockName name)
{
    if (const rg_d_bst_desc* source = database.newestSource())
        rg_d_fill_RefList(source->currentReferences, block, name.kind, name.number);
}

} // namespace blockstore

using namespace blockstore;

// The id is written in either case: a block that is not found, or a null database, leaves the
// default identity in it.
HObject rg_d_find_block(rg_d_base_desc* database, BlockKind kind, uint16_t number, RG_D_OBJ_ID& id)
{
    const HObject block = database ? findInProgram(*database, {kind, number}) : 0;
    id = block ? objapi::identityOf(block) : RG_D_OBJ_ID();
    return block;
}

// Searches the program first and copies from the library only when that fails. After a copy, the
// result is the library's block, not the copy. A hit in the program changes neither number nor
// copied.
HObject rg_d_find_block_in_lib(rg_d_base_desc* database, BlockKind kind, uint16_t& number, uint8_t& copied)
{
    if (!database)
        return 0;
    const BlockName name{kind, number};
    if (const HObject block = findInProgram(*database, name)) {
        recordReference(*database, block, name);
        return block;
    }

    const HObject libraryBlock = libraryBlockOf(*database, name);
    const HObject copy = libraryBlock ? copyIntoProgram(*database, libraryBlock, name) : 0;
    // The number is read back from the copy into the caller's variable, and the reference below is
    // recorded under it. If 10 was asked for and the copy carries 12, the caller and the map both
    // get 12.
    if (!copy || AUTGetShortAttribute(copy, attribute::kBlockNumber, &number) != objapi::kOk)
        return 0;
    recordReference(*database, copy, {kind, number});
    copied = 0;
    return libraryBlock;
}

// Tells which block a data block belongs to. The two outputs are written only on success.
int32_t rg_d_get_db_type(rg_d_base_desc* database, BlockKind kind, uint16_t number, BlockKind* ownerKind,
                         uint16_t* ownerNumber)
{
    if (!database || kind != BlockKind::Db)
        return kObjectFailureMessage;
    AUTSetCurrentObjectSet(database->workSet);
    // The saved state is searched first here, whatever the database's lookup flag says.
    const HObject block = findInProgram({kind, number}, lookupSetFirst(*database));
    if (!block)
        return kBlockNotFoundMessage;
    // Recorded before the owner is worked out, so the data block counts as referenced even if its
    // header cannot be read.
    recordReference(*database, block, {kind, number});

    const std::optional<BlockName> owner = ownerOfDataBlock(block, number);
    if (!owner)
        return kObjectFailureMessage;
    *ownerKind = owner->kind;
    *ownerNumber = owner->number;
    return 0;
}

// A block that is already in the map gets its stamps replaced, so the latest lookup counts. A
// stamp that cannot be read is entered as a default one.
void rg_d_fill_RefList(ReferenceMap* references, HObject block, BlockKind kind, uint16_t number)
{
    if (!references)
        return;
    const auto stamp = [&](objapi::Attribute which) {
        return objapi::stampAttribute(block, which).value_or(host::TimeStamp());
    };
    (*references)[{kind, number}] = {stamp(attribute::kInterfaceStamp), stamp(attribute::kCodeStamp)};
}
