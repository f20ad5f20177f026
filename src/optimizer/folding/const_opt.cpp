// Replaces each instruction whose operands are constants by its result. The result is put into its uses at once, so
// one walk from left to right folds a whole expression. A folded instruction that leaves takes the numbers of its test
// operands along, or they would come to describe the instruction before it.
#include "optimizer/folding/const_opt.h"

#include "icode/bcode.h"
#include "optimizer/editing/test_operands.h"
#include "optimizer/optimizer.h"

using namespace optimizer;

FOLD_FLAG ROConstOpt::foldPass()
{
    return foldEach(&ROConstOpt::foldInstr);
}

FOLD_FLAG ROConstOpt::foldAct()
{
    return foldEach(&ROConstOpt::checkForActFold);
}

FOLD_FLAG ROConstOpt::foldEach(FOLD_FLAG (ROConstOpt::*step)(Cursor&))
{
    return guarded(setError, [&] {
        FOLD_FLAG result = FOLD_FLAG::NotFolded;
        for (Cursor at = Cursor::first(code_.getInstrList()); at; ++at) {
            if ((this->*step)(at) == FOLD_FLAG::Folded)
                result = FOLD_FLAG::Folded;
        }
        return result;
    });
}

FOLD_FLAG ROConstOpt::foldOne(Cursor& at)
{
    if (isMove(*at) || !isConstant(at->getQ1Op()) || (at->isBinary() && !isConstant(at->getQ2Op())))
        return FOLD_FLAG::NotFolded;
    OwnedOp result;
    if (ROInstruction::newROInstruction(*at)->fold(code_, result) == FOLD_FLAG::NotFolded)
        return FOLD_FLAG::NotFolded;
    optimizer_.replaceByConstant(at, *result);
    return FOLD_FLAG::Folded;
}

FOLD_FLAG ROConstOpt::foldInstr(Cursor& at)
{
    const Cursor before = at.previous();
    const FOLD_FLAG result = foldOne(at);
    if (at == before)
        takeTestOperands(at);
    return result;
}

void ROConstOpt::createTOPInstr(const TestOperands& numbers, const Cursor& at)
{
    takeTestOperands(at);
    putTestOperands(at, numbers);
}

void ROConstOpt::swapTOPInstr(BCInstruction& instruction)
{
    if (instruction.getInstrCode() == INSTR_CODE::TestOperands)
        instruction.swapQ1Q2();
}
