// Turns item descriptions into instructions, and the finished list into machine code.
#include "codegen/list/statement_list.h"

#include "blockstore/blockstore.h"
#include "codegen/error_log.h"
#include "codegen/list/interface_list.h"
#include "controller/code/encoding.h"
#include "suite/compif/lists/item_translation.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace codegen {
namespace {

using controller::Form;
using controller::Format;
using controller::Instruction;
using controller::Size;

constexpr blockstore::Phase kPhase = blockstore::Phase::CodeGenerator;

ListRoad road = ListRoad::Direct;
constexpr uint32_t kMaxCodeBytes = 0xFFFF;
constexpr uint32_t kMaxByteAddress = 0xFFFF;
// The index that the list would give its next item when it takes no more.
constexpr ItemIndex kListFull = 0xFFFF;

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

// What the compiler interface receives for an item: the item record, and the operand that its symbol table holds.
struct Records {
    AlistItem item;
    SymbolItem operand;
};

Records recordsOf(const Item& item)
{
    Records records;
    records.item = {.operation = item.operation,
                    .area = item.operandArea,
                    .condition = item.conditionCode,
                    .size = item.operandArea == Area::None ? Size::None : sizeOf(item),
                    .mode = item.addressingMode,
                    .format = formatOf(item)};
    if (item.operandArea == Area::None) {
        records.item.value = item.operandValue;
        return records;
    }
    records.operand.subKind = item.direction;
    records.operand.number = operandOf(item).number;
    return records;
}

Instruction instructionOf(const Item& item, const Records& records)
{
    if (item.operandArea == Area::None)
        return compif::translate(records.item);
    return compif::translate(records.item, records.operand);
}

// The letter counts steps of 4095, not 4096.
template <size_t N>
void writeLabel(char (&text)[N], Label label)
{
    constexpr uint32_t kLabelsPerLetter = 4095;
    fmt::format_to_n(text, N - 1, "{}{:03x}", static_cast<char>('A' + label / kLabelsPerLetter),
                     label % kLabelsPerLetter);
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

void setListRoad(ListRoad newRoad)
{
    road = newRoad;
}

CGAlist::Arrays& CGAlist::spareArrays()
{
    static Arrays spare; // a compile runs on one thread at a time, as the error states of its classes require
    return spare;
}

CGAlist::CGAlist(rg_d_bst_desc& block)
    : block_(block), instructions_(std::move(spareArrays().instructions)),
      formPositions_(std::move(spareArrays().formPositions)), labels_(std::move(spareArrays().labels))
{
}

CGAlist::~CGAlist()
{
    exit();
    Arrays& spare = spareArrays();
    spare.instructions = std::move(instructions_);
    spare.formPositions = std::move(formPositions_);
    spare.labels = std::move(labels_);
}

void CGAlist::init()
{
    phaseStarted_ = rg_d_init_comp(kPhase) >= 0;
    if (!phaseStarted_)
        throw Refusal{CG::ERRORS::InitFailed, Message::NotInitialised, "init", CGError::classes::CGCodegen};
    if (road == ListRoad::Interface)
        interface_ = std::make_unique<InterfaceList>(block_.blockObject);
}

bool CGAlist::exit()
{
    interface_.reset();
    instructions_.clear();
    formPositions_.clear();
    labels_.clear();
    return !std::exchange(phaseStarted_, false) || rg_d_exit_comp(kPhase) >= 0;
}

ItemIndex CGAlist::appendThroughInterface(const Item& item, std::optional<Label> label)
{
    Records records = recordsOf(item);
    writeLabel(records.item.target, item.labelNumber);
    if (label) {
        records.item.hasLabel = true;
        writeLabel(records.item.label, *label);
    }
    return interface_->append(records.item, item.operandArea == Area::None ? nullptr : &records.operand);
}

ItemIndex CGAlist::append(const Item& item, std::optional<Label> label)
{
    if (interface_)
        return appendThroughInterface(item, label);
    const Records records = recordsOf(item);
    if (instructions_.size() + 1 == kListFull)
        refuse(Message::CodeTooLong, "add");

    Instruction instruction = instructionOf(item, records);
    const std::optional<uint8_t> form = controller::formPosition(instruction);
    if (!form)
        refuse(Message::ItemNotAppended, "add");
    if (controller::isJump(instruction.operation))
        instruction.value = item.labelNumber;

    const auto position = static_cast<uint32_t>(instructions_.size());
    instructions_.push_back(instruction);
    formPositions_.push_back(*form);
    if (label)
        labels_.push_back({*label, position});
    return static_cast<ItemIndex>(position + 1);
}

void CGAlist::removeLast()
{
    if (interface_)
        return interface_->removeLast();
    if (instructions_.empty())
        refuse(Message::ItemNotAppended, "add");
    instructions_.pop_back();
    formPositions_.pop_back();
    if (!labels_.empty() && labels_.back().position == instructions_.size())
        labels_.pop_back();
}

// Each label stands on one item, and each jump goes to a label that stands.
void CGAlist::resolveJumps()
{
    std::ranges::sort(labels_, {}, &LabelledItem::label);
    const auto twice = std::ranges::adjacent_find(labels_, {}, &LabelledItem::label);
    if (twice != labels_.end())
        refuseToGenerate(Message::NotAssembled);

    for (Instruction& instruction : instructions_) {
        if (!controller::isJump(instruction.operation))
            continue;
        const auto label = static_cast<Label>(instruction.value);
        const auto target = std::ranges::lower_bound(labels_, label, {}, &LabelledItem::label);
        if (target == labels_.end() || target->label != label)
            refuseToGenerate(Message::NotAssembled);
        instruction.value = target->position;
    }
}

void CGAlist::generate()
{
    if (interface_) {
        InterfaceList::Code code = interface_->generate();
        code.bytes.resize(code.bytes.size() + code.bytes.size() % 2);
        return writeCodeArea(&block_, code.bytes, code.networkCount);
    }
    resolveJumps();
    std::vector<uint8_t> code = controller::encode(instructions_, formPositions_);
    if (code.size() > kMaxCodeBytes)
        refuseToGenerate(Message::CodeTooLong);

    code.resize(code.size() + code.size() % 2);
    constexpr uint32_t kOneNetwork = 1;
    writeCodeArea(&block_, code, kOneNetwork);
}

} // namespace codegen
