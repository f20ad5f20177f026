// The main window's own commands and their states: the bars, the arrangement of the source windows, help, the
// about box and the user pane; and the menu path of a command, which the suite's error display takes as its title.
#include "workbench/app/ui/main_frame.h"

#include "host/code_page.h"
#include "host/scope_guard.h"
#include "host/system_string.h"
#include "langres/menus.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/status_bar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>

using namespace workbench;

namespace {

/// The label of a menu entry, without its mnemonic mark and the dots.
std::string plainLabel(std::string_view label)
{
    std::string text;
    for (char c : label.substr(0, label.find("...")))
        if (c != '&')
            text += c;
    return text;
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

/// Keeps the windows tiled while the area changes its size, as when a status line that wraps takes a line from it,
/// for as long as each window still has the place that the tiling gave it: a window moved, resized, opened or closed
/// ends it.
class TiledPlaces final : public QObject {
public:
    TiledPlaces(QMdiArea& area, Qt::Orientation orientation) : QObject(&area), area_(area), orientation_(orientation)
    {
        setObjectName(kName);
        places_ = placesNow();
        area.installEventFilter(this);
    }

    /// Each window still has the place that the tiling gave it.
    bool holds() const { return placesNow() == places_; }

    /// Tiles the windows of the area, and keeps them so.
    static void tileAndKeep(QMdiArea& area, Qt::Orientation orientation)
    {
        delete area.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly);
        tile(area, orientation);
        new TiledPlaces(area, orientation);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &area_ || event->type() != QEvent::Resize)
            return false;
        if (placesNow() != places_) {
            deleteLater();
            area_.removeEventFilter(this);
            return false;
        }
        tile(area_, orientation_);
        places_ = placesNow();
        return false;
    }

private:
    using Places = std::vector<std::pair<const QMdiSubWindow*, QRect>>;
    static constexpr QLatin1StringView kName{"tiledPlaces"};

    Places placesNow() const
    {
        Places places;
        for (const QMdiSubWindow* window : area_.subWindowList(QMdiArea::CreationOrder)) {
            if (!window->isHidden())
                places.emplace_back(window, window->geometry());
        }
        return places;
    }

    QMdiArea& area_;
    const Qt::Orientation orientation_;
    Places places_;
};

/// The minimized windows stand in rows along the bottom of the area. A window that reaches down over one of them gives
/// up the rows, as far as its smallest size allows, so that each stays in sight for a click: a window tiled down to the
/// bottom before another was minimized would hide it, and so would one that gave up what a wrapped status line took
/// from the area, while the row moved up with the area's edge. An icon dragged elsewhere is no part of the rows.
std::vector<QRect> iconRows(const QMdiArea& area)
{
    const std::vector<QMdiSubWindow*> icons = windowsOf(area, true);
    const QRect room = area.viewport()->rect();
    int rowsHeight = 0;
    for (const QMdiSubWindow* icon : icons)
        rowsHeight += icon->height();
    std::vector<QRect> rows;
    for (const QMdiSubWindow* icon : icons) {
        const QRect place = icon->geometry();
        if (place.bottom() <= room.bottom() && place.bottom() > room.bottom() - rowsHeight)
            rows.push_back(place);
    }
    return rows;
}

int topOfTheRows(const QMdiArea& area, const std::vector<QRect>& rows)
{
    int top = area.viewport()->rect().bottom() + 1;
    for (const QRect& icon : rows)
        top = std::min(top, icon.top());
    return top;
}

std::vector<std::pair<QMdiSubWindow*, QRect>> placesAboveTheIcons(const QMdiArea& area)
{
    std::vector<std::pair<QMdiSubWindow*, QRect>> places;
    const std::vector<QRect> rows = iconRows(area);
    const int top = topOfTheRows(area, rows);
    for (QMdiSubWindow* window : windowsOf(area, false)) {
        QRect place = window->geometry();
        if (window->isMaximized() || place.top() >= top ||
            std::ranges::none_of(rows, [&place](const QRect& icon) { return icon.intersects(place); }))
            continue;
        place.setBottom(top - 1);
        if (place.height() >= window->minimumSizeHint().height())
            places.emplace_back(window, place);
    }
    return places;
}

