// The main window, its menus and bars, the route of the commands and idle time.
#include "workbench/app/ui/main_frame.h"

#include "debugger/data/protocol.h"
#include "host/code_page.h"
#include "host/modules.h"
#include "host/system_string.h"
#include "langres/menus.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"
#include "suite/objapi/verbs.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/about_box.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/icons.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/recent_objects.h"
#include "workbench/app/ui/status_bar.h"
#include "workbench/app/ui/verbs.h"
#include "workbench/app/ui/view_window.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/document.h"
#include "workbench/source/document_template.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>

using namespace workbench;

namespace {

constexpr langres::TextId kApplicationName = 128;
constexpr langres::TextId kApplicationCaption = 130;
constexpr langres::TextId kIdlePrompt = 0xE001;
constexpr langres::TextId kBreakpointsHoldProgram = 40061;
constexpr langres::TextId kDebuggerCaption = 40057;
constexpr langres::TextId kToolBarTitles[] = {32237, 32238, 32239};
constexpr int32_t kToolBars[] = {langres::kStandardToolBar, langres::kTestToolBar, langres::kBookmarkToolBar};
constexpr CommandId kToolBarCommands[] = {command::kStandardToolBar, command::kTestToolBar, command::kBookmarkToolBar};

constexpr const char* kDebuggerMissing = "Debugger library not Loaded!";
constexpr const char* kInitialCallMissing = "Initial call not found in libray";
constexpr const char* kDebuggerInitFailed = "Debugger is started.\nInitialisation error";

CMrvMainFrame* theMainFrame = nullptr;

/// Drains the message port from the event loop. Nothing that was posted runs inside a compile.
void drainPort()
{
    if (theApp.state.compileRunning) {
        QTimer::singleShot(20, qApp, drainPort);
        return;
    }
    host::drainMessages();
    if (const auto wait = host::timeUntilWork())
        QTimer::singleShot(static_cast<int>(wait->count()), qApp, drainPort);
}

/// The prompt and the tip of a command.
std::pair<QString, QString> promptOf(CommandId id)
{
    const QString text = qtText(id);
    const qsizetype cut = text.indexOf(u'\n');
    return cut < 0 ? std::pair(text, QString()) : std::pair(text.left(cut), text.mid(cut + 1));
}

/// A pop-up menu shows, as its status tip, the prompt that belongs to its first entry here.
struct PopupPrompt {
    CommandId firstEntry;
    langres::TextId prompt;
};
constexpr PopupPrompt kPopupPrompts[] = {
    {command::kGoToLine, 32792},    {command::kInsertOb, 32808},        {command::kInsertSourceComment, 32809},
    {command::kTestOption2, 32856}, {command::kCrossReferences, 32874}, {command::kCascade, 0xE136},
};

void givePromptOfFirstEntry(QMenu& popup, CommandId firstEntry)
{
    const auto found = std::ranges::find(kPopupPrompts, firstEntry, &PopupPrompt::firstEntry);
    if (found != std::end(kPopupPrompts))
        popup.menuAction()->setStatusTip(qtText(found->prompt));
}

/// The label of a menu entry, without its mnemonic mark and the dots.
std::string plainLabel(std::string_view label)
{
    std::string text;
    for (char c : label.substr(0, label.find("...")))
        if (c != '&')
            text += c;
    return text;
}

/// A copy onto the controller asks before it replaces a block there.
bool askBeforeReplacingBlock(HObject existingBlock)
{
    constexpr langres::TextId kReplaceBlock = 43210;
    return user().ask(langres::text(kApplicationName), langres::format(kReplaceBlock, objapi::nameOf(existingBlock)),
                      Buttons::YesNo) == Answer::Yes;
}

// Arranging the source windows

/// The windows that the user sees, not counting those reduced to their title.
std::vector<QMdiSubWindow*> windowsOf(const QMdiArea& area, bool minimized)
{
    std::vector<QMdiSubWindow*> found;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isHidden() && window->isMinimized() == minimized)
            found.push_back(window);
    }
    return found;
}

