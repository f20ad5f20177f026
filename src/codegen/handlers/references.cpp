// A reference only works out an address. Code is emitted for the part of it that is not known until run time.
#include "codegen/handlers/references.h"

#include "codegen/handlers/moves.h"

namespace codegen {
namespace {

using Kind = Operand::Kind;

// AKKU1 holds the bits to add.
Address movedByAKKU1(CGCodegen& cg, Address address)
{
    // An address has one run-time offset at most, so an existing one is added to the new bits and
    // the sum replaces it.
    if (address.offset) {
        cg.loadAKKU1(valueOf(address.offset), Keep::Akku1);
        address.offset.reset();
        cg.awl(Operation::AddDint);
    } else if (address.region == Region::Instance) {
        // An instance address without an offset counts from AR2, which has to be part of the sum
        // once the offset is computed. An offset made here already contains it, hence the else.
        cg.awl({Operation::Ar2ToAccu, Operation::AddDint});
    }
    address.offset = cg.takeOffset();
    return address;
}

// The start of the data block that a BLOCK_DB names.
Address dbReference(CGCodegen& cg, const Operand& block)
{
    if (block.kind == Kind::Numbered)
        return {.region = Region::DataBlock, .number = static_cast<uint16_t>(block.value)};

    const Address& number = addressOf(block);
    const bool isInput = number.isWhole && (number.region == Region::Slot || number.region == Region::Instance);
    if (isInput || block.isValueTemporary())
        return {.region = Region::IndirectDb, .via = std::make_shared<Address>(number)};

    // `via` records where the number lies, not the number. The copy fixes it at this point, and
    // the second call finds a temporary and takes the branch above.
    const Operand copy = cg.scratch(Type::BlockDb);
    move(cg, copy, block);
    return dbReference(cg, copy);
}

Address startOf(CGCodegen& cg, const Operand& base)
{
    if (base.type == Type::BlockDb)
        return dbReference(cg, base);
    if (base.kind != Kind::Variable)
        refuseInstruction("reference");
    return base.address;
}

} // namespace

void reference(CGCodegen& cg, InstructionReader& reader, Instruction& instruction)
{
    const Operand& result = instruction.z;
    if (result.isValueTemporary() && (result.type == Type::AnyValue || result.type == Type::PointerValue))
        return move(cg, result, instruction.q1);

    Operand& offset = instruction.q2;
    if (result.kind != Kind::Reference || offset.type != Type::DInt)
        refuseInstruction("reference");
    // Comes before the offset is loaded, because working out the start may emit a move that needs
    // AKKU1.
    Address start = startOf(cg, instruction.q1);
    instruction.q1.release();
    // The offset counts bits, so 16 moves the address by two bytes, and no code is needed to add
    // it.
    if (offset.kind == Kind::Constant)
        return reader.define(result, start.movedBy(offset.value));

    cg.loadAKKU1(offset);
    offset.release();
    reader.define(result, movedByAKKU1(cg, std::move(start)));
}

void cast(InstructionReader& reader, const Instruction& instruction)
{
    const Operand& source = instruction.q1;
    // The source must be a temporary that stands for memory. The result gets the same address
    // under its own type, and no code is emitted.
    if (instruction.z.kind != Kind::Reference || !source.isTemporary || source.isValueTemporary())
        refuseInstruction("cast");
    reader.define(instruction.z, addressOf(source));
}

Operand inInstance(CGCodegen& cg, const Operand& instance, const Operand& formal)
{
    if (formal.kind != Kind::Variable || formal.address.region != Region::Formal)
        refuse(Message::Inconsistent, "inInstance");

    Operand placed = formal;
    // The formal's displacement counts from the start of the instance. Any run-time part, such as
    // an index, is added afterwards, since finding the start may itself use AKKU1.
    placed.address = startOf(cg, instance).movedBy(formal.address.dis);
    if (formal.address.offset) {
        cg.loadAKKU1(valueOf(formal.address.offset));
        placed.address = movedByAKKU1(cg, placed.address);
    }
    return placed;
}

} // namespace codegen