/// When the area grows shorter or narrower, as when a status line wraps, a window that fitted in it and no longer does
/// gives up what it must to fit again, so that no scroll bar comes for a line or two; when the area grows again, a
/// window that has kept the place it was given takes back what it gave up. Tiled windows are tiled anew instead, as
/// above. Then, and when a window is minimized, the windows give up the rows of icons.
class AreaEdges final : public QObject {
public:
    explicit AreaEdges(QMdiArea& area) : QObject(&area), area_(area), viewport_(area.viewport())
    {
        area.installEventFilter(this);
        viewport_->installEventFilter(this);
        for (QMdiSubWindow* window : area.subWindowList())
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compared by the pointer kept: the events of the area's end come while it is no longer a scroll area.
        if (watched == viewport_ && event->type() == QEvent::ChildAdded) {
            if (auto* window = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()))
                window->installEventFilter(this);
            return false;
        }
        // The area places the icons itself once the window is minimized, and once it has its new size.
        const auto* window = qobject_cast<const QMdiSubWindow*>(watched);
        const bool isMinimized = window && event->type() == QEvent::WindowStateChange && window->isMinimized();
        if (isMinimized || (watched == &area_ && event->type() == QEvent::Resize))
            QMetaObject::invokeMethod(
                this, [this] { keepIconsInSight(); }, Qt::QueuedConnection);
        if (watched != &area_ || event->type() != QEvent::Resize)
            return false;
        const auto& resize = static_cast<const QResizeEvent&>(*event);
        if (!resize.oldSize().isValid())
            return false;
        const QList<QMdiSubWindow*> windows = area_.subWindowList();
        std::erase_if(givenUp_, [&](const auto& entry) { return !windows.contains(entry.first); });
        const auto* tiled = dynamic_cast<const TiledPlaces*>(
            area_.findChild<QObject*>(QStringLiteral("tiledPlaces"), Qt::FindDirectChildrenOnly));
        if (tiled && tiled->holds())
            return false;
        const QSize lost = resize.oldSize() - resize.size();
        if (lost.isNull())
            return false;
        // The room before the change, and after it: the viewport has not taken its new size yet.
        const QRect room = area_.viewport()->rect();
        const QRect newRoom = room.adjusted(0, 0, -lost.width(), -lost.height());
        for (QMdiSubWindow* window : windows) {
            if (window->isHidden() || window->isMaximized() || window->isMinimized())
                continue;
            const QRect place = window->geometry();
            GivenUp& given = givenUp_[window];
            if (given.place != place)
                given = {};
            QRect next = place;
            const bool fitted = room.contains(place);
            if (fitted && place.bottom() > newRoom.bottom()) {
                next.setHeight(std::max(window->minimumSizeHint().height(), newRoom.bottom() - place.top() + 1));
                given.height += place.height() - next.height();
            } else if (lost.height() < 0 && given.height > 0) {
                const int back = std::clamp(newRoom.bottom() - place.bottom(), 0, given.height);
                next.setHeight(place.height() + back);
                given.height -= back;
            }
            if (fitted && place.right() > newRoom.right()) {
                next.setWidth(std::max(window->minimumSizeHint().width(), newRoom.right() - place.left() + 1));
                given.width += place.width() - next.width();
            } else if (lost.width() < 0 && given.width > 0) {
                const int back = std::clamp(newRoom.right() - place.right(), 0, given.width);
                next.setWidth(place.width() + back);
                given.width -= back;
            }
            given.place = next;
            if (next != place)
                window->setGeometry(next);
        }
        return false;
    }

