// Resolves constants to their bits, and each class of variable to its address.
#include "codegen/operands/leaves.h"

#include "icode/bcode.h"

#include <bit>

namespace codegen {
namespace {

using Kind = Operand::Kind;

constexpr uint16_t kEnoFlagNumber = 1;

[[noreturn]] void refuseOperand()
{
    refuse(Message::OperandNotAllowed, "decodeLeaf");
}

template <typename Class>
uint32_t valueBits(const BCConstant& constant)
{
    return std::bit_cast<uint32_t>(static_cast<const Class&>(constant).getValue());
}

Operand decodeConstant(const BCConstant& constant)
{
    const Type type = constant.getDataType();
    const auto scalar = [type](uint32_t bits) { return Operand{Kind::Constant, type, bits}; };
    const auto longConstant = [type](const auto& bytes) {
        return Operand{.kind = Kind::LongConstant, .type = type, .bytes = {bytes.begin(), bytes.end()}};
    };
    switch (constant.isA()) {
    case ConstantClass::DWord: return scalar(valueBits<BCDWordConst>(constant));
    case ConstantClass::DInt: return scalar(valueBits<BCDIntConst>(constant));
    case ConstantClass::Real: return scalar(valueBits<BCRealConst>(constant));
    case ConstantClass::Time: return scalar(valueBits<BCTimeConst>(constant));
    case ConstantClass::TimeOfDay: return scalar(valueBits<BCTODConst>(constant));
    case ConstantClass::JvTime: return scalar(static_cast<const BCJVTimeConst&>(constant).getDunmarJVTime());
    case ConstantClass::Date: return scalar(static_cast<const BCDateConst&>(constant).getDunmarDate());
    case ConstantClass::DateAndTime: return longConstant(static_cast<const BCDTConst&>(constant).getDunmarDT().bytes);
    case ConstantClass::String: return longConstant(static_cast<const BCStringConst&>(constant).getValue().view());
    }
    refuseOperand();
}

Address globalAddress(Region region, const BCOperand& operand)
{
    return {region, static_cast<const BCGlobVar&>(operand).getOffset()};
}

Address localAddress(Region region, const BCOperand& operand)
{
    const auto& local = static_cast<const icode::LocalOperand&>(operand);
    const BCLDEntry* entry = local.variable().ptr();
    if (!entry)
        refuseOperand();
    return {.region = region, .dis = local.getOffset(), .isView = entry->getViewVarNo() != 0};
}

// The entry that the parameter overlays, or its own. That one decides what the caller has passed.
const BCSSBEntry& passedEntryOf(const BCOperand& parameter)
{
    const BCSSBRef& reference = static_cast<const icode::InterfaceParameter&>(parameter).getSSBRef();
    const BCSSBEntry* entry = reference.ptr();
    if (entry && entry->getViewVarNo() != 0)
        entry = reference.withParNo(entry->getViewVarNo()).ptr();
    if (!entry)
        refuseOperand();
    return *entry;
}

Address followPointer(const Address& parameter, const BCSSBEntry& passed)
{
    if (!isPassedByPointer(passed.getDataType()))
        return parameter;
    return {.region = Region::Actual, .via = std::make_shared<Address>(parameter.movedBy(0))};
}

Address fbParameterAddress(Region region, const BCOperand& operand)
{
    return {region, static_cast<const BCParFB&>(operand).getOffset()};
}

Address addressOfVariable(const BCOperand& operand)
{
    using enum OperandClass;
    switch (operand.isA()) {
    case Input: return globalAddress(Region::Input, operand);
    case Output: return globalAddress(Region::Output, operand);
    case Memory: return globalAddress(Region::Memory, operand);
    case PeripheralInput: return globalAddress(Region::PeripheralInput, operand);
    case PeripheralOutput: return globalAddress(Region::PeripheralOutput, operand);
    case DataBlockArea: {
        const auto& variable = static_cast<const BCoDBBER&>(operand);
        return {Region::DataBlock, variable.getOffset(), variable.getDbNo()};
    }
    case LocalDynamic: return localAddress(Region::Local, operand);
    case LocalStatic: return localAddress(Region::Instance, operand);
    case OwnFbInput:
    case OwnFbOutput: return fbParameterAddress(Region::Instance, operand);
    case OwnFbInOut: return followPointer(fbParameterAddress(Region::Instance, operand), passedEntryOf(operand));
    case OwnFcInput:
    case OwnFcOutput:
    case OwnFcInOut: {
        const BCSSBEntry& passed = passedEntryOf(operand);
        return followPointer({.region = Region::Slot, .number = passed.getParListPos()}, passed);
    }
    case CalledFbInput:
    case CalledFbOutput:
    case CalledFbInOut: return fbParameterAddress(Region::Formal, operand);
    default: refuseOperand();
    }
}

Operand decodeListed(const BCOperand& operand)
{
    const Type type = operand.getDataType();
    switch (operand.kind()) {
    case OperandKind::TimerOrCounter:
    case OperandKind::Block:
        return {Kind::Numbered, type, static_cast<const icode::NumberedOperand&>(operand).number()};
    case OperandKind::MachineFlag:
        if (static_cast<const BCoMFL&>(operand).getMflNo() != kEnoFlagNumber)
            refuseOperand();
        return {Kind::Eno, Type::Bool};
    default: break;
    }
    switch (operand.isA()) {
    case OperandClass::CalledFcInput:
    case OperandClass::CalledFcOutput:
    case OperandClass::CalledFcInOut: return {Kind::Formal, type};
    case OperandClass::InternalCallInput:
    case OperandClass::InternalCallOutput:
        return {Kind::Formal, type, static_cast<const BCParICALL&>(operand).getParNo()};
    default: return variableAt(addressOfVariable(operand), type);
    }
}

} // namespace

Operand decodeLeaf(const BCInstructionOp& leaf)
{
    if (const BCNUM* number = asNumber(&leaf))
        return {Kind::Number, Type::Void, number->getValue()};
    if (const BCConstant* constant = constantOf(&leaf))
        return decodeConstant(*constant);
    if (const BCOperand* listed = operandOf(&leaf)) {
        Operand operand = decodeListed(*listed);
        operand.descriptor = listed->getTypeRef().ptr();
        operand.operandClass = listed->isA();
        return operand;
    }
    if (leaf.kind() != InstructionOpKind::Immediate)
        refuseOperand();

    const Type type = leaf.getDataType();
    if (!isScalar(type))
        return {Kind::Nil, type};
    return {Kind::Constant, type, static_cast<uint32_t>(static_cast<const BCIMM&>(leaf).numericValue())};
}

} // namespace codegen
