// The source windows and the split window in them.
#include "workbench/app/ui/child_frame.h"

#include "langres/langres.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/icons.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/view_window.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/compile/message_list.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace workbench;

namespace {

constexpr langres::TextId kApplicationName = 128;

/// The size of a frame that would have no room for its text.
constexpr QSize kFallbackSize(678, 348);

bool isModifierAlone(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return true;
    default: return false;
    }
}

/// Every state of a test but 7 keeps its controller online.
bool isOnlineIn(TestState state)
{
    constexpr int16_t kLastState = 9;
    constexpr int16_t kNotOnline = 7;
    const auto value = static_cast<int16_t>(state);
    return value > 0 && value <= kLastState && value != kNotOnline;
}

/// The entries of a source window's own menu, by the toolkit's texts, each with the system command that it stands for:
/// the status line shows that command's prompt while the entry is marked, and F1 on it asks for that command's help.
/// The toolkit's further entry, which keeps a window above the others, is none of them and is left out.
struct OwnMenuEntry {
    const char16_t* text;
    CommandId systemCommand;
    langres::TextId prompt;
};
constexpr OwnMenuEntry kOwnMenuEntries[] = {
    {u"&Restore", 0xEF12, 46201},  {u"&Move", 0xEF01, 46202},     {u"&Size", 0xEF00, 46203},
    {u"Mi&nimize", 0xEF02, 46204}, {u"Ma&ximize", 0xEF03, 46205}, {u"&Close", 0xEF06, 46206},
};

/// Each frame made gets the next one, so that the frames opened later rank after it.
uint64_t nextOpeningRank()
{
    static uint64_t opened = 0;
    return ++opened;
}

} // namespace

// The split window

CMrvXSplitWnd::CMrvXSplitWnd(QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    setHandleWidth(1);
    setChildrenCollapsible(true);
}

bool CMrvXSplitWnd::holdsView(ViewClass viewClass) const
{
    auto* held = count() > 1 ? dynamic_cast<ViewWindow*>(widget(1)) : nullptr;
    return held && held->documentView().viewClass() == viewClass;
}

bool CMrvXSplitWnd::ReplaceView(ViewWindow* view, std::optional<ViewClass> viewClass)
{
    if (viewClass && holdsView(*viewClass))
        return false;
    QWidget* old = count() > 1 ? widget(1) : nullptr;
    auto* oldView = dynamic_cast<ViewWindow*>(old);
    const bool wasActive = old && (old->hasFocus() || old->isAncestorOf(QApplication::focusWidget()));
    QWidget* replacement = view ? static_cast<QWidget*>(view) : new QWidget;
    if (old)
        replaceWidget(1, replacement);
    else
        addWidget(replacement);
    if (old && !oldView)
        old->deleteLater();
    keepFirstColumnWide();
    if (wasActive)
        handFocusOver(oldView, view);
    return true;
}

// The new pane becomes the active one; a pane that takes no focus, as the test view and the placeholder, leaves it
// to the source, so that the keys do not go to a window that has no width.
void CMrvXSplitWnd::handFocusOver(ViewWindow* oldView, ViewWindow* view)
{
    if (oldView)
        oldView->OnActivateView(false);
    if (view && view->focusPolicy() != Qt::NoFocus) {
        view->setFocus();
        view->OnActivateView(true);
    } else if (QWidget* first = widget(0)) {
        first->setFocus();
    }
}

void CMrvXSplitWnd::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    keepFirstColumnWide();
}

void CMrvXSplitWnd::keepFirstColumnWide()
{
    if (count() > 1)
        setSizes({width(), 0});
    if (count() > 1)
        handle(1)->setEnabled(false);
}

// The frame

CMrvMdiWnd::CMrvMdiWnd(CMrvMainFrame& mainFrame)
    : mainFrame_(mainFrame), splitter_(new CMrvXSplitWnd(this)),
      endpoint_([this](const host::Message& message) { return onMessage(message); }), openingRank_(nextOpeningRank())
{
    setWidget(splitter_);
    setWindowIcon(icons::application());
    setAttribute(Qt::WA_DeleteOnClose, false);
    commands_.on(command::kFileClose, [this] {
        const auto& held = mainFrame_.extensions().isHeldByRequest;
        if (document_ && held && held(*document_))
            return;
        close();
    });
    keepOwnMenuToItsEntries();
    offerOwnMenuByKeys();
}

