// The text of a QTextDocument as a source: its line ends, its real edits and its tokens.
#pragma once

#include "controls/editor/markers.h"
#include "controls/editor/styles.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace editor {

/// Drops what both have at their start and their end, and gives the length of that start.
qsizetype dropCommonEnds(QStringView& before, QStringView& after);

/// A former state of the text, and how far in from either end the edits since have left the text as it was then: what
/// lies between those two is all that a comparison with it has to read.
class TextSnapshot {
public:
    explicit TextSnapshot(const QString& raw = {}) : raw_(raw), sameFront_(raw.size()), sameBack_(raw.size()) {}

    /// The edit put `added` characters at `start`; the text has `size` characters now.
    void follow(qsizetype start, qsizetype added, qsizetype size)
    {
        sameFront_ = std::min(sameFront_, start);
        sameBack_ = std::min(sameBack_, size - start - added);
    }
    bool isTextOf(const QString& raw) const;

private:
    QString raw_;
    qsizetype sameFront_;
    qsizetype sameBack_;
};

class SourceText {
public:
    SourceText(QTextDocument& document, const Styles& styles, std::function<void(const LineEdit&)> onEdit);
    SourceText(const SourceText&) = delete;
    SourceText& operator=(const SourceText&) = delete;
    ~SourceText() { QObject::disconnect(connection_); }

    /// After `load` has put the text into the document. That is no edit.
    void reset(std::u16string_view text, const std::function<void()>& load);
    /// The changes that `work` makes are followed, but reported to nobody: it leaves the text as it found it.
    void followQuietly(const std::function<void()>& work);
    std::u16string text() const;
    /// The length of text(), counted without making it.
    size_t textLength() const;
    /// Remembers the text as it is now, for isMarkedText.
    void markText() { marked_.emplace(raw_); }
    /// The text is the one of the last markText, as the edits since tell; none without a mark, which a new text drops.
    std::optional<bool> isMarkedText() const;
    std::u16string withLineEnds(QString raw) const;

    /// One character a position of the document; lines end in a paragraph separator.
    const QString& raw() const { return raw_; }

    Position positionAt(int offset) const;

    /// The nearest offset inside the text.
    int offsetOf(Position position) const;

    /// Lines are read only as far down as someone asks, so an edit costs the same in a text of any length.
    std::vector<Token> tokensOf(const QTextBlock& block) const;
    /// What is open at the start of the first lines, so that their tokens are quickly had. True when every line's
    /// state is known.
    bool learnStates(size_t lineCount) const;
    /// What is open at the start of the line.
    LineState stateAt(const QTextBlock& block) const;
    size_t knownStates() const { return knownStates_; }
    void forgetTokens();

private:
    void onContentsChange(int offset, int removedCount, int addedCount);
    /// The length of the lines joined by the first line end.
    size_t joinedLength() const;
    /// The states of the lines that an edit replaced go, those of its new lines are to be read, and so is the state
    /// behind it, which may stay as it was.
    void followStates(const LineEdit& edit);

    QTextDocument& document_;
    const Styles& styles_;
    std::function<void(const LineEdit&)> onEdit_;
    QMetaObject::Connection connection_;
    std::u16string original_;
    TextSnapshot originalRaw_;
    std::optional<TextSnapshot> marked_;
    /// The text that SetText got is as long as its lines joined by its first line end.
    bool isOriginalJoined_ = false;
    QString lineEnd_ = "\n";
    QString raw_;
    bool isLoading_ = false;
    bool isQuiet_ = false;
    /// At the start of each of the first lines. Those from `knownStates_` on are what they were before the last
    /// edits: those that an edit may have changed are marked, and once a state that is read again is as it was, so
    /// are the unmarked ones behind it, up to the next mark.
    mutable std::vector<LineState> states_{1};
    mutable std::vector<bool> toRead_{false};
    mutable size_t knownStates_ = 1;
};

} // namespace editor
