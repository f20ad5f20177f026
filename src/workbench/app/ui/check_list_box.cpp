// The check list box. Its lines are drawn by a delegate that places each tab-separated part at its stop.
#include "workbench/app/ui/check_list_box.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Draws and measures list lines whose tab-separated parts stand at pixel stops, next to a check
// box. The stops come in as dialog units, are turned into pixels, and are then used both by the
// delegate that paints a line and by the code that measures it. Measuring sets each line's size
// hint and a width kept by row, from which the widest line is known. A change of the stops or of
// the tab mode measures the whole list again.
constexpr int kDefaultStop = 2;
constexpr int kAtTheEnd = -1;
constexpr int kRefused = -1;
/// Room for the check box and the margins.
constexpr int kLineMargin = 6;

/// The first stop behind a position. Past the last stop, stops follow at the distance of the last two (or of the only
/// one), and the next is taken at least a gap behind, so that a long part never runs into the next.
int stopAfter(const std::vector<int>& stops, int position, int gap)
{
    // The search takes the first match, so the stops must be in ascending order. A part that ends
    // exactly on a stop moves on to the next one.
    for (int stop : stops)
        if (stop > position)
            return stop;
    const int earliest = position + gap;
    if (stops.empty())
        return earliest;
    const int distance = stops.size() > 1 ? stops.back() - stops[stops.size() - 2] : stops.back();
    // Equal or falling last stops give no usable distance, and a distance of 0 would divide by
    // zero below.
    if (distance <= 0)
        return earliest;
    // Rounds up to a whole number of distances. With stops 10 and 30, position 48 and gap 4,
    // earliest is 52 and the distance 20: (52 - 30 + 19) / 20 is 2, so the answer is 70; stop 50
    // is passed over as too near.
    return stops.back() + (earliest - stops.back() + distance - 1) / distance * distance;
}

class TabbedDelegate final : public QStyledItemDelegate {
public:
    explicit TabbedDelegate(CMRVCheckListbox& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        // With the text taken out, the style draws only the background and the check box; the
        // parts are drawn below at their stops.
        plain.text.clear();
        const bool isSelected = option.state & QStyle::State_Selected;
        const bool isEnabled = (option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled);
        // A disabled line looks as every other, selected or not.
        if (!isEnabled)
            plain.state &= ~QStyle::State_Selected;
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        const QRect area = QApplication::style()->subElementRect(QStyle::SE_ItemViewItemText, &plain, plain.widget);
        painter->save();
        painter->setPen(!isEnabled   ? QColor(128, 128, 128)
                        : isSelected ? option.palette.color(QPalette::HighlightedText)
                                     : option.palette.color(QPalette::Text));
        int x = 0;
        const QStringList parts = text.split(u'\t');
        for (qsizetype part = 0; part < parts.size(); ++part) {
            if (part > 0)
                x = stopAfter(list_.tabStops(), x, option.fontMetrics.horizontalAdvance(u' '));
            painter->drawText(area.adjusted(x, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, parts[part]);
            x += option.fontMetrics.horizontalAdvance(parts[part]);
        }
        painter->restore();
    }

private:
    CMRVCheckListbox& list_;
};

} // namespace

