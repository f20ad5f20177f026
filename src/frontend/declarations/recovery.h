// The tokens at which the declaration parser takes up its work again after an error.
#pragma once

#include "frontend/scanner/token_stream.h"

namespace frontend {

inline constexpr TokenSet kSectionStarts = [] {
    using enum TokenCode;
    return TokenSet{CONST_, TYPE, VAR, VAR_IN_OUT, VAR_TEMP, VAR_INPUT, VAR_OUTPUT, LABEL};
}();

inline constexpr TokenSet kSectionEnds = [] {
    using enum TokenCode;
    return TokenSet{END_CONST, END_TYPE, END_VAR, END_LABEL, BEGIN};
}();

inline constexpr TokenSet kBlockEnds = [] {
    using enum TokenCode;
    return TokenSet{END_FUNCTION, END_FUNCTION_BLOCK, END_PROGRAM, END_ORGANIZATION_BLOCK};
}();

// No recovery leaves the declaration part, or passes over the start of a section.
inline constexpr TokenSet kBetweenSections = kSectionStarts | kBlockEnds | TokenSet{TokenCode::BEGIN};

inline constexpr TokenSet kDeclarationEnds = kBetweenSections | kSectionEnds | TokenSet{TokenCode::SEMIC};

// Thrown once a mistake has been reported that makes the rest of a declaration meaningless. The loop over the
// declarations, components or attributes catches it and skips to the next one.
struct MalformedDeclaration {};

[[noreturn]] inline void reject(Diagnostics& diagnostics, Message message, std::string_view text = {})
{
    diagnostics.error(message, text);
    throw MalformedDeclaration{};
}

// Takes a token that must come next.
inline const Token& require(TokenStream& tokens, TokenCode code, Message otherwise)
{
    if (!tokens.expect(code, otherwise))
        throw MalformedDeclaration{};
    return tokens.current();
}

} // namespace frontend
