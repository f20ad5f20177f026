// Makes constant values from literals and numbers.
#include "frontend/constants/constant_value.h"

#include <utility>

namespace frontend {

ConstantValue ConstantValue::ofLiteral(const Token& literal)
{
    ConstantValue value{literal.type, literal.value, literal.date, literal.text};
    if (literal.code == TokenCode::CHARCST)
        value.type = TypeCode::CharString;
    else if (literal.type == TypeCode::Void)
        value.type = literalClassOf(literal.value);
    else if (literal.type == TypeCode::Int)
        value.bits = static_cast<uint32_t>(static_cast<int16_t>(literal.value));
    return value;
}

ConstantValue ConstantValue::ofInteger(int32_t value)
{
    return {std::in_range<int16_t>(value) ? TypeCode::Int : TypeCode::DInt, static_cast<uint32_t>(value)};
}

} // namespace frontend
