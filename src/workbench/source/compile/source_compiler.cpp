// The compile of a source, of a make file, and of a source for a make file.
#include "workbench/source/compile/source_compiler.h"

#include "base/logging.h"
#include "debugger/srcmap/source_position.h"
#include "host/code_page.h"
#include "host/com/activation.h"
#include "host/scope_guard.h"
#include "host/sqlite.h"
#include "host/system_string.h"
#include "langres/langres.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/project.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/path.h"
#include "workbench/app/settings.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/logging.h"
#include "workbench/compile/progress.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/preparser/make_pre_parser.h"
#include "workbench/source/preparser/source_pre_parser.h"

#include <algorithm>

namespace workbench {
namespace {

constexpr langres::TextId kCompileStopped = 32039;
constexpr langres::TextId kCaption = 32207;
constexpr langres::TextId kSaveBeforeCompileQuestion = 32221;
constexpr langres::TextId kNoTextNotCompiled = 32226;
constexpr langres::TextId kFileGoneNotCompiled = 43600;
constexpr langres::TextId kRenamedNotCompiled = 46803;
constexpr langres::TextId kFolderGoneNotCompiled = 47121;
constexpr langres::TextId kNoBlockFolderNotCompiled = 47576;
constexpr langres::TextId kNotStoredOnFullDisk = 46254;
constexpr langres::TextId kNotStoredOnFullDiskRunAgain = 47002;
constexpr langres::TextId kUnsavedNotStoredOnFullDisk = 46456;
constexpr langres::TextId kNoTextKeptNotCompiled = 43742;
constexpr langres::TextId kUnderTestNotCompiled = 45221;
constexpr langres::TextId kNotReadAsSource = 32230;
constexpr langres::TextId kNotCompiled = 43871;
constexpr langres::TextId kNotSavedNotCompiled = 43872;
constexpr langres::TextId kSelectionErrorTitle = 41000;
constexpr langres::TextId kNothingTickedNotCompiled = 47441;
constexpr langres::TextId kSavesLostNotAllStored = 47551;
constexpr langres::TextId kNoProjectNotCompiled = 47552;
constexpr langres::TextId kTypedOnDuringCompile = 48168;
constexpr langres::TextId kTypedOnDuringMake = 48169;
constexpr std::string_view kSelectionCancelled = "Abbruch durch den Benutzer Abbruch";

std::string stoppedText()
{
    return langres::text(kCompileStopped);
}

/// A message that says what this window saved into a project file that has been put back or replaced since.
bool tellsOfLostSaves(const TraceMessage& message)
{
    return message.text.find(objapi::kLostSavesWords) != std::string::npos;
}

/// The code stamp of the stored block of that name; none for a block that is not stored.
std::optional<host::TimeStamp> storedCodeStampOf(HObject blockFolder, const std::string& name)
{
    const std::optional<objapi::BlockName> parsed = objapi::parseBlockName(name);
    const HObject block = blockFolder && parsed ? objapi::findBlock(blockFolder, *parsed) : 0;
    return block ? objapi::stampAttribute(block, objapi::attribute::kCodeStamp) : std::nullopt;
}

// A line of the compile about blocks, in the words for one or for several, which it names and counts once each.
std::string aboutBlocks(std::span<const langres::TextId, 2> texts, std::span<const std::string> names)
{
    const std::vector<std::string> once = langres::eachOnce(names);
    return langres::format(texts[once.size() == 1 ? 0 : 1], listOfNames(once), once.size());
}

} // namespace

SourceCompiler::SourceCompiler(CMrvQuelleDoc& document) : document_(document), blocks_(document), makeList_(document) {}

SourceCompiler::~SourceCompiler() = default;

void SourceCompiler::OnCompile()
{
    CMrvBaustein::SymbolCreationRefused = false;
    document_.CommitText();
    const objapi::CurrentSetGuard currentSet;
    const ObjectSetBracket bracket(document_.GetPath());
    const WaitCursor wait;
    if (document_.IsMrvSource())
        CompileSource(true);
    else
        DoCompileMakeFile(true);
}

void SourceCompiler::OnCompileSelection(const std::function<bool()>& chooseBlocks)
{
    const objapi::CurrentSetGuard currentSet;
    std::optional<ObjectSetBracket> bracket;
    if (document_.GetSourceView()) {
        document_.CommitText();
        bracket.emplace(document_.GetPath());
    }
    bool reloaded = false;
    if (!takeFileOnDisk(reloaded) || !IsCompilableText())
        return;
    CMrvBaustein::SymbolCreationRefused = false;
    // The pre-parser's messages go into the buffer of this compile, and are listed with the blocks' messages.
    CompileMessages& messages = document_.messages();
    messages.renewTraceBuffer();
    const host::ScopeGuard dropBuffer([] { deleteCompileTraceBuffer(); });
    // A window pre-parses its text as it loads it; a source opened without one has no blocks until it is pre-parsed
    // here, and would offer none to choose.
    if (forcePreParse || needsReparse || blocks_.GetBlocks().empty())
        runCatchingNoMemory([this] {
            RunPreParser(true);
            return true;
        });
    else
        blocks_.ResetSymbolNumbers();

    if (!chooseBlocks()) {
        if (reloaded)
            document_.tellReloaded(messages, false);
        return;
    }
    const int32_t chosen = blocks_.GetSelectedCount();
    const bool saved = SaveBeforeCompile();
    if (!saved || chosen == 0) {
        if (reloaded)
            document_.tellReloaded(messages, false);
        // OK over a list with no tick closes as it does with ticks; without a word the highlighted row would pass
        // for a block compiled.
        if (saved)
            user().setStatusText(langres::text(kNothingTickedNotCompiled));
        return;
    }
    document_.blockInfos().clear();
    messages.restart();
    if (reloaded)
        document_.tellReloaded(messages);
    // Only a run that the user cancelled says so; one that stopped for another reason, such as a session that could
    // not begin or memory run out, says what the compile of all blocks says.
    runAndReport([this] { return blocks_.CompileSelected(); },
                 [this] { return blocks_.wasCancelled() ? std::string(kSelectionCancelled) : stoppedText(); });
    host::SystemString title(langres::text(kSelectionErrorTitle));
    expectSuccess(AUTSetErrorTitle(title.in()) >= 0);
}

void SourceCompiler::CompileSource(bool force)
{
    if (!begin())
        return;
    if (force || forcePreParse || blocks_.GetBlocks().empty())
        RunPreParser(true);
    runAndReport([this] { return blocks_.Compile(); }, stoppedText);
    // That request writes its result file from the buffer.
    if (theApp.state.automationState != AutomationState::MakeBlock)
        deleteCompileTraceBuffer();
}

void SourceCompiler::DoCompileMakeFile(bool force)
{
    if (!begin())
        return;
    if (force || forcePreParse || makeList_.GetEntries().empty())
        RunPreParser(true);
    document_.messages().collectRemaining();
    theApp.state.currentMakeDocument = &document_;
    runAndReport([this] { return makeList_.CompileAll(); }, stoppedText);
    makeList_.RemoveAll();
    deleteCompileTraceBuffer();
}

bool SourceCompiler::IsCompilableText()
{
    if (!document_.HoldsZeroByte())
        return true;
    refuse(langres::format(kNoTextNotCompiled, host::fromUtf8(document_.GetPathName())), false);
    return false;
}

void SourceCompiler::refuse(const std::string& why, bool isAlert)
{
    if (makeRefusal_)
        *makeRefusal_ = why;
    else if (isAlert)
        user().alert(langres::text(kCaption), why, Severity::Error, false);
    else
        user().tell(langres::text(kCaption), why);
}

bool SourceCompiler::begin()
{
    // The blocks of the compile before go as this one starts, also when it goes no further than its questions: a
    // download must not take them for blocks of the text as it is now.
    document_.blockInfos().clear();
    // What this compile says now stands for the source, not what a make said of it before; also when it compiles
    // nothing.
    for (CMrvQuelleDoc* other : theSourceDocuments)
        other->messages().forgetCompiledSource(document_.GetPathName());
    bool reloaded = false;
    isSaveCancelled_ = false;
    if (!takeFileOnDisk(reloaded) || !findsBlockFolder() || !IsCompilableText() || !SaveBeforeCompile()) {
        // A person who cancelled the question to save first has left the window as it was, and sees it so: nothing
        // reads as a compile that failed.
        if (isSaveCancelled_ && user().personAnswers())
            return false;
        // At the window the messages of the compile before would pass for this one's. Another program that asked
        // for the compile has been told the reason already, once.
        if (user().personAnswers())
            document_.messages().tellNotCompiled(langres::format(kNotCompiled, document_.GetObjectName()));
        else
            document_.messages().markFailed();
        return false;
    }
    document_.messages().begin();
    if (reloaded)
        document_.tellReloaded(document_.messages());
    return true;
}

bool SourceCompiler::takeFileOnDisk(bool& reloaded)
{
    reloaded = false;
    savesBeforeCompile_ = true;
    const std::string file = host::fromUtf8(document_.GetPathName());
    // Nothing would come of a question: such a file is neither read nor written.
    if (const auto notAFile = host::whyNotARegularFile(document_.GetPathName())) {
        refuse(langres::format(kNotReadAsSource, file, *notAFile));
        return false;
    }
    // With its folder gone, as when another program has moved the project, the file can be neither read nor written
    // back: the compile says that it does not compile and why, edited or not, and asks for no save.
    if (const auto folder = document_.folderGoneUnderText()) {
        refuse(langres::format(kFolderGoneNotCompiled, file, host::fromUtf8(*folder)));
        return false;
    }
    // Unedited, the window holds nothing of its own: with its file removed or renamed by another program, its text
    // may be older than what the project holds now, and is not compiled over it.
    // Renamed, its file is the new name's, and the way on is there: a save here would be refused.
    if (!document_.IsModified() && document_.file().wasRemovedFromDisk()) {
        const std::optional<std::string> newName = document_.renamedElsewhereTo();
        refuse(newName ? langres::format(kRenamedNotCompiled, file, *newName)
                       : langres::format(kFileGoneNotCompiled, file));
        return false;
    }
    // Edited, the window's text is the user's own: the compile says that the file is gone, as the save does, and
    // writes it again when the user wants it; otherwise it compiles the window's text, as without a save.
    if (document_.IsModified() && document_.file().wasRemovedFromDisk()) {
        if (document_.askAboutChangesOnDisk() == Answer::Save)
            return document_.SaveOverChangesOnDisk();
        // Not to be written: the save before the compile does not ask again.
        savesBeforeCompile_ = false;
        return true;
    }
    if (!document_.file().hasChangedOnDisk())
        return true;
    // A window under test keeps the text that its values stand beside: the file's text waits for the test's end.
    if (const TestSession& test = document_.testSession(); test.testView() || test.GetTestState() != TestState::Off) {
        refuse(langres::format(kUnderTestNotCompiled, document_.GetObjectName()));
        return false;
    }
    if (!document_.IsModified() && !document_.HoldsZeroByte() && document_.FileOnDiskHoldsZeroByte()) {
        refuse(langres::format(kNoTextKeptNotCompiled, file));
        return false;
    }
    document_.KeepTextOverEmptiedFile();
    if (document_.IsModified()) {
        switch (document_.askAboutChangesOnDisk()) {
        case Answer::Cancel: return false;
        case Answer::Reload: break;
        default: return document_.SaveOverChangesOnDisk();
        }
    }
    reloaded = document_.Reload();
    return reloaded;
}

// Without its block folder the program can store no block: the compile says so before it starts, and names the way on,
// where the store would say only that an object is missing.
bool SourceCompiler::findsBlockFolder()
{
    CPath& path = document_.GetPath();
    const objapi::CurrentSetGuard previous;
    const HObject program = path.EnterObjectSet() ? path.GetProgramObject() : 0;
    if (!program || path.GetProgramLink30Object())
        return true;
    objapi::forgetLastFailure();
    refuse(langres::format(kNoBlockFolderNotCompiled, host::fromUtf8(document_.GetPathName()), objapi::nameOf(program),
                           host::fromUtf8(objapi::folderOf(program).string())));
    return false;
}

// A run that meets a damage of the project, or a project file gone, may end before any block could say so.
void SourceCompiler::reportCause()
{
    CompileMessages& messages = document_.messages();
    const std::string failure = objapi::lastFailure();
    std::string cause = host::fromUtf8(objapi::damageOfEnvironment(document_.GetPath().GetIdentity().EnvID));
    if (cause.empty() && messages.outcome().errors == 0)
        cause = host::fromUtf8(failure);
    const bool said = std::ranges::any_of(
        messages.counted(), [&](const TraceMessage& message) { return message.text.find(cause) != std::string::npos; });
    if (!cause.empty() && !said)
        messages.addFailureLine(cause);
}

void SourceCompiler::runAndReport(const std::function<bool()>& run, const std::function<std::string()>& whyStopped)
{
    CompileMessages& messages = document_.messages();
    messages.addCompileHeader();
    theApp.state.compileFolderPath = document_.GetPath().GetParentPath();
    const host::ScopedValue running(theApp.state.compileRunning, true);
    if (const SourceEditor* editor = document_.GetSourceView(); editor && editor->frame())
        editor->frame()->activateFrame();

    objapi::forgetLastFailure();
    const std::vector<std::string> testable = storedBlocksCompiledWithout(kDebugInformation);
    const std::vector<std::string> callers = storedBlocksCompiledWithout(kCalls);
    compileStart_ = host::makeTimeStamp();
    theProgress.TypedOn = false;
    theMakeProgress.TypedOn = false;
    const bool completed = runCatchingNoMemory(run);
    messages.collectRemaining();
    if (!completed) {
        reportCause();
        const bool isNoProject = objapi::lastFailure().find(objapi::kNotAProjectWords) != std::string::npos;
        // A cancel at a block's question has said in the list that the compile stopped; the status bar says it too.
        if (std::ranges::any_of(messages.counted(), isCancelAtQuestion))
            messages.addAbortLine(cancelledAtQuestionText(), false);
        else if (isNoProject)
            messages.addAbortLine(langres::format(kNoProjectNotCompiled, document_.GetObjectName()));
        else
            messages.addAbortLine(whyStopped(), true, blocksLeftByTheStop());
        tellNotReached();
    } else if (std::ranges::any_of(messages.counted(), tellsOfLostSaves)) {
        messages.addAbortLine(langres::text(kSavesLostNotAllStored));
    } else if (std::ranges::any_of(messages.counted(), isRefusedByFullDisk)) {
        // The same disk may have refused the save too: the line says which text the compile took.
        // Without menus, as from a shell, the way on is to run the command again.
        const langres::TextId notStored = user().hasMenus() ? kNotStoredOnFullDisk : kNotStoredOnFullDiskRunAgain;
        messages.addAbortLine(document_.IsModified() ? langres::format(kUnsavedNotStoredOnFullDisk,
                                                                       host::fromUtf8(document_.GetPathName()))
                                                     : langres::text(notStored));
        tellNotReached();
    }
    messages.addSummary();
    recordOutcome();
    if (completed)
        tellStoredDespiteErrors();
    if (completed)
        tellNothingCompiled();
    tellTakenOut(kDebugInformation, testable);
    tellTakenOut(kCalls, callers);
    // Last, so that the status line keeps it: the text now differs from the one that was compiled.
    if (theProgress.TypedOn || theMakeProgress.TypedOn)
        messages.addNoteLine(langres::text(document_.IsMrvSource() ? kTypedOnDuringCompile : kTypedOnDuringMake));
}

void SourceCompiler::followTypedOnText()
{
    constexpr langres::TextId kTypedOnUndone = 48352;
    CErrList& list = document_.messages().list();
    const std::string said = langres::text(kTypedOnDuringCompile);
    if (!document_.IsMrvSource() || list.GetStatusText() != said || !document_.isShownTextLastCompiled())
        return;
    list.takeBackStatusText(said);
    user().clearStatusText(said);
    list.AddSysMessage(langres::text(kTypedOnUndone), MessageKind::Summary, LineSeverity::Plain);
    list.ScrollToEnd();
}

// An error outside every block fails no block: the count alone would pass for a compile that stored nothing.
void SourceCompiler::tellStoredDespiteErrors()
{
    constexpr langres::TextId kStoredDespiteErrors[] = {47424, 47425};
    const CompileMessages& messages = document_.messages();
    const BlockInfos& infos = reportingDocument().blockInfos();
    const bool isAnyNotWritten = std::ranges::any_of(
        messages.counted(), [](const TraceMessage& message) { return message.errorId == catalogue::kBlockNotWritten; });
    // A make counts its own errors, about the sources that it takes or leaves out.
    if (!document_.IsMrvSource() || messages.outcome().errors == 0 || !infos.failed().empty() || isAnyNotWritten)
        return;
    std::vector<std::string> stored;
    for (const auto& info : infos.all())
        if (isStoredByThisCompile(info->blockName, {}))
            stored.push_back(info->blockName);
    if (stored.empty())
        return;
    document_.messages().addNoteLine(aboutBlocks(kStoredDespiteErrors, stored));
}

// A text without a block, such as an emptied file's, compiles without an error: the count alone would pass for a
// compile.
void SourceCompiler::tellNothingCompiled()
{
    constexpr langres::TextId kNoBlockNothingCompiled = 47662;
    const CompileMessages& messages = document_.messages();
    if (!document_.IsMrvSource() || messages.outcome().errors > 0 || messages.outcome().failed ||
        std::ranges::any_of(blocks_.GetBlocks(), [](const auto& block) { return !block->Junk; }))
        return;
    document_.messages().addNoteLine(langres::format(kNoBlockNothingCompiled, document_.GetObjectName()));
}

// A make compiles the text of a source's window, saved or not: the make's list and its result say so when that text
// is one that no file holds, so that a line number is looked for in the window, not in the file.
std::string SourceCompiler::nameOfCompiledText() const
{
    constexpr langres::TextId kUnsavedTextOf = 46613;
    return document_.IsModified() ? langres::format(kUnsavedTextOf, document_.GetObjectName())
                                  : document_.GetObjectName();
}

// The status bar shows the stop's line with the count alone: beside "0 error(s)" it says what the stop left out.
std::string SourceCompiler::blocksLeftByTheStop() const
{
    constexpr langres::TextId kLeftByTheStop[] = {48239, 48240};
    const size_t left = blocks_.notReached().size();
    if (left == 0)
        return {};
    return left == 1 ? langres::format(kLeftByTheStop[0], blocks_.notReached().front())
                     : langres::format(kLeftByTheStop[1], left);
}

void SourceCompiler::tellNotReached()
{
    // Texts for one block, then for several.
    constexpr langres::TextId kNotReached[] = {47301, 47302};
    const std::vector<std::string>& names = blocks_.notReached();
    if (names.empty())
        return;
    document_.messages().addAbortNote(aboutBlocks(kNotReached, names));
}

std::vector<std::string> SourceCompiler::storedBlocksCompiledWithout(const StoredKeep& keep)
{
    std::vector<std::string> names;
    // The window's way on is a switch of the Options dialog; without the window it is the compile's own switch.
    if (!document_.IsMrvSource() || (!user().hasMenus() && keep.textsWithoutWindow[0] == 0))
        return names;
    const objapi::CurrentSetGuard currentSet;
    CPath& path = document_.GetPath();
    const HObject folder = path.EnterObjectSet() ? path.GetProgramLink30Object() : 0;
    if (!folder)
        return names;
    const std::vector<objapi::RecordedCall> calls = objapi::recordedCalls(folder);
    for (const auto& block : blocks_.GetBlocks()) {
        if (block->Junk || block->Number == kUnknownNumber || keep.isKeptBy(block->GetOptions()))
            continue;
        const std::string name = MakeBlkInfo(*block).blockName;
        const std::optional<objapi::BlockName> parsed = objapi::parseBlockName(name);
        if (parsed && keep.isStoredIn(folder, *parsed, calls))
            names.push_back(name);
    }
    return names;
}

const SourceCompiler::StoredKeep SourceCompiler::kDebugInformation{
    [](const CMrvCompileOptions& options) { return options.DebugInfo != 0; },
    [](HObject folder, objapi::BlockName block, const std::vector<objapi::RecordedCall>&) {
        return srcmap::hasDebugInformation(objapi::findBlock(folder, block));
    },
    {47143, 47144},
    {48349, 48350}};

// In a make the make file's line decides, above the window's switch and tarvo's.
const SourceCompiler::StoredKeep SourceCompiler::kDebugInformationInMake{
    kDebugInformation.isKeptBy, kDebugInformation.isStoredIn, {48606, 48607}, {48606, 48607}};

// Only the calls of blocks that Call Environment shows as callers: calls of function blocks and functions.
const SourceCompiler::StoredKeep SourceCompiler::kCalls{
    [](const CMrvCompileOptions& options) { return options.DebugInfo != 0 || options.Xref != 0; },
    [](HObject, objapi::BlockName block, const std::vector<objapi::RecordedCall>& calls) {
        return std::ranges::any_of(calls, [&](const objapi::RecordedCall& call) {
            return call.caller == block &&
                   (call.callee.kind == objapi::BlockKind::Fb || call.callee.kind == objapi::BlockKind::Fc);
        });
    },
    {47321, 47322},
    {0, 0}};

void SourceCompiler::tellTakenOut(const StoredKeep& keep, const std::vector<std::string>& before)
{
    tellTakenOut(keep, before, document_.blockInfos().failed(), document_.messages());
}

void SourceCompiler::tellTakenOut(const StoredKeep& keep, const std::vector<std::string>& before,
                                  const std::vector<std::string>& failed, CompileMessages& messages)
{
    std::vector<std::string> lost;
    std::ranges::copy_if(before, std::back_inserter(lost),
                         [&](const std::string& name) { return isStoredByThisCompile(name, failed); });
    if (!lost.empty())
        messages.addNoteLine(aboutBlocks(user().hasMenus() ? keep.texts : keep.textsWithoutWindow, lost));
}

void SourceCompiler::recordOutcome(size_t firstInfo, size_t firstFailed, size_t firstCounted)
{
    document_.rememberCompiledText();
    const BlockInfos& infos = reportingDocument().blockInfos();
    std::vector<std::string> compiled;
    for (size_t i = firstInfo; i < infos.all().size(); ++i)
        compiled.push_back(infos.all()[i]->blockName);
    const std::vector<std::string> failed(infos.failed().begin() + std::ptrdiff_t(firstFailed), infos.failed().end());
    // A store that refused the blocks, as a rule because another program holds it, would refuse their record too,
    // after waiting for it once more. The record stays as it was: a block not stored keeps its older stamp.
    const std::vector<TraceMessage>& counted = reportingDocument().messages().counted();
    if (std::any_of(counted.begin() + std::ptrdiff_t(std::min(firstCounted, counted.size())), counted.end(),
                    [](const TraceMessage& message) { return message.errorId == catalogue::kBlockNotWritten; }))
        return;
    const objapi::CurrentSetGuard currentSet;
    CPath& path = document_.GetPath();
    if (!path.EnterObjectSet())
        return;
    const HObject blockFolder = path.GetProgramLink30Object();
    recordCodeStamps(blockFolder, compiled);
    std::vector<host::TimeStamp> stored;
    std::vector<host::TimeStamp> kept;
    std::vector<CompiledLines> storedLines;
    for (size_t i = firstInfo; i < infos.all().size(); ++i) {
        const CBlkInfo& info = *infos.all()[i];
        const std::optional<host::TimeStamp> stamp = infos.codeStampOf(info.blockName);
        if (!stamp)
            continue;
        const bool isStored = isStoredByThisCompile(info.blockName, failed);
        (isStored ? stored : kept).push_back(*stamp);
        if (isStored)
            storedLines.push_back({*stamp, info.startLine, info.endLine, info.blockName});
    }
    // A block that failed before it was made stays as an earlier compile stored it.
    for (const std::string& name : failed) {
        const std::optional<host::TimeStamp> stamp = storedCodeStampOf(blockFolder, name);
        if (stamp && !holdsName(compiled, name))
            kept.push_back(*stamp);
    }
    // A compile of the saved file, as another program's beside the window, makes only what the file declares: a block
    // that a window compiled from edits not saved, and that this compile does not make, keeps the record of its text,
    // which that window holds still.
    if (document_.IsMrvSource() && !document_.IsModified()) {
        for (const std::string& name : blocksCompiledFromUnsavedText(blockFolder, path.GetObject())) {
            const std::optional<host::TimeStamp> stamp = storedCodeStampOf(blockFolder, name);
            if (stamp && !holdsName(compiled, name))
                kept.push_back(*stamp);
        }
    }
    const bool isTextRecorded =
        document_.IsMrvSource() && recordCompiledText(path.GetObject(), document_.GetText(), stored, kept, storedLines);
    std::vector<std::string> cancelled;
    std::ranges::copy_if(failed, std::back_inserter(cancelled),
                         [&infos](const std::string& name) { return holdsName(infos.cancelled(), name); });
    if (recordCompileOutcome(path.GetObject(), compiled, failed, cancelled) || isTextRecorded)
        path.SaveObjectSetLogged();
}

bool SourceCompiler::isStoredByThisCompile(const std::string& name, const std::vector<std::string>& failed) const
{
    // A block kept at the overwrite question, or not stored for a failure, carries the stamp of an earlier compile.
    const BlockInfos& infos = reportingDocument().blockInfos();
    const std::optional<host::TimeStamp> stamp = infos.codeStampOf(name);
    return stamp && !(*stamp < compileStart_) && !holdsName(infos.kept(), name) && !holdsName(failed, name);
}

void SourceCompiler::recordCodeStamps(HObject blockFolder, const std::vector<std::string>& compiled)
{
    BlockInfos& infos = reportingDocument().blockInfos();
    for (const std::string& name : compiled)
        infos.recordCodeStamp(name, storedCodeStampOf(blockFolder, name));
}

bool SourceCompiler::DoCompileDocforMake(CMrvQuelleDoc& makeDocument, const std::optional<CMrvCompileOptions>& options)
{
    CompileMessages& messages = makeDocument.messages();
    document_.messages().showMessagesOf(&makeDocument);
    messages.noteCompiledSource(document_.GetPathName());
    const int32_t firstGroup = messages.lastMakeGroup() + 1;
    document_.CommitText();
    document_.blockInfos().clear();
    bool reloaded = false;
    std::string whyNotTaken;
    bool isTaken = false;
    {
        const host::ScopedValue inMake(makeRefusal_, &whyNotTaken);
        isTaken = takeFileOnDisk(reloaded) && IsCompilableText();
    }
    if (!isTaken || !SaveBeforeCompile()) {
        const size_t firstCounted = messages.counted().size();
        tellSkippedByMake(makeDocument, isTaken, whyNotTaken);
        tellOutcomeOfMake(makeDocument, firstCounted, firstGroup, false);
        return true;
    }

    // Each source has a buffer of its own, so that the messages of one cannot crowd out those of the next.
    messages.collectRemaining();
    messages.renewTraceBuffer();
    // As the make's list goes, so does the arrow at one of its messages.
    document_.UpdateAllViews(nullptr, Hint::MarkLine, -1);
    messages.holdSourceHeader(nameOfCompiledText());
    const host::ScopeGuard forgetHeader([&messages] { messages.dropHeldSourceHeader(); });
    if (reloaded)
        document_.tellReloaded(messages);
    RunPreParser(true, options);

    blocks_.SetOverwriteAll(makeDocument.compiler().blocks().IsOverwriteAll());
    const host::ScopeGuard forgetMake([this] {
        makeDocument_ = nullptr;
        blocks_.SetOverwriteAll(false);
        // The blocks carry the make file's options.
        forcePreParse = true;
    });
    makeDocument_ = &makeDocument;
    const BlockInfos& reported = makeDocument.blockInfos();
    const size_t firstInfo = reported.all().size();
    const size_t firstFailed = reported.failed().size();
    const size_t firstCounted = messages.counted().size();
    const std::vector<std::string> testable = storedBlocksCompiledWithout(kDebugInformationInMake);
    compileStart_ = host::makeTimeStamp();
    const bool goesOn = blocks_.CompileForMake();
    messages.collectRemaining();
    // A line of the make's result names the source whose text it is about.
    messages.nameSourceOfCounted(firstCounted, nameOfCompiledText());
    recordOutcome(firstInfo, firstFailed, firstCounted);
    const std::vector<std::string>& allFailed = reported.failed();
    tellTakenOut(kDebugInformationInMake, testable,
                 {allFailed.begin() + std::ptrdiff_t(std::min(firstFailed, allFailed.size())), allFailed.end()},
                 messages);
    tellOutcomeOfMake(makeDocument, firstCounted, firstGroup, true);
    return goesOn;
}

void SourceCompiler::tellOutcomeOfMake(const CMrvQuelleDoc& makeDocument, size_t firstCounted, int32_t firstGroup,
                                       bool isCompiled)
{
    constexpr langres::TextId kCompiledByMake = 44791;
    constexpr langres::TextId kNotCompiledByMake = 44792;
    // The make gives each source a buffer of its own: a full one left out messages of this source.
    constexpr langres::TextId kCompiledByMakeWithFullList = 47953;
    constexpr langres::TextId kCompiledByMakeWithFullListOfWarnings = 47954;
    const std::vector<TraceMessage>& counted = makeDocument.messages().counted();
    const auto first = counted.begin() + std::ptrdiff_t(std::min(firstCounted, counted.size()));
    const auto errors = std::count_if(first, counted.end(),
                                      [](const TraceMessage& message) { return message.kind == MessageKind::Error; });
    const auto warnings = std::distance(first, counted.end()) - errors;
    const std::string make = makeDocument.GetObjectName();
    const bool isListFull = isCompiled && isCompileTraceBufferFull();
    std::string text;
    if (!isCompiled)
        text = langres::format(kNotCompiledByMake, document_.GetObjectName(), make);
    else if (!isListFull)
        text = langres::format(kCompiledByMake, document_.GetObjectName(), make, errors, warnings);
    else if (errors == 0)
        text = langres::format(kCompiledByMakeWithFullListOfWarnings, document_.GetObjectName(), make, warnings);
    else
        text = langres::format(kCompiledByMakeWithFullList, document_.GetObjectName(), make, errors, warnings);
    document_.messages().tellMadeByMake(std::move(text), !isCompiled || errors > 0 || isListFull);
    // A make file that a request opened closes with it, and its list with it: the person at the window of this
    // source would see nothing of what the make said there.
    if (makeDocument.IsRequestDocument() && !document_.IsOpenedHidden() && !document_.IsRequestDocument())
        document_.messages().keepLinesOfMake(makeDocument.GetErrorList(), firstGroup);
}

void SourceCompiler::tellSkippedByMake(CMrvQuelleDoc& makeDocument, bool isSaveRefused, const std::string& whyNotTaken)
{
    // A source left out is an error of the make, as one whose file a closed window could not read: its reason alone
    // where there is one.
    CompileMessages& messages = makeDocument.messages();
    messages.collectRemaining();
    if (!whyNotTaken.empty()) {
        messages.AddMakeFileMessage(whyNotTaken);
    } else {
        messages.AddObjectMessage(document_.GetObjectName());
        messages.addErrorBeforeWhatFollows(
            langres::format(isSaveRefused ? kNotSavedNotCompiled : kNotCompiled, document_.GetObjectName()));
    }
    // A source that was never pre-parsed names its blocks without a report: it is not compiled.
    if (blocks_.GetBlocks().empty())
        RunPreParser(false);
    for (const auto& block : blocks_.GetBlocks()) {
        if (!block->Junk && block->BlockType != TCSRV_GDT && block->Number != kUnknownNumber)
            makeDocument.blockInfos().AddSkippedBlock(*block);
    }
}

bool SourceCompiler::SaveBeforeCompile()
{
    isSaveCancelled_ = false;
    if (!theSettings.GetSave() || !savesBeforeCompile_)
        return true;
    if (!document_.IsModified()) {
        if (document_.IsMrvSource() && !document_.IsOpenedHidden() && !document_.IsObjectReadOnly())
            document_.file().StoreChangeTime();
        return true;
    }

    user().raiseMainWindow();
    const Answer answer =
        !theSettings.GetSaveDlg()
            ? Answer::Yes
            : user().ask(langres::text(kCaption),
                         langres::format(kSaveBeforeCompileQuestion, document_.GetObjectName()), Buttons::YesNoCancel);
    // A text that kept characters its file cannot hold would compile into something other than what is seen.
    if (answer == Answer::Yes && !document_.Save() && !document_.FitsSourceFile())
        return false;
    isSaveCancelled_ = answer == Answer::Cancel;
    return !isSaveCancelled_;
}

std::unique_ptr<CMrvPreParser> SourceCompiler::CreatePreParser()
{
    if (document_.IsMrvSource())
        return std::make_unique<CMrvPreparseMrv>(document_);
    return std::make_unique<CMrvPreparseInp>(makeList_);
}

void SourceCompiler::RunPreParser(bool report, const std::optional<CMrvCompileOptions>& startOptions)
{
    blocks_.RemoveAll();
    makeList_.RemoveAll();
    const objapi::ScopedSet objectSet(objapi::set_mode::kRead);
    if (!expectSuccess(objectSet.handle() != 0))
        return;
    const auto preParser = CreatePreParser();
    preParser->SetOptions(startOptions);
    preParser->Parse(document_.GetText(), report);

    // Without a report the faulty blocks are left out, so a compile must not rely on the list.
    forcePreParse = !report;
    needsReparse = false;
}

int32_t SourceCompiler::PrepareBlocks()
{
    RunPreParser(false);
    return blocks_.GetBlockCount();
}

com::Ptr<IMrvContext> SourceCompiler::GetCompileContext()
{
    if (!context_)
        com::create(CLSID_CoMrvContext, context_);
    return context_;
}

const compile::StandardLibraries& SourceCompiler::ResolveStandardLibraries()
{
    if (!standardLibraries_)
        standardLibraries_ = compile::findStandardLibraries(document_.GetPath().GetIdentity());
    return *standardLibraries_;
}

} // namespace workbench
