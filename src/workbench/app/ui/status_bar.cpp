// The status bar.
#include "workbench/app/ui/status_bar.h"

#include "langres/langres.h"
#include "workbench/app/ui/qt_text.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>

using namespace workbench;

namespace {

// Shows the panes of the status bar and, left of them, a message that the class fits and paints
// itself. update() asks the router for the state of each pane, then colours the mode pane and
// checks whether a state message has had its time. Under a passing prompt lies the lasting
// message, which returns when the prompt is cleared. A state message is a lasting message that
// also remembers its predecessor and gives way to it once its mode has come and gone.
constexpr CommandId kPanes[] = {command::kModePane, command::kCaretPane, command::kEditModePane, command::kModifiedPane,
                                command::kUserPane};

/// The texts of the modes, in the order in which they are matched; -1 has none.
constexpr langres::TextId kModeTexts[] = {33029, 33024, 33023, 33026, -1, 33025, 33027, 33028};
// The mode assumed when a text matches none of the table.
constexpr langres::TextId kLastMode = 33028;

struct ModeColours {
    langres::TextId mode;
    QColor background;
};

// A mode that is not listed here keeps the plain look of a pane.
const ModeColours kModeColours[] = {
    {33023, QColor(255, 255, 0)},
    {33024, QColor(0, 255, 0)},
    {33029, QColor(255, 0, 0)},
};

/// A pane of a fixed size does not have the bar laid out again when its text changes: it only grows, when a text
/// needs more room than it has.
void fitPane(QLabel& label)
{
    // The size fixed last time is also the minimum, so it serves as the floor: a pane 80 wide
    // stays 80 for a text that needs 60, and becomes 95 for one that needs 95.
    const QSize wanted = label.sizeHint().expandedTo(label.minimumSize());
    if (label.minimumSize() != wanted || label.maximumSize() != wanted)
        label.setFixedSize(wanted);
}

} // namespace

CMRVStatusBar::CMRVStatusBar()
{
    setObjectName(QStringLiteral("StatusBar"));
    for (CommandId id : kPanes) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("pane%1").arg(id));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setContentsMargins(4, 0, 4, 0);
        // The bar becomes the parent of the label and deletes it.
        addPermanentWidget(label);
        panes_[id] = label;
    }
    // The mode pane is as wide as its widest text.
    int widest = 0;
    for (langres::TextId mode : kModeTexts) {
        if (mode != -1)
            widest = std::max(widest, fontMetrics().horizontalAdvance(qtText(mode)));
    }
    // Both minimum widths have to be set before fitPane() runs below, which takes them as the
    // floor and fixes the size.
    panes_[command::kModePane]->setMinimumWidth(widest + 16);
    panes_[command::kCaretPane]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Ln 00000 Col 000")));
    for (const auto& [id, label] : panes_)
        fitPane(*label);
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& message) { onMessageChanged(message); });
}

// Drops a waiting state message, so its predecessor no longer comes back. The text is stored
// before it is shown: showMessage() signals the change at once, and for an empty text
// onMessageChanged() would otherwise bring the old message back.
void CMRVStatusBar::showLastingMessage(const QString& text)
{
    stateMessage_.reset();
    lastingMessage_ = text;
    showMessage(text);
}

// Does nothing if another lasting message has replaced `text` in the meantime.
void CMRVStatusBar::takeBackLastingMessage(const QString& text, const QString& idle)
{
    if (lastingMessage_ != text)
        return;
    if (currentMessage() == text) {
        showLastingMessage(idle);
        return;
    }
    // A prompt covers the message just now. It stays, and `idle` appears when it is cleared.
    stateMessage_.reset();
    lastingMessage_ = idle;
}

void CMRVStatusBar::showStateMessage(const QString& text, int32_t modeId)
{
    // Collected before the call below, which overwrites lastingMessage_ and resets stateMessage_.
    StateMessage state{modeId, false, lastingMessage_};
    showLastingMessage(text);
    stateMessage_ = std::move(state);
    followModeOfStateMessage();
}

void CMRVStatusBar::controllerStateChanged()
{
    // The exchange moves the state out first. showLastingMessage() resets stateMessage_, which
    // would destroy the text while it is still being read.
    if (stateMessage_)
        showLastingMessage(std::exchange(stateMessage_, std::nullopt)->before);
}

// The message goes only after its mode has been seen and then left. For mode 33024, a pane that
// still reads 33023 changes nothing, 33024 marks the mode as seen, and the next other mode
// restores the earlier message.
void CMRVStatusBar::followModeOfStateMessage()
{
    // The mode pane may still show the state from before the message until its test reads the controller again.
    const QLabel& label = *panes_[command::kModePane];
    if (!stateMessage_ || label.text().isEmpty() || !label.isEnabled())
        return;
    if (modeId_ == stateMessage_->modeId)
        stateMessage_->modeSeen = true;
    else if (stateMessage_->modeSeen)
        controllerStateChanged();
}

