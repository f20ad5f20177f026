// The main window: its making and its end, its source windows, the route of the commands, the messages of its port,
// idle time, the debugger and closing. The menus and bars, the commands, the help and the placements have files of
// their own.
#include "workbench/app/ui/main_frame.h"

#include "host/ascii.h"
#include "host/scope_guard.h"

#include "debugger/data/protocol.h"
#include "host/sqlite.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "suite/objapi/trace.h"
#include "suite/objapi/verbs.h"
#include "workbench/app/application.h"
#include "workbench/app/compiled_blocks.h"
#include "workbench/app/download_choice.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/about_box.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/dialog_mnemonics.h"
#include "workbench/app/ui/icons.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/status_bar.h"
#include "workbench/app/ui/verbs.h"
#include "workbench/app/ui/view_window.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"
#include "workbench/source/online/test_session.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace workbench;

namespace {

/// A button is clicked when the key that presses it is let go; every other key has done its work when pressed.
bool isReleaseOfPlainKey(const QEvent& event)
{
    if (event.type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key != Qt::Key_Space && key != Qt::Key_Select;
}

/// Painting, laying out, letting a key go and the pointer passing over the windows change no command's state; any
/// other event may.
bool leavesCommandStates(const QEvent& event)
{
    if (isReleaseOfPlainKey(event))
        return true;
    switch (event.type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::ToolTip: return true;
    default: return false;
    }
}

/// Marks the command states stale when an event may have changed them, so that the idle time refreshes them only then.
class StateWatch final : public QObject {
public:
    explicit StateWatch(bool& stale) : stale_(stale) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!leavesCommandStates(*event))
            stale_ = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool& stale_;
};

constexpr langres::TextId kApplicationName = 128;
constexpr langres::TextId kExitStoppedAt = 47722;
constexpr langres::TextId kApplicationCaption = 130;
constexpr langres::TextId kIdlePrompt = 0xE001;
constexpr langres::TextId kBreakpointsHold = 40061;
constexpr langres::TextId kDebuggerCaption = 40057;
constexpr langres::TextId kHaltedQuestion = 40060;
constexpr langres::TextId kHaltedWithoutBreakpoints = 46951;
constexpr langres::TextId kIconTakesNoKeys = 47861;

/// How often the words of a controller that has gone ask whether one serves its CPU again.
constexpr int kGoneControllerWatchMilliseconds = 1000;

constexpr const char* kDebuggerMissing = "Debugger library not Loaded!";
constexpr const char* kInitialCallMissing = "Initial call not found in libray";
constexpr const char* kDebuggerInitFailed = "Debugger is started.\nInitialisation error";

CMrvMainFrame* theMainFrame = nullptr;

void drainPort();

/// The one timer that drains the port again when its next timer is due. Every wake-up only moves it, so that the
/// drains pending never outnumber one, however many messages a running test posts.
QTimer& drainAgain()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, qApp, drainPort);
    }
    return *timer;
}

/// Drains the message port from the event loop. Nothing that was posted runs inside a compile.
void drainPort()
{
    QTimer& again = drainAgain();
    if (theApp.state.compileRunning) {
        again.start(20);
        return;
    }
    host::drainMessages();
    if (const auto wait = host::timeUntilWork())
        again.start(static_cast<int>(wait->count()));
    else
        again.stop();
}

/// The box names the window that downloaded: a make file as such, a source as the stored block does.
CMrvApp::State::Replacement replacementBy(const CMrvQuelleDoc& downloading)
{
    constexpr langres::TextId kReplacedBySource = 40065;
    constexpr langres::TextId kSeveralReplacedBySource = 44982;
    constexpr langres::TextId kReplacedByMakeFile = 43553;
    constexpr langres::TextId kSeveralReplacedByMakeFile = 44984;
    const bool isSource = downloading.IsMrvSource();
    return {.text = isSource ? kReplacedBySource : kReplacedByMakeFile,
            .textOfSeveral = isSource ? kSeveralReplacedBySource : kSeveralReplacedByMakeFile,
            .inserts = {downloading.GetObjectName()},
            .isLoadedAsSent = true};
}

/// Whether the block is a data block, whose values go back to their start values when it is replaced.
bool isDataBlock(HObject block)
{
    const std::optional<objapi::BlockName> name = objapi::blockNameOf(block);
    return name && name->kind == objapi::BlockKind::Db;
}

