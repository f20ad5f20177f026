// Writes the operand records of global objects. An address gets a record at each use, a data block once.
#include "frontend/operands/global_operands.h"

#include "frontend/context.h"
#include "frontend/types/type_reference.h"

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

constexpr uint32_t kBitsInByte = 8;

bool isArea(ObjectClass objectClass)
{
    using enum ObjectClass;
    return isOneOf(objectClass, Input, Output, Memory, PeripheralInput, PeripheralOutput, DataBlockArea);
}

void rcSetRecordAddress(OperandRecord& record, const AbsoluteOperand& address)
{
    record.type = address.type;
    record.address = address.type == Bool ? address.number * kBitsInByte + address.bit : address.number;
    record.widthCode = rcWidthCode(address.type);
}

bool isOwnFunctionValue(const Context& context, const AbsoluteOperand& address)
{
    return context.block.returnValue && address.objectClass == ObjectClass::FC &&
           address.number == context.data.blockNumber;
}

Identifier* findDataBlockEntry(const Context& context, const std::string& name)
{
    return context.identifiers.rcFindIdentifier(name, Scope::Global);
}

Identifier* declareDataBlock(Context& context, const std::string& name, const OperandRecord& record, const Type* type)
{
    Identifier* entry = context.identifiers.rcDeclareIdentifier(name, DeclarationClass::DataBlock, Scope::Global);
    entry->type = type;
    entry->number = record.number;
    entry->operandNumber = context.streams.addOperand(record);
    return entry;
}

Identifier* structuredDataBlock(Context& context, uint16_t number)
{
    const std::string name = internalName("STRDB" + std::to_string(number));
    if (Identifier* entry = findDataBlockEntry(context, name))
        return entry;
    const Type* type = context.environment.rcTypeOfDataBlock(number);
    if (!type)
        return nullptr;
    const OperandRecord record{.objectClass = ObjectClass::DataBlockArea,
                               .type = type->code,
                               .number = number,
                               .typeKey = typeKeyOf(context, *type)};
    return declareDataBlock(context, name, record, type);
}

} // namespace

uint8_t rcWidthCode(TypeCode type)
{
    if (type == Bool)
        return static_cast<uint8_t>(Bool);
    if (isOneOf(type, Byte, Char))
        return static_cast<uint8_t>(Byte);
    if (isOneOf(type, Word, Int, JvTime))
        return static_cast<uint8_t>(Word);
    return isBetween(type, DWord, Time) ? static_cast<uint8_t>(DWord) : 0;
}

Access accessOf(ObjectClass objectClass)
{
    if (objectClass == ObjectClass::PeripheralOutput)
        return Access::WriteOnly;
    return isArea(objectClass) && objectClass != ObjectClass::PeripheralInput ? Access::ReadWrite : Access::ReadOnly;
}

Operand writtenAs(Operand operand, const AbsoluteOperand& address, SourcePosition position)
{
    operand.identKind = address.symbolic ? RG_IDENT_KIND::ProjectSymbol : RG_IDENT_KIND::AbsoluteAddress;
    return operand.at(position);
}

uint16_t rcWriteAreaRecord(Context& context, const AbsoluteOperand& address)
{
    OperandRecord record{.objectClass = address.objectClass};
    if (isArea(address.objectClass))
        rcSetRecordAddress(record, address);
    else
        record.number = static_cast<uint16_t>(address.number);

    if (address.objectClass == ObjectClass::DataBlockArea) {
        record.number = address.dataBlock;
        record.typeKey = typeKeyOf(context, *context.types.rcTypeOfCode(address.type));
        context.environment.rcAddToLoadList(TCSRV_DB, address.dataBlock);
    } else if (address.objectClass == ObjectClass::SDB) {
        record.type = kDataBlockType;
    }
    return context.streams.addOperand(record);
}

Value rcDirectOperand(Context& context, const AbsoluteOperand& address, SourcePosition position)
{
    if (isOwnFunctionValue(context, address)) {
        Identifier* result = context.block.returnValue;
        Operand operand = operandOf(*result).at(position);
        // Named by its symbol, the value is shown by that symbol.
        if (address.symbolic)
            operand.identKind = RG_IDENT_KIND::ProjectSymbol;
        return {operand, result->type, result, result->access};
    }
    if (address.type == Void) {
        context.diagnostics.error(Message::InvalidUseOfName, position);
        return erroneousValue(context);
    }
    const Operand operand = Operand::record(address.type, rcWriteAreaRecord(context, address));
    return {.operand = writtenAs(operand, address, position),
            .type = context.types.rcTypeOfCode(address.type),
            .access = accessOf(address.objectClass)};
}

Operand dataBlockOperand(Context& context, uint16_t number)
{
    const std::string name = internalName("_DB" + std::to_string(number));
    const Identifier* entry = findDataBlockEntry(context, name);
    if (!entry) {
        const OperandRecord record{.objectClass = ObjectClass::DB, .type = kDataBlockType, .number = number};
        entry = declareDataBlock(context, name, record, context.types.rcTypeOfCode(BlockDb));
    }
    return operandOf(*entry);
}

Value rcDbOperand(Context& context, const AbsoluteOperand& dataBlock, SourcePosition position)
{
    context.diagnostics.setPosition(position);
    if (dataBlock.number == 0 || dataBlock.number > kLargestBlockNumber) {
        context.diagnostics.error(dataBlock.number == 0 ? Message::DataBlockZero : Message::BlockNumberTooLarge);
        return erroneousValue(context);
    }
    Identifier* entry = structuredDataBlock(context, static_cast<uint16_t>(dataBlock.number));
    if (!entry) {
        if (!context.environment.reportRefusedDataBlock(static_cast<uint16_t>(dataBlock.number)))
            context.diagnostics.error(Message::InvalidDataBlockAccess, position);
        return erroneousValue(context);
    }
    // Reached by its components' names the data block is needed as much as by its words.
    context.environment.rcAddToLoadList(TCSRV_DB, static_cast<uint16_t>(dataBlock.number));
    return {writtenAs(operandOf(*entry), dataBlock, position), entry->type, entry, Access::ReadWrite};
}

} // namespace frontend
