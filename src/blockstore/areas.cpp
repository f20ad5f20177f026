// The numbered areas of a block source: byte streams in memory, four of which are kept in the block's container.
#include "base/no_heap.h"
#include "blockstore/blockstore.h"
#include "suite/compif/blocks.h"

namespace blockstore {
namespace {

/// All the code of a block is one network.
constexpr uint16_t kCodeNetwork = 1;

/// Sizes and positions are returned as signed numbers.
constexpr size_t kMaxAreaSize = INT32_MAX;

/// Nothing for an area that lives in memory.
std::optional<compif::AreaId> containerAreaOf(Area area)
{
    switch (area) {
    case Area::Code: return compif::area::kCode;
    case Area::InterfaceBytes: return compif::area::kInterfaceBytes;
    case Area::InterfaceText: return compif::area::kInterfaceText;
    case Area::TestInfo: return compif::area::kTestInfo;
    default: return std::nullopt;
    }
}

std::optional<AreaRecord>* placeOf(rg_d_bst_desc* source, Area area)
{
    const auto index = static_cast<size_t>(area);
    return source && index < kAreaCount ? &source->areas[index] : nullptr;
}

/// Null for an area that was never opened.
AreaRecord* recordOf(rg_d_bst_desc* source, Area area)
{
    std::optional<AreaRecord>* place = placeOf(source, area);
    return place && *place ? &**place : nullptr;
}

/// Null also for a stored area that has been closed: what it held is in the block, and only an open reads it again.
AreaRecord* openRecordOf(rg_d_bst_desc* source, Area area)
{
    AreaRecord* record = recordOf(source, area);
    return record && !record->isReleased ? record : nullptr;
}

void clear(AreaRecord& record)
{
    record.content.clear();
    record.position = 0;
    record.changed = true;
    record.isReleased = false;
}

void release(AreaRecord& record)
{
    std::string().swap(record.content);
    record.position = 0;
    record.changed = false;
    record.isReleased = true;
}

int32_t read(HObject block, compif::AreaId id, AreaRecord& record)
{
    const bool isCode = id == compif::area::kCode;
    uint32_t size = 0;
    const int32_t status = isCode ? block_size_net(block, id, kCodeNetwork, &size) : block_size(block, id, &size);
    if (status != 0)
        return status;
    record.content.resize(size);
    if (isCode)
        return block_read_net(block, id, kCodeNetwork, &size, record.content.data(), &record.networkValue);
    block_seek(block, id, compif::kSeekFromStart, 0);
    return block_read(block, id, &size, record.content.data());
}

// What the block holds replaces what the area had, and an area that cannot be read is empty. Without memory for it,
// the area keeps what it had.
int32_t load(HObject block, compif::AreaId id, AreaRecord& record)
{
    AreaRecord loaded;
    const int32_t status = read(block, id, loaded);
    if (status != 0)
        loaded = {};
    record = std::move(loaded);
    return status;
}

int32_t store(HObject block, compif::AreaId id, const AreaRecord& record)
{
    if (id != compif::area::kCode)
        return compif::replaceArea(block, id, record.content);
    const auto length = static_cast<uint32_t>(record.content.size());
    uint32_t oldLength = 0;
    if (block_size_net(block, id, kCodeNetwork, &oldLength) != 0)
        return block_write_net(block, id, 0, length, record.content.data(), 0, compif::kInsert);
    return block_write_net(block, id, kCodeNetwork, length, record.content.data(), record.networkValue,
                           compif::kOverwrite);
}

int32_t erase(HObject block, compif::AreaId id)
{
    if (id == compif::area::kCode)
        return block_delete_net(block, id, kCodeNetwork);
    block_seek(block, id, compif::kSeekFromStart, 0);
    return block_delete(block, UINT32_MAX, id);
}

} // namespace
} // namespace blockstore

using namespace blockstore;

int32_t rg_d_open_abs(rg_d_bst_desc* source, Area area, uint16_t flags)
{
    std::optional<AreaRecord>* place = placeOf(source, area);
    if (!place)
        return kBadArgument;
    AreaRecord& record = *place ? **place : place->emplace();
    record.position = 0;
    if (startsEmpty(flags)) {
        clear(record);
        return 0;
    }
    const std::optional<compif::AreaId> id = containerAreaOf(area);
    if (!id)
        return 0;
    return onNoMemory([&] { return load(source->blockObject, *id, record); }, [] { return kNoMemory; });
}

int32_t rg_d_close_abs(rg_d_bst_desc* source, Area area)
{
    AreaRecord* record = recordOf(source, area);
    if (!record)
        return kBadArgument;
    const std::optional<compif::AreaId> id = containerAreaOf(area);
    if (!id)
        return 0;
    if (record->changed) {
        if (const int32_t status = store(source->blockObject, *id, *record))
            return status;
        source->written = true;
    }
    release(*record);
    return 0;
}

int32_t rg_d_remove_abs(rg_d_bst_desc* source, Area area)
{
    std::optional<AreaRecord>* place = placeOf(source, area);
    if (!place || !(source->openFlags & kWrite))
        return kBadArgument;
    place->reset();
    const std::optional<compif::AreaId> id = containerAreaOf(area);
    if (!id)
        return 0;
    source->written = true;
    return erase(source->blockObject, *id);
}

int32_t rg_d_clr_abs(rg_d_bst_desc* source, Area area)
{
    AreaRecord* record = recordOf(source, area);
    if (!record)
        return kBadArgument;
    clear(*record);
    return 0;
}

int32_t rg_d_abs_size(rg_d_bst_desc* source, Area area)
{
    const AreaRecord* record = openRecordOf(source, area);
    return record ? static_cast<int32_t>(record->content.size()) : kBadArgument;
}

int32_t rg_d_act_pos(rg_d_bst_desc* source, Area area)
{
    const AreaRecord* record = openRecordOf(source, area);
    return record ? static_cast<int32_t>(record->position) : kBadArgument;
}

int32_t rg_d_set_pos(rg_d_bst_desc* source, Area area, int32_t position)
{
    AreaRecord* record = openRecordOf(source, area);
    if (!record)
        return kBadArgument;
    const auto length = static_cast<int32_t>(record->content.size());
    if (position > length || position < kAreaEnd)
        return kBadArgument;
    record->position = position == kAreaStart ? 0 : position == kAreaEnd ? length : position;
    return 0;
}

int32_t rg_d_read(rg_d_bst_desc* source, Area area, void* buffer, uint32_t count)
{
    AreaRecord* record = openRecordOf(source, area);
    if (!record)
        return kBadArgument;
    const size_t delivered = record->content.copy(static_cast<char*>(buffer), count, record->position);
    record->position += delivered;
    return static_cast<int32_t>(delivered);
}

int32_t rg_d_write(rg_d_bst_desc* source, Area area, const void* data, uint32_t count)
{
    AreaRecord* record = openRecordOf(source, area);
    if (!record)
        return kBadArgument;
    if (count == 0)
        return 0;
    if (record->position + count > kMaxAreaSize)
        return kNoMemory;
    const auto replace = [&] {
        record->content.replace(record->position, count, static_cast<const char*>(data), count);
        return true;
    };
    if (!onNoMemory(replace, [] {}))
        return kNoMemory;
    record->position += count;
    record->changed = true;
    return 0;
}

int32_t rg_d_set_net(rg_d_bst_desc* source, uint32_t networkCount, uint16_t flag)
{
    if (!source)
        return kBadArgument;
    source->networkCount = networkCount;
    source->networkFlag = flag;
    return 0;
}