/// The block's question names the start values that its data go back to: a data block's, unless the block is under
/// test, whose question names that test.
bool isAskedAboutStartValues(HObject existingBlock)
{
    return isDataBlock(existingBlock) &&
           TestSession::documentTesting(objapi::nameOf(existingBlock), objapi::parentOf(existingBlock)) == nullptr;
}

/// Whether the new block has another interface than the one that it replaces, which the blocks compiled with it reach:
/// another layout, or the same with other start values.
bool hasOtherInterface(HObject existingBlock, HObject newBlock)
{
    const auto held = objapi::stampAttribute(existingBlock, objapi::attribute::kInterfaceStamp);
    const auto sent = newBlock ? objapi::stampAttribute(newBlock, objapi::attribute::kInterfaceStamp) : std::nullopt;
    return held && sent && !isSameInterface(existingBlock, newBlock);
}

/// A make compiles the text of its sources' windows, saved or not. The source of a block that it compiled from a text
/// that no file holds is named as the make's list names it: with the words that the text is the window's.
std::string nameOfCompiledText(HObject newBlock, HObject source)
{
    constexpr langres::TextId kUnsavedTextOf = 46613;
    const CMrvQuelleDoc* downloading = theApp.state.downloadingDocument;
    const bool isOfMake = downloading && !downloading->IsMrvSource();
    return isOfMake && isCompiledFromUnsavedText(newBlock, source)
               ? langres::format(kUnsavedTextOf, objapi::nameOf(source))
               : objapi::nameOf(source);
}

/// The source that compiled the block held there, when another source compiled the block sent: the answer replaces
/// that source's block, as the compile's question says of the stored one. Empty when the two are one source's, or when
/// no note tells; but a block sent that a make compiled from the unsaved text of its source's window is said to come
/// from there.
std::string aboutSourceOfHeld(HObject existingBlock, HObject newBlock, bool inStation)
{
    constexpr langres::TextId kControllersOfOtherSource = 47482;
    constexpr langres::TextId kStationsOfOtherSource = 47483;
    constexpr langres::TextId kSentFromUnsavedText = 48548;
    if (!newBlock)
        return {};
    const HObject sources = objapi::programObjectsOf(newBlock).sources;
    const HObject held = sourceThatCompiled(existingBlock, sources);
    const HObject sent = sourceThatCompiled(newBlock, sources);
    if (!sent)
        return {};
    const std::string sentFrom = nameOfCompiledText(newBlock, sent);
    if (held && !objapi::isSameObject(held, sent))
        return langres::format(inStation ? kStationsOfOtherSource : kControllersOfOtherSource,
                               objapi::nameOf(existingBlock), objapi::nameOf(held), sentFrom);
    if (sentFrom != objapi::nameOf(sent))
        return langres::format(kSentFromUnsavedText, objapi::nameOf(existingBlock), sentFrom);
    return {};
}

/// What a No to the block's question does in one download with other blocks: it sends none of them. A data block or a
/// function block whose interface changed cannot be kept beside the blocks compiled with it, and the words name what
/// changed; any other block can, by a download of the others alone.
langres::TextId whatNoDoes(HObject existingBlock, HObject newBlock)
{
    constexpr langres::TextId kNoSendsNone = 46532;
    constexpr langres::TextId kNoSendsNoneUntick = 49110;
    constexpr langres::TextId kNoSendsNoneOfNewLayout = 47203;
    constexpr langres::TextId kNoSendsNoneOfNewStartValues = 47591;
    constexpr langres::TextId kNoSendsNoneOfNewNames = 48309;
    const std::optional<objapi::BlockName> name = objapi::blockNameOf(existingBlock);
    const bool isLaidOut = name && (name->kind == objapi::BlockKind::Db || name->kind == objapi::BlockKind::Fb);
    if (!isLaidOut || !hasOtherInterface(existingBlock, newBlock))
        return theApp.state.isDownloadSelection ? kNoSendsNoneUntick : kNoSendsNone;
    switch (interfaceChangeOf(existingBlock, newBlock)) {
    case InterfaceChange::StartValues: return kNoSendsNoneOfNewStartValues;
    case InterfaceChange::Names: return kNoSendsNoneOfNewNames;
    case InterfaceChange::Layout: break;
    }
    return kNoSendsNoneOfNewLayout;
}

