#include "controls/editor/text_pane.h"

#include "controls/editor/formats.h"
#include "controls/editor/marker_painting.h"
#include "host/scope_guard.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <utility>

namespace editor {
namespace {

// The styles' colours are chosen for white paper, so these do not follow the desktop's theme.
constexpr QRgb kPaper = 0xFFFFFF;
constexpr QRgb kCaretLine = 0xF4F7FB;
constexpr QRgb kGutter = 0xF0F0F0;
constexpr QRgb kLineNumber = 0x808080;

constexpr int kGutterPadding = 6;
constexpr int kMinimumDigits = 3;

/// Short enough for a keystroke to be answered within a frame while the states are read ahead.
constexpr qint64 kLearningSliceMilliseconds = 4;
constexpr size_t kLinesPerLearningStep = 256;
/// A line longer than this is coloured only around the part in view, in steps of as many characters: what a layout
/// costs grows with the number of its formats. Such a line keeps its glyphs for good.
constexpr int kColouredStep = 1024;
/// Shorter lines keep theirs while they are among the last so many that came into view: a few pages' worth, so that
/// a paint draws what it has and only a changed line is shaped again.
constexpr size_t kLinesKeepingGlyphs = 2048;

/// What a line was coloured for, so that painting it again costs nothing.
struct Colouring final : QTextBlockUserData {
    /// The text of the line, what is open at its start, the styles, and the part in view.
    struct Basis {
        int revision;
        LineState start;
        int styleChanges;
        std::pair<int, int> columns;

        bool operator==(const Basis& other) const
        {
            return revision == other.revision && start.commentDepth == other.start.commentDepth &&
                   start.brokenString == other.start.brokenString && styleChanges == other.styleChanges &&
                   columns == other.columns;
        }
    };

    explicit Colouring(const Basis& basis) : basis(basis) {}
    Basis basis;
};

} // namespace

using Formats = QList<QTextLayout::FormatRange>;

/// The plain layout, but a line whose formats alone have changed is laid out and repainted by itself, and a line
/// whose text changed within itself takes its new formats before it is laid out, so that it is laid out once.
///
/// The plain layout keeps the width of the widest line for the horizontal scroll range, and finds it again over every
/// line of the text whenever it lays out the widest line narrower. A line whose text changed within itself is laid out
/// here instead, unless it may become the widest or the widest loses more than a view's width, so a key in the widest
/// line costs no search over the whole text: the scroll range keeps the widest width the text had until the layout is
/// made again (a new width of the view, new fonts) or the plain layout lays that line out again, and the view does not
/// scroll by a character at each key at the end of that line.
class LineLayout final : public QPlainTextDocumentLayout {
public:
    /// `changedFormatsOf` gives a line's new formats after a change of its text, if it has any.
    LineLayout(QTextDocument* document, std::function<std::optional<Formats>(const QTextBlock&)> changedFormatsOf)
        : QPlainTextDocumentLayout(document), changedFormatsOf_(std::move(changedFormatsOf))
    {
    }

