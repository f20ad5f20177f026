// The flat functions on statement lists, and the table of the lists that live.
#include "suite/compif/alist.h"

#include "host/handle_table.h"
#include "suite/compif/alist_listing.h"
#include "suite/compif/blocks.h"
#include "suite/compif/lists/item_translation.h"
#include "suite/compif/lists/statement_list.h"
#include "suite/compif/symbol_tables/operands.h"
#include "suite/guarded.h"
#include "suite/objapi/objapi.h"

#include <algorithm>
#include <cstring>

using namespace compif;

namespace {

// Keeps statement lists in a table under handles and serves the flat functions that build,
// assemble and search them. A list starts empty in alist_create and grows at its end, or is
// decoded from finished code in alist_regenerate. Its entry holds the container, whose attached
// symbol table resolves operand handles, and the block address that alist_find_command compares.
// Most functions reach their list through withList, which checks the handle and the arguments
// before the work starts.
struct LiveList {
    HObject container;
    AlistCodeAddress block; ///< its offset is 0
    bool isRegenerated;
    StatementList items;

    bool belongsTo(const AlistCodeAddress& address) const
    {
        return block.blockClass == address.blockClass && block.blockNumber == address.blockNumber;
    }
};

// At namespace scope, so that the lookup of every item asks no guard of a first use.
host::HandleTable<LiveList> liveLists;

host::HandleTable<LiveList>& lists()
{
    return liveLists;
}

host::Handle addList(HObject container, bool isRegenerated, StatementList items)
{
    // A container that is not a block gets a default name instead of an error.
    const objapi::BlockName name = objapi::blockNameOf(container).value_or(objapi::BlockName());
    const AlistCodeAddress block{static_cast<uint32_t>(objapi::blockType(name.kind)), name.number};
    return lists().add(LiveList{container, block, isRegenerated, std::move(items)});
}

/// Handles only grow, so the largest is the newest.
host::Handle newestRegenerated(const AlistCodeAddress& address)
{
    // Stays 0 if no regenerated list fits, which alist_find_command reports as kNoList. Lists from
    // alist_create are passed over.
    host::Handle newest = 0;
    for (const auto& [handle, list] : lists()) {
        if (list.isRegenerated && list.belongsTo(address))
            newest = std::max(newest, handle);
    }
    return newest;
}

// An unknown handle is reported before unsound arguments, and the body runs only when both are in
// order.
template <typename Body>
Status withList(host::Handle handle, bool areArgumentsSound, Body body)
{
    LiveList* const list = lists().find(handle);
    if (!list)
        return kBadHandle;
    return areArgumentsSound ? suite::guarded(kNoMemory, [&]() -> Status { return body(*list); }) : kBadArgument;
}

// A full field has no terminator, so N bounds the length: a field of 4 that holds ABC gives 3, and
// one filled with ABCD gives 4. The view points into the field and must not outlive it.
template <size_t N>
std::string_view textOf(const char (&field)[N])
{
    return {field, strnlen(field, N)};
}

// False when the operand's handle names nothing.
bool translateInto(controller::Instruction& instruction, const AlistItem& item, HObject container)
{
    // Without an area the item is translated by itself; otherwise its value is the handle of an
    // operand in the symbol table attached to the container.
    if (item.area == controller::Area::None) {
        instruction = translate(item);
        return true;
    }
    const Operand* operand = operandOf(attachedSymtab(container), item.value);
    if (operand)
        instruction = translate(item, *operand);
    return operand != nullptr;
}

std::optional<StatementList> regenerate(const void* code, size_t length)
{
    try {
        return StatementList(controller::decode({static_cast<const uint8_t*>(code), length}));
    } catch (const controller::CodeError&) {
        return std::nullopt;
    }
}

} // namespace

int32_t alist_init()
{
    return kOk;
}

int32_t alist_exit()
{
    return kOk;
}

int32_t alist_create(uint32_t* list, uint32_t block)
{
    if (!list)
        return kBadArgument;
    return suite::guarded(kNoMemory, [&] {
        *list = addList(block, false, {});
        return kOk;
    });
}

int32_t alist_delete(uint32_t* list)
{
    if (!list)
        return kBadArgument;
    // The caller's handle becomes 0 even if the removal fails.
    return lists().remove(std::exchange(*list, 0)) ? kOk : kBadHandle;
}

