// Opens the block source, runs the phases with the caller's consent between them, and commits or discards the result.
#include "compile/server/block_compile.h"

#include "blockstore/blockstore.h"
#include "compile/compiler_api.h"
#include "compile/messages.h"
#include "compile/server/caller.h"
#include "host/scope_guard.h"
#include "suite/compif/status.h"
#include "suite/objapi/objapi.h"

#include <algorithm>

namespace compile {
namespace {

using blockstore::Area;

constexpr int32_t kSilentBufferCapacity = 20;

// The areas that the phases work with. Opening stops at the first one that fails, and then the
// block is not compiled.
constexpr Area kOpenedAreas[] = {Area::SourceText, Area::SymbolMap,     Area::Messages,       Area::Instructions,
                                 Area::Spare9,     Area::InterfaceText, Area::InterfaceBytes, Area::Spare14,
                                 Area::Constants,  Area::Operands,      Area::TestInfo};
// These are closed one by one before the commit, so that a failure to write one of them is noticed
// while the block can still be discarded.
constexpr Area kOutputAreas[] = {Area::SymbolMap, Area::Messages, Area::TestInfo};

// The result is false in both cases, so that a caller can report and leave in one statement. 8455
// takes its own way because it carries an insert.
bool fail(int32_t message)
{
    if (message == catalogue::kBlockNotWritten)
        logBlockNotWritten();
    else
        logMessage(message);
    return false;
}

/// Keeps the messages of the project store from the caller.
objapi::ScopedTraceBuffer silence()
{
    // The buffer is built directly in the caller's variable, so the silence lasts until the
    // calling function returns.
    return {kSilentBufferCapacity, objapi::kTraceBufferSilent};
}

int32_t openSilently(RG_GLOBAL_DATA& data)
{
    const auto silent = silence();
    return rg_d_open_bst(data.database, blockKindOf(data.blockType), "", data.blockNumber, blockstore::kCreate,
                         &data.blockSource);
}

int32_t commitSilently(RG_GLOBAL_DATA& data, bool keepSet)
{
    const auto silent = silence();
    return rg_d_close_bst2(&data.blockSource, blockstore::kCommit, keepSet);
}

bool openBlockSource(RG_GLOBAL_DATA& data)
{
    rg_d_set_xref_flag(data.database, data.xrefData);
    if (openSilently(data) != 0)
        return false;
    // No output of an earlier compile may survive.
    for (uint16_t area = 0; area < blockstore::kAreaCount; ++area) {
        // The source text is spared because it is written anew before the first phase.
        if (Area{area} != Area::SourceText)
            rg_d_remove_abs(data.blockSource, Area{area});
    }
    return std::ranges::all_of(
        kOpenedAreas, [&](Area area) { return rg_d_open_abs(data.blockSource, area, blockstore::kCreate) >= 0; });
}

// A block that is too large gets two messages, first 20532 for the cause and then 8455 for the
// result.
bool failToStore(bool isTooLarge)
{
    if (isTooLarge)
        logMessage(kBlockTooLarge);
    return fail(catalogue::kBlockNotWritten);
}

// Closes the output areas before the commit and stops at the first failure, which leaves the block
// source to be discarded by compileAndStore. When an area is closed, both a general failure and a
// lack of memory count as too large; at the commit only a lack of memory does.
bool storeBlock(RG_GLOBAL_DATA& data)
{
    for (Area area : kOutputAreas) {
        if (const int32_t status = rg_d_close_abs(data.blockSource, area); status < 0)
            return failToStore(status == blockstore::kFailed || status == compif::kNoMemory);
    }
    const int32_t status = commitSilently(data, data.noSaveInObjectSet);
    return status == 0 || failToStore(status == compif::kNoMemory);
}

/// Into the set of the checks, which is never saved. A later check that misses the block reports that.
void keepChecked(RG_GLOBAL_DATA& data)
{
    for (Area area : kOutputAreas)
        rg_d_close_abs(data.blockSource, area);
    constexpr bool kKeepSet = true;
    commitSilently(data, kKeepSet);
}

// Runs the phases of one compile in their fixed order: initialisation, front end, optimizer, code
// generator, test information. The error flag and the message data live here because the phases
// share them, so each compile needs a chain of its own.
class PhaseChain {
public:
    // The object code option is copied, so a callback that changes it in the middle of a compile
    // does not turn a check into a compile or the reverse.
    PhaseChain(RG_GLOBAL_DATA& data, const LoadReport& loadReport)
        : data_(data), loadReport_(loadReport), objectCode_(data.objectCode)
    {
    }

