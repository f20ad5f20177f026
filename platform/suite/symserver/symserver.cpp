#include "suite/symserver/symserver.h"

#include "host/handle_table.h"
#include "suite/guarded.h"
#include "suite/objapi/objapi.h"

using objapi::kFailed;
using objapi::kOk;

namespace {

host::HandleTable<std::string> servers;

} // namespace

int32_t AUTSrvOpen(const char* serverName)
{
    if (!serverName || !*serverName)
        return kFailed;
    return suite::guarded(kFailed, [&] { return static_cast<int32_t>(servers.add(serverName)); });
}

int32_t AUTSrvClose(int32_t server)
{
    servers.remove(server);
    return kOk;
}

int32_t AUTSrvSymToAbs(int32_t server, HObject, HObject, HObject dataBlock, char*, uint16_t, uint16_t parameter,
                       int32_t, symserver::Answer* answer, HObject* object)
{
    const std::optional<objapi::BlockName> instance = objapi::blockNameOf(dataBlock);
    if (!servers.find(server) || !instance || !answer)
        return kFailed;
    // Data blocks count from 1, so only what is no instance could give 0.
    const uint32_t value = std::max(uint32_t{instance->number} << 16 | parameter, 1u);
    *answer = {symserver::kConstantKind, symserver::kDoubleWordType, value};
    if (object)
        *object = 0;
    return kOk;
}
