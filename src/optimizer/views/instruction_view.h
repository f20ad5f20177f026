// An instruction seen as an operator: what kind of operator it is, and what it gives for constant operands.
#pragma once

#include "base/small_objects.h"
#include "optimizer/editing/instructions.h"
#include "optimizer/error_state.h"
#include "optimizer/folding/evaluation.h"

#include <vector>

enum class FOLD_FLAG { NotFolded = 0, Folded = 1 };

/// Operators of one class can be regrouped with each other.
enum class OPT_CLASS { None = 0, Or = 1, Xor = 2, And = 3, Equality = 4, Order = 5, Additive = 6, Multiplicative = 7 };

/// A view holds a copy, and never touches the instruction that it was made from. This base is the view of everything
/// that is no operator.
class ROInstruction : public ROPositionedErrorState<ROInstruction, ROInstructionErrors>, public rg::SmallObject {
public:
    using FOLD_FLAG = ::FOLD_FLAG;
    using OPT_CLASS = ::OPT_CLASS;

    ROInstruction(INSTR_CODE code, const BCInstructionOp* z, const BCInstructionOp* q1, const BCInstructionOp* q2)
        : instruction_(code, z, q1, q2)
    {
    }
    virtual ~ROInstruction() = default;

    /// The view of the class that belongs to the instruction's code.
    static std::unique_ptr<ROInstruction> newROInstruction(const BCInstruction& instruction);
    /// What the instruction's view would answer, without making one.
    static OPT_CLASS instrClassOf(const BCInstruction& instruction);
    static bool isCommutativeOf(const BCInstruction& instruction);

    INSTR_CODE getInstrCode() const { return instruction_.getInstrCode(); }
    BCInstructionOp* getZOp() const { return instruction_.getZOp(); }
    BCInstructionOp* getQ1Op() const { return instruction_.getQ1Op(); }
    BCInstructionOp* getQ2Op() const { return instruction_.getQ2Op(); }
    void swapQ1Q2() { instruction_.swapQ1Q2(); }
    void printOn(std::ostream& out) const { instruction_.printOn(out); }

    bool isUnary() const { return !getQ2Op(); }
    bool isBasicBlockCrossing() const { return optimizer::crossesBasicBlock(getInstrCode()); }
    virtual OPT_CLASS instrClass() const { return OPT_CLASS::None; }
    virtual bool isCommutative() const { return false; }

    /// Delivers the result for constant operands, with the source position of Q1. A result that its type cannot hold
    /// is an error at that position.
    virtual FOLD_FLAG fold(BCode&, optimizer::OwnedOp&) const { return FOLD_FLAG::NotFolded; }

    /// Records what the mathematical library has left in errno, if that is OutsideDomain.
    static ERRORS getMathError(int code);

    /// A fold that was refused, with the position of its Q1 operand.
    struct Refusal {
        ERRORS error;
        RGTextPos position;
    };

    /// Every fold refused since the last reset, in the order of the instructions; the error state holds the last.
    static const std::vector<Refusal>& refusals() { return refusals_; }
    static void resetError()
    {
        ROPositionedErrorState::resetError();
        refusals_.clear();
    }

protected:
    static void recordRefusal(ERRORS error, const RGTextPos& position)
    {
        setError(error, position);
        refusals_.push_back({error, position});
    }

private:
    BCInstruction instruction_;
    static inline std::vector<Refusal> refusals_;
};

namespace optimizer {

class Operator : public ROInstruction {
public:
    using ROInstruction::ROInstruction;

    OPT_CLASS instrClass() const override;
    bool isCommutative() const override;
    FOLD_FLAG fold(BCode& code, OwnedOp& result) const override;

private:
    void refuse(ERRORS error) const;
};

template <INSTR_CODE code>
class OperatorOf final : public Operator {
public:
    static constexpr INSTR_CODE kCode = code;

    OperatorOf(const BCInstructionOp* z, const BCInstructionOp* q1, const BCInstructionOp* q2 = nullptr)
        : Operator(code, z, q1, q2)
    {
    }
};

} // namespace optimizer

using ROAndInstr = optimizer::OperatorOf<INSTR_CODE::And>;
using ROOrInstr = optimizer::OperatorOf<INSTR_CODE::Or>;
using ROXorInstr = optimizer::OperatorOf<INSTR_CODE::Xor>;
using RORolInstr = optimizer::OperatorOf<INSTR_CODE::RotateLeft>;
using RORorInstr = optimizer::OperatorOf<INSTR_CODE::RotateRight>;
using ROShlInstr = optimizer::OperatorOf<INSTR_CODE::ShiftLeft>;
using ROShrInstr = optimizer::OperatorOf<INSTR_CODE::ShiftRight>;
using ROModInstr = optimizer::OperatorOf<INSTR_CODE::Mod>;
using ROAddInstr = optimizer::OperatorOf<INSTR_CODE::Add>;
using ROSubInstr = optimizer::OperatorOf<INSTR_CODE::Sub>;
using ROMulInstr = optimizer::OperatorOf<INSTR_CODE::Mul>;
using RODivInstr = optimizer::OperatorOf<INSTR_CODE::Div>;
using RONegInstr = optimizer::OperatorOf<INSTR_CODE::Neg>;
using RONotInstr = optimizer::OperatorOf<INSTR_CODE::Not>;
using RORndInstr = optimizer::OperatorOf<INSTR_CODE::Round>;
using ROTrncInstr = optimizer::OperatorOf<INSTR_CODE::Trunc>;
using ROAbsInstr = optimizer::OperatorOf<INSTR_CODE::Abs>;
using ROEquInstr = optimizer::OperatorOf<INSTR_CODE::Equal>;
using RONeqInstr = optimizer::OperatorOf<INSTR_CODE::NotEqual>;
using ROGeqInstr = optimizer::OperatorOf<INSTR_CODE::GreaterEqual>;
using ROGrtInstr = optimizer::OperatorOf<INSTR_CODE::Greater>;
using ROLeqInstr = optimizer::OperatorOf<INSTR_CODE::LessEqual>;
using ROLssInstr = optimizer::OperatorOf<INSTR_CODE::Less>;
using ROACosInstr = optimizer::OperatorOf<INSTR_CODE::ArcCos>;
using ROASinInstr = optimizer::OperatorOf<INSTR_CODE::ArcSin>;
using ROATanInstr = optimizer::OperatorOf<INSTR_CODE::ArcTan>;
using ROCosInstr = optimizer::OperatorOf<INSTR_CODE::Cos>;
using ROExpInstr = optimizer::OperatorOf<INSTR_CODE::Exp>;
using ROLnInstr = optimizer::OperatorOf<INSTR_CODE::Ln>;
using ROSinInstr = optimizer::OperatorOf<INSTR_CODE::Sin>;
using ROSqrtInstr = optimizer::OperatorOf<INSTR_CODE::Sqrt>;
using ROTanInstr = optimizer::OperatorOf<INSTR_CODE::Tan>;