/// Lines the minimized windows up along the bottom of the area, from the left, row above row. Returns the room
/// that is left above them.
QRect arrangeIcons(QMdiArea& area)
{
    // Once the windows fit, no scroll bar takes room from them.
    QRect room(QPoint(0, 0), area.maximumViewportSize());
    int left = room.left();
    int bottom = room.bottom();
    int rowHeight = 0;
    for (QMdiSubWindow* window : windowsOf(area, true)) {
        const QSize size = window->size();
        if (left > room.left() && left + size.width() > room.right() + 1) {
            left = room.left();
            bottom -= rowHeight;
            rowHeight = 0;
        }
        window->move(left, bottom - size.height() + 1);
        left += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    room.setBottom(bottom - rowHeight);
    return room;
}

/// Tiling horizontally lays the windows out as rows across the whole width, one under the other; vertically as
/// columns side by side. More than three share a grid, whose lanes run the other way.
void tile(QMdiArea& area, Qt::Orientation orientation)
{
    constexpr size_t kMostInOneLane = 3;
    const QRect room = arrangeIcons(area);
    const std::vector<QMdiSubWindow*> windows = windowsOf(area, false);
    if (windows.empty() || room.isEmpty())
        return;
    const int count = static_cast<int>(windows.size());
    const int lanes = windows.size() <= kMostInOneLane ? 1 : static_cast<int>(std::sqrt(count));
    const bool rows = orientation == Qt::Horizontal;
    const int across = rows ? room.width() : room.height();
    const int along = rows ? room.height() : room.width();
    int index = 0;
    for (int lane = 0; lane < lanes; ++lane) {
        // The last lanes take one more window each where they do not share out evenly.
        const int inLane = count / lanes + (lane >= lanes - count % lanes ? 1 : 0);
        const int laneStart = across * lane / lanes;
        const int laneWidth = across * (lane + 1) / lanes - laneStart;
        for (int place = 0; place < inLane; ++place, ++index) {
            const int start = along * place / inLane;
            const int length = along * (place + 1) / inLane - start;
            QMdiSubWindow* window = windows[static_cast<size_t>(index)];
            if (window->isMaximized())
                window->showNormal();
            window->setGeometry(rows ? QRect(room.left() + laneStart, room.top() + start, laneWidth, length)
                                     : QRect(room.left() + start, room.top() + laneStart, length, laneWidth));
        }
    }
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
    setWindowIcon(icons::application());
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    setStatusBar(statusBar_);
    user_ = std::make_unique<WindowUser>(*this);
    setUserInterface(user_.get());
    installBrowsers(*this, *user_);
    installVerbs(*this, *user_);
    objapi::setMessageHook([](std::string_view title, std::string_view text) { workbench::user().tell(title, text); });
    objapi::setOverwriteHook(askBeforeReplacingBlock);
    user_->onRecent = [this](std::string_view pathName) { AddRecentObject(pathName); };
    theApp.state.mainWindow = endpoint_.handle();
    placements().load(QGuiApplication::primaryScreen()->size());
    setGeometry(placements().application.rect);

    addCommands();
    buildMenus();
    buildToolBars();
    addDockWidget(Qt::BottomDockWidgetArea, outputBar_);
    fillRecentMenu();
    SetStatusText(nullptr);
    captionPainter_.Install(endpoint_.handle(), endpoint_.handle(), endpoint_.handle(),
                            langres::text(kApplicationName) + ";" + langres::text(kApplicationCaption));

    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        // Losing the focus activates none; the current window stays the one that the commands act on.
        onSubWindowActivated(activeFrame());
    });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] { onIdle(); });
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
    if (debuggerWindow_)
        host::sendMessage(debuggerWindow_, {WM_DBG_CLOSE});
    setUserInterface(nullptr);
    theApp.state.mainWindow = 0;
    theMainFrame = nullptr;
}

CMrvMdiWnd* CMrvMainFrame::activeFrame() const
{
    return dynamic_cast<CMrvMdiWnd*>(mdiArea_->currentSubWindow());
}

CMrvQuelleDoc* CMrvMainFrame::activeDocument() const
{
    const CMrvMdiWnd* frame = activeFrame();
    return frame ? frame->GetActiveDocument() : nullptr;
}

