// The operators of constant expressions.
#pragma once

#include "frontend/constants/constant_value.h"
#include "frontend/types/type_check_table.h"

#include <optional>

namespace frontend {

// One of + - * / DIV MOD. A failure is reported and gives the value 1 (1.0 for REAL), so that the operators after it
// are still checked; an operator refused for its types gives what it computes on two INTs of the value 1.
ConstantValue foldConstants(Operator op, const ConstantValue& left, const ConstantValue& right,
                            const TypeCheckTable& table, Diagnostics& diagnostics);

// The negative of a number or a duration. An integer becomes an INT where it fits one, unless it is a DINT.
// Nothing for a value that has no negative.
std::optional<ConstantValue> negated(const ConstantValue& value);

} // namespace frontend
