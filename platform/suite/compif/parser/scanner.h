// Cuts the text of an interface, a data block or a user data type into tokens.
#pragma once

#include "suite/compif/parser/literals.h"

namespace compif {

struct LineComment {
    uint32_t line;
    std::string_view text; // behind the slashes
};

// Skips white space and comments, and gives the `//` comments among them. Stops at a comment that is not closed.
std::vector<LineComment> skipSpace(Cursor& cursor);

struct Token {
    enum class Kind {
        End,
        Invalid,
        Punctuation,
        Word,
        MarkedName, // a word behind '#', which is never a keyword
        Symbol,     // a name in double quotes
        Literal,
    };

    Kind kind = Kind::End;
    Position position;
    std::string_view text; // without '#' and quotes
    Literal literal;
    Fault fault = Fault::InvalidCharacter; // of an invalid token
    std::vector<LineComment> commentsBefore;

    // A word, in any case, or punctuation.
    bool is(std::string_view expected) const;
    bool isName() const { return kind == Kind::Word || kind == Kind::MarkedName; }
    bool isText() const;
};

// Holds one token. A malformed one is reported only when a parser stumbles over it.
class Scanner {
public:
    explicit Scanner(std::string_view text, uint32_t firstLine = 1);

    const Token& token() const { return token_; }
    bool atEnd() const { return token_.kind == Token::Kind::End; }
    Token take();
    bool accept(std::string_view expected);
    Token expect(std::string_view expected, Fault fault);

    // Throws at the current token: its own fault if it is invalid, else `fault`.
    [[noreturn]] void fail(Fault fault, std::string more = {}) const;

private:
    void scan();
    Token::Kind scanKind();
    Token::Kind scanWord();
    Token::Kind scanSymbol();
    Token::Kind scanPunctuation();

    Cursor cursor_;
    Token token_;
};

} // namespace compif
