// The compile of a source's blocks, one after the other.
//
// A run works in an object set of its own, which the component saves after each block that it has compiled. After a
// block that failed or was only checked, the set is closed unsaved, which drops all that the block has written, and the
// session starts anew in a fresh one.
#include "base/logging.h"
#include "host/ascii.h"
#include "langres/langres.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/compif/block_loader.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "suite/objapi/trace.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/download_choice.h"
#include "workbench/compile/block_list.h"
#include "workbench/compile/compile_session.h"
#include "workbench/compile/logging.h"
#include "workbench/compile/progress.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/block_infos.h"

#include <algorithm>

namespace workbench {

enum class RunScope { AllBlocks, SelectedBlocks, ForMake, OneBlock };

namespace {

constexpr langres::TextId kTitleOfAllBlocks = 32032;
constexpr langres::TextId kTitleOfOneBlock = 32033;
constexpr langres::TextId kTitleOfSelectedBlocks = 32034;
constexpr langres::TextId kBlockHeaderWord = 32062;
constexpr langres::TextId kKeptAsStored = 43550;
constexpr langres::TextId kStaysAsStored = 46981;
constexpr langres::TextId kStaysAsStoredAfterStop = 48238;
constexpr langres::TextId kOtherSourcesReplaced = 49045;
constexpr langres::TextId kOtherSourcesStays = 49046;
constexpr int32_t kErrorSeverity = 3;
/// Blocks declared again that get a warning each; one more tells of all the rest.
constexpr int32_t kDeclaredAgainToldEach = 10;

/// Whether the overwrite question's name ("FB1") is the block's.
bool isBlockNamed(const CMrvBaustein& block, std::string_view name)
{
    return host::equalsIgnoringCase(MakeBlkInfo(block).blockName, name);
}

/// The block of the project by the block's name, or 0.
HObject storedBlockOf(CMrvQuelleDoc& document, const CMrvBaustein& block)
{
    const HObject folder = document.GetPath().GetProgramLink30Object();
    const std::optional<objapi::BlockName> name = objapi::parseBlockName(MakeBlkInfo(block).blockName);
    return folder && name ? objapi::findBlock(folder, *name) : 0;
}

/// What the stored block that the user kept calls and opens: the compile, which did not translate it, reported none.
std::vector<objapi::BlockName> blocksUsedByStored(CMrvQuelleDoc& document, const CMrvBaustein& block)
{
    const HObject stored = storedBlockOf(document, block);
    return stored ? compif::blocksUsedBy(stored) : std::vector<objapi::BlockName>();
}

/// The other source whose compile stored the block of that number and whose text declares it too, or 0: whichever of
/// the two compiles last takes the number from the other.
HObject otherSourceDeclaring(CMrvQuelleDoc& document, const CMrvBaustein& block)
{
    const HObject stored = storedBlockOf(document, block);
    const HObject source = stored ? sourceThatCompiled(stored, objapi::programObjectsOf(stored).sources) : 0;
    if (!source || objapi::identityOf(source) == objapi::identityOf(document.GetPath().GetObject()))
        return 0;
    return isDeclaredBy(source, MakeBlkInfo(block).blockName) ? source : 0;
}

/// The entry before `index` that declares the same block, or null.
const CMrvBaustein* earlierDeclarationOf(const CMrvBausteinListe::Blocks& blocks, size_t index)
{
    const auto earlier = std::find_if(blocks.begin(), blocks.begin() + std::ptrdiff_t(index),
                                      [&](const auto& block) { return block->IsSameBlock(*blocks[index]); });
    return earlier == blocks.begin() + std::ptrdiff_t(index) ? nullptr : earlier->get();
}

// The captions count blocks: an entry for text outside the blocks is compiled as none, and the selection lists none.
// A block that the text declares twice is one block.
int32_t countBlocks(const CMrvBausteinListe& list, bool selectedOnly)
{
    std::vector<const CMrvBaustein*> counted;
    for (const auto& block : list.GetBlocks()) {
        const bool isCountedBefore = std::ranges::any_of(
            counted, [&block](const CMrvBaustein* earlier) { return earlier->IsSameBlock(*block); });
        if (!block->Junk && (block->Selected || !selectedOnly) && !isCountedBefore)
            counted.push_back(block.get());
    }
    return static_cast<int32_t>(counted.size());
}

class BlockRun {
public:
    /// The index counts for RunScope::OneBlock only; a make's dialog has no title of the source's.
    BlockRun(CMrvQuelleDoc& document, RunScope scope, std::string title = {}, int32_t index = 0);