void CMrvMainFrame::onSubWindowActivated(CMrvMdiWnd* frame)
{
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
    if (shownFrame_ == frame)
        shownFrame_ = nullptr;
    mdiArea_->removeSubWindow(frame);
    onSubWindowActivated(activeFrame());
}

DocumentFrame* CMrvMainFrame::createFrame()
{
    auto* frame = new CMrvMdiWnd(*this);
    mdiArea_->addSubWindow(frame);
    frame->hide();
    return frame;
}

// Commands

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

QAction* CMrvMainFrame::action(CommandId id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QToolBar* CMrvMainFrame::toolBar(int32_t resource) const
{
    const auto found = toolBars_.find(resource);
    return found == toolBars_.end() ? nullptr : found->second;
}

QAction* CMrvMainFrame::makeAction(CommandId id)
{
    if (QAction* known = action(id))
        return known;
    auto* made = new QAction(this);
    const auto [prompt, tip] = promptOf(id);
    made->setStatusTip(prompt);
    made->setToolTip(tip);
    made->setIcon(icons::ofCommand(id));
    made->setIconVisibleInMenu(false);
    made->setData(id);
    connect(made, &QAction::triggered, this, [this, id] { runCommand(id); });
    actions_[id] = made;
    return made;
}

bool CMrvMainFrame::runCommand(CommandId id)
{
    const CommandState state = router_.stateOf(id);
    if (!state.enabled)
        return false;
    const bool done = router_.execute(id);
    refreshCommandStates();
    return done;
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

void CMrvMainFrame::refreshCommandStates()
{
    for (const auto& [id, made] : actions_) {
        const CommandState state = router_.stateOf(id);
        if (made->isEnabled() != state.enabled)
            made->setEnabled(state.enabled);
        if (made->isCheckable() && made->isChecked() != state.checked)
            made->setChecked(state.checked);
        if (state.text && made->text() != toQt(*state.text))
            made->setText(toQt(*state.text));
    }
    statusBar_->update(router_);
}

void CMrvMainFrame::onIdle()
{
    if (idleRunning_ || theApp.state.compileRunning || QApplication::activeModalWidget())
        return;
    idleRunning_ = true;
    router_.execute(command::kIdle);
    if (debuggerWindow_)
        host::sendMessage(debuggerWindow_, {WM_DBG_IDLE});
    refreshCommandStates();
    idleRunning_ = false;
}

void CMrvMainFrame::addCommands()
{
    for (size_t bar = 0; bar < std::size(kToolBarCommands); ++bar) {
        const int32_t resource = kToolBars[bar];
        commands_.on(kToolBarCommands[bar], [this, resource] {
            QToolBar* shown = toolBar(resource);
            shown->setVisible(!shown->isVisible());
        });
        commands_.onUpdate(kToolBarCommands[bar], [this, resource](CommandState& state) {
            const QToolBar* shown = toolBar(resource);
            state.checked = shown && shown->isVisible();
        });
    }
    commands_.on(command::kStatusBar, [this] { statusBar_->setVisible(!statusBar_->isVisible()); });
    commands_.onUpdate(command::kStatusBar, [this](CommandState& state) { state.checked = statusBar_->isVisible(); });
    commands_.on(command::kOutputBar, [this] {
        if (outputBar_->isVisible()) {
            ShowOutputBar(false);
            return;
        }
        ShowOutputBar(true);
        outputBar_->messageList().setFocus();
    });
    commands_.onUpdate(command::kOutputBar, [this](CommandState& state) { state.checked = outputBar_->isVisible(); });
    commands_.on(command::kCascade, [this] { mdiArea_->cascadeSubWindows(); });
    commands_.on(command::kTileHorizontally, [this] { tile(*mdiArea_, Qt::Horizontal); });
    commands_.on(command::kTileVertically, [this] { tile(*mdiArea_, Qt::Vertical); });
    commands_.on(command::kArrangeIcons, [this] { arrangeIcons(*mdiArea_); });
    commands_.on(command::kExit, [this] { close(); });
    commands_.on(command::kHelpContents, [this] { ShowHelpTopic(langres::text(42000)); });
    commands_.on(command::kDefaultHelp, [this] { ShowHelpTopic(langres::text(42000)); });
    commands_.on(command::kUsingHelp, [this] { ShowHelpTopic(langres::text(42003)); });
    commands_.on(command::kLanguageHelp, [this] { ShowHelpTopic(langres::text(42001)); });
    commands_.on(command::kFirstStepsHelp, [this] { ShowHelpTopic(langres::text(42002)); });
    commands_.on(command::kAbout, [this] { showAbout(); });
    commands_.onUpdate(command::kUserPane, [](CommandState& state) {
        // Who is logged in, when the suite controls access.
        std::vector<std::string> user;
        VARIANT users;
        VARIANT other;
        const com::Ptr<IAccessControl> service = theApp.GetAccessControlService();
        const bool known = service && SUCCEEDED(service->GetUserData(&users, &other)) &&
                           VariantToStringArray(users, user) && !user.empty();
        state.text = known ? user.front() : " ";
    });
    for (CommandId pane : {command::kModePane, command::kCaretPane, command::kEditModePane, command::kModifiedPane})
        commands_.onUpdate(pane, [](CommandState& state) { state.enabled = false; });
}

// Menus and bars

void CMrvMainFrame::buildMenus()
{
    QMenu* popups[3] = {};
    for (const langres::MenuItem& item : langres::menuOf(langres::kMainMenu)) {
        if (item.level == 0) {
            popups[0] = menuBar()->addMenu(toQt(item.label));
            connect(popups[0], &QMenu::aboutToShow, this, [this] { refreshCommandStates(); });
            trackMenu(*popups[0]);
            continue;
        }
        if (item.level == 1 && item.command == command::kCascade) {
            windowMenu_ = popups[0];
            connect(windowMenu_, &QMenu::aboutToShow, this, [this] { fillWindowMenu(); });
        }
        QMenu* parent = popups[item.level - 1];
        if (item.label.empty()) {
            parent->addSeparator();
            continue;
        }
        if (!item.command) {
            popups[item.level] = parent->addMenu(toQt(item.label));
            trackMenu(*popups[item.level]);
            continue;
        }
        if (item.command == command::kFirstRecentObject) {
            recentMenu_ = parent->addMenu(toQt(item.label));
            recentMenu_->setObjectName(QStringLiteral("RecentMenu"));
            trackMenu(*recentMenu_);
            continue;
        }
        QAction* entry = makeAction(item.command);
        entry->setText(toQt(item.label));
        if (!item.shortcut.empty())
            entry->setShortcut(QKeySequence(toQt(item.shortcut)));
        if (parent->actions().isEmpty())
            givePromptOfFirstEntry(*parent, item.command);
        parent->addAction(entry);
    }
    for (CommandId checkable :
         {command::kStandardToolBar, command::kTestToolBar, command::kBookmarkToolBar, command::kStatusBar,
          command::kOutputBar, command::kShowWarnings, command::kErrorsBeforeWarnings, command::kMonitor,
          command::kBreakpointTest, command::kTestOption1, command::kTestOption2, command::kDisplayOption})
        makeAction(checkable)->setCheckable(true);
    // F1 asks for the help of the part of the window that has the focus; the contents are in the menu.
    QAction* help = makeAction(command::kHelp);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
}

QMenu* CMrvMainFrame::buildMenu(int32_t resource)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const langres::MenuItem& item : langres::menuOf(resource)) {
        if (!item.command) {
            menu->addSeparator();
            continue;
        }
        QAction* entry = makeAction(item.command);
        if (entry->text().isEmpty())
            entry->setText(toQt(item.label));
        menu->addAction(entry);
    }
    return menu;
}

