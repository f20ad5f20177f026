// Looks for references with a negative constant offset.
#include "optimizer/lowering/instr_checker.h"

#include "icode/bcode.h"
#include "optimizer/editing/searches.h"
#include "optimizer/folding/value.h"

using optimizer::Cursor;

namespace {

bool hasNegativeOffset(const BCInstruction& instruction)
{
    return instruction.getInstrCode() == INSTR_CODE::Reference && constantOf(instruction.getQ2Op()) &&
           optimizer::valueOf(*instruction.getQ2Op())->integer < 0;
}

} // namespace

void ROInstrChecker::checkInstrs() const
{
    for (Cursor at = Cursor::first(code_->getInstrList()); at; ++at) {
        if (!hasNegativeOffset(*at))
            continue;
        const RGTextPos position = optimizer::positionOf(at);
        setError(ERRORS::NegativeOffset, position);
        negativeOffsets_.push_back(position);
    }
}
