// The type rules of the language's operators. The build runs this program to write them out as the table that the
// compiler reads.
#include "frontend/types/type_check_layout.h"
#include "host/byte_order.h"
#include "host/files.h"

#include <algorithm>
#include <iostream>

using namespace frontend;
using enum RG_DATA_TYPES;

namespace {

constexpr TypeCode kRefused = Void;

// What an operand counts as in each family, or kRefused.

TypeCode asBits(TypeCode type)
{
    const TypeCode bits = bitStringTypeOf(type);
    return isOneOf(bits, Bool, Byte, Word, DWord) ? bits : kRefused;
}

TypeCode asInteger(TypeCode type)
{
    const TypeCode number = numericTypeOf(type);
    return isOneOf(number, Int, DInt) ? number : kRefused;
}

TypeCode asNumber(TypeCode type)
{
    return type == Real ? Real : asInteger(type);
}

TypeCode asText(TypeCode type)
{
    return type == String ? String : isOneOf(type, Char, CharString) ? Char : kRefused;
}

using Family = TypeCode (*)(TypeCode);

// The wider of two operands that both belong to the family.
TypeCode wider(Family family, TypeCode left, TypeCode right)
{
    if (family(left) == kRefused || family(right) == kRefused)
        return kRefused;
    return std::max(family(left), family(right));
}

bool bothAre(Family family, TypeCode left, TypeCode right)
{
    return wider(family, left, right) != kRefused;
}

TypeCode onlyIf(bool allowed, TypeCode result)
{
    return allowed ? result : kRefused;
}

bool areSameTimeType(TypeCode left, TypeCode right)
{
    return left == right && isOneOf(left, Time, Date, TimeOfDay, DateAndTime);
}

// Bit strings have no order: they would compare as signed numbers.
bool areOrdered(TypeCode left, TypeCode right)
{
    return bothAre(asNumber, left, right) || bothAre(asText, left, right) || areSameTimeType(left, right);
}

// The duration stands on the right; the compiler turns TIME + DT round before it asks.
TypeCode sum(TypeCode left, TypeCode right)
{
    if (right == Time)
        return onlyIf(isOneOf(left, Time, TimeOfDay, DateAndTime), left);
    return wider(asNumber, left, right);
}

TypeCode difference(TypeCode left, TypeCode right)
{
    return areSameTimeType(left, right) ? Time : sum(left, right);
}

// A duration can be multiplied and divided by an integer.
TypeCode scaled(Family family, TypeCode left, TypeCode right)
{
    return left == Time ? onlyIf(asInteger(right) != kRefused, Time) : wider(family, left, right);
}

// An assignment widens within a family. Bit strings and numbers never mix.
TypeCode assigned(TypeCode target, TypeCode source)
{
    if (isOneOf(target, Time, Date, TimeOfDay, DateAndTime, JvTime))
        return onlyIf(source == target, target);
    for (Family family : {asBits, asNumber, asText}) {
        if (target != kRefused && wider(family, target, source) == target)
            return target;
    }
    return kRefused;
}

TypeCode resultOf(Operator op, TypeCode left, TypeCode right)
{
    switch (op) {
    case Operator::Or:
    case Operator::Xor:
    case Operator::And: return wider(asBits, left, right);
    case Operator::Equal:
    case Operator::NotEqual: return onlyIf(areOrdered(left, right) || bothAre(asBits, left, right), Bool);
    case Operator::Less:
    case Operator::LessOrEqual:
    case Operator::Greater:
    case Operator::GreaterOrEqual: return onlyIf(areOrdered(left, right), Bool);
    case Operator::Add: return sum(left, right);
    case Operator::Subtract: return difference(left, right);
    case Operator::Multiply: return scaled(asNumber, left, right);
    case Operator::IntegerDivide: return scaled(asInteger, left, right);
    case Operator::Modulo: return wider(asInteger, left, right);
    case Operator::Divide:
    case Operator::Power: return onlyIf(bothAre(asNumber, left, right), Real);
    case Operator::Not: return asBits(left);
    case Operator::Negate: return left == Time ? Time : asNumber(left);
    case Operator::Assign: return assigned(left, right);
    }
    return kRefused;
}

TypeCode withoutPeripheral(TypeCode type)
{
    return isOneOf(type, PeripheralWord, PeripheralDWord) ? bitStringTypeOf(type) : type;
}

TypeCode entryOf(Operator op, TypeCode left, TypeCode right)
{
    if (isOneOf(op, Operator::Not, Operator::Negate) && right != kTypeCheckTypes[0])
        return kRefused;
    if (left == Erroneous || right == Erroneous)
        return rcIsComparison(op) ? Bool : Erroneous;
    return resultOf(op, withoutPeripheral(left), withoutPeripheral(right));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_type_check_table FILE\n";
        return 2;
    }

    std::string file;
    host::appendLittle<uint16_t>(file, kTypeCheckVersion);
    for (TypeCode left : kTypeCheckTypes) {
        for (TypeCode right : kTypeCheckTypes) {
            for (size_t op = 0; op < kOperatorCount; ++op)
                host::appendLittle<TypeCode>(file, entryOf(static_cast<Operator>(op), left, right));
        }
    }

    if (const std::error_code error = host::replaceFile(argv[1], file)) {
        std::cerr << argv[1] << ": " << error.message() << '\n';
        return 1;
    }
}
