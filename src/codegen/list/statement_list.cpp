// Turns item descriptions into the records of the compiler interface. Each call of the interface that fails ends the
// block with the message that names the step.
#include "codegen/list/statement_list.h"

#include "blockstore/blockstore.h"
#include "codegen/error_log.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/compif/alist.h"
#include "suite/compif/blocks.h"

#include <memory>
#include <span>
#include <string_view>
#include <utility>

namespace codegen {
namespace {

using controller::Format;
using controller::Size;

constexpr blockstore::Phase kPhase = blockstore::Phase::CodeGenerator;

constexpr uint32_t kMaxCodeBytes = 0xFFFF;
constexpr uint32_t kMaxByteAddress = 0xFFFF;

bool namesBlock(const Item& item)
{
    return item.operation == Operation::Open || item.operation == Operation::Call;
}

Size sizeOf(const Item& item)
{
    if (namesBlock(item))
        return Size::Block;
    if (item.operandArea == Area::Timer || item.operandArea == Area::Counter)
        return Size::None;
    switch (bitsOf(item.dataType)) {
    case 1: return Size::Bit;
    case kByteBits: return Size::Byte;
    case kWordBits: return Size::Word;
    case kDwordBits: return Size::Dword;
    default: return Size::None;
    }
}

Format formatOf(const Item& item)
{
    const bool loadsConstant = item.operation == Operation::Load && item.operandArea == Area::Constant;
    if (!loadsConstant && item.operation != Operation::BlockEnd)
        return Format::None;
    switch (item.dataType) {
    case Type::Byte: return Format::HexByte;
    case Type::Char: return Format::Character;
    case Type::Word:
    case Type::DWord: return Format::Hex;
    case Type::Int:
    case Type::DInt: return Format::Integer;
    case Type::Real: return Format::Real;
    case Type::Date: return Format::Date;
    case Type::TimeOfDay: return Format::TimeOfDay;
    case Type::Time: return Format::Time;
    case Type::JvTime: return Format::JvTime;
    default: return Format::None;
    }
}

bool hasNumberOperand(const Item& item)
{
    const bool takesNumber = namesBlock(item) || item.operandArea == Area::Constant ||
                             item.operandArea == Area::Timer || item.operandArea == Area::Counter;
    return item.operation == Operation::Parameter || (takesNumber && item.addressingMode == Mode::Direct);
}

// What an operand holds before its form picks the value: a number, or a byte address with the bit number in the high
// word. Behind an address register the offset in bits stands in place of the byte.
struct OperandValue {
    uint32_t number = 0;