    /// New formats drop a line's layout. One that was laid out is laid out again at once if `laysOutAgain`, else
    /// when it is next measured or painted.
    void setFormats(const QTextBlock& block, const Formats& formats, bool laysOutAgain)
    {
        const bool wasLaidOut = laysOutAgain && block.layout()->lineCount() > 0;
        const qreal height = wasLaidOut ? blockBoundingRect(block).height() : 0;
        block.layout()->setFormats(formats);
        {
            // The document reports the line as removed and added again, within a range that also spans the lines
            // whose formats were set since its last change; marked dirty now, the next edit's change does not span
            // them, and the plain layout does not drop all their layouts and repaint everything.
            const host::ScopedValue reformats(reformats_, true);
            document()->markContentsDirty(block.position(), block.length());
        }
        if (wasLaidOut)
            laidOutAgain(block, height);
    }

protected:
    void documentChanged(int from, int removedCount, int addedCount) override
    {
        if (reformats_)
            return;
        // The document has the new text, and the source follows it already. The plain layout would lay such a line
        // out with its old formats, and again with the new ones.
        QTextBlock block = document()->findBlock(from);
        const bool withinLine = document()->blockCount() == blockCount_ && block.isValid() && block.length() > 0 &&
                                block.contains(std::max(from, from + removedCount + addedCount - 1));
        if (withinLine && block.layout()->lineCount() > 0)
            return layOutChangedLine(block, addedCount > removedCount);
        QPlainTextDocumentLayout::documentChanged(from, removedCount, addedCount);
        blockCount_ = document()->blockCount();
    }

private:
    /// The line still holds the lines of its old text; it is laid out again as the plain layout would.
    void layOutChangedLine(QTextBlock& block, bool gotLonger)
    {
        QTextLayout& layout = *block.layout();
        const qreal height = blockBoundingRect(block).height();
        const qreal oldWidth = widthOf(layout);
        const qreal lineWidth = layout.lineAt(0).width();
        if (const auto formats = changedFormatsOf_(block))
            layout.setFormats(*formats); // within the document's change, which covers the line
        // The plain layout keeps count of the widest line, so a line that may become wider is laid out by it, and so
        // is the widest line when it lost more than a view's width, lest the range reach far beyond every line.
        const qreal widest = QPlainTextDocumentLayout::documentSize().width();
        const bool wasWidest = oldWidth == widest;
        if ((wasWidest && gotLonger) || !layOut(block, lineWidth) || widthOf(layout) > widest ||
            (wasWidest && oldWidth - widthOf(layout) > lineWidth)) {
            layout.clearLayout();
            blockBoundingRect(block);
        }
        laidOutAgain(block, height);
    }

    /// As the plain layout lays out a line into `lineWidth`; false, with nothing done, where it would leave room for
    /// the marks of line ends.
    bool layOut(QTextBlock& block, qreal lineWidth)
    {
        const QTextOption option = document()->defaultTextOption();
        if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
            return false;
        const qreal margin = document()->documentMargin();
        QTextLayout& layout = *block.layout();
        layout.setTextOption(option);
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(margin, height));
            height += line.height();
            if (line.leading() < 0)
                height += std::ceil(line.leading());
        }
        layout.endLayout();
        const int lineCount = document()->lineCount();
        block.setLineCount(block.isVisible() ? layout.lineCount() : 0);
        if (document()->lineCount() != lineCount)
            Q_EMIT documentSizeChanged(documentSize());
        return true;
    }

    /// As the plain layout measures a line for the widest.
    qreal widthOf(const QTextLayout& layout) const
    {
        qreal width = 0;
        for (int line = 0; line < layout.lineCount(); ++line)
            width = std::max(width, layout.lineAt(line).naturalTextWidth() + 2 * document()->documentMargin());
        return width;
    }

    /// As the plain layout answers a change within a line: the line is repainted by itself unless its height changed.
    void laidOutAgain(const QTextBlock& block, qreal height)
    {
        constexpr qreal kEverything = 1e9;
        if (blockBoundingRect(block).height() == height)
            Q_EMIT updateBlock(block);
        else
            Q_EMIT update(QRectF(0, -document()->documentMargin(), kEverything, kEverything));
    }

    std::function<std::optional<Formats>(const QTextBlock&)> changedFormatsOf_;
    int blockCount_ = 0;
    bool reformats_ = false;
};

namespace {

bool endsWord(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.size() != 1 || !(text[0].isPrint() || text[0].isSpace()))
        return false;
    return !text[0].isLetterOrNumber() && text[0] != u'_';
}

bool isWordCharacter(const QString& text)
{
    return text.size() == 1 && (text[0].isLetterOrNumber() || text[0] == u'_');
}

/// Alt with a character is a menu's letter, which the menu bar has taken if it has one. AltGr is not Alt here, and
/// where it comes as Ctrl+Alt it still types.
bool typesCharacter(const QKeyEvent& key)
{
    return !key.text().isEmpty() && key.text()[0].isPrint();
}

/// A key that types, breaks a line, indents or deletes, as it does in a text that may be changed; so do the chords
/// that paste, cut, undo and redo.
bool editsText(const QKeyEvent& key)
{
    for (const QKeySequence::StandardKey chord :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(chord))
            return true;
    if (key.modifiers() & Qt::ControlModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return true;
    default: return typesCharacter(key);
    }
}

