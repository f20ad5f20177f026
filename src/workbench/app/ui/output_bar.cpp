// The output bar and its message list.
#include "workbench/app/ui/output_bar.h"

#include "langres/langres.h"
#include "langres/menus.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/message_entry.h"
#include "workbench/compile/message_list.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>

#include <algorithm>

namespace workbench {
namespace {

constexpr langres::TextId kOutputTitle = 41003;
constexpr langres::TextId kMessagesTab = 41004;
constexpr langres::TextId kDetailTab = 41005;

constexpr int kEntryRole = Qt::UserRole;
/// The help of the message list as a whole.
constexpr uint32_t kListHelp = 0x20082;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
/// Text that would vanish in the window's background.
const QColor kOnBackground(192, 192, 192);

/// The colour of a line: red and blue are fixed, grey and plain text are the palette's.
QColor colourOf(const CErrEntry& entry, const QPalette& palette)
{
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    if (const auto* line = dynamic_cast<const CErrSys*>(&entry)) {
        switch (line->GetSeverity()) {
        case LineSeverity::Failure: return kRed;
        case LineSeverity::MakeFile: return kBlue;
        case LineSeverity::Plain: return palette.color(QPalette::Text);
        }
        return grey;
    }
    return entry.GetKind() == MessageKind::Warning ? grey : palette.color(QPalette::Text);
}

bool isItalic(const CErrEntry& entry)
{
    const auto* line = dynamic_cast<const CErrSys*>(&entry);
    return line && line->GetSeverity() == LineSeverity::Failure;
}

/// Draws a line in the colour and font of its entry, across the whole extent of the list.
class LineDelegate final : public QStyledItemDelegate {
public:
    explicit LineDelegate(CToolError& list) : QStyledItemDelegate(&list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), list_.horizontalExtent()));
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const CErrEntry* entry = list_.entryAt(index.row());
        if (!entry)
            return;
        option->textElideMode = Qt::ElideNone;
        option->font.setItalic(isItalic(*entry));
        QColor colour = colourOf(*entry, option->palette);
        if (colour == option->palette.color(QPalette::Base))
            colour = kOnBackground;
        option->palette.setColor(QPalette::Text, colour);
        // The selected line is drawn in the highlight colours whether or not the list holds the keys.
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            option->palette.setColor(QPalette::Inactive, role, option->palette.color(QPalette::Active, role));
    }

private:
    CToolError& list_;
};

} // namespace

CToolError::CToolError()
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setItemDelegate(new LineDelegate(*this));
    OnParametersChanged();
    // A click moves the current line before it selects it: the view is taken once the selection has followed.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { rememberView(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { rememberView(); });

    const auto owner = [this] { return shownList() ? shownList()->GetDocument() : nullptr; };
    commands_.on(
        command::kGoToMessage, [this] { goToSelected(); },
        [this] {
            const CErrEntry* entry = selectedEntry();
            return entry && entry->GetKind() >= MessageKind::Error;
        });
    commands_.on(
        command::kPreviousError,
        [this, owner] {
            owner()->messages().GoToPreviousError();
            followIntoSource();
        },
        [owner] { return owner() && owner()->messages().HasPreviousError(); });
    commands_.on(
        command::kNextError,
        [this, owner] {
            owner()->messages().GoToNextError();
            followIntoSource();
        },
        [owner] { return owner() && owner()->messages().HasNextError(); });
    commands_.on(command::kShowWarnings, [this] {
        theSettings.SetErrShowWarnings(!theSettings.GetErrShowWarnings());
        if (count() && shownList())
            shownList()->Refill(false);
    });
    commands_.onUpdate(command::kShowWarnings,
                       [](CommandState& state) { state.checked = theSettings.GetErrShowWarnings(); });
    commands_.on(command::kErrorsBeforeWarnings, [this] {
        theSettings.SetErrBeforeWarnings(!theSettings.GetErrBeforeWarnings());
        if (count() && shownList()) {
            shownList()->Resort();
            shownList()->Refill(false);
        }
    });
    commands_.onUpdate(command::kErrorsBeforeWarnings,
                       [](CommandState& state) { state.checked = theSettings.GetErrBeforeWarnings(); });
}

