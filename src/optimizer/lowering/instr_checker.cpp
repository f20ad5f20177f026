// Looks for references with a negative constant offset.
#include "optimizer/lowering/instr_checker.h"

#include "icode/bcode.h"
#include "optimizer/folding/value.h"

void ROInstrChecker::checkInstrs() const
{
    for (const BCInstruction* instruction : code_->getInstrList()) {
        if (instruction->getInstrCode() != INSTR_CODE::Reference || !constantOf(instruction->getQ2Op()))
            continue;
        if (optimizer::valueOf(*instruction->getQ2Op())->integer < 0)
            setError(ERRORS::NegativeOffset);
    }
}
