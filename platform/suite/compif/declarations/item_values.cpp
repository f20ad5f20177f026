// Converts between the linked forms of bounds and initial values and those of a declaration.
#include "suite/compif/declarations/item_values.h"

#include "suite/compif/declarations/types.h"
#include "suite/compif/memory.h"
#include "suite/compif/status.h"

#include <ranges>
#include <utility>

namespace compif {
namespace {

// Reads a caller's linked lists into declarations, frees such lists, and builds the same forms
// from declarations for lending out. A VarsValue holds either the bits of a value or a pointer,
// and the type or node kind decides which, so it is tested before a conversion. Reading copies the
// data and leaves the caller's memory alone; freeing is a separate step. Lent lists live in the
// deques of LentValues and are valid as long as that object.
template <typename T>
T* pointerOf(VarsValue value)
{
    return reinterpret_cast<T*>(value);
}

VarsValue valueOf(const void* pointer)
{
    return reinterpret_cast<VarsValue>(pointer);
}

std::optional<Value> readValue(VarsValue value, const Declaration& declaration)
{
    if (hasValueInPlace(declaration.type))
        return valueOfBits(declaration.type, static_cast<uint32_t>(value));
    // Null, or a type that has no value of its own such as a structure, gives no value.
    if (!hasValueByPointer(declaration.type) || value == 0)
        return std::nullopt;

    const char* bytes = pointerOf<char>(value);
    if (declaration.type != VarsType::String)
        return Value(bytes, valueSize(declaration.type));
    // A STRING starts with its capacity and its length. With 10 and 4 there, the characters are
    // bytes 2 to 5. The casts keep lengths above 127 from turning negative where char is signed.
    const auto capacity = static_cast<uint8_t>(bytes[0]);
    const auto length = static_cast<uint8_t>(bytes[1]);
    // The length must fit both the caller's own capacity and the declared one. The capacities
    // themselves may differ.
    if (length > capacity || length > declaration.stringLength)
        return std::nullopt;
    return Value(bytes + 2, length);
}

bool suits(const VarsInitNode& node, const Declaration& declaration)
{
    // Types held in place accept a node of another kind as long as it holds no pointer, since just
    // the bits are taken. With a pointer the kinds must match, because the kind tells how many
    // bytes lie behind it.
    return hasValueInPlace(declaration.type) ? !hasValueByPointer(node.kind) : node.kind == declaration.type;
}

std::optional<std::vector<Run>> readRuns(VarsValue list, const Declaration& declaration, int level)
{
    // Levels 0 to 100 are read. The limit bounds the recursion, as the depth of the list is up to
    // the caller.
    if (level > kMaxRepetitionLevels)
        return std::nullopt;
    std::vector<Run> runs;
    for (const VarsInitNode* node = pointerOf<VarsInitNode>(list); node; node = node->next) {
        if (node->count == 0)
            return std::nullopt;
        if (node->kind == VarsType::NestedList) {
            auto group = readRuns(node->value, declaration, level + 1);
            // An empty group is refused because a Run with an empty group counts as a single
            // value.
            if (!group || group->empty())
                return std::nullopt;
            // Merging here gives a nested 3(7) the same form as a plain node with count 3.
            runs.push_back(repeat(node->count, std::move(*group)));
            continue;
        }
        const auto value = suits(*node, declaration) ? readValue(node->value, declaration) : std::nullopt;
        if (!value)
            return std::nullopt;
        runs.push_back({node->count, *value, {}});
    }
    return runs;
}

void freeList(VarsValue list)
{
    // A stack of its own replaces recursion, so a list nested more deeply than readRuns accepts
    // can still be released.
    std::vector<VarsInitNode*> pending{pointerOf<VarsInitNode>(list)};
    while (!pending.empty()) {
        VarsInitNode* node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        // Both links are taken from the node before it is freed. Its own kind decides what to
        // free, not the declaration's type, so a list that was refused for a wrong kind is
        // released correctly too.
        pending.push_back(node->next);
        if (node->kind == VarsType::NestedList)
            pending.push_back(pointerOf<VarsInitNode>(node->value));
        else if (hasValueByPointer(node->kind))
            compif_free(pointerOf<void>(node->value));
        compif_free(node);
    }
}

} // namespace

int32_t copyOut(std::string_view bytes, void* buffer, uint32_t& length)
{
    // The needed size is stored before the comparison, so it is reported on failure as well: with
    // room for 10 bytes and 24 to copy, `length` becomes 24 and the buffer is untouched.
    if (std::exchange(length, static_cast<uint32_t>(bytes.size())) < bytes.size())
        return kBufferTooSmall;
    bytes.copy(static_cast<char*>(buffer), bytes.size());
    return kOk;
}

bool copyDimensions(const VarsDimension* dimensions, Declaration& declaration)
{
    // Collected apart, so that a bad pair late in the list leaves the declaration as it was.
    std::vector<Bounds> bounds;
    for (; dimensions; dimensions = dimensions->next) {
        if (dimensions->high < dimensions->low)
            return false;
        bounds.push_back({dimensions->low, dimensions->high});
    }
    // An array needs one to six dimensions; a null list is therefore refused.
    if (!declaration.isArray || bounds.empty() || bounds.size() > kMaxDimensions)
        return false;
    declaration.dimensions = std::move(bounds);
    return true;
}

bool copyInitialValue(VarsValue value, Declaration& declaration)
{
    if (declaration.isArray) {
        // A null list reads as no runs, which succeeds and clears the array's values.
        auto runs = readRuns(value, declaration, 0);
        if (runs)
            declaration.values = std::move(*runs);
        return runs.has_value();
    }
    const auto single = readValue(value, declaration);
    if (single)
        declaration.values = {{1, *single, {}}};
    // For a value held by pointer, null means that none is given: that succeeds and keeps what the
    // declaration had.
    return single || value == 0;
}

void freeDimensions(VarsDimension* dimensions)
{
    // The next link is read before the node that holds it is freed.
    while (dimensions)
        compif_free(std::exchange(dimensions, dimensions->next));
}

void freeInitialValue(VarsValue value, const Declaration& declaration)
{
    if (declaration.isArray)
        freeList(value);
    else if (hasValueByPointer(declaration.type))
        compif_free(pointerOf<void>(value));
}

const VarsDimension* LentValues::dimensions(const Declaration& declaration)
{
    // Built from the last dimension back, so each node can point to its successor. A deque does
    // not move its elements when it grows at the end, which keeps earlier pointers valid.
    VarsDimension* first = nullptr;
    for (const Bounds& bounds : declaration.dimensions | std::views::reverse)
        first = &dimensions_.emplace_back(VarsDimension{bounds.low, bounds.high, first});
    return first;
}

void LentValues::setInitialValue(VarsItem& item, const Declaration& declaration)
{
    // Types held in place come first because they report their default even without an initial
    // value. The others report None then, and the item's initialValue is not set.
    if (!declaration.isArray && hasValueInPlace(declaration.type)) {
        item.valueKind = VarsValueKind::InPlace;
        item.initialValue = bitsOfValue(declaration.effectiveValue());
    } else if (declaration.values.empty()) {
        item.valueKind = VarsValueKind::None;
    } else if (declaration.isArray) {
        item.valueKind = VarsValueKind::List;
        item.initialValue = lend(declaration.values, declaration);
    } else {
        item.valueKind = VarsValueKind::Bytes;
        item.initialValue = lend(declaration.effectiveValue(), declaration);
    }
}

VarsValue LentValues::lend(const Value& value, const Declaration& declaration)
{
    if (hasValueInPlace(declaration.type))
        return bitsOfValue(value);
    std::string& bytes = bytes_.emplace_back(value);
    if (declaration.type == VarsType::String) {
        // "AB" in a STRING[4] becomes 4, 2, 'A', 'B', 0, 0. The pointer is taken after the
        // insertion, which may move the characters.
        bytes.resize(declaration.stringLength);
        bytes.insert(bytes.begin(), {static_cast<char>(declaration.stringLength), static_cast<char>(value.size())});
    }
    return valueOf(bytes.data());
}

VarsValue LentValues::lend(const std::vector<Run>& runs, const Declaration& declaration)
{
    VarsInitNode* first = nullptr;
    for (const Run& run : runs | std::views::reverse) {
        const bool isGroup = !run.group.empty();
        // A group's inner nodes are made first, since the outer node needs the address of their
        // head.
        const VarsValue value = isGroup ? lend(run.group, declaration) : lend(run.value, declaration);
        const VarsType kind = isGroup ? VarsType::NestedList : declaration.type;
        first = &nodes_.emplace_back(VarsInitNode{kind, run.count, value, first});
    }
    return valueOf(first);
}

} // namespace compif
