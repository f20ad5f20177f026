// The menus, the tool bars and the context menus; the lists of recent sources and of source windows in the menus;
// the prompt of the entry under the pointer, and F1 on an entry.
#include "workbench/app/ui/main_frame.h"

#include "host/code_page.h"
#include "host/scope_guard.h"
#include "langres/menus.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/icons.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/recent_objects.h"
#include "workbench/app/ui/status_bar.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <limits>

using namespace workbench;

namespace {

constexpr langres::TextId kApplicationName = 128;
constexpr langres::TextId kToolBarTitles[] = {32237, 32238, 32239};
constexpr int32_t kToolBars[] = {langres::kStandardToolBar, langres::kTestToolBar, langres::kBookmarkToolBar};
constexpr CommandId kToolBarCommands[] = {command::kStandardToolBar, command::kTestToolBar, command::kBookmarkToolBar};

/// Draws the title that the keys have reached in the menu bar (after a lone Alt) as the title of an open menu: the
/// style marks only that one, and a person would not see where the arrows are.
class KeyboardTitleStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* title = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuBarItem || !title || !(title->state & State_Selected) || !widget || !widget->hasFocus()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem reached = *title;
        reached.state |= State_Sunken;
        QProxyStyle::drawControl(element, &reached, painter, widget);
    }
};

/// Lets the arrows stop on a greyed entry, whose prompt says why it is greyed, and marks the entry they stopped on as
/// it marks an enabled one, with its text still greyed: the person sees which entry the prompt is about.
class GreyedEntriesStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* entry = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const bool greyedUnderTheKeys = element == CE_MenuItem && entry && (entry->state & State_Selected) &&
                                        !(entry->state & State_Enabled) &&
                                        entry->menuItemType != QStyleOptionMenuItem::Separator;
        if (greyedUnderTheKeys) {
            // The mark alone, as an enabled entry has it; then the greyed entry over it.
            QStyleOptionMenuItem mark = *entry;
            mark.state |= State_Enabled;
            mark.palette.setCurrentColorGroup(widget && !widget->isActiveWindow() ? QPalette::Inactive
                                                                                  : QPalette::Active);
            mark.menuItemType = QStyleOptionMenuItem::Normal;
            mark.checkType = QStyleOptionMenuItem::NotCheckable;
            mark.text.clear();
            mark.icon = QIcon();
            QProxyStyle::drawControl(element, &mark, painter, widget);
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

/// The keys that go from source window to source window, all in the order of the Window menu.
const struct {
    QKeyCombination key;
    int step;
} kWindowKeys[] = {{Qt::CTRL | Qt::Key_F6, 1},
                   {Qt::CTRL | Qt::SHIFT | Qt::Key_F6, -1},
                   {Qt::CTRL | Qt::Key_Tab, 1},
                   {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1}};

/// The keys that move the keys from the source window to the output window and back.
const QKeyCombination kPaneKeys[] = {QKeyCombination(Qt::Key_F6), Qt::SHIFT | Qt::Key_F6};

/// Alt with a character that reached a line or a list as a key press is the letter of no enabled control or menu:
/// a person pressing it means no text, so it types nothing. AltGr is not Alt here, and where it comes as Ctrl+Alt it
/// still types.
class MenuLetterFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress ||
            !(qobject_cast<QLineEdit*>(target) || qobject_cast<QComboBox*>(target)))
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const Qt::KeyboardModifiers chord = key.modifiers() & (Qt::AltModifier | Qt::ControlModifier);
        return chord == Qt::AltModifier && !key.text().isEmpty();
    }
};

/// Whether the part takes the key as its own, before any command's shortcut, as the output window takes the copy key.
bool takesAsItsOwn(QObject& part, const QKeyEvent& key)
{
    QKeyEvent asked(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text());
    asked.ignore();
    QCoreApplication::sendEvent(&part, &asked);
    return asked.isAccepted();
}

/// The key of a greyed command reaches the window with the keys as a key press, since a greyed command takes none;
/// the frame says why it is greyed. The reasons are those of the source in front: a key that another part of the
/// frame, such as the output window, takes as its own has done its work there, and gets none.
class GreyedKeyFilter final : public QObject {
public:
    explicit GreyedKeyFilter(CMrvMainFrame& frame) : QObject(&frame), frame_(frame) {}

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        // Once for the key, as it reaches the part of the frame that has the keys, not again as it goes to its parents.
        if (event->type() != QEvent::KeyPress || target != frame_.focusWidget())
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (!frame_.mdiArea().isAncestorOf(frame_.focusWidget()) && takesAsItsOwn(*target, key))
            return false;
        frame_.sayWhyTheKeysCommandIsGreyed(key);
        return false;
    }

