#include "controls/editor/typing.h"

#include "controls/editor/formats.h"

#include <algorithm>
#include <utility>

namespace editor {
namespace {

QString leadingSpaceOf(const QTextBlock& line)
{
    const QString text = line.text();
    return text.first(std::ranges::find_if(text, [](QChar c) { return c != u' ' && c != u'\t'; }) - text.begin());
}

// A block runs from its header to its end word; BEGIN parts its declarations from its statements, which stand one
// step in.
constexpr std::u16string_view kStatementsStart = u"BEGIN";

bool startsStatements(const Token& token)
{
    return token.keyword && toUpper(token.keyword->spelling) == kStatementsStart;
}

bool startsBlock(const Token& token)
{
    return token.keyword && token.keyword->blockFlags == kBlockStart;
}

bool endsBlock(const Token& token)
{
    return token.keyword && token.keyword->blockFlags == kBlockEnd;
}

bool opens(const Token& token)
{
    return token.keyword && (token.keyword->opens || startsStatements(token));
}

bool closes(const Token& token)
{
    return token.keyword && (token.keyword->closes || endsBlock(token));
}

/// Words that, at the start of a line, go back out: those that close, and BEGIN, which stands with its block's header.
bool stepsOut(const Token& token)
{
    return closes(token) || startsStatements(token);
}

void replace(const QTextBlock& line, int start, int length, const QString& text)
{
    QTextCursor cursor(line);
    cursor.setPosition(line.position() + start);
    cursor.setPosition(line.position() + start + length, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != text)
        cursor.insertText(text);
}

} // namespace

int Typing::widthOf(QStringView text) const
{
    int width = 0;
    for (QChar c : text)
        width += c == u'\t' ? options.tabWidth - width % options.tabWidth : 1;
    return width;
}

int Typing::indentOf(const QTextBlock& line) const
{
    return widthOf(leadingSpaceOf(line));
}

// A line indented with blanks alone keeps to blanks, whatever the tab option: a tab among its blanks would stand
// somewhere else at every other tab width.
QString Typing::whiteSpace(int width, QStringView like) const
{
    const bool blanksOnly = !like.isEmpty() && !like.contains(u'\t');
    const int tabs = options.keepsTabs && !blanksOnly ? width / options.tabWidth : 0;
    return QString(tabs, u'\t') + QString(width - tabs * options.tabWidth, u' ');
}

void Typing::setIndent(const QTextBlock& line, int width, QStringView like) const
{
    const QString own = leadingSpaceOf(line);
    if (width != indentOf(line))
        replace(line, 0, static_cast<int>(own.size()), whiteSpace(width, like.isNull() ? QStringView(own) : like));
}

void Typing::finishWord(QTextCursor cursor) const
{
    const QTextBlock line = cursor.block();
    if (cursor.hasSelection())
        return;
    const std::vector<Token> tokens = text_.tokensOf(line);
    const auto endsAtCursor = [&cursor](const Token& token) {
        return token.start + token.length == static_cast<size_t>(cursor.positionInBlock());
    };
    for (const Token& token : tokens) {
        if (options.changeCase && endsAtCursor(token) && token.keyword && token.keyword->changesCase)
            replace(line, static_cast<int>(token.start), static_cast<int>(token.length),
                    toQString(toUpper(token.keyword->spelling)));
    }
    // A word that closes a block and begins its line goes back out as soon as it is complete.
    if (options.keywordIndent && !tokens.empty() && endsAtCursor(tokens.front()))
        alignWithOpener(line);
}

// A word that closes a block and stands alone on its line goes back out as soon as its last letter is typed, so that
// a caret that leaves the line then finds it in place. A word that grows on into a name (ELSE into elseCount) puts
// the line back where it stood. Either step is one undo step with the letter.
void Typing::extendWord(QTextCursor cursor)
{
    const std::optional<SteppedOut> steppedOut = std::exchange(steppedOut_, std::nullopt);
    if (!options.keywordIndent || cursor.hasSelection() || !cursor.atBlockEnd())
        return;
    const QTextBlock line = cursor.block();
    const std::vector<Token> tokens = text_.tokensOf(line);
    if (tokens.size() != 1 ||
        tokens.front().start + tokens.front().length != static_cast<size_t>(cursor.positionInBlock()))
        return;
    const bool isOwnStep = steppedOut && steppedOut->line == line.blockNumber() && steppedOut->indent == indentOf(line);
    const int indentBefore = isOwnStep ? steppedOut->indentBefore : indentOf(line);
    cursor.joinPreviousEditBlock();
    if (stepsOut(tokens.front()))
        alignWithOpener(line);
    else if (isOwnStep)
        setIndent(line, indentBefore);
    cursor.endEditBlock();
    if (indentOf(line) != indentBefore)
        steppedOut_ = SteppedOut{line.blockNumber(), indentBefore, indentOf(line)};
}

bool Typing::leavesBlockOpen(const QTextBlock& line) const
{
    int depth = 0;
    for (const Token& token : text_.tokensOf(line))
        depth = std::max(depth - closes(token), 0) + opens(token);
    return depth > 0;
}

/// A line that begins by closing a block stands below the line that opened it; BEGIN and a block's end word stand
/// below the block's header.
void Typing::alignWithOpener(const QTextBlock& line) const
{
    const std::vector<Token> own = text_.tokensOf(line);
    if (own.empty() || !stepsOut(own.front()))
        return;
    if (startsStatements(own.front()) || endsBlock(own.front()))
        return alignWithHeader(line);
    int depth = 1;
    for (QTextBlock above = line.previous(); above.isValid(); above = above.previous()) {
        const std::vector<Token> tokens = text_.tokensOf(above);
        for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
            if (opens(*token) && --depth == 0)
                return setIndent(line, indentOf(above), leadingSpaceOf(above));
            depth += closes(*token);
        }
    }
}