void CMrvMainFrame::buildToolBars()
{
    for (size_t bar = 0; bar < std::size(kToolBars); ++bar) {
        QToolBar* made = addToolBar(qtText(kToolBarTitles[bar]));
        made->setObjectName(QStringLiteral("ToolBar%1").arg(kToolBars[bar]));
        made->setIconSize(QSize(16, 16));
        made->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (int32_t id : langres::toolBarOf(kToolBars[bar])) {
            if (id)
                made->addAction(makeAction(id));
            else
                made->addSeparator();
        }
        toolBars_[kToolBars[bar]] = made;
    }
}

void CMrvMainFrame::showContextMenu(ContextMenu menu, const QPoint& point)
{
    refreshCommandStates();
    buildMenu(static_cast<int32_t>(menu))->popup(point);
}

bool CMrvMainFrame::event(QEvent* event)
{
    // A click in help mode on a part of the window that has no help of its own shows the program's.
    if (answerHelpMode(event, [this](const QPoint&) { user_->showHelp(OnHelpHitTest()); }))
        return true;
    return QMainWindow::event(event);
}

void CMrvMainFrame::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(ContextMenu::Frame, event->globalPos());
}

void CMrvMainFrame::ShowOutputBar(bool show)
{
    if (outputBar_->isVisible() != show)
        outputBar_->setVisible(show);
}

