// Evaluates the type conversions of constants. A constant that does not fit its target is an error in the source.
#include "optimizer/editing/searches.h"
#include "optimizer/folding/conversion.h"
#include "optimizer/folding/evaluation.h"
#include "optimizer/optimizer.h"
#include "optimizer/views/operand_view.h"

using namespace optimizer;
using ELIM_FLAG = ROOptimizer::ELIM_FLAG;

namespace {

/// These conversions take the bits as they are, or name a block, timer or counter; the code generator makes them.
bool isLeftToRunTime(RG_DATA_TYPES source, RG_DATA_TYPES target)
{
    using enum RG_DATA_TYPES;
    // Real and DWord are left alone only as a pair, whereas a block, counter or timer target
    // decides by itself, whatever the source.
    return (source == Real && target == DWord) || (source == DWord && target == Real) || target == BlockDb ||
           target == Counter || target == Timer;
}

} // namespace

// Visits each Convert whose source is constant and has convertConstant compute the result.
// replaceByConstant then puts it into the uses of the temporary and deletes the instruction, or
// leaves a Move where substitution is not possible.
ELIM_FLAG ROOptimizer::elimConstConversions()
{
    // The callback cannot stop applyToAll, so this flag turns the remaining visits into no-ops.
    bool hasEnded = false;
    return applyToAll([&](Cursor& at) {
        if (hasEnded || !at.is(INSTR_CODE::Convert) || !isConstant(at->getQ1Op()))
            return ELIM_FLAG::Unchanged;
        const auto source = ROInstructionOp::newROInstructionOp(*at->getQ1Op());
        const auto target = ROInstructionOp::newROInstructionOp(*at->getZOp());
        if (!passed(!source || !target, ERRORS::Inconsistent) ||
            isLeftToRunTime(source->getDataType(), target->getDataType()))
            return ELIM_FLAG::Unchanged;
        const OwnedOp constant = convertConstant(*at->getQ1Op(), target->getDataType(), at);
        hasEnded = hasError() || !at->getZOp()->isTMP();
        // Must come before the dereference below, since convertConstant returns null after an
        // Inconsistent error.
        if (hasEnded)
            return ELIM_FLAG::Unchanged;
        replaceByConstant(at, *constant);
        return ELIM_FLAG::Changed;
    });
}

OwnedOp ROOptimizer::convertConstant(const BCInstructionOp& constant, RG_DATA_TYPES target, const Cursor& at)
{
    const std::optional<Value> value = valueOf(constant);
    const std::optional<Conversion> conversion = value ? convert(*value, target) : std::nullopt;
    if (!conversion) {
        setError(ERRORS::Inconsistent);
        return nullptr;
    }
    // A value out of range still yields a constant, but the error set here makes
    // elimConstConversions drop it and stop.
    if (!conversion->fits) {
        const RGTextPos position = positionOf(at, constant);
        logMessage(kConstantOutOfRange, position);
        setError(ERRORS::AlreadyReported, position);
    }
    OwnedOp result = makeConstant(code_, conversion->value);
    // The new constant takes over the source position, so that later messages can still point to
    // it.
    result->setTextPos(constant.getTextPos());
    return result;
}

double ROOptimizer::roundToNearest(double value)
{
    // The qualifier is needed: the bare name would find this member and call itself without end.
    return optimizer::roundToNearest(value);
}
