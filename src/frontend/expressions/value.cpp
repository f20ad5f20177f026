// Makes the values that have no name.
#include "frontend/expressions/value.h"

#include "frontend/context.h"

namespace frontend {

Value erroneousValue(const Context& context)
{
    return {.operand = Operand::reference(TypeCode::Address),
            .type = context.types.rcTypeOfCode(TypeCode::Erroneous),
            .access = Access::ReadWrite};
}

Value valueOf(const Context& context, const Operand& operand)
{
    return {operand, context.types.rcTypeOfCode(operand.type)};
}

} // namespace frontend
