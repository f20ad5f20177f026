// interface   = {section {declaration} END_VAR}
// declaration = name [attributes] ":" type [":=" initial values] ";" [comment]
// type        = {ARRAY "[" bounds {"," bounds} "]" OF} (STRUCT members | STRING ["[" length "]"] | name | symbol)
// members     = {declaration} END_STRUCT
#include "suite/compif/parser/declaration_parser.h"

#include "host/scope_guard.h"

namespace compif {
namespace {

using Kind = Token::Kind;

constexpr size_t kSignificantNameLength = 24;

bool hasStrayUnderscore(std::string_view name)
{
    return name.ends_with('_') || name.find("__") != name.npos;
}

} // namespace

Declarations DeclarationParser::interface()
{
    Declarations declarations;
    Names taken;
    for (const auto& [section, word] : kSectionWords) {
        if (!scanner_.accept(word))
            continue;
        while (!scanner_.accept("END_VAR"))
            declarations.emplace_back(declaration(taken)).section = section;
    }
    if (!scanner_.atEnd())
        scanner_.fail(Fault::WrongBlockFrame);
    return declarations;
}

Declarations DeclarationParser::members()
{
    const host::ScopedValue nested(level_, level_ + 1);
    if (context_ && scanner_.token().is("END_STRUCT"))
        context_->report({Fault::MemberNameExpected, scanner_.token().position});

    Declarations members;
    Names taken;
    while (!scanner_.token().is("END_STRUCT") && !atEndOfList())
        recovering([&] { members.push_back(declaration(taken)); });
    scanner_.expect("END_STRUCT", Fault::EndStructExpected);
    return members;
}

bool DeclarationParser::atEndOfList() const
{
    const Token& token = scanner_.token();
    return scanner_.atEnd() || token.is("BEGIN") || token.is("END_TYPE") || token.is("END_DATA_BLOCK");
}

Declaration DeclarationParser::declaration(Names& taken)
{
    Declaration declaration;
    declaration.position = scanner_.token().position;
    declaration.name = newName(taken);
    declaration.attributes = attributes();
    scanner_.expect(":", Fault::ColonExpected);
    type(declaration);
    if (scanner_.accept(":="))
        declaration.values = readInitialValues(scanner_, declaration, dialect());
    declaration.comment = commentBehind(scanner_.expect(";", Fault::SemicolonExpected));
    return declaration;
}

std::string DeclarationParser::newName(Names& taken)
{
    const Token& token = scanner_.token();
    if (!token.isName())
        scanner_.fail(Fault::MemberNameExpected);
    if (token.kind == Kind::Word && isKeyword(token.text))
        scanner_.fail(Fault::NameInUse);
    const Position position = token.position;
    std::string text = name();
    if (!taken.insert(text).second)
        throw SourceError{Fault::NameInUse, position, text};
    return text;
}

// A source follows the rules for the names of a program, or no program could name its members.
std::string DeclarationParser::name()
{
    const Token& token = scanner_.token();
    if (context_ ? hasStrayUnderscore(token.text) : token.text.size() > kVarsNameLength)
        scanner_.fail(Fault::IdentifierExpected);
    std::string text(token.text);
    if (context_ && text.size() > kSignificantNameLength) {
        text.resize(kSignificantNameLength);
        context_->report({Fault::NameCut, token.position, text});
    }
    scanner_.take();
    return text;
}

std::string DeclarationParser::commentBehind(const Token& semicolon) const
{
    const std::vector<LineComment>& comments = scanner_.token().commentsBefore;
    if (comments.empty() || comments.front().line != semicolon.position.line)
        return {};
    const std::string_view text = context_ ? host::trim(comments.front().text) : comments.front().text;
    return std::string(text.substr(0, kVarsCommentLength));
}

std::vector<Attribute> DeclarationParser::attributes()
{
    std::vector<Attribute> attributes;
    if (!scanner_.accept("{"))
        return attributes;
    isInAttributes_ = true;
    do {
        attributes.push_back(attribute());
    } while (scanner_.accept(";") && !scanner_.token().is("}"));
    scanner_.expect("}", Fault::AttributeSeparatorExpected);
    isInAttributes_ = false;
    return attributes;
}

Attribute DeclarationParser::attribute()
{
    Attribute attribute;
    if (scanner_.token().isName())
        attribute.name = name();
    else if (!context_ && scanner_.token().isText())
        attribute.name = scanner_.take().literal.bytes;
    else
        scanner_.fail(Fault::AttributeNameExpected);
    scanner_.expect(":=", Fault::AttributeAssignExpected);
    if (!scanner_.token().isText())
        scanner_.fail(Fault::AttributeValueExpected);
    attribute.value = scanner_.take().literal.bytes;
    return attribute;
}

// An array of arrays becomes one array with the dimensions of both.
void DeclarationParser::type(Declaration& declaration)
{
    while (scanner_.accept("ARRAY"))
        dimensions(declaration);

    if (scanner_.token().is("STRUCT")) {
        if (level_ == kMaxStructureLevels)
            scanner_.fail(Fault::NestedTooDeeply);
        scanner_.take();
        declaration.type = VarsType::Struct;
        declaration.members = members();
    } else if (scanner_.accept("STRING")) {
        declaration.type = VarsType::String;
        declaration.stringLength = stringLength();
    } else {
        namedType(declaration);
    }
}

void DeclarationParser::dimensions(Declaration& declaration)
{
    declaration.isArray = true;
    scanner_.expect("[", Fault::LeftBracketExpected);
    do {
        if (declaration.dimensions.size() == kMaxDimensions)
            scanner_.fail(Fault::TooManyDimensions);
        const Position position = scanner_.token().position;
        Bounds& bounds = declaration.dimensions.emplace_back();
        bounds.low = readInt(scanner_);
        scanner_.expect("..", Fault::RangeExpected);
        bounds.high = readInt(scanner_);
        if (bounds.high < bounds.low)
            throw SourceError{Fault::InvalidBounds, position};
    } while (scanner_.accept(","));
    scanner_.expect("]", Fault::RightBracketExpected);
    scanner_.expect("OF", Fault::OfExpected);
}

uint8_t DeclarationParser::stringLength()
{
    if (!scanner_.accept("["))
        return kMaxStringLength;
    const Position position = scanner_.token().position;
    const int length = readInt(scanner_);
    if (length < 1 || length > kMaxStringLength)
        throw SourceError{Fault::InvalidStringLength, position};
    scanner_.expect("]", Fault::RightBracketExpected);
    return static_cast<uint8_t>(length);
}

void DeclarationParser::namedType(Declaration& declaration)
{
    const Token& token = scanner_.token();
    declaration.type = token.kind == Kind::Word ? findSimpleType(token.text) : VarsType::None;
    if (context_ && isParameterType(declaration.type))
        scanner_.fail(Fault::InvalidType);
    if (declaration.type != VarsType::None) {
        scanner_.take();
        return;
    }

    const Position position = token.position;
    const BlockType block = blockType();
    if (context_ && block.type != VarsType::UserDataType)
        throw SourceError{Fault::InvalidType, position};
    if (context_)
        context_->checkUse(block, position);
    declaration.type = block.type;
    declaration.blockNumber = block.number;
}

BlockType DeclarationParser::blockType()
{
    const Token& token = scanner_.token();
    BlockType block;
    for (const auto& [type, prefix] : kBlockTypePrefixes) {
        if (const auto number = blockNumberOf(token, prefix, dialect()))
            block = {type, *number};
    }
    const bool mayBeSymbol = token.kind == Kind::Symbol || (token.kind == Kind::Word && !isKeyword(token.text));
    if (block.type == VarsType::None && context_ && mayBeSymbol) {
        const auto found = context_->findType(token.text);
        // Behind a member's colon, an unknown bare word is more likely a misspelt type than a missing symbol.
        if (!found && (token.kind == Kind::Symbol || level_ == 0))
            scanner_.fail(Fault::SymbolNotFound, context_->whyNoType(token.text));
        block = found.value_or(block);
    }
    if (block.type == VarsType::None)
        scanner_.fail(Fault::InvalidType);
    scanner_.take();
    return block;
}

// Structures and attributes within the faulty text are skipped with their semicolons.
void DeclarationParser::skipFaultyText()
{
    size_t openStructures = 0;
    bool isInBraces = std::exchange(isInAttributes_, false);
    while (!atEndOfList() && !(openStructures == 0 && level_ > 0 && scanner_.token().is("END_STRUCT"))) {
        const Token token = scanner_.take();
        if (token.is("STRUCT"))
            ++openStructures;
        else if (token.is("END_STRUCT") && openStructures > 0)
            --openStructures;
        else if (token.is("{") || token.is("}"))
            isInBraces = token.is("{");
        else if (token.is(";") && openStructures == 0 && !isInBraces)
            return;
    }
}

std::optional<Declarations> parseInterface(std::string_view text)
{
    try {
        Scanner scanner(text);
        Declarations declarations = DeclarationParser(scanner, nullptr).interface();
        if (countItems(declarations) <= kMaxItems)
            return declarations;
    } catch (const SourceError&) {
        // The callers have no use for the reason: no user wrote this text.
    }
    return std::nullopt;
}

std::optional<uint16_t> blockNumberOf(const Token& token, std::string_view prefix, Dialect dialect)
{
    const auto number = token.kind == Kind::Word ? numberBehind(prefix, token.text) : std::nullopt;
    if (!number)
        return std::nullopt;
    if (*number > (dialect == Dialect::Source ? kMaxBlockNumber : UINT16_MAX))
        throw SourceError{Fault::BlockNumberTooLarge, token.position};
    return static_cast<uint16_t>(*number);
}

} // namespace compif