/// The data blocks after this one in the download that a Yes to All given to its question about its start values
/// answers for: those that the station holds, but a block under test, which has a question of its own.
std::vector<std::string> dataAnsweredWith(HObject existingBlock)
{
    const std::vector<std::string>& held = theApp.state.heldDataInDownload;
    const std::string name = objapi::nameOf(existingBlock);
    auto after =
        std::ranges::find_if(held, [&](const std::string& other) { return host::equalsIgnoringCase(other, name); });
    std::vector<std::string> following;
    if (after == held.end())
        return following;
    for (++after; after != held.end(); ++after) {
        if (!TestSession::documentTesting(*after, objapi::parentOf(existingBlock)))
            following.push_back(*after);
    }
    return following;
}

/// Where Yes to All would set back more data blocks than the one asked about, the question names them all.
std::string whatYesToAllResets(HObject existingBlock, bool inStation)
{
    constexpr langres::TextId kYesToAllResets = 48456;
    constexpr langres::TextId kYesToAllResetsInStation = 48457;
    if (!isAskedAboutStartValues(existingBlock))
        return {};
    std::vector<std::string> following = dataAnsweredWith(existingBlock);
    if (following.empty())
        return {};
    std::vector<std::string> all{objapi::nameOf(existingBlock)};
    all.insert(all.end(), following.begin(), following.end());
    return langres::format(inStation ? kYesToAllResetsInStation : kYesToAllResets, langres::listOfNames(all),
                           langres::listOfNames(following));
}

/// The question before a copy onto the controller replaces a block there, in the words of what holds the blocks now;
/// `before` opens it when the controller went while the question was first open.
Answer askToReplace(HObject existingBlock, HObject newBlock, std::string_view before)
{
    constexpr langres::TextId kReplaceBlock = 43210;
    constexpr langres::TextId kReplaceBlockUnderTest = 43253;
    constexpr langres::TextId kReplaceDataBlock = 44191;
    // While no controller runs them, the blocks are the station's alone.
    constexpr langres::TextId kReplaceInStation = 44573;
    constexpr langres::TextId kReplaceDataBlockInStation = 44574;
    const std::string name = objapi::nameOf(existingBlock);
    // The machine's set points and counts in a data block go back to their start values: the question says so.
    const bool isData = isDataBlock(existingBlock);
    const CMrvQuelleDoc* testing = TestSession::documentTesting(name, objapi::parentOf(existingBlock));
    // An instance data block is named with its function block, whose calls lose their state with it.
    constexpr langres::TextId kReplaceInstance = 48301;
    constexpr langres::TextId kReplaceInstanceInStation = 48302;
    const bool unserved = theApp.state.stationUnserved;
    const std::string owner = isData ? ownerOfInstance(existingBlock) : std::string();
    std::string question = testing          ? langres::format(kReplaceBlockUnderTest, name, testing->GetObjectName())
                           : !owner.empty() ? langres::format(unserved ? kReplaceInstanceInStation : kReplaceInstance,
                                                              name, owner, functionBlockOf(existingBlock))
                           : isData ? langres::format(unserved ? kReplaceDataBlockInStation : kReplaceDataBlock, name)
                                    : langres::format(unserved ? kReplaceInStation : kReplaceBlock, name);
    if (const std::string resets = whatYesToAllResets(existingBlock, unserved); !resets.empty())
        question += " " + resets;
    if (!before.empty())
        question = std::string(before) + " " + question;
    if (const std::string origin = aboutSourceOfHeld(existingBlock, newBlock, unserved); !origin.empty())
        question += "\n" + origin;
    // The blocks go into the station together or not at all, which the person who answers No for one block must know
    // before the answer: the others are not sent either, those answered Yes before among them.
    if (theApp.state.blocksInDownload > 1)
        question += " " + langres::format(whatNoDoes(existingBlock, newBlock), name);
    // A Yes that sets a data block back is never the answer of a key pressed unread, or a moment late. Yes to All is
    // offered only where questions about other blocks of the download may follow.
    const bool mayAskAgain = theApp.state.blocksInDownload > 1;
    const Buttons buttons = isData ? (mayAskAgain ? Buttons::YesAllNoDestructive : Buttons::YesNoDestructive)
                                   : (mayAskAgain ? Buttons::YesAllNo : Buttons::YesNo);
    return user().askExplainedByTopic(kReplaceHeldBlockTopic, langres::text(kApplicationName), question, buttons);
}

