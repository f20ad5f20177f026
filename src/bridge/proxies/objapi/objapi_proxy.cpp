// The project-object library for older add-ons: every function forwarded through one record to objapi_stub.
#include "bridge/objapi_pair.h"
#include "bridge/proxies/objapi/long_attribute_map.h"
#include "suite/objapi/functions.h"

#include <cstdarg>
#include <new>

namespace {

using namespace objapi_pair;

using ObjapiPair = bridge::UnexaminedPair<ProxyStubBlock, kIdOffset, &Stub>;

/// The pairs that the stub left in the record as a map of the caller's; null when the stub left no arrays.
objapi_proxy::LongAttributeMap* mapFrom(const ProxyStubBlock& record)
{
    const auto* keys = record.get<const int32_t*>(kMapKeys);
    const auto* values = record.get<const int32_t*>(kMapValues);
    if (!keys || !values)
        return nullptr;
    auto* map = new (std::nothrow) objapi_proxy::LongAttributeMap;
    if (!map)
        return nullptr;
    const uint32_t count = record.get<uint32_t>(kMapCount);
    for (uint32_t i = 0; i < count; ++i)
        (*map)[keys[i]] = values[i];
    return map;
}

int32_t logThroughList(ProxyStubBlock& record, uint32_t id, va_list& list)
{
    record.put(kIdOffset, id);
    record.put(kLogResult, objapi::kNotSupported);
    record.put(kArgumentList, &list);
    Stub(&record);
    return record.get<int32_t>(kLogResult);
}

} // namespace

#define FN(behaviour, name, id, result, failure, ...) SUITE_CAT(OBJAPI_EXPORT_, behaviour)(name, __VA_ARGS__)
#define OBJAPI_EXPORT_Real(name, ...) BRIDGE_EXPORT(ObjapiPair, objapi::rows, name, __VA_ARGS__)
#define OBJAPI_EXPORT_None(name, ...) BRIDGE_EXPORT(ObjapiPair, objapi::rows, name, __VA_ARGS__)
#define OBJAPI_EXPORT_Hand(name, ...)
#include "suite/objapi/functions.def"
#undef FN

/// For attribute 34 of the handle -1, `value` addresses a map pointer, which receives a map of the caller's own.
extern "C" BRIDGE_EXPORTED int32_t AUTGetLongAttribute(HObject object, uint32_t attribute, int32_t* value)
{
    ProxyStubBlock record{};
    record.put(kIdOffset, kGetLongAttribute);
    record.put(kHandle, object);
    record.put(kAttribute, attribute);
    record.put(kOutPointer, value);
    record.put(68, objapi::kNotSupported);
    Stub(&record);
    if (asksForMap(record) && value)
        *reinterpret_cast<objapi_proxy::LongAttributeMap**>(static_cast<void*>(value)) = mapFrom(record);
    record.put(kIdOffset, kReleaseLongAttribute);
    Stub(&record);
    return record.get<int32_t>(68);
}

extern "C" BRIDGE_EXPORTED int32_t AUTLogError(const char* component, int32_t errorId, int32_t number, int32_t severity,
                                               ...)
{
    ProxyStubBlock record{};
    record.put(300, component);
    record.put(272, errorId);
    record.put(68, number);
    record.put(72, severity);
    va_list arguments;
    va_start(arguments, severity);
    const int32_t result = logThroughList(record, kLogError, arguments);
    va_end(arguments);
    return result;
}

extern "C" BRIDGE_EXPORTED int32_t AUTLogErrorNumber(int32_t code, int32_t severity, ...)
{
    ProxyStubBlock record{};
    record.put(68, code);
    record.put(72, severity);
    va_list arguments;
    va_start(arguments, severity);
    const int32_t result = logThroughList(record, kLogErrorNumber, arguments);
    va_end(arguments);
    return result;
}
