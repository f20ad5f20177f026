// Builds the descriptors of the intermediate code.
#include "frontend/types/type_reference.h"

#include "frontend/context.h"
#include "icode/bcode.h"
#include "icode/types/array_desc.h"
#include "icode/types/struct_desc.h"
#include "icode/types/type_table.h"

namespace frontend {

namespace {

// Turns a front-end type into an entry of the intermediate code's type table and returns a
// reference to it. rcMakeTypeRef answers from the key stored in the type, or else has enterType
// build a descriptor chosen by the type's code. Arrays and structures call back into rcMakeTypeRef
// for their element and components, so inner types are entered before the type around them.
RGTypeRef makeArray(Context& context, const Type& type)
{
    RGArrayDesc array(rcMakeTypeRef(context, *type.element));
    for (const Bounds& bounds : type.dimensions)
        array.addDim(bounds.low, bounds.high);
    return array.convertHierarchical(context.data.code->getTypeTab());
}

RGTypeRef makeStruct(Context& context, const Type& type)
{
    auto structure = std::make_unique<RGStructDesc>();
    for (const Identifier* component : type.components)
        structure->addComp(component->name.c_str(), rcMakeTypeRef(context, *component->type));
    return context.data.code->getTypeTab().add(std::move(structure));
}

RGTypeRef enterType(Context& context, const Type& type)
{
    BCode& code = *context.data.code;
    switch (type.code) {
    case TypeCode::Array: return makeArray(context, type);
    case TypeCode::Struct: return makeStruct(context, type);
    case TypeCode::String: return code.getTypeTab().add(std::make_unique<RGStringDesc>(type.maxLength));
    case TypeCode::Instance:
        // The block is read without a check, so an instance type must have its function block set
        // before it is entered.
        return code.getTypeTab().add(
            std::make_unique<RGInstanceDesc>(type.block->number, type.block->blockKind, &code.getSSBList()));
    // What has been reported has no type in the intermediate code. Any will do: a block with errors is not stored.
    case TypeCode::Erroneous: return code.getTypeTab().getTypeRef(TypeCode::Int);
    default: return code.getTypeTab().getTypeRef(type.code);
    }
}

} // namespace

RGTypeRef rcMakeTypeRef(Context& context, const Type& type)
{
    // The key is only a number; it is paired with the table of the current code, so it must have
    // come from that same table.
    if (type.key)
        return {*type.key, &context.data.code->getTypeTab()};

    // The error state belongs to the descriptor class, not to one descriptor, so an old error
    // would be blamed on this type if it stayed.
    RGTypedesc::resetError();
    const RGTypeRef reference = enterType(context, type);
    if (RGTypedesc::hasError()) {
        RGTypedesc::resetError();
        context.diagnostics.fatal(Message::NoStorage);
    }
    if (!reference.ptr())
        context.diagnostics.fatal(Message::InternalError);
    // The key is stored only after both checks, so a type that failed never carries one.
    type.key = reference.key();
    return reference;
}

uint16_t typeKeyOf(Context& context, const Type& type)
{
    return rcMakeTypeRef(context, type).key();
}

} // namespace frontend