void CMRVStatusBar::onMessageChanged(const QString& message)
{
    // A prompt that is taken away leaves the pane as it was before the prompt.
    if (message.isEmpty() && !lastingMessage_.isEmpty()) {
        // This signals again, now with a text, and that second call makes the room.
        showMessage(lastingMessage_);
        return;
    }
    makeRoomForMessage();
}

void CMRVStatusBar::makeRoomForMessage()
{
    fitMessage();
    // Qualified, because the update() of this class, which takes a router, hides the one that asks
    // for a repaint.
    QWidget::update();
}

void CMRVStatusBar::fitMessage()
{
    // The panes keep their places; a message longer than the room left of them is cut there, and its tip holds it.
    const QString message = currentMessage();
    shownMessage_ = fontMetrics().elidedText(message, Qt::ElideRight, messageArea().width());
    const QString tip = shownMessage_ != message ? message : QString();
    // This runs at each paint as well, so the tip is set only when it differs.
    if (toolTip() != tip)
        setToolTip(tip);
}

// Ends six pixels before the leftmost visible pane: with that pane at 300 and the bar starting at
// 0, the area runs from 6 to 294. Hidden panes take no room from it.
QRect CMRVStatusBar::messageArea() const
{
    constexpr int kLeft = 6;
    constexpr int kBeforePane = 6;
    int right = contentsRect().right() - kLeft;
    for (const auto& [id, label] : panes_)
        if (label->isVisible())
            right = std::min(right, label->geometry().left() - kBeforePane);
    const QRect inside = contentsRect();
    return QRect(QPoint(inside.left() + kLeft, inside.top()), QPoint(right, inside.bottom()));
}

// Does not call the base class, which would draw the message in its own way, uncut. The panel is
// painted first, as the frames and the text lie on it.
void CMRVStatusBar::paintEvent(QPaintEvent*)
{
    // The panes may have been laid out anew since the message came.
    fitMessage();
    QPainter painter(this);
    QStyleOption panel;
    panel.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &panel, &painter, this);
    for (const auto& [id, label] : panes_) {
        if (!label->isVisible())
            continue;
        QStyleOption frame;
        frame.rect = label->geometry().adjusted(-2, -1, 2, 1);
        frame.palette = palette();
        frame.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, label);
    }
    painter.setPen(palette().windowText().color());
    painter.drawText(messageArea(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shownMessage_);
}

void CMRVStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    makeRoomForMessage();
}

// Null for a command that has no pane.
QLabel* CMRVStatusBar::pane(CommandId id) const
{
    const auto found = panes_.find(id);
    return found == panes_.end() ? nullptr : found->second;
}

void CMRVStatusBar::update(const CommandRouter& router, const CommandRouter::Route& route)
{
    bool isResized = false;
    for (const auto& [id, label] : panes_) {
        const CommandState state = router.stateOf(id, route);
        const QString text = state.enabled && state.text ? toQt(*state.text) : QString();
        // Without a text, modeId_ keeps the last mode; the steps that use it check for an empty or
        // disabled pane themselves.
        if (id == command::kModePane && state.enabled && state.text)
            OnSetModeText(*state.text);
        if (label->text() != text) {
            const int width = label->width();
            label->setText(text);
            fitPane(*label);
            isResized = isResized || label->width() != width;
        }
        label->setEnabled(state.enabled);
    }
    // A pane that has grown moves the edge of the message area.
    if (isResized)
        makeRoomForMessage();
    // Both calls read the text and the enabled state of the mode pane, so they follow the loop
    // that sets them.
    paintModePane();
    followModeOfStateMessage();
}

// Turns the text of the pane back into its id by comparing it with the texts of the current
// language; the first match wins.
void CMRVStatusBar::OnSetModeText(std::string_view text)
{
    modeId_ = kLastMode;
    for (langres::TextId mode : kModeTexts) {
        if (mode != -1 && langres::text(mode) == text) {
            modeId_ = mode;
            break;
        }
    }
}

void CMRVStatusBar::paintModePane()
{
    QLabel* label = panes_[command::kModePane];
    QString sheet;
    for (const ModeColours& colours : kModeColours) {
        if (colours.mode == modeId_ && label->isEnabled() && !label->text().isEmpty())
            sheet = QStringLiteral("QLabel { background: %1; color: black; }").arg(colours.background.name());
    }
    // Setting a style sheet makes Qt style the label anew, so an unchanged one is left alone.
    if (label->styleSheet() != sheet)
        label->setStyleSheet(sheet);
}

// Accepted, so that the double click does not go on to the parent window.
void CMRVStatusBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}
