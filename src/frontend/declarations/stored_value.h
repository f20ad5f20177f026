// Checks one initial value against the declared type and gives it the form that the interface stores.
#pragma once

#include "frontend/messages/diagnostics.h"
#include "frontend/symbols/identifier.h"

namespace frontend {

struct SignedValue {
    ConstantValue constant; // with the sign applied
    bool hasSign = false;
    SourcePosition position;
};

// The type is no array. Throws MalformedDeclaration.
InitialItem rcStoredInitValue(const SignedValue& value, const Type& type, Diagnostics& diagnostics);

// Its maximum length, its length and the characters, filled up to the maximum.
std::string storedString(uint8_t maxLength, std::string_view text);

} // namespace frontend
