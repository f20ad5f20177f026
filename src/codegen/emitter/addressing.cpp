// How an item reaches an address: directly, relative to AR2 in the own instance, through a slot, or through AR1, which
// takes run-time offsets and the pointers of parameters. Loads, stores and bit logic all come through `access`.
#include "codegen/emitter/emitter.h"

namespace codegen {
namespace {

constexpr BC_OFFSET kSlotBits = 16;
// What fits in an item that goes through AR1.
constexpr BC_OFFSET kMaxAr1Offset = 0xFFFE;
constexpr int32_t kMaxAr2Step = 0x7FFF;

Area areaOf(CGREGISTER dataBlockRegister)
{
    return dataBlockRegister == CGREGISTER::Db ? Area::Db : Area::Di;
}

SymbolSubKind directionOf(Region region)
{
    if (region == Region::PeripheralInput)
        return SymbolSubKind::PeripheralInput;
    return region == Region::PeripheralOutput ? SymbolSubKind::PeripheralOutput : SymbolSubKind::None;
}

CGRegMem dataBlockEntry(uint16_t number)
{
    return {CGRegMem::Kind::Constant, Type::BlockDb, number};
}

bool isSlot(const Address& address)
{
    return address.region == Region::Slot && address.isWhole;
}

CGRegMem slotEntry(uint16_t position)
{
    return {CGRegMem::Kind::Slot, Type::Address, position};
}

// The name of what the POINTER or the data block number at `via` leads to.
CGRegMem entryVia(const Address& via)
{
    if (via.storage)
        return via.storage->asRegisterEntry();
    if (via.region == Region::Slot)
        return {CGRegMem::Kind::ViaSlot, Type::Address, via.number};
    return {CGRegMem::Kind::ViaInstance, Type::Address, via.dis};
}

} // namespace

void CGCodegen::access(Item item, const Operand& variable, Keep keep)
{
    const Address& address = addressOf(variable);
    item.dataType = variable.type;
    item.direction = directionOf(address.region);
    if (item.direction != SymbolSubKind::None && variable.type == Type::Bool)
        refuse(Message::OperandNotAllowed, "access");

    item.operandArea = openArea(address, keep);
    if (address.region == Region::Instance && !address.offset)
        return accessInstance(item, address.dis, variable.testOperand);

    const BC_OFFSET dis = address.dis + (address.storage ? appender_.save(*address.storage) : 0);
    if (isSlot(address)) {
        const bool loadsNumber = item.operation == Operation::Load && variable.type == Type::BlockDb;
        item.operandArea = loadsNumber ? Area::Constant : Area::Parameter;
        item.addressingMode = loadsNumber ? Mode::SlotNumber : Mode::Slot;
        item.bitAddress = address.number * kSlotBits;
    } else if (address.isBehindParameter() || address.offset) {
        item.addressingMode = address.isBehindParameter() ? Mode::CrossingAr1 : Mode::InternalAr1;
        item.bitAddress = aimAr1(address, dis, keep);
    } else {
        item.addressingMode = Mode::Direct;
        item.bitAddress = dis;
    }
    appender_.add(item, variable.testOperand);
}

void CGCodegen::accessInstance(Item item, BC_OFFSET dis, uint16_t testOperand)
{
    const bool isFar = dis > kMaxAr2Offset;
    if (isFar)
        saveAR2();
    for (; dis > kMaxAr2Offset; dis -= kMaxAr2Step)
        awl(Operation::AddAr2, integer(kMaxAr2Step));

    item.addressingMode = Mode::InternalAr2;
    item.bitAddress = dis;
    appender_.add(item, testOperand);
    if (isFar)
        restoreAR2();
}

Area CGCodegen::openArea(const Address& address, Keep keep)
{
    switch (address.region) {
    case Region::Input: return Area::Input;
    case Region::Output: return Area::Output;
    case Region::Memory: return Area::Memory;
    case Region::PeripheralInput:
    case Region::PeripheralOutput: return Area::Peripheral;
    case Region::Local: return Area::Local;
    case Region::Slot:
    case Region::Actual: return Area::Parameter;
    case Region::DataBlock: return areaOf(getDbRegister(address.number));
    case Region::Instance:
        if (!hasInstance())
            refuse(Message::NoDataBlockRegister, "getDbRegister");
        return Area::Di;
    case Region::IndirectDb: {
        for (CGREGISTER reg : {CGREGISTER::Db, CGREGISTER::Di})
            if (reuses(reg, entryVia(*address.via)))
                return areaOf(reg);
        const CGREGISTER reg = registers_.chooseDataBlockRegister();
        openDbIndirect(reg, *address.via, keep);
        return areaOf(reg);
    }
    case Region::Formal: break;
    }
    refuse(Message::OperandNotAllowed, "getOperandArea");
}

CGREGISTER CGCodegen::getDbRegister(uint16_t number)
{
    for (CGREGISTER reg : {CGREGISTER::Db, CGREGISTER::Di})
        if (registers_.holds(reg, dataBlockEntry(number)))
            return reg;

    const CGREGISTER reg = registers_.chooseDataBlockRegister();
    openDb(reg, number);
    return reg;
}

void CGCodegen::openDb(CGREGISTER reg, uint16_t number)
{
    if (reg != CGREGISTER::Db && reg != CGREGISTER::Di)
        refuse(Message::BadRegister, "openDb");
    appender_.add(numberItem(Operation::Open, Type::BlockDb, areaOf(reg), number));
    registers_.add(reg, dataBlockEntry(number));
}

void CGCodegen::openDbIndirect(CGREGISTER reg, const Address& via, Keep keep)
{
    const Operand number = readableNumber(variableAt(via, Type::Word), keep);
    appender_.add(itemForNumber(Operation::Open, areaOf(reg), number));
    registers_.add(reg, entryVia(via));
}

Operand CGCodegen::readableNumber(const Operand& variable, Keep keep)
{
    const Address& address = addressOf(variable);
    if (isSlot(address) || (address.region == Region::Local && !address.offset))
        return variable;

    Operand copy = scratch(Type::Word);
    loadAKKU1(variable, keep);
    transferAKKU1(copy);
    if (keep == Keep::Akku1)
        awl(Operation::SwapAccus);
    return copy;
}

Item CGCodegen::itemForNumber(Operation operation, Area area, const Operand& number)
{
    if (number.kind == Operand::Kind::Numbered)
        return numberItem(operation, number.type, area, number.value);

    const Address& address = number.address;
    if (isSlot(address))
        return {operation, number.type, area, Mode::SlotNumber, address.number * kSlotBits};
    const BC_OFFSET base = address.storage ? appender_.save(*address.storage) : 0;
    return {operation, number.type, area, Mode::NumberInLocal, base + address.dis};
}

void CGCodegen::loadSlot(uint16_t position)
{
    appender_.add({Operation::Load, Type::DWord, Area::Constant, Mode::Slot, position * kSlotBits});
    registers_.add(CGREGISTER::Akku1, slotEntry(position));
}

// The base of an address is the pointer of its parameter or, without one, its run-time offset.
void CGCodegen::loadBase(const Address& address, Keep keep)
{
    if (address.region == Region::Slot)
        return loadSlot(address.number);
    if (address.region != Region::Actual)
        return loadAKKU1(valueOf(address.offset), keep);

    // The area pointer means nothing without its block in the DB register.
    const CGRegMem pointer = entryVia(*address.via);
    if (reuses(CGREGISTER::Db, pointer) && loadAKKU1Reg(pointer, keep))
        return;
    openDbIndirect(CGREGISTER::Db, *address.via, keep);
    loadAKKU1(variableAt(address.via->movedBy(kAreaPointerAt), Type::DWord), keep);
    registers_.add(CGREGISTER::Akku1, pointer);
}

bool CGCodegen::ar1Holds(const Address& address) const
{
    if (!address.isBehindParameter())
        return reuses(CGREGISTER::Ar1, address.offset->asRegisterEntry());
    if (address.offset)
        return false;
    // Both halves of a POINTER are read through one fetch of the slot, also without optimizing.
    if (address.region == Region::Slot)
        return registers_.holds(CGREGISTER::Ar1, slotEntry(address.number));
    return reuses(CGREGISTER::Db, entryVia(*address.via)) && reuses(CGREGISTER::Ar1, entryVia(*address.via));
}

// Returns the part of `dis` that is left for the item.
BC_OFFSET CGCodegen::aimAr1(const Address& address, BC_OFFSET dis, Keep keep)
{
    const bool fitsItem = dis <= kMaxAr1Offset;
    if (fitsItem && ar1Holds(address))
        return dis;
    if (fitsItem && !address.isBehindParameter() && !heldAnywhere(valueOf(address.offset))) {
        appender_.add(localItem(Operation::LoadAr1, Type::DWord, appender_.save(*address.offset)));
        registers_.add(CGREGISTER::Ar1, address.offset->asRegisterEntry());
        return dis;
    }

    // Adding an offset to a pointer takes both accumulators, so what is to be kept waits in the local data.
    const bool isSum = address.isBehindParameter() && address.offset;
    std::optional<Operand> parked;
    if (isSum && keep == Keep::Akku1) {
        parked = scratch(Type::DWord);
        transferAKKU1(*parked);
    }
    loadBase(address, isSum ? Keep::Nothing : keep);
    if (isSum) {
        loadAKKU1(valueOf(address.offset), Keep::Akku1);
        awl(Operation::AddDint);
    }
    if (!fitsItem)
        addCst(Type::DInt, dis);
    transferAKKU1(CGREGISTER::Ar1);

    if (parked)
        loadAKKU1(*parked);
    else if (keep == Keep::Akku1)
        awl(Operation::SwapAccus);
    return fitsItem ? dis : 0;
}

} // namespace codegen
