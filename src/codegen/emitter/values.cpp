// Loads and stores. With optimizing on, a load takes its value from a register that holds it, and the store into a
// temporary is left to the appender, which emits it only if the value would otherwise be lost. An operand that the
// debugger observes always gets an item of its own.
#include "codegen/emitter/emitter.h"

#include <utility>

namespace codegen {
namespace {

using Kind = Operand::Kind;

// The name under which the registers know the operand, if it has one.
std::optional<CGRegMem> entryOf(const Operand& operand)
{
    if (operand.kind == Kind::Constant)
        return CGRegMem{CGRegMem::Kind::Constant, operand.type, operand.value};
    if (operand.isValueTemporary())
        return operand.address.storage->asRegisterEntry();

    const Address& address = operand.address;
    if (operand.kind != Kind::Variable || address.storage || address.offset)
        return std::nullopt;
    if (address.region == Region::Local)
        return CGRegMem{CGRegMem::Kind::Local, operand.type, address.dis};
    if (address.region == Region::Instance)
        return CGRegMem{CGRegMem::Kind::Static, operand.type, address.dis};
    return std::nullopt;
}

// What combining the RLO with a constant comes down to.
Operation combinationWithConstant(Operation logic, bool value)
{
    const bool negates = logic == Operation::AndNot || logic == Operation::OrNot || logic == Operation::XorNot;
    const bool operand = value != negates;
    if (logic == Operation::And || logic == Operation::AndNot)
        return operand ? Operation::None : Operation::Clear;
    if (!operand)
        return Operation::None;
    return logic == Operation::Or || logic == Operation::OrNot ? Operation::Set : Operation::Not;
}

void requireBool(const Operand& operand, const char* method)
{
    if (operand.type != Type::Bool)
        refuse(Message::OperandNotAllowed, method);
}

constexpr const char* kLoadAkku1Text = "loadAKKU1( BCInstructionOp*, BCInstructionOp* )";
constexpr const char* kTransferArText = "transferAR (const enum CGREGISTER, BCInstructionOp*, BCInstructionOp* )";
constexpr const char* kLoadVkeText = "loadVKE(BCInstructionOp*, BCInstructionOp*)";
constexpr const char* kConcatVkeText = "concatVKE(BCInstructionOp*, const enum CONCAT,BCInstructionOp*)";

// A number says where to jump or what to observe, and a BOOL constant is a state of the RLO.
bool isAccumulatorValue(const Operand& operand)
{
    return operand.kind != Kind::Number && (operand.kind != Kind::Constant || operand.type != Type::Bool);
}

// A STRING of the block's own or global data is read by its first double word: its lengths and two characters.
bool isListedString(const Operand& operand)
{
    return operand.type == Type::String && operand.kind == Kind::Variable && !operand.isTemporary;
}

} // namespace

std::optional<CGRegMem> CGCodegen::reusableEntryOf(const Operand& operand) const
{
    return options_.optimize && !operand.isObserved() ? entryOf(operand) : std::nullopt;
}

bool CGCodegen::holds(CGREGISTER reg, const Operand& operand) const
{
    const std::optional<CGRegMem> entry = reusableEntryOf(operand);
    return entry && registers_.holds(reg, *entry);
}

bool CGCodegen::heldAnywhere(const Operand& operand) const
{
    const std::optional<CGRegMem> entry = reusableEntryOf(operand);
    return entry && registers_.heldAnywhere(*entry);
}

void CGCodegen::remember(CGREGISTER reg, const Operand& operand)
{
    if (const std::optional<CGRegMem> entry = entryOf(operand))
        registers_.add(reg, *entry);
}

// False when no register holds the entry.
bool CGCodegen::loadAKKU1Reg(const CGRegMem& entry, Keep keep)
{
    if (reuses(CGREGISTER::Akku1, entry)) {
        if (keep == Keep::Akku1)
            duplicateAKKU1();
        return true;
    }
    for (CGREGISTER source : {CGREGISTER::Akku2, CGREGISTER::Ar1, CGREGISTER::Ar2}) {
        if (reuses(source, entry)) {
            loadAKKU1(source);
            return true;
        }
    }
    return false;
}

void CGCodegen::markAccumulatorLoaded()
{
    if (loaded_.akku1)
        loaded_.akku2 = true;
    loaded_.akku1 = true;
}

void CGCodegen::loadAKKU1(const Operand& operand, Keep keep)
{
    markAccumulatorLoaded();
    if (operand.kind == Kind::Numbered)
        return loadAKKU1(word(operand.value));
    if (!isAccumulatorValue(operand))
        refuse(Message::OperandNotAllowed, kLoadAkku1Text);
    if (isListedString(operand))
        return access({Operation::Load}, operand.part(Type::DWord, 0), keep);
    if (!fitsAccumulator(operand.type))
        refuse(Message::TypeNotSupported, kLoadAkku1Text);

    const std::optional<CGRegMem> entry = reusableEntryOf(operand);
    if (entry && loadAKKU1Reg(*entry, keep))
        return;
    if (operand.kind == Kind::Constant)
        appender_.add(numberItem(Operation::Load, operand.type, Area::Constant, operand.value), operand.testOperand);
    else
        access({Operation::Load}, operand, keep);
    remember(CGREGISTER::Akku1, operand);
}

void CGCodegen::transferAKKU1(const Operand& destination)
{
    if (!fitsAccumulator(destination.type))
        refuse(Message::TypeNotSupported, "transferAKKU1");
    store(CGREGISTER::Akku1, destination);
}

void CGCodegen::testBit(Item item, const Operand& operand, Keep keep)
{
    if (operand.kind != Kind::Eno)
        return access(item, operand, keep);
    item.conditionCode = Condition::BinaryResult;
    appender_.add(item, operand.testOperand);
}

void CGCodegen::fetchVKE(const Operand& operand, Keep keep)
{
    requireBool(operand, "loadVKE");
    if (operand.kind == Kind::Constant)
        appender_.add({operand.value ? Operation::Set : Operation::Clear}, operand.testOperand);
    else
        testBit({.operation = Operation::And, .firstCheck = true}, operand, keep);
    remember(CGREGISTER::Rlo, operand);
}

void CGCodegen::loadVKE(const Operand& operand, Keep keep)
{
    if (loaded_.rlo)
        refuse(Message::Inconsistent, kLoadVkeText);
    if (operand.type != Type::Bool)
        refuse(Message::OperandNotAllowed, kLoadVkeText);
    if (!holds(CGREGISTER::Rlo, operand))
        fetchVKE(operand, keep);
    loaded_.rlo = true;
}

void CGCodegen::beginLogicString(Operand& first)
{
    // Whatever else lives in the RLO must be saved now, which ends the string, and not in the middle of the new one.
    const Temporary& own = first.address.storage;
    for (const CGRegMem& entry : registers_.contents(CGREGISTER::Rlo)) {
        const bool diesHere = entry.temporary == own.get() && own.use_count() == 1;
        if (entry.getTransfer() && !diesHere) {
            appender_.saveRegister(CGREGISTER::Rlo);
            break;
        }
    }
    if (registers_.logicString != LogicString::Open || !holds(CGREGISTER::Rlo, first))
        fetchVKE(first, Keep::Nothing);
    first.release();
    loaded_.rlo = true;
}

void CGCodegen::concatVKE(const Operand& operand, Operation logic)
{
    if (!loaded_.rlo)
        refuse(Message::Inconsistent, kConcatVkeText);
    requireBool(operand, kConcatVkeText);
    if (operand.kind != Kind::Constant)
        return testBit({logic}, operand, Keep::Nothing);

    const Operation combination = combinationWithConstant(logic, operand.value != 0);
    if (combination != Operation::None)
        awl(combination);
}

void CGCodegen::transferVKE(const Operand& destination)
{
    requireBool(destination, "transferVKE");
    if (destination.kind == Kind::Eno)
        return appender_.add({Operation::Save}, destination.testOperand);
    store(CGREGISTER::Rlo, destination);
}

// The registers that load takes an operand from, in the order it looks, with the flag that it sets.
constexpr std::pair<CGREGISTER, bool CGCodegen::Loaded::*> kHolders[] = {
    {CGREGISTER::Akku1, &CGCodegen::Loaded::akku1},
    {CGREGISTER::Akku2, &CGCodegen::Loaded::akku2},
    {CGREGISTER::Ar1, &CGCodegen::Loaded::ar1},
    {CGREGISTER::Ar2, &CGCodegen::Loaded::ar2},
};

// A BOOL, a number and anything that no register holds go through loadAKKU1, which refuses what it cannot load.
CGREGISTER CGCodegen::load(const Operand& operand)
{
    if (const std::optional<CGRegMem> entry = isAccumulatorValue(operand) ? reusableEntryOf(operand) : std::nullopt) {
        for (const auto& [reg, flag] : kHolders) {
            if (reuses(reg, *entry)) {
                loaded_.*flag = true;
                return reg;
            }
        }
    }
    loadAKKU1(operand);
    return CGREGISTER::Akku1;
}

void CGCodegen::loadAKKU1OrVKE(const Operand& operand)
{
    if (operand.type == Type::Bool)
        loadVKE(operand);
    else
        loadAKKU1(operand);
}

void CGCodegen::transfer(const Operand& destination)
{
    if (destination.type == Type::Bool)
        transferVKE(destination);
    else
        transferAKKU1(destination);
}

void CGCodegen::store(CGREGISTER reg, const Operand& destination)
{
    const Address& address = addressOf(destination);
    if (address.region == Region::PeripheralInput)
        refuse(Message::OperandNotAllowed, "transferAKKU1");

    forgetStale(destination);
    if (destination.isValueTemporary() && address.storage->mayStayInRegister && reusableEntryOf(destination))
        address.storage->isUnsaved = true;
    else if (reg == CGREGISTER::Rlo)
        access({Operation::Assign}, destination, Keep::Nothing);
    else
        access({Operation::Transfer}, destination, Keep::Akku1);
    remember(reg, destination);
}

// TAR1 and TAR2 store a double word. Neither may take the register that it stores to reach the destination, and the
// debugger sees a value only in AKKU1.
bool CGCodegen::canStoreAddressRegister(CGREGISTER source, const Operand& destination) const
{
    const Address& address = destination.address;
    if (bitsOf(destination.type) != kDwordBits || destination.isObserved() || address.offset || !address.isWhole)
        return false;
    switch (address.region) {
    case Region::Memory:
    case Region::Local:
    case Region::DataBlock: return true;
    case Region::Instance: return source == CGREGISTER::Ar1 || address.dis <= kMaxAr2Offset;
    default: return false;
    }
}

void CGCodegen::transferAR(CGREGISTER source, const Operand& destination)
{
    if (source != CGREGISTER::Ar1 && source != CGREGISTER::Ar2)
        refuse(Message::BadRegister, kTransferArText);
    (source == CGREGISTER::Ar1 ? loaded_.ar1 : loaded_.ar2) = false;
    if (destination.kind != Kind::Variable)
        refuse(Message::OperandNotAllowed, kTransferArText);
    if (!canStoreAddressRegister(source, destination))
        return transferARThroughAKKU1(source, destination);

    // AR2 belongs to the instance, so only AR1 may keep a value that is stored later.
    forgetStale(destination);
    const Temporary& storage = destination.address.storage;
    const bool defers = source == CGREGISTER::Ar1 && destination.isValueTemporary() && storage->mayStayInRegister &&
                        reusableEntryOf(destination);
    if (defers)
        storage->isUnsaved = true;
    else
        access({source == CGREGISTER::Ar1 ? Operation::TransferAr1 : Operation::TransferAr2}, destination,
               Keep::Nothing);
    if (source == CGREGISTER::Ar1)
        remember(source, destination);
}

void CGCodegen::transferARThroughAKKU1(CGREGISTER source, const Operand& destination)
{
    std::optional<Operand> akku1;
    std::optional<Operand> akku2;
    if (loaded_.akku1) {
        akku1 = scratch(Type::DWord);
        transferAKKU1(*akku1);
    }
    if (loaded_.akku2) {
        swapAKKU1AKKU2();
        akku2 = scratch(Type::DWord);
        transferAKKU1(*akku2);
    }
    const Loaded before = std::exchange(loaded_, {});
    loadAKKU1(source);
    transferAKKU1(destination);
    for (const std::optional<Operand>& saved : {akku2, akku1})
        if (saved)
            loadAKKU1(*saved);
    loaded_ = before;
}

// Variables are compared by the bits that they occupy, which covers views, components and whole structures alike.
void CGCodegen::forgetStale(const Operand& destination)
{
    const Address& address = destination.address;
    if (address.storage) {
        address.storage->isUnsaved = false;
        return registers_.removeEverywhere(address.storage->asRegisterEntry());
    }
    if (destination.type == Type::BlockDb) {
        registers_.forgetStale(CGRegMem::Kind::ViaSlot);
        registers_.forgetStale(CGRegMem::Kind::ViaInstance);
    }
    if (const std::optional<CGRegMem> entry = entryOf(destination))
        return registers_.forgetStale(entry->kind, address.dis, address.dis + bitsOf(destination.type));

    switch (address.region) {
    case Region::Local: return registers_.forgetStale(CGRegMem::Kind::Local);
    // A data block, or what a pointer names, may be the own instance.
    case Region::Instance:
    case Region::DataBlock:
    case Region::IndirectDb:
    case Region::Actual: return registers_.forgetStale(CGRegMem::Kind::Static);
    default: return;
    }
}

} // namespace codegen
