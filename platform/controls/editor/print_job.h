// The text on pages. Lines that are too wide are wrapped.
#pragma once

#include "controls/editor/source_text.h"

#include <QTextLayout>

#include <memory>

class QPainter;

namespace editor {

class PrintJob {
public:
    /// Takes the text as it is now and breaks it into pages of this size on the device; at least one.
    PrintJob(const QTextDocument& document, const SourceText& source, const Styles& styles, const QFont& font,
             int tabWidth, QPaintDevice& device, QSizeF pageSize);

    int32_t pageCount() const { return static_cast<int32_t>(pages_.size()); }
    void paint(QPainter& painter, int32_t pageIndex, QPointF corner) const;

private:
    struct Row {
        QTextLine text;
        /// 0 in the later rows of a wrapped line, and without line numbers.
        int32_t lineNumber;
    };

    /// A line that starts a page does so only once the page holds a line of a block.
    void addLine(QTextLayout& layout, int32_t lineNumber, bool startsPage, bool isOfBlock);

    QFont font_;
    QSizeF pageSize_;
    qreal numbersWidth_ = 0;
    qreal gapWidth_ = 0;
    qreal heightUsed_ = 0;
    bool holdsBlock_ = false;
    std::vector<std::unique_ptr<QTextLayout>> layouts_;
    std::vector<std::vector<Row>> pages_{1};
};

} // namespace editor
