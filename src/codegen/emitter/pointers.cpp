// Builds pointers from their parts: ANY header, data block number and area pointer.
#include "codegen/emitter/pointers.h"

namespace codegen {
namespace {

using controller::areaPointer;
using controller::PointerArea;

// An area pointer alone reaches these.
bool isFixedArea(Region region)
{
    return region <= Region::Local;
}

PointerArea pointerAreaOf(Region region)
{
    switch (region) {
    case Region::Input: return PointerArea::Input;
    case Region::Output: return PointerArea::Output;
    case Region::Memory: return PointerArea::Memory;
    case Region::PeripheralInput:
    case Region::PeripheralOutput: return PointerArea::Peripheral;
    case Region::Local: return PointerArea::CallerLocal;
    case Region::Instance:
    case Region::DataBlock:
    case Region::IndirectDb: return PointerArea::Db;
    default: refuseInstruction("getAreaReference");
    }
}

BC_OFFSET fixedBitsOf(CGCodegen& cg, const Address& address)
{
    return address.dis + (address.storage ? cg.appender().save(*address.storage) : 0);
}

void addCst(CGCodegen& cg, BC_OFFSET bits)
{
    if (bits != 0)
        cg.addCst(Type::DInt, bits);
}

// In place of an area pointer, a block, timer or counter has its type code and its number.
void loadNumberReference(CGCodegen& cg, const Operand& operand)
{
    const uint32_t typeCode = uint32_t{anyTypeCodeOf(operand.type)} << 24;
    if (operand.kind == Operand::Kind::Numbered)
        return cg.loadAKKU1(dword(typeCode | operand.value));
    cg.loadAKKU1(operand);
    cg.awl(Operation::AndDword, dword(0xFFFF));
    cg.orCst(Type::DWord, typeCode);
}

void loadParameterReference(CGCodegen& cg, const Address& address)
{
    if (address.region == Region::Slot)
        cg.loadSlot(address.number);
    else
        cg.loadAKKU1(variableAt(address.via->movedBy(kAreaPointerAt), Type::DWord));
    addCst(cg, address.dis);
    if (address.offset) {
        cg.loadAKKU1(valueOf(address.offset), Keep::Akku1);
        cg.awl(Operation::AddDint);
    }
}

} // namespace

std::optional<uint32_t> directPointerTo(CGCodegen& cg, const Address& address)
{
    if (!isFixedArea(address.region) || address.offset)
        return std::nullopt;
    return areaPointer(pointerAreaOf(address.region), fixedBitsOf(cg, address));
}

void getDbNumber(CGCodegen& cg, const Operand& operand)
{
    if (operand.kind == Operand::Kind::Nil || isNumbered(operand.type))
        return cg.loadAKKU1(word(0));

    const Address& address = addressOf(operand);
    switch (address.region) {
    case Region::Instance: return cg.awl(Operation::LoadDiNumber);
    case Region::DataBlock: return cg.loadAKKU1(word(address.number));
    case Region::Actual: return cg.loadAKKU1(variableAt(*address.via, Type::Word));
    case Region::IndirectDb: return cg.loadAKKU1(variableAt(*address.via, Type::BlockDb));
    case Region::Formal: refuseInstruction("getDbNumber");
    default: return cg.loadAKKU1(word(0));
    }
}

bool getAreaReference(CGCodegen& cg, const Operand& operand)
{
    if (operand.kind == Operand::Kind::Nil) {
        cg.loadAKKU1(dword(0));
        return false;
    }
    if (isNumbered(operand.type)) {
        loadNumberReference(cg, operand);
        return false;
    }

    const Address& address = addressOf(operand);
    if (address.isBehindParameter()) {
        loadParameterReference(cg, address);
        return false;
    }

    const PointerArea area = pointerAreaOf(address.region);
    const BC_OFFSET bits = fixedBitsOf(cg, address);
    if (address.offset) {
        cg.loadAKKU1(valueOf(address.offset));
        addCst(cg, bits);
        cg.orCst(Type::DWord, areaPointer(area, 0));
    } else if (address.region == Region::Instance) {
        cg.awl(Operation::Ar2ToAccu);
        addCst(cg, bits);
    } else {
        cg.loadAKKU1(dword(areaPointer(area, bits)));
    }
    return area == PointerArea::CallerLocal;
}

void setMemoryReference(CGCodegen& cg, const Operand& destination, const Operand& operand)
{
    getDbNumber(cg, operand);
    cg.transferAKKU1(destination.part(Type::Word, 0));
    getAreaReference(cg, operand);
    cg.transferAKKU1(destination.part(Type::DWord, kAreaPointerAt));
}

void setAnyReference(CGCodegen& cg, const Operand& destination, const Operand& operand, AnyPurpose purpose)
{
    cg.loadAKKU1(dword(anyHeaderOf(operand, purpose)));
    cg.transferAKKU1(destination.part(Type::DWord, 0));
    setMemoryReference(cg, destination.part(Type::Pointer, kAnyPointerAt), operand);
}

} // namespace codegen
