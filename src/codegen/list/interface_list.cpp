// Each call of the interface that fails ends the block with the message that names the step.
#include "codegen/list/interface_list.h"

#include "blockstore/blockstore.h"
#include "codegen/error_log.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/compif/blocks.h"

namespace codegen {
namespace {

constexpr uint32_t kMaxCodeBytes = 0xFFFF;

// It throws, so no step after a failed one runs.
[[noreturn]] void refuseStep(Message message, const char* method, CG::ERRORS error = CG::ERRORS::Internal)
{
    throw Refusal{error, message, method, CGError::classes::CGCodegen};
}

} // namespace

InterfaceList::InterfaceList(uint32_t container) : container_(container), ownSymtab_(compif::attachedSymtab(container))
{
    // The steps run in this order and stop at the first failure. The first one reports success by
    // any status from 0 up, the others by kOk.
    const bool isReady = rg_d_get_symtab_handle(&symtab_, blockstore::Phase::CodeGenerator) >= 0 &&
                         block_attach_symtab(container_, symtab_) == compif::kOk &&
                         alist_create(&list_, container_) == compif::kOk;
    if (!isReady) {
        // A constructor that throws gets no destructor call, so the container's own table is put
        // back here.
        block_attach_symtab(container_, ownSymtab_);
        refuseStep(Message::NotInitialised, "init", CG::ERRORS::InitFailed);
    }
}

InterfaceList::~InterfaceList()
{
    alist_delete(&list_);
    block_attach_symtab(container_, ownSymtab_);
}

ItemIndex InterfaceList::append(AlistItem item, const SymbolItem* operand)
{
    if (operand) {
        // The interface takes a pointer it may write through, so it gets a copy. The handle
        // replaces whatever value the item had.
        SymbolItem entered = *operand;
        const int32_t status = symtab_create_item(symtab_, kSymtabEnterOperand, &entered, &item.value);
        if (status == compif::kNoMemory)
            refuseStep(Message{catalogue::kOutOfMemory}, "add");
        if (status != compif::kOk)
            refuseStep(Message::OperandNotRegistered, "add");
    }
    uint16_t index = 0;
    if (alist_create_item(list_, &item, &index) != compif::kOk)
        refuseStep(Message::ItemNotAppended, "add");
    // A full list is recognised by the index, even when the status is kOk.
    if (index == kAlistFull)
        refuseStep(Message::CodeTooLong, "add");
    // The last index also serves as the number of items: removeLast deletes by it, and generate
    // sizes its buffer from it. Zero means an empty list.
    return count_ = index;
}

void InterfaceList::removeLast()
{
    if (count_ == 0 || alist_delete_item(list_, kAlistDeleteByIndex, count_, 0) != compif::kOk)
        refuseStep(Message::ItemNotAppended, "add");
    --count_;
}

InterfaceList::Code InterfaceList::generate() const
{
    constexpr uint32_t kSpareBytes = 1024;
    Code code{std::vector<uint8_t>(count_ * kAlistMaxItemBytes + kSpareBytes)};
    // The length goes in as the size of the buffer and comes back as the size of the code.
    uint32_t length = static_cast<uint32_t>(code.bytes.size());
    const int32_t status = alist_generate(list_, length, code.bytes.data(), &code.networkCount, &length);
    // The length is tested before the status, so that code that is too long gets its own message
    // even if the call failed as well.
    if (length > kMaxCodeBytes)
        refuseStep(Message::CodeTooLong, "generate", CG::ERRORS::GenerateFailed);
    if (status != compif::kOk)
        refuseStep(Message::NotAssembled, "generate", CG::ERRORS::GenerateFailed);
    code.bytes.resize(length);
    return code;
}

} // namespace codegen
