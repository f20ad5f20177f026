// The symbol server, which supplies the values of parameters that carry the attribute KX_server.
#pragma once

#include "suite/objapi/object_model.h"

namespace symserver {

inline constexpr uint8_t kConstantKind = 10;
inline constexpr uint8_t kDoubleWordType = 6;

struct Answer {
    uint8_t kind = 0;
    uint8_t type = 0;
    uint32_t value = 0;
};

} // namespace symserver

extern "C" {
/// A positive handle, or -1 for an empty name.
int32_t AUTSrvOpen(const char* serverName);
int32_t AUTSrvClose(int32_t server);
/// Answers a double-word constant that is never 0 and is fixed by the data block and the parameter. `symbol`,
/// `symbolLength` and `context` have no effect; `object`, unless null, receives 0. Returns 0 or -1.
int32_t AUTSrvSymToAbs(int32_t server, HObject symbolTable, HObject block, HObject dataBlock, char* symbol,
                       uint16_t symbolLength, uint16_t parameter, int32_t context, symserver::Answer* answer,
                       HObject* object);
}
