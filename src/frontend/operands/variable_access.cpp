// Resolves names and components.
#include "frontend/operands/variable_access.h"

#include "frontend/context.h"
#include "frontend/declarations/names.h"
#include "frontend/expressions/literals.h"
#include "frontend/operands/global_operands.h"
#include "frontend/types/type_reference.h"

#include <utility>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

constexpr uint32_t kLastBit = 7;

struct Member {
    Identifier* entry;
    size_t number; // its place in the structure or the interface, from 1
};

VariableAccess refuse(Context& context, Message message, const Token& token)
{
    context.diagnostics.error(message, token.position, token.code == TokenCode::IDENT ? token.text : "");
    return erroneousAccess(context);
}

Value rcOperandOfEntry(Context& context, Identifier& entry, SourcePosition position)
{
    if (entry.isConstant())
        return namedConstantValue(context, entry, position);
    const Access access = entry.type->code == BlockDb ? Access::ReadWrite : entry.access;
    return {operandOf(entry).at(position), entry.type, &entry, access};
}

VariableAccess rcAbsoluteAccess(Context& context, const AbsoluteOperand& address, SourcePosition position, Need need)
{
    if (address.objectClass == ObjectClass::DB)
        return {erroneousValue(context), position, need, address};
    if (address.type == TypeCode::Erroneous)
        return {erroneousValue(context), position, need};
    return {rcDirectOperand(context, address, position), position, need};
}

std::optional<Member> rcFindComponent(const Type& structure, std::string_view name)
{
    const auto index = findMember(structure.components, name);
    return index ? std::optional(Member{structure.components[*index], *index + 1}) : std::nullopt;
}

// The instance holds only a pointer to such an in-out.
bool isPassedByReference(const Identifier& member)
{
    const TypeCode type = member.type->code;
    return member.declarationClass == DeclarationClass::InOut && !isElementary(type) &&
           !isOneOf(type, BlockFb, BlockFc, BlockDb, BlockSdb, Counter, Timer);
}

std::optional<Member> rcFindInstanceComponent(const Identifier& block, std::string_view name)
{
    size_t before = 0;
    for (const auto* section : {&block.inputs, &block.outputs, &block.inOuts, &block.statics}) {
        const auto index = findMember(*section, name);
        if (index && !isPassedByReference(*(*section)[*index]))
            return Member{(*section)[*index], before + *index + 1};
        before += section->size();
    }
    return std::nullopt;
}

void enter(Value& value, Identifier& member, const Operand& operand)
{
    if (value.isDataBlockName())
        value.entry = &member;
    value.operand = operand;
    value.type = member.type;
}

void select(Context& context, Value& value, const Member& member)
{
    Operand number = Operand::number(static_cast<uint16_t>(member.number));
    number.structureKey = typeKeyOf(context, *value.type);
    Operand component = Operand::reference(Address).at(value.operand.position());
    context.emitter.rcEmit(INSTR_CODE::Select, &component, &value.operand, &number);
    enter(value, *member.entry, component);
}

VariableAccess structureComponent(Context& context, VariableAccess access, const Token& name)
{
    const auto component = rcFindComponent(*access.value.type, name.text);
    if (!component && !name.text.starts_with('#') &&
        rcFindComponent(*access.value.type, "#" + std::string(name.text))) {
        context.diagnostics.error(Message::NoSuchComponent, name.position, name.text,
                                  rcReachedWithHash(context, name.text));
        return erroneousAccess(context);
    }
    if (!component)
        return refuse(context, Message::NoSuchComponent, name);
    select(context, access.value, *component);
    return access;
}

Operand instanceOperand(Context& context, const Value& instance)
{
    Operand operand = instance.operand;
    if (instance.isDataBlockName()) {
        operand = dataBlockOperand(context, instance.entry->number).at(operand.position());
        operand.identKind = instance.operand.identKind;
    }
    return operand;
}

VariableAccess instanceMember(Context& context, VariableAccess access, const Token& name)
{
    Value& value = access.value;
    const auto member = rcFindInstanceComponent(*value.type->block, name.text);
    if (!member)
        return refuse(context, Message::NoSuchParameter, name);

    const bool isOwnOutput = value.operand.isRecord() && member->entry->declarationClass == DeclarationClass::Output;
    if (isOwnOutput && access.need == Need::Value) {
        access.instance = instanceOperand(context, value);
        enter(value, *member->entry, operandOf(*member->entry));
    } else {
        select(context, value, *member);
    }
    value.access = member->entry->access;
    return access;
}