    /// Nothing of the scope has a line.
    bool isEmpty() const { return lineTotal_ <= 0; }
    bool run();
    /// The run's session began, so that the run had its questions.
    bool hasBegun() const { return hasBegun_; }
    /// The blocks of the scope that a cancel or a full disk kept the run from, by the names that their headers would
    /// have shown.
    const std::vector<std::string>& notReached() const { return notReached_; }

private:
    bool includes(int32_t index) const;
    bool isCancelled() const { return theProgress.Cancelled || theMakeProgress.Cancelled; }
    /// The rest of the source's own run is left: a cancel, or a project whose disk refused a block for lack of room,
    /// which would refuse each block after it alike.
    bool leavesRest() const { return scope_ != RunScope::ForMake && (isCancelled() || isRefusedByFullDisk_); }
    /// A make goes on through the source whose overwrite question was cancelled; only its own cancel ends it.
    bool endsRun() const { return scope_ == RunScope::ForMake ? theMakeProgress.Cancelled : isCancelled(); }
    bool openObjectSet();
    bool compileAll(IMrvCompile& compiler);
    bool reInitIfPending(IMrvCompile& compiler);
    void skipAfterCancel(const CMrvBaustein& block);
    void skipRestOfRun(int32_t firstLeft);
    void showProgress(const CMrvBaustein& block);
    void reportJunk(CMrvBaustein& block);
    bool compileBlock(int32_t index, IMrvCompile& compiler);
    void logPendingMessage(CMrvBaustein& block, int32_t column, bool isLeftByCompile);
    void tellIfDeclaredBefore(int32_t index);
    void tellIfDeclaredElsewhere(const CMrvBaustein& block, HObject otherSource, bool isReplaced, int32_t group);
    int32_t countDeclaredAgainAfter(int32_t index) const;
    bool rollBack(int32_t index);
    int32_t percentOf(int32_t lines) const { return static_cast<int32_t>(int64_t{lines} * 100 / lineTotal_); }

