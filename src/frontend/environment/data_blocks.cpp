// The types of data blocks, and the generation of instance data blocks.
#include "frontend/environment/environment.h"

#include "blockstore/blockstore.h"
#include "frontend/context.h"
#include "frontend/interface/interface_reader.h"
#include "host/scope_guard.h"
#include "suite/compif/parser.h"
#include "suite/objapi/objapi.h"

#include <fmt/format.h>

namespace frontend {

namespace {

using objapi::BlockKind;
using objapi::BlockName;

// Finds the type of a data block through its owner, the block or user type it is built on, and
// keeps instance data blocks in step with their function blocks. rcInstanceBlock compares owner
// and interface stamps to decide whether an instance is missing or stale. rcMakeInstanceDataBlock
// then has the database's parser compile a short source text, after pending changes in the work
// set have been saved.
constexpr uint8_t kParserFlags = 11;
constexpr uint8_t kParserFlagCrossReferences = 16;
constexpr uint8_t kParserFlagSymbolServer = 32;

bool isFunctionBlock(BlockName block)
{
    return isOneOf(block.kind, BlockKind::Fb, BlockKind::Sfb);
}

bool saveIfChanged(const rg_d_base_desc& database)
{
    // Without a flag there is nothing to save. Otherwise the flag takes the outcome: a successful
    // save clears it and a failed one leaves it set, so the next call tries again.
    if (!database.setChanged || !*database.setChanged)
        return true;
    *database.setChanged = AUTOSSaveObjectSet(database.workSet, objapi::set_mode::kWrite) != objapi::kOk;
    return !*database.setChanged;
}

} // namespace

const Type* Environment::rcTypeOfDataBlock(uint16_t number)
{
    const auto owner = ownerOf(number);
    if (!owner)
        return nullptr;
    if (owner->kind == BlockKind::Udt)
        return userDataType(owner->number);
    if (!isFunctionBlock(*owner))
        return rcReadTypeInterface(context_, *owner);

    // To read an instance is not to use its function block.
    const host::ScopedValue recordNothing(context_.data.blockSource->currentReferences, nullptr);
    const Identifier* block = rcCalledBlockEntry(operandOf(*owner), objapi::toText(*owner));
    // A differing stamp only brings a warning; the type is still taken from the function block as
    // it is now.
    if (block && !rcTimestampsAgree(number, *owner))
        context_.diagnostics.warning(Message::InterfaceOutOfDate);
    return block ? block->type : nullptr;
}

void Environment::rcInstanceBlock(const Identifier& functionBlock, uint16_t dataBlock)
{
    const BlockName block = blockNameOf(functionBlock);
    // Each pair of data block and function block is handled once, so neither the warnings nor the
    // question about overwriting are repeated for further calls.
    if (!checkedInstances_.emplace(dataBlock, block).second)
        return;

    const auto owner = ownerOf(dataBlock);
    const bool isOfOtherBlock = owner && *owner != block;
    if (isOfOtherBlock)
        context_.diagnostics.warning(Message::InstanceOfOtherBlock);
    const bool isStale = owner && (isOfOtherBlock || !rcTimestampsAgree(dataBlock, block));
    // A missing instance is made without asking, a current one is left alone, and a stale one is
    // replaced only with consent. The question is put only if the block is stale.
    const bool generate = !owner || (isStale && mayOverwrite(dataBlock));

    bool* setChanged = context_.data.database->setChanged;
    // Makes saveIfChanged store the work set before the parser runs, even if nothing else has
    // changed.
    if (generate && isStale && !isOfOtherBlock && setChanged)
        *setChanged = true;
    if (generate && !rcMakeInstanceDataBlock(dataBlock, block))
        return context_.diagnostics.warning(Message::InstanceNotGenerated);

    recordReference({BlockKind::Db, dataBlock});
    // Without an owner generate is true, so the owner is read only where there is one. A data
    // block left in place that belongs to no function block stays off the load list.
    if (generate || isFunctionBlock(*owner))
        rcAddToLoadList(TCSRV_DB, dataBlock);
}

std::optional<BlockName> Environment::ownerOf(uint16_t dataBlock) const
{
    const objapi::CurrentSetGuard restoreSet;
    BlockName owner;
    if (rg_d_get_db_type(context_.data.database, BlockKind::Db, dataBlock, &owner.kind, &owner.number) != 0)
        return std::nullopt;
    return owner;
}

bool Environment::rcTimestampsAgree(uint16_t dataBlock, BlockName owner) const
{
    const auto stampOf = [this](BlockName block) {
        return objapi::stampAttribute(findBlock(block), objapi::attribute::kInterfaceStamp);
    };
    const auto stamp = stampOf({BlockKind::Db, dataBlock});
    // A missing stamp counts as disagreement, even if both blocks lack one.
    return stamp && stamp == stampOf(owner);
}

bool Environment::mayOverwrite(uint16_t dataBlock) const
{
    const RG_GLOBAL_DATA& data = context_.data;
    const objapi::CurrentSetGuard restoreSet;
    // Without a callback nothing is overwritten, and any answer but 1 is a refusal.
    return data.overwriteQuestion &&
           data.overwriteQuestion(rg_d_get_progoff_handle(data.database), TCSRV_DB, dataBlock) == 1;
}

bool Environment::rcMakeInstanceDataBlock(uint16_t dataBlock, BlockName owner)
{
    const RG_GLOBAL_DATA& data = context_.data;
    rg_d_base_desc& database = *data.database;
    const objapi::CurrentSetGuard inWorkSet(database.workSet);
    if (!saveIfChanged(database))
        return false;

    // The body is empty, so the source names only the data block and its owner and assigns no
    // values.
    const std::string text =
        fmt::format("DATA_BLOCK DB{} {}\nBEGIN\nEND_DATA_BLOCK\n", dataBlock, objapi::toText(owner));
    // The optional bits do not overlap the basic ones: 11 becomes 27 with cross references and 59
    // with the symbol server as well.
    const auto flags = static_cast<uint8_t>(kParserFlags | (data.xrefData ? kParserFlagCrossReferences : 0) |
                                            (data.symbolServer ? kParserFlagSymbolServer : 0));
    ParserResult result;
    parser_start_line(database.parser, static_cast<uint32_t>(context_.diagnostics.position().line));
    return parser_buffer(database.parser, text.c_str(), static_cast<uint16_t>(text.size()),
                         rg_d_get_progoff_handle(&database), rg_d_get_sigli_handle(&database), flags, &result) == 0;
}

} // namespace frontend
