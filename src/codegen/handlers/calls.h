// Calls of functions and function blocks, and their parameters.
#pragma once

#include "codegen/emitter/emitter.h"
#include "codegen/operands/instruction_reader.h"

namespace codegen {

class Calls {
public:
    Calls(CGCodegen& cg, InstructionReader& reader) : cg_(cg), reader_(reader) {}

    // Also reads and translates the parameters that follow the call of a function.
    void call(const Instruction& instruction);

    // The inputs of a function block are written into its instance before the call, its outputs read afterwards.
    void fbInputParam(const Instruction& instruction);
    void fbOutputParam(const Instruction& instruction);

private:
    void callFunction(const Operand& function);
    void callFunctionBlock(const Operand& block, const Operand& instance);

    CGCodegen& cg_;
    InstructionReader& reader_;
    std::vector<Temporary> pointedAt_; // by an instance whose call is still to come
};

// Copies what one ANY in the local data describes to what the other one does. ENO stays as it is.
void call_SFC20(CGCodegen& cg, const Operand& sourceAny, const Operand& destinationAny);

} // namespace codegen
