// An object as data: its number, its values, and the keys by which it is found.
#pragma once

#include "suite/objapi/object_model.h"

#include <map>
#include <vector>

namespace objapi {

/// The unit number in the high half and the object number in the low half.
///
/// Ordinary objects draw theirs at random, so that any set of any process can create objects without asking the
/// others. A block folder has a unit to itself, within which blocks and cross-reference lists have fixed numbers: two
/// sets that make the same block make one object.
using ObjectId = int64_t;

inline constexpr ObjectId kNoObject = 0;
inline constexpr ObjectId kRootId = 2;

/// Lower numbers are the fixed ones.
inline constexpr int32_t kFirstDrawnNumber = 1 << 24;

constexpr ObjectId makeId(int32_t unit, int32_t number)
{
    return ObjectId{unit} << 32 | static_cast<uint32_t>(number);
}

constexpr int32_t unitOf(ObjectId id)
{
    return static_cast<int32_t>(id >> 32);
}

constexpr int32_t numberOf(ObjectId id)
{
    return static_cast<int32_t>(id);
}

constexpr ObjectId blockId(ObjectId folder, BlockName block)
{
    return makeId(unitOf(folder), static_cast<int32_t>(block.kind) << 16 | block.number);
}

constexpr BlockName blockNameFromId(ObjectId block)
{
    return {static_cast<BlockKind>(numberOf(block) >> 16), static_cast<uint16_t>(block)};
}

constexpr ObjectId xrefListId(ObjectId folder, ObjectType listType)
{
    return makeId(unitOf(folder), listType);
}

/// Where a value lies within its object. The numbers are stored.
struct Slot {
    enum class Space : uint8_t { Attribute = 0, NetworkTable = 1, ReferenceList = 2, Links = 3, UserAttributes = 4 };

    constexpr Slot(Attribute attribute) : space(Space::Attribute), number(attribute) {}
    constexpr Slot(Space space, uint32_t number) : space(space), number(number) {}

    auto operator<=>(const Slot&) const = default;

    Space space;
    uint32_t number;
};

inline constexpr Slot kLinksSlot{Slot::Space::Links, 0};
inline constexpr Slot kUserAttributesSlot{Slot::Space::UserAttributes, 0};

using Values = std::map<Slot, std::string>;

struct Record {
    /// Null when it is not set.
    const std::string* value(Slot slot) const;

    ObjectType type = type::kAny;
    ObjectId parent = kNoObject;
    std::string name;
    Values values;
    /// Set for a stored record whose values cannot be decoded: it keeps its type, parent and name, which are stored
    /// apart from them, and has no values. It can be found, named, deleted and replaced whole, and nothing else.
    bool isDamaged = false;
};

std::string encodeValues(const Values& values);
/// Nothing for damaged bytes.
std::optional<Values> decodeValues(std::string_view bytes);

/// A link is a value of the object that it starts from. One whose target is gone is ignored.
struct Link {
    Relation relation;
    ObjectId target;

    bool operator==(const Link&) const = default;
};

std::string encodeLinks(const std::vector<Link>& links);
std::vector<Link> decodeLinks(const std::string* bytes);

/// An entry of the project's index. The texts are stored.
struct Key {
    static Key child(ObjectId parent, ObjectType type);
    static Key uniqueName(ObjectType type, std::string_view name);
    static Key symbolName(ObjectId table, std::string_view name);
    static Key symbolAddress(ObjectId table, std::string_view normalAddress);
    static Key recordOfBlock(ObjectId list, BlockName block);
    static Key linkTo(ObjectId target);

    auto operator<=>(const Key&) const = default;

    ObjectId owner;
    ObjectType type;
    std::string text;
};

std::vector<Key> keysOf(const Record& record);

/// Whether a change of this value may change the record's keys.
bool affectsKeys(ObjectType type, Slot slot);

/// A symbol has keys only when it has a sound name and address.
bool isWellFormedSymbol(const Record& symbol);

/// The block that a cross-reference record belongs to; nothing for any other record.
std::optional<BlockName> ownerOfXrefRecord(const Record& record);

} // namespace objapi
