// Turns the flat variable list of an interface into identifiers and types. The list belongs to the block store.
#include "frontend/interface/interface_reader.h"

#include "blockstore/blockstore.h"
#include "frontend/context.h"
#include "frontend/declarations/names.h"
#include "frontend/interface/block_interface.h"
#include "frontend/interface/vars_values.h"
#include "host/scope_guard.h"
#include "suite/compif/parser.h"

#include <algorithm>

namespace frontend {

namespace {

using objapi::BlockKind;

// Rebuilds a block's members, or the structure of a data type, from a list in which nested types
// lie flat one after the other. InterfaceReader opens the list and walks it once, forwards;
// rcElementType calls itself through array and structure to consume the items that belong to one
// variable. lastRead_ is the shared position, so anything asked about the current item must be
// asked before the next is read. A type that cannot be found is replaced by the erroneous type so
// that the walk stays in step, and the interface as a whole is then given as null.
struct KindRow {
    BlockKind kind;
    ObjectClass objectClass;
    RG_BLOCK_KIND codeKind;
};

constexpr KindRow kKinds[] = {
    {BlockKind::Fb, ObjectClass::FB, RG_BLOCK_KIND::FB},       {BlockKind::Sfb, ObjectClass::SFB, RG_BLOCK_KIND::SFB},
    {BlockKind::Fc, ObjectClass::FC, RG_BLOCK_KIND::FC},       {BlockKind::Sfc, ObjectClass::SFC, RG_BLOCK_KIND::SFC},
    {BlockKind::None, ObjectClass::None, RG_BLOCK_KIND::None},
};

// The last row stands for all that cannot be called.
template <typename Key>
const KindRow& kindRow(Key KindRow::*column, Key key)
{
    // The search stops before the last row, so a key that is not found yields the position of that
    // row and the result can be dereferenced for any key.
    return *std::ranges::find(std::begin(kKinds), std::end(kKinds) - 1, key, column);
}

DeclarationClass declarationClassOf(VarsSection section)
{
    switch (section) {
    case VarsSection::Input: return DeclarationClass::Input;
    case VarsSection::Output: return DeclarationClass::Output;
    case VarsSection::InOut: return DeclarationClass::InOut;
    // Temporaries would land here too, but readMembers stops before it converts one.
    default: return DeclarationClass::Static;
    }
}

class InterfaceReader {
public:
    explicit InterfaceReader(Context& context) : context_(context) {}

    bool open(objapi::BlockName block)
    {
        RG_D_OBJ_ID identity;
        // Must have succeeded before any item is read, as it fills list_.
        const int32_t status =
            rg_d_read_ssb_to_vars(context_.data.database, block.kind, block.number, &list_, identity);
        // The warning does not end the method; the test of the status below decides.
        if (status == kParserBadText)
            context_.diagnostics.warning(Message::InterfaceOutOfDate);
        if (status != 0)
            return false;
        VarsInfo info;
        // If the list gives no information it counts as empty: a block then has no members, and a
        // structure is null.
        itemCount_ = vars_info(list_, &info) == 0 ? info.itemCount : 0;
        return true;
    }

    void readMembers(Identifier& block)
    {
        // Each round starts at a variable, since parameter has consumed all items of its type. An
        // array of a structure with two components is five items, namely array, structure, two
        // components and end, but one member.
        while (lastRead_ < itemCount_) {
            const VarsItem item = nextItem();
            // Everything after the first temporary is ignored, which is right as long as
            // temporaries come last, as storeInterface writes them.
            if (item.section == VarsSection::Temporary)
                return;
            Identifier& member = parameter(item);
            membersOf(block, member.declarationClass)->push_back(&member);
        }
    }

    Type* readStructure() { return itemCount_ > 0 && nextItem().type == VarsType::Struct ? structure() : nullptr; }

    // False if a block or type that the interface refers to has been reported.
    bool isComplete() const { return isComplete_; }

private:
    VarsItem nextItem()
    {
        VarsItem item;
        // Items are numbered from 1. A failing read is fatal, so a structure without its closing
        // item cannot keep the loop in structure going.
        require(vars_read_item(list_, ++lastRead_, &item, 0));
        return item;
    }

    Identifier& parameter(const VarsItem& item)
    {
        const DeclarationClass section = declarationClassOf(item.section);
        Identifier& member = *context_.identifiers.rcNewIdentifier(rcInterfaceName(context_, item.name), section);
        member.access = section == DeclarationClass::Input ? Access::ReadOnly : Access::ReadWrite;
        // The number and the attributes are read through lastRead_, so both must come before
        // rcElementType, which may move it on to later items.
        require(vars_item_to_para(list_, lastRead_, &member.number));
        if (projectKeepsAttributes(context_))
            member.attributes = attributes();
        member.type = rcElementType(item);
        return member;
    }

    Attributes attributes() const
    {
        VarsAttributeList list;
        require(vars_item_read_attribute_list(list_, lastRead_, &list));
        // Set up after the read has succeeded, and from then on the list is deleted on every way
        // out, also by an exception.
        const host::ScopeGuard deleteList([&list] { vars_delete_attribute_list(&list); });
        Attributes result;
        for (const VarsAttribute& attribute : std::span(list.items, list.count))
            result.push_back({attribute.name, attribute.value});
        return result;
    }

