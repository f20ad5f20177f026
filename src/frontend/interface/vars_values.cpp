// Converts between the front end's initial values and the linked lists and byte blocks of the suite.
#include "frontend/interface/vars_values.h"

#include "frontend/declarations/stored_value.h"
#include "frontend/declarations/type_size.h"
#include "suite/compif/memory.h"

#include <algorithm>
#include <ranges>

namespace frontend {

namespace {

void* allocate(size_t size)
{
    void* memory = compif_alloc(static_cast<uint32_t>(size));
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

template <typename Node>
Node* newNode(const Node& node)
{
    return new (allocate(sizeof node)) Node(node);
}

VarsValue newSingleValue(const InitialItem& item)
{
    if (item.bytes.empty())
        return item.bits;
    auto* bytes = static_cast<char*>(allocate(item.bytes.size()));
    std::ranges::copy(item.bytes, bytes);
    return reinterpret_cast<VarsValue>(bytes);
}

VarsValue rcCopyInitValueList(const InitialValue& items, VarsType kind)
{
    VarsInitNode* list = nullptr;
    for (const InitialItem& item : items | std::views::reverse) {
        if (item.group.empty())
            list = newNode(VarsInitNode{kind, item.count, newSingleValue(item), list});
        else
            list = newNode(VarsInitNode{VarsType::NestedList, item.count, rcCopyInitValueList(item.group, kind), list});
    }
    return reinterpret_cast<VarsValue>(list);
}

InitialItem singleValueOf(VarsValue value, const Type& type)
{
    if (isElementary(type.code))
        return {.bits = static_cast<uint32_t>(value)};
    const auto* bytes = reinterpret_cast<const char*>(value);
    if (type.code != TypeCode::String)
        return {.bytes = std::string(bytes, sizeInBits(type) / 8)};
    const std::string_view text(bytes + kStringHeadSize, static_cast<uint8_t>(bytes[1]));
    return {.bytes = storedString(type.maxLength, text)};
}

InitialValue listOf(VarsValue list, const Type& element)
{
    InitialValue items;
    for (auto* node = reinterpret_cast<const VarsInitNode*>(list); node; node = node->next) {
        if (node->kind == VarsType::NestedList)
            items.push_back({.group = listOf(node->value, element)});
        else
            items.push_back(singleValueOf(node->value, element));
        items.back().count = node->count;
    }
    return items;
}

} // namespace

VarsDimension* newDimensionList(const std::vector<Bounds>& dimensions)
{
    VarsDimension* list = nullptr;
    for (Bounds bounds : dimensions | std::views::reverse)
        list = newNode(VarsDimension{static_cast<int16_t>(bounds.low), static_cast<int16_t>(bounds.high), list});
    return list;
}

VarsValue newVarsValue(const InitialValue& value, const Type& type)
{
    if (type.code == TypeCode::Array)
        return rcCopyInitValueList(value, static_cast<VarsType>(type.element->code));
    return newSingleValue(value.front());
}

InitialValue initialValueOf(const VarsItem& item, const Type& type)
{
    if (item.valueKind == VarsValueKind::None)
        return {};
    if (type.code == TypeCode::Array)
        return listOf(item.initialValue, *type.element);
    return {singleValueOf(item.initialValue, type)};
}

} // namespace frontend
