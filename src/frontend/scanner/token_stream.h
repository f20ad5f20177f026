// The tokens as both parsers take them: with one token of pushback, and with the skipping that follows an error.
#pragma once

#include "frontend/scanner/scanner.h"

#include <initializer_list>

namespace frontend {

class TokenSet {
public:
    constexpr TokenSet(std::initializer_list<TokenCode> codes)
    {
        for (TokenCode code : codes)
            words_[wordOf(code)] |= bitOf(code);
    }

    constexpr bool rcIsInSet(TokenCode code) const { return (words_[wordOf(code)] & bitOf(code)) != 0; }

    constexpr TokenSet operator|(TokenSet other) const
    {
        other.words_[0] |= words_[0];
        other.words_[1] |= words_[1];
        return other;
    }

private:
    static constexpr size_t wordOf(TokenCode code) { return static_cast<size_t>(code) / 64; }
    static constexpr uint64_t bitOf(TokenCode code) { return uint64_t{1} << static_cast<size_t>(code) % 64; }

    uint64_t words_[2] = {};
};

class TokenStream {
public:
    TokenStream(Scanner& scanner, Diagnostics& diagnostics) : scanner_(scanner), diagnostics_(diagnostics) {}

    // Makes the next token the current one and moves the position of messages to it.
    const Token& rcFetchToken();

    const Token& current() const { return current_; }

    // The token before the current one.
    const Token& previous() const { return previous_; }

    // The next fetch gives the current token again.
    void pushBack() { pushedBack_ = true; }

    // The next token, which stays the next one.
    const Token& peek();

    // Takes the next token if it has this code.
    bool accept(TokenCode code);

    // As accept, but reports a token that is another.
    bool expect(TokenCode code, Message otherwise);

    // Skips until a token of the set is the next. The end of the source ends the compile.
    void rcSkipTo(TokenSet set);

private:
    Scanner& scanner_;
    Diagnostics& diagnostics_;
    Token current_;
    Token previous_;
    bool pushedBack_ = false;
};

} // namespace frontend
