// The constant expressions of the declaration part. They are evaluated while they are parsed.
#pragma once

#include "frontend/constants/constant_value.h"

#include <optional>

namespace frontend {

struct Context;

// Both throw MalformedDeclaration after a syntax error.
ConstantValue rcConstExpression(Context& context);

// An array bound or a string length. Nothing for a value that has been reported.
std::optional<int16_t> intConstExpression(Context& context);

// Nothing for a name that is no constant.
std::optional<ConstantValue> namedConstant(const Context& context, std::string_view name);

} // namespace frontend