bool isMenuLetter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers chord = key.modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    return chord == Qt::AltModifier && !key.text().isEmpty();
}

} // namespace

QTextDocument& TextPane::documentWithLineLayout()
{
    auto* text = new QTextDocument(this);
    // Only a line that was coloured before: the others take their colours when they come into view.
    text->setDocumentLayout(new LineLayout(
        text, [this](const QTextBlock& block) { return block.userData() ? changedFormatsOf(block) : std::nullopt; }));
    setDocument(text);
    return *text;
}

TextPane::TextPane()
    : markers_([this] { return blockCount(); }, [this] { viewport()->update(), gutter_->update(); }),
      source_(documentWithLineLayout(), styles_, [this](const LineEdit& edit) { onEdit(edit); }),
      gutter_(new QWidget(this)), learner_(new QTimer(this))
{
    learner_->setSingleShot(true);
    learner_->setInterval(0);
    connect(learner_, &QTimer::timeout, this, &TextPane::learnStatesForASlice);
    setFrameShape(NoFrame);
    setLineWrapMode(NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    gutter_->installEventFilter(this);
    gutter_->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &TextPane::blockCountChanged, this, qOverload<int>(&TextPane::placeGutter));
    connect(this, &TextPane::updateRequest, gutter_, [this](const QRect& area, int dy) {
        if (dy != 0)
            gutter_->update();
        else
            gutter_->update(0, area.top(), gutter_->width(), area.height());
    });
    connect(this, &TextPane::cursorPositionChanged, this, &TextPane::followCaretLine);
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (!typesRun_)
            typingRunEnd_ = kNoTypingRun;
    });
    // A save ends the run as well: the saved text is the point that Undo goes back to.
    connect(document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (!modified)
            typingRunEnd_ = kNoTypingRun;
    });
    refresh();
}

void TextPane::showLineNumbers(bool on)
{
    showsLineNumbers_ = on;
    placeGutter();
}

void TextPane::showMarkerBar(bool on)
{
    showsMarkerBar_ = on;
    placeGutter();
}

void TextPane::refresh()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kPaper);
    colours.setColor(QPalette::Text, toQColor(styles_.lookOf(kTextStyle, Medium::Screen).colour));
    setPalette(colours);
    setTabStopDistance(typing_.options.tabWidth * QFontMetricsF(font()).horizontalAdvance(u' '));
    source_.forgetTokens();
    learnStatesLater();
    placeGutter();
    viewport()->update();
}

void TextPane::learnStatesLater()
{
    learner_->start();
}

void TextPane::learnStatesForASlice()
{
    QElapsedTimer slice;
    slice.start();
    while (!source_.learnStates(source_.knownStates() + kLinesPerLearningStep)) {
        if (slice.elapsed() >= kLearningSliceMilliseconds) {
            learner_->start();
            return;
        }
    }
    colourAhead();
}

void TextPane::onEdit(const LineEdit& edit)
{
    markers_.follow(edit);
    learnStatesLater();
    // The document repaints the lines that it changed; the colouring repaints those whose colours it changes.
    colourSoon();
    if (listener)
        listener->OnTextChanged();
}

void TextPane::colourSoon()
{
    if (std::exchange(colouringQueued_, true))
        return;
    // A posted paint waits behind other posted work, so the lines are coloured before it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            colouringQueued_ = false;
            colourVisibleLines();
        },
        Qt::QueuedConnection);
}

void TextPane::followCaretLine()
{
    const QTextBlock line = textCursor().block();
    if (line == caretLine_)
        return;
    updateLine(caretLine_);
    updateLine(line);
    caretLine_ = line;
}

void TextPane::updateLine(const QTextBlock& block)
{
    if (!block.isValid() || !block.isVisible())
        return;
    const QRectF area = blockBoundingGeometry(block).translated(contentOffset());
    viewport()->update(0, static_cast<int>(std::floor(area.top())), viewport()->width(),
                       static_cast<int>(std::ceil(area.height())) + 1);
}

