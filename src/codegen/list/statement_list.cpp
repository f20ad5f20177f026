// Turns item descriptions into instructions, and the finished list into machine code.
#include "codegen/list/statement_list.h"

#include "blockstore/blockstore.h"
#include "codegen/error_log.h"
#include "controller/code/encoding.h"

#include <algorithm>
#include <utility>

namespace codegen {
namespace {

using controller::Form;
using controller::Format;
using controller::Instruction;
using controller::Size;

constexpr blockstore::Phase kPhase = blockstore::Phase::CodeGenerator;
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

// An item says some things in several ways, and carries fields that mean nothing for it. An instruction has one form.
Form formOf(const Item& item)
{
    const Area area = item.operandArea;
    const Mode mode = item.addressingMode;
    if ((area == Area::Constant || area == Area::Parameter) && mode == Mode::SlotNumber)
        return {Area::Constant, Size::Word, Mode::SlotNumber};
    if (area == Area::Constant && mode == Mode::Slot)
        return {Area::Constant, Size::Dword, Mode::Slot};
    if (mode == Mode::CrossingAr1 || mode == Mode::CrossingAr2)
        return {Area::Parameter, sizeOf(item), mode};
    return {.area = area,
            .size = sizeOf(item),
            .mode = mode,
            .format = area == Area::Constant ? formatOf(item) : Format::None,
            .isOutput = area == Area::Peripheral && item.direction == SymbolSubKind::PeripheralOutput};
}

bool isNumbered(const Form& form)
{
    return form.area == Area::Timer || form.area == Area::Counter || form.size == Size::Block;
}

uint32_t valueOf(Operation operation, const Form& form, OperandValue operand)
{
    if (operation == Operation::Parameter)
        return operand.number;
    if (form.mode == Mode::Slot || form.mode == Mode::SlotNumber)
        return operand.byteAddress() / 2;
    if (controller::isRegisterIndirect(form.mode))
        return operand.byteAddress();
    // The count of a shift has 16 bits whatever its type.
    if (form.area == Area::Constant)
        return operand.number & controller::valueMask(controller::isShift(operation) ? Size::Word : form.size);
    if (form.mode == Mode::Direct && isNumbered(form))
        return operand.number;
    return operand.byteAddress() * kByteBits + operand.bitNumber();
}

// Without an area, an item has at most a condition, the format of a block end, or the count of parameters.
Instruction instructionWithoutOperand(const Item& item)
{
    const Format format = item.operation == Operation::BlockEnd ? formatOf(item) : Format::None;
    Instruction instruction{item.operation, {.condition = item.conditionCode, .format = format}};
    if (controller::isParameterCount(instruction))
        instruction.value = item.operandValue;
    return instruction;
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
}

bool CGAlist::exit()
{
    instructions_.clear();
    formPositions_.clear();
    labels_.clear();
    return !std::exchange(phaseStarted_, false) || rg_d_exit_comp(kPhase) >= 0;
}

ItemIndex CGAlist::append(const Item& item, std::optional<Label> label)
{
    const bool hasOperand = item.operandArea != Area::None;
    const OperandValue operand = hasOperand ? operandOf(item) : OperandValue{};
    if (instructions_.size() + 1 == kListFull)
        refuse(Message::CodeTooLong, "add");

    Instruction instruction = instructionWithoutOperand(item);
    if (hasOperand) {
        const Form form = formOf(item);
        instruction = {item.operation, form, valueOf(item.operation, form, operand)};
    }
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
    resolveJumps();
    std::vector<uint8_t> code = controller::encode(instructions_, formPositions_);
    if (code.size() > kMaxCodeBytes)
        refuseToGenerate(Message::CodeTooLong);

    code.resize(code.size() + code.size() % 2);
    constexpr uint32_t kOneNetwork = 1;
    writeCodeArea(&block_, code, kOneNetwork);
}

} // namespace codegen
