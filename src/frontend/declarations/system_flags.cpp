// Declares the three flags and gives them their operand records.
#include "frontend/declarations/system_flags.h"

#include "frontend/context.h"
#include "frontend/interface/block_interface.h"

namespace frontend {

namespace {

constexpr uint16_t kEnoMachineFlag = 1;

} // namespace

// Needs the entry that reserveIdent() creates, so that has to run first.
void RCSystemFlag::init()
{
    rcAddLocalDataEntry(context_, *entry_);
}

void RCSystemFlag::declare(std::string_view name, DeclarationClass declarationClass, Access access)
{
    IdentifierTable& identifiers = context_.identifiers;
    // A flag without access is created outside the global scope, so EN does not occupy its name
    // there as ENO and OK do.
    entry_ = access == Access::None ? identifiers.rcNewIdentifier(name, declarationClass)
                                    : identifiers.rcDeclareIdentifier(name, declarationClass, Scope::Global);
    // Tested before the entry is used below.
    if (!entry_)
        context_.diagnostics.fatal(Message::FlagsNotCreated);
    entry_->type = context_.types.rcTypeOfCode(TypeCode::Bool);
    entry_->access = access;
}

void RCEnFlag::reserveIdent()
{
    declare("EN", DeclarationClass::Temporary, Access::None);
}

void RCEnoFlag::reserveIdent()
{
    declare("ENO", DeclarationClass::Flag, Access::ReadOnly);
    context_.block.eno = entry_;
}

void RCEnoFlag::init()
{
    // Replaces the base version: ENO gets a machine flag as its operand and no entry in the local
    // data.
    entry_->operandNumber = context_.streams.addOperand(
        {.objectClass = ObjectClass::MachineFlag, .type = TypeCode::Bool, .number = kEnoMachineFlag});
}

void RCOkFlag::reserveIdent()
{
    declare("OK", DeclarationClass::Temporary, Access::ReadWrite);
    // Remembered so that the declaration part can refuse a view of this flag.
    context_.block.ok = entry_;
}

} // namespace frontend
