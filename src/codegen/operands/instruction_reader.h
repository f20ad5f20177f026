// Reads the intermediate code from left to right, with its operands resolved and its test operands attached.
// It also keeps the names of the temporaries: a name is dropped as its last use is read, so the temporary dies with
// the operand.
#pragma once

#include "codegen/operands/operand.h"
#include "codegen/options.h"

#include <optional>
#include <vector>

class BCInstruction;
class BCInstructionList;
class BCInstructionOp;
class BCTMP;

namespace codegen {

struct Instruction {
    INSTR_CODE code = INSTR_CODE::Nop;
    Operand z;
    Operand q1;
    Operand q2;
};

class InstructionReader {
public:
    InstructionReader(const BCInstructionList& list, CGTmpAdmin& temporaries, Options options);

    bool atEnd() const { return next_ == instructions_.size(); }
    // Whether a parameter of a function call comes next.
    bool atParameter() const;
    Instruction next();
    // Where the instruction last read stands in the source, as far as its operands tell.
    RGTextPos position() const;

    // Makes the temporary `reference` stand for the memory at `address`.
    void define(const Operand& reference, Address address);

private:
    Operand decode(const BCInstructionOp* operand, INSTR_CODE code);
    Operand decodeTemporary(const BCTMP& temporary, INSTR_CODE code);
    void skipFillers();
    void attachTestOperands(const BCInstruction& source, Instruction& instruction);
    void dropIfLastUse(const BCInstructionOp* operand);
    const Address* nameOf(uint32_t temporary) const;
    void name(uint32_t temporary, Address address);

    std::vector<const BCInstruction*> instructions_;
    size_t next_ = 0;
    const BCInstruction* last_ = nullptr; // read last; fillers may follow it
    CGTmpAdmin& temporaries_;
    Options options_;
    // By the number of the temporary: the numbers of a block are few and dense.
    std::vector<std::optional<Address>> names_;
};

} // namespace codegen