    uint16_t byteAddress() const { return static_cast<uint16_t>(number); }
    uint16_t bitNumber() const { return static_cast<uint16_t>(number >> 16); }
};

OperandValue operandOf(const Item& item)
{
    if (hasNumberOperand(item))
        return {item.operandValue};
    if (controller::isRegisterIndirect(item.addressingMode))
        return {static_cast<uint16_t>(item.bitAddress)};
    if (item.bitAddress / kByteBits > kMaxByteAddress)
        refuse(Message::OperandNotAllowed, "add");
    return {item.bitAddress / kByteBits | (item.bitAddress % kByteBits) << 16};
}

// The item record of the compiler interface. With an area, its value is the handle of the operand that the symbol
// table holds.
AlistItem recordOf(const Item& item)
{
    const bool hasArea = item.operandArea != Area::None;
    return {.operation = item.operation,
            .area = item.operandArea,
            .condition = item.conditionCode,
            .size = hasArea ? sizeOf(item) : Size::None,
            .mode = item.addressingMode,
            .format = formatOf(item),
            .value = hasArea ? 0 : item.operandValue};
}

SymbolItem operandRecordOf(const Item& item)
{
    return {.subKind = item.direction, .number = operandOf(item).number};
}

// The letter counts steps of 4095, not 4096, and the digits are lower-case hexadecimal.
template <size_t N>
void writeLabel(char (&text)[N], Label label)
{
    static_assert(N > 4, "a letter and three digits");
    constexpr uint32_t kLabelsPerLetter = 4095;
    constexpr std::string_view kDigits = "0123456789abcdef";
    const uint32_t step = label % kLabelsPerLetter;
    text[0] = static_cast<char>('A' + label / kLabelsPerLetter);
    text[1] = kDigits[step >> 8];
    text[2] = kDigits[step >> 4 & 0xF];
    text[3] = kDigits[step & 0xF];
}

[[noreturn]] void refuseToGenerate(Message message)
{
    throw Refusal{CG::ERRORS::GenerateFailed, message, "generate", CGError::classes::CGCodegen};
}

// The store's own code is a message number too, and tells why.
void checkStore(int32_t result, Message message)
{
    if (result >= 0)
        return;
    CGError::addError(result, CGError::status::Error, "generate");
    refuseToGenerate(message);
}

void writeCodeArea(rg_d_bst_desc* block, std::span<const uint8_t> code, uint32_t networkCount)
{
    constexpr blockstore::Area kArea = blockstore::Area::Code;
    checkStore(rg_d_open_abs(block, kArea, blockstore::kWrite | blockstore::kTruncate), Message::CodeAreaNotOpened);
    int32_t written = rg_d_set_net(block, networkCount, 1);
    if (written >= 0)
        written = rg_d_write(block, kArea, code.data(), static_cast<uint32_t>(code.size()));
    const int32_t closed = rg_d_close_abs(block, kArea);
    checkStore(written, Message::CodeAreaNotWritten);
    checkStore(closed, Message::CodeAreaNotClosed);
}

} // namespace

CGAlist::CGAlist(rg_d_bst_desc& block) : block_(block) {}

CGAlist::~CGAlist()
{
    exit();
}

void CGAlist::init()
{
    const uint32_t container = block_.blockObject;
    // Also a start that failed is ended, so that the next block tries to make the phase's table again.
    const bool isStarted = rg_d_init_comp(kPhase) >= 0;
    phaseStarted_ = true;
    ownSymtab_ = compif::attachedSymtab(container);
    isAttached_ = isStarted && rg_d_get_symtab_handle(&symtab_, kPhase) >= 0 &&
                  block_attach_symtab(container, symtab_) == compif::kOk;
    if (!isAttached_ || alist_create(&list_, container) != compif::kOk)
        throw Refusal{CG::ERRORS::InitFailed, Message::NotInitialised, "init", CGError::classes::CGCodegen};
}

bool CGAlist::exit()
{
    bool isReleased = list_ == 0 || alist_delete(&list_) == compif::kOk;
    if (std::exchange(isAttached_, false))
        isReleased &= block_attach_symtab(block_.blockObject, ownSymtab_) == compif::kOk;
    count_ = 0;
    if (std::exchange(phaseStarted_, false))
        isReleased &= rg_d_exit_comp(kPhase) >= 0;
    return isReleased;
}

ItemIndex CGAlist::append(const Item& item, std::optional<Label> label)
{
    AlistItem record = recordOf(item);
    writeLabel(record.target, item.labelNumber);
    if (label) {
        record.hasLabel = true;
        writeLabel(record.label, *label);
    }
    if (item.operandArea != Area::None)
        enterOperand(operandRecordOf(item), record.value);
    uint16_t index = 0;
    if (alist_create_item(list_, &record, &index) != compif::kOk)
        refuse(Message::ItemNotAppended, "add");
    if (index == kAlistFull)
        refuse(Message::CodeTooLong, "add");
    return count_ = index;
}

void CGAlist::enterOperand(SymbolItem operand, uint32_t& handle)
{
    const int32_t status = symtab_create_item(symtab_, kSymtabEnterOperand, &operand, &handle);
    if (status == compif::kNoMemory)
        refuse(Message{catalogue::kOutOfMemory}, "add");
    if (status != compif::kOk)
        refuse(Message::OperandNotRegistered, "add");
}

void CGAlist::removeLast()
{
    if (count_ == 0 || alist_delete_item(list_, kAlistDeleteByIndex, count_, 0) != compif::kOk)
        refuse(Message::ItemNotAppended, "add");
    --count_;
}

void CGAlist::generate()
{
    constexpr uint32_t kSpareBytes = 1024;
    const uint32_t bufferSize = count_ * kAlistMaxItemBytes + kSpareBytes;
    const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bufferSize);
    uint32_t length = bufferSize;
    uint32_t networkCount = 0;
    const int32_t status = alist_generate(list_, bufferSize, buffer.get(), &networkCount, &length);
    if (length > kMaxCodeBytes)
        refuseToGenerate(Message::CodeTooLong);
    if (status != compif::kOk)
        refuseToGenerate(Message::NotAssembled);
    constexpr uint8_t kFill = 0;
    if (length % 2 != 0)
        buffer[length++] = kFill;
    writeCodeArea(&block_, {buffer.get(), length}, networkCount);
}

} // namespace codegen
