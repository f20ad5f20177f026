// Calls the project-object library's function of a record's running number.
#include "bridge/objapi_pair.h"
#include "suite/objapi/functions.h"

#include <cstdarg>
#include <exception>
#include <memory>

namespace {

using namespace objapi_pair;

constexpr int32_t kNotServed = -1;
constexpr int32_t kLibraryThrew = -2;

/// The library's map copied into two arrays of this runtime; a failed query leaves two null arrays and no pairs.
void getLongAttributeMap(ProxyStubBlock& record)
{
    const LibraryMap* map = nullptr;
    const int32_t status =
        AUTGetLongAttribute(kMapObject, kMapAttribute, reinterpret_cast<int32_t*>(static_cast<void*>(&map)));
    record.put(68, status);
    record.put<int32_t*>(kMapKeys, nullptr);
    record.put<int32_t*>(kMapValues, nullptr);
    record.put<uint32_t>(kMapCount, 0);
    if (status != objapi::kOk || !map)
        return;
    auto keys = std::make_unique<int32_t[]>(map->size());
    auto values = std::make_unique<int32_t[]>(map->size());
    std::size_t index = 0;
    for (const auto& [key, value] : *map) {
        keys[index] = key;
        values[index] = value;
        ++index;
    }
    record.put(kMapKeys, keys.release());
    record.put(kMapValues, values.release());
    record.put(kMapCount, static_cast<uint32_t>(map->size()));
}

void releaseLongAttributeMap(ProxyStubBlock& record)
{
    if (!asksForMap(record))
        return;
    delete[] record.get<int32_t*>(kMapKeys);
    delete[] record.get<int32_t*>(kMapValues);
    record.put<int32_t*>(kMapKeys, nullptr);
    record.put<int32_t*>(kMapValues, nullptr);
}

/// The variadic log calls reach the library's list-taking forms with the proxy's copy of the caller's list.
va_list& argumentList(ProxyStubBlock& record)
{
    return *record.get<va_list*>(kArgumentList);
}

bool dispatch(ProxyStubBlock& record)
{
    switch (record.get<uint32_t>(kIdOffset)) {
#define FN(behaviour, name, ...) SUITE_CAT(OBJAPI_CASE_, behaviour)(name)
#define OBJAPI_CASE_Real(name) BRIDGE_CASE(objapi::rows, name, record)
#define OBJAPI_CASE_None(name) BRIDGE_CASE(objapi::rows, name, record)
#define OBJAPI_CASE_Hand(name)
#include "suite/objapi/functions.def"
#undef FN
    case kGetLongAttribute:
        if (asksForMap(record))
            getLongAttributeMap(record);
        else
            bridge::invoke<objapi::rows::AUTGetLongAttribute, &AUTGetLongAttribute>(record);
        return true;
    case 120:
    case 121:
    case 134:
    case 135:
    case 136:
    case 137:
    case 167:
        // Numbers of the interface without a function: accepted, and nothing happens.
        return true;
    case kReleaseLongAttribute: releaseLongAttributeMap(record); return true;
    case kLogError:
        record.put(kLogResult, AUTLogErrorVar(record.get<const char*>(300), record.get<int32_t>(272),
                                              record.get<int32_t>(68), record.get<int32_t>(72), argumentList(record)));
        return true;
    case kLogErrorNumber:
        record.put(kLogResult,
                   AUTLogErrorNumberVar(record.get<int32_t>(68), record.get<int32_t>(72), argumentList(record)));
        return true;
    default: return false;
    }
}

} // namespace

BRIDGE_RECORD_ASSIGNMENTS(ProxyStubBlock)

/// 0 when a function was called, -1 for a number that names none, -2 when the library threw.
extern "C" int32_t Stub(ProxyStubBlock* record)
{
    try {
        return dispatch(*record) ? 0 : kNotServed;
    } catch (...) {
        return kLibraryThrew;
    }
}