    // True only when every phase has succeeded and the block is ready to be stored. A check also
    // ends in false, and isChecked() then tells whether it passed.
    bool run()
    {
        if (!continuesAfter(phase::kNothing))
            return false;
        // Set up before the initialisation, so the compiler is shut down even when that fails or a
        // later phase throws.
        const host::ScopeGuard exitCompiler([&] { rgExitCompiler(&data_); });
        const bool isReady = rgInitCompiler(&messageData_, &data_) == 0;
        // The caller is asked first and the result looked at second, here and after the later
        // phases, so that it hears of a phase that failed too.
        if (!continuesAfter(phase::kInitialisation) || !isReady)
            return false;

        const bool isTranslated = runFrontEnd();
        if (!continuesAfter(phase::kFrontEnd) || !isTranslated)
            return false;
        // A check ends here. It passes only if the front end has returned normally and the error
        // flag is still 0.
        if (!objectCode_) {
            isChecked_ = errorFlag_ == 0;
            return false;
        }
        if (errorFlag_ != 0)
            return fail(kNoCodeGenerated);

        const bool isOptimized = runPhase(rgOptimize);
        if (!continuesAfter(phase::kOptimizer))
            return false;
        // A refusal by the caller after the optimizer ends the compile without a message; only a
        // failed optimizer gives 5423.
        if (!isOptimized)
            return fail(kNoCodeGenerated);

        const bool isGenerated = runPhase(rgCodeGenerator);
        // Here a refusal gives 5423 as well.
        if (!continuesAfter(phase::kCodeGenerator) || !isGenerated)
            return fail(kNoCodeGenerated);

        const bool isDescribed = runPhase(rgWriteDebugTab);
        return continuesAfter(phase::kTestInformation) && isDescribed;
    }

    /// Without object code: the front end has found no error.
    bool isChecked() const { return isChecked_; }

private:
    /// The callback before it may have made another set current.
    bool runPhase(decltype(rgFrontEnd)& function)
    {
        AUTSetCurrentObjectSet(data_.database->workSet);
        char unused = 0;
        return function(errorFlag_, objectCode_, unused) == 0;
    }

    bool runFrontEnd()
    {
        // Cleared first, so that a front end that stops early cannot leave the list of an earlier
        // block to be reported.
        data_.loadList = nullptr;
        const host::ScopeGuard deleteLoadList(rgDeleteLoadList);
        const bool isDone = runPhase(rgFrontEnd);
        // Done whether or not the front end succeeded, and before the return, because the guard
        // then deletes the list.
        if (loadReport_.isWanted)
            reportBlocksToLoad(data_.loadList, loadReport_.codePage);
        return isDone;
    }

    RG_GLOBAL_DATA& data_;
    const LoadReport& loadReport_;
    gl_dyn_strings messageArguments_;
    // Holds the address of messageArguments_, which therefore has to be declared before it.
    SL_GLOBAL_DATA messageData_{&messageArguments_};
    int16_t errorFlag_ = 0;
    int16_t objectCode_;
    bool isChecked_ = false;
};

// Failed means errors in the block or a stopped compile, NotStored that the project store did not
// take it, and Checked that a check passed and there was nothing to store for the caller.
enum class Outcome { Stored, Checked, Failed, NotStored };

Outcome compileAndStore(RG_GLOBAL_DATA& data, std::string_view text, const LoadReport& loadReport)
{
    // Covers every way out, exceptions and a half-opened block source included. The commit gets
    // the address of data.blockSource, and the guard discards only what is still set there.
    const host::ScopeGuard discardUnlessStored([&] {
        if (data.blockSource)
            rg_d_close_bst2(&data.blockSource, blockstore::kDiscard, data.noSaveInObjectSet);
    });
    if (!openBlockSource(data))
        return fail(catalogue::kBlockNotWritten), Outcome::NotStored;
    if (rg_d_write(data.blockSource, Area::SourceText, text.data(), static_cast<uint32_t>(text.size())) != 0)
        return fail(kSourceNotWritten), Outcome::NotStored;
    PhaseChain chain(data, loadReport);
    if (chain.run())
        return storeBlock(data) ? Outcome::Stored : Outcome::NotStored;
    if (!chain.isChecked())
        return Outcome::Failed;
    // Later checks see the block; the caller is told that nothing was stored.
    keepChecked(data);
    return Outcome::Checked;
}

} // namespace

// A block that was not stored is in both sets, one with errors in failedBlocks only, and one that
// passed in neither. Each call therefore also removes what an earlier outcome left behind.
void noteOutcome(RG_GLOBAL_DATA& data, BlockOutcome outcome)
{
    const std::pair block(data.blockType, data.blockNumber);
    if (outcome == BlockOutcome::Passed)
        data.failedBlocks.erase(block);
    else
        data.failedBlocks.insert(block);
    if (outcome == BlockOutcome::NotStored)
        data.unstoredBlocks.insert(block);
    else
        data.unstoredBlocks.erase(block);
}

namespace {

BlockOutcome blockOutcomeOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Stored:
    case Outcome::Checked: return BlockOutcome::Passed;
    case Outcome::NotStored: return BlockOutcome::NotStored;
    case Outcome::Failed: break;
    }
    return BlockOutcome::HasErrors;
}

} // namespace

HRESULT compileCodeBlock(RG_GLOBAL_DATA& data, std::string_view text, const LoadReport& loadReport)
{
    // Otherwise 8455 could give a reason that belongs to an earlier block.
    objapi::forgetLastFailure();
    Outcome outcome = Outcome::Failed;
    try {
        outcome = compileAndStore(data, text, loadReport);
    } catch (...) {
        // The outcome is still Failed at this point, so an aborted compile is noted like one with
        // errors.
        logMessage(kCompileAborted);
    }
    noteOutcome(data, blockOutcomeOf(outcome));
    // A check that passed also gives S_FALSE, although it was noted as passed just before.
    if (outcome != Outcome::Stored)
        return S_FALSE;
    // Tells savePendingChanges that the work set has something to save.
    data.objectSetChanged = true;
    return S_OK;
}

} // namespace compile
