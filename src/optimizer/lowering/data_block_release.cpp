// A reference into a data block whose number is computed, WORD_TO_BLOCK_DB(w).DW4, needs that number for as long as
// the reference is used. This pass ends the life of the number behind the last use of the reference.
#include "optimizer/editing/searches.h"
#include "optimizer/optimizer.h"

using namespace optimizer;
using ELIM_FLAG = ROOptimizer::ELIM_FLAG;

namespace {

/// The in-out of a function block will be copied back through its reference, directly behind the call.
Cursor endOfUse(const Cursor& at)
{
    const bool isInOut = at.is(INSTR_CODE::FbInputParam) && classOf(at->getZOp()) == OperandClass::CalledFbInOut;
    const Cursor call = isInOut ? callAfter(at) : at;
    return endOfParameters(call ? call : at);
}

} // namespace

ELIM_FLAG ROOptimizer::insertTMPT()
{
    return applyToAll([&](Cursor& at) {
        ELIM_FLAG result = ELIM_FLAG::Unchanged;
        for (const POS_TYPE position : kPositions) {
            if (checkTMPL(at, operandAt(*at, position)) == ELIM_FLAG::Changed)
                result = ELIM_FLAG::Changed;
        }
        return result;
    });
}

ELIM_FLAG ROOptimizer::checkTMPL(const Cursor& at, const BCInstructionOp* operand)
{
    if (!standsForMemory(operand) || !hasStatus(operand, STATUS_TYPE::LastUse))
        return ELIM_FLAG::Unchanged;
    const Cursor reference = searchTMPCreatingInstr(at, asTemporary(operand)->getTmpNo());
    if (!reference.is(INSTR_CODE::Reference))
        return ELIM_FLAG::Unchanged;
    const BCTMP* dataBlock = asTemporary(reference->getQ1Op());
    if (dataTypeOf(dataBlock) != RG_DATA_TYPES::BlockDb || !hasStatus(dataBlock, STATUS_TYPE::Live))
        return ELIM_FLAG::Unchanged;
    const BCTMP lastUse = withStatus(*dataBlock, STATUS_TYPE::LastUse);
    endOfUse(at).insertAfter(makeInstruction(INSTR_CODE::TmpDied, nullptr, &lastUse));
    return ELIM_FLAG::Changed;
}
