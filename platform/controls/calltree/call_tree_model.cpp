/*
 * Turns the recorded calls of a block folder into a tree of call chains and keeps at most one leaf
 * selected. setProgramObject reduces the records to distinct caller and callee pairs, follows them
 * from the start block out to its callers, sorts the chains and inserts each from the outermost
 * caller down, so that chains with the same outer callers share items. setStartBlock has to come
 * first, since it rebuilds nothing. Items are appended one by one and cleared all together, so an
 * item's number, its index plus one, holds until the next clear.
 */
#include "controls/calltree/call_tree_model.h"

#include "suite/objapi/objapi.h"

#include <algorithm>
#include <utility>

namespace controls {
namespace {

int32_t objectTypeOfKind(objapi::BlockKind kind)
{
    switch (kind) {
    case objapi::BlockKind::Ob: return call_object::kOb;
    case objapi::BlockKind::Fc: return call_object::kFc;
    case objapi::BlockKind::Fb: return call_object::kFb;
    default: return 0;
    }
}

/// Blocks stand in one order wherever they are listed, whatever order they were compiled in: organisation blocks,
/// then function blocks, then functions, each by number.
int32_t rankOf(int32_t objectType)
{
    switch (objectType) {
    case call_object::kOb: return 0;
    case call_object::kFb: return 1;
    case call_object::kFc: return 2;
    default: return 3;
    }
}

} // namespace

std::string callBlockName(int32_t objectType, int32_t number)
{
    switch (objectType) {
    case call_object::kOb: return "OB" + std::to_string(number);
    case call_object::kFb: return "FB" + std::to_string(number);
    case call_object::kFc: return "FC" + std::to_string(number);
    case call_object::kDb: return "DB" + std::to_string(number);
    default: return {};
    }
}

void CallTreeModel::setStartBlock(int32_t objectType, int32_t number, int32_t depth)
{
    startType_ = objectType;
    startNumber_ = number;
    // collectChains casts the depth to size_t, where a negative one would become a huge limit; the
    // floor of 1 leaves just the start block.
    depth_ = std::max(depth, 1);
}

void CallTreeModel::clear()
{
    items_.clear();
    const bool hadSelection = selected_ != 0;
    selected_ = 0;
    if (hadSelection && onSelectionChanged)
        onSelectionChanged(0);
}

void CallTreeModel::setProgramObject(HObject blockFolder)
{
    // Runs before folder_ changes, so a listener told of the lost selection still reads the former
    // programObject().
    clear();
    folder_ = blockFolder;
    // The initial start type 0 has no name, so the tree stays empty until setStartBlock has given
    // a known type.
    if (!blockFolder || callBlockName(startType_, startNumber_).empty())
        return;

    std::vector<Call> calls;
    for (const objapi::RecordedCall& recorded : objapi::recordedCalls(blockFolder)) {
        const Call call{{objectTypeOfKind(recorded.caller.kind), recorded.caller.number},
                        {objectTypeOfKind(recorded.callee.kind), recorded.callee.number}};
        // Data blocks, and calls to system blocks, have no type here.
        if (call.caller.objectType && call.callee.objectType && std::ranges::find_if(calls, [&](const Call& known) {
                                                                    // A pair recorded twice on each of three levels
                                                                    // would otherwise make collectChains walk 2 x 2 x 2
                                                                    // = 8 equal chains.
                                                                    return known.caller == call.caller &&
                                                                           known.callee == call.callee;
                                                                }) == calls.end())
            calls.push_back(call);
    }
    std::vector<Block> chain{{startType_, startNumber_}};
    std::vector<std::vector<Block>> chains;
    collectChains(calls, chain, chains);
    // Each level of the tree is in the blocks' order, from the outermost callers down.
    const auto outermostFirst = [](const std::vector<Block>& blocks) {
        // FC5 called by FB2 called by OB1 gives the key (0,1), (1,2), (2,5), which sorts before
        // (0,1), (2,5), the direct call from OB1.
        std::vector<std::pair<int32_t, int32_t>> key;
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
            key.emplace_back(rankOf(block->objectType), block->number);
        return key;
    };
    std::ranges::stable_sort(chains, {}, outermostFirst);
    for (const std::vector<Block>& each : chains)
        addChain(each);
}

// The chain runs from the start block to its callers; each one that ends is kept.
void CallTreeModel::collectChains(const std::vector<Call>& calls, std::vector<Block>& chain,
                                  std::vector<std::vector<Block>>& chains) const
{
    bool hasCaller = false;
    if (chain.size() < static_cast<size_t>(depth_)) {
        for (const Call& call : calls) {
            // A caller already in the chain is passed over, or recursion would run on to the depth
            // limit: when FB1 and FB2 call each other, the chain from FB2 ends at FB1.
            if (!(call.callee == chain.back()) || std::ranges::find(chain, call.caller) != chain.end())
                continue;
            hasCaller = true;
            chain.push_back(call.caller);
            collectChains(calls, chain, chains);
            // All levels of the recursion share this chain, so it must be as before when the next
            // call is compared with its last block.
            chain.pop_back();
        }
    }
    if (!hasCaller)
        chains.push_back(chain);
}

// From the outermost caller down.
void CallTreeModel::addChain(const std::vector<Block>& chain)
{
    int32_t parent = 0;
    // insertPathItem hands back an item that is already there: OB1, FB2, FC5 followed by OB1, FC5
    // makes four items, with FC5 under FB2 and again under OB1.
    for (auto block = chain.rbegin(); block != chain.rend(); ++block)
        parent =
            insertPathItem(parent, block->number, block->objectType, callBlockName(block->objectType, block->number));
}

void CallTreeModel::getSelection(int32_t& item, int32_t& second) const
{
    item = selected_;
    second = 0;
}

bool CallTreeModel::selectItem(int32_t item, int32_t /*flag*/)
{
    if (item != 0 && !isLeaf(item))
        return false;
    // Selecting the same item again succeeds without a call; otherwise selected_ is set first, so
    // the listener reads the new value from selection().
    if (item != selected_) {
        selected_ = item;
        if (onSelectionChanged)
            onSelectionChanged(item);
    }
    return true;
}

void CallTreeModel::selectBlock(int32_t objectType, int32_t number)
{
    // Kept only as a fallback, since a later leaf without a caller may still match both type and
    // number.
    int32_t byCaller = 0;
    for (int32_t item = 1; isItem(item); ++item) {
        if (!isLeaf(item))
            continue;
        if (at(item).objectType == objectType && at(item).number == number && getParentItem(item) == 0) {
            selectItem(item);
            return;
        }
        int32_t top = item;
        while (getParentItem(top) != 0)
            top = getParentItem(top);
        if (!byCaller && top != item && at(top).number == number)
            byCaller = item;
    }
    if (byCaller)
        selectItem(byCaller);
}

bool CallTreeModel::getItemInfo(int32_t item, int32_t& number, int32_t& objectType, std::string& text) const
{
    if (!isItem(item))
        return false;
    number = at(item).number;
    objectType = at(item).objectType;
    text = at(item).text;
    return true;
}

int32_t CallTreeModel::getParentItem(int32_t item) const
{
    return isItem(item) ? at(item).parent : 0;
}

int32_t CallTreeModel::insertPathItem(int32_t parent, int32_t number, int32_t objectType, const std::string& text)
{
    if (parent != 0 && !isItem(parent))
        return 0;
    for (const int32_t child : children(parent))
        if (at(child).number == number && at(child).objectType == objectType)
            return child;
    // A leaf that gets a child is no longer selectable.
    if (parent != 0 && parent == selected_)
        selectItem(0);
    items_.push_back({parent, number, objectType, text});
    return static_cast<int32_t>(items_.size());
}

std::vector<int32_t> CallTreeModel::children(int32_t parent) const
{
    std::vector<int32_t> found;
    // Scans all items, and isLeaf goes through here, so a loop over the leaves costs the square of
    // the item count.
    for (int32_t item = 1; isItem(item); ++item)
        if (at(item).parent == parent)
            found.push_back(item);
    return found;
}

} // namespace controls