/// Whether the person has answered for the block already. A Yes to All answers for the code blocks that follow, whose
/// replacement loses nothing, but not for a data block: its values would go back to their start values, so that one
/// key given to a code block's question would set back the data of a running machine unseen. Given to a data block's
/// own question, which named the start values, it answers for the data blocks that follow too. It never answers for a
/// block under test, whose replacement ends that test in its window. Each such block is asked about in its own
/// question, which says so. Overwriting without asking answers for every block but a data block that the running
/// controller holds.
bool isAnsweredAlready(HObject existingBlock)
{
    if (theApp.state.intoHaltedStation)
        return true;
    const bool losesItsValues = isDataBlock(existingBlock) && !theApp.state.replacesAllDataInStation;
    if (!asksBeforeReplacing(losesItsValues && !theApp.state.stationUnserved))
        return true;
    const bool underTest =
        TestSession::documentTesting(objapi::nameOf(existingBlock), objapi::parentOf(existingBlock)) != nullptr;
    return theApp.state.replacesAllInStation && !losesItsValues && !underTest;
}

/// A copy onto the controller asks before it replaces a block there. A user data type is never asked about: it holds
/// no values, the controller loads nothing of it, and the download sends it only where every block that reaches it
/// fits it.
bool askBeforeReplacingBlock(HObject existingBlock, HObject newBlock)
{
    const std::optional<objapi::BlockName> kind = objapi::blockNameOf(existingBlock);
    if (kind && kind->kind == objapi::BlockKind::Udt)
        return true;
    const std::string name = objapi::nameOf(existingBlock);
    bool replaces = isAnsweredAlready(existingBlock);
    if (!replaces) {
        Answer answer = askToReplace(existingBlock, newBlock, std::exchange(theApp.state.askedAgainBecause, {}));
        // A yes given to words about a controller that has gone since does not send the blocks to the one that a
        // load would start in its place: the station alone holds them now, and the question is asked again of it.
        if (answer == Answer::Yes || answer == Answer::YesToAll) {
            if (const std::string went = theApp.WhyDownloadAsksAgain(); !went.empty()) {
                theApp.state.stationUnserved = true;
                answer = askToReplace(existingBlock, newBlock, went);
            }
        }
        if (answer == Answer::YesToAll) {
            theApp.state.replacesAllInStation = true;
            theApp.state.replacesAllDataInStation |= isAskedAboutStartValues(existingBlock);
        }
        replaces = answer == Answer::Yes || answer == Answer::YesToAll;
    }
    const CMrvQuelleDoc* testing = TestSession::documentTesting(name, objapi::parentOf(existingBlock));
    if (!replaces)
        theApp.state.keptInStation = name;
    else if (testing && theApp.state.downloadingDocument)
        theApp.state.replacedUnderTest[name] = replacementBy(*theApp.state.downloadingDocument);
    return replaces;
}

} // namespace

CMrvMainFrame* mainFrame()
{
    return theMainFrame;
}

Shell& workbench::shell()
{
    return *theMainFrame;
}

