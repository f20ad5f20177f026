//   type       name | UDTn | FBn | SFBn | STRING ["[" length "]"] | array | structure
//   array      ARRAY "[" low ".." high { "," low ".." high } "]" OF type
//   structure  STRUCT component { component } END_STRUCT
//   component  name ":" type [initial value] ";"
#include "frontend/declarations/type_parser.h"

#include "frontend/constants/constant_expression.h"
#include "frontend/context.h"
#include "frontend/declarations/declaration_end.h"
#include "frontend/declarations/initial_value_parser.h"
#include "frontend/declarations/names.h"
#include "frontend/declarations/recovery.h"
#include "host/scope_guard.h"

namespace frontend {

namespace {

using enum TokenCode;

constexpr size_t kMaxDimensions = 6;
constexpr size_t kMaxDimensionsOfBlock = 5000;
constexpr int kMaxStructureDepth = 8;

// Stands for bounds in error, so that no subscript or initial value is refused because of them.
constexpr Bounds kWidestBounds{INT16_MIN, INT16_MAX};

constexpr TokenSet kStructureEnds = kBetweenSections | kSectionEnds | TokenSet{END_STRUCT, END_OF_SOURCE};

bool isPlainData(TypeCode type)
{
    return !isParameterType(type) && type != TypeCode::Instance;
}

bool isEmpty(const Identifier& block)
{
    return block.inputs.empty() && block.outputs.empty() && block.inOuts.empty() && block.statics.empty();
}

} // namespace

const Type* TypeParser::rcTypeDeclaration(DeclarationClass section)
{
    section_ = section;
    declaredLength_.reset();
    const Type* type = anyType(Place::Variable);
    return rcCheckParameterType(type->code) ? type : invalid(Message::TypeNotAllowedInSection);
}

const Type* TypeParser::functionType()
{
    section_ = DeclarationClass::Output;
    const Type* type = anyType(Place::Variable);
    return isPlainData(type->code) ? type : invalid(Message::InvalidType);
}

const Type* TypeParser::memberType()
{
    const Type* type = anyType(Place::Member);
    return isPlainData(type->code) ? type : invalid(Message::InvalidType);
}

const Type* TypeParser::anyType(Place place)
{
    const Token first = context_.tokens.rcFetchToken();
    switch (first.code) {
    case IDENT: return rcNamedType(first);
    case DIRCT: return blockType(first.address, first.text);
    case STRING: return stringType(place);
    case ARRAY: return arrayType();
    case STRUCT: return structType();
    default: context_.tokens.pushBack(); reject(context_.diagnostics, Message::InvalidType);
    }
}

const Type* TypeParser::rcNamedType(const Token& name)
{
    if (const Type* type = context_.types.rcLookupType(name.text))
        return type->code == TypeCode::Void ? invalid(Message::InvalidType) : type;
    if (context_.identifiers.rcLookupIdentifier(name.text))
        return invalid(Message::InvalidType);
    const auto symbol = context_.environment.rcSymbolicAddress(name.text);
    return symbol ? blockType(*symbol, name.text) : invalid(Message::InvalidType);
}

const Type* TypeParser::blockType(const AbsoluteOperand& block, std::string_view name)
{
    const Type* erroneous = context_.types.rcTypeOfCode(TypeCode::Erroneous);
    if (block.objectClass == ObjectClass::UDT) {
        const Type* type = context_.environment.userDataType(static_cast<uint16_t>(block.number));
        return type ? type : erroneous;
    }
    if (!isOneOf(block.objectClass, ObjectClass::FB, ObjectClass::SFB))
        return invalid(Message::InvalidType);
    const Identifier* entry = context_.environment.rcCalledBlockEntry(block, name);
    if (!entry)
        return erroneous;
    return isEmpty(*entry) ? invalid(Message::InvalidType) : entry->type;
}

const Type* TypeParser::stringType(Place place)
{
    int length = kMaxStringLength;
    if (context_.tokens.accept(LBRACK)) {
        length = intConstExpression(context_).value_or(kMaxStringLength);
        if (length < 1 || length > kMaxStringLength) {
            context_.diagnostics.error(Message::InvalidStringLength);
            length = kMaxStringLength;
        }
        require(context_.tokens, RBRACK, Message::RightBracketExpected);
    }

    // What is passed by reference has the length of its actual parameter.
    const bool isReference = context_.data.blockType == TCSRV_FC ? section_ != DeclarationClass::Temporary
                                                                 : section_ == DeclarationClass::InOut;
    if (isReference && place != Place::Member) {
        declaredLength_ = static_cast<uint8_t>(length);
        length = kMaxStringLength;
    }
    return context_.types.rcNewStringType(static_cast<uint8_t>(length));
}

const Type* TypeParser::arrayType()
{
    std::vector<Bounds> dimensions;
    do
        rcArrayDimensions(dimensions);
    while (context_.tokens.accept(ARRAY));
    return context_.types.rcNewArrayType(std::move(dimensions), memberType());
}

void TypeParser::rcArrayDimensions(std::vector<Bounds>& dimensions)
{
    require(context_.tokens, LBRACK, Message::LeftBracketExpected);
    do {
        if (dimensions.size() == kMaxDimensions)
            reject(context_.diagnostics, Message::TooManyDimensions);
        if (++dimensionCount_ > kMaxDimensionsOfBlock)
            context_.diagnostics.fatal(Message::TooManyArrayBounds);
        dimensions.push_back(bounds());
    } while (context_.tokens.accept(COMMA));
    require(context_.tokens, RBRACK, Message::RightBracketExpected);
    require(context_.tokens, OF, Message::OfExpected);
}

Bounds TypeParser::bounds()
{
    const auto low = intConstExpression(context_);
    require(context_.tokens, RANGE, Message::RangeExpected);
    const auto high = intConstExpression(context_);
    if (!low || !high)
        return kWidestBounds;
    if (*high >= *low)
        return {*low, *high};
    context_.diagnostics.error(Message::InvalidBounds);
    return kWidestBounds;
}

const Type* TypeParser::structType()
{
    if (structureDepth_ == kMaxStructureDepth)
        context_.diagnostics.fatal(Message::NestedTooDeeply);
    const host::ScopedValue deeper(structureDepth_, structureDepth_ + 1);

    TokenStream& tokens = context_.tokens;
    Type* structure = context_.types.rcNewStructType();
    do {
        try {
            rcStructComponent(*structure);
        } catch (const MalformedDeclaration&) {
            tokens.rcSkipTo(kStructureEnds | TokenSet{SEMIC});
            tokens.accept(SEMIC);
        }
    } while (!kStructureEnds.rcIsInSet(tokens.peek().code));
    require(tokens, END_STRUCT, Message::EndStructExpected);
    return structure;
}

void TypeParser::rcStructComponent(Type& structure)
{
    const std::string_view name = require(context_.tokens, IDENT, Message::ComponentNameExpected).text;
    Identifier* component = context_.identifiers.rcAddComponent(structure, name);
    if (component) {
        rcCheckDeclName(context_, name, DeclarationClass::Component);
    } else {
        context_.diagnostics.error(Message::NameInUse, name);
        component = context_.identifiers.rcNewIdentifier(name, DeclarationClass::Component);
    }

    component->type = context_.types.rcTypeOfCode(TypeCode::Erroneous);
    require(context_.tokens, COLON, Message::ColonExpected);
    component->type = memberType();
    if (startsInitialValue(context_)) {
        if (!rcInitValueAllowed(context_, section_, *component->type))
            reject(context_.diagnostics, Message::InitialValueNotAllowed);
        component->initialValue = rcParseInitValue(context_, *component->type);
    }
    component->comment = endOfDeclaration(context_);
}

bool TypeParser::rcCheckParameterType(TypeCode type) const
{
    if (type == TypeCode::Instance)
        return section_ == DeclarationClass::Static;
    if (!isParameterType(type))
        return true;

    const bool isPointer = isOneOf(type, TypeCode::Pointer, TypeCode::Any);
    switch (section_) {
    case DeclarationClass::Input: return true;
    case DeclarationClass::Output: return isPointer && context_.data.blockType == TCSRV_FC;
    case DeclarationClass::InOut: return isPointer;
    case DeclarationClass::Temporary: return type == TypeCode::Any;
    default: return false;
    }
}

const Type* TypeParser::invalid(Message message)
{
    context_.diagnostics.error(message);
    return context_.types.rcTypeOfCode(TypeCode::Erroneous);
}

} // namespace frontend
