// Opening a block source, and committing or discarding it. Until the flush of the commit, all that a compile writes
// into the block is provisional, so a discarded or interrupted compile leaves the block as it was.
#include "base/no_heap.h"
#include "blockstore/reference_lists.h"
#include "blockstore/session.h"
#include "blockstore/source_info.h"
#include "suite/compif/blocks.h"
#include "suite/objapi/objapi.h"

#include <algorithm>
#include <cstring>

namespace blockstore {
namespace {

namespace attribute = objapi::attribute;
using objapi::BlockName;

bool isCodeBlock(BlockKind kind)
{
    return kind == BlockKind::Fb || kind == BlockKind::Fc || kind == BlockKind::Ob;
}

bool isOpen(const rg_d_base_desc& database, BlockName block)
{
    return std::ranges::any_of(database.sources, [&](const auto& source) {
        return BlockName{source->kind, source->number} == block;
    });
}

bool keepsSourceInfo(const rg_d_base_desc& database)
{
    return database.projectVersion >= objapi::kCurrentProjectVersion;
}

int32_t openBlock(rg_d_bst_desc& source)
{
    const rg_d_base_desc& database = *source.database;
    const BlockName name{source.kind, source.number};
    HObject& block = source.blockObject;
    block = objapi::findBlock(database.program, name);
    // A compile replaces a damaged block whole; a compile that fails leaves it as it was.
    if (!block || !objapi::damageOfObject(block).empty()) {
        block = objapi::createBlock(database.program, name);
        if (!block)
            return kCannotCreateBlock;
        source.created = true;
    }

    if (const int32_t status = block_open(block, 0, compif::kOpenForWriting))
        return status;
    source.containerOpen = true;
    if (!source.created && !database.xrefFlag && keepsSourceInfo(database)) {
        if (const int32_t status = block_delete_xref(block, 0, nullptr))
            return status;
    }
    rg_d_set_timestamp(block, &session().startStamp, kCodeStamps | kInterfaceStamps);
    if (const int32_t status = block_attach_symtab(block, database.attachedSymtab))
        return status;
    return AUTSetByteAttribute(block, attribute::kCompiledMark, 1);
}

int32_t linkToSource(HObject block, HObject sourceObject)
{
    FirstFailure result;
    for (HObject old : objapi::linkedObjects(block, objapi::relation::kSourceOfBlock))
        result += AUTRemoveLink(block, objapi::relation::kSourceOfBlock, old);
    // A text that comes from no source object leaves nothing to link to.
    if (sourceObject)
        result += AUTAddLink(block, objapi::relation::kSourceOfBlock, sourceObject);
    return result.status();
}

/// Every step runs, also after a failure, except that only a block that all steps before have made is flushed into
/// the set, and that a save which fails takes the flush back: a failed commit leaves the block as it was.
int32_t commit(rg_d_bst_desc& source, bool keepSet)
{
    const rg_d_base_desc& database = *source.database;
    const objapi::CurrentSetGuard inWorkSet(database.workSet);
    const HObject sourceObject = objapi::objectOf(source.sourceId);

    FirstFailure result;
    result += rg_d_set_header(&source);
    result += rg_d_write_comment(&source);
    if (keepsSourceInfo(database)) {
        result += source.sourceId.namesObject() && !sourceObject ? kFailed : 0;
        result += linkToSource(source.blockObject, sourceObject);
        result += writeSourceInfo(source);
    }
    if (result.status() == 0)
        result += block_flush(source.blockObject, 0);
    const bool isFlushed = result.status() == 0;

    if (isFlushed && database.referenceListModule) {
        writeReferenceLists(source, sourceObject);
        copySymbolTableStamp(database, source.blockObject);
    }
    if (!keepSet) {
        const int32_t saved = AUTOSSaveObjectSet(database.workSet, objapi::set_mode::kWrite);
        if (saved != 0 && isFlushed)
            compif::takeBackFlush(source.blockObject);
        result += saved;
    }
    if (result.status() == 0)
        source.created = false;
    return result.status();
}

} // namespace
} // namespace blockstore

using namespace blockstore;

rg_d_bst_desc::~rg_d_bst_desc()
{
    rg_d_free_comment(this);
    if (containerOpen)
        block_close(blockObject);
    // It was never published, so there is nothing to save.
    if (created)
        AUTDeleteObject(blockObject);
}

int32_t rg_d_open_bst(rg_d_base_desc* database, BlockKind kind, const char* name, uint16_t number, uint16_t flags,
                      rg_d_bst_desc** result)
{
    *result = nullptr;
    if (!database || !name || std::strlen(name) > rg_d_bst_desc::kNameLength || !isCodeBlock(kind) ||
        isOpen(*database, {kind, number}))
        return kBadArgument;

    // With room for it in the list, nothing after the descriptor runs short of memory before it is listed.
    std::unique_ptr<rg_d_bst_desc> source = onNoMemory(
        [&] {
            database->sources.reserve(database->sources.size() + 1);
            return std::make_unique<rg_d_bst_desc>();
        },
        [] {});
    if (!source)
        return kNoMemory;
    source->name = name;
    source->kind = kind;
    source->number = number;
    source->openFlags = flags;
    source->written = startsEmpty(flags);
    source->database = database;
    if (const int32_t status = openBlock(*source))
        return status;

    if (database->referenceListModule) {
        source->declarationReferences = std::make_unique<ReferenceMap>();
        source->statementReferences = std::make_unique<ReferenceMap>();
        source->currentReferences = source->declarationReferences.get();
    }
    *result = database->sources.emplace_back(std::move(source)).get();
    return 0;
}

int32_t rg_d_close_bst2(rg_d_bst_desc** handle, uint16_t flags, bool keepSet)
{
    rg_d_bst_desc* source = handle ? *handle : nullptr;
    if (!source || !source->database)
        return kBadArgument;
    auto& open = source->database->sources;
    const auto entry = std::ranges::find(open, source, &std::unique_ptr<rg_d_bst_desc>::get);
    if (entry == open.end())
        return kBadArgument;

    FirstFailure result;
    if (flags & kCommit)
        result += commit(*source, keepSet);
    source->containerOpen = false;
    result += block_close(source->blockObject);

    // The next block may follow a change of any interface, also when this one never reached the code generator.
    session().interfaces.clear();
    open.erase(entry);
    *handle = nullptr;
    return result.status();
}

int32_t rg_d_close_bst(rg_d_bst_desc** source, uint16_t flags)
{
    return rg_d_close_bst2(source, flags, false);
}

int32_t rg_d_bst_exist(HObject program, BlockKind kind, uint16_t number)
{
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    const HObject folder = set.enter(program);
    if (!folder)
        return kFailed;
    const bool isCompiledKind = isCodeBlock(kind) || kind == BlockKind::Db || kind == BlockKind::Udt;
    return isCompiledKind && objapi::findBlock(folder, {kind, number}) ? 1 : 0;
}

void rg_d_free_comment(rg_d_bst_desc* source)
{
    if (!source)
        return;
    for (Comment* comment : {&source->blockComment, &source->secondComment})
        rg_d_free(std::exchange(*comment, {}).text);
}
