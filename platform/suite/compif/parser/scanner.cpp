// Tokens, white space and comments.
#include "suite/compif/parser/scanner.h"

#include "suite/compif/symbol_tables/symbol_lookup.h"

#include <utility>

namespace compif {
namespace {

using Kind = Token::Kind;

constexpr std::string_view kPunctuation[] = {":=", "..", ":", ";", ",", ".", "(", ")",
                                             "[",  "]",  "{", "}", "+", "-", "="};

std::string_view takeRestOfLine(Cursor& cursor)
{
    return cursor.takeWhile([](char c) { return !isLineEnd(c); });
}

bool acceptBlockComment(Cursor& cursor)
{
    Cursor inside = cursor;
    if (!inside.accept("(*"))
        return false;
    for (size_t depth = 1; depth > 0;) {
        if (inside.atEnd())
            return false;
        if (inside.accept("(*"))
            ++depth;
        else if (inside.accept("*)"))
            --depth;
        else
            inside.take();
    }
    cursor = inside;
    return true;
}

bool mayContinueLiteral(char character)
{
    return isWordCharacter(character) || character == '#' || character == '.';
}

} // namespace

std::vector<LineComment> skipSpace(Cursor& cursor)
{
    std::vector<LineComment> comments;
    for (;;) {
        cursor.takeWhile(host::isSpace);
        if (cursor.accept("//"))
            comments.push_back({cursor.position().line, takeRestOfLine(cursor)});
        else if (!acceptBlockComment(cursor))
            return comments;
    }
}

bool Token::is(std::string_view expected) const
{
    return (kind == Kind::Word || kind == Kind::Punctuation) && host::equalsIgnoringCase(text, expected);
}

bool Token::isText() const
{
    return kind == Kind::Literal && (literal.type == VarsType::String || literal.type == VarsType::Char);
}

Scanner::Scanner(std::string_view text, uint32_t firstLine) : cursor_(text, firstLine)
{
    scan();
}

Token Scanner::take()
{
    Token taken = std::exchange(token_, {});
    scan();
    return taken;
}

bool Scanner::accept(std::string_view expected)
{
    if (!token_.is(expected))
        return false;
    take();
    return true;
}

Token Scanner::expect(std::string_view expected, Fault fault)
{
    if (!token_.is(expected))
        fail(fault);
    return take();
}

void Scanner::fail(Fault fault, std::string more) const
{
    if (token_.kind == Kind::Invalid)
        throw SourceError{token_.fault, token_.position, std::string(token_.text),
                          token_.fault == Fault::SymbolNotFound ? std::string(kSymbolNowhere) : std::string()};
    throw SourceError{fault, token_.position, std::string(token_.text), std::move(more)};
}

void Scanner::scan()
{
    token_.commentsBefore = skipSpace(cursor_);
    token_.position = cursor_.position();
    try {
        token_.kind = scanKind();
    } catch (Fault fault) {
        token_.kind = Kind::Invalid;
        token_.fault = fault;
        cursor_.takeWhile(mayContinueLiteral);
    }
}

Kind Scanner::scanKind()
{
    if (cursor_.atEnd())
        return Kind::End;
    if (cursor_.sees("(*")) {
        cursor_.take(std::string_view::npos);
        throw Fault::CommentNotClosed;
    }
    const char first = cursor_.peek();
    if (host::isDigit(first) || first == '\'') {
        token_.literal = first == '\'' ? readString(cursor_) : readNumber(cursor_);
        return Kind::Literal;
    }
    if (isWordCharacter(first) || first == '#')
        return scanWord();
    return first == '"' ? scanSymbol() : scanPunctuation();
}

Kind Scanner::scanWord()
{
    const bool isMarked = cursor_.accept("#");
    token_.text = cursor_.takeWord();
    if (!isIdentifier(token_.text))
        throw Fault::IdentifierExpected;
    if (isMarked)
        return Kind::MarkedName;
    if (!cursor_.accept("#"))
        return Kind::Word;
    token_.literal = readTypedLiteral(cursor_, token_.text);
    return Kind::Literal;
}

Kind Scanner::scanSymbol()
{
    cursor_.take();
    token_.text = cursor_.takeWhile([](char c) { return c != '"' && !isLineEnd(c); });
    if (!cursor_.accept("\""))
        throw Fault::SymbolNotFound;
    return Kind::Symbol;
}

Kind Scanner::scanPunctuation()
{
    for (const std::string_view punctuation : kPunctuation) {
        if (cursor_.accept(punctuation)) {
            token_.text = punctuation;
            return Kind::Punctuation;
        }
    }
    cursor_.take();
    throw Fault::InvalidCharacter;
}

} // namespace compif
