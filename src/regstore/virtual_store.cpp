#include "regstore/virtual_store.h"

#include "host/ascii.h"
#include "host/registry/registry_key.h"

namespace regstore {
namespace {

using host::RegistryKey;

constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

std::string textOf(const char* text)
{
    return text ? text : "";
}

LSTATUS failWithoutKey(LSTATUS status, HKEY* result)
{
    if (result)
        *result = 0;
    return status;
}

bool KeyExists(HKEY key, const std::string& subKey)
{
    return static_cast<bool>(RegistryKey::open(key, subKey));
}

/// The longest beginning of the sub-key that exists. The handle's own key is not tried.
std::optional<std::string> FindExistingParentKey(HKEY key, std::string subKey)
{
    while (!KeyExists(key, subKey)) {
        const size_t end = subKey.rfind('\\');
        if (end == std::string::npos || end == 0)
            return std::nullopt;
        subKey.resize(end);
    }
    return subKey;
}

/// A copy whose value merely does not fit has the value: the real key's is the superseded one.
bool isAnswer(LSTATUS status)
{
    return status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
}

bool hasValue(HKEY key, const char* name)
{
    return RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

KXRegLocation locationOf(bool inMachine, bool inStore)
{
    if (inMachine)
        return inStore ? KXRegLocation::MachineAndStore : KXRegLocation::Machine;
    return inStore ? KXRegLocation::Store : KXRegLocation::Nowhere;
}

} // namespace

AccessForecast VirtualStore::check(HKEY key, const char* subKey, REGSAM rights) const
{
    return CheckKeyAccess(environment_, key, textOf(subKey), rights);
}

AccessForecast VirtualStore::checkExistingParent(HKEY key, const char* subKey, REGSAM rights) const
{
    const std::optional<std::string> parent = FindExistingParentKey(key, textOf(subKey));
    return parent ? check(key, parent->c_str(), rights) : AccessForecast{Access::NoSuchKey};
}

LSTATUS VirtualStore::OpenVirtualKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result) const
{
    const std::optional<std::string> path = names_.GetVirtualKeyPath(key, textOf(subKey));
    if (!path)
        return failWithoutKey(ERROR_FILE_NOT_FOUND, result);
    return RegOpenKeyExA(HKEY_CURRENT_USER, path->c_str(), options, access, result);
}

LSTATUS VirtualStore::CreateVirtualKeyEx(HKEY key, const char* subKey, const char* keyClass, DWORD options,
                                         REGSAM access, const void* security, HKEY* result, DWORD* disposition) const
{
    const std::optional<std::string> path = names_.GetVirtualKeyPath(key, textOf(subKey));
    if (!path)
        return failWithoutKey(ERROR_ACCESS_DENIED, result);
    return RegCreateKeyExA(HKEY_CURRENT_USER, path->c_str(), 0, keyClass, options, access, security, result,
                           disposition);
}

LSTATUS VirtualStore::CreateVirtualKey(HKEY key, const char* subKey, HKEY* result) const
{
    return CreateVirtualKeyEx(key, subKey, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, result, nullptr);
}

LSTATUS VirtualStore::onCopy(HKEY key, const char* subKey, const KeyAction& action) const
{
    if (!isActive())
        return ERROR_FILE_NOT_FOUND;
    RegistryKey copy;
    const LSTATUS status = OpenVirtualKeyEx(key, subKey, 0, MAXIMUM_ALLOWED, copy.out());
    return status == ERROR_SUCCESS ? action(copy.handle()) : status;
}

LSTATUS VirtualStore::writeCopy(HKEY key, const char* subKey, const KeyAction& action) const
{
    if (const RegistryKey real = RegistryKey::open(key, textOf(subKey)); !real)
        return real.status();
    RegistryKey copy;
    const LSTATUS status = CreateVirtualKey(key, subKey, copy.out());
    return status == ERROR_SUCCESS ? action(copy.handle()) : status;
}

LSTATUS VirtualStore::openKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result) const
{
    if (!isActive() || access & KEY_WOW64_64KEY)
        return RegOpenKeyExA(key, subKey, options, access, result);
    if (const auto whole = environment_.IsWow64() ? names_.SplitKeyPath(key, textOf(subKey)) : std::nullopt)
        return openRedirected(whole->root, whole->path.c_str(), options, access, result);
    return openRedirected(key, subKey, options, access, result);
}