    CMrvQuelleDoc& document_;
    const CMrvBausteinListe::Blocks& blocks_;
    CompileMessages& messages_;
    RunScope scope_;
    std::string title_;
    int32_t chosenIndex_;
    Progress& progress_;
    std::optional<objapi::ScopedSet> objectSet_;
    bool needsReInit_ = false;
    bool hasBegun_ = false;
    /// The block that the loop compiles now was stored.
    bool stored_ = false;
    bool isRefusedByFullDisk_ = false;
    int32_t lineTotal_ = 0;
    int32_t linesDone_ = 0;
    std::vector<std::string> notReached_;
    /// The warnings on blocks declared again that the run has logged.
    int32_t toldDeclaredAgain_ = 0;
};

BlockRun::BlockRun(CMrvQuelleDoc& document, RunScope scope, std::string title, int32_t index)
    : document_(document), blocks_(document.compiler().blocks().GetBlocks()),
      messages_(document.compiler().reportingDocument().messages()), scope_(scope), title_(std::move(title)),
      chosenIndex_(index), progress_(scope == RunScope::ForMake ? static_cast<Progress&>(theMakeProgress) : theProgress)
{
    for (int32_t i = 0; i < std::ssize(blocks_); ++i)
        lineTotal_ += includes(i) ? blocks_[i]->LineCount : 0;
}

bool BlockRun::includes(int32_t index) const
{
    if (scope_ == RunScope::OneBlock)
        return index == chosenIndex_;
    return scope_ != RunScope::SelectedBlocks || blocks_[index]->Selected;
}

bool BlockRun::run()
{
    if (isEmpty())
        return true;
    if (!openObjectSet())
        return false;
    const CompileSession session(document_);
    // Also when the session could not begin: the make stops there, and the header is all that names the source.
    if (scope_ == RunScope::ForMake)
        messages_.addHeldSourceHeader();
    if (!session.isOpen())
        return false;
    hasBegun_ = true;
    if (scope_ != RunScope::ForMake && theApp.state.showProgress)
        theProgress.Show(title_);
    if (!compileAll(session.compiler()))
        return false;
    if (!isCancelled()) {
        progress_.SetPercent(100);
        return true;
    }
    // In a make, a cancelled overwrite question ends only this source.
    messages_.markFailed();
    return scope_ == RunScope::ForMake && !theMakeProgress.Cancelled;
}

bool BlockRun::openObjectSet()
{
    objectSet_.reset();
    return expectSuccess(objectSet_.emplace().handle() != 0);
}

bool BlockRun::compileAll(IMrvCompile& compiler)
{
    int32_t index = 0;
    for (; index < std::ssize(blocks_) && !endsRun() && !isRefusedByFullDisk_; ++index) {
        CMrvBaustein& block = *blocks_[index];
        const size_t countedBefore = messages_.counted().size();
        if (scope_ == RunScope::ForMake && theProgress.Cancelled) {
            skipAfterCancel(block);
            continue;
        }
        stored_ = false;
        const bool isIncluded = includes(index);
        if (!isIncluded && (!block.Junk || scope_ == RunScope::OneBlock))
            continue;
        if (!reInitIfPending(compiler))
            return false;
        if (isIncluded)
            showProgress(block);

        const int32_t group = scope_ == RunScope::ForMake ? messages_.nextMakeGroup() : index;
        bool goesOn = true;
        HObject otherSource = 0;
        bool isKeptItself = false;
        if (block.Junk) {
            reportJunk(block);
        } else {
            otherSource = otherSourceDeclaring(document_, block);
            messages_.AddMessage(langres::text(kBlockHeaderWord) + " " + block.GetDisplayName(), group, block.StartLine,
                                 1);
            // An answer of all given at an earlier block's question answers this block's too, which is not asked.
            const bool isOverwrittenUnasked =
                !block.GetOptions().Overwrite && document_.compiler().blocks().overwritesUnasked();
            goesOn = compileBlock(index, compiler);
            tellIfDeclaredBefore(index);
            isKeptItself = std::ranges::any_of(document_.compiler().blocks().keptNoted(),
                                               [&block](const std::string& kept) { return isBlockNamed(block, kept); });
            if (isOverwrittenUnasked && !stored_ && storedBlockOf(document_, block))
                document_.compiler().blocks().noteOverwritten(MakeBlkInfo(block).blockName);
            for (const std::string& kept : document_.compiler().blocks().takeKept())
                messages_.AddMessage(
                    langres::format(kKeptAsStored, isBlockNamed(block, kept) ? block.GetDisplayName() : kept), group,
                    block.StartLine, 1);
        }
        messages_.CollectTraceMessages(group);
        isRefusedByFullDisk_ =
            scope_ != RunScope::ForMake && std::any_of(messages_.counted().begin() + std::ptrdiff_t(countedBefore),
                                                       messages_.counted().end(), isRefusedByFullDisk);
        // A block that the user chose to overwrite, and whose compile then stored nothing, is still the stored one:
        // said after the errors, so that the answer is not taken for done.
        // One that the person stopped did not fail: the stop left it uncompiled.
        const langres::TextId stays = isCancelled() ? kStaysAsStoredAfterStop : kStaysAsStored;
        for (const std::string& overwritten : document_.compiler().blocks().takeOverwritten()) {
            if (!stored_)
                messages_.AddMessage(
                    langres::format(stays, isBlockNamed(block, overwritten) ? block.GetDisplayName() : overwritten),
                    group, block.StartLine, 1);
        }
        if (stored_)
            tellIfDeclaredElsewhere(block, otherSource, !isKeptItself, group);
        if (!goesOn)
            return false;
    }
    skipRestOfRun(index);
    return true;
}

// In a make, the blocks of the source after a cancelled overwrite question are not compiled, and not listed, as the
// source's own compile lists none after it: a header with nothing below it would read as a compiled block. They fail
// as the cancelled one does, so that a download leaves them out and says why.
void BlockRun::skipAfterCancel(const CMrvBaustein& block)
{
    if (!block.Junk)
        document_.compiler().reportingDocument().blockInfos().AddCancelledBlock(block);
}

// A cancel, or a full disk, leaves the rest of a source's own run uncompiled, which the stored blocks of an earlier
// compile must not pass for: they fail, so that a download leaves them out and says why, and the output names them.
void BlockRun::skipRestOfRun(int32_t firstLeft)
{
    if (!leavesRest())
        return;
    for (int32_t index = firstLeft; index < std::ssize(blocks_); ++index) {
        const CMrvBaustein& block = *blocks_[index];
        if (block.Junk || !includes(index))
            continue;
        // Kept from its compile by the full disk, not by the user: a download says that its last compile failed.
        if (isCancelled())
            skipAfterCancel(block);
        else
            document_.compiler().reportingDocument().blockInfos().AddFailedBlock(block);
        notReached_.push_back(block.GetDisplayName());
    }
}

void BlockRun::showProgress(const CMrvBaustein& block)
{
    const int32_t remainingLines = lineTotal_ - linesDone_;
    progress_.PhaseActive = true;
    progress_.PhaseBase = percentOf(linesDone_);
    progress_.PhaseShare = percentOf(block.LineCount);
    theProgress.RemainingLines = remainingLines;
    theProgress.BlockLines = block.LineCount;
    linesDone_ += block.LineCount;

    progress_.SetPercent(progress_.PhaseBase);
    progress_.SetText1(document_.GetObjectName() + " ");
    progress_.SetText2(block.GetDisplayName());
    if (scope_ == RunScope::SelectedBlocks || scope_ == RunScope::OneBlock)
        theProgress.showRemainingLines(remainingLines);
}

void BlockRun::reportJunk(CMrvBaustein& block)
{
    messages_.markFailed();
    if (scope_ == RunScope::AllBlocks && block.ErrorNo != block_message::kNone)
        logPendingMessage(block, 0, false);
    else
        LogMessageAt(block_message::kTextOutsideBlocks, block.StartLine, 0, std::to_string(block.EndLine));
}

// After a block that failed, the session starts anew in the run's fresh set at the next entry, also when that entry is
// text outside the blocks. False when the run cannot go on: a session that cannot start anew ends a run of all
// blocks; the others go on in it all the same.
bool BlockRun::reInitIfPending(IMrvCompile& compiler)
{
    if (!std::exchange(needsReInit_, false))
        return true;
    AUTSetCurrentObjectSet(objectSet_->handle());
    return SUCCEEDED(compiler.ReInitCompile()) || scope_ != RunScope::AllBlocks;
}

// False when the run cannot go on.
bool BlockRun::compileBlock(int32_t index, IMrvCompile& compiler)
{
    CMrvBaustein& block = *blocks_[index];
    AUTSetCurrentObjectSet(objectSet_->handle());

    // A block that the pre-parser has refused gets no symbol, which would also clear its message.
    if (block.ErrorNo == block_message::kNone && scope_ != RunScope::OneBlock)
        block.CheckSaveSymbol();
    if (block.ErrorNo != block_message::kNone) {
        logPendingMessage(block, scope_ == RunScope::AllBlocks ? 0 : 1, false);
        messages_.markFailed();
        return rollBack(index);
    }

    BlockResult result = block.Compile(compiler);
    // A block whose overwrite question was cancelled was not compiled: the component kept the stored one, made by an
    // earlier compile, which is no block of this run.
    if (result == BlockResult::Done && isCancelled())
        result = BlockResult::Failed;
    logPendingMessage(block, scope_ == RunScope::OneBlock ? 1 : 0, true);
    // A check whose messages may have been dropped has proved nothing.
    if (result == BlockResult::Failed || (result == BlockResult::Checked && rgIsTraceBufferFull()))
        messages_.markFailed();
    if (result != BlockResult::Done)
        return rollBack(index);
    stored_ = true;
    block.ObjectCreated = false;
    if (scope_ != RunScope::OneBlock) {
        BlockInfos& infos = document_.compiler().reportingDocument().blockInfos();
        infos.AddCompiledBlockInfo(block);
        for (const std::string& kept : document_.compiler().blocks().keptNoted()) {
            // Kept itself, the block is what the project stores; an instance data block kept during its compile does
            // not change what the block uses.
            if (isBlockNamed(block, kept))
                infos.AddKeptBlock(kept, blocksUsedByStored(document_, block));
            else
                infos.AddKeptBlock(kept);
        }
    }
    return true;
}

// What a compile leaves is logged once: the next compile checks the symbol anew. A message found before the compile
// stays with one block, as does a fault of the text in every run, until the text is pre-parsed again.
void BlockRun::logPendingMessage(CMrvBaustein& block, int32_t column, bool isLeftByCompile)
{
    if (block.ErrorNo != block_message::kNone && block.ErrorNo != block_message::kSilent)
        LogMessageAt(block.ErrorNo, block.StartLine, column, block.ErrorText, block.ErrorText2);
    if (isLeftByCompile || (block.hasSymbolMessage() && scope_ != RunScope::OneBlock))
        block.ErrorNo = block_message::kNone;
}

// A paste of a text at its own end declares each block twice: the later declaration replaces what the earlier one
// stored, which the count of messages must not pass over.
// A text pasted many times over would get a warning at each of its later headings, which can fill the list of messages
// so that the errors after them are not taken: after the first few, one warning at the next heading counts the rest.
void BlockRun::tellIfDeclaredBefore(int32_t index)
{
    const CMrvBaustein* earlier = earlierDeclarationOf(blocks_, size_t(index));
    if (!earlier || toldDeclaredAgain_ > kDeclaredAgainToldEach)
        return;
    const CMrvBaustein& block = *blocks_[index];
    const int32_t more = toldDeclaredAgain_ == kDeclaredAgainToldEach ? countDeclaredAgainAfter(index) : 0;
    ++toldDeclaredAgain_;
    if (more > 0)
        LogMessageAt(block.GetOptions().ObjectCode ? block_message::kDeclaredAgainWithMore
                                                   : block_message::kDeclaredAgainWithMoreChecked,
                     block.StartLine, 0, block.GetDisplayName(), std::to_string(more));
    else
        LogMessageAt(stored_ ? block_message::kDeclaredAgainStored : block_message::kDeclaredAgainNotStored,
                     block.StartLine, 0, block.GetDisplayName(), std::to_string(earlier->StartLine));
}

// Another source declares the block too, and its compile stored the block of that number. Whether the answer at the
// question replaced that block or kept it, or no question was asked, the list says which of the two the project holds.
// A compile that stored nothing, as one that failed or only checked, replaced nothing.
void BlockRun::tellIfDeclaredElsewhere(const CMrvBaustein& block, HObject otherSource, bool isReplaced, int32_t group)
{
    if (!otherSource)
        return;
    messages_.addWarningAt(langres::format(isReplaced ? kOtherSourcesReplaced : kOtherSourcesStays,
                                           block.GetDisplayName(), document_.GetObjectName(),
                                           objapi::nameOf(otherSource)),
                           group, block.StartLine);
}

/// The blocks of the run after `index` that the text declares again, whatever becomes of their compile.
int32_t BlockRun::countDeclaredAgainAfter(int32_t index) const
{
    int32_t count = 0;
    for (int32_t later = index + 1; later < std::ssize(blocks_); ++later)
        count += includes(later) && !blocks_[later]->Junk && earlierDeclarationOf(blocks_, size_t(later)) ? 1 : 0;
    return count;
}

// The set that the block wrote into goes unsaved. A fresh one is needed only by a later entry, or to take back the
// block's new symbol; when none can be had the run ends, and the blocks before keep what they stored.
bool BlockRun::rollBack(int32_t index)
{
    CMrvBaustein& block = *blocks_[index];
    needsReInit_ = true;
    if (scope_ != RunScope::OneBlock) {
        BlockInfos& infos = document_.compiler().reportingDocument().blockInfos();
        // A block that the user's cancel kept from its compile did not fail by its text: a download says which.
        if (isCancelled())
            infos.AddCancelledBlock(block);
        else
            infos.AddFailedBlock(block);
    }
    objectSet_.reset();
    if (index + 1 < std::ssize(blocks_) || block.ObjectCreated) {
        if (!openObjectSet()) {
            AUTLogError("MRV", catalogue::kInternalError, catalogue::kInternalError, kErrorSeverity, nullptr);
            return false;
        }
    }
    block.DeleteCreatedSymbol();
    return true;
}

} // namespace
} // namespace workbench

