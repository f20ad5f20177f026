// Areas as byte streams with a position. An area is the block's attribute of the same number.
#include "suite/compif/blocks/container.h"
#include "suite/objapi/objapi.h"

using objapi::Object;

namespace compif {
namespace {

/// An area may have shrunk since its position was set.
size_t& positionWithin(Container& container, AreaId id, const std::string& content)
{
    size_t& position = container.positions[id];
    position = std::min(position, content.size());
    return position;
}

} // namespace

std::optional<std::string> readArea(HObject block, AreaId id)
{
    return objapi::binaryAttribute(block, id);
}

} // namespace compif

using namespace compif;

int32_t block_size(HObject handle, AreaId id, uint32_t* size)
{
    if (!size)
        return kBadArgument;
    *size = 0;
    return withContainer(handle, kOpenForReading, [&](Container&, const Object& block) {
        const std::string* content = block.value(id);
        if (!content)
            return kNoSuchArea;
        *size = static_cast<uint32_t>(content->size());
        return kOk;
    });
}

int32_t block_seek(HObject handle, AreaId id, uint16_t origin, int32_t offset)
{
    return withContainer(handle, kOpenForReading, [&](Container& container, const Object& block) {
        const std::string* content = block.value(id);
        if (origin != kSeekFromStart || offset < 0 || static_cast<size_t>(offset) > (content ? content->size() : 0))
            return kBadArgument;
        container.positions[id] = offset;
        return kOk;
    });
}

int32_t block_read(HObject handle, AreaId id, uint32_t* length, void* buffer)
{
    if (!length || (*length && !buffer))
        return kBadArgument;
    const uint32_t wanted = std::exchange(*length, 0);
    return withContainer(handle, kOpenForReading, [&](Container& container, const Object& block) {
        const std::string* content = block.value(id);
        if (!content)
            return kNoSuchArea;
        size_t& position = positionWithin(container, id, *content);
        *length = static_cast<uint32_t>(content->copy(static_cast<char*>(buffer), wanted, position));
        position += *length;
        return kOk;
    });
}

int32_t block_write(HObject handle, AreaId id, uint32_t length, const void* data, uint8_t mode)
{
    if (holdsNetworks(id) || mode > kInsert || (length && !data))
        return kBadArgument;
    return withContainer(handle, kOpenForWriting, [&](Container& container, const Object& block) {
        std::string& content = valuesToEdit(block)[id];
        size_t& position = positionWithin(container, id, content);
        content.replace(position, mode == kInsert ? 0 : length,
                        std::string_view(static_cast<const char*>(data), length));
        position += length;
        return kOk;
    });
}

int32_t block_delete(HObject handle, uint32_t length, AreaId id)
{
    if (holdsNetworks(id))
        return kBadArgument;
    return withContainer(handle, kOpenForWriting, [&](Container& container, const Object& block) {
        if (block.value(id)) {
            std::string& content = valuesToEdit(block)[id];
            content.erase(positionWithin(container, id, content), length);
        }
        return kOk;
    });
}