LSTATUS VirtualStore::openRedirected(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result) const
{
    const Access forecast = check(key, subKey, access).result;
    if (forecast == Access::Granted)
        return RegOpenKeyExA(key, subKey, options, access, result);

    // A sub-key that the store lacks is the machine's.
    const auto mirrored = forecast == Access::NoSuchKey ? names_.GetMirroredKeyPath(key, textOf(subKey)) : std::nullopt;
    if (mirrored && KeyExists(HKEY_LOCAL_MACHINE, *mirrored)) {
        const bool isGranted = check(HKEY_LOCAL_MACHINE, mirrored->c_str(), access).result == Access::Granted;
        return RegOpenKeyExA(HKEY_LOCAL_MACHINE, mirrored->c_str(), options, isGranted ? access : KEY_READ, result);
    }

    // The open succeeds with less than was asked for; writes through the handle are redirected.
    const bool isOrdinaryUserKey = key == HKEY_CURRENT_USER && !host::startsWithIgnoringCase(textOf(subKey), kStoreKey);
    if (isOrdinaryUserKey || KeyExists(key, textOf(subKey)))
        return RegOpenKeyExA(key, subKey, 0, KEY_READ, result);
    return OpenVirtualKeyEx(key, subKey, options, kReadWrite, result);
}

LSTATUS VirtualStore::openKey(HKEY key, const char* subKey, HKEY* result) const
{
    if (!isActive())
        return RegOpenKeyA(key, subKey, result);
    AccessForecast forecast = check(key, subKey, kReadWrite);
    if (forecast.result == Access::Granted)
        return openKeyEx(key, subKey, 0, kReadWrite, result);
    if (forecast.result == Access::NoSuchKey)
        forecast = check(key, "", kReadWrite);
    if (forecast.result == Access::NoSuchKey)
        return failWithoutKey(ERROR_FILE_NOT_FOUND, result);
    return openKeyEx(key, subKey, 0, forecast.granted ? forecast.granted : kReadWrite, result);
}

LSTATUS VirtualStore::createKeyEx(HKEY key, const char* subKey, const char* keyClass, DWORD options, REGSAM access,
                                  const void* security, HKEY* result, DWORD* disposition) const
{
    const auto createReal = [&] {
        return RegCreateKeyExA(key, subKey, 0, keyClass, options, access, security, result, disposition);
    };
    if (!isActive() || access & KEY_WOW64_64KEY)
        return createReal();

    const Access forecast = check(key, subKey, access).result;
    if (forecast == Access::Granted)
        return names_.IsMachineKey(key) ? openKeyEx(key, subKey, options, access, result) : createReal();
    if (forecast == Access::NoSuchKey &&
        (!names_.IsMachineKey(key) || checkExistingParent(key, subKey, KEY_CREATE_SUB_KEY).result == Access::Granted))
        return createReal();
    if (!KeyExists(key, textOf(subKey)))
        return CreateVirtualKeyEx(key, subKey, keyClass, options, access, security, result, disposition);
    if (disposition)
        *disposition = REG_OPENED_EXISTING_KEY;
    return RegOpenKeyExA(key, subKey, options, KEY_READ, result);
}

LSTATUS VirtualStore::createKey(HKEY key, const char* subKey, HKEY* result) const
{
    if (!isActive())
        return RegCreateKeyA(key, subKey, result);
    if (KeyExists(key, textOf(subKey)))
        return RegOpenKeyA(key, subKey, result);

    AccessForecast forecast = check(key, subKey, KEY_CREATE_SUB_KEY);
    if ((forecast.result == Access::Granted || forecast.result == Access::NoSuchKey) && !names_.IsMachineKey(key))
        return RegCreateKeyA(key, subKey, result);
    if (forecast.result == Access::NoSuchKey)
        forecast = checkExistingParent(key, subKey, KEY_CREATE_SUB_KEY);
    if (forecast.result == Access::Granted)
        return createKeyEx(key, subKey, nullptr, 0, forecast.granted, nullptr, result, nullptr);
    return CreateVirtualKey(key, subKey, result);
}