CErrEntry* CToolError::entryAt(int row) const
{
    const QListWidgetItem* line = item(row);
    return line ? static_cast<CErrEntry*>(line->data(kEntryRole).value<void*>()) : nullptr;
}

CErrEntry* CToolError::selectedEntry() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : entryAt(row(selected.front()));
}

QString CToolError::lineText(const CErrEntry& entry)
{
    return toQt(shownText(entry));
}

void CToolError::clear()
{
    isClearing_ = true;
    QListWidget::clear();
    linesWidth_ = 0;
    isClearing_ = false;
}

bool CToolError::isShown(const CErrEntry& entry) const
{
    return entry.GetKind() != MessageKind::Warning || theSettings.GetErrShowWarnings();
}

void CToolError::insertAt(int row, CErrEntry& entry)
{
    auto* line = new QListWidgetItem(lineText(entry));
    line->setData(kEntryRole, QVariant::fromValue(static_cast<void*>(&entry)));
    insertItem(row, line);
    linesWidth_ = std::max(linesWidth_, widthOf(entry));
}

// As wide as the text with one letter more.
int CToolError::widthOf(const CErrEntry& entry) const
{
    return fontMetrics().horizontalAdvance(lineText(entry)) + fontMetrics().horizontalAdvance(u'W');
}

// A hidden warning widens the list too.
void CToolError::widenFor(const CErrEntry& entry)
{
    const int width = widthOf(entry);
    if (width <= extent_)
        return;
    extent_ = width;
    scheduleDelayedItemsLayout();
}

void CToolError::InsertEntryAfter(const CErrEntry* after, CErrEntry& entry)
{
    if (!isShown(entry)) {
        widenFor(entry);
        return;
    }
    insertAt(after ? rowBehind(*after) : count(), entry);
    widenFor(entry);
}

int CToolError::rowOf(const CErrEntry& entry) const
{
    for (int row = count() - 1; row >= 0; --row) {
        if (entryAt(row) == &entry)
            return row;
    }
    return -1;
}

// A warning that the filter hides has no row: the entry goes behind the nearest one before it in the list that has.
int CToolError::rowBehind(const CErrEntry& after) const
{
    if (const int row = rowOf(after); row >= 0 || !shownList())
        return row >= 0 ? row + 1 : count();
    const CErrList::Entries& entries = shownList()->GetEntries();
    auto listed = std::ranges::find(entries, &after, &std::unique_ptr<CErrEntry>::get);
    if (listed == entries.end())
        return count();
    while (listed != entries.begin()) {
        if (const int row = rowOf(**--listed); row >= 0)
            return row + 1;
    }
    return 0;
}

void CToolError::InsertEntryBefore(const CErrEntry* before, CErrEntry& entry)
{
    if (!isShown(entry))
        return;
    if (!before) {
        insertAt(0, entry);
    } else {
        for (int row = count() - 1; row >= 0; --row) {
            if (entryAt(row) == before)
                insertAt(row, entry);
        }
    }
    widenFor(entry);
}

bool CToolError::SelectEntry(const CErrEntry* entry)
{
    if (!entry) {
        clearSelection();
        return false;
    }
    for (int row = 0; row < count(); ++row) {
        if (entryAt(row) == entry) {
            setCurrentRow(row);
            scrollToItem(item(row));
            return true;
        }
    }
    return false;
}

bool CToolError::RemoveEntry(const CErrEntry& entry)
{
    for (int row = count() - 1; row >= 0; --row) {
        if (entryAt(row) == &entry)
            delete takeItem(row);
    }
    return true;
}

int32_t CToolError::topLine() const
{
    return verticalScrollBar()->value();
}

// The list lays out added lines only when events are next served, and until then its scroll bar does not reach them.
void CToolError::setTopLine(int32_t line)
{
    verticalScrollBar()->setValue(line);
    pendingTopLine_.reset();
    if (line > verticalScrollBar()->maximum())
        pendingTopLine_ = line;
}

