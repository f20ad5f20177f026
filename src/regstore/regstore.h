// The registry service. Each function takes the arguments of the registry's function of the same name
// (host/registry/registry.h) and gives its results. What it adds is the virtual store: for a user without rights on
// HKEY_LOCAL_MACHINE, writes go to a copy of the key below HKEY_CURRENT_USER, reads look there first, and
// enumerations show the key and its copy as one.
#pragma once

#include "host/registry/types.h"

/// Where a value is stored.
enum class KXRegLocation : int32_t { Nowhere = -1, Machine = 4, Store = 5, MachineAndStore = 6, User = 7 };

extern "C" {

LSTATUS _KXRegOpenKey(HKEY key, const char* subKey, HKEY* result);
LSTATUS _KXRegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS _KXRegCreateKey(HKEY key, const char* subKey, HKEY* result);
LSTATUS _KXRegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, const char* keyClass, DWORD options,
                          REGSAM access, const void* security, HKEY* result, DWORD* disposition);
LSTATUS _KXRegCloseKey(HKEY key);
LSTATUS _KXRegDeleteKey(HKEY key, const char* subKey);

LSTATUS _KXRegQueryValue(HKEY key, const char* subKey, char* text, LONG* size);
LSTATUS _KXRegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, void* data, DWORD* size);
LSTATUS _KXRegQueryMultipleValues(HKEY key, VALENTA* values, DWORD count, char* buffer, DWORD* size);
LSTATUS _KXRegSetValue(HKEY key, const char* subKey, DWORD type, const char* text, DWORD size);
LSTATUS _KXRegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const void* data, DWORD size);
LSTATUS _KXRegDeleteValue(HKEY key, const char* name);
LSTATUS _KXRegNotifyChangeKeyValue(HKEY key, BOOL withSubtree, DWORD filter, int event, BOOL asynchronous);

LSTATUS _KXRegEnumKey(HKEY key, DWORD index, char* name, DWORD room);
LSTATUS _KXRegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* length, DWORD* reserved, char* keyClass,
                        DWORD* classLength, FILETIME* written);
LSTATUS _KXRegEnumValue(HKEY key, DWORD index, char* name, DWORD* length, DWORD* reserved, DWORD* type, void* data,
                        DWORD* size);
LSTATUS _KXRegQueryInfoKey(HKEY key, char* keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                           DWORD* longestSubKey, DWORD* longestClass, DWORD* values, DWORD* longestValueName,
                           DWORD* longestData, DWORD* descriptorSize, FILETIME* written);

// About the service itself.
BOOL _KXRegServiceIsEnabled();
BOOL _KXRegCheckKeyAccessRights(HKEY key, const char* subKey, REGSAM access);
KXRegLocation _KXRegGetValueLocationInfo(HKEY key, const char* name);
/// Always Nowhere.
KXRegLocation _KXRegGetKeyLocationInfo(HKEY key, const char* subKey);

// These never touch the store.
LSTATUS _KXRegConnectRegistry(const char* machine, HKEY root, HKEY* result);
LSTATUS _KXRegDisablePredefinedCache();
LSTATUS _KXRegFlushKey(HKEY key);
LSTATUS _KXRegGetKeySecurity(HKEY key, DWORD information, char* descriptor, DWORD* size);
LSTATUS _KXRegLoadKey(HKEY key, const char* subKey, const char* file);
LSTATUS _KXRegOpenCurrentUser(REGSAM access, HKEY* result);
LSTATUS _KXRegOpenUserClassesRoot(host::Handle token, DWORD options, REGSAM access, HKEY* result);
LSTATUS _KXRegOverridePredefKey(HKEY root, HKEY replacement);
LSTATUS _KXRegReplaceKey(HKEY key, const char* subKey, const char* newFile, const char* backupFile);
LSTATUS _KXRegRestoreKey(HKEY key, const char* file, DWORD flags);
LSTATUS _KXRegSaveKey(HKEY key, const char* file, const void* security);
LSTATUS _KXRegSetKeySecurity(HKEY key, DWORD information, const char* descriptor);
LSTATUS _KXRegUnLoadKey(HKEY key, const char* subKey);

} // extern "C"
