// Opening, making, deleting and describing keys.
#include "host/ascii.h"
#include "host/registry/operation.h"
#include "host/registry/registry.h"
#include "host/registry/security.h"
#include "host/registry/text_forms.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

using namespace host::registry;

namespace {

FILETIME fileTimeOf(const Key& key)
{
    constexpr int64_t kMillisecondsFrom1601To1970 = 11'644'473'600'000;
    constexpr uint64_t kTicksPerMillisecond = 10'000;
    const uint64_t ticks = (key.written + kMillisecondsFrom1601To1970) * kTicksPerMillisecond;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

template <typename Char>
void giveEmptyClass(Char* keyClass, DWORD* classLength)
{
    if (keyClass && classLength && *classLength > 0)
        *keyClass = 0;
    setIfGiven(classLength, 0);
}

template <typename Char>
LSTATUS openKey(HKEY key, const Char* subKey, REGSAM access, HKEY* result)
{
    setIfGiven(result, 0);
    return Operation::read([&](Operation& operation) {
        operation.handOut(operation.open(key, nameOf(subKey), access), result);
        return ERROR_SUCCESS;
    });
}

template <typename Char>
LSTATUS createKey(HKEY key, const Char* subKey, REGSAM access, HKEY* result, DWORD* disposition)
{
    setIfGiven(result, 0);
    return Operation::write([&](Operation& operation) {
        operation.handOut(operation.create(key, nameOf(subKey), access, disposition), result);
        return ERROR_SUCCESS;
    });
}

template <typename Char>
LSTATUS deleteKey(HKEY key, const Char* subKey)
{
    return Operation::write([&](Operation& operation) {
        const OpenKey doomed = operation.open(key, nameOf(subKey), KEY_DELETE);
        if (isRootPath(doomed.physicalPath) || !operation.hive().children(doomed.key.id).empty())
            return ERROR_ACCESS_DENIED;
        operation.hive().removeKey(doomed.key.id);
        return ERROR_SUCCESS;
    });
}

template <typename Char>
LSTATUS enumKey(HKEY key, DWORD index, Char* name, DWORD* length, Char* keyClass, DWORD* classLength, FILETIME* written)
{
    return Operation::read([&](Operation& operation) {
        const std::vector<Key> subKeys = operation.subKeysOf(operation.keyOf(key, KEY_ENUMERATE_SUB_KEYS));
        if (index >= subKeys.size())
            return ERROR_NO_MORE_ITEMS;
        giveEmptyClass(keyClass, classLength);
        setIfGiven(written, fileTimeOf(subKeys[index]));
        return copyName(subKeys[index].name, name, length);
    });
}

template <typename Items, typename Measure>
DWORD longest(const Items& items, Measure measure)
{
    size_t length = 0;
    for (const auto& item : items)
        length = std::max(length, measure(item).size());
    return static_cast<DWORD>(length);
}

template <typename Char>
LSTATUS queryInfo(HKEY handle, Char* keyClass, DWORD* classLength, DWORD* subKeyCount, DWORD* longestSubKey,
                  DWORD* longestClass, DWORD* valueCount, DWORD* longestValueName, DWORD* longestData,
                  DWORD* descriptorSize, FILETIME* written)
{
    return Operation::read([&](Operation& operation) {
        const OpenKey key = operation.keyOf(handle, KEY_QUERY_VALUE);
        const std::vector<Key> subKeys = operation.subKeysOf(key);
        const std::vector<Value> values = operation.hive().values(key.key.id);
        const auto name = [](const auto& item) { return nameFor<Char>(item.name); };
        giveEmptyClass(keyClass, classLength);
        setIfGiven(subKeyCount, static_cast<DWORD>(subKeys.size()));
        setIfGiven(longestSubKey, longest(subKeys, name));
        setIfGiven(longestClass, 0);
        setIfGiven(valueCount, static_cast<DWORD>(values.size()));
        setIfGiven(longestValueName, longest(values, name));
        setIfGiven(longestData, longest(values, dataFor<Char>));
        setIfGiven(descriptorSize, static_cast<DWORD>(key.key.descriptor.size() + 1));
        setIfGiven(written, fileTimeOf(key.key));
        return ERROR_SUCCESS;
    });
}

bool isThisMachine(std::string_view name)
{
    while (name.starts_with('\\'))
        name.remove_prefix(1);
    char hostName[HOST_NAME_MAX + 1] = {};
    gethostname(hostName, HOST_NAME_MAX);
    return name.empty() || host::equalsIgnoringCase(name, hostName) || host::equalsIgnoringCase(name, "localhost");
}

} // namespace

LSTATUS RegOpenKeyA(HKEY key, const char* subKey, HKEY* result)
{
    return openKey(key, subKey, MAXIMUM_ALLOWED, result);
}

LSTATUS RegOpenKeyW(HKEY key, const char16_t* subKey, HKEY* result)
{
    return openKey(key, subKey, MAXIMUM_ALLOWED, result);
}

LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM access, HKEY* result)
{
    return openKey(key, subKey, access, result);
}

LSTATUS RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM access, HKEY* result)
{
    return openKey(key, subKey, access, result);
}

LSTATUS RegCreateKeyA(HKEY key, const char* subKey, HKEY* result)
{
    return createKey(key, subKey, MAXIMUM_ALLOWED, result, nullptr);
}

