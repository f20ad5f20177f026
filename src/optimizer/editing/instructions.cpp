// Questions about one instruction or operand, and the making of instructions.
#include "optimizer/editing/instructions.h"

#include <new>

namespace optimizer {

// Answers small questions about an instruction or an operand for the optimizer passes, and builds
// or changes instructions for them. Questions that take a pointer accept an absent operand and
// answer no, None or Void, while typeOf and numberOf take a reference and so need an operand that
// is there. Tests on temporaries go through asTemporary and tests on operand list entries through
// operandOf, so an operand of another kind simply fails them. Operands put into an instruction are
// copies, which leaves the caller's own untouched.
BCInstructionOp* operandAt(const BCInstruction& instruction, POS_TYPE position)
{
    switch (position) {
    case POS_TYPE::Z: return instruction.getZOp();
    case POS_TYPE::Q1: return instruction.getQ1Op();
    default: return instruction.getQ2Op();
    }
}

void setOperand(BCInstruction& instruction, POS_TYPE position, const BCInstructionOp& operand)
{
    // The copy is complete before a setter replaces anything, so `operand` may itself belong to
    // this instruction.
    OwnedOp copy = operand.newCopy();
    switch (position) {
    case POS_TYPE::Z: instruction.setZOp(std::move(copy)); break;
    case POS_TYPE::Q1: instruction.setQ1Op(std::move(copy)); break;
    case POS_TYPE::Q2: instruction.setQ2Op(std::move(copy)); break;
    }
}

bool isTemporary(const BCInstructionOp* operand, uint32_t number)
{
    const BCTMP* temporary = asTemporary(operand);
    return temporary && temporary->getTmpNo() == number;
}

bool hasStatus(const BCInstructionOp* operand, STATUS_TYPE status)
{
    const BCTMP* temporary = asTemporary(operand);
    return temporary && temporary->getStatus() == status;
}

bool standsForMemory(const BCInstructionOp* operand)
{
    // The test for a temporary comes first, which also keeps getRefrFlag from being called on a
    // null operand.
    return asTemporary(operand) && operand->getRefrFlag() == REFR_VAL::Refr;
}

bool isShown(const BCInstructionOp* operand)
{
    return operand && operand->getTestFlag();
}

OperandClass classOf(const BCInstructionOp* operand)
{
    const BCOperand* entry = operandOf(operand);
    return entry ? entry->isA() : OperandClass::None;
}

RG_DATA_TYPES dataTypeOf(const BCInstructionOp* operand)
{
    return operand ? operand->getDataType() : RG_DATA_TYPES::Void;
}

RGTypeRef typeOf(const BCInstructionOp& operand)
{
    if (const BCTMP* temporary = asTemporary(&operand))
        return temporary->getTypeRef();
    const BCOperand* entry = operandOf(&operand);
    // An operand that is neither a temporary nor an entry of the list, such as an immediate
    // number, gets an empty type reference, so callers must check ptr() before using it.
    return entry ? entry->getTypeRef() : RGTypeRef();
}

uint16_t numberOf(const BCInstructionOp& operand)
{
    // The cast is unchecked: the caller must already know from the instruction code that a BCNUM
    // stands here, as testOperandsOf does.
    return static_cast<const BCNUM&>(operand).getValue();
}

// Takes the temporary by value, so only the copy changes. That lets fillBeforeUse derive a Born
// definition from a use that stays in the list.
BCTMP withStatus(BCTMP temporary, STATUS_TYPE status)
{
    temporary.setStatus(status);
    return temporary;
}

std::unique_ptr<BCInstruction> makeInstruction(INSTR_CODE code, const BCInstructionOp* z, const BCInstructionOp* q1,
                                               const BCInstructionOp* q2)
{
    // The error state belongs to the class, not to one instruction. A leftover NotCopied would
    // otherwise be taken for a failure of the constructor below.
    BCInstruction::resetError();
    auto instruction = std::make_unique<BCInstruction>(code, z, q1, q2);
    if (BCInstruction::getError() == InstructionError::NotCopied) {
        // Cleared before the throw, so that whoever handles the exception does not meet the old
        // error again.
        BCInstruction::resetError();
        throw std::bad_alloc();
    }
    return instruction;
}

bool readsTemporary(const BCInstruction& instruction, uint32_t number)
{
    return isTemporary(instruction.getQ1Op(), number) || isTemporary(instruction.getQ2Op(), number);
}

bool mentionsTemporary(const BCInstruction& instruction, uint32_t number)
{
    return isTemporary(instruction.getZOp(), number) || readsTemporary(instruction, number);
}

bool isMove(const BCInstruction& instruction)
{
    return instruction.getInstrCode() == INSTR_CODE::Move || instruction.getInstrCode() == INSTR_CODE::MoveBlock;
}

bool isSelfCopy(const BCInstruction& instruction)
{
    // Other instructions may lack Z or Q1, so isMove has to be asked before the two are
    // dereferenced.
    return isMove(instruction) && *instruction.getZOp() == *instruction.getQ1Op();
}

bool isFunctionParameter(const BCInstruction& instruction)
{
    const INSTR_CODE code = instruction.getInstrCode();
    return code == INSTR_CODE::FcInputParam || code == INSTR_CODE::FcOutputParam;
}

BCInstructionOp* actualOf(const BCInstruction& parameter)
{
    // An output parameter writes its actual, which therefore stands in Z, with the formal in Q1.
    // Any other code is answered with Q1.
    return parameter.getInstrCode() == INSTR_CODE::FcOutputParam ? parameter.getZOp() : parameter.getQ1Op();
}

bool crossesBasicBlock(INSTR_CODE code)
{
    using enum INSTR_CODE;
    // Lists the codes that stay inside a block, so one that is not listed counts as crossing and
    // stops a substitution or merge. Add gives false, for example, and Call gives true. The table
    // is built during compilation, and its 256 entries cover every uint8_t index.
    static constexpr auto staysInside = [] {
        std::array<bool, 256> table{};
        for (const INSTR_CODE inside :
             {And,          Or,           Xor,     RotateLeft, RotateRight, ShiftLeft,     ShiftRight,    Mod,
              Add,          Sub,          Mul,     Div,        Index,       IndexPrologue, Select,        Neg,
              Not,          Round,        Trunc,   Abs,        Move,        MoveBlock,     Convert,       Equal,
              NotEqual,     GreaterEqual, Greater, LessEqual,  Less,        FcInputParam,  FcOutputParam, FbOutputParam,
              FbInputParam, ArcCos,       ArcSin,  ArcTan,     Cast,        Cos,           Exp,           Ln,
              Reference,    Sin,          Sqrt,    Tan,        TmpBorn,     TestOperands,  TmpDied,       Nop})
            table[static_cast<uint8_t>(inside)] = true;
        return table;
    }();
    return !staysInside[static_cast<uint8_t>(code)];
}

} // namespace optimizer
