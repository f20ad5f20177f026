#include "controls/editor/print_job.h"

#include "controls/editor/formats.h"

#include <QPainter>

#include <algorithm>

namespace editor {
namespace {

bool hasBlockKeyword(const std::vector<Token>& tokens, int32_t flags)
{
    return std::ranges::any_of(tokens,
                               [&](const Token& token) { return token.keyword && token.keyword->blockFlags == flags; });
}

bool isCommentOnly(const std::vector<Token>& tokens, const Syntax& syntax)
{
    return !tokens.empty() && std::ranges::all_of(tokens, [&syntax](const Token& token) {
        return token.style == syntax.commentStyle || token.style == syntax.lineCommentStyle;
    });
}

/// A line as it is printed: each tab widened to the blanks up to the next stop, as the editor shows it. The layout
/// of a page would place the stops by the screen's resolution instead of the printer's.
struct PrintedLine {
    QString text;
    /// Where each character of the line, and its end, went in the text.
    std::vector<int> columns;
};

PrintedLine expandTabs(const QString& line, int tabWidth)
{
    PrintedLine printed;
    printed.columns.reserve(static_cast<size_t>(line.size()) + 1);
    for (const QChar c : line) {
        printed.columns.push_back(static_cast<int>(printed.text.size()));
        if (c == u'\t')
            printed.text += QString(tabWidth - printed.text.size() % tabWidth, u' ');
        else
            printed.text += c;
    }
    printed.columns.push_back(static_cast<int>(printed.text.size()));
    return printed;
}

QList<QTextLayout::FormatRange> movedTo(const PrintedLine& line, QList<QTextLayout::FormatRange> formats)
{
    const auto columnOf = [&line](int index) {
        return line.columns[std::min(static_cast<size_t>(std::max(index, 0)), line.columns.size() - 1)];
    };
    for (QTextLayout::FormatRange& range : formats) {
        const int end = columnOf(range.start + range.length);
        range.start = columnOf(range.start);
        range.length = end - range.start;
    }
    return formats;
}

} // namespace

PrintJob::PrintJob(const QTextDocument& document, const SourceText& source, const Styles& styles, const QFont& font,
                   int tabWidth, QPaintDevice& device, QSizeF pageSize)
    : font_(font, &device), pageSize_(pageSize)
{
    const PrintOptions& options = styles.printOptions();
    const QFontMetricsF metrics(font_, &device);
    if (options.lineNumbers) {
        numbersWidth_ = metrics.horizontalAdvance(QString(QString::number(document.blockCount()).size(), u'9'));
        gapWidth_ = metrics.horizontalAdvance("  ");
    }
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    const bool breaksBeforeBlocks = options.pageBreak && !options.pageBreakAfter;
    bool isBreakDue = false;
    bool isInBlock = false;
    // The comment lines just above a block go to its new page with it, as the source's head comment stays with the
    // first block: a block's title is not left at the foot of the page before.
    std::vector<std::pair<QTextLayout*, int32_t>> above;
    const auto addAbove = [&](bool startsPage) {
        for (const auto& [layout, number] : above)
            addLine(*layout, number, std::exchange(startsPage, false), false);
        above.clear();
    };
    for (QTextBlock line = document.begin(); line.isValid(); line = line.next()) {
        const std::vector<Token> tokens = source.tokensOf(line);
        if (tokens.empty() && (isBreakDue || !line.next().isValid()))
            continue; // blank lines make no page of their own

        const PrintedLine printed = expandTabs(line.text(), std::max(tabWidth, 1));
        QTextLayout& layout = *layouts_.emplace_back(std::make_unique<QTextLayout>(printed.text, font_, &device));
        layout.setTextOption(wrapping);
        // The glyphs shaped to break the line into rows are the ones its pages draw: without the cache each page
        // shapes its lines a second time.
        layout.setCacheEnabled(true);
        layout.setFormats(movedTo(printed, formatsOf(tokens, styles, Medium::Paper)));
        const int32_t number = options.lineNumbers ? line.blockNumber() + 1 : 0;
        const bool startsBlock = hasBlockKeyword(tokens, kBlockStart);
        if (breaksBeforeBlocks && !isInBlock && !startsBlock && isCommentOnly(tokens, styles.syntax())) {
            above.emplace_back(&layout, number);
            continue;
        }
        const bool breaksBefore = breaksBeforeBlocks && startsBlock;
        const bool isAboveBroken = breaksBefore && !above.empty();
        addAbove(breaksBefore);
        isInBlock = isInBlock || startsBlock;
        addLine(layout, number, (isBreakDue || breaksBefore) && !isAboveBroken, isInBlock);
        const bool endsBlock = hasBlockKeyword(tokens, kBlockEnd);
        isInBlock = isInBlock && !endsBlock;
        isBreakDue = options.pageBreakAfter && endsBlock;
    }
    addAbove(false);
}

void PrintJob::addLine(QTextLayout& layout, int32_t lineNumber, bool startsPage, bool isOfBlock)
{
    // What stands above the first block of a page, such as the source's header comment, stays with it.
    bool needsNewPage = startsPage && holdsBlock_;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(pageSize_.width() - numbersWidth_ - gapWidth_);
        const bool isPageFull = heightUsed_ > 0 && heightUsed_ + row.height() > pageSize_.height();
        if (std::exchange(needsNewPage, false) || isPageFull) {
            pages_.emplace_back();
            heightUsed_ = 0;
            holdsBlock_ = false;
        }
        row.setPosition({numbersWidth_ + gapWidth_, heightUsed_});
        heightUsed_ += row.height();
        pages_.back().push_back({row, std::exchange(lineNumber, 0)});
        holdsBlock_ = holdsBlock_ || isOfBlock;
    }
    layout.endLayout();
}

void PrintJob::paint(QPainter& painter, int32_t pageIndex, QPointF corner) const
{
    painter.save();
    painter.setFont(font_);
    painter.setPen(Qt::black);
    for (const Row& row : pages_[pageIndex]) {
        row.text.draw(&painter, corner);
        const QRectF numberArea(corner.x(), corner.y() + row.text.y(), numbersWidth_, row.text.height());
        if (row.lineNumber > 0)
            painter.drawText(numberArea, Qt::AlignRight | Qt::TextDontClip, QString::number(row.lineNumber));
    }
    painter.restore();
}

} // namespace editor