LSTATUS RegCreateKeyW(HKEY key, const char16_t* subKey, HKEY* result)
{
    return createKey(key, subKey, MAXIMUM_ALLOWED, result, nullptr);
}

LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD, const char*, DWORD, REGSAM access, const void*,
                        HKEY* result, DWORD* disposition)
{
    return createKey(key, subKey, access, result, disposition);
}

LSTATUS RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD, const char16_t*, DWORD, REGSAM access, const void*,
                        HKEY* result, DWORD* disposition)
{
    return createKey(key, subKey, access, result, disposition);
}

LSTATUS RegCloseKey(HKEY key)
{
    return Operation::read([&](Operation& operation) {
        operation.close(key);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteKeyA(HKEY key, const char* subKey)
{
    return deleteKey(key, subKey);
}

LSTATUS RegDeleteKeyW(HKEY key, const char16_t* subKey)
{
    return deleteKey(key, subKey);
}

LSTATUS RegEnumKeyA(HKEY key, DWORD index, char* name, DWORD room)
{
    return enumKey<char>(key, index, name, &room, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* length, DWORD*, char* keyClass, DWORD* classLength,
                      FILETIME* written)
{
    return enumKey(key, index, name, length, keyClass, classLength, written);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* length, DWORD*, char16_t* keyClass,
                      DWORD* classLength, FILETIME* written)
{
    return enumKey(key, index, name, length, keyClass, classLength, written);
}

LSTATUS RegQueryInfoKeyA(HKEY key, char* keyClass, DWORD* classLength, DWORD*, DWORD* subKeys, DWORD* longestSubKey,
                         DWORD* longestClass, DWORD* values, DWORD* longestValueName, DWORD* longestData,
                         DWORD* descriptorSize, FILETIME* written)
{
    return queryInfo(key, keyClass, classLength, subKeys, longestSubKey, longestClass, values, longestValueName,
                     longestData, descriptorSize, written);
}

LSTATUS RegQueryInfoKeyW(HKEY key, char16_t* keyClass, DWORD* classLength, DWORD*, DWORD* subKeys, DWORD* longestSubKey,
                         DWORD* longestClass, DWORD* values, DWORD* longestValueName, DWORD* longestData,
                         DWORD* descriptorSize, FILETIME* written)
{
    return queryInfo(key, keyClass, classLength, subKeys, longestSubKey, longestClass, values, longestValueName,
                     longestData, descriptorSize, written);
}

LSTATUS RegGetKeySecurity(HKEY key, DWORD, char* descriptor, DWORD* size)
{
    return Operation::read([&](Operation& operation) {
        return copyData(operation.keyOf(key, KEY_READ_ACCESS_LIST).key.descriptor + '\0', descriptor, size);
    });
}

LSTATUS RegSetKeySecurity(HKEY key, DWORD, const char* descriptor)
{
    return Operation::write([&](Operation& operation) {
        const KeyId id = operation.keyOf(key, KEY_WRITE_ACCESS_LIST).key.id;
        if (!descriptor || !host::AccessList::fromDescriptor(descriptor))
            return ERROR_INVALID_PARAMETER;
        operation.hive().setDescriptor(id, descriptor);
        return ERROR_SUCCESS;
    });
}

LSTATUS GetNamedSecurityInfoA(const char* objectName, host::AccessList* list)
{
    return Operation::read([&](Operation& operation) {
        const std::string name = nameOf(objectName) + '\\';
        const size_t rootEnd = name.find('\\');
        const HKEY root = rootNamed(name.substr(0, rootEnd));
        if (root == 0 || !list)
            return ERROR_INVALID_PARAMETER;
        const OpenKey key = operation.open(root, name.substr(rootEnd), KEY_READ_ACCESS_LIST);
        *list = host::AccessList::fromDescriptor(key.key.descriptor).value();
        return ERROR_SUCCESS;
    });
}

LSTATUS ZwQueryKey(HKEY key, std::u16string* name)
{
    return Operation::read([&](Operation& operation) {
        setIfGiven(name, nameFor<char16_t>(physicalName(operation.physicalPathOf(key))));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegOverridePredefKey(HKEY root, HKEY replacement)
{
    return Operation::read([&](Operation& operation) {
        operation.overrideRoot(root, replacement);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegConnectRegistryA(const char* machine, HKEY root, HKEY* result)
{
    setIfGiven(result, 0);
    if (!isThisMachine(machine ? machine : ""))
        return ERROR_BAD_NETPATH;
    return root >= HKEY_CLASSES_ROOT ? RegOpenKeyA(root, "", result) : ERROR_INVALID_HANDLE;
}

LSTATUS RegOpenCurrentUser(REGSAM access, HKEY* result)
{
    return openKey(HKEY_USERS, host::currentIdentity().userSid.c_str(), access, result);
}

LSTATUS RegOpenUserClassesRoot(host::Handle, DWORD, REGSAM access, HKEY* result)
{
    return openKey(HKEY_CLASSES_ROOT, "", access, result);
}

LSTATUS RegFlushKey(HKEY key)
{
    return Operation::read([&](Operation& operation) {
        operation.keyOf(key, 0);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDisablePredefinedCache()
{
    return ERROR_SUCCESS;
}
