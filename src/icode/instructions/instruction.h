// Three-address instructions: a code, a result Z and two sources Q1 and Q2. Each of the three may be absent.
#pragma once

#include "icode/instructions/instruction_op.h"

#include <utility>

enum class InstructionError : uint8_t { None = 0, StreamFailed = 1, NotCopied = 2 };

class BCInstruction final : public RGErrorState<BCInstruction, InstructionError>, public rg::SmallObject {
public:
    using OpPointer = std::unique_ptr<BCInstructionOp>;

    /// Stores copies; the caller keeps the operands. An operand that cannot be copied stays null and sets NotCopied.
    explicit BCInstruction(INSTR_CODE code, const BCInstructionOp* z = nullptr, const BCInstructionOp* q1 = nullptr,
                           const BCInstructionOp* q2 = nullptr);
    BCInstruction(const BCInstruction& other);
    BCInstruction(BCInstruction&&) = default;
    BCInstruction& operator=(const BCInstruction& other) { return *this = BCInstruction(other); }
    BCInstruction& operator=(BCInstruction&&) = default;

    INSTR_CODE getInstrCode() const { return code_; }
    BCInstructionOp* getZOp() const { return z_.get(); }
    BCInstructionOp* getQ1Op() const { return q1_.get(); }
    BCInstructionOp* getQ2Op() const { return q2_.get(); }

    /// Each returns what it replaces.
    INSTR_CODE setInstrCode(INSTR_CODE code) { return std::exchange(code_, code); }
    OpPointer setZOp(OpPointer op) { return std::exchange(z_, std::move(op)); }
    OpPointer setQ1Op(OpPointer op) { return std::exchange(q1_, std::move(op)); }
    OpPointer setQ2Op(OpPointer op) { return std::exchange(q2_, std::move(op)); }
    void swapQ1Q2() { q1_.swap(q2_); }

    bool operator==(const BCInstruction& other) const;

    bool isAnyJump() const;
    bool isLabelDef() const { return code_ == INSTR_CODE::Label; }
    bool isBinary() const { return q1_ && q2_; }
    bool isUnary() const { return q1_ && !q2_; }
    /// Whether it steers the control flow or writes to memory, rather than just yielding a temporary.
    bool isInstruction() const;

    void save(std::ostream& out) const;
    static std::unique_ptr<BCInstruction> iload(std::istream& in, BCode* unit);

    void printOn(std::ostream& out) const;
    /// The order of the 57 mnemonics is given in printing/instruction_printing.cpp.
    void printOn(std::ostream& out, char* at, char* line, NameTable mnemonics, NameTable typeNames) const;

private:
    static OpPointer copyOf(const BCInstructionOp* op);

    INSTR_CODE code_;
    OpPointer z_;
    OpPointer q1_;
    OpPointer q2_;
};