VariableAccess completeDataBlockAddress(Context& context, const VariableAccess& access, AbsoluteOperand address)
{
    if (access.dataBlock) {
        address.dataBlock = static_cast<uint16_t>(access.dataBlock->number);
        return {rcDirectOperand(context, address, access.position), access.position};
    }
    const Operand offset = literalOperand(context, DInt, address.number * kBitsPerByte + address.bit);
    return {referenceIntoDataBlock(context, reachedValue(context, access), offset, address.type), access.position};
}

VariableAccess dataBlockAddress(Context& context, VariableAccess access, const AddressWord& word, const Token& name)
{
    if (word.rangeError)
        return refuse(context, Message::InvalidUseOfName, name);
    if (word.operand.type != Bool)
        return completeDataBlockAddress(context, access, word.operand);
    access.bitAddress = word.operand;
    return access;
}

// An ARRAY, STRUCT or STRING stays in the instance.
Value rcReadFbOutput(Context& context, Operand instance, Value output)
{
    const bool staysInInstance = isOneOf(output.code(), Array, Struct, String);
    Operand result = staysInInstance ? Operand::reference(Address) : Operand::temporary(output.code());
    result = result.at(instance.position());
    context.emitter.rcEmit(INSTR_CODE::FbOutputParam, &result, &instance, &output.operand);
    return {result, output.type, output.entry, Access::ReadOnly};
}

} // namespace

VariableAccess erroneousAccess(const Context& context)
{
    return {erroneousValue(context)};
}

VariableAccess rcIdentifierOperand(Context& context, const Token& name, Need need)
{
    if (name.code != TokenCode::IDENT)
        return rcAbsoluteAccess(context, name.address, name.position, need);

    if (Identifier* entry = context.identifiers.rcLookupIdentifier(name.text)) {
        if (entry->access == Access::None)
            return refuse(context, Message::InvalidUseOfName, name);
        return {rcOperandOfEntry(context, *entry, name.position), name.position, need};
    }
    if (const auto address = context.environment.rcSymbolicAddress(name.text))
        return rcAbsoluteAccess(context, *address, name.position, need);
    return refuse(context, Message::NotDeclared, name);
}

bool isAtDataBlock(const VariableAccess& access)
{
    return !access.bitAddress && (access.dataBlock || access.value.code() == BlockDb);
}

VariableAccess rcComponentAccess(Context& context, VariableAccess access, const Token& name)
{
    if (isAtDataBlock(access)) {
        if (const auto word = parseDataBlockWord(name.text))
            return dataBlockAddress(context, access, *word, name);
    }
    access.value = reachedValue(context, access);
    access.dataBlock.reset();

    switch (access.value.code()) {
    case Erroneous: return erroneousAccess(context);
    case BlockDb: return refuse(context, Message::InvalidUseOfName, name);
    case Instance: return instanceMember(context, access, name);
    case Struct:
        // Address steps cannot start from the value of a function.
        if (!access.value.operand.isMemory())
            return refuse(context, Message::NotAStructure, name);
        return structureComponent(context, access, name);
    default: return refuse(context, Message::PeriodNotAllowed, name);
    }
}

VariableAccess bitAccess(Context& context, VariableAccess access, const Token& bit)
{
    if (!access.bitAddress)
        return access.value.isErroneous() ? access : refuse(context, Message::PeriodNotAllowed, bit);
    if (bit.value > kLastBit)
        return refuse(context, Message::InvalidBitNumber, bit);
    AbsoluteOperand address = *std::exchange(access.bitAddress, std::nullopt);
    address.bit = static_cast<uint8_t>(bit.value);
    return completeDataBlockAddress(context, access, address);
}

Value reachedValue(Context& context, const VariableAccess& access)
{
    if (access.bitAddress) {
        context.diagnostics.error(Message::InvalidBitNumber, access.position);
        return erroneousValue(context);
    }
    return access.dataBlock ? rcDbOperand(context, *access.dataBlock, access.position) : access.value;
}

Value completeVariable(Context& context, const VariableAccess& access)
{
    Value value = reachedValue(context, access);
    if (access.instance)
        value = rcReadFbOutput(context, *access.instance, value);
    value.operand.testFlag = isElementary(value.code()) && !value.operand.isLiteral();
    return value;
}

// The block number is kept, because the code generator reads it only where the reference is used. The optimizer
// releases it behind the last such use.
Value referenceIntoDataBlock(Context& context, Value dataBlock, Operand bitOffset, TypeCode type)
{
    if (dataBlock.operand.isReference)
        dataBlock.operand = context.emitter.rcEmitUnary(INSTR_CODE::Move, BlockDb, dataBlock.operand);
    Operand reference = Operand::reference(type).at(dataBlock.operand.position());
    context.emitter.rcEmit(INSTR_CODE::Reference, &reference, &dataBlock.operand, &bitOffset, Keep::Q1);
    return {.operand = reference, .type = context.types.rcTypeOfCode(type), .access = Access::ReadWrite};
}

} // namespace frontend