std::vector<TextPane::VisibleLine> TextPane::visibleLines() const
{
    std::vector<VisibleLine> lines;
    qreal top = blockBoundingGeometry(firstVisibleBlock()).translated(contentOffset()).top();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && top < viewport()->height(); block = block.next()) {
        const qreal height = blockBoundingRect(block).height();
        // The last line's rectangle includes the document's margin.
        const qreal margin = block.next().isValid() ? 0 : document()->documentMargin();
        lines.push_back({block, QRectF(0, top, viewport()->width(), height - margin).toRect()});
        top += height;
    }
    return lines;
}

std::pair<int, int> TextPane::colouredColumnsOf(const QTextBlock& block) const
{
    const int length = block.length() - 1;
    if (length <= kColouredStep)
        return {0, length};
    // Asking the layout would shape the whole line. In the fixed font, a tab reaches the next stop and every other
    // character is as wide as a letter; the margin of a step covers the rest.
    const QString text = block.text();
    const qreal letterWidth = std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(u'x'));
    const qreal tabWidth = std::max(letterWidth, tabStopDistance());
    const qreal left = horizontalScrollBar()->value();
    const qreal right = left + viewport()->width();
    int first = -1;
    int end = length;
    qreal x = 0;
    for (int column = 0; column < length; ++column) {
        x = text[column] == u'\t' ? (std::floor(x / tabWidth) + 1) * tabWidth : x + letterWidth;
        if (first < 0 && x > left)
            first = column;
        if (x > right) {
            end = column + 1;
            break;
        }
    }
    if (first < 0) // beyond the estimate: the view shows the line's end
        first = std::max(0, length - static_cast<int>((right - left) / letterWidth));
    first = first / kColouredStep * kColouredStep;
    end = (end / kColouredStep + 1) * kColouredStep;
    return {std::max(0, first - kColouredStep), std::min(length, end + kColouredStep)};
}

std::vector<QTextBlock> TextPane::linesInView() const
{
    // A line that is not laid out yet counts at the font's height, which no line is below, and the margin covers
    // what lies beyond: laying it out only to measure it would shape it once more when it takes its colours.
    constexpr int kMarginLines = 2;
    const qreal leastHeight = QFontMetricsF(font()).height();
    std::vector<QTextBlock> lines;
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    for (; block.isValid() && top < viewport()->height(); block = block.next()) {
        lines.push_back(block);
        top += block.layout()->lineCount() > 0 ? blockBoundingRect(block).height() : leastHeight;
    }
    for (int margin = 0; margin < kMarginLines && block.isValid(); ++margin, block = block.next())
        lines.push_back(block);
    return lines;
}

void TextPane::colourVisibleLines()
{
    for (const QTextBlock& block : linesInView())
        colourLine(block);
}

void TextPane::colourLine(QTextBlock block)
{
    // Otherwise a line would be shaped anew whenever it is painted.
    keepGlyphs(block);
    // A line that is not laid out yet is laid out with its colours when it is first measured or painted.
    if (const auto formats = changedFormatsOf(block))
        setFormatsOf(block, *formats);
}

std::optional<QList<QTextLayout::FormatRange>> TextPane::changedFormatsOf(QTextBlock block)
{
    const Colouring::Basis basis{block.revision(), source_.stateAt(block), styles_.changes(), colouredColumnsOf(block)};
    if (const auto* done = static_cast<const Colouring*>(block.userData()); done && done->basis == basis)
        return std::nullopt;
    auto formats = formatsOf(source_.tokensOf(block), styles_, Medium::Screen, basis.columns);
    block.setUserData(new Colouring(basis));
    if (formats == block.layout()->formats())
        return std::nullopt;
    return formats;
}

void TextPane::colourAhead()
{
    // The page that Page Up or Page Down shows next, and those that Ctrl+Home and Ctrl+End show. Each line is laid
    // out too, with its colours, so that the key that shows it only draws it: a line's new formats drop its layout.
    const int page = viewport()->height() / std::max(1, fontMetrics().height()) + 1;
    const auto colourFrom = [this, page](QTextBlock block, bool forward) {
        for (int line = 0; line < page && block.isValid(); ++line) {
            colourLine(block);
            document()->documentLayout()->blockBoundingRect(block);
            block = forward ? block.next() : block.previous();
        }
    };
    const QTextBlock first = firstVisibleBlock();
    colourFrom(first.previous(), false);
    colourFrom(document()->findBlockByNumber(first.blockNumber() + page), true);
    colourFrom(document()->firstBlock(), true);
    colourFrom(document()->lastBlock(), false);
}

