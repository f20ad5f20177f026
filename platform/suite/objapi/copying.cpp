// Copying blocks: from a library into a program, and from a program to the station of its CPU.
#include "host/code_page.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/store/symbol_table.h"

#include <fmt/core.h>

namespace objapi {
namespace {

// While this is null, existing blocks are replaced without a question.
OverwriteHook overwriteHook = nullptr;

// A copy that is worked out but not yet stored, so that several can be prepared before the first
// write.
struct BlockCopy {
    ObjectId id;
    Record record;
};

BlockCopy prepareCopy(const Object& block, const Object& folder)
{
    // The id follows from the target folder and the block's name, so a block of the same name
    // there has the same id. The record is a copy, and the edits below leave the original alone.
    BlockCopy copy{blockId(folder.id(), blockNameFromId(block.id())), block.record()};
    copy.record.parent = folder.id();
    copy.record.values.erase(kLinksSlot);
    return copy;
}

Object store(BlockCopy copy, const Object& folder)
{
    // Made before the put, because the put moves the record away and its type is still needed
    // here.
    const Object block(folder.view(), copy.id, copy.record.type);
    folder.edit().put(copy.id, std::move(copy.record));
    return block;
}

std::optional<SymbolTable> tableOfOrigin(const Object& block)
{
    // The block's record knows its folder only by id, so the folder object is rebuilt from the
    // same view.
    return SymbolTable::besideBlockFolder({block.view(), block.record().parent, type::kBlockFolder});
}

/// Throws, and changes nothing, when the symbol's name or address means something else at the target. A name that
/// differs from the target's only in the case of its letters is the same name, as the lookups take it.
void bringSymbol(const Object& block, const Object& folder)
{
    const std::string address = block.name();
    const auto origin = tableOfOrigin(block);
    const auto target = SymbolTable::besideBlockFolder(folder);
    const std::optional<Object> symbol = origin ? origin->findAddress(address) : std::nullopt;
    if (!symbol || !target)
        return;
    const std::optional<Object> present = target->findAddress(address);
    // When the address already has another name, add is still called, since its refusal is what
    // stops the copy. The same name needs nothing, and its present entry stays as it is.
    if (!present || !host::equalsIgnoringLetterCase(present->name(), symbol->name()))
        target->add(symbol->name(), address, symbol->text(attribute::kSymbolType));
}

/// The hook may show a dialog, so it runs outside any call.
bool mayReplaceAll(const std::vector<HObject>& blocks, HObject folder)
{
    for (HObject block : blocks) {
        const HObject existing = findBlock(folder, blockNameOf(block).value_or(BlockName()));
        // One refusal ends the loop and stops the whole copy, before anything is stored.
        if (existing && overwriteHook && !overwriteHook(existing, block))
            return false;
    }
    return true;
}

// Takes the handles out first, so the result array may even be the source array, which fillArray
// clears.
std::vector<HObject> contentsOf(HObjectArray array)
{
    std::vector<HObject> objects;
    for (int32_t index = 0; index < AUTObjectArraySize(array); ++index)
        objects.push_back(AUTObjectArrayGetAt(array, index));
    return objects;
}

void copyAll(const std::vector<HObject>& blocks, HObjectArray resultArray, const Object& folder)
{
    // All blocks are prepared before the first is stored, so a handle that is no block fails while
    // the folder is still unchanged. Symbols are not brought along here, unlike in AUTCopyObject.
    std::vector<BlockCopy> prepared;
    for (HObject block : blocks)
        prepared.push_back(prepareCopy(Object::blockFrom(block), folder));
    std::vector<Object> copies;
    for (BlockCopy& copy : prepared)
        copies.push_back(store(std::move(copy), folder));
    if (resultArray)
        fillArray(resultArray, copies);
}

} // namespace

// Looks ahead at what bringSymbol would meet, without changing anything. If the block is Motor at
// FB10 and the target calls FB10 Pump, the clash is Motor, Pump, FB10.
std::optional<SymbolClash> symbolClashOfCopy(HObject blockHandle, HObject folderHandle)
{
    try {
        const Object block = Object::blockFrom(blockHandle);
        const std::string address = block.name();
        const auto origin = tableOfOrigin(block);
        const auto target = SymbolTable::besideBlockFolder(Object::from(folderHandle, type::kBlockFolder));
        const std::optional<Object> symbol = origin ? origin->findAddress(address) : std::nullopt;
        if (!symbol || !target)
            return std::nullopt;
        const std::string name = symbol->name();
        if (const std::optional<Object> present = target->findAddress(address))
            return host::equalsIgnoringLetterCase(present->name(), name)
                       ? std::nullopt
                       : std::optional(SymbolClash{name, present->name(), address});
        // The address is free, but the name may be taken: with Motor at FB20 in the target, the
        // clash carries FB20.
        if (const std::optional<Object> namesake = target->findName(name))
            return SymbolClash{name, namesake->name(), namesake->text(attribute::kSymbolAddress)};
        return std::nullopt;
    } catch (const std::exception&) {
        // An error answers like no clash, so an empty result does not promise that the copy will
        // succeed.
        return std::nullopt;
    }
}

OverwriteHook setOverwriteHook(OverwriteHook hook)
{
    // Returns the previous hook, so that a caller can put it back.
    return std::exchange(overwriteHook, hook);
}

} // namespace objapi

using namespace objapi;

HObject AUTCopyObject(HObject blockHandle, BOOL, HObject folderHandle)
{
    return callForHandle([&] {
        const Object block = Object::blockFrom(blockHandle);
        const Object folder = Object::from(folderHandle, type::kBlockFolder);
        BlockCopy copy = prepareCopy(block, folder);
        // This check and bringSymbol can both throw, so the block is stored last and a refused
        // copy leaves no block behind.
        if (folder.edit().record(copy.id))
            throw Failure(fmt::format("'{}' already exists", block.name()));
        bringSymbol(block, folder);
        return store(std::move(copy), folder).handle();
    });
}

int32_t AUTCopyManyObjects(HObjectArray blockArray, HObjectArray copies, int32_t* mode, HObject folder)
{
    // This outer try covers the work done outside a call, such as the hook, so its failures are
    // noted by hand. Only the copying itself runs inside callForStatus.
    try {
        // A negative size marks an unknown handle. A zero result array is allowed and means that
        // no list of copies is wanted.
        if (AUTObjectArraySize(blockArray) < 0 || (copies && AUTObjectArraySize(copies) < 0))
            return kFailed;
        const std::vector<HObject> blocks = contentsOf(blockArray);
        if (required(mode) != copy_mode::kOverwrite && !mayReplaceAll(blocks, folder))
            throw Failure("an existing block was not to be replaced");
        return callForStatus([&] { copyAll(blocks, copies, Object::from(folder, type::kBlockFolder)); });
    } catch (const std::exception& error) {
        CallFrame::noteFailure(error.what());
        return kFailed;
    }
}

namespace {

/// A source whose project has gone has no comment to give; its text, which the caller holds, still saves.
std::string commentToCarry(const Object& source)
{
    try {
        return source.text(attribute::kComment);
    } catch (const Failure&) {
        return {};
    }
}

} // namespace

HObject AUTSaveObjectAs(HObject sourceHandle, HObject targetHandle)
{
    return callForHandle([&] {
        const Object source = Object::from(sourceHandle);
        // The target must already exist and have the source's type. Only the comment is written to
        // it, and the handle returned is the target's, not that of a new object.
        const Object target = Object::from(targetHandle, source.type());
        target.setValue(attribute::kComment, commentToCarry(source));
        return target.handle();
    });
}