int32_t CToolError::selectedLine() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

void CToolError::selectLine(int32_t line)
{
    if (line >= 0 && line < count())
        setCurrentRow(line);
    else
        clearSelection();
}

void CToolError::updateGeometries()
{
    QListWidget::updateGeometries();
    keepLinesInView();
    if (const auto line = std::exchange(pendingTopLine_, std::nullopt))
        verticalScrollBar()->setValue(*line);
}

// The range stays as wide as the widest entry ever was, but a list refilled with shorter lines is not left scrolled
// past the end of all of them.
void CToolError::keepLinesInView()
{
    QScrollBar& bar = *horizontalScrollBar();
    const int lastUseful = std::max(0, linesWidth_ - viewport()->width());
    if (bar.value() > lastUseful)
        bar.setValue(lastUseful);
}

void CToolError::rememberView()
{
    if (!isClearing_ && shownList())
        shownList()->RememberView(selectedEntry(), topLine());
}

void CToolError::goToSelected()
{
    CErrEntry* entry = selectedEntry();
    if (!entry || !shownList())
        return;
    shownList()->SetCurrentEntry(entry, true);
    followIntoSource();
}

void CToolError::followIntoSource()
{
    CMrvMainFrame* frame = mainFrame();
    const CMrvQuelleDoc* source = frame ? frame->activeDocument() : nullptr;
    // A make's messages keep the focus while they lead from source to source; the status line says so, as the
    // source's window has come to the front and shows the message's place.
    if (source && source->GetMakeErrorWindow() == this) {
        constexpr langres::TextId kKeysStayInTheMakesList = 48286;
        setFocus();
        if (CErrList* list = shownList())
            list->SetStatusText(langres::format(kKeysStayInTheMakesList, list->GetStatusText()));
        return;
    }
    // Floating, the list is a window of its own: the caret placed in the source takes the keys only once the main
    // window is active again.
    const CErrEntry* shown = shownList() ? shownList()->GetCurrentEntry() : nullptr;
    if (shown && shown->GetLine() > 0 && window() != frame && !frame->isActiveWindow())
        frame->activateWindow();
}

void CToolError::OnParametersChanged()
{
    // The editor font's face, size and weight; its slant and lines are the editor's own.
    const LOGFONT& editorFont = theSettings.GetEditorFont();
    QFont lines = toQFontOfItsWeight(editorFont);
    lines.setStyleHint(QFont::SansSerif);
    lines.setItalic(false);
    lines.setUnderline(false);
    lines.setStrikeOut(false);
    setFont(lines);
    if (count() && shownList())
        shownList()->Resort();
}

void CToolError::showHelp()
{
    if (selectedItems().isEmpty()) {
        user().showHelp(kListHelp);
        return;
    }
    if (const CErrEntry* entry = selectedEntry())
        entry->ShowHelp();
}

void CToolError::showHelpAt(const QPoint& point)
{
    const QModelIndex line = indexAt(point);
    // Outside the lines, as below the last one, the list's own help; a list without lines has none, and the window's
    // is shown, as on any part of it without its own.
    if (!line.isValid() && count() > 0) {
        user().showHelp(kListHelp);
        return;
    }
    if (!line.isValid()) {
        CMrvMainFrame* frame = mainFrame();
        user().showHelp(frame ? frame->OnHelpHitTest() : 0);
        return;
    }
    if (const CErrEntry* entry = entryAt(line.row()))
        entry->ShowHelp();
    else
        user().showHelp(kListHelp);
}

bool CToolError::viewportEvent(QEvent* event)
{
    // In help mode every point of the list has help: a message's own, else the list's, or the window's in a list
    // without lines.
    if (answerHelpMode(event, [this](const QPoint& point) { showHelpAt(point); }))
        return true;
    return QListWidget::viewportEvent(event);
}

bool CToolError::event(QEvent* event)
{
    // F1 here asks about the message, not for the contents that the menu binds it to; the copy key copies the line,
    // not what the source has selected.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if ((key.key() == Qt::Key_F1 && key.modifiers() == Qt::NoModifier) || key.matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
    }
    return QListWidget::event(event);
}

