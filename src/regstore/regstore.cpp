// The 34 exports, over the one service object of the process.
#include "regstore/regstore.h"

#include "regstore/service.h"

namespace {

/// Never destroyed, since the destructors of other libraries' statics still close their keys.
CregstoreApp& service()
{
    static auto* service = new CregstoreApp;
    return *service;
}

template <typename Function, typename... Arguments>
LSTATUS callByName(const char* name, Arguments... arguments)
{
    Function* function = service().environment.advapi32().getFunction<Function>(name);
    return function ? function(arguments...) : ERROR_INVALID_FUNCTION;
}

} // namespace

LSTATUS _KXRegOpenKey(HKEY key, const char* subKey, HKEY* result)
{
    return service().store.openKey(key, subKey, result);
}

LSTATUS _KXRegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result)
{
    return service().store.openKeyEx(key, subKey, options, access, result);
}

LSTATUS _KXRegCreateKey(HKEY key, const char* subKey, HKEY* result)
{
    return service().store.createKey(key, subKey, result);
}

LSTATUS _KXRegCreateKeyEx(HKEY key, const char* subKey, DWORD, const char* keyClass, DWORD options, REGSAM access,
                          const void* security, HKEY* result, DWORD* disposition)
{
    return service().store.createKeyEx(key, subKey, keyClass, options, access, security, result, disposition);
}

LSTATUS _KXRegCloseKey(HKEY key)
{
    return service().closeKey(key);
}

LSTATUS _KXRegDeleteKey(HKEY key, const char* subKey)
{
    return service().deleteKey(key, subKey);
}

LSTATUS _KXRegQueryValue(HKEY key, const char* subKey, char* text, LONG* size)
{
    return service().store.queryValue(key, subKey, text, size);
}

LSTATUS _KXRegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, void* data, DWORD* size)
{
    return service().store.queryValueEx(key, name, type, data, size);
}

LSTATUS _KXRegQueryMultipleValues(HKEY key, VALENTA* values, DWORD count, char* buffer, DWORD* size)
{
    return service().store.queryMultipleValues(key, values, count, buffer, size);
}

LSTATUS _KXRegSetValue(HKEY key, const char* subKey, DWORD type, const char* text, DWORD size)
{
    return service().store.setValue(key, subKey, type, text, size);
}

LSTATUS _KXRegSetValueEx(HKEY key, const char* name, DWORD, DWORD type, const void* data, DWORD size)
{
    return service().store.setValueEx(key, name, type, data, size);
}

LSTATUS _KXRegDeleteValue(HKEY key, const char* name)
{
    return service().store.deleteValue(key, name);
}

LSTATUS _KXRegNotifyChangeKeyValue(HKEY key, BOOL withSubtree, DWORD filter, int event, BOOL asynchronous)
{
    return service().store.notifyChange(key, withSubtree, filter, event, asynchronous);
}

LSTATUS _KXRegEnumKey(HKEY key, DWORD index, char* name, DWORD room)
{
    return service().merged.enumKey(key, index, name, room);
}

LSTATUS _KXRegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* length, DWORD*, char* keyClass, DWORD* classLength,
                        FILETIME* written)
{
    return service().merged.enumKeyEx(key, index, name, length, keyClass, classLength, written);
}

LSTATUS _KXRegEnumValue(HKEY key, DWORD index, char* name, DWORD* length, DWORD*, DWORD* type, void* data, DWORD* size)
{
    return service().merged.enumValue(key, index, name, length, type, data, size);
}

LSTATUS _KXRegQueryInfoKey(HKEY key, char* keyClass, DWORD* classLength, DWORD*, DWORD* subKeys, DWORD* longestSubKey,
                           DWORD* longestClass, DWORD* values, DWORD* longestValueName, DWORD* longestData,
                           DWORD* descriptorSize, FILETIME* written)
{
    return service().merged.queryInfo(key, {keyClass, classLength, subKeys, longestSubKey, longestClass, values,
                                            longestValueName, longestData, descriptorSize, written});
}

BOOL _KXRegServiceIsEnabled()
{
    return service().environment.IsServiceEnabled();
}

BOOL _KXRegCheckKeyAccessRights(HKEY key, const char* subKey, REGSAM access)
{
    return regstore::CheckKeyAccess(service().environment, key, subKey ? subKey : "", access).result ==
           regstore::Access::Granted;
}

KXRegLocation _KXRegGetValueLocationInfo(HKEY key, const char* name)
{
    return service().store.locateValue(key, name);
}

KXRegLocation _KXRegGetKeyLocationInfo(HKEY, const char*)
{
    return KXRegLocation::Nowhere;
}

LSTATUS _KXRegConnectRegistry(const char* machine, HKEY root, HKEY* result)
{
    return RegConnectRegistryA(machine, root, result);
}

LSTATUS _KXRegDisablePredefinedCache()
{
    return callByName<decltype(RegDisablePredefinedCache)>("RegDisablePredefinedCache");
}

LSTATUS _KXRegFlushKey(HKEY key)
{
    return RegFlushKey(key);
}

LSTATUS _KXRegGetKeySecurity(HKEY key, DWORD information, char* descriptor, DWORD* size)
{
    return RegGetKeySecurity(key, information, descriptor, size);
}

LSTATUS _KXRegLoadKey(HKEY key, const char* subKey, const char* file)
{
    return RegLoadKeyA(key, subKey, file);
}

LSTATUS _KXRegOpenCurrentUser(REGSAM access, HKEY* result)
{
    return callByName<decltype(RegOpenCurrentUser)>("RegOpenCurrentUser", access, result);
}

LSTATUS _KXRegOpenUserClassesRoot(host::Handle token, DWORD options, REGSAM access, HKEY* result)
{
    return callByName<decltype(RegOpenUserClassesRoot)>("RegOpenUserClassesRoot", token, options, access, result);
}

LSTATUS _KXRegOverridePredefKey(HKEY root, HKEY replacement)
{
    return RegOverridePredefKey(root, replacement);
}

LSTATUS _KXRegReplaceKey(HKEY key, const char* subKey, const char* newFile, const char* backupFile)
{
    return RegReplaceKeyA(key, subKey, newFile, backupFile);
}

LSTATUS _KXRegRestoreKey(HKEY key, const char* file, DWORD flags)
{
    return RegRestoreKeyA(key, file, flags);
}

LSTATUS _KXRegSaveKey(HKEY key, const char* file, const void* security)
{
    return RegSaveKeyA(key, file, security);
}

LSTATUS _KXRegSetKeySecurity(HKEY key, DWORD information, const char* descriptor)
{
    return RegSetKeySecurity(key, information, descriptor);
}

LSTATUS _KXRegUnLoadKey(HKEY key, const char* subKey)
{
    return RegUnLoadKeyA(key, subKey);
}
