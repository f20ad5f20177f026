//   expression  [+] term { (+ | -) term }
//   term        operand { (* | / | DIV | MOD) operand }
//   operand     [-] (literal | name | "(" expression ")")
#include "frontend/constants/constant_expression.h"

#include "frontend/constants/constant_arithmetic.h"
#include "frontend/context.h"
#include "frontend/declarations/recovery.h"
#include "host/scope_guard.h"

namespace frontend {

namespace {

constexpr std::string_view kNoSign = "a minus stands only before a number";

using enum TokenCode;

constexpr int kMaxParenthesisDepth = 40;
constexpr uint32_t kLowestDIntBits = 0x8000'0000;

class ConstantParser {
public:
    ConstantParser(Context& context, bool integerValued)
        : context_(context), tokens_(context.tokens), integerValued_(integerValued)
    {
    }

    ConstantValue expression()
    {
        tokens_.accept(ADDOP);
        return chain({ADDOP, SUBOP}, &ConstantParser::term);
    }

private:
    ConstantValue term() { return chain({MULOP, DIVOP, DIV_, MOD_}, &ConstantParser::operand); }

    ConstantValue chain(TokenSet operators, ConstantValue (ConstantParser::*link)())
    {
        ConstantValue left = (this->*link)();
        while (operators.rcIsInSet(tokens_.peek().code)) {
            const Token operation = tokens_.rcFetchToken();
            const ConstantValue right = (this->*link)();
            context_.diagnostics.setPosition(operation.position);
            left = foldConstants(rcOperatorIndex(operation.code, context_.diagnostics), left, right, context_.typeCheck,
                                 context_.diagnostics);
        }
        return left;
    }

    ConstantValue operand()
    {
        const bool negative = tokens_.accept(SUBOP);
        const ConstantValue value = primary(negative);
        if (needsInteger() && !isIntLike(value.type))
            return failed(Message::IntConstantExpected);
        return value;
    }

    ConstantValue primary(bool negative)
    {
        const TokenCode code = tokens_.peek().code;
        if (code == IDENT)
            return name(negative);
        if (code == LPARN)
            return parenthesized(negative);
        if (!(needsInteger() ? isOneOf(code, INTGCST, DINTCST) : isLiteral(code)))
            reject(context_.diagnostics, Message::ConstantExpected);
        const Token& token = tokens_.rcFetchToken();
        if (negative && refusesSign(token))
            return failed(Message::SignNotAllowed);
        const ConstantValue literal = ConstantValue::ofLiteral(token);
        return negative ? negate(literal, Message::SignNotAllowed) : literal;
    }

    ConstantValue name(bool negative)
    {
        const auto value = namedConstant(context_, tokens_.rcFetchToken().text);
        if (!value)
            return failed(Message::NotAConstant);
        if (!negative)
            return *value;
        return negate(*value, value->type == TypeCode::DWord ? Message::SignNotAllowed : Message::WrongConstantType);
    }

    ConstantValue parenthesized(bool negative)
    {
        tokens_.rcFetchToken();
        if (depth_ == kMaxParenthesisDepth)
            context_.diagnostics.fatal(Message::StackFull);
        const host::ScopedValue deeper(depth_, depth_ + 1);
        const ConstantValue value = expression();
        require(tokens_, RPARN, Message::RightParenthesisExpected);
        if (!negative)
            return value;
        if (value.type != TypeCode::DWord && !isNumeric(value.type))
            return failed(Message::WrongConstantType);
        // A double word in parentheses is negated as the DINT of its bits; the lowest DINT stays as it is.
        if (value.type == TypeCode::DWord && value.bits != kLowestDIntBits)
            return ConstantValue::ofInteger(-value.integer());
        const ConstantValue result = negate(value, Message::ConstantOutOfRange);
        return result.type == TypeCode::DInt ? ConstantValue::ofInteger(result.integer()) : result;
    }

    ConstantValue negate(const ConstantValue& value, Message refusal)
    {
        if (const auto result = negated(value))
            return *result;
        return failed(value.type == TypeCode::DInt ? Message::ConstantOutOfRange : refusal);
    }

    ConstantValue failed(Message message)
    {
        context_.diagnostics.error(message, message == Message::WrongConstantType ? kNoSign : std::string_view{});
        return {};
    }

    // Within parentheses any constant may take part.
    bool needsInteger() const { return integerValued_ && depth_ == 0; }

    Context& context_;
    TokenStream& tokens_;
    bool integerValued_;
    int depth_ = 0;
};

} // namespace

// An expression that had an error stands for what has been reported, even where it went on with a value.
ConstantValue rcConstExpression(Context& context)
{
    const uint16_t errorsBefore = context.diagnostics.errorCount();
    const ConstantValue value = ConstantParser(context, false).expression();
    return context.diagnostics.errorCount() == errorsBefore ? value : ConstantValue{};
}

std::optional<int16_t> intConstExpression(Context& context)
{
    const uint16_t errorsBefore = context.diagnostics.errorCount();
    const ConstantValue value = ConstantParser(context, true).expression();
    if (!isIntLike(value.type))
        context.diagnostics.error(Message::IntConstantExpected);
    if (context.diagnostics.errorCount() != errorsBefore || value.isErroneous())
        return std::nullopt;
    return static_cast<int16_t>(value.integer());
}

std::optional<ConstantValue> namedConstant(const Context& context, std::string_view name)
{
    const Identifier* entry = context.identifiers.rcLookupIdentifier(name);
    if (!entry || !entry->isConstant() || entry->access == Access::None)
        return std::nullopt;
    ConstantValue value = entry->constant;
    value.type = entry->type->code;
    return value;
}

} // namespace frontend
