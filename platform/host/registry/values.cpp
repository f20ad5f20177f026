// Reading, writing and listing values.
#include "host/registry/operation.h"
#include "host/registry/registry.h"
#include "host/registry/text_forms.h"

#include <algorithm>
#include <cstring>

using namespace host::registry;

namespace {

Value valueOf(Operation& operation, const OpenKey& key, const std::string& name)
{
    if (std::optional<Value> value = operation.hive().value(key.key.id, name))
        return std::move(*value);
    throw Failure(ERROR_FILE_NOT_FOUND);
}

template <typename Char>
LSTATUS queryValue(HKEY key, const Char* name, DWORD* type, void* data, DWORD* size)
{
    return Operation::read([&](Operation& operation) {
        const Value value = valueOf(operation, operation.keyOf(key, KEY_QUERY_VALUE), nameOf(name));
        setIfGiven(type, value.type);
        return copyData(dataFor<Char>(value), data, size);
    });
}

template <typename Char>
LSTATUS setValue(HKEY key, const Char* name, DWORD type, const void* data, DWORD size)
{
    return Operation::write([&](Operation& operation) {
        operation.hive().setValue(operation.keyOf(key, KEY_SET_VALUE).key.id, valueFrom(name, type, data, size));
        return ERROR_SUCCESS;
    });
}

template <typename Char>
LSTATUS deleteValue(HKEY key, const Char* name)
{
    return Operation::write([&](Operation& operation) {
        const KeyId id = operation.keyOf(key, KEY_SET_VALUE).key.id;
        return operation.hive().removeValue(id, nameOf(name)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

template <typename Char>
LSTATUS enumValue(HKEY key, DWORD index, Char* name, DWORD* length, DWORD* type, void* data, DWORD* size)
{
    return Operation::read([&](Operation& operation) {
        const std::vector<Value> values = operation.hive().values(operation.keyOf(key, KEY_QUERY_VALUE).key.id);
        if (index >= values.size())
            return ERROR_NO_MORE_ITEMS;
        if (const LSTATUS status = copyName(values[index].name, name, length))
            return status;
        setIfGiven(type, values[index].type);
        return copyData(dataFor<Char>(values[index]), data, size);
    });
}

} // namespace

LSTATUS RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, void* data, DWORD* size)
{
    return queryValue(key, name, type, data, size);
}

LSTATUS RegQueryValueExW(HKEY key, const char16_t* name, DWORD*, DWORD* type, void* data, DWORD* size)
{
    return queryValue(key, name, type, data, size);
}

LSTATUS RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const void* data, DWORD size)
{
    return setValue(key, name, type, data, size);
}

LSTATUS RegSetValueExW(HKEY key, const char16_t* name, DWORD, DWORD type, const void* data, DWORD size)
{
    return setValue(key, name, type, data, size);
}

LSTATUS RegDeleteValueA(HKEY key, const char* name)
{
    return deleteValue(key, name);
}

LSTATUS RegDeleteValueW(HKEY key, const char16_t* name)
{
    return deleteValue(key, name);
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* length, DWORD*, DWORD* type, void* data, DWORD* size)
{
    return enumValue(key, index, name, length, type, data, size);
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* length, DWORD*, DWORD* type, void* data,
                      DWORD* size)
{
    return enumValue(key, index, name, length, type, data, size);
}

LSTATUS RegQueryValueA(HKEY key, const char* subKey, char* text, LONG* size)
{
    if (text && size && *size < 0)
        return ERROR_INVALID_PARAMETER;
    return Operation::read([&](Operation& operation) {
        std::string data = dataFor<char>(valueOf(operation, operation.open(key, nameOf(subKey), KEY_QUERY_VALUE), ""));
        if (!data.ends_with('\0'))
            data += '\0';
        return copyData(data, text, reinterpret_cast<DWORD*>(size));
    });
}

LSTATUS RegSetValueA(HKEY key, const char* subKey, DWORD type, const char* text, DWORD)
{
    if (type != REG_SZ || !text)
        return ERROR_INVALID_PARAMETER;
    return Operation::write([&](Operation& operation) {
        const std::string name = nameOf(subKey);
        const OpenKey target =
            splitPath(name).empty() ? operation.keyOf(key, KEY_SET_VALUE) : operation.create(key, name, KEY_SET_VALUE);
        operation.hive().setValue(target.key.id, valueFrom("", type, text, static_cast<DWORD>(std::strlen(text) + 1)));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryMultipleValuesA(HKEY handle, VALENTA* values, DWORD count, char* buffer, DWORD* size)
{
    if (!size || (!values && count > 0))
        return ERROR_INVALID_PARAMETER;
    return Operation::read([&](Operation& operation) {
        const OpenKey key = operation.keyOf(handle, KEY_QUERY_VALUE);
        std::vector<VALENTA> entries(values, values + count);
        std::string all;
        for (VALENTA& entry : entries) {
            const Value value = valueOf(operation, key, nameOf(entry.ve_valuename));
            const std::string data = dataFor<char>(value);
            const char* place = buffer && all.size() <= *size ? buffer + all.size() : nullptr;
            entry = {entry.ve_valuename, static_cast<DWORD>(data.size()), place, value.type};
            all += data;
        }
        const LSTATUS status = copyData(all, buffer, size);
        if (status == ERROR_SUCCESS)
            std::ranges::copy(entries, values);
        return status;
    });
}
