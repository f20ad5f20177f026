/*
 * Shows debug values beside the text, each row level with its line of the text pane. The marks are
 * the one stored state: runs, positions and widths are worked out from them afresh for each paint
 * or query. A line's marks become styled runs in column order, and the runs become pieces placed
 * within the pane's width and sideways scroll. Changes merely request a repaint, and painting fits
 * the scroll bar first because the placing reads its value.
 */
#include "controls/editor/value_pane.h"

#include "controls/editor/formats.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <set>

namespace editor {
namespace {

constexpr QRgb kBackground = 0xFAFAF5;
constexpr QRgb kRule = 0xECECE4;
constexpr int kLeftMargin = 6;
constexpr int kMinimumWidth = 80;
const QString kGoesOn = QStringLiteral("\u2026");

} // namespace

ValuePane::ValuePane(TextPane& text) : text_(text), scrollBar_(new QScrollBar(Qt::Horizontal, this))
{
    setMinimumWidth(kMinimumWidth);
    scrollBar_->hide();
    // The rows have no vertical scroll position of their own, so the pane repaints whenever the
    // text pane scrolls or redraws.
    connect(&text, &TextPane::updateRequest, this, [this] { update(); });
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this] { update(); });
}

ValueMarkId ValuePane::AddValueMark(const ValueMarkItem& item)
{
    // Ids start at 1, which leaves 0 free to say that the line does not exist.
    if (item.position.line < 1 || item.position.line > text_.blockCount())
        return 0;
    marks_.emplace(++lastId_, item);
    update();
    return lastId_;
}

HRESULT ValuePane::ChangeValueMark(ValueMarkId mark, const ValueMarkItem& item)
{
    if (!marks_.contains(mark))
        return E_INVALIDARG;
    const auto takeIf = [&](uint32_t flag, auto part) {
        if (item.changes & flag)
            marks_.at(mark).*part = item.*part;
    };
    takeIf(ValueMarkItem::kNameText, &ValueMarkItem::name);
    takeIf(ValueMarkItem::kNameStyle, &ValueMarkItem::nameStyle);
    takeIf(ValueMarkItem::kSeparatorStyle, &ValueMarkItem::separatorStyle);
    takeIf(ValueMarkItem::kValueText, &ValueMarkItem::value);
    takeIf(ValueMarkItem::kValueStyle, &ValueMarkItem::valueStyle);
    update();
    return S_OK;
}

HRESULT ValuePane::RemoveValueMark(ValueMarkId mark)
{
    // The repaint is only queued here, so it runs after the erase below and finds the mark gone.
    update();
    return marks_.erase(mark) ? S_OK : E_INVALIDARG;
}

void ValuePane::SetSeparatorText(std::u16string_view text)
{
    // Copies the characters, since the caller's view may end with the call.
    separator_ = text;
    update();
}

// Runs view their text without owning it, so they must be used up before the marks or the
// separator change.
std::vector<ValuePane::Run> ValuePane::runsOf(int32_t line) const
{
    // Marks in the same column keep the order of their ids, so the older one comes first.
    std::multimap<int32_t, const ValueMarkItem*> byColumn;
    for (const auto& [id, mark] : marks_) {
        if (mark.position.line == line)
            byColumn.emplace(mark.position.column, &mark);
    }
    std::vector<Run> runs;
    for (const auto& [column, mark] : byColumn) {
        // The text between two marks takes the style of the mark after it; two marks thus give
        // seven runs, three each and one between.
        if (!runs.empty())
            runs.push_back({separator_, mark->separatorStyle});
        runs.push_back({mark->name, mark->nameStyle});
        runs.push_back({mark->separator, mark->separatorStyle});
        runs.push_back({mark->value, mark->valueStyle});
    }
    return runs;
}

std::u16string ValuePane::GetLineText(int32_t line) const
{
    std::u16string text;
    for (const Run& run : runsOf(line))
        text += run.text;
    return text;
}

QFont ValuePane::fontOf(const Run& run) const
{
    // What the style leaves open in its font comes from the text pane's font.
    return formatOf(text_.styles().lookOf(run.style, Medium::Screen)).font().resolve(text_.font());
}

void ValuePane::fitScrollBar()
{
    std::set<int32_t> lines;
    for (const auto& [id, mark] : marks_)
        lines.insert(mark.position.line);
    qreal widest = 0;
    for (const int32_t line : lines) {
        qreal lineWidth = 0;
        for (const Run& run : runsOf(line))
            lineWidth += QFontMetricsF(fontOf(run)).horizontalAdvance(toQString(run.text));
        widest = std::max(widest, lineWidth);
    }
    // With a widest line of 250.3 and a pane of 200, this is 251 + 12 - 200 = 63; scrolled that
    // far, the line ends one margin short of the right edge.
    const int overhang = static_cast<int>(std::ceil(widest)) + 2 * kLeftMargin - width();
    scrollBar_->setRange(0, std::max(overhang, 0));
    scrollBar_->setPageStep(width());
    scrollBar_->setSingleStep(QFontMetrics(text_.font()).averageCharWidth());
    if (scrollBar_->isHidden() != (overhang <= 0))
        scrollBar_->setVisible(overhang > 0);
}

