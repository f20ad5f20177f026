// The semicolon that ends a declaration or a component, and the comment behind it.
#pragma once

#include "frontend/context.h"
#include "frontend/declarations/recovery.h"
#include "suite/compif/vars.h"

namespace frontend {

// Gives the // comment on the line of the semicolon. A name in place of the semicolon starts the next declaration.
inline std::string endOfDeclaration(Context& context)
{
    if (context.tokens.expect(TokenCode::SEMIC, Message::DeclarationSemicolonExpected))
        return std::string(context.scanner.readCommentOnThisLine().value_or("").substr(0, kVarsCommentLength));
    if (context.tokens.current().code != TokenCode::IDENT)
        throw MalformedDeclaration{};
    return {};
}

} // namespace frontend
