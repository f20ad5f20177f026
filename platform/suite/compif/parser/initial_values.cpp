// A constant suits its declared type when it has that type or, among the numbers and bit strings, a narrower one. An
// integer without a prefix takes the narrowest type that holds it.
#include "suite/compif/parser/initial_values.h"

#include "suite/compif/declarations/types.h"
#include "suite/compif/parser/calendar.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

namespace compif {
namespace {

struct Constant : Literal {
    bool hasSign = false;
    Position position = {};

    [[noreturn]] void fail(Fault fault, std::string cause = {}) const { throw SourceError{fault, position, cause}; }
};

struct Range {
    VarsType type;
    int64_t low;
    int64_t high;
};
constexpr Range kRanges[] = {
    {VarsType::Byte, 0, UINT8_MAX},        {VarsType::Word, 0, UINT16_MAX},        {VarsType::DWord, 0, UINT32_MAX},
    {VarsType::Int, INT16_MIN, INT16_MAX}, {VarsType::DInt, INT32_MIN, INT32_MAX},
};

bool isInteger(VarsType type)
{
    return type == VarsType::None || std::ranges::find(kRanges, type, &Range::type) != std::end(kRanges);
}

// Why the constant does not go into its declared type: the number lies outside the type's range, or its type is
// another.
[[noreturn]] void refuse(const Constant& constant, VarsType type, VarsType declared)
{
    const auto range = std::ranges::find(kRanges, declared, &Range::type);
    const bool hasRange = range != std::end(kRanges) && isInteger(type);
    if (hasRange && (constant.integer < range->low || constant.integer > range->high))
        constant.fail(Fault::WrongConstantType,
                      fmt::format("the number {} does not fit into {} ({} to {})", constant.integer,
                                  simpleTypeName(declared), range->low, range->high));
    constant.fail(Fault::WrongConstantType,
                  fmt::format("its type, {}, does not go into {}",
                              type == VarsType::None ? "a number" : simpleTypeName(type), simpleTypeName(declared)));
}

bool isSigned(VarsType type)
{
    return type == VarsType::Int || type == VarsType::DInt || type == VarsType::Real || type == VarsType::Time;
}

// From BOOL to REAL these types widen in the order of their codes.
bool isNumeric(VarsType type)
{
    return type >= VarsType::Bool && type <= VarsType::Real && type != VarsType::Char;
}

bool fitsInt(int64_t value)
{
    return value >= INT16_MIN && value <= INT16_MAX;
}

void applySign(Constant& constant, bool isNegative)
{
    constant.hasSign = true;
    if (isNegative) {
        if (constant.type != VarsType::None && !isSigned(constant.type))
            constant.fail(Fault::SignNotAllowed);
        constant.integer = -constant.integer;
        constant.real = -constant.real;
    }
    const bool fitsDInt = constant.integer >= INT32_MIN && constant.integer <= INT32_MAX;
    if (constant.type == VarsType::Int ? !fitsInt(constant.integer) : !fitsDInt)
        constant.fail(Fault::SignNotAllowed);
}

Constant readConstant(Scanner& scanner)
{
    const Position position = scanner.token().position;
    const bool isNegative = scanner.accept("-");
    const bool hasSign = isNegative || scanner.accept("+");

    const Token& token = scanner.token();
    Constant constant{token.literal, false, position};
    if (token.is("TRUE") || token.is("FALSE")) {
        constant.type = VarsType::Bool;
        constant.integer = token.is("TRUE");
    } else if (token.kind != Token::Kind::Literal) {
        scanner.fail(Fault::ConstantExpected);
    }
    scanner.take();
    if (hasSign)
        applySign(constant, isNegative);
    return constant;
}

VarsType narrowestType(int64_t value, bool wantsSigned)
{
    if (value > INT32_MAX)
        return VarsType::DWord;
    if (wantsSigned)
        return fitsInt(value) ? VarsType::Int : VarsType::DInt;
    if (value <= UINT8_MAX)
        return value <= 1 ? VarsType::Bool : VarsType::Byte;
    return value <= UINT16_MAX ? VarsType::Word : VarsType::DWord;
}

Value toNumeric(const Constant& constant, VarsType declared)
{
    const VarsType type =
        constant.type == VarsType::None ? narrowestType(constant.integer, isSigned(declared)) : constant.type;
    const bool widens = isNumeric(type) && type < declared && type != VarsType::DWord;
    if (type != declared && !widens)
        refuse(constant, type, declared);
    if (declared != VarsType::Real)
        return valueOfBits(declared, static_cast<uint32_t>(constant.integer));
    const float real = type == VarsType::Real ? constant.real : static_cast<float>(constant.integer);
    return valueOfBits(declared, std::bit_cast<uint32_t>(real));
}

// Takes the finest base that holds the time, and drops the remainder.
Value toJvTime(const Constant& constant)
{
    if (constant.integer > kMaxJvTime)
        constant.fail(Fault::ConstantOutOfRange);
    const auto time = static_cast<uint32_t>(constant.integer);
    uint32_t base = 0;
    while (time / kJvTimeBases[base] > 999)
        ++base;
    return valueOfBits(VarsType::JvTime, base << 12 | toBcd(time / kJvTimeBases[base]));
}

bool spellsBytes(const Constant& constant, VarsType declared)
{
    const bool takesValue = hasValueInPlace(declared) || hasValueByPointer(declared);
    return takesValue && constant.type == VarsType::String && constant.bytes.size() == valueSize(declared);
}

Value convert(const Constant& constant, const Declaration& declaration, Dialect dialect)
{
    const VarsType declared = declaration.type;
    if (constant.hasSign && !isSigned(declared))
        constant.fail(Fault::SignNotAllowed);
    if (declared == VarsType::String && (constant.type == VarsType::String || constant.type == VarsType::Char)) {
        if (constant.bytes.size() > declaration.stringLength)
            constant.fail(Fault::InvalidStringLength);
        return constant.bytes;
    }
    if (dialect == Dialect::Interface && spellsBytes(constant, declared))
        return constant.bytes;
    if (isNumeric(declared))
        return toNumeric(constant, declared);
    if (declared == VarsType::JvTime && constant.type == VarsType::Time)
        return toJvTime(constant);
    if (constant.type != declared)
        refuse(constant, constant.type, declared);
    if (declared == VarsType::Char || declared == VarsType::DateAndTime)
        return constant.bytes;
    return valueOfBits(declared, static_cast<uint32_t>(constant.integer));
}

class ListReader {
public:
    ListReader(Scanner& scanner, const Declaration& array, Dialect dialect)
        : scanner_(scanner), array_(array), dialect_(dialect)
    {
    }