void TextPane::keepGlyphs(const QTextBlock& block)
{
    QTextLayout& layout = *block.layout();
    if (layout.cacheEnabled())
        return;
    layout.setCacheEnabled(true);
    if (block.length() > kColouredStep)
        return;
    glyphsKept_.push_back(block);
    while (glyphsKept_.size() > kLinesKeepingGlyphs) {
        const QTextBlock oldest = glyphsKept_.front();
        glyphsKept_.pop_front();
        if (!oldest.isValid() || oldest.length() > kColouredStep)
            continue;
        // Its formats given again without the cache free its glyphs and its layout; it is laid out again when it
        // is next measured or painted.
        oldest.layout()->setCacheEnabled(false);
        lineLayout().setFormats(oldest, oldest.layout()->formats(), false);
    }
}

void TextPane::setFormatsOf(const QTextBlock& block, const QList<QTextLayout::FormatRange>& formats)
{
    lineLayout().setFormats(block, formats, true);
}

LineLayout& TextPane::lineLayout() const
{
    return *static_cast<LineLayout*>(document()->documentLayout());
}

void TextPane::paintLineBackgrounds()
{
    QPainter painter(viewport());
    for (const VisibleLine& line : visibleLines()) {
        if (line.block == textCursor().block())
            painter.fillRect(line.area, kCaretLine);
        for (const Marker& marker : markers_.onLine(line.number()))
            painter.fillRect(line.area, lineTintOf(marker));
    }
}

void TextPane::paintEvent(QPaintEvent* event)
{
    colourVisibleLines();
    paintLineBackgrounds();
    QPlainTextEdit::paintEvent(event);
}

int TextPane::markerBarWidth() const
{
    return showsMarkerBar_ ? fontMetrics().height() + kGutterPadding / 2 : 0;
}

void TextPane::loadText(const QString& text)
{
    // The gutter is as wide as the text needs, and a vertical scroll bar that it needs is there, before the text is
    // laid out: a view that became narrower afterwards would lay it all out again.
    const int lineCount = static_cast<int>(text.count(u'\n')) + 1;
    placeGutter(lineCount);
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    if (policy == Qt::ScrollBarAsNeeded && lineCount * fontMetrics().lineSpacing() > viewport()->height())
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    {
        const host::ScopedValue loading(loadsText_, true);
        // The lines are made anew: the caret's line of the old text is no line of the new one.
        caretLine_ = QTextBlock();
        setPlainText(text);
    }
    setVerticalScrollBarPolicy(policy);
    placeGutter();
}

void TextPane::editUnseen(const std::function<void()>& work)
{
    const QTextCursor caret = textCursor();
    const int anchor = caret.anchor();
    const int position = caret.position();
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    {
        const QSignalBlocker quiet(this);
        source_.followQuietly(work);
        QTextCursor back(document());
        back.setPosition(anchor);
        back.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(back);
    }
    horizontalScrollBar()->setValue(scrolled.x());
    verticalScrollBar()->setValue(scrolled.y());
    // The lines were made anew on the way.
    caretLine_ = QTextBlock();
    followCaretLine();
    learnStatesLater();
    colourSoon();
    viewport()->update();
}

void TextPane::placeGutter()
{
    placeGutter(blockCount());
}

void TextPane::placeGutter(int lineCount)
{
    if (loadsText_) // on the way the text has a single line
        return;
    const int digits = std::max<int>(QString::number(lineCount).size(), kMinimumDigits);
    const int numbersWidth = showsLineNumbers_ ? digits * fontMetrics().horizontalAdvance(u'9') + kGutterPadding : 0;
    const int width = markerBarWidth() + numbersWidth;
    setViewportMargins(width, 0, 0, 0);
    gutter_->setGeometry(0, 0, width, height());
}

