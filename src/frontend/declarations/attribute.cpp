// Reads { name := 'value'; name := 'value' }.
#include "frontend/declarations/attribute.h"

#include "frontend/context.h"
#include "frontend/declarations/recovery.h"

namespace frontend {

namespace {

using enum TokenCode;

constexpr int32_t kFirstVersionWithAttributes = 3;
constexpr TokenSet kAttributeEnds{SEMIC, RIGHTCURLY, END_OF_SOURCE};

Attribute attribute(Context& context)
{
    TokenStream& tokens = context.tokens;
    Attribute result{std::string(require(tokens, IDENT, Message::SystemAttributeNameExpected).text)};
    require(tokens, ASSOP, Message::SystemAttributeAssignExpected);
    if (!tokens.accept(CHARCST))
        require(tokens, STRGCST, Message::SystemAttributeValueExpected);
    result.value = tokens.current().text;
    if (!kAttributeEnds.rcIsInSet(tokens.peek().code))
        reject(context.diagnostics, Message::SystemAttributeSeparatorExpected);
    return result;
}

} // namespace

bool projectKeepsAttributes(const Context& context)
{
    return context.data.database->projectVersion >= kFirstVersionWithAttributes;
}

Attributes rcReadAttributeBlock(Context& context)
{
    TokenStream& tokens = context.tokens;
    Attributes attributes;
    if (!tokens.accept(LEFTCURLY))
        return attributes;
    do {
        if (tokens.peek().code == END_OF_SOURCE)
            context.diagnostics.fatal(Message::SystemAttributesNotClosed);
        try {
            attributes.push_back(attribute(context));
        } catch (const MalformedDeclaration&) {
            tokens.rcSkipTo(kAttributeEnds);
        }
        tokens.accept(SEMIC);
    } while (!tokens.accept(RIGHTCURLY));
    return attributes;
}

} // namespace frontend
