// Making operands out of addresses and of each other.
#include "codegen/operands/operand.h"

namespace codegen {

// Refuses whatever has no address, through addressOf. Since movedBy clears isWhole, a part of a
// temporary no longer counts as a value temporary.
Operand Operand::part(Type partType, BC_OFFSET bits) const
{
    return variableAt(addressOf(*this).movedBy(bits), partType);
}

Operand variableAt(Address address, Type type)
{
    return {.kind = Operand::Kind::Variable, .type = type, .address = std::move(address)};
}

Operand valueOf(const Temporary& temporary)
{
    // With only `storage` set, the address keeps its defaults: region Local, displacement 0 and
    // whole.
    Operand operand = variableAt({.storage = temporary}, temporary->type);
    operand.isTemporary = true;
    return operand;
}

const Address& addressOf(const Operand& operand)
{
    if (operand.kind != Operand::Kind::Variable)
        refuse(Message::OperandNotAllowed, "addressOf");
    return operand.address;
}

} // namespace codegen
