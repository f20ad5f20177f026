// Literals with a type prefix: INT#5, W#16#FF, CHAR#'a', T#1s.
#pragma once

#include "frontend/scanner/source_reader.h"
#include "frontend/scanner/token.h"

#include <optional>

namespace frontend {

std::optional<TypeCode> literalPrefixType(std::string_view prefix);

// The reader stands behind the #. Without a type the prefix is reported as unknown.
void scanTypedLiteral(std::optional<TypeCode> type, SourceReader& reader, Diagnostics& diagnostics, Token& token);

// Whether a quote behind the # of this prefix starts a string, to be passed to typeCharacterLiteral.
bool takesCharacter(TypeCode type);
void typeCharacterLiteral(TypeCode type, Diagnostics& diagnostics, Token& token);

} // namespace frontend