CMRVCheckListbox::CMRVCheckListbox(QWidget* parent) : QListWidget(parent)
{
    // setItemDelegate takes no ownership; the delegate is freed as a child of the list.
    setItemDelegate(new TabbedDelegate(*this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void CMRVCheckListbox::setTabStops(std::vector<int> dialogUnits)
{
    // Four dialog units are the average width of the letters and 15 pixels more, so that the columns of block
    // names and symbols are wide enough to line up.
    constexpr int kUnitWidening = 15;
    const int letters =
        fontMetrics().horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Half of letters / 26, rounded, is the average width of the 52 letters. If they take 364
    // pixels, that is 15 / 2 = 7, and unit is 22; a stop of 2 dialog units then lies at (44 + 2) /
    // 4 = 11 pixels.
    const int unit = (letters / 26 + 1) / 2 + kUnitWidening;
    stops_.clear();
    for (int units : dialogUnits)
        stops_.push_back((units * unit + 2) / 4);
    MeasureAll();
}

void CMRVCheckListbox::setUsesTabStops(bool uses)
{
    usesTabStops_ = uses;
    MeasureAll();
}

int CMRVCheckListbox::textWidth(const QString& text) const
{
    if (!usesTabStops_)
        return fontMetrics().horizontalAdvance(text);
    // The same walk as in the delegate's paint; the two must stay in step, or the scroll range no
    // longer fits what is drawn.
    int x = 0;
    const QStringList parts = text.split(u'\t');
    for (qsizetype part = 0; part < parts.size(); ++part) {
        if (part > 0)
            x = stopAfter(stops_, x, fontMetrics().horizontalAdvance(u' '));
        x += fontMetrics().horizontalAdvance(parts[part]);
    }
    return x;
}

QSize CMRVCheckListbox::sizeHint() const
{
    const QSize base = QListWidget::sizeHint();
    const int lastStop = stops_.empty() ? 0 : stops_.back();
    const int room = lastStop + fontMetrics().horizontalAdvance(QStringLiteral(" 00000 - 00000 ")) + kLineMargin +
                     style()->pixelMetric(QStyle::PM_IndicatorWidth) + 2 * frameWidth() +
                     verticalScrollBar()->sizeHint().width();
    return {std::max(base.width(), room), base.height()};
}

int CMRVCheckListbox::addLine(const QString& text, bool checked)
{
    return insertLine(kAtTheEnd, text, checked);
}

int CMRVCheckListbox::insertLine(int row, const QString& text, bool checked)
{
    if (row == kAtTheEnd)
        row = count();
    if (row < 0 || row > count())
        return kRefused;
    // Done before the new line exists, as setTabStops measures the lines in the list and would
    // otherwise count this one twice.
    if (stops_.empty())
        setTabStops({kDefaultStop});
    auto* line = new QListWidgetItem(text);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    line->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    const int width = measure(*line);
    insertItem(row, line);
    // widths_ runs parallel to the rows, so lines must come and go through insertLine and
    // deleteLine.
    widths_.insert(widths_.begin() + row, width);
    widest_ = std::max(widest_, width);
    return row;
}

void CMRVCheckListbox::deleteLine(int row)
{
    if (row < 0 || row >= count())
        return;
    // takeItem hands the item over to the caller, who must delete it.
    delete takeItem(row);
    const int width = widths_[static_cast<size_t>(row)];
    widths_.erase(widths_.begin() + row);
    // Only the loss of a widest line calls for a new search: of 80, 120 and 95, deleting 120
    // leaves 95, while deleting 80 changes nothing.
    if (width >= widest_)
        widest_ = widths_.empty() ? 0 : *std::ranges::max_element(widths_);
}

bool CMRVCheckListbox::isChecked(int row) const
{
    // item answers null for a row outside the list, which thus counts as unchecked.
    const QListWidgetItem* line = item(row);
    return line && line->checkState() == Qt::Checked;
}

void CMRVCheckListbox::setChecked(int row, bool checked)
{
    if (QListWidgetItem* line = item(row))
        line->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CMRVCheckListbox::MeasureAll()
{
    widths_.clear();
    widest_ = 0;
    for (int row = 0; row < count(); ++row) {
        const int width = measure(*item(row));
        widths_.push_back(width);
        widest_ = std::max(widest_, width);
    }
}

int CMRVCheckListbox::measure(QListWidgetItem& line) const
{
    const int width = textWidth(line.text()) + kLineMargin + style()->pixelMetric(QStyle::PM_IndicatorWidth);
    // The scroll range follows the lines' hints.
    line.setSizeHint(QSize(width, fontMetrics().height() + 4));
    return width;
}