void CMrvMdiWnd::keepOwnMenuToItsEntries()
{
    QMenu* menu = systemMenu();
    if (!menu)
        return;
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator())
            continue;
        const auto own = std::ranges::find_if(
            kOwnMenuEntries, [entry](const OwnMenuEntry& known) { return entry->text() == QStringView(known.text); });
        if (own == std::end(kOwnMenuEntries)) {
            menu->removeAction(entry);
            continue;
        }
        entry->setData(own->systemCommand);
        entry->setStatusTip(qtText(own->prompt));
    }
}

void CMrvMdiWnd::offerOwnMenuByKeys()
{
    auto* openMenu = new QAction(this);
    openMenu->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Minus));
    openMenu->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(openMenu, &QAction::triggered, this, &QMdiSubWindow::showSystemMenu);
    addAction(openMenu);

    // The toolkit's Close names a key of its own that works nowhere, as the menu is not open when it is pressed.
    const QList<QKeySequence> toolkitKeys = QKeySequence::keyBindings(QKeySequence::Close);
    const QList<QAction*> entries = systemMenu() ? systemMenu()->actions() : QList<QAction*>();
    const auto closeEntry = std::ranges::find(entries, toolkitKeys, &QAction::shortcuts);
    if (closeEntry == entries.end())
        return;
    (*closeEntry)->setShortcuts({});
    const QAction* fileClose = mainFrame_.action(command::kFileClose);
    if (fileClose && !fileClose->shortcut().isEmpty())
        (*closeEntry)
            ->setText((*closeEntry)->text() + u'\t' + fileClose->shortcut().toString(QKeySequence::NativeText));
}

CMrvMdiWnd::~CMrvMdiWnd()
{
    destroyFrame();
}

ViewWindow* CMrvMdiWnd::makeView(CMrvQuelleDoc& document, ViewClass viewClass)
{
    const auto& makers = mainFrame_.extensions().viewMakers;
    const auto maker = makers.find(viewClass);
    return maker == makers.end() ? nullptr : maker->second(document, *this);
}

DocumentView* CMrvMdiWnd::createView(CMrvQuelleDoc& document, ViewClass viewClass)
{
    // The test pane belongs to the window of the document's source, whichever frame is asked.
    if (viewClass == ViewClass::Debug)
        return document.testSession().OpenTestPane();
    if (sourceView_)
        return nullptr;
    document_ = &document;
    sourceView_ = makeView(document, viewClass);
    if (!sourceView_)
        return nullptr;
    splitter_->addWidget(sourceView_);
    splitter_->ReplaceView(nullptr, std::nullopt);
    placeholder_ = splitter_->widget(1);
    for (const auto& fill : mainFrame_.extensions().documentCommands)
        fill(documentCommands_, document);
    captionPainter_.Install(endpoint_.handle(), mainFrame_.handle(), mainFrame_.clientHandle(),
                            langres::text(kApplicationName));
    return &sourceView_->documentView();
}

