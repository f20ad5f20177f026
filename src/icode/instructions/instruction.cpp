// Three-address instructions and their stream form.
#include "icode/instructions/instruction.h"

#include "base/no_heap.h"

namespace {

using OpPointer = BCInstruction::OpPointer;

bool areEqual(const OpPointer& left, const OpPointer& right)
{
    return left && right ? *left == *right : left == right;
}

bool saveOptional(std::ostream& out, const OpPointer& op)
{
    if (!icode::writeFields(out, op != nullptr))
        return false;
    if (op)
        op->save(out);
    return !op || !BCInstructionOp::hasError();
}

bool loadOptional(std::istream& in, BCode* unit, OpPointer& op)
{
    bool isPresent = false;
    if (!icode::readFields(in, isPresent))
        return false;
    if (isPresent)
        op = BCInstructionOp::iload(in, unit);
    return !isPresent || op;
}

} // namespace

BCInstruction::OpPointer BCInstruction::copyOf(const BCInstructionOp* op)
{
    if (!op)
        return nullptr;
    return onNoMemory([op] { return op->newCopy(); }, [] { setError(InstructionError::NotCopied); });
}

BCInstruction::BCInstruction(INSTR_CODE code, const BCInstructionOp* z, const BCInstructionOp* q1,
                             const BCInstructionOp* q2)
    : code_(code), z_(copyOf(z)), q1_(copyOf(q1)), q2_(copyOf(q2))
{
}

BCInstruction::BCInstruction(const BCInstruction& other)
    : BCInstruction(other.code_, other.getZOp(), other.getQ1Op(), other.getQ2Op())
{
}

bool BCInstruction::operator==(const BCInstruction& other) const
{
    return code_ == other.code_ && areEqual(z_, other.z_) && areEqual(q1_, other.q1_) && areEqual(q2_, other.q2_);
}

bool BCInstruction::isAnyJump() const
{
    using enum INSTR_CODE;
    return code_ == Jump || code_ == JumpIfTrue || code_ == JumpReserved || code_ == JumpIfFalse;
}

bool BCInstruction::isInstruction() const
{
    if (isAnyJump() || isLabelDef())
        return true;
    if (!z_)
        return false;
    const bool writesThroughTemporary =
        code_ != INSTR_CODE::Reference && z_->isTMP() && z_->getRefrFlag() == REFR_VAL::Refr;
    return z_->isLValue() || writesThroughTemporary;
}

void BCInstruction::save(std::ostream& out) const
{
    if (!icode::writeFields(out, code_) || !saveOptional(out, z_) || !saveOptional(out, q1_) || !saveOptional(out, q2_))
        setError(InstructionError::StreamFailed);
}

std::unique_ptr<BCInstruction> BCInstruction::iload(std::istream& in, BCode* unit)
{
    std::unique_ptr<BCInstruction> loaded = onNoMemory([] { return std::make_unique<BCInstruction>(INSTR_CODE::Nop); },
                                                       [] { setError(InstructionError::StreamFailed); });
    if (!loaded)
        return nullptr;
    if (icode::readFields(in, loaded->code_) && loadOptional(in, unit, loaded->z_) &&
        loadOptional(in, unit, loaded->q1_) && loadOptional(in, unit, loaded->q2_))
        return loaded;
    setError(InstructionError::StreamFailed);
    return nullptr;
}
