// What lies between the tokens: blanks, line ends and comments.
#include "frontend/scanner/scanner.h"

namespace frontend {

namespace {

bool isBlank(int c)
{
    return c == ' ' || c == '\t';
}

} // namespace

void Scanner::rcSkipBlanks(LineComments lineComments)
{
    for (;;) {
        reader_.takeWhile(isBlank);
        const std::string_view rest = reader_.restOfLine();
        if (isOneOf(reader_.peek(), '\n', '\f')) {
            newLine();
        } else if (rest.starts_with("(*")) {
            skipBlockComment();
        } else if (rest.starts_with("//") && lineComments == LineComments::Skip) {
            reader_.skip(rest.size());
        } else if (rest.starts_with('{') && !bracesAreTokens_) {
            diagnostics_.error(Message::MisplacedBraces, reader_.position());
            rcSkipComment("{", "}", true);
        } else {
            return;
        }
    }
}

void Scanner::skipBlockComment()
{
    rcSkipComment("(*", "*)", options_.balancedComments);
}

void Scanner::rcSkipComment(std::string_view opening, std::string_view closing, bool nests)
{
    const SourcePosition start = reader_.position();
    reader_.skip(opening.size());
    for (size_t depth = 1; depth > 0;) {
        if (reader_.peek() == SourceReader::kEndOfSource) {
            diagnostics_.error(Message::CommentNotClosed, start);
            return;
        }
        if (reader_.peek() == '\n')
            newLine();
        else if (options_.balancedComments && reader_.accept("//"))
            reader_.skip(reader_.restOfLine().size());
        else if (nests && reader_.accept(opening))
            ++depth;
        else if (reader_.accept(closing))
            --depth;
        else
            reader_.skip(1);
    }
}

void Scanner::newLine()
{
    reader_.rcNewLine();
    host_.lineStarted(line());
}

std::optional<Scanner::LineComment> Scanner::rcReadRestOfLine()
{
    if (lookahead_)
        return std::nullopt;
    rcSkipBlanks(LineComments::Keep);
    if (!reader_.accept("//"))
        return std::nullopt;
    reader_.takeWhile(isBlank);
    return LineComment{line(), reader_.takeWhile([](int) { return true; })};
}

std::optional<std::string_view> Scanner::readCommentOnThisLine()
{
    const int32_t thisLine = line();
    const auto comment = rcReadRestOfLine();
    if (!comment || comment->line != thisLine)
        return std::nullopt;
    return comment->text;
}

void Scanner::skipSemicolon()
{
    rcSkipBlanks(LineComments::Keep);
    reader_.accept(";");
}

} // namespace frontend
