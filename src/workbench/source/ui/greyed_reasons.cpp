// Why a greyed command is greyed: one table for every command that a person may wonder about, in place of its prompt.
#include "compile/interfaces.h"
#include "host/code_page.h"
#include "langres/langres.h"
#include "suite/objapi/objapi.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/download_choice.h"
#include "workbench/app/settings.h"
#include "workbench/compile/block.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"
#include "workbench/source/ui/source_editing.h"

#include <algorithm>
#include <iterator>

namespace workbench {
namespace {

enum class Cause {
    NoSource,
    NotASource,
    /// A source of the other type: the templates are of this language.
    NotAnMrvSource,
    ReadOnly,
    UnderTest,
    /// A test other than monitoring, or a stopped one, holds the source.
    UnderBreakpointTest,
    NoCompiler,
    /// The project's folder has gone behind the window, as when another program moved it: its text names the folder.
    FolderMissing,
    CompileMadeNoBlock,
    NoObjectCode,
    NoBlocks,
    /// As NoBlocks, in the window of a make file: its compile is the make.
    NoBlocksOfMake,
    Modified,
    ModifiedForBreakpoints,
    /// Steps and Resume need the source as saved; its text cannot be saved while it is under test.
    ModifiedForSteps,
    BreakpointTest,
    Monitoring,
    NoTest,
    /// The values pane shows without a test, as Call Environment leaves it: only a test's end closes it.
    ValuesPaneWithoutTest,
    /// Another program stopped the controller at a halt: no step goes on until it runs again.
    ControllerStopped,
    /// As ControllerStopped, in a test that has no breakpoint to halt at once the controller runs.
    ControllerStoppedWithoutBreakpoints,
    /// The test of another window holds the halt of the controller; its text names that window's source.
    HaltedInAnotherWindow,
    NotHalted,
    CaretOutsideHalt,
    NoBreakpoints,
    TestPaneOpen,
    /// As TestPaneOpen, the pane being that of another window; its text names that window's source.
    TestPaneOpenElsewhere,
    NoSelection,
    FileNotWritable,
    /// Another program, such as another workbench, holds the file for writing.
    HeldByAnother,
    NothingToUndo,
    NothingToRedo,
    NoClipboardText,
    NoMessages,
    NoErrorListed,
    /// The moves from error to error go on from the current message.
    NoCurrentMessage,
    NoPreviousError,
    NoNextError,
    NoBlockAtCaret,
    NoBookmarks
};

struct CauseText {
    Cause cause;
    langres::TextId text;
};

constexpr CauseText kCauseTexts[] = {
    {Cause::NoSource, 32010},
    {Cause::NotASource, 32024},
    {Cause::ReadOnly, 32012},
    {Cause::UnderTest, 32011},
    {Cause::UnderBreakpointTest, 32011},
    {Cause::NoCompiler, 32013},
    {Cause::NoBlocks, 32025},
    {Cause::NoBlocksOfMake, 48347},
    {Cause::Modified, 32022},
    {Cause::BreakpointTest, 32023},
    {Cause::Monitoring, 32018},
    {Cause::ModifiedForBreakpoints, 32026},
    {Cause::ModifiedForSteps, 45251},
    {Cause::NoTest, 32015},
    {Cause::ValuesPaneWithoutTest, 47131},
    {Cause::ControllerStopped, 46931},
    {Cause::ControllerStoppedWithoutBreakpoints, 48236},
    {Cause::HaltedInAnotherWindow, 46913},
    {Cause::NotHalted, 32016},
    {Cause::NoBreakpoints, 32017},
    {Cause::TestPaneOpen, 32019},
    {Cause::TestPaneOpenElsewhere, 48348},
    {Cause::NoSelection, 32014},
    {Cause::NoBlockAtCaret, 32009},
    {Cause::CaretOutsideHalt, 32008},
    {Cause::FolderMissing, 48427},
    {Cause::CompileMadeNoBlock, 32036},
    {Cause::NoObjectCode, 43722},
    {Cause::FileNotWritable, 32012},
    {Cause::HeldByAnother, 46805},
    {Cause::NothingToUndo, 44351},
    {Cause::NothingToRedo, 44352},
    {Cause::NoClipboardText, 44353},
    {Cause::NoCurrentMessage, 46932},
    {Cause::NoPreviousError, 44354},
    {Cause::NoNextError, 44355},
    {Cause::NoMessages, 44601},
    {Cause::NoErrorListed, 44602},
    {Cause::NoBookmarks, 45222},
    {Cause::NotAnMrvSource, 46476},
};

struct Reasons {
    std::initializer_list<CommandId> commands;
    /// Looked at in turn; the first that holds is shown. The last one of a list may hold whenever the others do not.
    std::initializer_list<Cause> causes;
};

using enum Cause;

const Reasons kReasons[] = {
    {{command::kFileClose, command::kFileSaveAs, command::kObjectProperties, command::kPrintLayout, command::kPrint,
      command::kPrintPreview, command::kEditCpu, command::kCpuStatus, command::kModuleState, command::kCpuMode,
      command::kCpuReset, command::kCpuClock, command::kSelectAll, command::kFindReplace, command::kGoToLine,
      command::kToggleBookmark},
     {NoSource}},
    {{command::kFileSave}, {NoSource, ReadOnly, UnderTest}},
    {{command::kUndo}, {NoSource, ReadOnly, UnderTest, HeldByAnother, FileNotWritable, NothingToUndo}},
    {{command::kRedo}, {NoSource, ReadOnly, UnderTest, HeldByAnother, FileNotWritable, NothingToRedo}},
    {{command::kPaste}, {NoSource, ReadOnly, UnderTest, HeldByAnother, FileNotWritable, NoClipboardText}},
    {{command::kCompile}, {NoSource, ReadOnly, UnderTest, NoCompiler}},
    {{command::kCompileSelection}, {NoSource, ReadOnly, UnderTest, NotASource}},
    {{command::kDownload, command::kDownloadSelection},
     {NoSource, UnderTest, FolderMissing, CompileMadeNoBlock, NoObjectCode, NoBlocksOfMake, NoBlocks}},
    {{command::kCrossReferences, command::kFilterReferences}, {NoSource, TestPaneOpenElsewhere, TestPaneOpen}},
    {{command::kCut, command::kDeleteSelection},
     {NoSource, ReadOnly, UnderTest, HeldByAnother, FileNotWritable, NoSelection}},
    {{command::kCopy, command::kDeselect}, {NoSource, NoSelection}},
    {{command::kPreviousError}, {NoSource, NoMessages, NoErrorListed, NoCurrentMessage, NoPreviousError}},
    {{command::kNextError}, {NoSource, NoMessages, NoErrorListed, NoCurrentMessage, NoNextError}},
    {{command::kInsertCall}, {NoSource, NotASource, ReadOnly, UnderTest, HeldByAnother, FileNotWritable}},
    {{command::kInsertOb, command::kInsertFb, command::kInsertFc, command::kInsertDb, command::kInsertInstanceDb,
      command::kInsertUdt, command::kInsertConstants, command::kInsertSourceComment, command::kInsertBlockComment,
      command::kInsertParameters, command::kInsertIf, command::kInsertCase, command::kInsertFor, command::kInsertWhile,
      command::kInsertRepeat},
     {NoSource, NotASource, NotAnMrvSource, ReadOnly, UnderTest, HeldByAnother, FileNotWritable}},
    {{command::kMonitor}, {NoSource, NotASource, BreakpointTest, Modified}},
    {{command::kBreakpointTest}, {NoSource, NotASource, ModifiedForBreakpoints, Monitoring}},
    {{command::kToggleBreakpoint}, {NoSource, NotASource, Monitoring}},
    {{command::kDeleteAllBreakpoints}, {NoSource, NoBreakpoints}},
    {{command::kEndTest}, {NoSource, ValuesPaneWithoutTest, NoTest}},
    {{command::kResume, command::kStepOver, command::kStepInto},
     {NoSource, ModifiedForSteps, ControllerStoppedWithoutBreakpoints, ControllerStopped, HaltedInAnotherWindow,
      NotHalted}},
    {{command::kRunToCaret},
     {NoSource, CaretOutsideHalt, ControllerStoppedWithoutBreakpoints, ControllerStopped, HaltedInAnotherWindow,
      NotHalted}},
    {{command::kCallEnvironment}, {NoSource, UnderBreakpointTest, NoBlockAtCaret}},
    {{command::kNextBookmark, command::kPreviousBookmark, command::kRemoveAllBookmarks}, {NoSource, NoBookmarks}},
};

/// What a test of the source needs besides the save of the text that its window shows.
enum class BesidesSave { CompileAndDownload, Download, Nothing };

/// The blocks that the text declares, which a user data type is not: those that a compile of it stores.
std::vector<std::string> blocksDeclaredBy(const CMrvQuelleDoc& document)
{
    std::vector<std::string> names;
    for (const auto& block : document.compiler().blocks().GetBlocks()) {
        if (!block->Junk && block->BlockType != TCSRV_GDT && block->Number != kUnknownNumber)
            names.push_back(MakeBlkInfo(*block).blockName);
    }
    return names;
}

/// A test runs on the blocks in the station. Once saved, the text needs no compile when the window's last compile read
/// this very text and stored each of its blocks, which no compile of another text has replaced since; and no download
/// either when the station holds them as stored. A make that compiled the window's text since has taken the blocks
/// from the window: those that the text declares stand for them, each stored by a compile of this text.
BesidesSave neededBesidesSave(const CMrvQuelleDoc& document)
{
    const BlockInfos& infos = document.blockInfos();
    // The reasons are read at every refresh of the commands, after each key: the editor tells from its edits whether
    // its text is the compiled one, without a look at the rest of it.
    if (!infos.failed().empty() || !infos.kept().empty() || !infos.skipped().empty() ||
        !document.isShownTextLastCompiled())
        return BesidesSave::CompileAndDownload;
    const bool isCompiledHere = !infos.all().empty();
    std::vector<std::string> names;
    if (isCompiledHere)
        std::ranges::transform(infos.all(), std::back_inserter(names),
                               [](const auto& info) { return info->blockName; });
    else
        names = blocksDeclaredBy(document);
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    const HObject folder = document.GetPath().GetProgramLinkIdentity().GetObject();
    const HObject source = objapi::objectOf(document.GetPath().GetIdentity());
    if (!folder || names.empty())
        return BesidesSave::CompileAndDownload;
    std::vector<HObject> blocks;
    for (const std::string& name : names) {
        const std::optional<objapi::BlockName> parsed = objapi::parseBlockName(name);
        const HObject block = parsed ? objapi::findBlock(folder, *parsed) : 0;
        const std::optional<host::TimeStamp> made = infos.codeStampOf(name);
        const bool isAsMadeHere = block && made && objapi::stampAttribute(block, objapi::attribute::kCodeStamp) == made;
        if (!isAsMadeHere && !(block && source && isCompiledFromText(block, source, document.shownText())))
            return BesidesSave::CompileAndDownload;
        blocks.push_back(block);
    }
    const HObject station = document.GetPath().GetStationObject();
    const bool isHeld = station && (isCompiledHere ? theApp.HoldsBlocksUnchanged(folder, station, infos)
                                                   : std::ranges::all_of(blocks, [station](HObject block) {
                                                         return isHeldUnchanged(block, station);
                                                     }));
    return isHeld ? BesidesSave::Nothing : BesidesSave::Download;
}

/// The same, read once a refresh of the command states: Monitor and a breakpoint test ask it alike, and it reads the
/// stored blocks and the station.
BesidesSave neededBesidesSaveInRefresh(const CMrvQuelleDoc& document)
{
    struct Read {
        const CMrvQuelleDoc* document = nullptr;
        uint64_t refresh = 0;
        BesidesSave needed = BesidesSave::CompileAndDownload;
    };
    static Read last;
    const uint64_t refresh = theApp.state.commandStateRefresh;
    if (last.document != &document || last.refresh != refresh || refresh == 0)
        last = {&document, refresh, neededBesidesSave(document)};
    return last.needed;
}

/// The reason of a command greyed for the unsaved text: it names what the test needs besides the save.
langres::TextId textOfModified(Cause cause, const CMrvQuelleDoc& document)
{
    struct Texts {
        langres::TextId saveCompileAndDownload;
        langres::TextId saveAndDownload;
        langres::TextId save;
    };
    constexpr Texts kMonitor{32022, 47112, 47111};
    constexpr Texts kBreakpoints{32026, 47114, 47113};
    const Texts& texts = cause == Cause::Modified ? kMonitor : kBreakpoints;
    switch (neededBesidesSaveInRefresh(document)) {
    case BesidesSave::Nothing: return texts.save;
    case BesidesSave::Download: return texts.saveAndDownload;
    case BesidesSave::CompileAndDownload: break;
    }
    return texts.saveCompileAndDownload;
}

bool isError(const std::unique_ptr<CErrEntry>& entry)
{
    return entry->GetKind() == MessageKind::Error;
}

/// The other window whose test holds the halt of the document's controller, if any.
const CMrvQuelleDoc* otherWindowHalted(const CMrvQuelleDoc& document)
{
    // Asked for the station only at a halt: a program without a CPU would say so at every look.
    const bool isAnyHalted = std::ranges::any_of(theSourceDocuments, [](const CMrvQuelleDoc* open) {
        const CMrvTestView* view = open->testSession().testView();
        return view && view->isHalted();
    });
    if (!isAnyHalted)
        return nullptr;
    const CMrvQuelleDoc* halted = TestSession::documentHaltedOn(document.GetPath().GetStationObject());
    return halted != &document ? halted : nullptr;
}

/// The source of another window whose test pane is open, which keeps the reference lists closed in every window.
const CMrvQuelleDoc* otherWindowWithTestPane(const CMrvQuelleDoc& document)
{
    const auto other = std::ranges::find_if(theSourceDocuments, [&document](const CMrvQuelleDoc* each) {
        return each != &document && each->testSession().testView();
    });
    return other != theSourceDocuments.end() && !document.testSession().testView() ? *other : nullptr;
}

/// A cause that only ever ends a list holds whenever those before it do not.
bool holds(Cause cause, const CMrvQuelleDoc* document)
{
    if (!document)
        return cause == NoSource;
    const TestSession& session = document->testSession();
    const CompileOutcome& outcome = document->messages().outcome();
    switch (cause) {
    case NoSource: return false;
    case NotASource: return !document->IsMrvSource();
    case NotAnMrvSource: return document->GetPath().GetObjectType() != objapi::type::kSource;
    case ReadOnly: return document->IsObjectReadOnly();
    case UnderTest: return session.GetTestState() != TestState::Off;
    case UnderBreakpointTest: {
        const TestState state = session.GetTestState();
        return state != TestState::Off && state != TestState::Monitoring && state != TestState::Stopped;
    }
    case NoCompiler: return !theApp.GetCompileComponent();
    case FolderMissing: return document->folderGoneUnderText().has_value();
    // A compile that was refused before it began made nothing either way: the window has compiled nothing since.
    case CompileMadeNoBlock:
        return document->blockInfos().all().empty() && !outcome.refused && (outcome.errors > 0 || outcome.failed);
    case NoObjectCode: return document->blockInfos().all().empty() && !theSettings.GetObjectCode();
    case NoBlocks: return document->blockInfos().all().empty();
    case NoBlocksOfMake: return !document->IsMrvSource() && holds(NoBlocks, document);
    case Modified:
    case ModifiedForBreakpoints: return document->IsModified();
    case ModifiedForSteps: return document->IsModified() && session.GetTestState() != TestState::Off;
    case BreakpointTest: return isBreakpointTest(session.GetTestState());
    case Monitoring: return session.GetTestState() == TestState::Monitoring;
    case NoTest: return session.testView() == nullptr;
    case ValuesPaneWithoutTest: {
        const SourceEditor* editor = document->GetSourceView();
        const IRaVizAsciiView* control = editor ? editor->control() : nullptr;
        return !session.testView() && control && control->GetViewMode() == editor::ViewMode::Test;
    }
    case NoBreakpoints: return !session.hasBreakpoints();
    case TestPaneOpen: return isAnyTestPaneOpen();
    case TestPaneOpenElsewhere: return otherWindowWithTestPane(*document) != nullptr;
    case CaretOutsideHalt: return session.isHaltedHere();
    case ControllerStopped: return session.testView() && session.GetTestValue() == TestSession::kStopText;
    case ControllerStoppedWithoutBreakpoints: return !session.hasBreakpoints() && holds(ControllerStopped, document);
    case NoCurrentMessage: return document->messages().shownList().GetCurrentEntry() == nullptr;
    case NoMessages: return document->messages().shownList().GetEntries().empty();
    case NoErrorListed: return !std::ranges::any_of(document->messages().shownList().GetEntries(), isError);
    case FileNotWritable: return document->file().wasReadOnlyWhenOpened() || document->file().isHeldByAnother();
    case HeldByAnother: return document->file().isHeldByAnother();
    case HaltedInAnotherWindow: return otherWindowHalted(*document) != nullptr;
    case NotHalted:
    case NoSelection:
    case NothingToUndo:
    case NothingToRedo:
    case NoClipboardText:
    case NoPreviousError:
    case NoNextError:
    case NoBlockAtCaret:
    case NoBookmarks: return true;
    }
    return false;
}

std::optional<std::string> firstReason(std::initializer_list<Cause> causes, const CMrvQuelleDoc* active)
{
    for (const Cause cause : causes) {
        if (!holds(cause, active))
            continue;
        const langres::TextId text = std::ranges::find(kCauseTexts, cause, &CauseText::cause)->text;
        if (cause == HaltedInAnotherWindow)
            return langres::format(text, otherWindowHalted(*active)->GetObjectName());
        if (cause == TestPaneOpenElsewhere)
            return langres::format(text, otherWindowWithTestPane(*active)->GetObjectName());
        if (cause == FolderMissing)
            return langres::format(text, host::fromUtf8(*active->folderGoneUnderText()));
        if (cause == Modified || cause == ModifiedForBreakpoints)
            return langres::text(textOfModified(cause, *active));
        return langres::text(text);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> whyGreyed(CommandId id, const CMrvQuelleDoc* active)
{
    const Reasons* reasons =
        std::ranges::find_if(kReasons, [id](const Reasons& entry) { return std::ranges::count(entry.commands, id); });
    if (reasons == std::end(kReasons))
        return std::nullopt;
    return firstReason(reasons->causes, active);
}

std::optional<std::string> whyNotEditable(const CMrvQuelleDoc& document)
{
    constexpr langres::TextId kReadOnlyWhileTested = 46452;
    if (std::optional<std::string> why = firstReason({ReadOnly, HeldByAnother, FileNotWritable}, &document))
        return why;
    const TestSession& session = document.testSession();
    if (session.GetTestState() != TestState::Off || session.testView())
        return langres::text(kReadOnlyWhileTested);
    return std::nullopt;
}

} // namespace workbench