// With no line selected, as right after a compile, the list's current line is only where the focus put it, at the top,
// and a move from it would pass the first line or do nothing: Home and Down pick the first line, End and Up the last.
bool CToolError::pickFirstOrLastLine(const QKeyEvent& event)
{
    if (event.modifiers() != Qt::NoModifier || count() == 0 || !selectedItems().isEmpty())
        return false;
    int row = 0;
    switch (event.key()) {
    case Qt::Key_Home:
    case Qt::Key_Down: break;
    case Qt::Key_End:
    case Qt::Key_Up: row = count() - 1; break;
    default: return false;
    }
    setCurrentRow(row);
    scrollToItem(item(row));
    return true;
}

void CToolError::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        showHelp();
        return;
    }
    // Enter goes when it comes up again, once however long it is held; one pressed elsewhere does nothing here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat())
            enterPressed_ = true;
        return;
    }
    if (pickFirstOrLastLine(*event))
        return;
    // The lines are one column: Left and Right bring the ends of wide lines into view.
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && event->modifiers() == Qt::NoModifier) {
        QScrollBar& bar = *horizontalScrollBar();
        bar.triggerAction(event->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                       : QAbstractSlider::SliderSingleStepAdd);
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CToolError::keyReleaseEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (std::exchange(enterPressed_, false))
            goToSelected();
        return;
    }
    QListWidget::keyReleaseEvent(event);
}

// A right click only takes the focus: the line chosen before stays selected for the menu's Go To. So does a click below
// the last line, where a double click goes to the line chosen before.
void CToolError::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton && indexAt(event->position().toPoint()).isValid()) {
        QListWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

// Anywhere in the list, also below its last line: the list handles the click first, then the selected message is
// gone to.
void CToolError::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        goToSelected();
}

void CToolError::contextMenuEvent(QContextMenuEvent* event)
{
    if (!shownList() || !shownList()->GetDocument())
        return;
    const CommandRouter router([this] { return CommandRouter::Route{&commands_}; });
    QMenu menu(this);
    for (const langres::MenuItem& item : langres::menuOf(langres::kMessageListMenu)) {
        if (!item.command) {
            menu.addSeparator();
            continue;
        }
        const CommandState state = router.stateOf(item.command);
        QAction* action = menu.addAction(toQt(item.label));
        action->setEnabled(state.enabled);
        action->setCheckable(state.checked);
        action->setChecked(state.checked);
        const CommandId id = item.command;
        connect(action, &QAction::triggered, this, [router, id] { router.execute(id); });
    }
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    menu.exec(at);
}

QSize CToolError::sizeHint() const
{
    // The bar's own size as it is first docked, 200 x 50, with the list's frame around it.
    constexpr QSize kFirstSize(200, 50);
    return kFirstSize + QSize(2 * frameWidth(), 2 * frameWidth());
}

OutputBar::OutputBar(QWidget* parent)
    : QDockWidget(qtText(kOutputTitle), parent), tabs_(new QTabWidget), list_(new CToolError), detail_(new QWidget)
{
    setObjectName(QStringLiteral("OutputBar"));
    setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    tabs_->setTabPosition(QTabWidget::South);
    tabs_->setDocumentMode(true);
    tabs_->addTab(list_, qtText(kMessagesTab));
    // Nothing writes into the detail pane: it shows the window colour alone.
    detail_->setAutoFillBackground(true);
    detail_->setBackgroundRole(QPalette::Base);
    tabs_->addTab(detail_, qtText(kDetailTab));
    tabs_->setCurrentWidget(list_);
    setWidget(tabs_);
}

QWidget* OutputBar::activeTab() const
{
    return tabs_->currentWidget();
}

void OutputBar::focusMessages()
{
    tabs_->setCurrentWidget(list_);
    QWidget* window = list_->window();
    window->raise();
    window->activateWindow();
    list_->setFocus(Qt::OtherFocusReason);
}

} // namespace workbench