void TextPane::paintGutter()
{
    QPainter painter(gutter_);
    painter.fillRect(gutter_->rect(), kGutter);
    painter.setFont(font());
    painter.setPen(kLineNumber);
    for (const VisibleLine& line : visibleLines()) {
        const QRect row(0, line.area.top(), gutter_->width() - kGutterPadding, line.area.height());
        if (showsLineNumbers_)
            painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, QString::number(line.number()));
        if (!showsMarkerBar_)
            continue;
        for (const Marker& marker : markers_.onLine(line.number()))
            paintMarker(painter, marker, QRectF(1, row.top(), row.height(), row.height()));
    }
}

bool TextPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != gutter_ || event->type() != QEvent::Paint)
        return QPlainTextEdit::eventFilter(watched, event);
    paintGutter();
    return true;
}

void TextPane::resizeEvent(QResizeEvent* event)
{
    // A caret's line that was in sight stays so, also when the pane grows narrower and a scroll bar comes under it, as
    // when a test's values open beside the text. The text keeps its left edge, so that the beginnings of the lines
    // stay in sight; a text scrolled sideways comes back to it once the pane is wide enough to show the caret there.
    // The first line in sight stays as well: as the width changes, the horizontal scroll bar may go and come back on
    // the way, in resizes of their own, and while it is gone the scroll range is a line shorter and the text would
    // slide a line down. The line is put back once the range allows it again, unless the text has been scrolled
    // elsewhere since: the caret's moves, as Go To Line makes them, scroll it without a word to this pane.
    const QRect caret = cursorRect();
    const bool caretWasInSight = caret.top() >= 0 && caret.bottom() < event->oldSize().height();
    // A resize that comes as the pane is shown again, as a window's maximize and restore make it, does not know the
    // height that was seen before; the last resize's stands in for it. Such a window may be going behind another,
    // which shows it again at the lines it was left at, so the caret's line comes back only to the one left in front
    // with the keys, once the windows have taken their places.
    const int heightSeen = std::exchange(heightSeen_, event->size().height());
    const bool caretWasInSightUnsized = !event->oldSize().isValid() && caret.top() >= 0 && caret.bottom() < heightSeen;
    QScrollBar& across = *horizontalScrollBar();
    const int left = across.value();
    QScrollBar& down = *verticalScrollBar();
    const bool outermost = !resizing_;
    const int first = cutFirstLine_ >= 0 && down.value() == cutLeftAt_ ? cutFirstLine_ : down.value();
    {
        const host::ScopedValue resizing(resizing_, true);
        QPlainTextEdit::resizeEvent(event);
        placeGutter();
        if (outermost)
            keepFirstLine(first);
    }
    colourSoon();
    if (caretWasInSightUnsized)
        QTimer::singleShot(0, this, [this, left] {
            if (hasFocus())
                bringCaretIntoSight(left);
        });
    if (caretWasInSight)
        bringCaretIntoSight(left);
}

void TextPane::bringCaretIntoSight(int left)
{
    QScrollBar& across = *horizontalScrollBar();
    if (!viewport()->rect().contains(cursorRect())) {
        ensureCursorVisible();
        across.setValue(left);
    }
    if (across.value() > 0 && cursorRect().right() + across.value() < viewport()->width())
        across.setValue(0);
}

void TextPane::keepFirstLine(int first)
{
    QScrollBar& down = *verticalScrollBar();
    cutFirstLine_ = -1;
    if (down.value() >= first)
        return;
    if (first <= down.maximum())
        down.setValue(first);
    else {
        cutFirstLine_ = first;
        cutLeftAt_ = down.value();
    }
}

void TextPane::scrollContentsBy(int dx, int dy)
{
    // A scroll of the person's, or of a caret that moved, leaves the line that a resize cut away.
    if (!resizing_)
        cutFirstLine_ = -1;
    QPlainTextEdit::scrollContentsBy(dx, dy);
    colourSoon();
    learnStatesLater();
}

void TextPane::typeInRun(QTextCursor& cursor, const QString& typed)
{
    // A run of typed characters is one step of the undo, with what typing them did to the indent of their line and,
    // in overwrite mode, with the characters they replaced. A typed character goes in before the old one goes, so
    // that the undo, which leaves the caret behind the last text it puts back, leaves it at the run's start.
    // A key typed over a selection takes its place in the same step, and begins a run.
    if (cursor.position() == typingRunEnd_ && !cursor.hasSelection())
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    {
        const host::ScopedValue typing(typesRun_, true);
        const bool replacesSelection = cursor.hasSelection();
        cursor.removeSelectedText();
        const bool replaces = !replacesSelection && overwriteMode() && !cursor.atBlockEnd();
        cursor.insertText(typed);
        if (replaces)
            cursor.deleteChar();
        if (isWordCharacter(typed))
            typing_.extendWord(cursor);
        cursor.endEditBlock();
    }
    typingRunEnd_ = cursor.position();
}

