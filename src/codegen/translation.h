// The translation of one block: all the state that it takes, and the walk over its instructions.
#pragma once

#include "codegen/handlers/calls.h"

namespace codegen {

class Translation {
public:
    // The block must have local data: the last of them is the OK flag.
    Translation(RG_GLOBAL_DATA& data, BC_OFFSET maxLocalBits);

    void cgInit();
    void cgExec();
    void cgZn4Generate();
    // False when the statement list could not be released.
    bool cgExit() { return list_.exit(); }

private:
    void execInstruction(Instruction& instruction);
    void enter(const Operand& block);
    void jump(Instruction& instruction, Operation operation);
    void tmpBorn(const Operand& temporary);

    // Each part refers only to those above it.
    RG_GLOBAL_DATA& data_;
    Options options_;
    CGMemArea memory_;
    CGRegAdmin registers_;
    CGTmpAdmin temporaries_{memory_, registers_};
    CGAlist list_;
    TestPositions testPositions_{data_};
    CGAlistRegister appender_{list_, registers_, temporaries_, testPositions_, options_};
    CGCodegen cg_;
    InstructionReader reader_;
    Calls calls_{cg_, reader_};
};

} // namespace codegen