CMrvMainFrame::CMrvMainFrame(Extensions& extensions)
    : extensions_(extensions), mdiArea_(new QMdiArea), outputBar_(new OutputBar(this)), statusBar_(new CMRVStatusBar),
      router_([this] { return route(); }),
      endpoint_([this](const host::Message& message) { return onMessage(message); })
{
    theMainFrame = this;
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(qtText(kApplicationName));
    // Every window of the program shows it, also one that no window of ours owns, such as the options sheet.
    QApplication::setWindowIcon(icons::application());
    setWindowIcon(icons::application());
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    setStatusBar(statusBar_);
    user_ = std::make_unique<WindowUser>(*this);
    setUserInterface(user_.get());
    installBrowsers(*this, *user_);
    installVerbs(*this, *user_);
    objapi::setMessageHook([](std::string_view title, std::string_view text) {
        workbench::alertFailure(title.empty() ? langres::text(kApplicationName) : std::string(title), text);
    });
    objapi::setOverwriteHook(askBeforeReplacingBlock);
    host::setLockWaitNotice([this](const std::string& holder) { user_->showWaitForProject(holder); });
    user_->onRecent = [this](std::string_view pathName) { AddRecentObject(pathName); };
    theApp.state.mainWindow = endpoint_.handle();
    theApp.LoadAppPlacement();
    theApp.LoadDocPlacement();
    placements().application.rect = keptOnAScreen(placements().application.rect);
    placeFrame(placements().application.rect);

    addCommands();
    buildMenus();
    buildToolBars();
    answerHelpKeyInDialogs(*this);
    pressMnemonicsAtOnceInDialogs(*this);
    addDockWidget(Qt::BottomDockWidgetArea, outputBar_);
    watchOutputBarHeight();
    watchOutputBarShown();
    fillRecentMenu();
    SetStatusText(nullptr);
    captionPainter_.Install(endpoint_.handle(), endpoint_.handle(), clientEndpoint_.handle(),
                            langres::text(kApplicationName) + ";" + langres::text(kApplicationCaption));

    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        // Losing the focus activates none; the current window stays the one that the commands act on.
        onSubWindowActivated(activeFrame());
    });
    stateWatch_ = std::make_unique<StateWatch>(statesStale_);
    qApp->installEventFilter(stateWatch_.get());
    // Paste follows what another program puts on the clipboard, though no event of ours tells of it.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { statesStale_ = true; });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] { onIdle(); });
    // Another program, such as 'tarvo cpu run', may start a controller for the CPU while the person stays in this
    // window: the words that the controller has gone go then, not at the next command or change of window.
    auto* goneControllerWatch = new QTimer(this);
    connect(goneControllerWatch, &QTimer::timeout, this, [] {
        if (!theApp.state.goneNotes.empty() && !QApplication::activeModalWidget())
            theApp.TakeBackWordsOfChangedController(false);
    });
    goneControllerWatch->start(kGoneControllerWatchMilliseconds);
    host::setWakeUp([] { QMetaObject::invokeMethod(qApp, drainPort, Qt::QueuedConnection); });
    if (theApp.GetDocTemplate())
        theApp.GetDocTemplate()->SetFrameFactory(this);
    for (const auto& start : extensions_.started)
        start();
}

CMrvMainFrame::~CMrvMainFrame()
{
    for (auto ending = extensions_.ending.rbegin(); ending != extensions_.ending.rend(); ++ending)
        (*ending)();
    if (theApp.GetDocTemplate()) {
        theApp.GetDocTemplate()->CloseAllDocuments();
        theApp.GetDocTemplate()->SetFrameFactory(nullptr);
    }
    host::setWakeUp({});
    browser::setDialogHook({});
    objapi::setVerbHook({});
    objapi::setMessageHook({});
    objapi::setOverwriteHook(nullptr);
    host::setLockWaitNotice({});
    if (debuggerWindow_)
        host::sendMessage(debuggerWindow_, {WM_DBG_CLOSE});
    debuggerLibrary_ = host::Module();
    setUserInterface(nullptr);
    theApp.state.mainWindow = 0;
    theMainFrame = nullptr;
}

CMrvMdiWnd* CMrvMainFrame::activeFrame() const
{
    // While the program is minimized the area goes on naming the window that it activated last, also when that
    // window has been closed since.
    auto* frame = dynamic_cast<CMrvMdiWnd*>(mdiArea_->currentSubWindow());
    return frame && !frame->isDestroyed() ? frame : nullptr;
}

CMrvQuelleDoc* CMrvMainFrame::activeDocument() const
{
    const CMrvMdiWnd* frame = activeFrame();
    return frame ? frame->GetActiveDocument() : nullptr;
}

CMrvMdiWnd* CMrvMainFrame::usedBefore(const CMrvMdiWnd* frame) const
{
    for (auto used = usedFrames_.rbegin(); used != usedFrames_.rend(); ++used)
        if (*used != frame && (*used)->isVisible() && !(*used)->isMinimized())
            return *used;
    return nullptr;
}

void CMrvMainFrame::onSubWindowActivated(CMrvMdiWnd* frame)
{
    // The area's own choice when the window in front goes is no use of a window; the close makes its own.
    const bool isForAClose = removesFrame_ || (shownFrame_ && !shownFrame_->isVisible());
    if (frame && !isForAClose) {
        std::erase(usedFrames_, frame);
        usedFrames_.push_back(frame);
    }
    if (frame == shownFrame_)
        return;
    if (shownFrame_)
        shownFrame_->OnMDIActivate(false);
    shownFrame_ = frame;
    if (frame)
        frame->OnMDIActivate(true);
    refreshCommandStates();
}

