// Statement lists: a block's instructions as numbered items, and their way to machine code and back.
// Items count from 1, and a regenerated list has exactly the indices that the generated one had.
// Every function answers 0 or a negative code.
#pragma once

#include "controller/code/operation.h"
#include "suite/compif/status.h"

namespace compif {

inline constexpr Status kNoList = host::statusCode(0xFFDE0015);
inline constexpr Status kBadInstruction = host::statusCode(0xFFDE0080);
inline constexpr Status kBadLabel = host::statusCode(0xFFDE0081);
inline constexpr Status kDamagedCode = host::statusCode(0xFFDE0082);
inline constexpr Status kInsideItem = host::statusCode(0xFFDE008E);

} // namespace compif

// One instruction, as alist_create_item takes it.
struct AlistItem {
    controller::Operation operation = controller::Operation::None;

    // With an area, `value` is the handle of the operand in the symbol table attached to the list's container, and
    // `condition` is ignored. Without one, `size` and `mode` are ignored, and `value` is only a parameter count.
    controller::Area area = controller::Area::None;
    controller::Condition condition = controller::Condition::None;
    controller::Size size = controller::Size::None;
    controller::Mode mode = controller::Mode::None;
    controller::Format format = controller::Format::None;
    uint32_t value = 0;

    // Labels are a letter and three hexadecimal digits.
    bool hasLabel = false;
    char target[5] = {}; // counts only for a jump
    char label[7] = {};  // the item's own; counts only with `hasLabel`
};

struct AlistInfo {
    uint16_t itemCount = 0; // the last index + 1
    uint32_t codeLength = 0;
};

// A place in the code of a block.
struct AlistCodeAddress {
    uint32_t blockClass = 0; // the block's object type in the project
    uint32_t blockNumber = 0;
    uint32_t offset = 0; // in bytes

    bool operator==(const AlistCodeAddress&) const = default;
};

// The index that alist_create_item gives, along with success, when the list takes no more items.
constexpr uint16_t kAlistFull = 0xFFFF;
// The only way of alist_delete_item to choose an item.
constexpr uint32_t kAlistDeleteByIndex = 2;
// No item needs more machine code than this.
constexpr uint32_t kAlistMaxItemBytes = 6;

extern "C" {

int32_t alist_init();
int32_t alist_exit();

// An empty list for the container `block`.
int32_t alist_create(uint32_t* list, uint32_t block);
// Sets `*list` to 0.
int32_t alist_delete(uint32_t* list);

// Appends a copy of the item, with its operand looked up at once. What the controller cannot execute is refused.
int32_t alist_create_item(uint32_t list, const AlistItem* item, uint16_t* index);
// Removes the last item, which `index` must name; its index and its label are free again. `lastIndex` is 0.
int32_t alist_delete_item(uint32_t list, uint32_t how, uint16_t index, uint16_t lastIndex);

// Assembles the list into one network. An unknown or duplicate label fails. Code of 0x10000 bytes or more is
// reported with its true length, for the caller to refuse: no controller loads it.
int32_t alist_generate(uint32_t list, uint32_t bufferSize, void* buffer, uint32_t* networkCount, uint32_t* codeLength);
// Makes a new list of `codeLength` bytes of machine code, which need no symbol table. Damaged code fails.
int32_t alist_regenerate(const void* code, uint32_t netLength, uint32_t start, uint32_t codeLength, uint32_t block,
                         uint32_t* list);

int32_t alist_info(uint32_t list, AlistInfo* info);
// The byte offset of an item in the machine code.
int32_t alist_get_offset(uint32_t list, uint16_t index, uint32_t* offset);
// The same together with the list's block.
int32_t alist_get_code_adress(uint32_t list, uint16_t index, AlistCodeAddress* address);

// The item at an address. Uses `*list` when that belongs to the block, and else sets it to the live list that was
// last regenerated for the block: kNoList when there is none. An offset inside an item gives kInsideItem together
// with that item's index.
int32_t alist_find_command(const AlistCodeAddress* address, uint32_t* list, uint16_t* index);
}
