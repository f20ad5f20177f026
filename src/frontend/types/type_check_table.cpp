// Reads the type-check table and looks operand types up in it.
#include "frontend/types/type_check_table.h"

#include "frontend/types/type_table.h"
#include "host/byte_order.h"
#include "host/files.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace frontend {

namespace {

// The type whose row and column a type shares.
constexpr TypeCode representativeOf(TypeCode type)
{
    using enum RG_DATA_TYPES;
    // These types have no row of their own and are checked as Struct. A type that is neither here
    // nor in the list, such as Pointer, stays itself and ends up without an index.
    return isOneOf(type, kDataBlockType, Array, Address, Counter, Timer) ? Struct : type;
}

constexpr uint8_t kNoIndex = UINT8_MAX;
static_assert(kTypeCheckTypes.size() < kNoIndex);

// The row and column of each type by its code; Void has none.
constexpr auto kTypeIndexes = [] {
    std::array<uint8_t, UINT8_MAX + 1> indexes{};
    indexes.fill(kNoIndex);
    // Code 0 is skipped because the list does contain Void, as the mark of an unused row, and a
    // search would give it that row's index.
    for (size_t code = 1; code < indexes.size(); ++code) {
        const auto found = std::ranges::find(kTypeCheckTypes, representativeOf(static_cast<TypeCode>(code)));
        if (found != kTypeCheckTypes.end())
            indexes[code] = static_cast<uint8_t>(found - kTypeCheckTypes.begin());
    }
    return indexes;
}();

std::optional<size_t> rcTypeIndex(TypeCode type)
{
    static_assert(sizeof(TypeCode) == 1);
    const uint8_t index = kTypeIndexes[static_cast<uint8_t>(type)];
    return index == kNoIndex ? std::nullopt : std::optional<size_t>(index);
}

} // namespace

Operator rcOperatorIndex(TokenCode token, Diagnostics& diagnostics)
{
    switch (token) {
    case TokenCode::OR_: return Operator::Or;
    case TokenCode::XOR_: return Operator::Xor;
    case TokenCode::AND_: return Operator::And;
    case TokenCode::NEQOP: return Operator::NotEqual;
    case TokenCode::EQUOP: return Operator::Equal;
    case TokenCode::LSSOP: return Operator::Less;
    case TokenCode::LEQOP: return Operator::LessOrEqual;
    case TokenCode::GRTOP: return Operator::Greater;
    case TokenCode::GEQOP: return Operator::GreaterOrEqual;
    case TokenCode::SUBOP: return Operator::Subtract;
    case TokenCode::ADDOP: return Operator::Add;
    case TokenCode::DIV_: return Operator::IntegerDivide;
    case TokenCode::MOD_: return Operator::Modulo;
    case TokenCode::DIVOP: return Operator::Divide;
    case TokenCode::MULOP: return Operator::Multiply;
    case TokenCode::NOT_: return Operator::Not;
    case TokenCode::POWOP: return Operator::Power;
    case TokenCode::ASSOP: return Operator::Assign;
    // The call does not return, so no operator has to be made up for a foreign token.
    default: diagnostics.fatal(Message::InternalError);
    }
}

void TypeCheckTable::rcReadTypeCheckTable(std::string_view moduleDirectory)
{
    const auto file = host::readFile(std::filesystem::path(moduleDirectory) / kTypeCheckFileName);
    if (!file)
        diagnostics_.fatal(Message::InternalError, kTypeCheckFileName);
    constexpr size_t versionSize = sizeof kTypeCheckVersion;
    // The size is tested first, so that the version is read only from a file that holds it. A file
    // with the version and no entries is refused too.
    if (file->size() <= versionSize || host::loadLittle<uint16_t>(file->data()) != kTypeCheckVersion)
        diagnostics_.fatal(Message::SystemError);

    // What a shorter table lacks stays refused.
    std::memcpy(entries_.data(), file->data() + versionSize, std::min(file->size() - versionSize, entries_.size()));
}

TypeCode TypeCheckTable::binaryResult(Operator op, TypeCode left, TypeCode right) const
{
    return result(op, {left, right});
}

TypeCode TypeCheckTable::unaryResult(Operator op, TypeCode operand) const
{
    // The unused right operand is the type at index 0, BOOL. The generator fills the entries of
    // NOT and negation only in that column and refuses the others.
    return binaryResult(op, operand, kTypeCheckTypes[0]);
}

TypeCode TypeCheckTable::binaryResult(Operator op, const Type& left, const Type& right) const
{
    // Only the codes decide the result; the full types serve the report. Two structures with
    // different components therefore get the same answer, and a caller that must tell them apart
    // has to compare them itself.
    return result(op, {left.code, right.code, &left, &right});
}

TypeCode TypeCheckTable::unaryResult(Operator op, const Type& operand) const
{
    // The operand's type is passed twice for the report, but the right code is still BOOL. That
    // code has an index, so an unknown operand is reported once.
    return result(op, {operand.code, kTypeCheckTypes[0], &operand, &operand});
}

bool TypeCheckTable::allowsAssignment(TypeCode target, TypeCode source) const
{
    // Asking is not free of effects: a type without an index is reported as an error here as well.
    return binaryResult(Operator::Assign, target, source) != TypeCode::Void;
}

TypeCode TypeCheckTable::result(Operator op, const Named& operands) const
{
    // The left index is found in a statement of its own, so that a report about the left operand
    // comes before one about the right. For INT + INT both indexes are 5 and Add is 10, which
    // gives entry (5 * 25 + 5) * 19 + 10 = 2480.
    const size_t leftIndex = typeIndex(operands.left, operands);
    return entries_[typeCheckOffset(leftIndex, typeIndex(operands.right, operands), op)];
}

size_t TypeCheckTable::typeIndex(TypeCode type, const Named& operands) const
{
    if (const auto index = rcTypeIndex(type))
        return *index;
    const auto nameOf = [](TypeCode code, const Type* full) { return full ? typeNameOf(*full) : typeNameOf(code); };
    diagnostics_.error(Message::IncompatibleTypes, incompatibleTypes(nameOf(operands.left, operands.leftType),
                                                                     nameOf(operands.right, operands.rightType)));
    // Index 0 is the row of BOOL. It keeps the lookup inside the table after the error, and the
    // compile goes on.
    return 0;
}

} // namespace frontend
