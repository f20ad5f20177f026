// Questions about one instruction or operand, and the making of instructions.
#pragma once

#include "icode/instructions/instruction.h"

#include <array>
#include <memory>

/// The place of an operand in an instruction.
enum class POS_TYPE { Z = 0, Q1 = 1, Q2 = 2 };

namespace optimizer {

using OwnedOp = std::unique_ptr<BCInstructionOp>;

inline constexpr std::array kPositions = {POS_TYPE::Z, POS_TYPE::Q1, POS_TYPE::Q2};
inline constexpr std::array kSources = {POS_TYPE::Q1, POS_TYPE::Q2};

// An absent operand is null, and every question about one is answered with no.

BCInstructionOp* operandAt(const BCInstruction& instruction, POS_TYPE position);
void setOperand(BCInstruction& instruction, POS_TYPE position, const BCInstructionOp& operand);

bool isTemporary(const BCInstructionOp* operand, uint32_t number);
bool hasStatus(const BCInstructionOp* operand, STATUS_TYPE status);

/// A temporary that is no value of its own, but an element, a component or another place in memory.
bool standsForMemory(const BCInstructionOp* operand);

/// Asked of nearly every operand by every pass.
inline bool isConstant(const BCInstructionOp* operand)
{
    if (!operand)
        return false;
    const InstructionOpKind kind = operand->kind();
    return kind == InstructionOpKind::Immediate || kind == InstructionOpKind::Constant;
}

/// Whether the test view shows the operand.
bool isShown(const BCInstructionOp* operand);

/// Of the entry of the operand list that the operand names.
OperandClass classOf(const BCInstructionOp* operand);
RG_DATA_TYPES dataTypeOf(const BCInstructionOp* operand);

/// The type of a temporary or of an entry of the operand list.
RGTypeRef typeOf(const BCInstructionOp& operand);

/// The value of a number operand: a label, a component or a test operand.
uint16_t numberOf(const BCInstructionOp& operand);

BCTMP withStatus(BCTMP temporary, STATUS_TYPE status);

/// The instruction gets copies of the operands. A copy that cannot be made throws std::bad_alloc, as exhausted memory
/// does in every pass.
std::unique_ptr<BCInstruction> makeInstruction(INSTR_CODE code, const BCInstructionOp* z, const BCInstructionOp* q1,
                                               const BCInstructionOp* q2 = nullptr);

bool readsTemporary(const BCInstruction& instruction, uint32_t number);
bool mentionsTemporary(const BCInstruction& instruction, uint32_t number);

bool isMove(const BCInstruction& instruction);
/// x := x, which changes nothing.
bool isSelfCopy(const BCInstruction& instruction);
bool isFunctionParameter(const BCInstruction& instruction);

/// The actual of a function's input or output parameter.
BCInstructionOp* actualOf(const BCInstruction& parameter);

/// Whether control may enter or leave here, or code outside the block may run.
bool crossesBasicBlock(INSTR_CODE code);

} // namespace optimizer