DocumentView* CMrvMdiWnd::ShowTestPane(std::optional<ViewClass> viewClass)
{
    if (!document_)
        return nullptr;
    if (!viewClass) {
        ViewWindow* old = std::exchange(testView_, nullptr);
        splitter_->ReplaceView(nullptr, std::nullopt);
        placeholder_ = splitter_->widget(1);
        if (old) {
            old->OnDestroy();
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        return nullptr;
    }
    // A pane that holds a view of the class stays as it is: a window made only to be refused would already have
    // bound itself to the document's view, and would unbind it as it goes.
    if (splitter_->holdsView(*viewClass))
        return nullptr;
    ViewWindow* view = makeView(*document_, *viewClass);
    if (!view)
        return nullptr;
    splitter_->ReplaceView(view, viewClass);
    placeholder_ = nullptr;
    testView_ = view;
    return &view->documentView();
}

bool CMrvMdiWnd::showTestPane(bool shown)
{
    if (!shown) {
        ShowTestPane(std::nullopt);
        return true;
    }
    return ShowTestPane(ViewClass::Debug) != nullptr;
}

void CMrvMdiWnd::InitialUpdateFrame(bool makeVisible)
{
    const bool shows = makeVisible && !(document_ && document_->IsOpenedHidden());
    // At its final size before the text comes, so that the text is laid out once.
    if (shows)
        showPlaced();
    if (sourceView_)
        sourceView_->OnInitialUpdate();
    if (testView_)
        testView_->OnInitialUpdate();
    if (!shows) {
        hide();
        return;
    }
    activateFrame();
}

void CMrvMdiWnd::markShown()
{
    placements().firstDocumentShown = true;
    if (document_)
        document_->GetPath().SetShown(true);
}

void CMrvMdiWnd::showPlaced()
{
    Placements& places = placements();
    const QRect saved = places.document.rect;
    QMdiArea& area = mainFrame_.mdiArea();
    // The room as the other windows leave it: scroll bars that they need take room from this one too.
    const bool scrolled = area.horizontalScrollBar()->isVisible() || area.verticalScrollBar()->isVisible();
    const QRect room = scrolled ? area.viewport()->rect() : QRect(QPoint(0, 0), area.maximumViewportSize());
    // A saved height that leaves no room for the text under the title bar would show a bare title bar: the window
    // takes a size of its own, at the area's corner.
    const QMargins frameEdges = contentsMargins();
    const bool hasRoomForText = saved.height() > frameEdges.top() + frameEdges.bottom();
    resize(hasRoomForText && saved.width() > 0 ? saved.size() : kFallbackSize);
    // The first window of a run opens at the saved place; the area places the later ones.
    if (!hasRoomForText)
        move(0, 0);
    else if (!places.firstDocumentShown)
        move(saved.topLeft());
    markShown();
    if (places.document.maximized) {
        setGeometry(keptInside(geometry(), room));
        normalPlace_ = geometry();
        showMaximized();
        return;
    }
    show();
    // Beside minimized windows the area fills the free place first, which is their row: the window keeps above it,
    // where it fits there.
    const QRect above = mainFrame_.roomAboveTheIcons(room);
    const bool fitsAbove = above.height() >= minimumSizeHint().height();
    setGeometry(keptInside(geometry(), fitsAbove ? above : room));
    trackNormalPlace();
}

void CMrvMdiWnd::activateFrame()
{
    if (isMinimized())
        showNormal();
    // A source that a make opened without a window gets one when a message leads to it.
    if (isHidden())
        showPlaced();
    mainFrame_.mdiArea().setActiveSubWindow(this);
    if (sourceView_)
        sourceView_->setFocus();
}

void CMrvMdiWnd::updateFrameTitle(int32_t number)
{
    if (!document_)
        return;
    std::string title = document_->GetTitle();
    if (number > 0)
        title += ":" + std::to_string(number);
    if (const std::string folder = document_->folderBesideNamesakes(); !folder.empty())
        title += " (" + folder + ")";
    setWindowTitle(toQt(title));
}

void CMrvMdiWnd::OnMDIActivate(bool active)
{
    if (!document_)
        return;
    CErrList& list = document_->GetErrorList();
    const bool ownsList = !document_->compiler().GetMakeDocument();
    if (!active) {
        if (ownsList)
            list.DetachListBox();
        if (sourceView_)
            sourceView_->OnActivateView(false);
        return;
    }
    if (ownsList)
        showOwnList();
    if (sourceView_)
        sourceView_->OnActivateView(true);
    showStatusOfList();
    if (const CMrvTestView* testView = document_->testSession().testView())
        testView->TellHaltAgain();
}

void CMrvMdiWnd::showOwnList()
{
    CErrList& list = document_->GetErrorList();
    list.SetListBox(&mainFrame_.outputBar().messageList());
    list.SetDocument(document_);
    list.Refill(false);
}

void CMrvMdiWnd::showStatusOfList()
{
    // The status bar says what the list that the output bar shows for the source says: its own, or its make's.
    const std::string& status = document_->messages().shownList().statusTextFor(document_);
    mainFrame_.SetStatusText(status.empty() ? nullptr : status.c_str());
}

void CMrvMdiWnd::OnBehindClosed()
{
    CErrList* const shown = document_ ? &document_->messages().shownList() : nullptr;
    if (!shown || mainFrame_.outputBar().messageList().shownList() == shown)
        return;
    if (shown == &document_->GetErrorList())
        showOwnList();
    else
        document_->messages().OnViewActivated();
    showStatusOfList();
}

void CMrvMdiWnd::OnFrontClosed()
{
    // Once the area has laid out the windows that remain.
    QTimer::singleShot(0, this, [this] { bringHaltIntoSight(); });
}

// A window placed for a larger main window may reach beyond the room that the area has for it, and the line in sight
// of the editor is then hidden all the same. The area scrolls to the line, and where the area cannot scroll so far the
// text is scrolled to the part of the editor that the area shows. A line that the person scrolled out of the editor's
// sight stays out: they are reading another part of the block.
void CMrvMdiWnd::bringHaltIntoSight()
{
    const workbench::SourceEditor* editor = document_ ? document_->GetSourceView() : nullptr;
    const CMrvTestView* test = document_ ? document_->testSession().testView() : nullptr;
    const int32_t halt = document_ ? document_->testSession().onlinePosition().firstLine : 0;
    auto* control = editor ? dynamic_cast<QWidget*>(editor->control()) : nullptr;
    auto* text = control ? qobject_cast<QPlainTextEdit*>(control->focusProxy()) : nullptr;
    if (!text || !test || !test->isHalted() || halt < 1 || mainFrame_.mdiArea().activeSubWindow() != this)
        return;
    QMdiArea& area = mainFrame_.mdiArea();
    QWidget& room = *area.viewport();
    const QTextCursor line(text->document()->findBlockByNumber(halt - 1));
    const auto lineInRoom = [&] {
        const QRect rect = text->cursorRect(line);
        return QRect(text->viewport()->mapTo(&room, rect.topLeft()), rect.size());
    };
    const auto textInRoom = [&] { return QRect(text->viewport()->mapTo(&room, QPoint()), text->viewport()->size()); };
    const auto isInSight = [&] { return textInRoom().intersected(room.rect()).contains(lineInRoom()); };
    const int lineHeight = text->cursorRect(line).height();
    if (isInSight() || lineHeight <= 0 || !text->viewport()->rect().contains(text->cursorRect(line)))
        return;
    const QRect target = lineInRoom();
    if (!room.rect().contains(target)) {
        QScrollBar& down = *area.verticalScrollBar();
        down.setValue(down.value() + target.center().y() - room.height() / 2);
        if (target.left() < 0 || target.right() > room.width()) {
            QScrollBar& across = *area.horizontalScrollBar();
            across.setValue(across.value() + textInRoom().left());
        }
    }
    // The first line in the editor's sight, so that the halted one stands in the middle of the part shown.
    const QRect shown = textInRoom().intersected(room.rect());
    if (!isInSight() && !shown.isEmpty())
        text->verticalScrollBar()->setValue(halt - 1 -
                                            (shown.top() - textInRoom().top() + shown.height() / 2) / lineHeight);
}

void CMrvMdiWnd::OnParametersChanged()
{
    if (sourceView_)
        sourceView_->OnParametersChanged();
    if (testView_)
        testView_->OnParametersChanged();
}

void CMrvMdiWnd::leaveViews()
{
    for (ViewWindow** view : {&testView_, &sourceView_}) {
        if (ViewWindow* leaving = std::exchange(*view, nullptr)) {
            leaving->OnDestroy();
            leaving->hide();
            leaving->deleteLater();
        }
    }
}

void CMrvMdiWnd::destroyFrame()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    if (document_) {
        for (const auto& closing : mainFrame_.extensions().frameClosing)
            closing(*document_);
        CErrList& list = document_->GetErrorList();
        if (!document_->compiler().GetMakeDocument()) {
            list.DetachListBox();
            list.SetDocument(nullptr);
        }
        document_->file().ReleaseFileLock();
    }
    captionPainter_.Uninstall();
    if (normalPlace_.isValid())
        placements().document.rect = normalPlace_;
    document_ = nullptr;
    leaveViews();
    mainFrame_.frameDestroyed(this);
    hide();
    deleteLater();
    static const uint32_t refreshCaption = host::registerMessage("AUT_REFRESHCAPTION");
    host::postMessage(mainFrame_.handle(), {refreshCaption});
}