void CMrvMainFrame::frameDestroyed(CMrvMdiWnd* frame)
{
    const bool wasInFront = shownFrame_ == frame;
    if (wasInFront)
        shownFrame_ = nullptr;
    // The source windows are maximized together: the one that comes to the front takes the whole area over.
    const bool wasMaximized = frame->isVisible() && frame->isMaximized();
    // The window in front gives way to the one used just before it, as the person expects, not to the oldest.
    CMrvMdiWnd* const previous = !usedFrames_.empty() && usedFrames_.back() == frame ? usedBefore(frame) : nullptr;
    std::erase(usedFrames_, frame);
    {
        const host::ScopedValue removing(removesFrame_, true);
        mdiArea_->removeSubWindow(frame);
    }
    if (previous)
        mdiArea_->setActiveSubWindow(previous);
    // While the program is minimized, as a make request leaves it, the area activates none: the window used before
    // is the one in front all the same, and the status bar says what its messages say.
    CMrvMdiWnd* next = activeFrame() ? activeFrame() : previous;
    if (wasMaximized && next && !next->isMaximized())
        next->showMaximized();
    onSubWindowActivated(next);
    if (!next)
        SetStatusText(nullptr);
    else if (wasInFront)
        next->OnFrontClosed();
    else
        next->OnBehindClosed();
}

// A source opened without a window counts as shown, as one in a window does: the next window is placed by the area.
void CMrvMainFrame::openedWithoutFrame(CMrvQuelleDoc& document)
{
    placements().firstDocumentShown = true;
    document.GetPath().SetShown(true);
}

DocumentFrame* CMrvMainFrame::createFrame()
{
    auto* frame = new CMrvMdiWnd(*this);
    mdiArea_->addSubWindow(frame);
    if (QMenu* ownMenu = frame->systemMenu())
        trackOwnMenu(*ownMenu);
    // A window minimized in front gives the keys to the one used before it that is in sight. A window that is
    // already an icon and is made the active one, by the next-window keys or a click, stays the active one; once it
    // is restored, the words that it takes no keys go.
    connect(frame, &QMdiSubWindow::windowStateChanged, this, [this, frame](Qt::WindowStates old, Qt::WindowStates now) {
        const bool becameIcon = (now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized);
        if ((old & Qt::WindowMinimized) && !(now & Qt::WindowMinimized))
            statusBar_->takeBackLastingMessage(iconTakesNoKeys(*frame), qtText(kIdlePrompt));
        if (!becameIcon || mdiArea_->activeSubWindow() != frame)
            return;
        if (CMrvMdiWnd* previous = usedBefore(frame))
            previous->activateFrame();
    });
    frame->hide();
    return frame;
}

CommandRouter::Route CMrvMainFrame::route() const
{
    CommandRouter::Route route;
    if (CMrvMdiWnd* frame = activeFrame()) {
        if (ViewWindow* view = frame->GetActiveView())
            route.push_back(&view->commands());
        route.push_back(&frame->documentCommands());
    }
    route.push_back(&extensions_.templateCommands);
    if (const CMrvMdiWnd* frame = activeFrame())
        route.push_back(&frame->commands());
    route.push_back(&commands_);
    route.push_back(&extensions_.applicationCommands);
    return route;
}

void CMrvMainFrame::postCommand(CommandId id)
{
    constexpr uint32_t kCommandMessage = 0x0111;
    host::postMessage(endpoint_.handle(), {kCommandMessage, static_cast<WPARAM>(id)});
}

LRESULT CMrvMainFrame::onMessage(const host::Message& message)
{
    constexpr uint32_t kCommandMessage = 0x0111;
    switch (message.number) {
    case kCommandMessage: runCommand(static_cast<CommandId>(message.wParam)); return 0;
    case WM_DBG_CLOSED: debuggerWindow_ = 0; return 0;
    default: {
        // The active frame answers for its document; with none there is no document to tell of.
        static const uint32_t captionText = host::registerMessage("AUT_CAPTIONTEXT");
        static const uint32_t online = host::registerMessage("AUT_ONLINE");
        static const uint32_t windowFlags = host::registerMessage("AUT_WINFLAG");
        if (message.number == windowFlags)
            return OnAutWinFlag();
        if (message.number == captionText) {
            const CMrvMdiWnd* frame = activeFrame();
            return frame ? frame->OnCaptionText(message.wParam, message.lParam) : 0;
        }
        if (message.number == online) {
            const CMrvMdiWnd* frame = activeFrame();
            return frame ? frame->OnOnline() : 0;
        }
        const auto handler = extensions_.mainWindowMessages.find(message.number);
        return handler == extensions_.mainWindowMessages.end() ? 0 : handler->second(message);
    }
    }
}

