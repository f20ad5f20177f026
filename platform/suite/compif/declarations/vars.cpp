// The flat functions of variable lists.
#include "suite/compif/vars.h"

#include "host/scope_guard.h"
#include "suite/compif/declarations/fingerprint.h"
#include "suite/compif/declarations/variable_list.h"
#include "suite/compif/parser/stored_interfaces.h"
#include "suite/compif/status.h"
#include "suite/guarded.h"
#include "suite/objapi/objapi.h"

using namespace compif;

namespace {

using Item = VariableList::Item;

// A block that the list refers to is missing, or contains the list's own block.
constexpr Status kUnusableReference = host::statusCode(0xFFDE0052);

// Looks at the handle before the arguments, so a bad handle is reported even when a pointer is
// null too. The body runs only if its arguments are present and may dereference them.
template <typename Body>
Status withList(uint32_t handle, bool hasArguments, Body body)
{
    VariableList* list = variableLists().find(handle);
    if (!list)
        return kBadHandle;
    return hasArguments ? suite::guarded(kNoMemory, [&] { return body(*list); }) : kBadArgument;
}

// Number 0 and numbers beyond the last item give kBadArgument, so the body gets an existing item.
template <typename Body>
Status withItem(uint32_t handle, uint32_t number, bool hasArguments, Body body)
{
    return withList(handle, hasArguments, [&](VariableList& list) {
        const Item* item = list.find(number);
        return item ? body(list, *item) : kBadArgument;
    });
}

// Element and closing items share the declaration of the declared item, so functions that accept
// only the latter must ask for the role.
bool isDeclared(const Item& item)
{
    return item.role == VariableList::Role::Declared;
}

Status makeInterfaceBytes(const VariableList& list, std::string& bytes)
{
    const objapi::BlockName own = objapi::blockNameOf(list.block()).value_or(objapi::BlockName{});
    const bool hasInstances = own.kind == objapi::BlockKind::Fb || own.kind == objapi::BlockKind::Sfb;
    try {
        Layout layout = layoutInFolder(objapi::parentOf(list.block()), own);
        const Record& instance = layout.ofInstance(list.declarations());
        // The limit counts only for the two kinds that have instances; for other blocks the bytes
        // are made whatever this test would say.
        if (hasInstances && instance.firstBeyondLimit())
            return kVarsInstanceTooLarge;
        bytes = interfaceBytesOf(instance);
        return kOk;
    } catch (const SourceError& error) {
        return error.fault == Fault::NestedTooDeeply ? kVarsNestedTooDeep : kUnusableReference;
    }
}

} // namespace

int32_t vars_init()
{
    return kOk;
}

int32_t vars_exit()
{
    return kOk;
}

// A handle of 0 means that no list was created; the caller's variable then holds 0 and the result
// is kNoMemory.
int32_t vars_create(uint32_t* list, uint32_t block, uint8_t* reserved)
{
    if (!list)
        return kBadArgument;
    if (reserved)
        *reserved = 0;
    *list = suite::guarded(0, [&] { return variableLists().add(block); });
    return *list ? kOk : kNoMemory;
}

int32_t vars_delete(uint32_t* list)
{
    // The caller's handle becomes 0 before the removal, also when it named no list.
    return list && variableLists().remove(std::exchange(*list, 0)) ? kOk : kBadHandle;
}

int32_t vars_info(uint32_t list, VarsInfo* info)
{
    return withList(list, info, [&](const VariableList& variables) {
        // Counts element and closing items as well: a structure with one component is three items.
        info->itemCount = static_cast<uint32_t>(variables.size());
        return kOk;
    });
}

int32_t vars_read_item(uint32_t list, uint32_t number, VarsItem* item, uint8_t)
{
    return withItem(list, number, item, [&](VariableList& variables, const Item& found) {
        *item = variables.read(found);
        return kOk;
    });
}

int32_t vars_write_item(uint32_t list, uint16_t number, const VarsItem* item, uint8_t)
{
    return withList(list, item, [&](VariableList& variables) {
        // Items can only be appended, and closing items take numbers too: after a structure (1)
        // and its single component (2) the list adds item 3 itself, so the next number to write is
        // 4.
        return number == variables.size() + 1 ? variables.append(*item) : kBadArgument;
    });
}