private:
    /// What a window gives up for the row of icons, it takes back as what it gave up for the area.
    void keepIconsInSight()
    {
        for (const auto& [window, place] : placesAboveTheIcons(area_)) {
            GivenUp& given = givenUp_[window];
            if (given.place != window->geometry())
                given = {};
            given.height += window->height() - place.height();
            given.place = place;
            window->setGeometry(place);
        }
    }

    /// What a window gave up, and the place that it was given then.
    struct GivenUp {
        int height = 0;
        int width = 0;
        QRect place;
    };

    QMdiArea& area_;
    QWidget* const viewport_;
    std::map<const QMdiSubWindow*, GivenUp> givenUp_;
};
/// Cascading lays the windows over each other from the top left corner, each a title bar further in, the active one
/// in front. Each takes the room that the steps of the others leave; where many would leave less than half of the
/// room, they start again at the corner.
void cascade(QMdiArea& area)
{
    const QRect room = arrangeIcons(area);
    std::vector<QMdiSubWindow*> windows = windowsOf(area, false);
    if (windows.empty() || room.isEmpty())
        return;
    if (const auto active = std::ranges::find(windows, area.activeSubWindow()); active != windows.end())
        std::rotate(active, active + 1, windows.end());
    const int step =
        std::max(1, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()));
    const int mostSteps = std::max(1, std::min(room.width(), room.height()) / 2 / step);
    const int steps = std::min(static_cast<int>(windows.size()) - 1, mostSteps);
    const QSize size(room.width() - steps * step, room.height() - steps * step);
    for (size_t index = 0; index < windows.size(); ++index) {
        QMdiSubWindow* window = windows[index];
        if (window->isMaximized())
            window->showNormal();
        const int offset = static_cast<int>(index) % (steps + 1) * step;
        window->setGeometry(QRect(room.topLeft() + QPoint(offset, offset), size));
        window->raise();
    }
    area.setActiveSubWindow(windows.back());
}

} // namespace

QRect CMrvMainFrame::roomAboveTheIcons(const QRect& room) const
{
    QRect above = room;
    above.setBottom(std::min(room.bottom(), topOfTheRows(*mdiArea_, iconRows(*mdiArea_)) - 1));
    return above;
}

bool CMrvMainFrame::runCommand(CommandId id)
{
    const CommandState state = router_.stateOf(id);
    if (!state.enabled)
        return false;
    const bool isOutermost = commandDepth_++ == 0;
    const host::ScopeGuard ended([this, isOutermost] {
        --commandDepth_;
        if (isOutermost)
            setErrorTitle({});
    });
    // The compile and the download caption the suite's boxes with their own command; the title goes with the command,
    // so that a later box never names one that ended before.
    if (isOutermost)
        setErrorTitle({});
    // A command given by its key while the bar is marked, as a menu closed by Escape leaves it, gives the keys back to
    // the window in front, as the bar's second Escape would: the keys that follow are for the text.
    if (QMdiSubWindow* window = mdiArea().activeSubWindow();
        isOutermost && window && menuBar()->hasFocus() && !QApplication::activePopupWidget()) {
        QWidget* last = window->widget()->focusWidget();
        (last ? last : window->widget())->setFocus(Qt::OtherFocusReason);
    }
    if (CMrvQuelleDoc* active = activeDocument(); isOutermost && active) {
        for (const auto& given : extensions_.commandGiven)
            given(*active);
    }
    const bool done = router_.execute(id);
    refreshCommandStates();
    return done;
}

namespace {

/// The pointer rests on a tool button of the command, or the keys or the pointer mark its entry in an open menu.
bool isPointedAt(const QAction& command)
{
    for (QObject* shown : command.associatedObjects()) {
        if (const auto* button = qobject_cast<QToolButton*>(shown); button && button->underMouse())
            return true;
        if (const auto* menu = qobject_cast<QMenu*>(shown);
            menu && menu->isVisible() && menu->activeAction() == &command)
            return true;
    }
    return false;
}

} // namespace