std::vector<ValuePane::Piece> ValuePane::piecesOf(int32_t line) const
{
    const std::vector<Run> runs = runsOf(line);
    std::vector<Piece> pieces;
    const qreal edge = width();
    // Negative once scrolled past the margin; runs off to the left are still placed, because each
    // start is the sum of the advances before it.
    qreal x = kLeftMargin - scrollBar_->value();
    for (size_t index = 0; index < runs.size(); ++index) {
        const Run& run = runs[index];
        // The font as the painter takes it, resolved against the pane's own.
        const QFontMetricsF metrics(fontOf(run).resolve(font()), this);
        const QString text = toQString(run.text);
        const qreal advance = metrics.horizontalAdvance(text);
        // Room is kept for the mark after every run but the last, so that the mark always fits where one stops.
        const qreal needed = index + 1 == runs.size() ? advance : advance + metrics.horizontalAdvance(kGoesOn);
        // At x 150 in a pane of 200, a run of 45 with a mark of 10 needs 55 and does not fit, yet
        // as the last run it needs 45 and does.
        if (x + needed <= edge) {
            pieces.push_back({x, text, run.style});
            x += advance;
            continue;
        }
        if (advance > edge - 2 * kLeftMargin)
            pieces.push_back({x, metrics.elidedText(text, Qt::ElideRight, std::max<qreal>(edge - x, 0)), run.style});
        else
            pieces.push_back({x, kGoesOn, run.style});
        break;
    }
    return pieces;
}

std::u16string ValuePane::ShownLineText(int32_t line) const
{
    QString text;
    for (const Piece& piece : piecesOf(line))
        text += piece.text;
    return text.toStdU16String();
}

void ValuePane::paintEvent(QPaintEvent*)
{
    // Must come before any piece is placed: a smaller range can pull the scroll value back.
    fitScrollBar();
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    // Line areas are in the text viewport's coordinates and are used here unchanged, so rows match
    // only while both tops are level.
    for (const TextPane::VisibleLine& line : text_.visibleLines()) {
        const std::vector<Piece> pieces = piecesOf(line.number());
        if (!pieces.empty())
            painter.fillRect(0, line.area.bottom(), width(), 1, kRule);
        for (const Piece& piece : pieces) {
            // The font depends on the style alone, so the run's text can stay empty.
            painter.setFont(fontOf({{}, piece.style}));
            painter.setPen(formatOf(text_.styles().lookOf(piece.style, Medium::Screen)).foreground().color());
            painter.drawText(QRectF(piece.x, line.area.top(), width() - piece.x + kLeftMargin, line.area.height()),
                             Qt::AlignVCenter | Qt::TextSingleLine, piece.text);
        }
    }
}

void ValuePane::resizeEvent(QResizeEvent*)
{
    // The bar is placed even while hidden, so it is already in position when a paint shows it.
    const int height = scrollBar_->sizeHint().height();
    scrollBar_->setGeometry(0, this->height() - height, width(), height);
}

bool ValuePane::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // The whole line, for when it is wider than the pane.
    const auto* help = static_cast<QHelpEvent*>(event);
    const int32_t line = text_.cursorForPosition({0, help->y()}).blockNumber() + 1;
    const QString text = toQString(GetLineText(line));
    // The tag makes the tooltip rich text, which can wrap, and the escaping keeps a value such as
    // a<b literal. An empty text hides the tooltip.
    QToolTip::showText(help->globalPos(), text.isEmpty() ? text : "<qt>" + text.toHtmlEscaped(), this);
    return true;
}

void ValuePane::wheelEvent(QWheelEvent* event)
{
    // Sideways, or with Shift, the wheel moves along the values; otherwise it scrolls the lines with the text.
    const QPoint turn = event->angleDelta();
    const bool sideways = turn.x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    // While all values fit there is nothing to move sideways, so the event goes to the text
    // instead.
    if (sideways && scrollBar_->isVisible()) {
        QApplication::sendEvent(scrollBar_, event);
        return;
    }
    QApplication::sendEvent(text_.viewport(), event);
}

void ValuePane::contextMenuEvent(QContextMenuEvent* event)
{
    if (listener_)
        listener_->OnContextMenu(event->globalX(), event->globalY());
}

} // namespace editor