using namespace workbench;

bool CMrvBausteinListe::Compile()
{
    return runAlone(RunScope::AllBlocks,
                    langres::format(kTitleOfAllBlocks, document_.GetObjectName(), countBlocks(*this, false)));
}

bool CMrvBausteinListe::CompileSelected()
{
    return runAlone(RunScope::SelectedBlocks, langres::format(kTitleOfSelectedBlocks, document_.GetObjectName(),
                                                              countBlocks(*this, true), countBlocks(*this, false)));
}

bool CMrvBausteinListe::CompileBlockAt(int32_t index)
{
    if (index < 0 || index >= GetBlockCount())
        return false;
    runAlone(RunScope::OneBlock, langres::format(kTitleOfOneBlock, document_.GetObjectName()), index);
    return true;
}

bool CMrvBausteinListe::CompileForMake()
{
    // The cancel of the source before ended that source only, and was told under it: a cancel of this one is told
    // under this one, lest its blocks read as compiled.
    theProgress.forgetCancel();
    return BlockRun(document_, RunScope::ForMake).run();
}

// With nothing to compile no dialog shows, and an answer of "all" still holds.
bool CMrvBausteinListe::runAlone(RunScope scope, const std::string& title, int32_t index)
{
    cancelled_ = false;
    notReached_.clear();
    BlockRun run(document_, scope, title, index);
    if (run.isEmpty())
        return true;
    theProgress.forgetCancel();
    theMakeProgress.forgetCancel();
    const bool completed = run.run();
    cancelled_ = theProgress.Cancelled || theMakeProgress.Cancelled;
    notReached_ = run.notReached();
    theProgress.Hide();
    // A run that could not begin asked nothing, so an answer of all given before it still holds; the one-block
    // compile ends it whatever became of its session.
    if (run.hasBegun() || scope == RunScope::OneBlock) {
        overwriteAll_ = false;
        keptInRun_.clear();
    }
    if (!completed)
        document_.messages().markFailed();
    return completed;
}
