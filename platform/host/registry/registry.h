// The registry: a tree of keys with typed values in one file of the home, for any thread and several processes.
//
// Names ignore case, and empty path components are skipped. The forms that end in A take text in the application code
// page, those that end in W wide text; text values are converted, and their sizes count the bytes of the caller's form
// with the terminator. A null name is the empty one. Keys have no class, and none is volatile.
//
// A query without a buffer gives the size. A buffer that is too small gives ERROR_MORE_DATA and the size, and stays as
// it was. Values are read and written by the rights of the handle; sub-keys are opened, made and deleted by their
// access lists, whatever the handle's rights.
#pragma once

#include "host/registry/types.h"

extern "C" {

// The forms without an access argument ask for all that is allowed. An empty sub-key opens the key itself again.
LSTATUS RegOpenKeyA(HKEY key, const char* subKey, HKEY* result);
LSTATUS RegOpenKeyW(HKEY key, const char16_t* subKey, HKEY* result);
LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCreateKeyA(HKEY key, const char* subKey, HKEY* result);
LSTATUS RegCreateKeyW(HKEY key, const char16_t* subKey, HKEY* result);
LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, const char* keyClass, DWORD options,
                        REGSAM access, const void* security, HKEY* result, DWORD* disposition);
LSTATUS RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD reserved, const char16_t* keyClass, DWORD options,
                        REGSAM access, const void* security, HKEY* result, DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);

/// Refuses a key that has sub-keys. An empty sub-key deletes the key itself.
LSTATUS RegDeleteKeyA(HKEY key, const char* subKey);
LSTATUS RegDeleteKeyW(HKEY key, const char16_t* subKey);

LSTATUS RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, void* data, DWORD* size);
LSTATUS RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, void* data, DWORD* size);
LSTATUS RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const void* data, DWORD size);
LSTATUS RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const void* data, DWORD size);
LSTATUS RegDeleteValueA(HKEY key, const char* name);
LSTATUS RegDeleteValueW(HKEY key, const char16_t* name);

// The default value of a sub-key, as text. Setting it makes the sub-key.
LSTATUS RegQueryValueA(HKEY key, const char* subKey, char* text, LONG* size);
LSTATUS RegSetValueA(HKEY key, const char* subKey, DWORD type, const char* text, DWORD size);

/// Reads all of the values at one moment, back to back into the buffer.
LSTATUS RegQueryMultipleValuesA(HKEY key, VALENTA* values, DWORD count, char* buffer, DWORD* size);

// Sub-keys come in the order of their names, values in that of their creation. A name's length is the room, in
// characters with the terminator, on entry and the length without it on return.
LSTATUS RegEnumKeyA(HKEY key, DWORD index, char* name, DWORD room);
LSTATUS RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* length, DWORD* reserved, char* keyClass,
                      DWORD* classLength, FILETIME* written);
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, char16_t* name, DWORD* length, DWORD* reserved, char16_t* keyClass,
                      DWORD* classLength, FILETIME* written);
LSTATUS RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* length, DWORD* reserved, DWORD* type, void* data,
                      DWORD* size);
LSTATUS RegEnumValueW(HKEY key, DWORD index, char16_t* name, DWORD* length, DWORD* reserved, DWORD* type, void* data,
                      DWORD* size);
LSTATUS RegQueryInfoKeyA(HKEY key, char* keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                         DWORD* longestSubKey, DWORD* longestClass, DWORD* values, DWORD* longestValueName,
                         DWORD* longestData, DWORD* descriptorSize, FILETIME* written);
LSTATUS RegQueryInfoKeyW(HKEY key, char16_t* keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                         DWORD* longestSubKey, DWORD* longestClass, DWORD* values, DWORD* longestValueName,
                         DWORD* longestData, DWORD* descriptorSize, FILETIME* written);

// A descriptor is an access list as text; see host::AccessList.
LSTATUS RegGetKeySecurity(HKEY key, DWORD information, char* descriptor, DWORD* size);
LSTATUS RegSetKeySecurity(HKEY key, DWORD information, const char* descriptor);

// A subtree in a file of its own. Saving refuses an existing file; only what was loaded can be unloaded.
LSTATUS RegSaveKeyA(HKEY key, const char* file, const void* security);
LSTATUS RegRestoreKeyA(HKEY key, const char* file, DWORD flags);
LSTATUS RegReplaceKeyA(HKEY key, const char* subKey, const char* newFile, const char* backupFile);
LSTATUS RegLoadKeyA(HKEY key, const char* subKey, const char* file);
LSTATUS RegUnLoadKeyA(HKEY key, const char* subKey);

/// Waits for a change, or returns at once and later adds 1 to the eventfd `event`. The watch outlives the handle.
LSTATUS RegNotifyChangeKeyValue(HKEY key, BOOL withSubtree, DWORD filter, int event, BOOL asynchronous);

/// Lets a predefined root stand for another key in this process; 0 ends that.
LSTATUS RegOverridePredefKey(HKEY root, HKEY replacement);

/// Only this machine answers.
LSTATUS RegConnectRegistryA(const char* machine, HKEY root, HKEY* result);
LSTATUS RegOpenCurrentUser(REGSAM access, HKEY* result);
LSTATUS RegOpenUserClassesRoot(host::Handle token, DWORD options, REGSAM access, HKEY* result);

// Every write is committed at once and nothing is cached, so these two have nothing to do.
LSTATUS RegFlushKey(HKEY key);
LSTATUS RegDisablePredefinedCache();

} // extern "C"
