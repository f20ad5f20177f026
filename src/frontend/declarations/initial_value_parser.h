// Reads the initial value of a variable or a component.
#pragma once

#include "frontend/symbols/identifier.h"

namespace frontend {

struct Context;

// Whether the next token starts an initial value, or what is meant as one.
bool startsInitialValue(Context& context);

// Whether a variable or component of this type may have one in this section of the block.
bool rcInitValueAllowed(const Context& context, DeclarationClass section, const Type& type);

// From the := up to the semicolon, which stays the next token. Throws MalformedDeclaration.
InitialValue rcParseInitValue(Context& context, const Type& type);

} // namespace frontend