// Components, elements and closing items report the position of their top-level declaration: a
// declaration behind a leading structure of three items has number 4 but position 2.
int32_t vars_item_to_para(uint32_t list, uint16_t number, uint16_t* position)
{
    return withItem(list, number, position, [&](VariableList&, const Item& item) {
        *position = item.position;
        return kOk;
    });
}

int32_t vars_attach_dimensions(uint32_t list, uint16_t number, VarsDimension* dimensions)
{
    // Takes over the dimensions whatever the result: they are freed even for a bad handle, so the
    // caller must not use them again.
    const host::ScopeGuard release([&] { freeDimensions(dimensions); });
    return withItem(list, number, true, [&](VariableList&, const Item& item) {
        return isDeclared(item) && copyDimensions(dimensions, *item.declaration) ? kOk : kBadArgument;
    });
}

int32_t vars_attach_initvalue(uint32_t list, uint16_t number, VarsValue value)
{
    return withItem(list, number, true, [&](VariableList&, const Item& item) {
        const bool isCopied = copyInitialValue(value, *item.declaration);
        // Freeing needs the declaration, so the value is taken over once the item is found,
        // whether or not the copy succeeded.
        freeInitialValue(value, *item.declaration);
        return isCopied ? kOk : kBadArgument;
    });
}

int32_t vars_get_dimensions(uint32_t list, uint16_t number, const VarsDimension** dimensions)
{
    // An element or closing item sets the result to null; a bad handle or number leaves it
    // untouched.
    return withItem(list, number, dimensions, [&](VariableList& variables, const Item& item) {
        *dimensions = isDeclared(item) ? variables.dimensionsOf(item) : nullptr;
        return *dimensions ? kOk : kBadArgument;
    });
}

int32_t vars_item_write_attribute(uint32_t list, uint16_t number, const VarsAttribute* attribute, uint8_t)
{
    return withItem(list, number, attribute, [&](VariableList&, const Item& item) {
        if (!isDeclared(item))
            return kBadArgument;
        // Appends without a search for the name, so an attribute written twice is stored twice.
        item.declaration->attributes.push_back(
            {std::string(textOf(attribute->name)), std::string(textOf(attribute->value))});
        return kOk;
    });
}

int32_t vars_item_read_attribute_list(uint32_t list, uint16_t number, VarsAttributeList* attributes)
{
    if (attributes)
        *attributes = {};
    return withItem(list, number, attributes, [&](VariableList&, const Item& item) {
        // An item without attributes is no error: the caller gets kOk and the list that was
        // emptied above.
        if (!isDeclared(item) || item.declaration->attributes.empty())
            return kOk;
        // The array belongs to the caller, who gives it back through vars_delete_attribute_list.
        attributes->items = new VarsAttribute[item.declaration->attributes.size()];
        for (const Attribute& attribute : item.declaration->attributes) {
            VarsAttribute& copy = attributes->items[attributes->count++];
            attribute.name.copy(copy.name, kVarsAttributeNameLength);
            attribute.value.copy(copy.value, kVarsAttributeValueLength);
        }
        return kOk;
    });
}

int32_t vars_delete_attribute_list(VarsAttributeList* attributes)
{
    if (!attributes)
        return kBadArgument;
    // Empties the caller's list first, so a second call deletes a null pointer, which does
    // nothing.
    delete[] std::exchange(*attributes, {}).items;
    return kOk;
}

int32_t vars_create_ssb(uint32_t list, uint8_t* buffer, uint32_t* length, uint8_t)
{
    return withList(list, buffer && length, [&](const VariableList& variables) {
        std::string bytes;
        // An array without its element, an open structure or a repeated name ends here with
        // kBadArgument, before any layout is made.
        const Status status = variables.isComplete() ? makeInterfaceBytes(variables, bytes) : kBadArgument;
        return status == kOk ? copyOut(bytes, buffer, *length) : status;
    });
}