void CMrvMainFrame::SetStatusText(const char* text)
{
    statusBar_->showMessage(text ? toQt(text) : qtText(kIdlePrompt));
}

void CMrvMainFrame::broadcastParametersChanged()
{
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (auto* frame = dynamic_cast<CMrvMdiWnd*>(window))
            frame->OnParametersChanged();
    }
    outputBar_->messageList().OnParametersChanged();
}

void CMrvMainFrame::SetErrorTitleFromCommand(CommandId id)
{
    // The path of the command through the menus: "File Compile".
    std::string path;
    std::string popups[3];
    for (const langres::MenuItem& item : langres::menuOf(langres::kMainMenu)) {
        if (!item.command && !item.label.empty()) {
            popups[item.level] = plainLabel(item.label);
            continue;
        }
        if (item.command != id)
            continue;
        for (int32_t level = 0; level < item.level; ++level)
            path += popups[level] + " ";
        path += plainLabel(item.label);
        break;
    }
    if (path.empty())
        return;
    host::SystemString title(path);
    AUTSetErrorTitle(title.in());
}

bool CMrvMainFrame::VariantToStringArray(const VARIANT& value, std::vector<std::string>& texts)
{
    if (value.vt == VT_EMPTY)
        return true;
    if (value.vt == VT_ERROR)
        return value.scode == DISP_E_PARAMNOTFOUND;
    if (value.vt == (VT_ERROR | VT_BYREF))
        return value.pscode && *value.pscode == DISP_E_PARAMNOTFOUND;
    if (!(value.vt & VT_ARRAY))
        return false;
    const SAFEARRAY* array =
        (value.vt & VT_BYREF) ? (value.pparray ? value.pparray->get() : nullptr) : value.parray.get();
    if (!array || array->bounds.size() != 1)
        return false;
    // Every element is read as a string; an array of anything else fails on its first.
    const uint32_t count = array->bounds.front().cElements;
    if (count > 0 && (array->elementType != VT_BSTR || array->strings.size() < count))
        return false;
    for (uint32_t index = 0; index < count; ++index)
        texts.push_back(host::fromWide(array->strings[index].value_or(u"")));
    return true;
}

void CMrvMainFrame::RenameRecentObject(std::string_view oldName, std::string_view newName)
{
    recentObjects().rename(oldName, newName);
    fillRecentMenu();
}

void CMrvMainFrame::AddRecentObject(std::string_view pathName)
{
    constexpr std::string_view kNoPathName = "x$y$z$x$";
    if (pathName.find(kNoPathName) != std::string_view::npos)
        return;
    const CPath& opened = *theApp.GetLastOpenedPath();
    recentObjects().add(opened.GetIdentity(), opened.GetParentPath());
    fillRecentMenu();
}

void CMrvMainFrame::fillRecentMenu()
{
    if (!recentMenu_)
        return;
    recentMenu_->clear();
    const auto& entries = recentObjects().entries();
    for (size_t index = 0; index < entries.size(); ++index) {
        const QString text = QStringLiteral("&%1 %2").arg(index + 1).arg(
            toQt(RecentObjects::displayText(entries[index].name)).replace(u'&', QStringLiteral("&&")));
        QAction* entry = recentMenu_->addAction(text);
        entry->setStatusTip(promptOf(command::kFirstRecentObject).first);
        entry->setData(command::kFirstRecentObject + static_cast<CommandId>(index));
        connect(entry, &QAction::triggered, this, [this, index] { OnRecentObject(index); });
    }
    recentMenu_->setEnabled(!entries.empty());
}

