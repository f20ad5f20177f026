/*
 * Turns a record's values and links into bytes and back, and derives the keys under which a record
 * can be found. The links are themselves packed into one of the record's values, so keysOf decodes
 * them before it can make their keys. Each key is built by a Key function, so that a search made
 * through the same function spells it the same way. Nothing is kept between calls.
 */
#include "suite/objapi/store/record.h"

#include "host/ascii.h"
#include "host/byte_order.h"
#include "suite/objapi/address.h"
#include "suite/objapi/store/object_types.h"

#include <algorithm>

namespace objapi {
namespace {

/// Each value is its space (8 bits), its number and its length (32 bits each, little-endian), and its bytes.
constexpr size_t kValueHeaderSize = 9;
// The sum of the two fields, not the size of the struct, which could include padding that the
// bytes don't have.
constexpr size_t kLinkSize = sizeof(Relation) + sizeof(ObjectId);

bool isSymbolName(std::string_view name)
{
    // Taking each character as uint8_t lets bytes from 0x80 up pass; as a signed char they would
    // be negative and count as control characters.
    return !host::trim(name).empty() && std::ranges::none_of(name, [](uint8_t c) { return c < ' ' || c == '"'; });
}

bool isSymbolAddress(std::string_view text)
{
    const std::optional<Address> address = parseAddress(text);
    return address && address->area != AddressArea::Data;
}

} // namespace

const std::string* Record::value(Slot slot) const
{
    const auto found = values.find(slot);
    return found == values.end() ? nullptr : &found->second;
}

std::string encodeValues(const Values& values)
{
    std::string bytes;
    for (const auto& [slot, value] : values) {
        host::appendLittle<Slot::Space>(bytes, slot.space);
        host::appendLittle<uint32_t>(bytes, slot.number);
        host::appendLittle<uint32_t>(bytes, static_cast<uint32_t>(value.size()));
        bytes += value;
    }
    return bytes;
}

// Strict: a header or value that is cut short makes the whole result none, while empty input gives
// empty values. A value of 3 bytes takes 12: 9 of header, then its own.
std::optional<Values> decodeValues(std::string_view bytes)
{
    Values values;
    while (!bytes.empty()) {
        if (bytes.size() < kValueHeaderSize)
            return std::nullopt;
        const Slot slot{host::loadLittle<Slot::Space>(&bytes[0]), host::loadLittle<uint32_t>(&bytes[1])};
        const auto length = host::loadLittle<uint32_t>(&bytes[5]);
        bytes.remove_prefix(kValueHeaderSize);
        if (bytes.size() < length)
            return std::nullopt;
        // The end is the right hint while slots come in ascending order. A slot that comes twice
        // keeps its first value.
        values.emplace_hint(values.end(), slot, bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return values;
}

std::string encodeLinks(const std::vector<Link>& links)
{
    std::string bytes;
    for (const Link& link : links) {
        host::appendLittle<Relation>(bytes, link.relation);
        host::appendLittle<ObjectId>(bytes, link.target);
    }
    return bytes;
}

// Null gives no links, and leftover bytes too few for a whole link are ignored, unlike in
// decodeValues.
std::vector<Link> decodeLinks(const std::string* bytes)
{
    std::vector<Link> links;
    for (size_t offset = 0; bytes && offset + kLinkSize <= bytes->size(); offset += kLinkSize) {
        const char* link = bytes->data() + offset;
        links.push_back({host::loadLittle<Relation>(link), host::loadLittle<ObjectId>(link + sizeof(Relation))});
    }
    return links;
}

Key Key::child(ObjectId parent, ObjectType type)
{
    return {parent, type, {}};
}

Key Key::uniqueName(ObjectType type, std::string_view name)
{
    return {kNoObject, type, host::toLower(name)};
}

// The prefix keeps names and addresses apart, since both kinds of key share table and type: a
// symbol named M0.0 gets "name m0.0", the address M0.0 gets "address M0.0".
Key Key::symbolName(ObjectId table, std::string_view name)
{
    return {table, type::kSymbol, "name " + host::toLower(name)};
}

// The address is used as given, without folding case, so callers must pass the same spelling that
// is stored.
Key Key::symbolAddress(ObjectId table, std::string_view normalAddress)
{
    return {table, type::kSymbol, std::string("address ").append(normalAddress)};
}

Key Key::recordOfBlock(ObjectId list, BlockName block)
{
    return {list, type::kAny, toText(block)};
}

Key Key::linkTo(ObjectId target)
{
    return {target, type::kAny, "link"};
}

// An ill-formed symbol keeps its child key but can't be found by name or address. Two links to one
// target yield the same key twice.
std::vector<Key> keysOf(const Record& record)
{
    std::vector<Key> keys{Key::child(record.parent, record.type)};
    if (hasUniqueName(record.type))
        keys.push_back(Key::uniqueName(record.type, record.name));
    if (record.type == type::kSymbol && isWellFormedSymbol(record)) {
        keys.push_back(Key::symbolName(record.parent, *record.value(attribute::kSymbolName)));
        keys.push_back(Key::symbolAddress(record.parent, *record.value(attribute::kSymbolAddress)));
    }
    if (const std::optional<BlockName> owner = ownerOfXrefRecord(record))
        keys.push_back(Key::recordOfBlock(record.parent, *owner));
    for (const Link& link : decodeLinks(record.value(kLinksSlot)))
        keys.push_back(Key::linkTo(link.target));
    return keys;
}

// Must cover every slot that keysOf reads. It answers broadly: any slot of a symbol or
// cross-reference record counts, even one that no key uses.
bool affectsKeys(ObjectType type, Slot slot)
{
    return slot == kLinksSlot || type == type::kSymbol || xrefListOfRecord(type);
}

bool isWellFormedSymbol(const Record& symbol)
{
    const std::string* name = symbol.value(attribute::kSymbolName);
    const std::string* address = symbol.value(attribute::kSymbolAddress);
    return name && address && isSymbolName(*name) && isSymbolAddress(*address);
}

std::optional<BlockName> ownerOfXrefRecord(const Record& record)
{
    const XrefList* list = xrefListOfRecord(record.type);
    const std::string* bytes = list ? record.value(list->attribute) : nullptr;
    if (!bytes || bytes->size() < list->numberOffset + sizeof(uint16_t))
        return std::nullopt;
    return BlockName{blockKindOf(host::loadLittle<XrefBlockCode>(bytes->data() + list->codeOffset)),
                     host::loadLittle<uint16_t>(bytes->data() + list->numberOffset)};
}

} // namespace objapi
