// Areas that consist of networks. The area holds their bytes in order, and a table beside it their lengths and values.
#include "host/byte_order.h"
#include "suite/compif/blocks/container.h"

using objapi::Object;
using objapi::Slot;

namespace compif {
namespace {

/// A row of the table: the length and the value, 32 bits each, little-endian.
constexpr size_t kRowSize = 8;

struct Network {
    std::string_view bytes;
    uint32_t value;
};

using Networks = std::vector<Network>;

Slot tableOf(AreaId id)
{
    return {Slot::Space::NetworkTable, id};
}

Networks networksOf(const Object& block, AreaId id)
{
    const std::string* table = block.value(tableOf(id));
    const std::string* content = block.value(id);
    if (!table || !content)
        return {};
    Networks networks;
    std::string_view rest = *content;
    for (size_t row = 0; row + kRowSize <= table->size(); row += kRowSize) {
        const auto length = host::loadLittle<uint32_t>(table->data() + row);
        if (length > rest.size())
            throw objapi::Failure("the networks of the block are damaged");
        networks.push_back({rest.substr(0, length), host::loadLittle<uint32_t>(table->data() + row + sizeof length)});
        rest.remove_prefix(length);
    }
    return networks;
}

/// Without networks the area is absent.
void store(const Object& block, AreaId id, const Networks& networks)
{
    std::string content;
    std::string table;
    for (const Network& network : networks) {
        content += network.bytes;
        host::appendLittle<uint32_t>(table, static_cast<uint32_t>(network.bytes.size()));
        host::appendLittle<uint32_t>(table, network.value);
    }
    objapi::Values& values = valuesToEdit(block);
    if (networks.empty()) {
        values.erase(id);
        values.erase(tableOf(id));
    } else {
        values[id] = std::move(content);
        values[tableOf(id)] = std::move(table);
    }
}

bool has(const Networks& networks, uint16_t number)
{
    return number >= 1 && number <= networks.size();
}

std::optional<Network> networkOf(const Object& block, AreaId id, uint16_t number)
{
    const Networks networks = networksOf(block, id);
    return has(networks, number) ? std::optional(networks[number - 1]) : std::nullopt;
}

} // namespace

std::optional<std::string> readNetwork(HObject block, AreaId id, uint16_t number)
{
    return objapi::call(std::optional<std::string>(), [&] {
        const std::optional<Network> network = networkOf(Object::blockFrom(block), id, number);
        return network ? std::optional<std::string>(network->bytes) : std::nullopt;
    });
}

int32_t replaceArea(HObject handle, AreaId id, std::string_view content)
{
    return withContainer(handle, kOpenForWriting, [&](Container&, const Object& block) {
        if (holdsNetworks(id))
            store(block, id, {{content, 0}});
        else
            valuesToEdit(block)[id] = content;
        return kOk;
    });
}

} // namespace compif

using namespace compif;

int32_t block_info(HObject handle, BlockInfo* info)
{
    if (!info)
        return kBadArgument;
    return withContainer(handle, kOpenForReading, [&](Container&, const Object& block) {
        info->networkCount = static_cast<uint16_t>(
            std::max(networksOf(block, area::kCode).size(), networksOf(block, area::kNetworkComments).size()));
        return kOk;
    });
}

int32_t block_size_net(HObject handle, AreaId id, uint16_t number, uint32_t* size)
{
    if (!size)
        return kBadArgument;
    *size = 0;
    return withContainer(handle, kOpenForReading, [&](Container&, const Object& block) {
        const std::optional<Network> network = networkOf(block, id, number);
        if (!network)
            return kNoSuchArea;
        *size = static_cast<uint32_t>(network->bytes.size());
        return kOk;
    });
}

int32_t block_read_net(HObject handle, AreaId id, uint16_t number, uint32_t* length, void* buffer, uint32_t* value)
{
    if (!length || (*length && !buffer))
        return kBadArgument;
    const uint32_t capacity = std::exchange(*length, 0);
    return withContainer(handle, kOpenForReading, [&](Container&, const Object& block) {
        const std::optional<Network> network = networkOf(block, id, number);
        if (!network)
            return kNoSuchArea;
        if (network->bytes.size() > capacity)
            return kBufferTooSmall;
        *length = static_cast<uint32_t>(network->bytes.copy(static_cast<char*>(buffer), capacity));
        if (value)
            *value = network->value;
        return kOk;
    });
}

int32_t block_write_net(HObject handle, AreaId id, uint16_t number, uint32_t length, const void* data, uint32_t value,
                        uint8_t mode)
{
    if (!holdsNetworks(id) || mode > kInsert || (length && !data))
        return kBadArgument;
    const Network network{{static_cast<const char*>(data), length}, value};
    return withContainer(handle, kOpenForWriting, [&](Container&, const Object& block) {
        Networks networks = networksOf(block, id);
        if (mode == kInsert && number <= networks.size() && networks.size() < UINT16_MAX)
            networks.insert(networks.begin() + number, network);
        else if (mode != kInsert && has(networks, number))
            networks[number - 1] = network;
        else
            return kNoSuchArea;
        store(block, id, networks);
        return kOk;
    });
}

int32_t block_delete_net(HObject handle, AreaId id, uint16_t number)
{
    return withContainer(handle, kOpenForWriting, [&](Container&, const Object& block) {
        Networks networks = networksOf(block, id);
        if (has(networks, number)) {
            networks.erase(networks.begin() + number - 1);
            store(block, id, networks);
        }
        return kOk;
    });
}
