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
    wrapping.setTabStopDistance(tabWidth * metrics.horizontalAdvance(u' '));

    bool isBreakDue = false;
    bool isInBlock = false;
    for (QTextBlock line = document.begin(); line.isValid(); line = line.next()) {
        const std::vector<Token> tokens = source.tokensOf(line);
        if (tokens.empty() && (isBreakDue || !line.next().isValid()))
            continue; // blank lines make no page of their own

        QTextLayout& layout = *layouts_.emplace_back(std::make_unique<QTextLayout>(line.text(), font_, &device));
        layout.setTextOption(wrapping);
        layout.setFormats(formatsOf(tokens, styles, Medium::Paper));
        const bool startsBlock = hasBlockKeyword(tokens, kBlockStart);
        isInBlock = isInBlock || startsBlock;
        const bool breaksBefore = options.pageBreak && !options.pageBreakAfter && startsBlock;
        addLine(layout, options.lineNumbers ? line.blockNumber() + 1 : 0, isBreakDue || breaksBefore, isInBlock);
        const bool endsBlock = hasBlockKeyword(tokens, kBlockEnd);
        isInBlock = isInBlock && !endsBlock;
        isBreakDue = options.pageBreak && options.pageBreakAfter && endsBlock;
    }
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
