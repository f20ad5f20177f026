//   initial value  ":=" (value | list | "[" list "]")
//   list           item { "," item }
//   item           value | value "(" list ")"          the second repeats the list
//   value          [+ | -] (literal | name of a constant)
#include "frontend/declarations/initial_value_parser.h"

#include "frontend/constants/constant_arithmetic.h"
#include "frontend/constants/constant_expression.h"
#include "frontend/context.h"
#include "frontend/declarations/recovery.h"
#include "frontend/declarations/stored_value.h"
#include "frontend/declarations/type_size.h"

namespace frontend {

namespace {

using enum TokenCode;

// Bounds the recursion from list() through item() and group() back to list(): sixteen nested
// parentheses pass, the seventeenth is refused.
constexpr size_t kMaxGroupDepth = 16;

bool startsValue(TokenCode code)
{
    return isLiteral(code) || isOneOf(code, IDENT, ADDOP, SUBOP);
}

// A sign makes a number of an integer without type prefix.
std::optional<ConstantValue> withSign(const ConstantValue& value, TokenCode sign)
{
    const bool isNumber = isInteger(value.type) && !value.isErroneous();
    // A plus before a DWORD gives no value, which rcReadValueToken() turns into SignNotAllowed.
    if (sign == ADDOP && value.type == TypeCode::DWord)
        return std::nullopt;
    const auto result = sign == SUBOP ? negated(value) : value;
    // An empty result of the negation passes through. Other integers are rebuilt from their signed
    // number, so that ofInteger() picks the type anew; a DINT keeps its own.
    return result && isNumber && value.type != TypeCode::DInt ? ConstantValue::ofInteger(result->integer()) : result;
}

// One object reads one initial value. parse() settles the opening, then list(), item() and group()
// call each other down the nesting. Each value adds the product of the repetitions around it to
// count_, which parse() compares with room_ once the list has been read.
class InitialValueParser {
public:
    InitialValueParser(Context& context, const Type& type)
        : context_(context), tokens_(context.tokens), isArray_(type.code == TypeCode::Array),
          element_(isArray_ ? *type.element : type), room_(elementCount(type))
    {
    }

    InitialValue parse()
    {
        require(tokens_, ASSOP, Message::InitialValueAssignExpected);
        const TokenCode first = tokens_.peek().code;
        // A parenthesis right after the := costs only a warning. Everything up to the end of the
        // declaration is skipped and the variable stays without an initial value.
        if (first == LPARN) {
            context_.diagnostics.warning(Message::InitialValueIgnored);
            tokens_.rcSkipTo(kDeclarationEnds);
            return {};
        }
        if (first == LBRACK && !isArray_)
            fail(Message::ConstantExpected);
        bracketed_ = tokens_.accept(LBRACK);
        if (!bracketed_ && !startsValue(first))
            fail(Message::InvalidInitialValue);

        InitialValue items = list(1, 0);
        // Fewer values than elements are accepted. With four elements, 2(1,2) counts 2 + 2 = 4 and
        // fits, while 3(1,2) counts 6 and is refused.
        if (count_ > room_)
            fail(Message::TooManyInitialValues);
        tokens_.accept(RBRACK);
        return items;
    }

private:
    InitialValue list(uint64_t repetitions, size_t depth)
    {
        if (depth > kMaxGroupDepth)
            fail(Message::NestedTooDeeply);
        InitialValue items;
        do
            items.push_back(item(repetitions, depth));
        while (tokens_.accept(COMMA));

        // The closing token is only peeked at: group() takes the parenthesis, parse() the bracket,
        // and the semicolon is left for the end of the declaration.
        const TokenCode end = tokens_.peek().code;
        if (!isOneOf(end, SEMIC, RBRACK, RPARN))
            fail(Message::InitialValueSeparatorExpected);
        // A closing parenthesis must end a nested list and may not end the outermost one; the
        // depth tells which of the two mistakes was made.
        if ((end == RPARN) != (depth > 0))
            fail(depth > 0 ? Message::RepetitionNotClosed : Message::RepetitionNotOpened);
        return items;
    }