// The capitals and the indent that a word gets as it ends belong to the run that typed it, so that one Undo takes them
// back with it; the run goes on past them.
void TextPane::finishWord(QTextCursor& cursor)
{
    if (cursor.position() != typingRunEnd_ || cursor.hasSelection()) {
        typing_.finishWord(cursor);
        return;
    }
    const host::ScopedValue typing(typesRun_, true);
    cursor.joinPreviousEditBlock();
    typing_.finishWord(cursor);
    cursor.endEditBlock();
    typingRunEnd_ = cursor.position();
}

// Lines selected from the start of the first keep that start: the new indent goes in at it, and a selection that began
// there would begin behind it, leaving the first line's indent out of a second key or a cut.
void TextPane::shiftSelectedLines(QTextCursor& cursor, int levels)
{
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const bool fromLineStart = cursor.hasSelection() && cursor.selectionStart() == first.position();
    const bool anchorFirst = cursor.anchor() <= cursor.position();
    typing_.shiftLines(cursor, levels);
    if (!fromLineStart)
        return;
    const int start = first.position();
    const int end = anchorFirst ? cursor.position() : cursor.anchor();
    cursor.setPosition(anchorFirst ? start : end);
    cursor.setPosition(anchorFirst ? end : start, QTextCursor::KeepAnchor);
}

bool TextPane::editByKey(const QKeyEvent& key)
{
    QTextCursor cursor = textCursor();
    if (endsWord(key))
        finishWord(cursor);

    const bool selectsLines = cursor.selectedText().contains(QChar::ParagraphSeparator);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        typing_.breakLine(cursor);
    else if (key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && selectsLines))
        shiftSelectedLines(cursor, key.key() == Qt::Key_Tab ? 1 : -1);
    else if (key.key() == Qt::Key_Tab)
        typing_.insertTab(cursor);
    else if (typesCharacter(key))
        typeInRun(cursor, key.text());
    else
        return false;
    setTextCursor(cursor);
    return true;
}

void TextPane::keyPressEvent(QKeyEvent* event)
{
    if (isMenuLetter(*event)) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Insert && !(event->modifiers() & ~Qt::KeypadModifier)) {
        setOverwriteMode(!overwriteMode());
        if (listener)
            listener->OnOverwriteChanged(overwriteMode());
        return;
    }
    if (isReadOnly() && editsText(*event) && listener)
        listener->OnEditRefused();
    if (!isReadOnly() && !(event->modifiers() & Qt::ControlModifier) && editByKey(*event))
        return;
    QPlainTextEdit::keyPressEvent(event);
    if (!isReadOnly() && isWordCharacter(event->text()))
        typing_.extendWord(textCursor());
}

void TextPane::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's commands act on the caret, so a click outside the selection puts it there.
    const QTextCursor clicked = cursorForPosition(event->pos());
    const bool isInSelection =
        clicked.position() >= textCursor().selectionStart() && clicked.position() <= textCursor().selectionEnd();
    if (event->reason() == QContextMenuEvent::Mouse && !isInSelection)
        setTextCursor(clicked);
    const QPoint point = mapFromGlobal(event->globalPos());
    if (listener)
        listener->OnContextMenu(point.x(), point.y());
}

void TextPane::insertFromMimeData(const QMimeData* data)
{
    if (isReadOnly() || !data->hasText())
        return;
    // A zero would end the source when it is loaded again.
    insertPlainText(data->text().replace(QChar::LineSeparator, u'\n').remove(QChar::Null));
    ensureCursorVisible();
}

QMimeData* TextPane::createMimeDataFromSelection() const
{
    // The document's own plain text would turn a no-break space into a blank.
    auto* data = new QMimeData;
    data->setText(textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    return data;
}

} // namespace editor
