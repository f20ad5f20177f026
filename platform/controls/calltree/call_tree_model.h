// The tree of the call chains that end in one block, read from the call records of a block folder. It needs no
// widget; call_tree.h shows it.
#pragma once

#include "suite/objapi/objects.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace controls {

/// Project object types of the blocks that a tree item stands for.
namespace call_object {
inline constexpr int32_t kFb = 1138945;
inline constexpr int32_t kFc = 1138946;
inline constexpr int32_t kDb = 1138947;
inline constexpr int32_t kOb = 1138948;
} // namespace call_object

/// Items are numbers from 1 on; 0 is no item. The outermost callers are the top items and the start block is the leaf
/// of every chain, so the parent of an item is its caller.
class CallTreeModel {
public:
    static constexpr int32_t kDefaultDepth = 5;

    /// Called with the newly selected item (0 = none) whenever the selection changes.
    std::function<void(int32_t item)> onSelectionChanged;

    void setEnabled(bool isEnabled) { isEnabled_ = isEnabled; }
    bool isEnabled() const { return isEnabled_; }
    /// Stored only.
    void setProperty3(int32_t value) { property3_ = value; }
    void setProperty4(int32_t value) { property4_ = value; }
    int32_t property3() const { return property3_; }
    int32_t property4() const { return property4_; }

    /// The block whose callers the next program object shows, and the most entries of one chain, the block included.
    void setStartBlock(int32_t objectType, int32_t number, int32_t depth = kDefaultDepth);
    /// A block folder fills the tree from its call records; 0 empties it. Records for data blocks are passed over.
    void setProgramObject(HObject blockFolder);
    HObject programObject() const { return folder_; }

    /// The first value is the selected item (0 = none); the second is always 0.
    void getSelection(int32_t& item, int32_t& second) const;
    int32_t selection() const { return selected_; }
    /// Selects a leaf, or nothing with item 0. An inner item or an unknown one is refused and changes nothing.
    bool selectItem(int32_t item, int32_t flag = 1);
    /// A hint: selects the first leaf that is this block, or failing that the first whose outermost caller has this
    /// number. A pair that names no item changes nothing.
    void selectBlock(int32_t objectType, int32_t number);
    bool getItemInfo(int32_t item, int32_t& number, int32_t& objectType, std::string& text) const;
    /// The caller of the item, 0 for a top item or no item.
    int32_t getParentItem(int32_t item) const;
    /// The child of `parent` (0 = top) with this number and type; one is added when there is none. 0 when the
    /// parent is unknown.
    int32_t insertPathItem(int32_t parent, int32_t number, int32_t objectType, const std::string& text);

    /// In the order in which they were added.
    std::vector<int32_t> children(int32_t parent) const;
    bool isLeaf(int32_t item) const { return isItem(item) && children(item).empty(); }
    size_t size() const { return items_.size(); }

private:
    struct Item {
        int32_t parent;
        int32_t number;
        int32_t objectType;
        std::string text;
    };
    struct Block {
        int32_t objectType;
        int32_t number;
        bool operator==(const Block&) const = default;
    };
    struct Call {
        Block caller;
        Block callee;
    };

    bool isItem(int32_t item) const { return item > 0 && static_cast<size_t>(item) <= items_.size(); }
    const Item& at(int32_t item) const { return items_[static_cast<size_t>(item) - 1]; }
    void clear();
    void collectChains(const std::vector<Call>& calls, std::vector<Block>& chain,
                       std::vector<std::vector<Block>>& chains) const;
    void addChain(const std::vector<Block>& chain);

    bool isEnabled_ = false;
    int32_t property3_ = 0;
    int32_t property4_ = 0;
    int32_t startType_ = 0;
    int32_t startNumber_ = 0;
    int32_t depth_ = kDefaultDepth;
    HObject folder_ = 0;
    std::vector<Item> items_;
    int32_t selected_ = 0;
};

/// "FB1" for (kFb, 1); the empty text for a type that is no block.
std::string callBlockName(int32_t objectType, int32_t number);

} // namespace controls
