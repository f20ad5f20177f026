// The symbol map of a block: where each global operand lives that its source names by a symbol. The front end finds
// the items by symbol, the debugger by address.
#pragma once

#include "base/rg_string.h"
#include "icode/codes.h"
#include "icode/containers/hashed.h"
#include "icode/containers/ref_table.h"

/// The absolute address of an operand.
class RGOpAbsInfo {
public:
    RGOpAbsInfo() = default;
    /// The offset is in bits; the block number is that of a data block, and 0 for the other areas.
    RGOpAbsInfo(OperandClass objClass, RG_DATA_TYPES dataType, BC_OFFSET offset, uint16_t blockNo)
        : objClass_(objClass), dataType_(dataType), offset_(offset), blockNo_(blockNo)
    {
    }

    OperandClass getObjClass() const { return objClass_; }
    RG_DATA_TYPES getDataType() const { return dataType_; }
    BC_OFFSET getOffset() const { return offset_; }
    uint16_t getBlockNo() const { return blockNo_; }

    bool operator==(const RGOpAbsInfo&) const = default;
    uint16_t hashValue() const;

    bool save(std::ostream& out) const;
    bool load(std::istream& in);
    void printOn(std::ostream& out) const;

private:
    OperandClass objClass_ = OperandClass::None;
    RG_DATA_TYPES dataType_ = RG_DATA_TYPES::Void;
    BC_OFFSET offset_ = 0;
    uint16_t blockNo_ = 0;
};

enum class MapItemError : uint8_t { None = 0, StreamFailed = 1 };

class RGMapItem : public RGErrorState<RGMapItem, MapItemError> {
public:
    RGMapItem(const RGString& symbol, const RGOpAbsInfo& info) : symbol_(symbol), info_(info) {}

    const RGString& getSymName() const { return symbol_; }
    const RGOpAbsInfo& getAbsInfo() const { return info_; }

    void save(std::ostream& out) const;
    void loadInstance(std::istream& in);
    static std::unique_ptr<RGMapItem> iload(std::istream& in, int* context = nullptr);
    void printOn(std::ostream& out) const;

private:
    RGString symbol_;
    RGOpAbsInfo info_;
};

using RGMapRef = RGReference<RGMapItem*>;
using RGMapListIterator = RGIRefTableIterator<RGMapItem>;

/// It reports through the error state of RGRefTable<RGMapItem*>. An error that an item of an earlier map has left
/// behind does not affect it.
class RGMapList final : public RGIPRefTable<RGMapItem, int> {
public:
    void save(std::ostream& out) const;
    void load(std::istream& in, int* context = nullptr);
    static std::unique_ptr<RGMapList> iload(std::istream& in, int* context = nullptr);
};

namespace testinfo {

/// An entry of a dictionary over a map. Its key is a field of the item that it refers to.
template <class Key, const Key& (RGMapItem::*kField)() const>
class MapDictItem {
public:
    explicit MapDictItem(const RGMapRef& item) : item_(item) {}

    const RGMapRef& getMapRef() const { return item_; }

    /// The empty key when the reference does not resolve.
    const Key& getKey() const
    {
        static const Key kEmpty;
        return item_.ptr() ? (item_.ptr()->*kField)() : kEmpty;
    }

    static uint16_t hashValue(const Key& key) { return key.hashValue(); }
    uint16_t hashValue() const { return hashValue(getKey()); }

    bool operator==(const MapDictItem& other) const
    {
        return item_.ptr() && other.item_.ptr() && getKey() == other.getKey();
    }

private:
    RGMapRef item_;
};

/// It is filled as a bag, so of two items with one key the later is found. The map must outlive it.
template <class Item, class Key>
class MapDictionary : public RGIHDict<Item, Key> {
public:
    using RGIHDict<Item, Key>::RGIHDict;

    void add(std::unique_ptr<Item> item) { RGIHBag<Item>::add(std::move(item)); }

    Item* findMember(const Key& key) const
    {
        return this->findIn(Item::hashValue(key),
                            [&key](const auto& item) { return item->getMapRef().ptr() && item->getKey() == key; });
    }
};

} // namespace testinfo

using RGMapSymDictItem = testinfo::MapDictItem<RGString, &RGMapItem::getSymName>;
using RGMapAbsDictItem = testinfo::MapDictItem<RGOpAbsInfo, &RGMapItem::getAbsInfo>;
using RGMapSymHDict = testinfo::MapDictionary<RGMapSymDictItem, RGString>;
using RGMapAbsHDict = testinfo::MapDictionary<RGMapAbsDictItem, RGOpAbsInfo>;

/// The size to give to the constructor of either dictionary.
inline constexpr unsigned kSymbolMapBuckets = 1013;