    // `repeats` is the product of the enclosing factors.
    std::vector<Run> list(int level, uint64_t repeats)
    {
        std::vector<Run> runs;
        do {
            const Constant constant = readConstant(scanner_);
            runs.push_back(scanner_.accept("(") ? group(constant, level + 1, repeats) : single(constant, repeats));
        } while (scanner_.accept(","));
        return runs;
    }

private:
    Run single(const Constant& constant, uint64_t repeats)
    {
        Run run{1, convert(constant, array_, dialect_), {}};
        count_ += repeats;
        if (dialect_ == Dialect::Source && count_ > array_.elementCount())
            constant.fail(Fault::TooManyValues);
        return run;
    }

    Run group(const Constant& factor, int level, uint64_t repeats)
    {
        const bool isInteger = factor.type == VarsType::None || factor.type == VarsType::Int;
        if (!isInteger || factor.integer <= 0 || (dialect_ == Dialect::Source && !fitsInt(factor.integer)))
            factor.fail(Fault::InvalidRepetition);
        // The printer needs one more pair of parentheses than there are levels of groups.
        if (level > kMaxRepetitionLevels + (dialect_ == Dialect::Interface))
            factor.fail(Fault::NestedTooDeeply);

        const auto count = static_cast<uint32_t>(factor.integer);
        std::vector<Run> runs = list(level, cappedProduct(repeats, count));
        const bool endsEarly = scanner_.token().is(";") || scanner_.token().is("]");
        scanner_.expect(")", endsEarly ? Fault::RepetitionNotClosed : Fault::ValueSeparatorExpected);
        return repeat(count, std::move(runs));
    }

    Scanner& scanner_;
    const Declaration& array_;
    Dialect dialect_;
    uint64_t count_ = 0;
};

} // namespace

int16_t readInt(Scanner& scanner)
{
    const Constant constant = readConstant(scanner);
    if ((constant.type != VarsType::None && constant.type != VarsType::Int) || !fitsInt(constant.integer))
        constant.fail(Fault::IntConstantExpected);
    return static_cast<int16_t>(constant.integer);
}

Value readValue(Scanner& scanner, const Declaration& declaration, Dialect dialect)
{
    return convert(readConstant(scanner), declaration, dialect);
}

std::vector<Run> readInitialValues(Scanner& scanner, const Declaration& declaration, Dialect dialect)
{
    if (!declaration.isArray)
        return {{1, readValue(scanner, declaration, dialect), {}}};

    const bool isBracketed = scanner.accept("[");
    std::vector<Run> runs = ListReader(scanner, declaration, dialect).list(0, 1);
    const Token& next = scanner.token();
    if (next.is(")"))
        scanner.fail(Fault::RepetitionNotOpened);
    if (next.kind == Token::Kind::Literal)
        scanner.fail(Fault::ValueSeparatorExpected);
    if (isBracketed)
        scanner.expect("]", Fault::RightBracketExpected);
    return runs;
}

} // namespace compif
