// Decodes instructions, and follows the temporaries from their birth to their last use.
#include "codegen/operands/instruction_reader.h"

#include "codegen/operands/layout.h"
#include "codegen/operands/leaves.h"
#include "icode/instructions/instruction_list.h"

namespace codegen {
namespace {

bool canDefineReference(INSTR_CODE code)
{
    return code == INSTR_CODE::Reference || code == INSTR_CODE::Cast || code == INSTR_CODE::FbOutputParam;
}

// The other instructions carry test flags only because their operands are copies of flagged ones.
bool needsTestOperands(INSTR_CODE code)
{
    return !canDefineReference(code) && code != INSTR_CODE::TmpBorn && code != INSTR_CODE::TmpDied;
}

bool canBeObserved(const BCInstructionOp* source, const Operand& operand)
{
    const bool isElementary = isScalar(operand.type) && !isNumbered(operand.type);
    const bool hasValue = operand.kind == Operand::Kind::Variable || operand.kind == Operand::Kind::Eno;
    return source && source->getTestFlag() && isElementary && hasValue && operand.address.region != Region::Formal;
}

} // namespace

InstructionReader::InstructionReader(const BCInstructionList& list, CGTmpAdmin& temporaries, Options options)
    : instructions_(list.begin(), list.end()), temporaries_(temporaries), options_(options)
{
    skipFillers();
}

bool InstructionReader::atParameter() const
{
    if (atEnd())
        return false;
    const INSTR_CODE code = instructions_[next_]->getInstrCode();
    return code == INSTR_CODE::FcInputParam || code == INSTR_CODE::FcOutputParam;
}

void InstructionReader::skipFillers()
{
    for (; !atEnd(); ++next_) {
        const INSTR_CODE code = instructions_[next_]->getInstrCode();
        if (code != INSTR_CODE::Nop && code != INSTR_CODE::TestOperands)
            return;
    }
}

RGTextPos InstructionReader::position() const
{
    if (!last_)
        return {};
    // Q1 of an input of a function block is the instance; what cannot be passed is the actual in Q2.
    const BCInstruction& source = *last_;
    const bool isInstanceInput = source.getInstrCode() == INSTR_CODE::FbInputParam;
    const BCInstructionOp* const operands[] = {isInstanceInput ? source.getQ2Op() : source.getQ1Op(),
                                               isInstanceInput ? source.getQ1Op() : source.getQ2Op(), source.getZOp()};
    for (const BCInstructionOp* operand : operands) {
        if (operand && operand->getTextPos().isValid())
            return operand->getTextPos();
    }
    return {};
}

Instruction InstructionReader::next()
{
    last_ = instructions_[next_++];
    const BCInstruction& source = *last_;
    Instruction instruction{source.getInstrCode()};
    instruction.q1 = decode(source.getQ1Op(), instruction.code);
    instruction.q2 = decode(source.getQ2Op(), instruction.code);
    instruction.z = decode(source.getZOp(), instruction.code);
    if (options_.debugInfo)
        attachTestOperands(source, instruction);

    // A birth that names an existing temporary keeps it alive: an ANY has just been made to point at it.
    if (instruction.code != INSTR_CODE::TmpBorn)
        for (const BCInstructionOp* operand : {source.getZOp(), source.getQ1Op(), source.getQ2Op()})
            dropIfLastUse(operand);
    skipFillers();
    return instruction;
}

void InstructionReader::define(const Operand& reference, Address address)
{
    address.isWhole = false;
    name(reference.value, std::move(address));
}

Operand InstructionReader::decode(const BCInstructionOp* operand, INSTR_CODE code)
{
    if (!operand)
        return {};
    const BCTMP* temporary = asTemporary(operand);
    return temporary ? decodeTemporary(*temporary, code) : decodeLeaf(*operand);
}

Operand InstructionReader::decodeTemporary(const BCTMP& temporary, INSTR_CODE code)
{
    Operand operand{Operand::Kind::Variable, temporary.getDataType(), temporary.getTmpNo()};
    operand.descriptor = temporary.getTypeRef().ptr();
    operand.isTemporary = true;
    operand.isBorn = temporary.getStatus() == STATUS_TYPE::Born;

    if (operand.isBorn && temporary.getRefrFlag() == REFR_VAL::Refr && canDefineReference(code)) {
        operand.kind = Operand::Kind::Reference;
    } else if (const Address* address = nameOf(operand.value)) {
        operand.address = *address;
    } else if (operand.isBorn) {
        const bool mayStayInRegister = temporary.getLAreaFlag() != AREA_TYPE::LocalData;
        operand.address.storage =
            temporaries_.create({operand.value, operand.type, storageBits(operand), mayStayInRegister});
        name(operand.value, operand.address);
    } else if (code != INSTR_CODE::TmpDied) {
        refuse(Message::Inconsistent, "find");
    }
    return operand;
}

void InstructionReader::attachTestOperands(const BCInstruction& source, Instruction& instruction)
{
    const bool hasPair = !atEnd() && instructions_[next_]->getInstrCode() == INSTR_CODE::TestOperands;
    const auto attach = [&](BCInstructionOp* (BCInstruction::*place)() const, Operand& operand) {
        if (!canBeObserved((source.*place)(), operand))
            return;
        if (!hasPair && needsTestOperands(instruction.code))
            refuseInstruction("cgExec");
        if (const BCNUM* number = hasPair ? asNumber((instructions_[next_]->*place)()) : nullptr)
            operand.testOperand = number->getValue();
    };
    attach(&BCInstruction::getZOp, instruction.z);
    attach(&BCInstruction::getQ1Op, instruction.q1);
    attach(&BCInstruction::getQ2Op, instruction.q2);
}

void InstructionReader::dropIfLastUse(const BCInstructionOp* operand)
{
    const BCTMP* temporary = asTemporary(operand);
    if (temporary && temporary->getStatus() == STATUS_TYPE::LastUse && temporary->getTmpNo() < names_.size())
        names_[temporary->getTmpNo()].reset();
}

const Address* InstructionReader::nameOf(uint32_t temporary) const
{
    if (temporary >= names_.size() || !names_[temporary])
        return nullptr;
    return &*names_[temporary];
}

void InstructionReader::name(uint32_t temporary, Address address)
{
    if (temporary >= names_.size())
        names_.resize(temporary + 1);
    names_[temporary] = std::move(address);
}

} // namespace codegen
