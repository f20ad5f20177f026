// Editing sources in windows: the view of a source, and the commands of its document that save and compile it.
#include "workbench/source/ui/source_editing.h"
#include "controls/editor/control.h"
#include "host/ascii.h"
#include "host/code_page.h"
#include "host/com/activation.h"
#include "host/message_port.h"
#include "host/scope_guard.h"
#include "host/sqlite.h"
#include "host/system_string.h"
#include "langres/langres.h"
#include "suite/browser/parent_path.h"
#include "suite/catalogue/catalogue.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/compif/online.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "suite/objapi/trace.h"
#include "suite/objapi/verbs.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/controller_folder.h"
#include "workbench/app/download_choice.h"
#include "workbench/app/ended_halt.h"
#include "workbench/app/reports.h"
#include "workbench/app/services.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/extensions.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/options_sheet.h"
#include "workbench/app/ui/shell.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/logging.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"
#include "workbench/source/ui/block_selection.h"
#include "workbench/source/ui/find_replace.h"
#include "workbench/source/ui/source_print.h"
#include "workbench/source/ui/source_view.h"

#include <QMdiArea>
#include <QTimer>

#include <optional>

namespace workbench {
namespace {

constexpr langres::TextId kCaption = 32207;
constexpr langres::TextId kSaveQuestion = 32224;
constexpr langres::TextId kFolderGoneNotDownloaded = 47572;
constexpr langres::TextId kNotDownloaded = 47573;
constexpr langres::TextId kNoProjectNotDownloaded = 47553;

/// Nor is a text that is under test: it has to stay as it was compiled.
bool isWritable(const CMrvQuelleDoc& document)
{
    return !document.IsObjectReadOnly() && !document.testSession().testView();
}

/// The frame in which a document is shown, or null.
CMrvMdiWnd* frameOf(const CMrvQuelleDoc& document)
{
    const SourceEditor* view = document.GetSourceView();
    return view ? dynamic_cast<CMrvMdiWnd*>(view->frame()) : nullptr;
}

/// Closes the document's window once the command that asks for it has ended.
void closeLater(CMrvQuelleDoc& document)
{
    if (CMrvMdiWnd* frame = frameOf(document))
        QTimer::singleShot(0, frame, [frame] { frame->destroyFrame(); });
}

void focusSourceView(const CMrvQuelleDoc& document)
{
    if (const SourceEditor* view = document.GetSourceView())
        host::sendMessage(view->windowHandle(), {.number = host::kSetFocusMessage});
}

void OnFileSave(CMrvQuelleDoc& document)
{
    if (theSettings.GetSaveDlg()) {
        user().raiseMainWindow();
        if (user().ask(langres::text(kCaption), langres::format(kSaveQuestion, document.GetObjectName()),
                       Buttons::YesNo) != Answer::Yes)
            return;
    }
    // However the save ends the user goes on in the text, also after the box that said why it was not saved; a save
    // that worked has put the focus there already.
    if (!document.Save())
        focusSourceView(document);
}

/// Where a document's window stands: its rectangle when restored, and whether it fills the area.
struct FramePlace {
    QRect normal;
    bool maximized = false;
};

/// Taken before another window opens, since the area restores a maximized window when another one comes to the front.
std::optional<FramePlace> placeOf(const CMrvQuelleDoc& document)
{
    const CMrvMdiWnd* frame = frameOf(document);
    if (!frame)
        return std::nullopt;
    const bool maximized = frame->isMaximized();
    const QRect normal = maximized && frame->normalPlace().isValid() ? frame->normalPlace() : frame->geometry();
    return FramePlace{normal, maximized};
}

void placeFrame(CMrvMdiWnd& frame, const FramePlace& place)
{
    if (frame.isMaximized())
        frame.showNormal();
    frame.setGeometry(place.normal);
    if (place.maximized)
        frame.showMaximized();
}

/// Where the user stands in the text: the selection, from its anchor to the caret, and how far the text is scrolled.
struct TextPlace {
    editor::Position anchor;
    editor::Position caret;
    QPoint scroll;
};

std::optional<TextPlace> textPlaceOf(const CMrvQuelleDoc& document)
{
    const auto* view = dynamic_cast<const CMrvSourceView*>(document.GetSourceView());
    if (!view)
        return std::nullopt;
    const CRaVizControl& editor = view->editorControl();
    const editor::Range selection = editor.GetSelection();
    const editor::Position caret = editor.GetCaretPos();
    return TextPlace{caret == selection.start ? selection.end : selection.start, caret, editor.GetScrollPos()};
}

void putTextPlace(const CMrvQuelleDoc& document, const TextPlace& place)
{
    if (const auto* view = dynamic_cast<const CMrvSourceView*>(document.GetSourceView())) {
        CRaVizControl& editor = view->editorControl();
        editor.SetSelection({place.anchor, place.caret});
        editor.SetScrollPos(place.scroll);
    }
}

editor::EditHistory editHistoryOf(const CMrvQuelleDoc& document)
{
    const auto* view = dynamic_cast<const CMrvSourceView*>(document.GetSourceView());
    return view ? view->editorControl().GetEditHistory() : editor::EditHistory();
}

/// Opens the object that a save as has made, in the place of the document's window, with the caret and the lines in
/// view where they were, and with its Undo and Redo, as a save leaves them.
void takeOverWindow(CMrvQuelleDoc& document, const std::optional<FramePlace>& place,
                    const std::optional<TextPlace>& textPlace, const editor::EditHistory& history,
                    CMrvQuelleDoc& successor)
{
    successor.file().ReleaseFileLock();
    successor.file().StampSavedFile();
    successor.file().LockFile();
    CMrvMdiWnd* frame = frameOf(successor);
    // The window is the same to the user, renamed: it keeps its place among the windows, as on the Window menu.
    if (const CMrvMdiWnd* old = frameOf(document); frame && old)
        frame->takeOpeningRankOf(*old);
    if (frame && place) {
        placeFrame(*frame, *place);
        frame->activateFrame();
    }
    if (const auto* view = dynamic_cast<const CMrvSourceView*>(successor.GetSourceView()))
        view->editorControl().TakeEditHistory(history);
    if (textPlace)
        putTextPlace(successor, *textPlace);
    // The text lives on in the new object, in the set that holds it: the old window goes without a question.
    document.GetPath().HandOverObjectSet(successor.GetPath());
    document.SetModifiedFlag(false);
    closeLater(document);
}

/// Saves a changed document without asking and releases its file, so that another window's text may replace it.
bool yieldFile(CMrvQuelleDoc& other)
{
    if (other.IsModified() && !other.Save())
        return false;
    other.file().ReleaseFileLock();
    return true;
}

/// A new source is saved at once, so that its file exists. The New dialog may give an existing source: its text stays.
void InitNewSource(CMrvQuelleDoc& document)
{
    auto* view = dynamic_cast<CMrvSourceView*>(document.GetSourceView());
    if (!view)
        return;
    view->editorControl().SetSelection({{1, 1}, {1, 1}});
    view->InsertText(u"");
    document.Save();
}

/// After the source was renamed, here or by another program: the recent entry, the names and the file follow, so
/// that the next save writes the renamed file under a lock of its own.
void takeNewName(CMrvQuelleDoc& document, const std::string& oldName, const std::string& newName)
{
    CPath& path = document.GetPath();
    shell().RenameRecentObject(path.GetIdentity(), oldName, newName);
    document.file().ReleaseFileLock();
    path.Rename();
    document.file().LockFile();
    document.SetPathName(path.GetName(), false);
}

/// The suite's properties of the source. After a rename the recent entry, the names and the file follow, so that the
/// next save writes the renamed file under a lock of its own.
void OnObjectProperties(CMrvQuelleDoc& document)
{
    constexpr langres::TextId kPropertiesFailed = 32310;
    constexpr langres::TextId kHeldNotChanged = 43412;
    constexpr langres::TextId kRenameNotStoredBecause = 46841;
    constexpr langres::TextId kRenameNotStored = 46842;
    constexpr langres::TextId kCommentNotStoredBecause = 46872;
    constexpr langres::TextId kCommentNotStored = 46873;
    constexpr langres::TextId kCommentKept = 46874;
    constexpr langres::TextId kFullDiskNextStep = 46876;
    constexpr langres::TextId kCommentKeptOnFullDisk = 46877;
    // A rename would move the file away from under the program that holds it, whose next save would then write a
    // file that no source is.
    SourceFile& file = document.file();
    if (file.isHeldByAnother() || (!file.IsFileReadOnly() && !file.canWriteInPlace())) {
        user().alert(langres::text(kCaption), langres::format(kHeldNotChanged, document.GetObjectName()),
                     Severity::Error, false);
        return;
    }
    const objapi::CurrentSetGuard previous;
    CPath& path = document.GetPath();
    const HObject object = path.EnterObjectSet() ? path.GetObject() : 0;
    if (!object)
        return;
    const std::string oldName = objapi::nameOf(object);
    const std::string oldComment = objapi::textAttribute(object, objapi::attribute::kComment);
    std::string output;
    if (objapi::doVerb(object, "EDITATTR",
                       {.output = &output, .pathId = path.GetBrowserState(), .path = path.GetParentPath()}) !=
        objapi::kOk)
        user().tell(langres::text(kCaption), langres::text(kPropertiesFailed));
    objapi::forgetLastFailure();
    const bool isSaved = path.SaveObjectSet();
    const std::string why = isSaved ? std::string() : host::fromUtf8(objapi::lastFailure());
    // A set that could not be saved still holds what the dialog changed.
    std::string newName = objapi::nameOf(object);
    const bool isCommentChanged = objapi::textAttribute(object, objapi::attribute::kComment) != oldComment;
    if (!isSaved && (newName != oldName || isCommentChanged)) {
        std::string told;
        if (newName != oldName) {
            // A rename that could not be stored is taken back, and the file keeps its name; the person is told why,
            // since the dialog closed as after a rename.
            AUTSetName(object, host::SystemString(oldName).in());
            told = why.empty() ? langres::format(kRenameNotStored, oldName, newName)
                               : langres::format(kRenameNotStoredBecause, oldName, newName, why);
            newName = oldName;
        } else {
            told = why.empty() ? langres::format(kCommentNotStored, oldName)
                               : langres::format(kCommentNotStoredBecause, oldName, why);
        }
        // The comment stays in the window's set, so that the dialog shows it again as it was typed.
        const bool isOnFullDisk = why.find(host::kFullDiskWords) != std::string::npos;
        if (isCommentChanged)
            told += " " + langres::text(isOnFullDisk ? kCommentKeptOnFullDisk : kCommentKept);
        else if (isOnFullDisk)
            told += " " + langres::text(kFullDiskNextStep);
        user().alert(langres::text(kCaption), told, Severity::Error, false);
    }
    if (newName == oldName)
        return;
    takeNewName(document, oldName, newName);
    if (CMrvSourceView* view = dynamic_cast<CMrvSourceView*>(document.GetSourceView()))
        view->setFocus();
}

/// A verb that failed has told the user why; it is noted in the log as well, as is each step around it that failed.
void logFailedVerb(int32_t result)
{
    if (result < 0)
        AUTLogError("MRV", 8448, 8448, 3, nullptr);
}

/// A set of the command's own in which a verb sees the CPU, current while it lives; at its end the set current before
/// is current again and this one is closed. One that cannot be opened is told of, and the command goes on without it:
/// its verb then fails. The verb reaches the controller first, so the wait cursor stands meanwhile.
class VerbSet {
public:
    VerbSet()
    {
        constexpr langres::TextId kNoObjectSet = 32303;
        if (!set_)
            tellUser(kNoObjectSet);
        logFailedVerb(AUTSetCurrentObjectSet(set_));
    }
    VerbSet(const VerbSet&) = delete;
    VerbSet& operator=(const VerbSet&) = delete;
    ~VerbSet()
    {
        logFailedVerb(AUTSetCurrentObjectSet(previous_));
        logFailedVerb(AUTOSCloseObjectSet(set_));
    }

