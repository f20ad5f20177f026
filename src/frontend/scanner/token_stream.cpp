// Pushback and error recovery over the scanner's tokens.
#include "frontend/scanner/token_stream.h"

#include <utility>

namespace frontend {

// Feeds tokens one at a time through a single pushback flag: a look ahead or a failed match sets
// it, and the next fetch then hands out the current token again instead of asking the scanner.
const Token& TokenStream::rcFetchToken()
{
    // After a pushback neither token moves, so previous_ stays the one before current_.
    if (!std::exchange(pushedBack_, false))
        previous_ = std::exchange(current_, scanner_.rcNextToken());
    diagnostics_.setPosition(current_.position);
    return current_;
}

const Token& TokenStream::peek()
{
    rcFetchToken();
    pushBack();
    return current_;
}

bool TokenStream::accept(TokenCode code)
{
    if (rcFetchToken().code == code)
        return true;
    pushBack();
    return false;
}

bool TokenStream::expect(TokenCode code, Message otherwise)
{
    if (accept(code))
        return true;
    diagnostics_.error(otherwise);
    return false;
}

void TokenStream::rcSkipTo(TokenSet set)
{
    while (!set.rcIsInSet(rcFetchToken().code)) {
        if (current_.code == TokenCode::END_OF_SOURCE)
            diagnostics_.fatal(Message::UnexpectedEndOfSource);
    }
    pushBack();
}

} // namespace frontend
