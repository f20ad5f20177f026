// Turns item descriptions into the records of the compiler interface, and the finished list into machine code.
#include "codegen/list/statement_list.h"

#include "blockstore/blockstore.h"
#include "codegen/error_log.h"
#include "suite/compif/alist.h"
#include "suite/compif/blocks.h"
#include "suite/compif/status.h"

#include <new>
#include <utility>
#include <vector>

namespace codegen {
namespace {

using controller::Format;
using controller::Size;

constexpr blockstore::Phase kPhase = blockstore::Phase::CodeGenerator;
constexpr uint32_t kBufferReserve = 1024;
constexpr uint32_t kMaxCodeBytes = 0xFFFF;
constexpr uint32_t kMaxByteAddress = 0xFFFF;

// A letter and three hexadecimal digits. Every item gets one, so it is written by hand.
void writeLabelText(char* text, Label label)
{
    constexpr int kLabelsPerLetter = 4095;
    constexpr char kDigits[] = "0123456789abcdef";
    const int number = label % kLabelsPerLetter;
    text[0] = static_cast<char>('A' + label / kLabelsPerLetter);
    text[1] = kDigits[number >> 8];
    text[2] = kDigits[(number >> 4) & 0xF];
    text[3] = kDigits[number & 0xF];
}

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

SymbolItem symbolOf(const Item& item)
{
    SymbolItem symbol;
    symbol.subKind = item.direction;
    symbol.area = static_cast<SymbolArea>(item.operandArea);
    symbol.size = static_cast<SymbolSize>(sizeOf(item));
    if (item.operation == Operation::Open)
        symbol.dataBlock = static_cast<uint16_t>(item.operandValue);

    if (hasNumberOperand(item))
        symbol.number = item.operandValue;
    else if (controller::isRegisterIndirect(item.addressingMode))
        symbol.setAddress(static_cast<uint16_t>(item.bitAddress), 0);
    else if (item.bitAddress / kByteBits <= kMaxByteAddress)
        symbol.setAddress(static_cast<uint16_t>(item.bitAddress / kByteBits), item.bitAddress % kByteBits);
    else
        refuse(Message::OperandNotAllowed, "add");
    return symbol;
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
    CGError::addError(result, "generate");
    refuseToGenerate(message);
}

void writeCodeArea(rg_d_bst_desc* block, const std::vector<uint8_t>& code, uint32_t networkCount)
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

void CGAlist::init()
{
    phaseStarted_ = rg_d_init_comp(kPhase) >= 0;
    if (!phaseStarted_ || rg_d_get_symtab_handle(&symbolTable_, kPhase) < 0 ||
        block_attach_symtab(block_.blockObject, symbolTable_) != compif::kOk ||
        alist_create(&list_, block_.blockObject) != compif::kOk)
        throw Refusal{CG::ERRORS::InitFailed, Message::NotInitialised, "init", CGError::classes::CGCodegen};
}

bool CGAlist::exit()
{
    const bool listDeleted = list_ == 0 || alist_delete(&list_) == compif::kOk;
    const bool phaseEnded = !std::exchange(phaseStarted_, false) || rg_d_exit_comp(kPhase) >= 0;
    return listDeleted && phaseEnded;
}

uint32_t CGAlist::registerOperand(const Item& item)
{
    SymbolItem symbol = symbolOf(item);
    uint32_t handle = 0;
    const compif::Status status = symtab_create_item(symbolTable_, kSymtabEnterOperand, &symbol, &handle);
    if (status == compif::kNoMemory)
        throw std::bad_alloc();
    if (status != compif::kOk)
        refuse(Message::OperandNotRegistered, "add");
    return handle;
}

ItemIndex CGAlist::append(const Item& item, std::optional<Label> label)
{
    AlistItem record{item.operation, item.operandArea,    item.conditionCode,
                     sizeOf(item),   item.addressingMode, formatOf(item)};
    record.value = item.operandArea == Area::None ? item.operandValue : registerOperand(item);
    writeLabelText(record.target, item.labelNumber);
    record.hasLabel = label.has_value();
    if (label)
        writeLabelText(record.label, *label);

    if (alist_create_item(list_, &record, &lastIndex_) != compif::kOk)
        refuse(Message::ItemNotAppended, "add");
    if (lastIndex_ == kAlistFull)
        refuse(Message::CodeTooLong, "add");
    return lastIndex_;
}

void CGAlist::removeLast()
{
    if (alist_delete_item(list_, kAlistDeleteByIndex, lastIndex_, 0) != compif::kOk)
        refuse(Message::ItemNotAppended, "add");
    --lastIndex_;
}

void CGAlist::generate()
{
    uint32_t length = lastIndex_ * kAlistMaxItemBytes + kBufferReserve;
    uint32_t networkCount = 0;
    std::vector<uint8_t> code(length);
    if (alist_generate(list_, length, code.data(), &networkCount, &length) != compif::kOk)
        refuseToGenerate(Message::NotAssembled);
    if (length > kMaxCodeBytes)
        refuseToGenerate(Message::CodeTooLong);

    code.resize(length + length % 2);
    writeCodeArea(&block_, code, networkCount);
}

} // namespace codegen