void CMrvMainFrame::fillWindowMenu()
{
    constexpr qsizetype kMostListed = 9;
    for (QAction* entry : std::exchange(windowEntries_, {})) {
        windowMenu_->removeAction(entry);
        delete entry;
    }
    // A source opened for a make has a window that nobody sees.
    QList<QMdiSubWindow*> listed = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    listed.removeIf([](const QMdiSubWindow* window) { return window->isHidden(); });
    if (listed.empty())
        return;
    windowEntries_.push_back(windowMenu_->addSeparator());
    for (qsizetype index = 0; index < std::min(listed.size(), kMostListed); ++index) {
        QMdiSubWindow* window = listed[index];
        QAction* entry = windowMenu_->addAction(
            QStringLiteral("&%1 %2").arg(index + 1).arg(window->windowTitle().replace(u'&', QStringLiteral("&&"))));
        entry->setCheckable(true);
        entry->setChecked(window == mdiArea_->currentSubWindow());
        connect(entry, &QAction::triggered, this, [window = QPointer<QMdiSubWindow>(window)] {
            if (auto* frame = dynamic_cast<CMrvMdiWnd*>(window.data()))
                frame->activateFrame();
        });
        windowEntries_.push_back(entry);
    }
}

void CMrvMainFrame::OnRecentObject(size_t index)
{
    constexpr langres::TextId kVanished = 32312;
    RecentObjects& recent = recentObjects();
    if (index >= recent.entries().size())
        return;
    const CTODListElement entry = recent.entries()[index];
    theApp.state.openState = OpenState::Opening;
    CPath& path = *theApp.GetCurrentPath();
    const TOD identity(entry.identity);
    path.SetIdentity(&identity);
    path.SetParentPath(entry.name);
    path.SetHiddenOpen(false);
    bool vanished = true;
    if (path.Prepare(&vanished)) {
        const size_t slash = entry.name.rfind('\\');
        const std::string shortName = slash == std::string::npos ? std::string() : entry.name.substr(slash + 1);
        // A name that differs means that the object was renamed behind the workbench's back.
        vanished = shortName != path.GetShortName();
        if (!vanished) {
            if (CMrvQuelleDoc* document = theApp.OpenCurrentObject())
                theApp.GetDocTemplate()->ShowDocument(*document);
        }
    }
    theApp.state.openState = OpenState::Idle;
    if (!vanished)
        return;
    user_->raiseMainWindow();
    user_->tell(langres::text(kApplicationName), langres::text(kVanished));
    recent.remove(index);
    recent.save();
    fillRecentMenu();
}

void CMrvMainFrame::ShowHelpTopic(std::string_view topic)
{
    HelpViewer::instance(*this).showTopic(topic);
}

// Help

namespace {

constexpr uint32_t kCommandContexts = 0x10000;
constexpr uint32_t kProgramContext = 0x20080;
constexpr uint32_t kNoResourceContext = 0x20000;
constexpr uint32_t kFirstPromptContext = 0x30000;
constexpr uint32_t kContextHelpContext = kCommandContexts + command::kContextHelp;
constexpr uint32_t kFirstRecentContext = kCommandContexts + command::kFirstRecentObject;
constexpr uint32_t kLastRecentContext = kFirstRecentContext + 3;
constexpr uint32_t kFirstSystemCommand = 0xEF00;
constexpr uint32_t kSystemMenuPrompts = 0x30080;
constexpr langres::TextId kUsingHelpTopic = 42003;

/// Contexts without a page of their own: help mode's command itself, prompts, the system commands and a few
/// dialogs.
bool showsNothing(uint32_t context)
{
    constexpr uint32_t kSilent[] = {kContextHelpContext,
                                    0x1806D,
                                    0x2009B,
                                    0x27006,
                                    0x27008,
                                    0x27009,
                                    0x1EF00,
                                    0x1EF01,
                                    0x1EF02,
                                    0x1EF03,
                                    0x1EF06,
                                    0x1EF12};
    return context >= kFirstPromptContext || std::ranges::find(kSilent, context) != std::end(kSilent);
}

/// The context of F1 on a system command's entry. 0 leaves it to the entry's own command.
uint32_t contextOfSystemCommand(CommandId tracked)
{
    constexpr CommandId kSystemMenuEntry = 0xEF1F;
    constexpr CommandId kWithoutHelp[] = {0xEF00, 0xEF01, 0xEF02, 0xEF03, 0xEF04, 0xEF05, 0xEF06, 0xEF12, 0xEF13};
    if (tracked == kSystemMenuEntry)
        return kSystemMenuPrompts;
    return std::ranges::find(kWithoutHelp, tracked) != std::end(kWithoutHelp) ? kContextHelpContext : 0;
}

} // namespace

