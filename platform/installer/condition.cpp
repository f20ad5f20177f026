// Conditions, by recursive descent:
//
//   expression := conjunction { OR conjunction }
//   conjunction := negation { AND negation }
//   negation := NOT negation | comparison
//   comparison := value [ ["~"] operator value ] | "(" expression ")"
//   operator := "=" | "<>" | "<" | ">" | "<=" | ">=" | "><" | "<<" | ">>"
//
// A value is a property, a quoted text or an integer. A value alone is true when it is not empty and not 0. Two
// integers compare as numbers; an integer and a text that is none are only unequal.
#include "installer/session.h"

#include "host/ascii.h"

#include <charconv>
#include <optional>

namespace installer {
namespace {

struct Value {
    Text text;
    std::optional<int64_t> number;
};

std::optional<int64_t> numberOf(TextView text)
{
    const std::string digits = utf8(text);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return value;
}

class ConditionParser {
public:
    ConditionParser(const SessionState& session, TextView text) : session_(session), text_(text) {}

    MSICONDITION parse()
    {
        skipBlanks();
        if (at_ == text_.size())
            return MSICONDITION_NONE;
        const std::optional<bool> result = expression();
        skipBlanks();
        if (!result || at_ != text_.size())
            return MSICONDITION_ERROR;
        return *result ? MSICONDITION_TRUE : MSICONDITION_FALSE;
    }

private:
    std::optional<bool> expression()
    {
        std::optional<bool> result = conjunction();
        while (result && keyword(u"OR")) {
            const std::optional<bool> right = conjunction();
            if (!right)
                return std::nullopt;
            result = *result || *right;
        }
        return result;
    }

    std::optional<bool> conjunction()
    {
        std::optional<bool> result = negation();
        while (result && keyword(u"AND")) {
            const std::optional<bool> right = negation();
            if (!right)
                return std::nullopt;
            result = *result && *right;
        }
        return result;
    }

    std::optional<bool> negation()
    {
        if (keyword(u"NOT")) {
            const std::optional<bool> inner = negation();
            return inner ? std::optional(!*inner) : std::nullopt;
        }
        return comparison();
    }

    std::optional<bool> comparison()
    {
        skipBlanks();
        if (peek() == u'(') {
            ++at_;
            const std::optional<bool> inner = expression();
            skipBlanks();
            if (!inner || peek() != u')')
                return std::nullopt;
            ++at_;
            return inner;
        }
        const std::optional<Value> left = value();
        if (!left)
            return std::nullopt;
        skipBlanks();
        const bool ignoreCase = peek() == u'~';
        if (ignoreCase)
            ++at_;
        const Text op = comparisonOperator();
        if (op.empty()) {
            if (ignoreCase)
                return std::nullopt;
            return left->number ? *left->number != 0 : !left->text.empty();
        }
        const std::optional<Value> right = value();
        if (!right)
            return std::nullopt;
        return compare(*left, op, *right, ignoreCase);
    }

    /// The comparisons that numbers and texts share; nothing for the others.
    template <typename T>
    static std::optional<bool> ordered(const T& a, TextView op, const T& b)
    {
        if (op == u"=")
            return a == b;
        if (op == u"<>")
            return a != b;
        if (op == u"<")
            return a < b;
        if (op == u">")
            return a > b;
        if (op == u"<=")
            return a <= b;
        if (op == u">=")
            return a >= b;
        return std::nullopt;
    }

    static bool compare(const Value& left, TextView op, const Value& right, bool ignoreCase)
    {
        if (left.number && right.number) {
            if (op == u"><")
                return (*left.number & *right.number) != 0;
            return ordered(*left.number, op, *right.number).value_or(false);
        }
        // A number against a text that is none: only their inequality holds.
        if (left.number.has_value() != right.number.has_value())
            return op == u"<>";
        std::string a = utf8(left.text), b = utf8(right.text);
        if (ignoreCase) {
            a = host::toLower(a);
            b = host::toLower(b);
        }
        if (const std::optional<bool> result = ordered(a, op, b))
            return *result;
        if (op == u"><")
            return a.find(b) != std::string::npos;
        if (op == u"<<")
            return a.starts_with(b);
        return op == u">>" && a.ends_with(b);
    }

    Text comparisonOperator()
    {
        skipBlanks();
        static constexpr const char16_t* kOperators[] = {u"<>", u"<=", u">=", u"><", u"<<", u">>", u"=", u"<", u">"};
        for (const char16_t* op : kOperators) {
            const TextView candidate(op);
            if (text_.substr(at_).starts_with(candidate)) {
                at_ += candidate.size();
                return Text(candidate);
            }
        }
        return {};
    }

    std::optional<Value> value()
    {
        skipBlanks();
        const char16_t c = peek();
        if (c == u'"') {
            const size_t end = text_.find(u'"', at_ + 1);
            if (end == TextView::npos)
                return std::nullopt;
            Value quoted{Text(text_.substr(at_ + 1, end - at_ - 1)), std::nullopt};
            at_ = end + 1;
            return quoted;
        }
        if (host::isDigit(c) || c == u'-') {
            const size_t start = at_++;
            while (host::isDigit(peek()))
                ++at_;
            const std::optional<int64_t> number = numberOf(text_.substr(start, at_ - start));
            if (!number)
                return std::nullopt;
            return Value{Text(text_.substr(start, at_ - start)), number};
        }
        if (!isNameCharacter(c) || host::isDigit(c))
            return std::nullopt;
        const size_t start = at_;
        while (isNameCharacter(peek()))
            ++at_;
        const TextView name = text_.substr(start, at_ - start);
        if (isKeyword(name))
            return std::nullopt;
        Text content = session_.property(name);
        std::optional<int64_t> number = numberOf(content);
        return Value{std::move(content), number};
    }

    bool keyword(TextView word)
    {
        skipBlanks();
        const TextView rest = text_.substr(at_);
        if (rest.size() < word.size() || host::toUpper(utf8(rest.substr(0, word.size()))) != utf8(word))
            return false;
        if (rest.size() > word.size() && isNameCharacter(rest[word.size()]))
            return false;
        at_ += word.size();
        return true;
    }

    static bool isKeyword(TextView name)
    {
        const std::string upper = host::toUpper(utf8(name));
        return upper == "AND" || upper == "OR" || upper == "NOT";
    }

    static bool isNameCharacter(char16_t c) { return host::isLetter(c) || host::isDigit(c) || c == u'_' || c == u'.'; }

    char16_t peek() const { return at_ < text_.size() ? text_[at_] : u'\0'; }

    void skipBlanks()
    {
        while (at_ < text_.size() && host::isSpace(text_[at_]))
            ++at_;
    }

    const SessionState& session_;
    TextView text_;
    size_t at_ = 0;
};

} // namespace

MSICONDITION evaluateCondition(const SessionState& session, TextView condition)
{
    return ConditionParser(session, condition).parse();
}

} // namespace installer
