// The words that the language keeps for itself.
#pragma once

#include "frontend/scanner/token.h"

#include <optional>

namespace frontend {

// The token of a keyword in any letter case.
std::optional<TokenCode> rcLookupName(std::string_view word);

// A keyword, or a name that scans as an identifier but that no declaration may take.
bool isReservedWord(std::string_view word);

} // namespace frontend