private:
    CMrvMainFrame& frame_;
};

bool isEscape(const QEvent& event)
{
    return event.type() == QEvent::KeyPress && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape &&
           static_cast<const QKeyEvent&>(event).modifiers() == Qt::NoModifier;
}

/// Gives the keys to the part of the window in front that had them last, the source's text as a rule, once the bar
/// holds them with no menu open.
void giveTheKeysBack(const QMenuBar& bar, const QMdiArea& area)
{
    QMdiSubWindow* window = area.activeSubWindow();
    if (!window || !bar.hasFocus() || bar.activeAction() || QApplication::activePopupWidget())
        return;
    QWidget* last = window->widget()->focusWidget();
    (last ? last : window->widget())->setFocus(Qt::OtherFocusReason);
}

/// The bar left by Escape gives the keys back to the window in front. It keeps them itself when it was reached by a
/// second menu's letter while marked: the toolkit then takes the bar as the place the keys came from.
class BarEscape final : public QObject {
public:
    BarEscape(QMenuBar& bar, QMdiArea& area) : QObject(&bar), bar_(bar), area_(area) { bar.installEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (target == &bar_ && isEscape(*event) && !QApplication::activePopupWidget())
            QTimer::singleShot(0, this, [this] { giveTheKeysBack(bar_, area_); });
        return false;
    }

private:
    QMenuBar& bar_;
    QMdiArea& area_;
};

/// Escape in a menu of the bar closes it and leaves the bar as well: the keys go back to the window in front at once,
/// so that what is typed next goes into the source rather than to the marked title, where a space would open the
/// menu again and a digit choose a window. Escape in a submenu goes back to its menu, as before.
class MenuEscape final : public QObject {
public:
    MenuEscape(QMenu& menu, QMenuBar& bar, QMdiArea& area) : QObject(&menu), bar_(bar), area_(area)
    {
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (forwarding_ || !isEscape(*event))
            return false;
        {
            const host::ScopedValue forwarding(forwarding_, true);
            QApplication::sendEvent(target, event);
        }
        if (!QApplication::activePopupWidget() && bar_.hasFocus() && bar_.activeAction()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&bar_, &escape);
            giveTheKeysBack(bar_, area_);
        }
        return true;
    }

private:
    QMenuBar& bar_;
    QMdiArea& area_;
    bool forwarding_ = false;
};

/// A floating tool bar is a palette: it tells the window manager that it takes no keys, and should it be activated all
/// the same, it hands the activation back to the main window, so that the keys stay with the source.
class PaletteActivation final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        auto* bar = qobject_cast<QToolBar*>(target);
        if (!bar)
            return false;
        // Each time it floats, or is dragged, the tool bar is given its window's flags anew, before it is shown.
        if (event->type() == QEvent::Show && bar->isWindow() && bar->windowHandle())
            bar->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus);
        if (event->type() == QEvent::WindowActivate && bar->isFloating() && bar->parentWidget())
            bar->parentWidget()->window()->activateWindow();
        return false;
    }
};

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

constexpr qsizetype kMostListed = 9;
constexpr langres::TextId kMoreWindows = 43290;
constexpr langres::TextId kMoreWindowsPrompt = 43291;
constexpr langres::TextId kSelectWindowCaption = 43292;
constexpr langres::TextId kOutputWindowHidden = 46626;
constexpr langres::TextId kIdlePrompt = 0xE001;
constexpr langres::TextId kSelectWindowLabel = 43293;

void activate(QMdiSubWindow* window)
{
    if (auto* frame = dynamic_cast<CMrvMdiWnd*>(window))
        frame->activateFrame();
}

void givePromptOfFirstEntry(QMenu& popup, CommandId firstEntry)
{
    const auto found = std::ranges::find(kPopupPrompts, firstEntry, &PopupPrompt::firstEntry);
    if (found != std::end(kPopupPrompts))
        popup.menuAction()->setStatusTip(qtText(found->prompt));
}

/// " (/home/anna/plant)" for an entry whose project shares its name with another of the home's list, as the windows'
/// titles name it; empty otherwise.
std::string folderBesideNamesakesOf(const CTODListElement& entry)
{
    const std::string project = entry.name.substr(0, entry.name.find('\\'));
    const std::filesystem::path folder = objapi::folderBesideNamesakes(
        entry.identity.EnvType, project, objapi::listedFolderOfEnvironment(entry.identity.EnvID));
    return folder.empty() ? std::string() : " (" + host::fromUtf8(folder.string()) + ")";
}

} // namespace