    // Reads the further items that the type consists of.
    const Type* rcElementType(const VarsItem& item)
    {
        switch (item.type) {
        case VarsType::Array: return array();
        case VarsType::Struct: return structure();
        case VarsType::String:
            // The count includes the head of the string. The writer adds the same kStringHeadSize,
            // so a maximum length of 20 is read back as 20.
            return context_.types.rcNewStringType(static_cast<uint8_t>(item.count - kStringHeadSize));
        case VarsType::FbInstance: return instance({BlockKind::Fb, item.blockNumber});
        case VarsType::SfbInstance: return instance({BlockKind::Sfb, item.blockNumber});
        case VarsType::UserDataType: return orErroneous(context_.environment.userDataType(item.blockNumber));
        // Holds because the remaining item types have the same numbers as their type codes.
        // varsTypeOf in the writer relies on this in the other direction.
        default: return context_.types.rcTypeOfCode(static_cast<TypeCode>(item.type));
        }
    }

    const Type* array()
    {
        const VarsDimension* first = nullptr;
        require(vars_get_dimensions(list_, lastRead_, &first));
        std::vector<Bounds> dimensions;
        for (const VarsDimension* dimension = first; dimension; dimension = dimension->next) {
            // Bounds such as 5 to 1 are reported but still entered, because the element's items
            // must be consumed in either case.
            if (dimension->high < dimension->low)
                context_.diagnostics.error(Message::InvalidBounds);
            dimensions.push_back({dimension->low, dimension->high});
        }
        // The element type is an item of its own, right after that of the array, and may bring
        // further items if it is a structure.
        return context_.types.rcNewArrayType(std::move(dimensions), rcElementType(nextItem()));
    }

    Type* structure()
    {
        Type* type = context_.types.rcNewStructType();
        // A structure inside this one consumes its own closing item in the recursion, so the first
        // EndStruct seen here is the one that belongs to this level.
        for (VarsItem item = nextItem(); item.type != VarsType::EndStruct; item = nextItem()) {
            Identifier* component = context_.identifiers.rcAddComponent(*type, rcInterfaceName(context_, item.name));
            if (!component)
                context_.diagnostics.fatal(Message::InterfaceNameRepeated, item.name);
            component->type = rcElementType(item);
            // Needs the type, so it follows rcElementType. The item is a copy and still describes
            // the component, even if lastRead_ has moved past its nested items.
            component->initialValue = initialValueOf(item, *component->type);
            component->comment = item.comment;
        }
        return type;
    }

    // An instance of the block being compiled is refused where it stands, and the rest of the interface is read.
    const Type* instance(objapi::BlockName block)
    {
        if (isBlockBeingCompiled(block)) {
            context_.diagnostics.error(Message::RecursiveUse);
            return context_.types.rcTypeOfCode(TypeCode::Erroneous);
        }
        const Identifier* entry = context_.environment.rcCalledBlockEntry(operandOf(block), objapi::toText(block));
        return orErroneous(entry ? entry->type : nullptr);
    }

    bool isBlockBeingCompiled(objapi::BlockName block) const
    {
        // Only an FB is compared, so an instance of an SFB with the same number is not taken for
        // recursion.
        return block.kind == BlockKind::Fb && context_.data.blockType == TCSRV_FB &&
               block.number == context_.data.blockNumber;
    }

    const Type* orErroneous(const Type* type)
    {
        // Once false it stays false, whatever is found later.
        isComplete_ = isComplete_ && type;
        return type ? type : context_.types.rcTypeOfCode(TypeCode::Erroneous);
    }

    void require(int32_t status) const
    {
        if (status != 0)
            context_.diagnostics.fatal(Message::InternalError);
    }

    Context& context_;
    host::Handle list_ = 0;
    uint32_t itemCount_ = 0;
    // The number of the current item, nested ones included; 0 before the first read.
    uint16_t lastRead_ = 0;
    bool isComplete_ = true;
};

const Type* typeOfCalledBlock(Context& context, Identifier& block)
{
    // Looks among the outputs, so the members must have been read. A function without RET_VAL is
    // of type Void, while a function block gets an instance type that points back to it.
    if (block.declarationClass == DeclarationClass::Function) {
        const auto value = findMember(block.outputs, kReturnValueName);
        return value ? block.outputs[*value]->type : context.types.rcTypeOfCode(TypeCode::Void);
    }
    Type* instance = context.types.rcNewDescriptor(TypeCode::Instance);
    instance->block = &block;
    return instance;
}

} // namespace

Identifier* rcReadBlockInterface(Context& context, objapi::BlockName block)
{
    InterfaceReader reader(context);
    if (!reader.open(block))
        return nullptr;

    const bool isFunction = isOneOf(block.kind, BlockKind::Fc, BlockKind::Sfc);
    Identifier* entry = context.identifiers.rcNewIdentifier(
        objapi::toText(block), isFunction ? DeclarationClass::Function : DeclarationClass::FunctionBlock);
    entry->blockKind = kindRow(&KindRow::kind, block.kind).codeKind;
    entry->number = block.number;
    reader.readMembers(*entry);
    entry->type = typeOfCalledBlock(context, *entry);
    // Tested only at the end, so that one read reports all blocks and types that are missing, not
    // just the first.
    return reader.isComplete() ? entry : nullptr;
}

Type* rcReadTypeInterface(Context& context, objapi::BlockName block)
{
    InterfaceReader reader(context);
    Type* type = reader.open(block) ? reader.readStructure() : nullptr;
    return reader.isComplete() ? type : nullptr;
}

AbsoluteOperand operandOf(objapi::BlockName block)
{
    // A kind that is not in the table gives ObjectClass::None, but keeps its number.
    return {.objectClass = kindRow(&KindRow::kind, block.kind).objectClass, .number = block.number};
}

objapi::BlockName blockNameOf(const AbsoluteOperand& block)
{
    return {kindRow(&KindRow::objectClass, block.objectClass).kind, static_cast<uint16_t>(block.number)};
}

objapi::BlockName blockNameOf(const Identifier& block)
{
    return {kindRow(&KindRow::codeKind, block.blockKind).kind, block.number};
}

} // namespace frontend