void CMrvMainFrame::WinHelp(uint32_t data, HelpCommand command)
{
    if (skipNextHelp_) {
        skipNextHelp_ = 0;
        return;
    }
    if (command == HelpCommand::HelpOnHelp) {
        showHelpFile(data, command);
        return;
    }
    if (showsNothing(data))
        return;
    if (data == 0 || data == kNoResourceContext)
        showHelpFile(0, HelpCommand::Finder);
    else if (data >= kFirstRecentContext && data <= kLastRecentContext)
        showHelpFile(kFirstRecentContext, command);
    else
        showHelpFile(data, command);
    RestoreHelpFile();
}

void CMrvMainFrame::showHelpFile(uint32_t context, HelpCommand command)
{
    HelpViewer& viewer = HelpViewer::instance(*this);
    if (command == HelpCommand::HelpOnHelp) {
        viewer.showTopic(langres::text(kUsingHelpTopic));
        return;
    }
    // A selected help file is one of messages; the program's own has the contents for every context.
    const bool ofMessages = helpPathSaved_ && command == HelpCommand::Context;
    viewer.showContext(theApp.state.helpFilePath, command == HelpCommand::Finder ? 0 : context, ofMessages);
}

bool CMrvMainFrame::SelectHelpFile(uint32_t messageId)
{
    const uint32_t service = messageId >> 16;
    std::string chosen;
    if (service == static_cast<uint32_t>(objapi::kServiceNumberMrv) || messageId == 0) {
        chosen = theApp.state.errorHelpPath;
    } else {
        host::SystemString name;
        if (AUTConvertServiceNumber2ID(static_cast<int32_t>(service), name.out()) != objapi::kOk)
            return false;
        const std::string serviceName(name.bytes());
        chosen = theApp.state.englishResources ? theSettings.GetEnglishServiceHelpPath(serviceName)
                                               : theSettings.GetServiceHelpPath(serviceName);
    }
    if (!helpPathSaved_)
        savedHelpPath_ = theApp.state.helpFilePath;
    theApp.state.helpFilePath = std::move(chosen);
    helpPathSaved_ = true;
    return true;
}

void CMrvMainFrame::RestoreHelpFile()
{
    if (!helpPathSaved_)
        return;
    theApp.state.helpFilePath = std::move(savedHelpPath_);
    savedHelpPath_.clear();
    helpPathSaved_ = false;
}

uint32_t CMrvMainFrame::OnHelpHitTest()
{
    skipNextHelp_ = 0;
    return kProgramContext;
}

bool CMrvMainFrame::OnCommandHelp(WPARAM /*wParam*/, LPARAM lParam)
{
    // The message list answers F1 itself, but not while a menu entry is tracked: the key was the menu's then.
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* tab = outputBar_->activeTab();
    if (trackingId_ == 0 && focus && tab && (focus == tab || tab->isAncestorOf(focus)))
        return true;
    auto context = static_cast<uint32_t>(lParam);
    if (context != 0 && (context & 0xFFFF) >= kFirstSystemCommand)
        context = kContextHelpContext;
    if (context == 0 && trackingId_ != 0)
        context = contextOfSystemCommand(trackingId_);
    // What is left of a tracked entry is its command's help.
    if (context == 0 && trackingId_ != 0)
        context = kCommandContexts + static_cast<uint32_t>(trackingId_);
    user_->showHelp(context);
    return true;
}

