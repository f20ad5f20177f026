// Hands each instruction to its handler, and translates those that only steer the control flow.
#include "codegen/translation.h"

#include "blockstore/blockstore.h"
#include "codegen/handlers/moves.h"
#include "codegen/handlers/operations.h"
#include "codegen/handlers/references.h"
#include "compile/global_data.h"
#include "icode/bcode.h"

namespace codegen {
namespace {

BC_OFFSET okFlagAddressOf(const BCode& code)
{
    // This already runs while cg_ is being constructed, so the list of local data must be complete
    // before a Translation is made.
    return code.getLDDList().peekRight()->getOffset();
}

uint16_t numberOf(const Operand& operand, const char* method)
{
    if (operand.kind != Operand::Kind::Number)
        refuseInstruction(method);
    return static_cast<uint16_t>(operand.value);
}

Label labelOf(const Operand& operand, const char* method)
{
    const Label label = numberOf(operand, method);
    // The labels of the block must stay below CGLabel::kFirst; a label equal to it is refused
    // already.
    if (label >= CGLabel::kFirst)
        refuse(Message::TooManyLabels, method);
    return label;
}

} // namespace

// The members are initialised in the order of their declaration, not of this list, so cg_ finds
// appender_, registers_ and temporaries_ ready. The three switches are matched to Options by
// position and copied: a later change in `data` has no effect here.
Translation::Translation(RG_GLOBAL_DATA& data, BC_OFFSET maxLocalBits)
    : data_(data), options_{data.optimize, data.debugInfo, data.okFlag}, memory_(maxLocalBits),
      list_(*data.blockSource), cg_(appender_, registers_, temporaries_, options_, okFlagAddressOf(*data.code)),
      reader_(data.code->getInstrList(), temporaries_, options_)
{
}

void Translation::cgInit()
{
    list_.init();
    // A size that cannot be measured counts as the largest possible one, not as zero.
    memory_.reserve(data_.code->getLDDList().measure().value_or(UINT32_MAX));
}

void Translation::cgExec()
{
    // An empty list gets an error of its own, because the loop below would simply do nothing and
    // report success.
    if (reader_.atEnd())
        throw Refusal{CG::ERRORS::NoInstructions, Message::NoInstructions, "cgExec"};
    while (!reader_.atEnd()) {
        Instruction instruction = reader_.next();
        // It has a name so that it lives until the end of this pass, and so spans the handler as
        // well.
        const WarningPosition at(reader_.position());
        cg_.beginOperation();
        try {
            execInstruction(instruction);
        } catch (Refusal& refusal) {
            // A position that the place of the refusal has set is more exact and is kept. The
            // refusal is caught by reference, so the position filled in here travels on with the
            // rethrow.
            if (!refusal.position.isValid())
                refusal.position = reader_.position();
            throw;
        }
    }
}

void Translation::cgZn4Generate()
{
    list_.generate();
    // The length is known only when cgExec has run, since the high-water mark grows with the
    // translation. It is rounded up to whole words: 17 bits become 32, which gives 4 bytes.
    const auto length = static_cast<uint16_t>(alignUp(memory_.highWaterMark(), kWordBits) / kByteBits);
    if (rg_d_set_loclen(data_.blockSource, length) < 0)
        throw Refusal{CG::ERRORS::LocalLengthNotWritten, Message::LocalLengthNotWritten, "cgZn4Generate"};
}

// Each case returns, so none runs into the next one, and a code without a case is refused.
// Arithmetic, moves, references and calls go to the handlers; the rest is done here or directly by
// cg_ and appender_.
void Translation::execInstruction(Instruction& instruction)
{
    using enum INSTR_CODE;
    switch (instruction.code) {
    case And:
    case Or:
    case Xor:
    case Add:
    case Sub:
    case Mul:
    case Div:
    case Mod: return arithmetic2(cg_, instruction);
    case RotateLeft:
    case RotateRight:
    case ShiftLeft:
    case ShiftRight: return bitarithmetic(cg_, instruction);
    case Neg:
    case Not:
    case Round:
    case Trunc:
    case Abs:
    case Convert:
    case ConvertBcd: return arithmetic1(cg_, instruction);
    case ArcCos:
    case ArcSin:
    case ArcTan:
    case Cos:
    case Exp:
    case Ln:
    case Sin:
    case Sqrt:
    case Tan: return trigonometric(cg_, instruction);
    case Equal:
    case NotEqual:
    case GreaterEqual:
    case Greater:
    case LessEqual:
    case Less: return comparison(cg_, instruction);
    case Move:
    case MoveBlock: return move(cg_, instruction);
    case Reference: return reference(cg_, reader_, instruction);
    case Cast: return cast(reader_, instruction);

    case Enter: return enter(instruction.q1);
    case Exit: return cg_.awl(Operation::BlockEnd);
    // The format of a REAL is also the mark of a RETURN.
    case Return: return appender_.add({Operation::BlockEnd, Type::Real});
    case Label: return cg_.label(labelOf(instruction.q1, "label()"));
    case Jump: return jump(instruction, Operation::Jump);
    case JumpIfTrue: return jump(instruction, Operation::JumpIfTrue);
    case JumpIfFalse: return jump(instruction, Operation::JumpIfFalse);
    case Call: return calls_.call(instruction);
    case FbInputParam: return calls_.fbInputParam(instruction);
    case FbOutputParam: return calls_.fbOutputParam(instruction);

    case TestStatement:
        // Without debug information the statement is dropped, and its number is not even checked.
        if (options_.debugInfo)
            testPositions_.announceStatement(numberOf(instruction.q1, "testInstr()"));
        return;
    case TmpBorn: return tmpBorn(instruction.z);
    // The reader has dropped its name, so it dies with the instruction.
    case TmpDied:
        if (!instruction.q1.isTemporary)
            refuseInstruction("tmpDied()");
        return;
    default: refuseInstruction("cgExec");
    }
}

void Translation::enter(const Operand& block)
{
    if (block.operandClass == OperandClass::None)
        refuseInstruction("enter()");
    // Only function blocks have an instance, so only for them is DI noted as holding the own one
    // from the start. Other blocks leave the register administration as it is.
    if (block.operandClass == OperandClass::FB || block.operandClass == OperandClass::SFB)
        registers_.add(CGREGISTER::Di, kOwnInstance);
}

void Translation::jump(Instruction& instruction, Operation operation)
{
    const Label target = labelOf(instruction.q1, "jump()");
    if (operation != Operation::Jump) {
        Operand& condition = instruction.q2;
        if (condition.type != Type::Bool)
            refuseInstruction("loadJumpOpd()");
        // The condition must be in the VKE before the jump is emitted. It is released in between,
        // so that a temporary read here for the last time need not be saved at the jump.
        cg_.loadVKE(condition);
        condition.release();
    }
    cg_.jumpLabel(target, operation);
}

void Translation::tmpBorn(const Operand& temporary)
{
    if (temporary.kind == Operand::Kind::None)
        refuseInstruction("tmpBorn()");
    // Only the instruction that defines the temporary has work to do here.
    if (!temporary.isBorn)
        return;
    // The address is requested before a STRING is initialised, as that writes to the memory of the
    // temporary.
    temporaries_.address(*addressOf(temporary).storage);
    if (temporary.type == Type::String)
        initialiseString(cg_, temporary);
}

} // namespace codegen