QAction* CMrvMainFrame::action(CommandId id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second.action;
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
    actions_[id] = {made, prompt};
    return made;
}

void CMrvMainFrame::addToolBarCommands()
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
}

void CMrvMainFrame::buildMenus()
{
    QMenu* popups[3] = {};
    for (const langres::MenuItem& item : langres::menuOf(langres::kMainMenu)) {
        if (item.level == 0) {
            popups[0] = menuBar()->addMenu(toQt(item.label));
            connect(popups[0], &QMenu::aboutToShow, this, [this] { refreshCommandStates(); });
            trackMenu(*popups[0]);
            new MenuEscape(*popups[0], *menuBar(), *mdiArea_);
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
    QApplication::instance()->installEventFilter(new MenuLetterFilter(this));
    QApplication::instance()->installEventFilter(new GreyedKeyFilter(*this));
    new BarEscape(*menuBar(), *mdiArea_);
    for (const auto& windowKey : kWindowKeys) {
        auto* go = new QAction(this);
        go->setShortcut(QKeySequence(windowKey.key));
        connect(go, &QAction::triggered, this, [this, step = windowKey.step] { stepWindow(step); });
        addAction(go);
    }
    for (const QKeyCombination key : kPaneKeys) {
        auto* go = new QAction(this);
        go->setShortcut(QKeySequence(key));
        connect(go, &QAction::triggered, this, [this] { switchPane(); });
        addAction(go);
    }
    auto* titleStyle = new KeyboardTitleStyle;
    titleStyle->setParent(menuBar());
    menuBar()->setStyle(titleStyle);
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
    auto* palette = new PaletteActivation(this);
    for (size_t bar = 0; bar < std::size(kToolBars); ++bar) {
        QToolBar* made = addToolBar(qtText(kToolBarTitles[bar]));
        made->setObjectName(QStringLiteral("ToolBar%1").arg(kToolBars[bar]));
        made->setIconSize(QSize(16, 16));
        made->setToolButtonStyle(Qt::ToolButtonIconOnly);
        made->installEventFilter(palette);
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

namespace {

/// The last tool bar of a row reaches to the end of the row; what lies past its last button is the docking strip.
bool isPastTheButtons(const QToolBar& bar, const QPoint& global)
{
    const QPoint at = bar.mapFromGlobal(global);
    const bool isAcross = bar.orientation() == Qt::Horizontal;
    int end = -1;
    for (QAction* action : bar.actions()) {
        const QRect place = bar.actionGeometry(action);
        if (!place.isEmpty())
            end = std::max(end, isAcross ? place.right() : place.bottom());
    }
    return end >= 0 && (isAcross ? at.x() : at.y()) > end;
}

} // namespace

// The frame's menu is for what lies on the frame itself: the window area, the status bar and the bars' docking strips.
// A tool bar or the output window lies on its bar, a source on its window, and a right click there opens nothing.
void CMrvMainFrame::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at = event->globalPos();
    const QWidget* under = QApplication::widgetAt(at);
    const auto* bar = qobject_cast<const QToolBar*>(under);
    const bool liesOnTheFrame =
        under && (under == this || under == mdiArea_ || under == mdiArea_->viewport() || under == statusBar_ ||
                  statusBar_->isAncestorOf(under) || (bar && isPastTheButtons(*bar, at)));
    if (liesOnTheFrame)
        showContextMenu(ContextMenu::Frame, at);
}

void CMrvMainFrame::trackMenu(QMenu& menu)
{
    menu.installEventFilter(this);
    auto* greyedStyle = new GreyedEntriesStyle;
    greyedStyle->setParent(&menu);
    menu.setStyle(greyedStyle);
    connect(&menu, &QMenu::hovered, this, [this, &menu](QAction* entry) {
        // An entry's action is hovered on its tool button too, with the menu closed: no entry is tracked then, or F1
        // anywhere later would show the help of that button's command.
        if (!menu.isVisible())
            return;
        // A menu shows no prompt for a disabled entry that the keys reach; its prompt says why it is disabled.
        if (!entry->isEnabled() && !entry->statusTip().isEmpty())
            statusBar_->showMessage(entry->statusTip());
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

void CMrvMainFrame::trackOwnMenu(QMenu& menu)
{
    trackMenu(menu);
    // The prompt of an entry goes to the menu that the entry comes from, and this one comes from no bar.
    connect(&menu, &QMenu::hovered, this,
            [this](const QAction* entry) { statusBar_->showMessage(entry->statusTip()); });
    connect(&menu, &QMenu::aboutToHide, statusBar_, &QStatusBar::clearMessage);
}

bool CMrvMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A menu shows no prompt for a disabled entry; its prompt says why it is disabled, so it is shown all the same.
    if (auto* menu = qobject_cast<QMenu*>(watched); menu && event->type() == QEvent::MouseMove) {
        const QAction* entry = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (entry && !entry->isEnabled() && !entry->statusTip().isEmpty())
            statusBar_->showMessage(entry->statusTip());
    }
    // F1 on a menu entry asks for the help of its command.
    const bool isHelpKey = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
                           static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (!isHelpKey || !qobject_cast<QMenu*>(watched))
        return QMainWindow::eventFilter(watched, event);
    CommandId tracked = trackingId_;
    // An entry that opens a submenu tells of what its entries do: it has the help of its first command.
    if (const QAction* active = static_cast<QMenu*>(watched)->activeAction(); active && active->menu()) {
        for (const QAction* entry : active->menu()->actions()) {
            if (const CommandId id = entry->data().toInt()) {
                tracked = id;
                break;
            }
        }
    }
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    trackingId_ = tracked;
    runCommand(command::kHelp);
    trackingId_ = 0;
    return true;
}

void CMrvMainFrame::RenameRecentObject(const objapi::Identity& object, std::string_view oldName,
                                       std::string_view newName)
{
    recentObjects().rename(object, oldName, newName);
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
            toQt(RecentObjects::displayText(entries[index].name) + folderBesideNamesakesOf(entries[index]))
                .replace(u'&', QStringLiteral("&&")));
        QAction* entry = recentMenu_->addAction(text);
        entry->setStatusTip(promptOf(command::kFirstRecentObject).first);
        entry->setData(command::kFirstRecentObject + static_cast<CommandId>(index));
        connect(entry, &QAction::triggered, this, [this, index] { OnRecentObject(index); });
    }
    recentMenu_->setEnabled(!entries.empty());
}

void CMrvMainFrame::fillWindowMenu()
{
    for (QAction* entry : std::exchange(windowEntries_, {})) {
        windowMenu_->removeAction(entry);
        delete entry;
    }
    const QList<QMdiSubWindow*> listed = listedWindows();
    if (listed.empty())
        return;
    QMdiSubWindow* const active = mdiArea_->currentSubWindow();
    QList<QMdiSubWindow*> shown = listed.first(std::min(listed.size(), kMostListed));
    // The active window is always on the menu: past the ninth, in the ninth's place.
    if (listed.contains(active) && !shown.contains(active))
        shown.back() = active;
    windowEntries_.push_back(windowMenu_->addSeparator());
    for (qsizetype index = 0; index < shown.size(); ++index) {
        QMdiSubWindow* window = shown[index];
        QAction* entry = windowMenu_->addAction(
            QStringLiteral("&%1 %2").arg(index + 1).arg(window->windowTitle().replace(u'&', QStringLiteral("&&"))));
        // Only the active window carries a mark; the others are no options to tick.
        entry->setCheckable(window == active);
        entry->setChecked(window == active);
        connect(entry, &QAction::triggered, this, [window = QPointer<QMdiSubWindow>(window)] { activate(window); });
        windowEntries_.push_back(entry);
    }
    if (listed.size() > kMostListed) {
        QAction* more = windowMenu_->addAction(qtText(kMoreWindows));
        more->setStatusTip(qtText(kMoreWindowsPrompt));
        connect(more, &QAction::triggered, this, [this] { chooseWindow(); });
        windowEntries_.push_back(more);
    }
}

QList<QMdiSubWindow*> CMrvMainFrame::listedWindows() const
{
    // A source opened for a make has a window that nobody sees.
    QList<QMdiSubWindow*> listed = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    listed.removeIf([](const QMdiSubWindow* window) { return window->isHidden(); });
    // A window that took the place of another, as after Save As, stands where that one stood.
    const auto rank = [](const QMdiSubWindow* window) {
        const auto* frame = dynamic_cast<const CMrvMdiWnd*>(window);
        return frame ? frame->openingRank() : std::numeric_limits<uint64_t>::max();
    };
    std::ranges::stable_sort(listed, {}, rank);
    return listed;
}

void CMrvMainFrame::stepWindow(int step)
{
    const QList<QMdiSubWindow*> listed = listedWindows();
    if (listed.empty())
        return;
    const qsizetype count = listed.size();
    const qsizetype at = listed.indexOf(mdiArea_->currentSubWindow());
    const qsizetype next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
    mdiArea_->setActiveSubWindow(listed[next]);
}

// Of two panes the next one is the other, whichever way the key goes: the output window while it is shown, else the
// source window in front, which gets back the part that had its keys last.
bool CMrvMainFrame::sayWhyTheKeysCommandIsGreyed(const QKeyEvent& key)
{
    const QKeySequence pressed(key.keyCombination());
    const auto greyedOfKey = [&]() -> const MadeAction* {
        const MadeAction* greyed = nullptr;
        for (const auto& [id, entry] : actions_) {
            if (!entry.action->shortcuts().contains(pressed))
                continue;
            if (entry.action->isEnabled())
                return nullptr;
            greyed = &entry;
        }
        return greyed;
    };
    // Most keys are no command's: the states are brought up to date only for one that is.
    if (!greyedOfKey())
        return false;
    if (statesStale_)
        refreshCommandStates();
    const MadeAction* greyed = greyedOfKey();
    if (!greyed || greyed->action->statusTip().isEmpty() || greyed->action->statusTip() == greyed->prompt)
        return false;
    statusBar_->showMessage(greyed->action->statusTip());
    const QLabel* caret = statusBar_->pane(command::kCaretPane);
    greyedKeyWords_ =
        GreyedKeyWords{greyed->action->data().toInt(), greyed->action->statusTip(), caret ? caret->text() : QString()};
    return true;
}

void CMrvMainFrame::switchPane()
{
    CToolError& messages = outputBar_->messageList();
    if (QApplication::focusWidget() != &messages) {
        // A hidden window is not shown behind the person's back: the status line says how to show it.
        if (outputBar_->isVisible())
            outputBar_->focusMessages();
        else
            SetStatusText(langres::text(kOutputWindowHidden).c_str());
        return;
    }
    QMdiSubWindow* window = mdiArea_->currentSubWindow();
    if (!window)
        return;
    activateWindow();
    QWidget* last = window->widget()->focusWidget();
    (last ? last : window->widget())->setFocus(Qt::OtherFocusReason);
}

void CMrvMainFrame::watchOutputBarShown()
{
    connect(outputBar_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            statusBar_->takeBackLastingMessage(qtText(kOutputWindowHidden), qtText(kIdlePrompt));
    });
}

void CMrvMainFrame::chooseWindow()
{
    QDialog dialog(this);
    dialog.setWindowTitle(qtText(kSelectWindowCaption));
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("Windows"));
    auto* label = new QLabel(qtText(kSelectWindowLabel));
    label->setBuddy(list);
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* window : listedWindows()) {
        list->addItem(window->windowTitle());
        if (window == mdiArea_->currentSubWindow())
            list->setCurrentRow(list->count() - 1);
        windows.push_back(window);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (windowUser().execute(dialog) != QDialog::Accepted || list->currentRow() < 0)
        return;
    activate(windows[list->currentRow()]);
}

void CMrvMainFrame::OnRecentObject(size_t index)
{
    constexpr langres::TextId kVanished = 32312;
    constexpr langres::TextId kUnreachable = 46440;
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
    if (const WaitCursor wait; path.Prepare(&vanished)) {
        const size_t slash = entry.name.rfind('\\');
        const std::string shortName = slash == std::string::npos ? std::string() : entry.name.substr(slash + 1);
        // A name that differs means that the object was renamed behind the workbench's back. The whole name, since the
        // path keeps only the start of a long one, as a make file may have.
        vanished = shortName != objapi::nameOf(path.GetHObject());
        if (!vanished) {
            // A source that a make holds hidden becomes the person's window: the make leaves it open.
            if (CMrvQuelleDoc* document = theApp.OpenPreparedObject()) {
                document->SetHiddenOpen(false);
                theApp.GetDocTemplate()->ShowDocument(*document);
            }
        }
    }
    theApp.state.openState = OpenState::Idle;
    if (!vanished)
        return;
    user_->raiseMainWindow();
    const size_t first = entry.name.find('\\');
    const size_t last = entry.name.rfind('\\');
    const std::string project = entry.name.substr(0, first);
    const std::string name = last == std::string::npos ? entry.name : entry.name.substr(last + 1);
    // A project whose folder is gone, as on a disk that is not mounted, may come back with it: the entry stays.
    const std::filesystem::path folder = objapi::listedFolderOfEnvironment(entry.identity.EnvID);
    if (std::error_code error; !folder.empty() && !std::filesystem::exists(folder, error)) {
        // F1 in its box explains the Recent list, whichever way the entry was chosen.
        user_->tellExplainedBy(helpContextOfCommand(command::kFirstRecentObject), langres::text(kApplicationName),
                               langres::format(kUnreachable, name, project, host::fromUtf8(folder.string())));
        return;
    }
    user_->tell(langres::text(kApplicationName), langres::format(kVanished, name, project));
    recent.remove(index);
    recent.save();
    fillRecentMenu();
}
