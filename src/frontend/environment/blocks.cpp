// Finds the blocks and user data types that a block uses, and keeps the list of those that must be loaded with it.
#include "frontend/environment/environment.h"

#include "blockstore/blockstore.h"
#include "frontend/context.h"
#include "frontend/interface/block_interface.h"
#include "frontend/interface/interface_reader.h"
#include "host/ascii.h"

#include <algorithm>
#include <fmt/format.h>

namespace frontend {

namespace {

using objapi::BlockKind;
using objapi::BlockName;

// Resolves the blocks, user data types and library functions that the compiled block refers to. A
// reference is first checked for use, then the block is fetched into the program, then its
// interface is read, and successes are remembered so that later references skip the work.
// blocksBeingRead_ holds what is being read at the moment, which is how a block that leads back to
// itself is noticed. Failures are not remembered, so each further reference tries again and
// reports again.
BlockKind blockKindOf(TCSRV_BLOCK_TYPE type)
{
    switch (type) {
    case TCSRV_FB: return BlockKind::Fb;
    case TCSRV_FC: return BlockKind::Fc;
    case TCSRV_DB: return BlockKind::Db;
    case TCSRV_GDT: return BlockKind::Udt;
    default: return BlockKind::None;
    }
}

/// A block written by its symbol is named by that and by its number, as the message cannot be read otherwise.
std::string namedAsWritten(std::string_view written, const BlockName& block)
{
    const std::string number = objapi::toText(block);
    // Someone who wrote the number itself, in upper or lower case, gets just the number and not
    // the same name twice.
    return host::equalsIgnoringCase(written, number) ? number : fmt::format("\"{}\" ({})", written, number);
}

/// A library block that would bring a symbol which the program gives to something else stays in the library.
std::string notCopied(const BlockName& block, const objapi::SymbolClash& clash)
{
    const std::string number = objapi::toText(block);
    // There are two kinds of clash. Either the program has another name for the same number, or it
    // uses the same name for another address. The remedy differs, so each has its own text.
    const std::string reason =
        host::equalsIgnoringCase(clash.namesakeAddress, number)
            ? fmt::format("its symbol \"{}\" clashes with the program's \"{}\" for {}; rename the program's symbol to "
                          "\"{}\", or delete it",
                          clash.symbol, clash.namesake, number, clash.symbol)
            : fmt::format("its symbol \"{}\" is the program's symbol for {}; give that symbol another name",
                          clash.symbol, clash.namesakeAddress);
    return fmt::format("the library's {} cannot be copied into the program, as {}", number, reason);
}

} // namespace

Identifier* Environment::rcCalledBlockEntry(const AbsoluteOperand& block, std::string_view name)
{
    if (!isUsable(block, name))
        return nullptr;
    const BlockName blockName = blockNameOf(block);
    // The block may have become known through rcTypeOfDataBlock, which records no references, so a
    // real use has to record its own even though nothing is read again.
    if (const auto known = calledBlocks_.find(blockName); known != calledBlocks_.end()) {
        recordReference(blockName);
        return known->second;
    }

    // Comparing the count afterwards tells whether the reader has already reported the cause. Only
    // a silent failure gets a message from here.
    const uint16_t errorsBefore = context_.diagnostics.errorCount();
    // Has to stand before the reading starts: an interface that leads back to this block then
    // meets it in isUsable and is reported as recursive.
    blocksBeingRead_.insert(blockName);
    Identifier* entry = fetchBlock(blockName) ? rcReadBlockInterface(context_, blockName) : nullptr;
    blocksBeingRead_.erase(blockName);
    if (!entry) {
        const bool isFunction = isOneOf(block.objectClass, ObjectClass::FC, ObjectClass::SFC);
        if (context_.diagnostics.errorCount() != errorsBefore)
            return nullptr;
        // The most precise cause goes first: a block that failed earlier, then a library block
        // whose symbol clashes, then the general case. There a function counts as not found, while
        // a function block lacks its interface.
        if (hasFailed(blockName))
            context_.diagnostics.error(failureOf(blockName), name);
        else if (const std::optional<std::string> refusal = copyRefusal(blockName))
            context_.diagnostics.error(Message::BlockNotFound, name, *refusal);
        else if (isFunction)
            context_.diagnostics.error(Message::BlockNotFound, name, kBlockNowhere);
        else
            context_.diagnostics.error(Message::InterfaceNotFound, namedAsWritten(name, blockName));
        return nullptr;
    }
    rcBuildBlockInterface(context_, *entry);
    // Stored only once the interface is built, so a block found in calledBlocks_ is complete.
    return calledBlocks_[blockName] = entry;
}

const Type* Environment::userDataType(uint16_t number)
{
    const BlockName block{BlockKind::Udt, number};
    const std::string name = objapi::toText(block);
    if (const Type* known = context_.types.rcLookupType(internalName(name)))
        return known;
    // A type is declared only after it has been read, so the lookup above misses one that is still
    // open. If type 1 contains type 2 and that contains type 1 again, the second request for 1
    // fails to insert and ends the recursion here.
    if (!blocksBeingRead_.insert(block).second) {
        context_.diagnostics.error(Message::RecursiveUse);
        return nullptr;
    }

    const uint16_t errorsBefore = context_.diagnostics.errorCount();
    Type* type = rcReadTypeInterface(context_, block);
    blocksBeingRead_.erase(block);
    if (!type) {
        // As for called blocks, a message is added only if the reader gave none.
        if (context_.diagnostics.errorCount() == errorsBefore)
            context_.diagnostics.error(hasFailed(block) ? failureOf(block) : Message::TypeNotFound, name);
        return nullptr;
    }
    type->userTypeNumber = number;
    context_.types.rcDeclareType(internalName(name), type);
    return type;
}

void Environment::requireLibraryFunction(std::string_view name)
{
    if (libraryFunctions_.contains(name))
        return;
    const auto function = rcResolveSymbol(name);
    // If the name resolves to something other than a function although a library has a symbol of
    // that name, the message says that the library's function is hidden.
    if (!function || function->type != TypeCode::BlockFc)
        return context_.diagnostics.error(Message::BlockNotFound, name,
                                          function && isLibrarySymbol(name) ? kLibraryFunctionHidden : kBlockNowhere);
    if (!isUsable(*function, name))
        return;
    const BlockName block = blockNameOf(*function);
    if (!fetchBlock(block))
        return context_.diagnostics.error(Message::BlockNotFound, name,
                                          copyRefusal(block).value_or(std::string(kBlockNowhere)));
    // A block of another kind is fetched and remembered too, but does not go on the load list.
    if (block.kind == BlockKind::Fc)
        rcAddToLoadList(TCSRV_FC, block.number);
    libraryFunctions_.emplace(name);
}

namespace {

bool holdsBlock(const std::set<std::pair<TCSRV_BLOCK_TYPE, uint16_t>>& blocks, BlockName block)
{
    // The sets use the server's block types, so each entry is converted before it is compared.
    return std::ranges::any_of(blocks, [block](const auto& failed) {
        return BlockName{blockKindOf(failed.first), failed.second} == block;
    });
}

} // namespace

bool Environment::hasFailed(BlockName block) const
{
    return holdsBlock(context_.data.failedBlocks, block);
}

Message Environment::failureOf(BlockName block) const
{
    // A block in neither set is also called failed here, so the caller must already know that
    // something went wrong with it.
    return holdsBlock(context_.data.unstoredBlocks, block) ? Message::CalledBlockNotStored : Message::CalledBlockFailed;
}

bool Environment::reportRefusedDataBlock(uint16_t number)
{
    // A data block can be refused because of another block. The message names that other block, in
    // the way it was written.
    const auto refused = context_.data.refusedFor.find({TCSRV_DB, number});
    if (refused == context_.data.refusedFor.end())
        return false;
    context_.diagnostics.error(failureOf(refused->second.block), refused->second.writtenAs);
    return true;
}

void Environment::rcAddToLoadList(TCSRV_BLOCK_TYPE type, uint16_t number)
{
    // The pointer runs over the links and not over the nodes, so an empty list and the end of a
    // full one are handled alike. New nodes go to the end, which keeps the order of first use, and
    // a block already listed ends the search.
    LoadListNode** end = &context_.data.loadList;
    for (; *end; end = &(*end)->next) {
        if ((*end)->type == type && (*end)->number == number)
            return;
    }
    *end = new LoadListNode{.name = objapi::toText({blockKindOf(type), number}), .number = number, .type = type};
}

bool Environment::isUsable(const AbsoluteOperand& block, std::string_view name)
{
    const BlockName blockName = blockNameOf(block);
    const BlockName own{blockKindOf(context_.data.blockType), context_.data.blockNumber};
    // The tests form one chain, so a block gets at most one message. Callers return without adding
    // another.
    if (block.number > kLargestBlockNumber)
        context_.diagnostics.error(Message::BlockNumberTooLarge);
    else if (blockName == own || blocksBeingRead_.contains(blockName))
        context_.diagnostics.error(Message::RecursiveUse);
    else if (isForeign(block))
        context_.diagnostics.error(Message::BlockNotFound, name,
                                   fmt::format("a library holds it, but the program has another block under its "
                                               "number, {}",
                                               objapi::toText(blockName)));
    else
        return true;
    return false;
}

// A block that is copied from a library brings its symbol. So where only a library knows the name, a block that the
// program already has under that number is another one.
bool Environment::isForeign(const AbsoluteOperand& block) const
{
    const BlockName blockName = blockNameOf(block);
    // Blocks that fetchBlock copied are exempt. Otherwise the first use would copy a library block
    // into the program and the second would be refused because it is there.
    return block.library != 0 && !copiedBlocks_.contains(blockName) && findBlock(blockName) != 0;
}

bool Environment::fetchBlock(BlockName block)
{
    uint16_t number = block.number;
    // Starts as already present, so a block counts as copied only if the call says otherwise.
    uint8_t wasInProgram = 1;
    if (rg_d_find_block_in_lib(context_.data.database, block.kind, number, wasInProgram) == 0)
        return false;
    if (!wasInProgram)
        copiedBlocks_.insert(block);
    return true;
}

std::optional<std::string> Environment::copyRefusal(BlockName block) const
{
    // An empty result means that no symbol is in the way, and the callers then fall back on the
    // general text.
    const auto clash = blockstore::librarySymbolClash(*context_.data.database, block);
    return clash ? std::optional(notCopied(block, *clash)) : std::nullopt;
}

HObject Environment::findBlock(BlockName block) const
{
    RG_D_OBJ_ID identity;
    return rg_d_find_block(context_.data.database, block.kind, block.number, identity);
}

void Environment::recordReference(BlockName block)
{
    const rg_d_bst_desc& source = *context_.data.blockSource;
    if (!source.lacksReference(block))
        return;
    // A block that the program does not have is passed over without a message.
    if (const HObject object = findBlock(block))
        rg_d_fill_RefList(source.currentReferences, object, block.kind, block.number);
}

} // namespace frontend