void CMrvMainFrame::refreshCommandStates()
{
    statesStale_ = false;
    static uint64_t refreshes = 0;
    const host::ScopedValue refreshing(theApp.state.commandStateRefresh, ++refreshes);
    const CommandRouter::Route route = router_.route();
    const CMrvQuelleDoc* active = activeDocument();
    for (const auto& [id, entry] : actions_) {
        QAction* made = entry.action;
        const CommandState state = router_.stateOf(id, route);
        if (made->isEnabled() != state.enabled)
            made->setEnabled(state.enabled);
        if (made->isCheckable() && made->isChecked() != state.checked)
            made->setChecked(state.checked);
        if (state.text && made->text() != toQt(*state.text))
            made->setText(toQt(*state.text));
        std::optional<std::string> why;
        if (!state.enabled && extensions_.whyGreyed)
            why = extensions_.whyGreyed(id, active);
        const QString tip = why ? toQt(*why) : entry.prompt;
        if (made->statusTip() == tip)
            continue;
        // The bar shows a tip only as the pointer enters its button or entry: the one shown now follows the state.
        // Many commands share a tip, so the command is the one under the pointer, not the one whose tip matches.
        if (isPointedAt(*made) && statusBar_->currentMessage() == made->statusTip())
            statusBar_->showMessage(tip);
        made->setStatusTip(tip);
    }
    statusBar_->update(router_, route);
    takeBackUntrueGreyedKeyWords();
    takeBackUntrueExitWord();
}

// The reason why a key did nothing holds only while its command stays greyed for it: once the command works, as Undo
// does after the next edit, the status bar gives it up, whatever the key does next. Once the caret moves the person
// works on, and the words that the reason covered, such as a halt's, are shown again.
void CMrvMainFrame::takeBackUntrueGreyedKeyWords()
{
    if (!greyedKeyWords_)
        return;
    if (statusBar_->currentMessage() != greyedKeyWords_->text) {
        greyedKeyWords_.reset();
        return;
    }
    const auto made = actions_.find(greyedKeyWords_->command);
    const QLabel* caret = statusBar_->pane(command::kCaretPane);
    const bool caretMoved = caret && caret->text() != greyedKeyWords_->caret;
    if (made != actions_.end() && !made->second.action->isEnabled() &&
        made->second.action->statusTip() == greyedKeyWords_->text && !caretMoved)
        return;
    greyedKeyWords_.reset();
    statusBar_->clearMessage();
}

void CMrvMainFrame::addCommands()
{
    addToolBarCommands();
    commands_.on(command::kStatusBar, [this] { statusBar_->setVisible(!statusBar_->isVisible()); });
    commands_.onUpdate(command::kStatusBar, [this](CommandState& state) { state.checked = statusBar_->isVisible(); });
    commands_.on(command::kOutputBar, [this] {
        if (outputBar_->isVisible()) {
            ShowOutputBar(false);
            return;
        }
        ShowOutputBar(true);
        outputBar_->focusMessages();
    });
    commands_.onUpdate(command::kOutputBar, [this](CommandState& state) { state.checked = outputBar_->isVisible(); });
    new AreaEdges(*mdiArea_);
    commands_.on(command::kCascade, [this] { cascade(*mdiArea_); });
    commands_.on(command::kTileHorizontally, [this] { TiledPlaces::tileAndKeep(*mdiArea_, Qt::Horizontal); });
    commands_.on(command::kTileVertically, [this] { TiledPlaces::tileAndKeep(*mdiArea_, Qt::Vertical); });
    commands_.on(command::kArrangeIcons, [this] { arrangeIcons(*mdiArea_); });
    commands_.on(command::kExit, [this] { close(); });
    // The contents, then the finder, which takes the keys.
    commands_.on(command::kHelpContents, [this] {
        ShowHelpTopic(langres::text(42000));
        HelpViewer::instance(*this).focusFinder();
    });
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

void CMrvMainFrame::setErrorTitle(std::string_view title)
{
    host::SystemString text(title);
    AUTSetErrorTitle(text.in());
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
    if (!path.empty())
        setErrorTitle(path);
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