LRESULT CMrvMainFrame::OnAutWinFlag() const
{
    constexpr LRESULT kStaysActive = 0x0020;
    constexpr LRESULT kHeldByModalDialog = 0x0080;
    const QWidget* active = QApplication::activeWindow();
    const std::vector<QWidget*> bars = floatingBars();
    LRESULT flags = 0;
    if (active && (active == this || std::ranges::find(bars, active) != bars.end()))
        flags |= kStaysActive;
    if (QApplication::activeModalWidget())
        flags |= kHeldByModalDialog;
    return flags;
}

void CMrvMainFrame::onIdle()
{
    if (idleRunning_ || theApp.state.compileRunning || WindowUser::holdsIdleWorkBack(QApplication::activeModalWidget()))
        return;
    idleRunning_ = true;
    router_.execute(command::kIdle);
    const uint32_t idleCount = idleCount_++;
    if (debuggerWindow_)
        host::sendMessage(debuggerWindow_, {.number = WM_DBG_IDLE, .wParam = 0, .lParam = idleCount});
    if (statesStale_)
        refreshCommandStates();
    idleRunning_ = false;
}

void CMrvMainFrame::ShowOutputBar(bool show)
{
    if (outputBar_->isVisible() != show)
        outputBar_->setVisible(show);
}

void CMrvMainFrame::SetStatusText(const char* text)
{
    statusBar_->showLastingMessage(text ? toQt(text) : qtText(kIdlePrompt));
}

void CMrvMainFrame::sayIconTakesNoKeys(const QMdiSubWindow& icon)
{
    statusBar_->showLastingMessage(iconTakesNoKeys(icon));
}

QString CMrvMainFrame::iconTakesNoKeys(const QMdiSubWindow& icon)
{
    return toQt(langres::format(kIconTakesNoKeys, fromQt(icon.windowTitle())));
}

void CMrvMainFrame::SetStateStatusText(const std::string& text, int32_t modeId)
{
    statusBar_->showStateMessage(toQt(text), modeId);
}

void CMrvMainFrame::ControllerStateChanged()
{
    statusBar_->controllerStateChanged();
}

void CMrvMainFrame::broadcastParametersChanged()
{
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (auto* frame = dynamic_cast<CMrvMdiWnd*>(window))
            frame->OnParametersChanged();
    }
    outputBar_->messageList().OnParametersChanged();
}

void CMrvMainFrame::showAbout()
{
    AboutBox box(this);
    user_->executeBesideIdleWork(box);
}

bool CMrvMainFrame::LoadDebugger()
{
    const WaitCursor wait;
    if (!debuggerLibrary_) {
        debuggerLibrary_ = host::Module(kDebuggerModule);
        if (!debuggerLibrary_) {
            user_->tell(langres::text(kApplicationName), kDebuggerMissing);
            return false;
        }
    }
    if (debuggerWindow_)
        return true;
    auto* init = debuggerLibrary_.find<InitDebuggerFunction>(kInitDebuggerName);
    if (!init) {
        user_->tell(langres::text(kApplicationName), kInitialCallMissing);
        return false;
    }
    debuggerWindow_ = init(endpoint_.handle());
    if (!debuggerWindow_)
        user_->tell(langres::text(kApplicationName), kDebuggerInitFailed);
    return debuggerWindow_ != 0;
}

bool CMrvMainFrame::queryClose()
{
    // The program's close is held by the debug document's breakpoint test alone; Close All checks every source.
    if (CMrvQuelleDoc* debugged = TestSession::debugDocument(); debugged && refusesToClose({debugged}, false))
        return false;
    rememberPlacement();
    if (endPrintPreviews())
        return false;
    // Saved also when the close goes no further.
    saveBarState();
    if (theApp.state.jobRunning)
        return false;
    CMrvMultiViewDocTemplate* documents = theApp.GetDocTemplate();
    const host::ScopedValue exiting(theApp.state.exiting, true);
    std::string stoppedAt;
    const QString statusBefore = statusBar()->currentMessage();
    if (documents && !documents->SaveAllModified(&stoppedAt)) {
        theApp.state.openState = OpenState::Idle;
        // Its box, if a save failed, has gone: the status bar says what kept the workbench open, unless the window
        // has said it there in its own words.
        if (statusBar()->currentMessage() == statusBefore) {
            exitStoppedWord_ = ExitStoppedWord{langres::format(kExitStoppedAt, stoppedAt), stoppedAt};
            user_->setStatusText(exitStoppedWord_->text);
        }
        return false;
    }
    theApp.state.openState = OpenState::Idle;
    return true;
}