    HObject enter(HObject object) const { return AUTOSEnterObjectSet(set_, object); }

private:
    WaitCursor wait_;
    HObjectSet previous_ = AUTGetCurrentObjectSet();
    HObjectSet set_ = AUTOpenObjectSet(objapi::set_mode::kRead);
};

/// With the project gone behind the window nothing can be sent: said as the compile says it, with the way on.
bool tellsFolderGoneNotDownloaded(CMrvQuelleDoc& document)
{
    const auto folder = document.folderGoneUnderText();
    if (!folder)
        return false;
    user().alert(
        langres::text(kCaption),
        langres::format(kFolderGoneNotDownloaded, host::fromUtf8(document.GetPathName()), host::fromUtf8(*folder)),
        Severity::Error, false);
    document.messages().addDownloadLine(langres::format(kNotDownloaded, document.GetObjectName()));
    return true;
}

/// The CPU on which the source's program runs; without one the user is told and gets nothing.
HObject cpuOrTell(CMrvQuelleDoc& document)
{
    constexpr langres::TextId kNoCpu = 43294;
    constexpr langres::TextId kFolderGoneNotReached = 47721;
    constexpr langres::TextId kNotReachedWithoutFolder = 48031;
    // With the project gone behind the window its CPU cannot be found, though it has one: said as the compile says
    // it, with the way on, in place of the words for a program without a CPU or a symbol table. What the status line
    // said of the controller and the download is not known to hold now.
    if (const auto folder = document.folderGoneUnderText()) {
        user().alert(
            langres::text(kCaption),
            langres::format(kFolderGoneNotReached, host::fromUtf8(document.GetPathName()), host::fromUtf8(*folder)),
            Severity::Error, false);
        user().setStatusText(langres::format(kNotReachedWithoutFolder, document.GetObjectName()));
        return 0;
    }
    const HObject cpu = document.GetPath().GetCpuObject();
    if (!cpu)
        user().tell(langres::text(kCaption), langres::format(kNoCpu, document.GetObjectName()));
    return cpu;
}

/// The object's parent path, as the suite's browsers name it.
std::string parentPathOf(HObject object)
{
    host::SystemString path;
    AUTGetParentPath(object, path.out());
    return std::string(path.bytes());
}

/// A verb of the CPU on which the source's program runs, given the CPU's parent path, a text to leave, and what the
/// source's browsers and verbs remember between calls.
void doCpuVerb(CMrvQuelleDoc& document, std::string_view verb)
{
    const VerbSet looking;
    const HObject cpu = cpuOrTell(document);
    if (!cpu)
        return;
    const HObject entered = looking.enter(cpu);
    std::string output;
    logFailedVerb(objapi::doVerb(
        entered, verb,
        {.output = &output, .pathId = document.GetPath().GetBrowserState(), .path = parentPathOf(entered)}));
}

/// The suite's own view of the CPU on which the source's program runs, handed the source's object set; it takes no
/// path and leaves no text.
void OnEditCpu(CMrvQuelleDoc& document)
{
    const VerbSet looking;
    const HObject cpu = cpuOrTell(document);
    if (!cpu)
        return;
    const HObjectSet sourcesSet = document.GetPath().GetObjectSet();
    logFailedVerb(objapi::doVerb(looking.enter(cpu), "EDIT", {.window = sourcesSet}));
}

/// The controller's own functions, as verbs of the CPU on which the source's program runs.
void OnOnlineFunction(CMrvQuelleDoc& document, std::string_view function)
{
    doCpuVerb(document, function);
}

/// The reference data of the source's program.
void OnReferenceVerb(CMrvQuelleDoc& document, std::string_view verb)
{
    CPath& path = document.GetPath();
    path.BeginObjectSet();
    const struct EndsSet {
        CPath& path;
        ~EndsSet() { path.EndObjectSet(); }
    } ends{path};
    const HObject folder = path.GetProgramLink30Object();
    logFailedVerb(objapi::doVerb(folder, verb, {.path = parentPathOf(folder)}));
}

/// The object on which the online access works: the CPU of an H system, or the environment of the source.
HObject onlineAccessObject(CPath& path)
{
    return path.IsUnderEnvironment() ? path.GetGrandParent() : AUTGetEnvObject(path.GetHObject());
}

bool isOnlineAccessOffered(CPath& path)
{
    if (!theApp.GetAccessControlService() || !path.GetHObject())
        return false;
    const HObject environment = AUTGetEnvObject(path.GetHObject());
    if (!environment)
        return false;
    const int32_t enabled = theApp.IsAccessControlEnabled(environment, host::SystemString().out());
    return enabled != -1 && enabled != 0 && enabled != 256;
}

bool canDownload(CMrvQuelleDoc& document)
{
    return !document.blockInfos().all().empty() && document.testSession().GetTestState() == TestState::Off;
}

/// A test that has stopped, its pane still open, holds no block: the text may be compiled again, as a part of it may.
bool canCompile(const CMrvQuelleDoc& document)
{
    return !document.IsObjectReadOnly() && document.testSession().GetTestState() == TestState::Off;
}

bool canCompileSelection(CMrvQuelleDoc& document)
{
    return !document.IsObjectReadOnly() && document.testSession().GetTestState() == TestState::Off &&
           document.GetPath().GetObjectType() == objapi::type::kSource;
}

/// The user checks the blocks; false when the dialog was not left with OK.
bool chooseBlocks(CMrvQuelleDoc& document, CMrvDlgDelta::Mode mode, std::vector<CMrvBaustein*> blocks = {})
{
    CMrvDlgDelta dialog(document, mode, mainFrame(), std::move(blocks));
    return mainFrame()->windowUser().execute(dialog) == QDialog::Accepted;
}

void OnCompileSelection(CMrvQuelleDoc& document)
{
    document.compiler().OnCompileSelection([&document] { return chooseBlocks(document, CMrvDlgDelta::Mode::Compile); });
}

void OnDownloadSelection(CMrvQuelleDoc& document)
{
    // Before the choice, which nothing could follow.
    if (tellsFolderGoneNotDownloaded(document))
        return;
    BlockInfos& infos = document.blockInfos();
    const std::vector<CMrvBaustein*> blocks = infos.downloadChoice(document);
    if (!chooseBlocks(document, CMrvDlgDelta::Mode::Download, blocks))
        return;
    infos.clearDownloadMarks();
    infos.markUnchosen();
    if (std::ranges::any_of(blocks, [](const CMrvBaustein* block) { return block->Selected; })) {
        const host::ScopedValue chosen(theApp.state.isDownloadSelection, true);
        OnDownload(document);
    } else {
        constexpr langres::TextId kNoneChecked = 43269;
        const std::string nothing = describeNothingDownloaded({}) + " " + langres::text(kNoneChecked);
        document.messages().addDownloadLine(nothing);
        user().tell(langres::text(kCaption), nothing);
    }
    infos.clearDownloadMarks();
}

void OnOnlineAccess(CMrvQuelleDoc& document)
{
    com::Ptr<IOnlineAccess> service;
    if (FAILED(com::create(kOnlineAccessClass, service)))
        return;
    service->ShowAccess(theApp.state.mainWindow, onlineAccessObject(document.GetPath()));
}

enum class Loading { Done, AtStart, Refused };

/// What a controller that runs did with the station's blocks: `fault` holds its words when the new blocks stopped it.
struct LoadOutcome {
    Loading loading = Loading::AtStart;
    std::vector<std::string> reset;
    std::string fault;
    /// Why a controller that runs did not load them, as its box said.
    std::string refusal;
    /// It did not, because it is halted at a breakpoint.
    bool isHalted = false;
    /// It had been lost, and a new one started with the station's blocks.
    bool isNew = false;
    /// It has loaded them in STOP, and runs them once it is started.
    bool staysStopped = false;
};

/// The user is told at once that the controller stopped, and the output line says it too.
void tellStoppedOnFault(LoadOutcome& outcome, std::vector<std::string> lines)
{
    constexpr langres::TextId kStoppedAfterDownload = 43279;
    outcome.fault = langres::format(kStoppedAfterDownload, lines.front());
    outcome.reset.assign(lines.begin() + 1, lines.end());
    outcome.loading = Loading::Done;
    user().alert(langres::text(kCaption), outcome.fault, Severity::Error, false);
}

/// A controller that runs already loads the station's blocks at once; one that starts later loads them itself. Refused,
/// once the user has been told, when one runs and has not loaded them; a halt told before the download is not told
/// again. With the data blocks that it loaded again.
LoadOutcome loadIntoRunningController(HObject cpu, bool isHaltTold)
{
    constexpr langres::TextId kHaltedNotLoaded = 43213;
    constexpr langres::TextId kEndedHaltNotLoaded = 47105;
    constexpr langres::TextId kNotReached = 43214;
    constexpr langres::TextId kNotLoaded = 43215;
    constexpr langres::TextId kNoneLoads = 47883;
    constexpr langres::TextId kStartedInStopAfterLoss = 46372;
    LoadOutcome outcome;
    const std::optional<std::string> online = cpu ? compif::onlinePathOf(cpu) : std::nullopt;
    if (!online)
        return outcome;
    const compif::ControllerPresence presence = compif::controllerPresence(*online);
    // A controller out of reach runs on with the blocks it had, and none starts beside it to load the new ones.
    if (const std::string outOfReach =
            presence == compif::ControllerPresence::None ? describeOutOfReach(*online) : std::string();
        !outOfReach.empty()) {
        outcome.refusal = langres::text(kNotReached) + ' ' + outOfReach;
        user().alert(langres::text(kCaption), outcome.refusal, Severity::Error, false);
        outcome.loading = Loading::Refused;
        return outcome;
    }
    if (presence == compif::ControllerPresence::None)
        return outcome;
    // A lost controller is replaced, as by the other commands that reach it, and the user told so: the new one starts
    // with the station's blocks, this download's among them.
    const bool wasLost = presence == compif::ControllerPresence::Lost;
    int32_t status = compif::kOtherUser;
    std::vector<std::string> lines;
    bool isEndedHalt = false;
    if (uint32_t link = 0; (presence == compif::ControllerPresence::Served || wasLost) &&
                           (status = tis_connect(online->c_str(), &link, nullptr)) == compif::kOk) {
        status = compif::controllerCommand(link, "load", {}, lines);
        isEndedHalt = status == compif::kHalted && isHaltOfEndedTest(link);
        // A controller in STOP has loaded the blocks but runs none of them until it is started.
        if (std::vector<std::string> state;
            status == compif::kOk && compif::controllerCommand(link, "state", {}, state) == compif::kOk)
            outcome.staysStopped = !state.empty() && state.front() == "stop";
        tis_disconnect(&link);
        theApp.ForgetRunStatesOfLostController(*online);
        if (wasLost) {
            theApp.ForgetUnknownRunStates();
            user().tell(langres::text(kCaption), langres::text(kStartedInStopAfterLoss));
        }
    }
    outcome.isNew = wasLost;
    if (status == compif::kOk) {
        outcome.reset = std::move(lines);
        outcome.loading = Loading::Done;
        return outcome;
    }
    if (status == compif::kStoppedOnFault) {
        tellStoppedOnFault(outcome, std::move(lines));
        return outcome;
    }
    const std::string otherFolder = status == compif::kOtherFolder ? describeOtherFolder(*online) : std::string();
    const std::string text = isEndedHalt                 ? langres::format(kEndedHaltNotLoaded, describeEndedHalt(cpu))
                             : status == compif::kHalted ? langres::text(kHaltedNotLoaded)
                             : !otherFolder.empty()      ? langres::format(kNoneLoads, otherFolder)
                             : lines.empty()             ? langres::text(kNotReached)
                                                         : langres::format(kNotLoaded, lines.front());
    if (status != compif::kHalted || !isHaltTold)
        user().alert(langres::text(kCaption), text, Severity::Error, false);
    outcome.loading = Loading::Refused;
    outcome.refusal = text;
    outcome.isHalted = status == compif::kHalted;
    return outcome;
}

/// The controller still runs the blocks under test that the station took from this download: the boxes that end their
/// tests say so.
void sayReplacedInStationAlone(const CMrvQuelleDoc& downloading, HObject cpu)
{
    constexpr langres::TextId kNotLoadedFromSource = 44631;
    constexpr langres::TextId kSeveralNotLoadedFromSource = 44985;
    constexpr langres::TextId kNotLoadedFromMakeFile = 44632;
    constexpr langres::TextId kSeveralNotLoadedFromMakeFile = 44986;
    const bool isSource = downloading.IsMrvSource();
    for (auto& [block, told] : theApp.state.replacedUnderTest) {
        told = {.text = isSource ? kNotLoadedFromSource : kNotLoadedFromMakeFile,
                .textOfSeveral = isSource ? kSeveralNotLoadedFromSource : kSeveralNotLoadedFromMakeFile,
                .inserts = {downloading.GetObjectName()},
                .refusedAt = cpu ? compif::onlinePathOf(cpu).value_or(std::string()) : std::string()};
    }
}

/// The blocks that a download copies, each once: a make file may name a source twice.
std::vector<std::string> namesOfDownloaded(const BlockInfos& infos)
{
    std::vector<std::string> names;
    for (const auto& info : infos.all()) {
        if (info->workbenchMark != kNotToBeDownloaded && !holdsName(names, info->blockName))
            names.push_back(info->blockName);
    }
    return names;
}

HObject storedBlock(HObject folder, std::string_view name)
{
    return objapi::findBlock(folder, objapi::parseBlockName(name).value_or(objapi::BlockName()));
}

std::optional<host::TimeStamp> codeStampIn(HObject station, std::string_view name)
{
    const HObject block = storedBlock(station, name);
    return block ? objapi::stampAttribute(block, objapi::attribute::kCodeStamp) : std::nullopt;
}

/// Which download here put the block there that the station holds, when the controller did not load it then; none
/// when the station holds another compile of it since. Reads the station in the current set.
std::optional<std::string> putThereBy(const std::string& name, HObject station)
{
    const auto found = theApp.state.refusedInStation.find(name);
    if (found == theApp.state.refusedInStation.end() || found->second.station != objapi::identityOf(station) ||
        !found->second.stamp || found->second.stamp != codeStampIn(station, name))
        return std::nullopt;
    return found->second.putThereBy;
}

/// The blocks of the download that the controller does not hold as their compile made them: those that the station
/// holds so, and that no download here put there without a load, are on the controller already.
std::vector<std::string> namesNewToController(const CMrvQuelleDoc& document, HObject station,
                                              const std::vector<std::string>& heldAsCompiled)
{
    std::vector<std::string> names = namesOfDownloaded(document.blockInfos());
    std::erase_if(
        names, [&](const std::string& name) { return holdsName(heldAsCompiled, name) && !putThereBy(name, station); });
    return names;
}

bool isControllerHalted(HObject cpu)
{
    const std::optional<std::string> online = cpu ? compif::onlinePathOf(cpu) : std::nullopt;
    uint32_t link = 0;
    if (!online || compif::controllerPresence(*online) != compif::ControllerPresence::Served ||
        tis_connect(online->c_str(), &link, nullptr) != compif::kOk)
        return false;
    std::vector<std::string> lines;
    const int32_t status = compif::controllerCommand(link, "state", {}, lines);
    tis_disconnect(&link);
    return status == compif::kOk && !lines.empty() && lines.front() == "halted";
}

/// A halted controller loads none of the blocks: asked before anything else, the user chooses whether they go into
/// its station all the same, to wait there for a later load, which asks about them again. What each block's question
/// would say of replacing it on the controller does not happen now; a test that ends as its block goes into the
/// station is named. A halt of a test that has ended runs on by no test: the words say so, and name Stop, then Run.
/// False, and said, when nothing goes.
bool mayGoIntoHaltedStation(CMrvQuelleDoc& document, HObject cpu, HObject station, const std::string& leftOut,
                            const std::vector<std::string>& heldAsCompiled)
{
    constexpr langres::TextId kApplicationName = 128;
    // Texts for one block, then for several.
    constexpr langres::TextId kIntoHaltedStation[] = {46453, 45254};
    constexpr langres::TextId kIntoStationOfEndedHalt[] = {47101, 47102};
    constexpr langres::TextId kEndsInStation = 45256;
    constexpr langres::TextId kNothingForHalt = 45255;
    constexpr langres::TextId kNothingForEndedHalt = 47103;
    constexpr langres::TextId kNothingWhereGone = 46861;
    // The question names what would change on the controller, as the download's line does once it runs.
    std::vector<std::string> names = namesNewToController(document, station, heldAsCompiled);
    if (names.empty())
        names = namesOfDownloaded(document.blockInfos());
    const size_t count = names.size() == 1 ? 0 : 1;
    const std::optional<std::string> online = compif::onlinePathOf(cpu);
    const std::string endedHalt = online && isHaltOfEndedTest(*online) ? describeEndedHalt(cpu) : std::string();
    std::string question = endedHalt.empty()
                               ? langres::format(kIntoHaltedStation[count], listOfBlocks(names))
                               : langres::format(kIntoStationOfEndedHalt[count], endedHalt, listOfBlocks(names));
    for (const std::string& name : names) {
        const CMrvQuelleDoc* testing = TestSession::documentTesting(name, station);
        const TestSession* session = testing ? &testing->testSession() : nullptr;
        // Only a breakpoint test that holds no breakpoint on the controller watches the station's block.
        if (session && isBreakpointTest(session->GetTestState()) && !session->hasBreakpoints() &&
            !(session->testView() && session->testView()->isHalted()))
            question += " " + langres::format(kEndsInStation, name, testing->GetObjectName());
    }
    if (user().ask(langres::text(kApplicationName), question, Buttons::YesNo) == Answer::Yes)
        return true;
    // The output bar's line shows in the status bar too: the user chose this, and no box says it again. A controller
    // that went while the question was open holds no halt to end: the station alone keeps the blocks.
    if (const std::string went = theApp.WhyDownloadAsksAgain(); !went.empty()) {
        document.messages().addDownloadLine(leftOut + langres::format(kNothingWhereGone, went));
        return false;
    }
    theApp.state.haltedDownloadWord = leftOut + (endedHalt.empty() ? langres::text(kNothingForHalt)
                                                                   : langres::format(kNothingForEndedHalt, endedHalt));
    document.messages().addDownloadLine(theApp.state.haltedDownloadWord);
    return false;
}

/// The blocks of the download that the station holds already as their compile made them: it does not take them again.
std::vector<std::string> namesHeldUnchanged(HObject folder, HObject station, const BlockInfos& infos)
{
    std::vector<std::string> names;
    for (const std::string& name : namesOfDownloaded(infos)) {
        if (const HObject block = storedBlock(folder, name); block && workbench::isHeldUnchanged(block, station))
            names.push_back(name);
    }
    return names;
}

/// The blocks that the download put into the station wait there for a load, which the controller refused: a later
/// download that loads them can say whose they are.
void noteWaitingInStation(const CMrvQuelleDoc& downloading, HObject station,
                          const std::vector<std::string>& heldAsCompiled)
{
    constexpr langres::TextId kFromSource = 44900;
    constexpr langres::TextId kFromMakeFile = 44901;
    const std::string by =
        langres::format(downloading.IsMrvSource() ? kFromSource : kFromMakeFile, downloading.GetObjectName());
    for (const std::string& name : namesNewToController(downloading, station, heldAsCompiled))
        theApp.state.refusedInStation[name] = {
            .station = objapi::identityOf(station), .stamp = codeStampIn(station, name), .putThereBy = by};
}

/// The words of a download that the halted controller did not load hold until a load takes its blocks.
void keepWordOfHalt(const CMrvQuelleDoc& downloading, HObject cpu, HObject station, const std::string& text,
                    const std::vector<std::string>& heldAsCompiled)
{
    CMrvApp::State::DownloadWord word{.text = text, .online = compif::onlinePathOf(cpu).value_or(std::string())};
    word.named = namesNewToController(downloading, station, heldAsCompiled);
    theApp.KeepDownloadWord(theApp.state.haltedWords, std::move(word));
}

/// After a load: nothing of that station waits any more.
void forgetWaitingInStation(HObject station)
{
    std::erase_if(theApp.state.refusedInStation,
                  [&](const auto& entry) { return entry.second.station == objapi::identityOf(station); });
    theApp.TakeBackWordOfWaitingBlocks();
}

/// Blocks that an earlier download put into the station, and that the controller did not load, go with this download's
/// load. As about the blocks that the download replaces, the user is asked first, so that no data block takes its start
/// values unasked; the box that ends the test of such a block names both downloads. False when the user would keep the
/// controller as it is; otherwise `loading` names the blocks that go with the load.
bool mayLoadWaitingBlocks(CMrvQuelleDoc& document, HObject folder, HObject station, HObject cpu,
                          std::vector<std::string>& loading)
{
    constexpr langres::TextId kApplicationName = 128;
    constexpr langres::TextId kUnderTest = 44895;
    constexpr langres::TextId kDownload = 44896;
    constexpr langres::TextId kLoadedBySource = 44897;
    constexpr langres::TextId kLoadedByMakeFile = 44898;
    const std::optional<std::string> online = cpu ? compif::onlinePathOf(cpu) : std::nullopt;
    uint32_t link = 0;
    if (!online || compif::controllerPresence(*online) != compif::ControllerPresence::Served ||
        tis_connect(online->c_str(), &link, nullptr) != compif::kOk)
        return true;
    const Waiting waiting = waitingInStation(link, theApp.BlocksReplacedByCopy(folder, station, document.blockInfos()));
    tis_disconnect(&link);
    // A block that a download here put there is named with that download, not as another program's.
    std::string question = describeWaiting(
        waiting, [station](const std::string& name) { return putThereBy(name, station); }, station);
    if (question.empty())
        return true;
    for (const std::string& name : waiting.blocks) {
        if (const CMrvQuelleDoc* testing = TestSession::documentTesting(name, station))
            question += " " + langres::format(kUnderTest, name, testing->GetObjectName());
    }
    question += " " + langres::text(kDownload);
    // As in the download's own question about a data block, a Yes that sets one back is never the answer of a key
    // pressed unread.
    const bool resetsData = !waiting.reset.empty();
    if (asksBeforeReplacing(resetsData) &&
        user().ask(langres::text(kApplicationName), question,
                   resetsData ? Buttons::YesNoDestructive : Buttons::YesNo) != Answer::Yes) {
        theApp.state.keptInStation = listOfBlocks(waiting.blocks);
        return false;
    }
    constexpr langres::TextId kByEarlierDownload = 44902;
    constexpr langres::TextId kSeveralLoadedBySource = 44988;
    constexpr langres::TextId kSeveralLoadedByMakeFile = 44989;
    const bool isSource = document.IsMrvSource();
    for (const std::string& name : waiting.blocks) {
        if (TestSession::documentTesting(name, station))
            theApp.state.replacedUnderTest[name] = {
                .text = isSource ? kLoadedBySource : kLoadedByMakeFile,
                .textOfSeveral = isSource ? kSeveralLoadedBySource : kSeveralLoadedByMakeFile,
                .inserts = {putThereBy(name, station).value_or(langres::text(kByEarlierDownload)),
                            document.GetObjectName()}};
    }
    loading = waiting.blocks;
    return true;
}

/// The stored blocks of the document's own text that its last compile did not make, and of the sources that its
/// make skipped: a compile of chosen blocks leaves the others as they were. They are never sent, but named when the
/// download would leave them out.
std::vector<HObject> uncompiledOfText(CMrvQuelleDoc& document, HObject folder, const BlockInfos& infos)
{
    std::vector<HObject> blocks;
    for (const auto& block : document.compiler().blocks().GetBlocks()) {
        if (block->Junk || block->BlockType == TCSRV_GDT || block->Number == kUnknownNumber)
            continue;
        const std::string name = MakeBlkInfo(*block).blockName;
        const bool isKnown = std::ranges::any_of(
            infos.all(), [&name](const auto& info) { return host::equalsIgnoringCase(info->blockName, name); });
        if (const HObject stored = isKnown ? 0 : storedBlock(folder, name))
            blocks.push_back(stored);
    }
    // Of a make's window: the blocks of the sources that its make went on without.
    for (const std::string& name : infos.skipped()) {
        const HObject stored = storedBlock(folder, name);
        if (stored && std::ranges::find(blocks, stored) == blocks.end() &&
            std::ranges::none_of(infos.all(),
                                 [&name](const auto& info) { return host::equalsIgnoringCase(info->blockName, name); }))
            blocks.push_back(stored);
    }
    return blocks;
}

/// The latest of the code stamps that the window's last compile left on the blocks that it stored.
std::optional<host::TimeStamp> lastCodeStampOf(const BlockInfos& infos)
{
    std::optional<host::TimeStamp> last;
    for (const auto& info : infos.all()) {
        if (const std::optional<host::TimeStamp> stamp = infos.codeStampOf(info->blockName); stamp && stamp > last)
            last = stamp;
    }
    return last;
}

/// Marks the blocks that the download leaves out as not to be downloaded, by the rule that tarvo follows too, and
/// gives the names of all that it leaves out, also those that no other block calls. The rule is offered the user data
/// types that the window's blocks use, as tarvo offers it every block: those that it sends go into `types`.
LeftOut leaveOutWhatIsNotAsItsSourceSays(CMrvQuelleDoc& document, HObject folder, std::vector<CBlkInfo*>& marked,
                                         std::vector<HObject>* types = nullptr)
{
    const BlockInfos& infos = document.blockInfos();
    std::vector<HObject> blocks;
    std::vector<std::pair<HObject, CBlkInfo*>> infoOf;
    const auto mark = [&marked](CBlkInfo& info) {
        info.workbenchMark = kNotToBeDownloaded;
        marked.push_back(&info);
    };
    std::vector<std::string> neverCompiled;
    for (const auto& info : infos.all()) {
        if (info->workbenchMark == kNotToBeDownloaded)
            continue;
        if (holdsName(infos.failedLast(), info->blockName)) {
            mark(*info);
        } else if (const HObject block = storedBlock(folder, info->blockName)) {
            blocks.push_back(block);
            infoOf.emplace_back(block, info.get());
        } else {
            mark(*info);
            neverCompiled.push_back(info->blockName);
        }
    }
    const std::vector<HObject> used = typesUsedBy(blocks);
    const std::vector<HObject> uncompiled = uncompiledOfText(document, folder, infos);
    std::ranges::copy(uncompiled, std::back_inserter(blocks));
    std::ranges::copy(used, std::back_inserter(blocks));
    DownloadChoice choice =
        chooseBlocksToDownload(blocks, objapi::programObjectsOf(folder).sources, infos.failedLast(), &document);
    if (types)
        std::ranges::copy_if(used, std::back_inserter(*types), [&choice](HObject type) {
            return std::ranges::find(choice.sent, type) != choice.sent.end();
        });
    for (const auto& [block, info] : infoOf) {
        if (std::ranges::find(choice.sent, block) == choice.sent.end())
            mark(*info);
    }
    // A block of the text that is what its source says, but was stored after this window's compile, is another
    // program's or window's compile: the window has none of its own to send.
    const std::optional<host::TimeStamp> compiled = lastCodeStampOf(infos);
    for (HObject block : uncompiled) {
        const std::optional<host::TimeStamp> stored = objapi::stampAttribute(block, objapi::attribute::kCodeStamp);
        if (compiled && stored && *stored > *compiled && std::ranges::find(choice.sent, block) != choice.sent.end())
            choice.leftOut.compiledSince.push_back(objapi::nameOf(block));
    }
    // A block whose compile the user cancelled here failed for that alone.
    std::erase_if(choice.leftOut.failed, [&](const std::string& name) {
        if (!holdsName(infos.cancelledLast(), name))
            return false;
        if (!holdsName(choice.leftOut.cancelled, name))
            choice.leftOut.cancelled.push_back(name);
        return true;
    });
    // A block whose compile failed here, and that another program or window stored since, did not fail last.
    for (std::vector<std::string>* failed : {&choice.leftOut.failed, &choice.leftOut.cancelled}) {
        std::erase_if(*failed, [&](const std::string& name) {
            const HObject stored = storedBlock(folder, name);
            const std::optional<host::TimeStamp> at =
                stored ? objapi::stampAttribute(stored, objapi::attribute::kCodeStamp) : std::nullopt;
            if (!compiled || !at || *at <= *compiled)
                return false;
            choice.leftOut.compiledSince.push_back(name);
            return true;
        });
    }
    choice.leftOut.neverCompiled = std::move(neverCompiled);
    return choice.leftOut;
}

/// The names of the blocks that `leftOut` says were not downloaded.
std::vector<std::string> namesLeftOut(const LeftOut& leftOut)
{
    std::vector<std::string> names;
    for (const std::vector<std::string>* list :
         {&leftOut.failed, &leftOut.cancelled, &leftOut.passedOver, &leftOut.undeclared, &leftOut.neverCompiled,
          &leftOut.compiledSince, &leftOut.kept, &leftOut.ofLeftOutFunctionBlock})
        names.insert(names.end(), list->begin(), list->end());
    for (const auto* list :
         {&leftOut.compiledElsewhere, &leftOut.unsavedText, &leftOut.lostText, &leftOut.calledCompiledSince})
        for (const LeftOut::OfOtherSource& of : *list)
            names.insert(names.end(), of.blocks.begin(), of.blocks.end());
    for (const LeftOut::OfOtherInterface& of : leftOut.ofOtherInterface)
        names.push_back(of.functionBlock);
    for (const LeftOut::Damaged& of : leftOut.damaged)
        names.push_back(of.block);
    for (const auto* list : {&leftOut.fitsNoHeld, &leftOut.needsUnheld, &leftOut.fitsNoHeldUser, &leftOut.fitsNoSent})
        for (const LeftOut::FitsNoHeld& of : *list)
            names.push_back(of.block);
    for (const LeftOut::NeedsUnsentBy& of : leftOut.calledNeedUnsent)
        names.push_back(of.block);
    return names;
}

/// "FB1 was not downloaded: its last compile failed. FC2 and FC3 were not downloaded: …", each sentence followed by
/// a space; empty when nothing was left out. For the output window, the log, which names every block.
std::string leftOutText(const LeftOut& leftOut)
{
    const langres::WholeLists whole;
    std::string text;
    for (const std::string& sentence : workbench::describeLeftOut(leftOut))
        text += sentence + " ";
    return text;
}

/// Whether the words about what was left out speak only of blocks that the station holds as compiled, which are not
/// missing from the controller: what was downloaded is the news then.
bool namesOnlyBlocksHeldAsCompiled(LeftOut leftOut)
{
    if (leftOut.passedOverHeldBySource.empty())
        return false;
    std::erase_if(leftOut.passedOver,
                  [&leftOut](const std::string& name) { return holdsName(leftOut.passedOverHeld, name); });
    leftOut.passedOverHeld.clear();
    leftOut.passedOverHeldBySource.clear();
    return workbench::describeLeftOut(leftOut).empty();
}

/// The download's line is what the status bar says until an edit takes the text away from the compile that it sent.
void noteDownloadedCompile(CMrvQuelleDoc& document, const std::string& line, const std::vector<std::string>& blocks)
{
    // Only the blocks that the window's own compile made follow its text: those that its blocks call came from other
    // sources, and no edit here changes them.
    std::vector<std::string> compiledHere;
    for (const auto& info : document.blockInfos().all()) {
        if (!info->sourceName.empty() && holdsName(blocks, info->blockName) &&
            !holdsName(compiledHere, info->blockName))
            compiledHere.push_back(info->blockName);
    }
    document.downloadedCompile() = CMrvQuelleDoc::DownloadedCompile{
        .line = line, .blocks = std::move(compiledHere), .compiles = document.file().compiledTextCount()};
}

/// In the output bar and the status bar: what was downloaded, where to, and whether the controller took it, with the
/// blocks that waited in the station and went with the load.
void confirmDownload(CMrvQuelleDoc& document, HObject cpu, HObject station, const LoadOutcome& outcome,
                     const LeftOut& leftOutBlocks, const std::vector<std::string>& waited,
                     const std::vector<std::string>& heldAsCompiled)
{
    const std::string leftOut = leftOutText(leftOutBlocks);
    constexpr langres::TextId kWaitedLoaded[] = {45342, 45341};
    // Texts for several blocks, then for one.
    constexpr langres::TextId kLoadedNow[] = {43250, 43274};
    constexpr langres::TextId kLoadedAtStart[] = {43251, 43275};
    // The same, naming the project beside a namesake CPU of another.
    constexpr langres::TextId kLoadedNowOf[] = {46640, 46642};
    constexpr langres::TextId kLoadedAtStartOf[] = {46641, 46643};
    // Texts for one block, then for several.
    constexpr langres::TextId kHeldOnController[] = {46431, 46432};
    constexpr langres::TextId kHeldInStation[] = {46433, 46434};
    const std::string where = objapi::nameOf(cpu ? cpu : station);
    // The blocks that the station held as their compile made them did not go; they are named apart, unless they
    // waited there and went with the load.
    std::vector<std::string> downloaded = namesOfDownloaded(document.blockInfos());
    std::vector<std::string> held;
    std::ranges::copy_if(heldAsCompiled, std::back_inserter(held), [&](const std::string& name) {
        return holdsName(downloaded, name) && !holdsName(waited, name);
    });
    if (held.size() < downloaded.size())
        std::erase_if(downloaded, [&held](const std::string& name) { return holdsName(held, name); });
    else
        held.clear();
    // The blocks of this compile that waited in the station went from there: the copy had nothing to replace. They are
    // named once, as loaded from the station, and the line leads with them when nothing else went.
    std::vector<std::string> sent;
    std::ranges::copy_if(downloaded, std::back_inserter(sent),
                         [&waited](const std::string& name) { return !holdsName(waited, name); });
    const bool isFromStationAlone = sent.empty() && outcome.loading == Loading::Done;
    if (sent.empty() && !isFromStationAlone)
        sent = downloaded;
    const size_t number = sent.size() == 1 ? 1 : 0;
    // The status bar shows the start of the line: a fault that stopped the controller comes first, then what was
    // left out, unless those words speak only of blocks that the station holds as compiled.
    std::string line;
    if (!outcome.fault.empty())
        line = outcome.fault + (outcome.fault.ends_with('.') ? " " : ". ");
    const bool isLoaded = outcome.loading == Loading::Done;
    const std::string project = cpu ? projectOfNamesakeCpu(cpu) : std::string();
    std::string downloadedWord;
    if (isFromStationAlone) {
        // Texts for one block, then for several; the same naming the project beside a namesake CPU of another.
        constexpr langres::TextId kFromStation[] = {48159, 48160};
        constexpr langres::TextId kFromStationOf[] = {48161, 48162};
        const size_t several = downloaded.size() == 1 ? 0 : 1;
        downloadedWord = project.empty() ? langres::format(kFromStation[several], listOfBlocks(downloaded), where,
                                                           objapi::nameOf(station))
                                         : langres::format(kFromStationOf[several], listOfBlocks(downloaded), where,
                                                           objapi::nameOf(station), project);
    } else if (!project.empty()) {
        downloadedWord = langres::format(isLoaded ? kLoadedNowOf[number] : kLoadedAtStartOf[number], listOfBlocks(sent),
                                         where, objapi::nameOf(station), project);
    } else {
        downloadedWord = langres::format(isLoaded ? kLoadedNow[number] : kLoadedAtStart[number], listOfBlocks(sent),
                                         where, objapi::nameOf(station));
    }
    if (namesOnlyBlocksHeldAsCompiled(leftOutBlocks))
        line += downloadedWord + " " + leftOut.substr(0, leftOut.size() - 1);
    else
        line += leftOut + downloadedWord;
    // A controller left running for the project's old folder runs the machine on with the old blocks: the download
    // went only into this folder's station.
    constexpr langres::TextId kLeftBehindRunsOn = 48737;
    const std::optional<std::string> path = cpu && !isLoaded ? compif::onlinePathOf(cpu) : std::nullopt;
    if (const std::string leftBehind = path ? folderOfControllerLeftBehind(*path) : std::string(); !leftBehind.empty())
        line += " " + langres::format(kLeftBehindRunsOn, leftBehind);
    // The data blocks among them that took their start values are named with those below.
    std::vector<std::string> loaded;
    std::ranges::copy_if(waited, std::back_inserter(loaded), [&](const std::string& name) {
        return !holdsName(outcome.reset, name) && !(isFromStationAlone && holdsName(downloaded, name));
    });
    if (!loaded.empty())
        line += " " + langres::format(kWaitedLoaded[loaded.size() == 1 ? 1 : 0], listOfBlocks(loaded));
    if (!held.empty())
        line += " " + langres::format(outcome.loading == Loading::Done ? kHeldOnController[held.size() == 1 ? 0 : 1]
                                                                       : kHeldInStation[held.size() == 1 ? 0 : 1],
                                      listOfBlocks(held));
    if (const std::string reset = describeResetData(outcome.reset, sent, station); !reset.empty())
        line += " " + reset;
    // Texts for one block, then for several.
    constexpr langres::TextId kStaysStopped[] = {48012, 48013};
    std::string stopped;
    if (isLoaded && outcome.staysStopped && outcome.fault.empty())
        stopped = " " + langres::text(kStaysStopped[downloaded.size() == 1 ? 0 : 1]);
    std::string started = line;
    line += stopped;
    if (const std::string neverRun = workbench::neverRunBlocksText(downloaded); !neverRun.empty()) {
        line += " " + neverRun;
        started += " " + neverRun;
    }
    // Earlier downloads' words that a controller, or the blocks sent now, have made untrue since go before this one
    // is kept.
    theApp.TakeBackWordOfLoadAtStart();
    const std::optional<std::string> online = cpu ? compif::onlinePathOf(cpu) : std::nullopt;
    if (online)
        theApp.TakeBackWordsOfLeftOut(*online, downloaded);
    CMrvApp::State::DownloadWord word{.text = line, .online = online.value_or(std::string())};
    CMrvApp::NoteHeldInStation(word, station, downloaded);
    if (outcome.loading == Loading::Done && online)
        CMrvApp::NoteControllerLife(word);
    if (outcome.loading == Loading::AtStart && online)
        theApp.KeepDownloadWord(theApp.state.loadAtStartWords, word);
    if (outcome.loading == Loading::Done && online) {
        std::vector<std::string> ofThisCompile = downloaded;
        ofThisCompile.insert(ofThisCompile.end(), held.begin(), held.end());
        noteDownloadedCompile(document, line, ofThisCompile);
        word.named = std::move(ofThisCompile);
        word.named.insert(word.named.end(), waited.begin(), waited.end());
        theApp.KeepDownloadWord(theApp.state.loadedWords, std::move(word));
    }
    if (!stopped.empty() && online)
        theApp.state.stoppedWords.push_back({.text = line, .online = *online, .started = std::move(started)});
    document.messages().addDownloadLine(line);
}

/// In the output bar and the status bar, when the station held every block of the download as its compile made it
/// already, and the controller had loaded them too, or is halted and loads nothing now: the download changed nothing.
void tellUnchanged(CMrvQuelleDoc& document, HObject cpu, HObject station, const std::string& leftOut,
                   bool isOnController)
{
    // Texts for one block, then for several.
    constexpr langres::TextId kOnController[] = {45921, 45922};
    constexpr langres::TextId kInStation[] = {45923, 45924};
    const std::vector<std::string> downloaded = namesOfDownloaded(document.blockInfos());
    const size_t several = downloaded.size() == 1 ? 0 : 1;
    const std::string line = leftOut + langres::format(isOnController ? kOnController[several] : kInStation[several],
                                                       listOfBlocks(downloaded));
    if (const std::optional<std::string> online = cpu ? compif::onlinePathOf(cpu) : std::nullopt;
        online && isOnController) {
        CMrvApp::State::DownloadWord word{.text = line, .online = *online, .named = downloaded};
        CMrvApp::NoteHeldInStation(word, station, downloaded);
        CMrvApp::NoteControllerLife(word);
        theApp.KeepDownloadWord(theApp.state.loadedWords, std::move(word));
        noteDownloadedCompile(document, line, downloaded);
    }
    document.messages().addDownloadLine(line);
}

} // namespace

void followDownloadedText(CMrvQuelleDoc& document)
{
    // Texts for one block, then for several.
    constexpr langres::TextId kTextAway[] = {47681, 48011};
    std::optional<CMrvQuelleDoc::DownloadedCompile>& downloaded = document.downloadedCompile();
    // A compile since has made the download's words a thing of an earlier compile, which the status bar left.
    if (!downloaded || downloaded->blocks.empty() || downloaded->compiles != document.file().compiledTextCount())
        return;
    const bool isAway = !document.isShownTextLastCompiled();
    if (isAway == downloaded->isTextAwayTold)
        return;
    const std::string away =
        langres::format(kTextAway[downloaded->blocks.size() == 1 ? 0 : 1], listOfBlocks(downloaded->blocks));
    const std::string& said = isAway ? downloaded->line : away;
    const std::string& saying = isAway ? away : downloaded->line;
    // The words stand while the controller holds what the download gave it: they are taken back, as the download's
    // were, once that is no longer true.
    const auto word = std::ranges::find(theApp.state.loadedWords, said, &CMrvApp::State::DownloadWord::text);
    if (word == theApp.state.loadedWords.end())
        return;
    word->text = saying;
    downloaded->isTextAwayTold = isAway;
    CErrList& list = document.GetErrorList();
    if (!list.replaceStatusText(said, saying))
        list.SetStatusText(saying);
    else
        user().setStatusText(saying);
}

namespace {

/// Whether a controller runs the CPU's blocks now, as one that was switched off or lost does not.
bool isControllerServed(HObject cpu)
{
    const std::optional<std::string> online = cpu ? compif::onlinePathOf(cpu) : std::nullopt;
    return online && compif::controllerPresence(*online) == compif::ControllerPresence::Served;
}

/// In the output bar and the status bar, when the user would not have a block of the station replaced: nothing went.
/// A controller switched off or lost while the question was open keeps nothing: the station does.
void tellKeptInStation(CMrvQuelleDoc& document, HObject cpu, const std::string& leftOut)
{
    constexpr langres::TextId kKeptByController = 43283;
    constexpr langres::TextId kKeptInStation = 44575;
    // Texts for one block, then for several.
    constexpr langres::TextId kNotSentEither[] = {48151, 48152};
    const bool isUnserved = theApp.state.stationUnserved || !isControllerServed(cpu);
    if (theApp.state.keptInStation.empty())
        return;
    std::string line =
        leftOut + langres::format(isUnserved ? kKeptInStation : kKeptByController, theApp.state.keptInStation);
    if (const std::vector<std::string>& others = theApp.state.notSentWithKept; !others.empty())
        line += " " + langres::format(kNotSentEither[others.size() == 1 ? 0 : 1], listOfBlocks(others));
    document.messages().addDownloadLine(line);
    // As the line of blocks left out: a later download that sends one of them, from any window, makes it untrue.
    const std::optional<std::string> online = cpu ? compif::onlinePathOf(cpu) : std::nullopt;
    if (!online)
        return;
    std::vector<std::string> kept = theApp.state.notSentWithKept;
    if (objapi::parseBlockName(theApp.state.keptInStation))
        kept.push_back(theApp.state.keptInStation);
    CMrvApp::State::DownloadWord word{.text = line, .online = *online, .leftOut = kept};
    CMrvApp::NoteHeldInStation(word, document.GetPath().GetStationObject(), word.leftOut);
    theApp.KeepDownloadWord(theApp.state.leftOutWords, std::move(word));
}

/// Why the project does not take what the current set changed, as on a full disk; nothing once it has stored it.
std::optional<std::string> refusalToSave()
{
    objapi::forgetLastFailure();
    if (AUTSaveObjectSet(objapi::set_mode::kWrite) >= 0)
        return std::nullopt;
    std::string why = objapi::lastFailure().empty() ? catalogue::formatMessage(catalogue::kDownloadFailed)
                                                    : host::fromUtf8(objapi::lastFailure());
    objapi::logMessage(objapi::kServiceMrv, catalogue::kDownloadFailed, objapi::kSeverityLog);
    return why;
}

/// In a box and in the output bar and the status bar: why nothing was downloaded, and what to do.
void tellNotStored(CMrvQuelleDoc& document, const std::string& why)
{
    constexpr langres::TextId kNotStored = 46111;
    const std::string text = langres::format(kNotStored, why);
    document.messages().addDownloadLine(text);
    user().alert(langres::text(kCaption), text, Severity::Error, false);
}

/// What the set held unsaved before the download is stored first, so that the set then holds the download's changes
/// alone. When the project does not take it, nothing of the download has been done yet, and the set keeps it.
bool saveBeforeDownload(CMrvQuelleDoc& document)
{
    const std::optional<std::string> why = refusalToSave();
    if (why)
        tellNotStored(document, *why);
    return !why;
}

/// Stores the download's changes of the station. When the project does not take them they are dropped, so that the
/// station holds, on disk and in this window, what it held before, and the next download asks its questions again.
bool saveDownload(CMrvQuelleDoc& document)
{
    const std::optional<std::string> why = refusalToSave();
    if (!why)
        return true;
    objapi::discardChanges(AUTGetCurrentObjectSet());
    // No block under test was replaced after all.
    theApp.state.replacedUnderTest.clear();
    tellNotStored(document, *why);
    return false;
}

/// Letters typed on into a question of the download wait for the text: once it is over they change it, and the blocks
/// hold it as it was before them.
void tellTypedOnIntoTheQuestions(CMrvQuelleDoc& document)
{
    constexpr langres::TextId kTypedOnDuringDownload = 48546;
    constexpr langres::TextId kTypedOnDuringMakesDownload = 48547;
    const auto* view = dynamic_cast<const CMrvSourceView*>(document.GetSourceView());
    CMrvMainFrame* frame = mainFrame();
    if (!view || !frame)
        return;
    const CRaVizControl& editor = view->editorControl();
    const QWidget& text = editor.focusProxy() ? *editor.focusProxy() : static_cast<const QWidget&>(editor);
    if (frame->windowUser().holdsTypedOnFor(text))
        document.messages().addNoteLine(
            langres::text(document.IsMrvSource() ? kTypedOnDuringDownload : kTypedOnDuringMakesDownload));
}

/// False when the object's project has been moved away or deleted meanwhile.
bool isReadable(HObject object)
{
    host::SystemString name;
    return AUTGetName(object, name.out()) >= 0;
}

} // namespace

bool isAnyTestPaneOpen()
{
    return std::ranges::any_of(theSourceDocuments,
                               [](const CMrvQuelleDoc* document) { return document->testSession().testView(); });
}

std::string whyDownloadLeavesOut(CMrvQuelleDoc& document, const std::string& block)
{
    const objapi::CurrentSetGuard previous;
    CPath& path = document.GetPath();
    if (!path.EnterObjectSet())
        return {};
    const HObject folder = path.GetProgramLink30Object();
    if (!folder)
        return {};
    std::vector<CBlkInfo*> marked;
    const host::ScopeGuard unmark([&marked] {
        for (CBlkInfo* info : marked)
            info->workbenchMark = 0;
    });
    const LeftOut leftOut = leaveOutWhatIsNotAsItsSourceSays(document, folder, marked);
    const LeftOut ofBlock = leftOutOfBlock(leftOut, block);
    // No download has left it out: the controller may run what this window downloaded, and another compile has
    // replaced the project's block since.
    constexpr langres::TextId kCompiledSinceByAnother = 47423;
    if (holdsName(ofBlock.compiledSince, block))
        return langres::format(kCompiledSinceByAnother, block);
    std::string text = leftOutText(ofBlock);
    if (!text.empty())
        text.pop_back();
    return text;
}

std::optional<std::string> loadedSinceRefusal(const std::vector<std::string>& names, const std::string& online)
{
    constexpr langres::TextId kLoadedByOtherProgram = 45252;
    constexpr langres::TextId kSeveralLoadedByOtherProgram = 45253;
    if (!isLoadedSince(names, online))
        return std::nullopt;
    // Loaded: the compile that the download here put there, unless another program put another one there since.
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    std::string by;
    for (const std::string& name : names) {
        const auto found = theApp.state.refusedInStation.find(name);
        const HObject station =
            found == theApp.state.refusedInStation.end() ? 0 : objapi::objectOf(found->second.station);
        if (!station || !found->second.stamp || found->second.stamp != codeStampIn(station, name))
            return std::string();
        by = found->second.putThereBy;
    }
    return names.size() == 1 ? langres::format(kLoadedByOtherProgram, names.front(), by)
                             : langres::format(kSeveralLoadedByOtherProgram, listOfNames(names), by);
}

bool CopyCompiledBlocks(CMrvQuelleDoc& document)
{
    constexpr objapi::Attribute kStationLoaded = 18877372;
    constexpr int32_t kQuietCapacity = 20;
    // What the download logs stays out of a trace file that automation set: the user is told of it here.
    const objapi::ScopedTraceBuffer quiet(kQuietCapacity, objapi::kTraceBufferSilent);
    if (!quiet.handle()) {
        AUTLogError("MRV", 8448, 8448, 3, nullptr);
        return false;
    }
    // The messages below are shown under the command's own title.
    if (theApp.state.mainWindow)
        shell().SetErrorTitleFromCommand(command::kDownload);
    if (tellsFolderGoneNotDownloaded(document))
        return false;
    if (!document.blockInfos().GetBlockInfoChanged()) {
        objapi::showError(catalogue::kNothingToDownload);
        return false;
    }
    const objapi::CurrentSetGuard previous;
    CPath& path = document.GetPath();
    if (!path.EnterObjectSet())
        return false;
    const HObject folder = path.GetProgramLink30Object();
    if (!folder) {
        // A project moved or deleted behind the window has no block folder to find: the store's reason, which names
        // the project's file, is said instead.
        objapi::forgetLastFailure();
        const bool isProjectThere = path.GetObject() != 0;
        const std::string& why = objapi::lastFailure();
        if (!isProjectThere && why.find(objapi::kNotAProjectWords) != std::string::npos)
            alertFailure(langres::text(kCaption), langres::format(kNoProjectNotDownloaded, host::fromUtf8(why)));
        else if (!isProjectThere && !why.empty())
            alertFailure(langres::text(kCaption), host::fromUtf8(why));
        else
            objapi::showError(catalogue::kNoBlockFolder);
        return false;
    }
    // A CPU without station has said so already.
    const HObject station = path.GetStationObject();
    if (!station)
        return false;
    std::vector<CBlkInfo*> marked;
    const host::ScopeGuard unmark([&marked] {
        for (CBlkInfo* info : marked)
            info->workbenchMark = 0;
    });
    std::vector<HObject> types;
    const LeftOut leftOut = leaveOutWhatIsNotAsItsSourceSays(document, folder, marked, &types);
    if (!leftOut.empty() && namesOfDownloaded(document.blockInfos()).empty()) {
        // Said in the output bar and the status bar too, so that an earlier download's line is not the last word.
        // The box names the first blocks of a long list and counts the rest; the output window, the log, names all.
        const std::string nothing = describeNothingDownloaded(leftOut);
        std::string line;
        {
            const langres::WholeLists whole;
            line = describeNothingDownloaded(leftOut);
            document.messages().addDownloadLine(line);
        }
        // A later download that sends one of these blocks, from any window, makes the line untrue.
        if (const HObject cpu = path.GetCpuObject())
            if (const std::optional<std::string> online = compif::onlinePathOf(cpu)) {
                CMrvApp::State::DownloadWord word{.text = line, .online = *online, .leftOut = namesLeftOut(leftOut)};
                CMrvApp::NoteHeldInStation(word, path.GetStationObject(), word.leftOut);
                theApp.KeepDownloadWord(theApp.state.leftOutWords, std::move(word));
            }
        user().tell(langres::text(kCaption), nothing);
        return false;
    }
    if (!saveBeforeDownload(document))
        return false;
    // What an earlier download left untold would name the wrong origin for a later one by another program.
    theApp.state.replacedUnderTest.clear();
    const HObject cpu = path.GetCpuObject();
    const host::ScopedValue downloading(theApp.state.downloadingDocument, &document);
    const host::ScopedValue unserved(theApp.state.stationUnserved, !isControllerServed(cpu));
    const host::ScopedValue ofLink(theApp.state.onlineOfDownload,
                                   cpu ? compif::onlinePathOf(cpu).value_or(std::string()) : std::string());
    // Blocks that the station holds as their compile made them are not asked about: sending them changes nothing, and
    // a halted controller would load nothing anyway.
    const bool changesNothing = theApp.HoldsBlocksUnchanged(folder, station, document.blockInfos());
    const std::vector<std::string> heldAsCompiled = namesHeldUnchanged(folder, station, document.blockInfos());
    const bool isHalted = isControllerHalted(cpu);
    if (changesNothing && isHalted) {
        tellUnchanged(document, cpu, station, leftOutText(leftOut), false);
        return true;
    }
    bool asksAboutHalt = !theSettings.GetOverwrite() && isHalted;
    if (asksAboutHalt && !mayGoIntoHaltedStation(document, cpu, station, leftOutText(leftOut), heldAsCompiled))
        return false;
    // A yes to the words of a halt that has gone since, with its controller, lets no new controller load the blocks at
    // once: the download asks of the station, as it would now, and its first question says why.
    const std::string went = asksAboutHalt ? theApp.WhyDownloadAsksAgain() : std::string();
    if (!went.empty()) {
        theApp.state.stationUnserved = true;
        asksAboutHalt = false;
    }
    const host::ScopedValue askedAgain(theApp.state.askedAgainBecause, went);
    const host::ScopedValue intoHalted(theApp.state.intoHaltedStation, asksAboutHalt);
    std::vector<std::string> waited;
    theApp.state.notSentWithKept.clear();
    if (!mayLoadWaitingBlocks(document, folder, station, cpu, waited) ||
        !theApp.CopyBlockObjects(folder, station, document.blockInfos(), types)) {
        tellKeptInStation(document, cpu, leftOutText(leftOut));
        return false;
    }
    AUTSetLongAttribute(station, kStationLoaded, 0);
    if (!saveDownload(document))
        return false;
    const LoadOutcome outcome = loadIntoRunningController(cpu, asksAboutHalt);
    // The output line and the status bar say so too, rather than leave an earlier download's word the last one.
    if (outcome.loading == Loading::Refused) {
        const std::string line = leftOutText(leftOut) + outcome.refusal;
        if (outcome.isHalted) {
            theApp.state.haltedDownloadWord = line;
            keepWordOfHalt(document, cpu, station, line, heldAsCompiled);
        }
        document.messages().addDownloadLine(line);
        sayReplacedInStationAlone(document, cpu);
        noteWaitingInStation(document, station, heldAsCompiled);
        return false;
    }
    if (outcome.loading == Loading::Done)
        forgetWaitingInStation(station);
    else
        waited.clear();
    if (changesNothing && waited.empty() && outcome.reset.empty() && outcome.fault.empty() && !outcome.isNew) {
        tellUnchanged(document, cpu, station, leftOutText(leftOut), outcome.loading == Loading::Done);
        return true;
    }
    // A block that waited runs now as the station holds it: it is named as loaded, not as left out.
    confirmDownload(document, cpu, station, outcome, workbench::leftOutBut(leftOut, waited), waited, heldAsCompiled);
    return outcome.fault.empty();
}

void OnDownload(CMrvQuelleDoc& document)
{
    if (!document.GetSourceView())
        return;
    document.CommitText();
    // Work, as a compile is: what is typed on into its questions reaches the text after it.
    const WaitCursor wait;
    CPath& path = document.GetPath();
    path.BeginObjectSet();
    const struct EndsSet {
        CPath& path;
        ~EndsSet() { path.EndObjectSet(); }
    } ends{path};
    CopyCompiledBlocks(document);
    // Last, so that the status line keeps it: the keys land in the text once the download is over.
    tellTypedOnIntoTheQuestions(document);
}

bool OnFileSaveAs(CMrvQuelleDoc& document)
{
    constexpr langres::TextId kTestEndedBySaveAs = 45863;
    CPath& current = *theApp.GetCurrentPath();
    document.GetPath().CopyTo(current);
    // The set of a source whose project has gone can no longer be saved; a copy into another project does without it.
    if (!isReadable(document.GetPath().GetHObject()))
        current.LeaveObjectSets();
    // The document closes the sets that the current path borrowed; a handle left behind would fail every later open.
    const host::ScopeGuard giveBack([&] { current.HandOverObjectSet(document.GetPath()); });
    switch (current.SaveAs()) {
    case SaveAsResult::SameObject: {
        // However the save ends, the user goes on in the text, not where the command was given.
        const host::ScopeGuard focus([&document] { focusSourceView(document); });
        if (const Answer answer = document.askAboutChangesOnDisk(); answer != Answer::Save)
            return answer == Answer::Reload && document.Reload();
        CPath& own = document.GetPath();
        own.EnterObjectSet();
        own.SaveObjectSetLogged();
        // Chosen under the name that another program gave it meanwhile: the text goes where the project keeps it now.
        const std::string kept = objapi::fileOf(own.GetObject()).string();
        if (!kept.empty() && kept != own.GetName())
            takeNewName(document, own.GetShortName(), objapi::nameOf(own.GetObject()));
        // The write lets go of the file only while the new text takes its place, so a refusal leaves it held.
        return document.DoSave(own.GetName()) && document.TakeWrittenText();
    }
    case SaveAsResult::NewObject: {
        const WaitCursor wait;
        // By the object: a make file may be called like the source.
        CMrvQuelleDoc* other = theApp.FindDocumentOf(current.GetIdentity());
        if (other == &document)
            other = nullptr;
        // A new object that the user may not work on goes again at once.
        AccessToken token = 0;
        if (!other && !theApp.CheckObjectAccess(&token, current.GetHObject())) {
            current.EnterObjectSet();
            expectSuccess(AUTDeleteObject(current.GetHObject()) >= 0);
            current.SaveObjectSetLogged();
            theApp.ReleaseObjectAccess(&token);
            return false;
        }
        // The window that shows the chosen source keeps its edits in its file until this text replaces them, and
        // lets go of the file for it. This window's path first takes a name that its source was given meanwhile.
        if (other && isReadable(document.GetPath().GetHObject()))
            document.GetPath().Rename();
        if (other && !yieldFile(*other))
            return false;
        if (!current.Refresh() || current.GetName().empty() || !document.DoSave(current.GetName())) {
            if (other)
                other->file().LockFile();
            theApp.ReleaseObjectAccess(&token);
            return false;
        }
        current.EnterObjectSet();
        current.SaveObjectSetLogged();
        if (other)
            other->OnCloseDocument();
        const std::optional<FramePlace> place = placeOf(document);
        const std::optional<TextPlace> textPlace = textPlaceOf(document);
        const editor::EditHistory history = editHistoryOf(document);
        const bool wasUnderTest = document.testSession().testView() != nullptr;
        const std::string oldName = document.GetObjectName();
        CMrvQuelleDoc* successor = theApp.GetDocTemplate()->OpenDocumentFile(current.GetName(), true);
        if (successor) {
            successor->SetAccessToken(token);
            takeOverWindow(document, place, textPlace, history, *successor);
            // The window stays, and its test goes with the old source: that is said, as the other ends of a test are.
            if (wasUnderTest)
                successor->messages().addNoteLine(
                    langres::format(kTestEndedBySaveAs, oldName, successor->GetObjectName()));
        } else {
            theApp.ReleaseObjectAccess(&token);
        }
        return true;
    }
    case SaveAsResult::NotSaved: break;
    }
    return false;
}

void addSourceEditing(Extensions& extensions)
{
    extensions.viewMakers[ViewClass::Source] = [](CMrvQuelleDoc& document, CMrvMdiWnd& frame) -> ViewWindow* {
        return new CMrvSourceView(document, frame);
    };
    extensions.saveAs = OnFileSaveAs;
    extensions.whyGreyed = whyGreyed;
    // A compile, a download or a preview between two runs of typing ends the first, as a save does.
    extensions.commandGiven.push_back([](CMrvQuelleDoc& document) {
        if (const auto* view = dynamic_cast<const CMrvSourceView*>(document.GetSourceView()))
            view->editorControl().EndTypingRun();
    });
    extensions.initNewSource = InitNewSource;
    extensions.applicationCommands.on(command::kPrintSetup, OnPrintSetup);
    extensions.ending.push_back(forgetApplicationPrinter);
    extensions.lastSourceClosing.push_back([] {
        if (CMrvDlgSuchenErsetzen* dialog = CMrvDlgSuchenErsetzen::current())
            dialog->close();
    });
    extensions.documentCommands.push_back([](CommandMap& commands, CMrvQuelleDoc& document) {
        CMrvQuelleDoc* source = &document;
        commands.on(
            command::kFileSave, [source] { OnFileSave(*source); }, [source] { return isWritable(*source); });
        commands.on(command::kFileSaveAs, [source] { OnFileSaveAs(*source); });
        commands.on(
            command::kCompile,
            [source] {
                shell().SetErrorTitleFromCommand(command::kCompile);
                source->compiler().OnCompile();
            },
            [source] { return canCompile(*source) && theApp.GetCompileComponent(); });
        commands.on(command::kOptions, [source] { EditOptions(source); });
        commands.on(command::kPrintLayout, [source] { OnPrintLayout(*source); });
        commands.on(command::kObjectProperties, [source] { OnObjectProperties(*source); });
        commands.on(
            command::kCompileSelection, [source] { OnCompileSelection(*source); },
            [source] { return canCompileSelection(*source); });
        commands.on(
            command::kDownload, [source] { OnDownload(*source); }, [source] { return canDownload(*source); });
        commands.on(
            command::kDownloadSelection, [source] { OnDownloadSelection(*source); },
            [source] { return canDownload(*source); });
        commands.on(command::kEditCpu, [source] { OnEditCpu(*source); });
        for (const auto& [id, function] :
             {std::pair{command::kCpuStatus, "KX-Status"}, std::pair{command::kModuleState, "Modulestate"},
              std::pair{command::kCpuMode, "KX-Mode"}, std::pair{command::kCpuReset, "KX-Reset"},
              std::pair{command::kCpuClock, "KX-TimeDate"}})
            commands.on(id, [source, function] { OnOnlineFunction(*source, function); });
        for (const auto& [id, verb] :
             {std::pair{command::kCrossReferences, "XREF"}, std::pair{command::kFilterReferences, "FILTER"}})
            commands.on(
                id, [source, verb] { OnReferenceVerb(*source, verb); }, [] { return !isAnyTestPaneOpen(); });
        commands.on(
            command::kOnlineAccess, [source] { OnOnlineAccess(*source); },
            [source] { return isOnlineAccessOffered(source->GetPath()); });
        commands.onUpdate(command::kModePane, [](CommandState& state) { state.enabled = false; });
    });
}

} // namespace workbench