int32_t alist_create_item(uint32_t list, const AlistItem* item, uint16_t* index)
{
    return withList(list, item && index, [&](LiveList& live) {
        // A full list is not reported by the status: the caller gets kOk with kAlistFull as the
        // index and nothing is appended, so the index has to be checked as well.
        if (live.items.size() + 1 == kAlistFull) {
            *index = kAlistFull;
            return kOk;
        }
        controller::Instruction instruction;
        // Here kBadHandle means the handle of the operand, not that of the list.
        if (!translateInto(instruction, *item, live.container))
            return kBadHandle;
        // The label counts only with hasLabel and the target only for a jump; otherwise the
        // content of the field is ignored.
        const std::string_view label = item->hasLabel ? textOf(item->label) : "";
        const std::string_view target = isJump(item->operation) ? textOf(item->target) : "";
        if (!live.items.append(instruction, label, target))
            return kBadInstruction;
        *index = static_cast<uint16_t>(live.items.size());
        return kOk;
    });
}

int32_t alist_delete_item(uint32_t list, uint32_t how, uint16_t index, uint16_t lastIndex)
{
    return withList(list, how == kAlistDeleteByIndex && index != 0 && lastIndex == 0, [&](LiveList& live) {
        // Only the last item can be removed. An empty list has size 0 while index is at least 1,
        // so removeLast is not reached for it.
        if (index != live.items.size())
            return kBadArgument;
        live.items.removeLast();
        return kOk;
    });
}

int32_t alist_generate(uint32_t list, uint32_t bufferSize, void* buffer, uint32_t* networkCount, uint32_t* codeLength)
{
    return withList(list, buffer && networkCount && codeLength, [&](const LiveList& live) {
        const auto code = live.items.assemble();
        if (!code)
            return kBadLabel;
        *networkCount = 1;
        *codeLength = static_cast<uint32_t>(code->size());
        // The length is already stored, so the caller can come back with a larger buffer: 20 bytes
        // of code for a buffer of 16 give kBufferTooSmall and a length of 20.
        if (code->size() > bufferSize)
            return kBufferTooSmall;
        std::memcpy(buffer, code->data(), code->size());
        return kOk;
    });
}

int32_t alist_regenerate(const void* code, uint32_t, uint32_t start, uint32_t codeLength, uint32_t block,
                         uint32_t* list)
{
    if (!code || start != 0 || !list)
        return kBadArgument;
    return suite::guarded(kNoMemory, [&] {
        // Decodes before anything is added, so damaged code leaves no entry in the table and sets
        // the handle to 0.
        auto items = regenerate(code, codeLength);
        *list = items ? addList(block, true, std::move(*items)) : 0;
        return items ? kOk : kDamagedCode;
    });
}

int32_t alist_info(uint32_t list, AlistInfo* info)
{
    // Reports one more than the number of items: an empty list gives 1, a list of three gives 4.
    // The offsets need an entry even for an empty list, because back() reads one.
    return withList(list, info != nullptr, [&](const LiveList& live) {
        *info = {static_cast<uint16_t>(live.items.size() + 1), live.items.code().offsets.back()};
        return kOk;
    });
}

int32_t alist_get_code_adress(uint32_t list, uint16_t index, AlistCodeAddress* address)
{
    return withList(list, address && index != 0, [&](const LiveList& live) {
        if (index > live.items.size())
            return kBadArgument;
        *address = live.block;
        // Items count from 1, offsets from 0.
        address->offset = live.items.code().offsets[index - 1];
        return kOk;
    });
}

int32_t alist_get_offset(uint32_t list, uint16_t index, uint32_t* offset)
{
    AlistCodeAddress address;
    const Status status = offset ? alist_get_code_adress(list, index, &address) : kBadArgument;
    if (status == kOk)
        *offset = address.offset;
    return status;
}

int32_t alist_find_command(const AlistCodeAddress* address, uint32_t* list, uint16_t* index)
{
    if (!address || !list || !index)
        return kBadArgument;
    const LiveList* const given = lists().find(*list);
    // The list that the caller passes in is kept if it belongs to the block; otherwise the newest
    // regenerated list of that block takes its place.
    const host::Handle handle = given && given->belongsTo(*address) ? *list : newestRegenerated(*address);
    if (handle == 0)
        return kNoList;

    const controller::Code& code = lists().find(handle)->items.code();
    const auto position = code.find(address->offset);
    if (!position)
        return kBadArgument;
    *list = handle;
    *index = static_cast<uint16_t>(*position + 1);
    // List and index are set in both cases. If item 2 starts at offset 4, address 4 gives kOk,
    // while address 6 within the same item gives kInsideItem.
    return code.offsets[*position] == address->offset ? kOk : kInsideItem;
}

std::optional<std::string> alistListing(uint32_t list)
{
    const LiveList* const live = lists().find(list);
    return live ? std::optional(live->items.listing()) : std::nullopt;
}

// Decodes the stored code directly and adds no list to the table. A block without code and code
// that cannot be decoded both give nothing.
std::optional<std::string> blockListing(HObject block)
{
    const auto code = readNetwork(block, area::kCode);
    const auto items = code ? regenerate(code->data(), code->size()) : std::nullopt;
    return items ? std::optional(items->listing()) : std::nullopt;
}
