// What the editor does beyond inserting a key's character: indenting, and putting keywords into upper case.
#pragma once

#include "controls/editor/source_text.h"

#include <QTextCursor>

#include <optional>

namespace editor {

struct TypingOptions {
    int tabWidth = 4;
    bool keepsTabs = true;
    bool autoIndent = false;
    bool keywordIndent = false;
    bool changeCase = false;
};

class Typing {
public:
    explicit Typing(const SourceText& text) : text_(text) {}

    TypingOptions options;

    /// The word before the cursor is complete.
    void finishWord(QTextCursor cursor) const;
    /// A character of a word has just been typed before the cursor.
    void extendWord(QTextCursor cursor);

    void breakLine(QTextCursor& cursor) const;
    void insertTab(QTextCursor& cursor) const;

    /// Moves the selected lines by whole tab widths.
    void shiftLines(QTextCursor cursor, int levels) const;

private:
    int widthOf(QStringView text) const;
    int indentOf(const QTextBlock& line) const;
    /// Blanks and tabs as wide as width, made as the indentation like is made.
    QString whiteSpace(int width, QStringView like) const;
    /// Without like, the line keeps its own kind of indentation.
    void setIndent(const QTextBlock& line, int width, QStringView like = {}) const;

    bool leavesBlockOpen(const QTextBlock& line) const;
    void alignWithOpener(const QTextBlock& line) const;
    void alignWithHeader(const QTextBlock& line) const;

    /// The line that a closing word being typed has moved, and where it stood before.
    struct SteppedOut {
        int line;
        int indentBefore;
        int indent;
    };

    const SourceText& text_;
    std::optional<SteppedOut> steppedOut_;
};

} // namespace editor
