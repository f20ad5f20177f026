// The typed conveniences that need nothing but the flat functions.
#include "suite/objapi/objapi.h"

#include "suite/objapi/store/object_types.h"

#include <array>

namespace objapi {

HObject objectOf(const Identity& identity)
{
    return AUTGetObject(identity.ObjType, identity.ObjID, identity.UnitType, identity.UnitID, identity.EnvType,
                        identity.EnvID);
}

bool isSameObject(HObject left, HObject right)
{
    const Identity identity = identityOf(left);
    // Compares identities, not handles. Without namesObject, two handles that both name nothing
    // could count as the same object.
    return identity.namesObject() && identity == identityOf(right);
}

std::string nameOf(HObject object)
{
    return textAttribute(object, attribute::kName);
}

std::optional<BlockName> blockNameOf(HObject block)
{
    const BlockKind kind = blockKindOf(AUTGetObjectType(block));
    uint16_t number = 0;
    // The type gives the kind and the attribute gives the number; an object whose type is no block
    // type is not asked for a number.
    if (kind == BlockKind::None || AUTGetShortAttribute(block, attribute::kBlockNumber, &number) != kOk)
        return std::nullopt;
    return BlockName{kind, number};
}

HObject parentOf(HObject object)
{
    return firstLinked(object, relation::kParent);
}

std::vector<HObject> linkedObjects(HObject object, Relation relation, ObjectType type)
{
    const ObjectArray array;
    AUTGetLinkedObjects(object, relation, type, array.handle());
    // The status of the query is not passed on, so callers see an empty vector when nothing was
    // filled in. The vector is a copy and outlives the local array.
    return array.objects();
}

HObject firstLinked(HObject object, Relation relation, ObjectType type)
{
    const std::vector<HObject> objects = linkedObjects(object, relation, type);
    return objects.empty() ? 0 : objects.front();
}

HObject createNamed(ObjectType type, HObject parent, std::string_view name)
{
    // The temporary SystemString lives until the call returns, so its pointer is valid only during
    // the call.
    return AUTCreateWithName(type, parent, host::SystemString(name).in(), 0);
}

HObject createBlock(HObject folder, BlockName name)
{
    // Type and name both come from the same BlockName, so they cannot disagree.
    return createNamed(blockType(name.kind), folder, toText(name));
}

std::string textAttribute(HObject object, Attribute attribute)
{
    // A missing attribute reads as empty text; binaryAttribute tells the two apart.
    return binaryAttribute(object, attribute).value_or("");
}

std::optional<int32_t> longAttribute(HObject object, Attribute attribute)
{
    int32_t value = 0;
    return AUTGetLongAttribute(object, attribute, &value) == kOk ? std::optional(value) : std::nullopt;
}

std::optional<host::TimeStamp> stampAttribute(HObject object, Attribute attribute)
{
    const std::optional<std::string> bytes = binaryAttribute(object, attribute);
    host::TimeStamp stamp;
    // The size must match exactly: a longer value would be copied past the end of the stamp, a
    // shorter one would leave part of it unset.
    if (!bytes || bytes->size() != stamp.bytes.size())
        return std::nullopt;
    std::copy(bytes->begin(), bytes->end(), stamp.bytes.begin());
    return stamp;
}

std::vector<RecordedCall> recordedCalls(HObject blockFolder)
{
    // The caller's code and number at 0 and 2, the callee's at 4 and 6, the numbers little-endian.
    constexpr size_t kCallRecordSize = 32;
    // The low byte comes first: 0x2C at offset + 2 and 0x01 at offset + 3 give 44 + 256 = 300.
    const auto blockAt = [](const std::array<uint8_t, kCallRecordSize>& bytes, size_t offset) {
        return BlockName{blockKindOf(static_cast<XrefBlockCode>(bytes[offset])),
                         static_cast<uint16_t>(bytes[offset + 2] | bytes[offset + 3] << 8)};
    };
    std::vector<RecordedCall> calls;
    for (const HObject list : linkedObjects(blockFolder, relation::kCallList)) {
        for (const HObject record : linkedObjects(list, relation::kAny, type::kCallRecord)) {
            std::array<uint8_t, kCallRecordSize> bytes{};
            // A record that answers with fewer than 32 bytes is skipped, so blockAt reads only
            // bytes that were delivered.
            if (AUTGetLongBinaryAttribute(record, attribute::kCallRecord, bytes.data(), bytes.size()) >=
                static_cast<int32_t>(kCallRecordSize))
                calls.push_back({blockAt(bytes, 0), blockAt(bytes, 4)});
        }
    }
    return calls;
}

int32_t setTextAttribute(HObject object, Attribute attribute, std::string_view text)
{
    return AUTSetStringAttribute(object, attribute, host::SystemString(text).in());
}

int32_t setBlockStamps(HObject block, HeaderField stampField, const host::TimeStamp& stamp)
{
    int32_t status = kOk;
    // Each part is stamped even if an earlier one failed. The statuses are merged bit by bit, so
    // compare the result with kOk only; it need not be the status of any one call.
    for (BlockPart part : kBlockParts)
        status |= AUTSetTimestampAttribute(block, headerAttribute(part, stampField), &stamp);
    return status;
}

} // namespace objapi
