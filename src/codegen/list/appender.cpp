// Appending an item, and the spills that must come before it.
#include "codegen/list/appender.h"

#include <algorithm>
#include <utility>

namespace codegen {
namespace {

Operation storeOf(CGREGISTER reg)
{
    switch (reg) {
    case CGREGISTER::Rlo: return Operation::Assign;
    case CGREGISTER::Ar1: return Operation::TransferAr1;
    case CGREGISTER::Ar2: return Operation::TransferAr2;
    default: return Operation::Transfer;
    }
}

bool isAddressRegister(CGREGISTER reg)
{
    return reg == CGREGISTER::Ar1 || reg == CGREGISTER::Ar2;
}

// Two of them in a row undo each other.
bool isExchange(Operation operation)
{
    return operation == Operation::SwapAccus || operation == Operation::SwapArs;
}

bool canBeSavedFrom(CGREGISTER reg, const CGRegMem& entry)
{
    return !isAddressRegister(reg) || bitsOf(entry.type) == kDwordBits;
}

} // namespace

void CGAlistRegister::add(const Item& item, uint16_t testOperand)
{
    if (cancelsExchange(item)) {
        list_.removeLast();
        endsInExchange_ = std::nullopt;
        changeRegister(registers_, item);
        return;
    }
    if (item.firstCheck)
        closeLogicString();
    // A pending label goes on the first item of a spill, or a jump to it would skip the store.
    saveModifiedRegister(item);

    endsInExchange_ = std::nullopt;
    if (isExchange(item.operation) && !pendingLabel_ && !options_.debugInfo)
        endsInExchange_ = item.operation;
    const ItemIndex index = list_.append(item, std::exchange(pendingLabel_, std::nullopt));
    changeRegister(registers_, item);
    testPositions_.bindStatements(index);
    testPositions_.setTestOpdPosition(testOperand, index);
}

void CGAlistRegister::setLabelNumber(Label label)
{
    if (pendingLabel_)
        add({Operation::Clear});
    registers_.forgetAllAtLabel();
    pendingLabel_ = label;
}

bool CGAlistRegister::cancelsExchange(const Item& item) const
{
    return isExchange(item.operation) && endsInExchange_ == item.operation && !pendingLabel_;
}

void CGAlistRegister::closeLogicString()
{
    saveRegister(CGREGISTER::Rlo);
    if (registers_.logicString != LogicString::Closed)
        add({Operation::Clear});
}

bool CGAlistRegister::losesValue(RegisterSet destroyed, CGREGISTER reg) const
{
    const auto isLost = [&](const CGRegMem& entry) {
        const auto keepsIt = [&](CGREGISTER other) {
            return !(destroyed & registerBit(other)) && canBeSavedFrom(other, entry) && registers_.holds(other, entry);
        };
        return entry.getTransfer() && std::ranges::none_of(kValueRegisters, keepsIt);
    };
    return std::ranges::any_of(registers_.contents(reg), isLost);
}

void CGAlistRegister::saveModifiedRegister(const Item& item)
{
    const RegisterSet destroyed = destroyedBy(item);
    // Saving the RLO would end the very string that the item continues.
    if (combinesWithRlo(item) && losesValue(destroyed, CGREGISTER::Rlo))
        refuse(Message::RegisterNotSaved, "saveModifiedRegister");

    // A register that the item leaves alone keeps what it holds, unless it is an address register, which keeps only
    // double words.
    for (CGREGISTER reg : kValueRegisters)
        if ((isAddressRegister(reg) || destroyed & registerBit(reg)) && losesValue(destroyed, reg))
            saveRegister(reg);
}

void CGAlistRegister::saveRegister(CGREGISTER reg)
{
    if (reg == CGREGISTER::Akku2 && registers_.liveOperand(reg)) {
        add({Operation::SwapAccus});
        saveRegister(CGREGISTER::Akku1);
        add({Operation::SwapAccus});
    }
    while (CGTmpAddInfo* temporary = registers_.liveOperand(reg)) {
        temporary->isUnsaved = false;
        add(localItem(storeOf(reg), temporary->type, temporaries_.address(*temporary)));
    }
}

void CGAlistRegister::saveRegister()
{
    for (CGREGISTER reg : kValueRegisters)
        saveRegister(reg);
}

BC_OFFSET CGAlistRegister::save(CGTmpAddInfo& temporary)
{
    if (temporary.isUnsaved) {
        const std::optional<CGREGISTER> holder = registers_.heldAnywhere(temporary.asRegisterEntry());
        if (!holder)
            refuse(Message::RegisterNotSaved, "saveRegister");
        saveRegister(*holder);
    }
    return temporaries_.address(temporary);
}

} // namespace codegen