// Once the source is saved, its changes undone or its window closed, the word would send the person to a save that is
// not needed.
void CMrvMainFrame::takeBackUntrueExitWord()
{
    if (!exitStoppedWord_)
        return;
    const CMrvMultiViewDocTemplate* documents = theApp.GetDocTemplate();
    const bool isStillUnsaved =
        documents && std::ranges::any_of(documents->GetDocuments(), [this](const auto& document) {
            return document->GetObjectName() == exitStoppedWord_->source &&
                   (document->IsModified() || document->offersToWriteRemovedFile());
        });
    if (isStillUnsaved)
        return;
    user_->clearStatusText(std::exchange(exitStoppedWord_, std::nullopt)->text);
}

bool CMrvMainFrame::refusesToCloseOverBreakpoints(CMrvQuelleDoc* document, bool windowAlone, const std::string& preface)
{
    return document && refusesToClose({document}, windowAlone, preface);
}

bool CMrvMainFrame::refusesToCloseAnySource()
{
    return refusesToClose(theSourceDocuments, false);
}

bool CMrvMainFrame::refusesToClose(const std::vector<CMrvQuelleDoc*>& documents, bool windowAlone,
                                   const std::string& preface)
{
    const auto& holds = extensions_.holdsBreakpoints;
    if (!holds)
        return false;
    if (const auto holding =
            std::ranges::find_if(documents, [&holds](CMrvQuelleDoc* document) { return holds(*document); });
        holding != documents.end()) {
        // The window that holds the test comes to the front, also from behind others or minimized, so that the box
        // is read beside it.
        if (const DocumentView* view = (*holding)->GetSourceView(); view && view->frame())
            view->frame()->activateFrame();
        user_->alertExplainedBy(kClosingDuringTestTopic, langres::text(kDebuggerCaption),
                                preface + langres::format(kBreakpointsHold, (*holding)->GetObjectName()),
                                Severity::Warning, false);
        return true;
    }
    // Halted with no breakpoint left, the close would let the machine run on: it asks first, as End Test does, and
    // once, however many of the windows share the halt.
    const auto& halted = extensions_.holdsHalt;
    if (!halted)
        return false;
    const auto holding =
        std::ranges::find_if(documents, [&halted](CMrvQuelleDoc* document) { return halted(*document); });
    if (holding == documents.end())
        return false;
    // A window that closes alone ends its own test only: the words say whether another test's breakpoints stay.
    // Otherwise every window goes, and the words name the breakpoints only where some window has any to delete.
    const bool deletesBreakpoints = std::ranges::any_of(
        theSourceDocuments, [](const CMrvQuelleDoc* document) { return document->testSession().hasBreakpoints(); });
    const std::string question = windowAlone && extensions_.haltedQuestion
                                     ? extensions_.haltedQuestion(**holding)
                                     : langres::text(deletesBreakpoints ? kHaltedQuestion : kHaltedWithoutBreakpoints);
    return user_->ask(langres::text(kDebuggerCaption), preface + question, Buttons::YesNo, Severity::Warning) !=
           Answer::Yes;
}

void CMrvMainFrame::closeEvent(QCloseEvent* event)
{
    if (!queryClose()) {
        event->ignore();
        return;
    }
    for (const auto& closing : extensions_.mainWindowClosing)
        closing();
    captionPainter_.Uninstall();
    if (theApp.GetDocTemplate())
        theApp.GetDocTemplate()->CloseAllDocuments();
    event->accept();
}

bool CMrvMainFrame::endPrintPreviews()
{
    bool ended = false;
    for (QPrintPreviewDialog* preview : findChildren<QPrintPreviewDialog*>()) {
        if (preview->isVisible()) {
            preview->close();
            ended = true;
        }
    }
    return ended;
}
