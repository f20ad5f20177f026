// The operators. One that does not take its operands is reported and gives an erroneous value.
#pragma once

#include "frontend/expressions/value.h"
#include "frontend/types/type_check_layout.h"

namespace frontend {

// Any operator of two operands but ** and :=.
Value rcBinaryOperation(Context& context, Operator op, Value left, Value right);

Value rcPower(Context& context, Value base, Value exponent);
Value rcUnaryMinus(Context& context, Value value);
Value rcNotOperation(Context& context, Value value);

} // namespace frontend