LSTATUS VirtualStore::deleteKey(HKEY key, const char* subKey) const
{
    const LSTATUS ofCopy = onCopy(key, subKey, [](HKEY copy) { return RegDeleteKeyA(copy, ""); });
    const LSTATUS ofReal = RegDeleteKeyA(key, subKey);
    return ofCopy == ERROR_SUCCESS ? ofCopy : ofReal;
}

LSTATUS VirtualStore::queryValue(HKEY key, const char* subKey, char* text, LONG* size) const
{
    const LSTATUS status = onCopy(key, subKey, [&](HKEY copy) { return RegQueryValueA(copy, "", text, size); });
    return isAnswer(status) ? status : RegQueryValueA(key, subKey, text, size);
}

LSTATUS VirtualStore::queryValueEx(HKEY key, const char* name, DWORD* type, void* data, DWORD* size) const
{
    const auto query = [&](HKEY from) { return RegQueryValueExA(from, name, nullptr, type, data, size); };
    const LSTATUS status = onCopy(key, "", query);
    return isAnswer(status) ? status : query(key);
}

LSTATUS VirtualStore::queryMultipleValues(HKEY key, VALENTA* values, DWORD count, char* buffer, DWORD* size) const
{
    const auto query = [&](HKEY from) { return RegQueryMultipleValuesA(from, values, count, buffer, size); };
    const LSTATUS status = onCopy(key, "", query);
    return isAnswer(status) ? status : query(key);
}

LSTATUS VirtualStore::setValue(HKEY key, const char* subKey, DWORD type, const char* text, DWORD size) const
{
    const Access forecast = isActive() ? check(key, subKey, KEY_SET_VALUE).result : Access::Granted;
    const bool mayCreate =
        forecast == Access::NoSuchKey &&
        (!names_.IsMachineKey(key) || checkExistingParent(key, subKey, KEY_WRITE).result == Access::Granted);
    if (forecast == Access::Granted || mayCreate)
        return RegSetValueA(key, subKey, type, text, size);
    return writeCopy(key, subKey, [&](HKEY copy) { return RegSetValueA(copy, "", type, text, size); });
}

LSTATUS VirtualStore::setValueEx(HKEY key, const char* name, DWORD type, const void* data, DWORD size) const
{
    const auto write = [&](HKEY into) { return RegSetValueExA(into, name, 0, type, data, size); };
    const Access forecast = isActive() ? check(key, "", KEY_SET_VALUE).result : Access::Granted;
    if (forecast == Access::Granted || (forecast == Access::NoSuchKey && !names_.IsMachineKey(key)))
        return write(key);
    return writeCopy(key, "", write);
}

LSTATUS VirtualStore::deleteValue(HKEY key, const char* name) const
{
    const auto remove = [&](HKEY from) { return RegDeleteValueA(from, name); };
    const LSTATUS ofCopy = onCopy(key, "", remove);
    const LSTATUS ofReal = remove(key);
    return ofCopy == ERROR_SUCCESS ? ofCopy : ofReal;
}

LSTATUS VirtualStore::notifyChange(HKEY key, BOOL withSubtree, DWORD filter, int event, BOOL asynchronous) const
{
    RegistryKey copy;
    if (isActive() && !RegistryKey::open(key, "", kReadWrite))
        OpenVirtualKeyEx(key, "", 0, kReadWrite, copy.out());
    return RegNotifyChangeKeyValue(copy ? copy.handle() : key, withSubtree, filter, event, asynchronous);
}

KXRegLocation VirtualStore::locateValue(HKEY key, const char* name) const
{
    if (const std::optional<std::string> copy = names_.GetVirtualKeyPath(key, ""))
        return locationOf(hasValue(key, name), hasValue(RegistryKey::open(HKEY_CURRENT_USER, *copy).handle(), name));
    if (const std::optional<std::string> real = names_.GetMirroredKeyPath(key, ""))
        return locationOf(hasValue(RegistryKey::open(HKEY_LOCAL_MACHINE, *real).handle(), name), hasValue(key, name));
    const bool isUserKey = names_.GetShortKeyPath(key).value_or("").starts_with("HKCU");
    return isUserKey && hasValue(key, name) ? KXRegLocation::User : KXRegLocation::Nowhere;
}

} // namespace regstore