void Typing::alignWithHeader(const QTextBlock& line) const
{
    for (QTextBlock above = line.previous(); above.isValid(); above = above.previous()) {
        const std::vector<Token> tokens = text_.tokensOf(above);
        if (tokens.empty())
            continue;
        if (startsBlock(tokens.front()))
            return setIndent(line, indentOf(above), leadingSpaceOf(above));
        // Blocks do not nest: past the end of the one before, this line has no header.
        if (endsBlock(tokens.front()))
            return;
    }
}

void Typing::breakLine(QTextCursor& cursor) const
{
    // The break is an edit of its own first, so that markers see just that and the tokens are those of the new lines.
    cursor.beginEditBlock();
    cursor.insertBlock();
    cursor.endEditBlock();

    const QTextBlock finished = cursor.block().previous();
    cursor.joinPreviousEditBlock();
    if (options.keywordIndent)
        alignWithOpener(finished);
    const bool indentsFurther = options.keywordIndent && leavesBlockOpen(finished);
    if (options.autoIndent || options.keywordIndent) {
        const QString indent = leadingSpaceOf(finished);
        cursor.insertText(indent + (indentsFurther ? whiteSpace(options.tabWidth, indent) : QString()));
    }
    cursor.endEditBlock();
}

// A tab over a selection takes its place in one step of the undo.
void Typing::insertTab(QTextCursor& cursor) const
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int column = widthOf(cursor.block().text().first(cursor.positionInBlock()));
    cursor.insertText(options.keepsTabs ? "\t" : QString(options.tabWidth - column % options.tabWidth, u' '));
    cursor.endEditBlock();
}

void Typing::shiftLines(QTextCursor cursor, int levels) const
{
    const QTextDocument& document = *cursor.document();
    const QTextBlock last = document.findBlock(cursor.selectionEnd() - (cursor.hasSelection() ? 1 : 0));
    cursor.beginEditBlock();
    for (QTextBlock line = document.findBlock(cursor.selectionStart()); line != last.next(); line = line.next()) {
        if (!line.text().isEmpty())
            setIndent(line, std::max(indentOf(line) + levels * options.tabWidth, 0));
    }
    cursor.endEditBlock();
}

} // namespace editor
