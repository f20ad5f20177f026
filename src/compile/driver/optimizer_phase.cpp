// Runs the optimizer and turns the error states of its passes into messages.
#include "base/no_heap.h"
#include "compile/driver/current_block.h"
#include "compile/messages.h"
#include "host/scope_guard.h"
#include "optimizer/optimizer.h"

#include <fmt/format.h>

namespace compile {
namespace {

using catalogue::kInternalError;
using catalogue::kOutOfMemory;

/// A failure of the block as a whole: it is logged, at its place in the source where it has one, and entered into the
/// block's message list.
void report(int32_t number, RGTextPos position = {})
{
    constexpr uint32_t kNumberMask = 0x7FFF'FFFF;
    constexpr uint32_t kDefaultService = 0x0200'0000;

    // rgOptimize has checked that there is a block before anything here can run.
    CurrentBlock& block = *currentBlock();
    // Arguments that an earlier message left behind must not count for this one.
    if (gl_dyn_strings* arguments = block.messageData.messageArguments)
        arguments->count = 0;
    if (position.isValid())
        rgLogMRVMessage(number, position, true);
    else
        rgLogMRVMessage(number, RG_MRV_COMPONENTS::Optimizer, 0, 0);

    const uint32_t code = static_cast<uint32_t>(number) & kNumberMask;
    // The mask has taken off the sign bit. A code that fits 16 bits gets the default service
    // added, so 0x1234 is written as 02001234; a larger one already has something in its upper
    // half and is written as it is, so 0x80071234 gives 00071234.
    const std::string line =
        fmt::format("ERO O 00000 00000 00000 {:08X}\r\n", code > UINT16_MAX ? code : code + kDefaultService);
    const int32_t status =
        rg_d_write(block.data.blockSource, blockstore::Area::Messages, line.data(), static_cast<uint32_t>(line.size()));
    // This function returns nothing, so a failed write is left in the context as the block's fatal
    // error.
    if (status < 0)
        block.data.errorResult = status;
}

/// For the states that all passes share, and those that only a fault of the compiler can cause.
template <typename Errors>
void reportCommon(Errors error)
{
    // A pass without an error logs nothing, so callers may hand over its state unchecked.
    if (error != Errors::None)
        report(error == Errors::NoMemory ? kOutOfMemory : kInternalError);
}

void explainAddressConversion()
{
    using enum ROAddrConverterErrors;
    switch (const auto error = ROAddrConverter::getError()) {
    case NotFound: return report(optimizer::kAddressNotResolved);
    case TemporariesExhausted: return report(optimizer::kTemporariesExhausted);
    default: return reportCommon(error);
    }
}

// A refusal that comes from the values in the source is logged at its position and does not go
// through report(), so it adds no line to the block's message list. Any other state counts as a
// fault of the compiler.
void explainRefusedFold(ROInstructionErrors error, RGTextPos position)
{
    using enum ROInstructionErrors;
    switch (error) {
    case RealNotRepresentable: return logMessage(optimizer::kRealNotRepresentable, position);
    case Overflow:
    case ExponentTooLarge: return logMessage(optimizer::kOverflow, position);
    case OutsideDomain: return logMessage(optimizer::kOutsideDomain, position);
    default: return report(kInternalError);
    }
}

// Two sources are asked: the state of the folding pass itself, and the refusals that single
// instructions have collected.
void explainFolding()
{
    reportCommon(ROConstOpt::getError());
    for (const ROInstruction::Refusal& refusal : ROInstruction::refusals())
        explainRefusedFold(refusal.error, refusal.position);
    // The single last state is used only when the list is empty; otherwise a refusal that is in
    // the list could be told twice.
    if (ROInstruction::refusals().empty() && ROInstruction::hasError())
        explainRefusedFold(ROInstruction::getError(), ROInstruction::lineColmun);
}

void explainJumpOptimization()
{
    RGTextPos position;
    // This form of getError also fills in the position, which is of use only for a cycle of jumps.
    if (ROJumpOpt::getError(position) == ROJumpOptErrors::Cycle)
        return report(optimizer::kEndlessJump, position);
    reportCommon(ROJumpOpt::getError());
}

void explainParameterConversion()
{
    using enum ROParConverterErrors;
    switch (const auto error = ROParConverter::getError()) {
    // No message is logged for this state, but rgOptimize still refuses the block.
    case IllegalAssignment: return;
    case TemporariesExhausted: return report(optimizer::kTemporariesExhausted);
    default: return reportCommon(error);
    }
}

// The phase succeeds after a conversion warning, so only these two states are worth a message and
// the others pass in silence.
void explainConversionWarning()
{
    using enum ROInstrConverterErrors;
    if (const auto error = ROInstrConverter::getError(); error == NoMemory || error == BadBlockKind)
        report(kInternalError);
}

void explainInstructionCheck()
{
    // Each offset gets a message at its own place, so that one compile shows them all.
    if (ROInstrChecker::getError() == ROInstrCheckerErrors::NegativeOffset) {
        for (const RGTextPos& position : ROInstrChecker::negativeOffsets())
            logMessage(optimizer::kConstantOutOfRange, position);
        return;
    }
    reportCommon(ROInstrChecker::getError());
}

// The optimizer's result only says which pass failed. The details are in the static state of that
// pass, so this must run before ROOptimizer::resetAllErrors.
void explain(ROOptimizerErrors error)
{
    using enum ROOptimizerErrors;
    switch (error) {
    case AlreadyReported: return;
    case AddressConversion: return explainAddressConversion();
    case Folding: return explainFolding();
    case JumpOptimization: return explainJumpOptimization();
    case ParameterConversion: return explainParameterConversion();
    case InstructionConversion: return reportCommon(ROInstrConverter::getError());
    case ConversionWarning: return explainConversionWarning();
    case InstructionCheck: return explainInstructionCheck();
    default: return reportCommon(error);
    }
}

// Running out of memory becomes an ordinary result, which explain() passes to reportCommon and so
// logs as kOutOfMemory.
ROOptimizerErrors runOptimizer(RG_GLOBAL_DATA& data)
{
    const auto run = [&data] {
        ROOptimizer passes(data.code, data.debugInfo ? DBG_OPT_TYPE::On : DBG_OPT_TYPE::Off,
                           data.rangeCheck ? RNG_CHK_OPT_TYPE::On : RNG_CHK_OPT_TYPE::Off,
                           data.okFlag ? OK_FLAG_OPT_TYPE::On : OK_FLAG_OPT_TYPE::Off);
        std::string missingFunction;
        // The passes take the next free temporary number from the context and may move it on,
        // hence the pointer.
        passes.convAndOptBCode(&data.temporaryCount, missingFunction);
        return ROOptimizer::getError();
    };
    return onNoMemory(run, [] { return ROOptimizerErrors::NoMemory; });
}

} // namespace
} // namespace compile

using namespace compile;

int32_t rgOptimize(int16_t& errorFlag, int16_t&, char&)
{
    if (!currentBlock())
        return kPhaseFailed;
    const StorePhase phase(blockstore::Phase::Optimizer);
    // Clears the static states on the way out, after explain() has read them, so that they do not
    // show up in the next block. Being declared after the phase, it runs before the block store's
    // phase ends.
    const host::ScopeGuard resetStates(ROOptimizer::resetAllErrors);

    const ROOptimizerErrors error = runOptimizer(currentBlock()->data);
    explain(error);
    // A conversion warning does not stop the compile, although it is not None.
    const bool isRefused = error != ROOptimizerErrors::None && error != ROOptimizerErrors::ConversionWarning;
    errorFlag = isRefused ? kHasErrors : 0;
    // If the block store could not open the phase, that shows only here, after the optimizer has
    // run without a refusal.
    return isRefused ? kPhaseFailed : phase.status();
}