void CMrvMdiWnd::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (destroyed_)
        return;
    if (mainFrame_.refusesToCloseOverBreakpoints(document_, true))
        return;
    if (theApp.GetOpenDocumentCount() == 1)
        for (const auto& closing : mainFrame_.extensions().lastSourceClosing)
            closing();
    // The size left to the next window is this one's, also when the close then stops at the save question.
    if (normalPlace_.isValid())
        placements().document.rect = normalPlace_;
    // The last frame of a document takes it along, after asking about its changes.
    if (document_ && document_->GetViews().size() <= 1 + (testView_ != nullptr)) {
        const bool mayClose = document_->SaveModified();
        theApp.state.openState = OpenState::Idle;
        if (!mayClose)
            return;
    }
    destroyFrame();
}

void CMrvMdiWnd::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && theApp.state.openState == OpenState::Idle && isVisible())
        placements().document.maximized = isMaximized();
}

void CMrvMdiWnd::keyPressEvent(QKeyEvent* event)
{
    QMdiSubWindow::keyPressEvent(event);
    // An icon that is the active window holds the keys, with no text to take them.
    if (!event->isAccepted() && isMinimized() && !isModifierAlone(*event))
        mainFrame_.sayIconTakesNoKeys(*this);
}

void CMrvMdiWnd::trackNormalPlace()
{
    if (isVisible() && !isMaximized() && !isMinimized())
        normalPlace_ = geometry();
}