    InitialItem item(uint64_t repetitions, size_t depth)
    {
        // Whether this is a value or a repetition factor shows only in the token behind it.
        const SignedValue value = rcReadValueToken();
        const TokenCode next = tokens_.peek().code;
        // Gives an unbracketed first value followed by something foreign, as in 1 + 2, the general
        // message instead of the one about separators.
        const bool isFirst = count_ == 0 && depth == 0 && !bracketed_;
        if (isFirst && !isOneOf(next, SEMIC, COMMA, LPARN))
            fail(Message::InvalidInitialValue);
        // The token behind has been peeked at by now, so messages are set back to the start of the
        // value, its sign included.
        context_.diagnostics.setPosition(value.position);
        if (next == LPARN)
            return group(value.constant, repetitions, depth);
        count_ += repetitions;
        return rcStoredInitValue(value, element_, context_.diagnostics);
    }

    InitialItem group(const ConstantValue& factor, uint64_t repetitions, size_t depth)
    {
        // With the factor known to be positive, its bits can be used below as an unsigned number.
        if (!isIntLike(factor.type) || factor.integer() <= 0)
            fail(Message::InvalidRepetition);
        tokens_.rcFetchToken();
        // The cap keeps nested factors from wrapping: three of 2^30 multiply to 2^90, which is 0
        // in 64 bits and would seem to fit.
        InitialValue items = list(std::min(repetitions * factor.bits, kUnaddressableBits + 1), depth + 1);
        tokens_.rcFetchToken();

        // A single item absorbs the factor: 2(3(5)) becomes one item with count 6. It stays a
        // group where the product exceeds 32767, as 200(200(0)) does with 40000.
        if (items.size() > 1 || items.front().count * factor.bits > INT16_MAX)
            return {.count = factor.bits, .group = std::move(items)};
        items.front().count *= factor.bits;
        return std::move(items.front());
    }

    SignedValue rcReadValueToken()
    {
        // A copy, because taking the sign moves the stream on while the code and position of this
        // token are still needed.
        const Token first = tokens_.peek();
        // At most one sign is taken; a second one is no literal or name and ends in
        // ConstantExpected.
        const bool hasSign = tokens_.accept(ADDOP) || tokens_.accept(SUBOP);
        const Token& token = tokens_.peek();
        std::optional<ConstantValue> value;
        if (token.code == IDENT)
            value = namedConstant(context_, token.text);
        else if (isLiteral(token.code))
            value = ConstantValue::ofLiteral(token);
        if (!value)
            fail(Message::ConstantExpected);
        if (hasSign && refusesSign(token))
            fail(Message::SignNotAllowed);
        tokens_.rcFetchToken();

        if (hasSign)
            value = withSign(*value, first.code);
        if (!value)
            fail(Message::SignNotAllowed);
        return {*value, hasSign, first.position};
    }

    [[noreturn]] void fail(Message message) { reject(context_.diagnostics, message); }

    Context& context_;
    TokenStream& tokens_;
    // Must stay declared before element_, whose initialisation reads it.
    bool isArray_;
    const Type& element_;
    uint64_t room_;
    // Values read so far, each counted as often as its groups repeat it.
    uint64_t count_ = 0;
    bool bracketed_ = false;
};

} // namespace

bool startsInitialValue(Context& context)
{
    // The parenthesis is included so that a value written without := reaches the parser and gets
    // its message there.
    return isOneOf(context.tokens.peek().code, ASSOP, LPARN);
}

bool rcInitValueAllowed(const Context& context, DeclarationClass section, const Type& type)
{
    using enum RG_DATA_TYPES;
    // In a function block an in-out INT may have an initial value, an in-out ARRAY or STRING may
    // not.
    const bool isHeldAsPointer = section == DeclarationClass::InOut && context.data.blockType == TCSRV_FB &&
                                 isOneOf(type.code, Array, Struct, String, DateAndTime);
    return section != DeclarationClass::Temporary && !isHeldAsPointer;
}

InitialValue rcParseInitValue(Context& context, const Type& type)
{
    return InitialValueParser(context, type).parse();
}

} // namespace frontend
