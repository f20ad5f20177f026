// A callback may replace the callback object, so each call holds a reference of its own.
#include "compile/server/caller.h"

#include "blockstore/blockstore.h"
#include "compile/server/small_objects.h"
#include "host/code_page.h"

namespace compile {

using objapi::BlockKind;

Caller& caller()
{
    // Never destroyed: at exit the callback object may be gone.
    static auto& instance = *new Caller;
    return instance;
}

bool continuesAfter(uint32_t phase)
{
    const com::Ptr services = caller().services;
    return !services || services->ContinuePhase(phase);
}

// Answers 1 to go on and 0 to keep the existing block. The store is not even looked at when
// overwriting is already allowed, when questions are turned off or when there is nobody to ask.
int32_t askToOverwrite(HObject blockFolder, TCSRV_BLOCK_TYPE type, uint32_t number)
{
    const com::Ptr services = caller().services;
    if (caller().overwriteBlock || !caller().askOverwrite || !services)
        return 1;
    const objapi::BlockName block{blockKindOf(type), static_cast<uint16_t>(number)};
    if (rg_d_bst_exist(blockFolder, block.kind, block.number) != 1)
        return 1;

    // Preset to keeping, so a callback that fails without giving an answer does not cost the user
    // a block.
    int32_t answer = overwrite_answer::kKeep;
    services->QueryOverwrite(host::SystemString(host::toWide(objapi::toText(block))).get(), &answer);
    // Remembered in the shared state, so the blocks that follow are overwritten without a
    // question.
    if (answer == overwrite_answer::kOverwriteAll)
        caller().overwriteBlock = true;
    return answer != overwrite_answer::kKeep;
}

void reportBlocksToLoad(const LoadListNode* list, UINT codePage)
{
    const com::Ptr services = caller().services;
    for (const LoadListNode* node = list; node && services; node = node->next) {
        auto block = com::make<CMrvBlock>();
        block->lockServer(serverLocks());
        block->SetBlockNr(node->number);
        // The number and name are still reported for a type that cannot be compiled; only its type
        // becomes undefined.
        block->SetBlockType(blockKindOf(node->type) == BlockKind::None ? TCSRV_UNDEF : node->type);
        block->setName(node->name, codePage);
        // Gives up this function's reference, so the block object now belongs to the receiver.
        services->ReportBlockToLoad(block.detach());
    }
}

BlockKind blockKindOf(TCSRV_BLOCK_TYPE type)
{
    switch (type) {
    case TCSRV_OB: return BlockKind::Ob;
    case TCSRV_FB: return BlockKind::Fb;
    case TCSRV_FC: return BlockKind::Fc;
    case TCSRV_DB: return BlockKind::Db;
    case TCSRV_GDT: return BlockKind::Udt;
    default: return BlockKind::None;
    }
}

} // namespace compile
