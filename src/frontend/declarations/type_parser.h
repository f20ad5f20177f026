// Reads the type behind the colon of a declaration or a function's header.
#pragma once

#include "frontend/messages/message.h"
#include "frontend/symbols/identifier.h"

namespace frontend {

struct Context;

// A type that is wrong is reported and gives the error type; a syntax error throws MalformedDeclaration.
class TypeParser {
public:
    explicit TypeParser(Context& context) : context_(context) {}

    const Type* rcTypeDeclaration(DeclarationClass section);
    const Type* functionType();
    // Of the declaration read last, when its STRING is passed by reference.
    std::optional<uint8_t> declaredLength() const { return declaredLength_; }

private:
    enum class Place { Variable, Member };

    const Type* anyType(Place place);
    const Type* rcNamedType(const Token& name);
    const Type* blockType(const AbsoluteOperand& block, std::string_view name);
    const Type* stringType(Place place);
    const Type* arrayType();
    void rcArrayDimensions(std::vector<Bounds>& dimensions);
    Bounds bounds();
    const Type* structType();
    void rcStructComponent(Type& structure);
    const Type* memberType();
    bool rcCheckParameterType(TypeCode type) const;
    const Type* invalid(Message message);

    Context& context_;
    DeclarationClass section_ = DeclarationClass::Output;
    std::optional<uint8_t> declaredLength_;
    int structureDepth_ = 0;
    size_t dimensionCount_ = 0;
};

} // namespace frontend