void CMrvMainFrame::trackMenu(QMenu& menu)
{
    menu.installEventFilter(this);
    connect(&menu, &QMenu::hovered, this, [this](QAction* entry) {
        if (QMenu* popup = entry->menu()) {
            // A pop-up shows the prompt that belongs to its first entry; one without keeps the last.
            const QList<QAction*> entries = popup->actions();
            const CommandId first = entries.isEmpty() ? 0 : entries.front()->data().toInt();
            const auto found = std::ranges::find(kPopupPrompts, first, &PopupPrompt::firstEntry);
            if (found != std::end(kPopupPrompts))
                trackingId_ = found->prompt;
            return;
        }
        trackingId_ = entry->data().toInt();
    });
    connect(&menu, &QMenu::aboutToHide, this, [this] {
        // Another menu of the bar may open at once; its entries track anew.
        QTimer::singleShot(0, this, [this] {
            if (!QApplication::activePopupWidget())
                trackingId_ = 0;
        });
    });
}

bool CMrvMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // F1 on a menu entry asks for the help of its command.
    const bool isHelpKey = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
                           static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (!isHelpKey || !qobject_cast<QMenu*>(watched))
        return QMainWindow::eventFilter(watched, event);
    const CommandId tracked = trackingId_;
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    trackingId_ = tracked;
    runCommand(command::kHelp);
    trackingId_ = 0;
    return true;
}

void CMrvMainFrame::showAbout()
{
    AboutBox box(this);
    user_->execute(box);
}

bool CMrvMainFrame::LoadDebugger()
{
    const WaitCursor wait;
    static host::Module library;
    if (!library) {
        library = host::Module(kDebuggerModule);
        if (!library) {
            user_->tell(langres::text(kApplicationName), kDebuggerMissing);
            return false;
        }
    }
    if (debuggerWindow_)
        return true;
    auto* init = library.find<InitDebuggerFunction>(kInitDebuggerName);
    if (!init) {
        user_->tell(langres::text(kApplicationName), kInitialCallMissing);
        return false;
    }
    debuggerWindow_ = init(endpoint_.handle());
    if (!debuggerWindow_)
        user_->tell(langres::text(kApplicationName), kDebuggerInitFailed);
    return debuggerWindow_ != 0;
}

// Closing

bool CMrvMainFrame::queryClose()
{
    const auto& holds = extensions_.holdsBreakpoints;
    for (CMrvQuelleDoc* document : theSourceDocuments) {
        if (holds && holds(*document)) {
            user_->tell(langres::text(kDebuggerCaption), langres::text(kBreakpointsHoldProgram));
            return false;
        }
    }
    rememberPlacement();
    if (endPrintPreviews())
        return false;
    // Saved also when the close goes no further.
    saveBarState();
    if (theApp.state.jobRunning)
        return false;
    CMrvMultiViewDocTemplate* documents = theApp.GetDocTemplate();
    if (documents && !documents->SaveAllModified()) {
        theApp.state.openState = OpenState::Idle;
        return false;
    }
    theApp.state.openState = OpenState::Idle;
    return true;
}

namespace {

constexpr const char* kBarStateSection = "BarState\\";
constexpr const char* kBarStateEntry = "State";

} // namespace

void CMrvMainFrame::restoreBarState()
{
    const std::string text = theApp.GetProfileString(kBarStateSection, kBarStateEntry);
    if (!text.empty())
        restoreState(QByteArray::fromHex(QByteArray::fromStdString(text)));
}

void CMrvMainFrame::saveBarState() const
{
    theApp.WriteProfileString(kBarStateSection, kBarStateEntry, saveState().toHex().toStdString().c_str());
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

void CMrvMainFrame::rememberPlacement()
{
    if (CMrvMdiWnd* frame = activeFrame(); frame && !frame->isMaximized() && frame->normalPlace().isValid())
        placements().document.rect = frame->normalPlace();
    placements().save();
}

void CMrvMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        placements().application.maximized = isMaximized();
}

void CMrvMainFrame::trackNormalPlace()
{
    if (isVisible() && !isMaximized() && !isMinimized() && !isFullScreen())
        placements().application.rect = geometry();
}

void CMrvMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    trackNormalPlace();
}

void CMrvMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    trackNormalPlace();
}
