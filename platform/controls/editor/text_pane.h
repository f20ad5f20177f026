// The pane in which the text is shown and typed, with the gutter for line numbers and markers at its left.
#pragma once

#include "controls/editor/typing.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

namespace editor {

class LineLayout;

class TextPane final : public QPlainTextEdit {
public:
    struct VisibleLine {
        QTextBlock block;
        QRect area; ///< in the viewport

        int32_t number() const { return block.blockNumber() + 1; }
    };

    TextPane();

    Styles& styles() { return styles_; }
    Markers& markers() { return markers_; }
    SourceText& source() { return source_; }
    const SourceText& source() const { return source_; }
    TypingOptions& typingOptions() { return typing_.options; }

    /// Replaces the text; that is no edit.
    void loadText(const QString& text);
    /// Runs `work`, whose edits leave the text as they found it, unseen by the listener and the markers; the caret,
    /// the selection and the lines in view stay where they were.
    void editUnseen(const std::function<void()>& work);
    void showLineNumbers(bool on);
    void showMarkerBar(bool on);
    /// What is typed next begins a step of Undo of its own, as after a save.
    void endTypingRun() { typingRunEnd_ = kNoTypingRun; }

    /// Takes up changed styles, options and fonts.
    void refresh();
    /// Reads ahead, a slice at a time while nothing else waits, what is open at the start of each line, so that
    /// colouring any line in view costs no more than the lines in view.
    void learnStatesLater();

    std::vector<VisibleLine> visibleLines() const;

    IRaVizAsciiViewEvents* listener = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void insertFromMimeData(const QMimeData* data) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextDocument& documentWithLineLayout();
    void onEdit(const LineEdit& edit);
    /// Before the next paint, so that the paint finds the lines in view coloured and draws each once.
    void colourSoon();
    void colourVisibleLines();
    /// The lines in view and a few below, found without laying out those that are not laid out yet.
    std::vector<QTextBlock> linesInView() const;
    void colourLine(QTextBlock block);
    /// Of a line that the colours it last took no longer fit; the line counts as coloured afterwards.
    std::optional<QList<QTextLayout::FormatRange>> changedFormatsOf(QTextBlock block);
    /// While the editor is idle, the lines that the next page keys would show, so that they are laid out once.
    void colourAhead();
    /// Lets a line keep its shaped glyphs while it is in view; only so many lines keep them.
    void keepGlyphs(const QTextBlock& block);
    void setFormatsOf(const QTextBlock& block, const QList<QTextLayout::FormatRange>& formats);
    LineLayout& lineLayout() const;
    /// Repaints the background of the line that the caret leaves and of the one it reaches.
    void followCaretLine();
    void updateLine(const QTextBlock& block);
    void learnStatesForASlice();
    /// Of the characters of a line: those around what the viewport shows of it.
    std::pair<int, int> colouredColumnsOf(const QTextBlock& block) const;
    void paintLineBackgrounds();
    void paintGutter();
    int markerBarWidth() const;
    void placeGutter();
    void placeGutter(int lineCount);
    /// Puts the first line in sight back where the scroll range allows it, else waits for a resize that does.
    void keepFirstLine(int first);
    /// Scrolls the caret into sight, keeping the text's left edge `left` where the caret is in sight there.
    void bringCaretIntoSight(int left);
    bool editByKey(const QKeyEvent& key);
    void shiftSelectedLines(QTextCursor& cursor, int levels);
    void typeInRun(QTextCursor& cursor, const QString& typed);
    void finishWord(QTextCursor& cursor);

    Styles styles_;
    Markers markers_;
    SourceText source_;
    Typing typing_{source_};
    QWidget* gutter_;
    QTimer* learner_;
    std::deque<QTextBlock> glyphsKept_;
    QTextBlock caretLine_;
    bool colouringQueued_ = false;
    bool loadsText_ = false;
    bool resizing_ = false;
    /// The first line in sight before a resize cut the scroll range below it, or -1; and where the cut left the
    /// scroll bar, which the text keeps until it is scrolled elsewhere.
    int cutFirstLine_ = -1;
    int cutLeftAt_ = -1;
    /// The height that the last resize left, or -1.
    int heightSeen_ = -1;
    bool showsLineNumbers_ = false;
    bool showsMarkerBar_ = false;
    static constexpr int kNoTypingRun = -1;
    /// Where the run of typed characters ends, until anything else edits the text or the text is saved.
    int typingRunEnd_ = kNoTypingRun;
    bool typesRun_ = false;
};

} // namespace editor
