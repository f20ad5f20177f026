// The order of the passes. Addresses are lowered first, so that their arithmetic is simplified with the rest; calls
// are lowered last, when it is known which actuals are left.
#include "optimizer/optimizer.h"

#include "icode/bcode.h"
#include "optimizer/elimination/rules.h"
#include "optimizer/views/operand_view.h"

using optimizer::Cursor;

// The code is held by reference and not owned, so it must not be null and must outlive the
// optimizer. The rules are built under guarded, which reports to this class's error state;
// convAndOptBCode then runs no pass.
ROOptimizer::ROOptimizer(BCode* code, DBG_OPT_TYPE debug, RNG_CHK_OPT_TYPE rangeCheck, OK_FLAG_OPT_TYPE okFlag)
    : debug_(debug), rangeCheck_(rangeCheck), okFlag_(okFlag), code_(*code),
      rules_(optimizer::guarded(setError, [&] { return std::make_unique<optimizer::EliminationRules>(*code); }))
{
}

ROOptimizer::~ROOptimizer() = default;

void ROOptimizer::convAndOptBCode(uint32_t* tmpCounter, std::string& missingFunction)
{
    // The error state is static, so an error left from an earlier block also stops this one until
    // resetAllErrors is called.
    if (!hasError())
        optimizer::guarded(setError, [&] { runPasses(tmpCounter, missingFunction); });
}

void ROOptimizer::resetAllErrors()
{
    // The passes judge their success by these shared states. A state left out here would fail the
    // next block: an old ROJumpOpt error, for instance, would end optimizeJumps after its first
    // step.
    resetError();
    ROAddrConverter::resetError();
    ROConstOpt::resetError();
    ROInstruction::resetError();
    ROInstructionOp::resetError();
    ROJumpOpt::resetError();
    ROParConverter::resetError();
    ROInstrConverter::resetError();
    ROInstrChecker::resetError();
}

void ROOptimizer::runPasses(uint32_t* tmpCounter, std::string& missingFunction)
{
    if (!convertAddresses(tmpCounter) || !simplify())
        return;
    // These two run once and their flags are not needed; the hasError below catches an error from
    // either. The chain of && then keeps the order and stops at the first failure.
    elimTmpCopy();
    insertTMPT();
    if (!hasError() && optimizeJumps() && convertInstructions(missingFunction) && convertParameters(tmpCounter))
        checkInstructions();
}

// Translates a pass's own error into the one that names the pass. The pass's state is left as it
// is, so that the cause can still be read there.
bool ROOptimizer::passed(bool hasFailed, ERRORS failure)
{
    if (hasFailed)
        setError(failure);
    return !hasFailed;
}

bool ROOptimizer::convertAddresses(uint32_t* tmpCounter)
{
    ROAddrConverter converter(debug_, rangeCheck_, tmpCounter, &code_);
    converter.convNonElemAddr();
    return passed(ROAddrConverter::hasError(), ERRORS::AddressConversion);
}

// Repeats its six passes until a whole round changes nothing, because one simplification can make
// room for another. An error in any of them ends it at once.
bool ROOptimizer::simplify()
{
    ROConstOpt folder(this, &code_);
    bool hasChanged = true;
    const auto eliminate = [&](ELIM_FLAG (ROOptimizer::*pass)()) {
        hasChanged |= (this->*pass)() == ELIM_FLAG::Changed;
        return !hasError();
    };
    // Folding reports through two states of its own, which must be carried over; the eliminations
    // set this class's error directly.
    const auto fold = [&](FOLD_FLAG (ROConstOpt::*pass)()) {
        hasChanged |= (folder.*pass)() == FOLD_FLAG::Folded;
        return passed(ROConstOpt::hasError() || ROInstruction::hasError(), ERRORS::Folding);
    };
    // Reads the flag and clears it for the new round. If the first round changes something and the
    // second nothing, the passes run twice in all.
    while (std::exchange(hasChanged, false)) {
        if (!eliminate(&ROOptimizer::elimConstConversions) || !eliminate(&ROOptimizer::elimNeutralInstr) ||
            !eliminate(&ROOptimizer::elimEqualOpdInstr) || !fold(&ROConstOpt::foldPass) ||
            !fold(&ROConstOpt::foldAct) || !eliminate(&ROOptimizer::elimRedundantCopy))
            return false;
    }
    return true;
}

bool ROOptimizer::optimizeJumps()
{
    using J = ROJumpOpt;
    ROJumpOpt jumps(&code_);
    // The steps run in just this order and are not repeated until stable, as simplify does; a step
    // that is needed again is listed again. The list is deduced from its entries, so all must have
    // the same signature.
    for (const auto pass : {&J::elimCondJumps, &J::removeDLBs, &J::substCondJumps, &J::elimMulJumps, &J::removeDLBs,
                            &J::adjustJumps, &J::elimDeadCode, &J::removeDLBs, &J::adjustJumps, &J::elimMulDLBs,
                            &J::adjustJumps, &J::chkSrcDLBs, &J::removeDLBs}) {
        (jumps.*pass)();
        if (ROJumpOpt::hasError())
            break;
    }
    return passed(ROJumpOpt::hasError(), ERRORS::JumpOptimization);
}

bool ROOptimizer::convertInstructions(std::string& missingFunction)
{
    ROInstrConverter converter(debug_, &code_);
    converter.convInstrs(missingFunction);
    const ROInstrConverterErrors error = ROInstrConverter::getError();
    // These two errors get a code of their own, so that whoever reads the state does not log them
    // a second time.
    const bool isLogged = error == ROInstrConverterErrors::NoSymbol || error == ROInstrConverterErrors::NotAFunction;
    return passed(ROInstrConverter::hasError(), isLogged ? ERRORS::AlreadyReported : ERRORS::InstructionConversion);
}

bool ROOptimizer::convertParameters(uint32_t* tmpCounter)
{
    const ROParConverter converter(debug_, &code_, tmpCounter);
    // The constructor can already fail, when the dictionaries cannot be built, and convParams
    // would then have none to look in.
    if (!ROParConverter::hasError())
        converter.convParams();
    return passed(ROParConverter::hasError(), ERRORS::ParameterConversion);
}

bool ROOptimizer::checkInstructions()
{
    ROInstrChecker(&code_).checkInstrs();
    return passed(ROInstrChecker::hasError(), ERRORS::InstructionCheck);
}

Cursor ROOptimizer::firstInstruction() const
{
    return Cursor::first(code_.getInstrList());
}

ROOptimizer::ELIM_FLAG ROOptimizer::finishPass(bool hasChanged)
{
    // Errors of operands and constants are collected only here, at the end of a pass. They are
    // cleared once they have become Inconsistent, so that they are not charged to a later pass.
    // The flag returned does not show the error; callers must ask hasError.
    if (BCInstructionOp::hasError() || BCConstant::hasError()) {
        BCInstructionOp::resetError();
        BCConstant::resetError();
        setError(ERRORS::Inconsistent);
    }
    return hasChanged ? ELIM_FLAG::Changed : ELIM_FLAG::Unchanged;
}