void CMrvMdiWnd::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    trackNormalPlace();
}

void CMrvMdiWnd::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    trackNormalPlace();
    if (const int grownBy = event->size().height() - event->oldSize().height();
        grownBy < 0 && event->oldSize().isValid())
        // Once the window's panes have taken their new sizes.
        QTimer::singleShot(0, this, [this, grownBy] { keepHaltInSight(grownBy); });
}

void CMrvMdiWnd::keepHaltInSight(int grownBy)
{
    const workbench::SourceEditor* editor = document_ ? document_->GetSourceView() : nullptr;
    const CMrvTestView* test = document_ ? document_->testSession().testView() : nullptr;
    const int32_t halt = document_ ? document_->testSession().onlinePosition().firstLine : 0;
    auto* control = editor ? dynamic_cast<QWidget*>(editor->control()) : nullptr;
    auto* text = control ? qobject_cast<QPlainTextEdit*>(control->focusProxy()) : nullptr;
    if (!text || !test || !test->isHalted() || halt < 1)
        return;
    const QRect line = text->cursorRect(QTextCursor(text->document()->findBlockByNumber(halt - 1)));
    const int oldHeight = text->viewport()->height() - grownBy;
    const bool wasInSight = line.top() >= 0 && line.bottom() < oldHeight;
    if (!wasInSight || text->viewport()->rect().contains(line) || line.height() <= 0)
        return;
    text->verticalScrollBar()->setValue(halt - 1 - text->viewport()->height() / 2 / line.height());
}

LRESULT CMrvMdiWnd::OnCaptionText(WPARAM bufferSize, LPARAM bufferAddress) const
{
    // The asker's buffer is its own, from the C allocator; a short one is enlarged for it.
    auto** buffer = reinterpret_cast<char**>(bufferAddress);
    if (!document_ || document_->IsOpenedHidden() || !buffer)
        return 0;
    const std::string text = document_->GetCaptionText();
    if (text.size() >= bufferSize || !*buffer) {
        char* larger = static_cast<char*>(std::realloc(*buffer, text.size() + 1));
        if (!larger)
            return 0;
        *buffer = larger;
    }
    std::memcpy(*buffer, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

LRESULT CMrvMdiWnd::OnOnline() const
{
    if (!document_)
        return 0;
    // Without a test the source is online while a connection of the debugger still serves one of its blocks.
    const TestSession& session = document_->testSession();
    const TestState state = session.GetTestState();
    return (state == TestState::Off ? session.holdsConnection() : isOnlineIn(state)) ? 1 : 0;
}

LRESULT CMrvMdiWnd::onMessage(const host::Message& message)
{
    static const uint32_t captionText = host::registerMessage("AUT_CAPTIONTEXT");
    static const uint32_t online = host::registerMessage("AUT_ONLINE");
    if (message.number != captionText && message.number != online)
        return 0;
    // Asked of any frame, the answer is the active frame's, as when the main window is asked.
    const CMrvMdiWnd* active = mainFrame_.activeFrame();
    if (!active)
        return 0;
    return message.number == captionText ? active->OnCaptionText(message.wParam, message.lParam) : active->OnOnline();
}
