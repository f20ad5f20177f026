/*
 * Converts between the place of a block in its source and the bytes stored for it in the block,
 * with the symbol map at the end in newer versions. The place is first only noted in the open
 * block source; writeSourceInfo later packs it together with the content of the symbol map area.
 * Reading goes the other way through parseSourceInfo, which refuses a record that is too short for
 * its version. The writer and the parser must agree on the offsets, so a change to one needs the
 * same change to the other.
 */
#include "blockstore/source_info.h"

#include "base/project_version.h"
#include "blockstore/blockstore.h"
#include "host/byte_order.h"
#include "suite/compif/blocks.h"
#include "suite/objapi/objapi.h"

namespace blockstore {
namespace {

constexpr uint16_t kFirstVersionWithMap = 2;
// The place follows the 2-byte version and takes four 4-byte values, so the map's length stands at
// 2 + 16 = 18 and the map itself at 18 + 4 = 22.
constexpr size_t kPlaceOffset = 2;
constexpr size_t kMapLengthOffset = 18;
constexpr size_t kMapOffset = 22;

} // namespace

std::optional<SourceInfo> parseSourceInfo(std::string_view bytes)
{
    if (bytes.size() < kMapLengthOffset)
        return std::nullopt;
    const auto value = [&](size_t index) {
        return host::loadLittle<int32_t>(&bytes[kPlaceOffset + index * sizeof(int32_t)]);
    };
    SourceInfo info{host::loadLittle<uint16_t>(bytes.data()),
                    {value(0), static_cast<int16_t>(value(1)), value(2), static_cast<int16_t>(value(3))}};
    // Older records end after the place, so nothing beyond byte 18 is looked at.
    if (info.version < kFirstVersionWithMap)
        return info;
    if (bytes.size() < kMapOffset)
        return std::nullopt;
    const auto length = host::loadLittle<uint32_t>(&bytes[kMapLengthOffset]);
    // substr cuts off at the end of the bytes, and the comparison below notices it: a length of 10
    // with 5 bytes left gives a map of 5, and the record is refused. Bytes after the map are
    // ignored.
    info.symbolMap = bytes.substr(kMapOffset, length);
    return info.symbolMap.size() == length ? std::optional(info) : std::nullopt;
}

int32_t writeSourceInfo(const rg_d_bst_desc& source)
{
    // The project's version decides the layout, so a project below the first version with a map
    // gets a record without one.
    const auto version = static_cast<uint16_t>(rgProjVersToMRVVers(source.database->projectVersion));
    const SourcePlace& place = source.place;
    std::string bytes;
    host::appendLittle<uint16_t>(bytes, version);
    // The two 16-bit values are widened to 32 bits, which keeps the parser's even spacing; it
    // narrows them again.
    for (int32_t value : {place.startLine, int32_t{place.value2}, place.value3, int32_t{place.value4}})
        host::appendLittle<int32_t>(bytes, value);
    if (version >= kFirstVersionWithMap) {
        // A symbol map area that was not opened is written as length 0, which the parser reads
        // back as an empty map.
        const std::optional<AreaRecord>& area = source.areas[static_cast<size_t>(Area::SymbolMap)];
        const std::string_view map = area ? std::string_view(area->content) : std::string_view();
        host::appendLittle<uint32_t>(bytes, static_cast<uint32_t>(map.size()));
        bytes += map;
    }
    return compif::replaceArea(source.blockObject, compif::area::kSourceInfo, bytes);
}

} // namespace blockstore

using namespace blockstore;

int32_t rg_d_set_source_info(rg_d_bst_desc* source, RG_D_OBJ_ID sourceId, int32_t startLine, int16_t value2,
                             int32_t value3, int16_t value4)
{
    if (!source)
        return kFailed;
    source->sourceId = sourceId;
    source->place = {startLine, value2, value3, value4};
    return 0;
}

int32_t rg_d_get_source_info(HObject block, host::TimeStamp* stamp, int32_t* startLine, int16_t* value2,
                             int32_t* value3, int16_t* value4)
{
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    const HObject saved = set.enter(block);
    // A missing area is treated as an empty record, which is too short to parse and so ends in
    // kFailed with the outputs untouched.
    const auto info = parseSourceInfo(compif::readArea(saved, compif::area::kSourceInfo).value_or(""));
    if (!info)
        return kFailed;
    *startLine = info->place.startLine;
    *value2 = info->place.value2;
    *value3 = info->place.value3;
    *value4 = info->place.value4;
    // The result is that of reading the stamp alone; the place has already been handed out by
    // then.
    return AUTGetTimestampAttribute(saved, objapi::attribute::kCodeStamp, stamp);
}
