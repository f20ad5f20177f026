// The rules for single keys and values: when a call goes to the real machine key and when to its copy in the store.
// While the store is not active, every operation is the registry's own.
#pragma once

#include "regstore/access_check.h"
#include "regstore/regstore.h"

#include <functional>

namespace regstore {

class VirtualStore {
public:
    explicit VirtualStore(const Environment& environment) : environment_(environment), names_(environment) {}

    LSTATUS openKey(HKEY key, const char* subKey, HKEY* result) const;
    LSTATUS openKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result) const;
    LSTATUS createKey(HKEY key, const char* subKey, HKEY* result) const;
    LSTATUS createKeyEx(HKEY key, const char* subKey, const char* keyClass, DWORD options, REGSAM access,
                        const void* security, HKEY* result, DWORD* disposition) const;
    LSTATUS deleteKey(HKEY key, const char* subKey) const;

    LSTATUS queryValue(HKEY key, const char* subKey, char* text, LONG* size) const;
    LSTATUS queryValueEx(HKEY key, const char* name, DWORD* type, void* data, DWORD* size) const;
    LSTATUS queryMultipleValues(HKEY key, VALENTA* values, DWORD count, char* buffer, DWORD* size) const;
    LSTATUS setValue(HKEY key, const char* subKey, DWORD type, const char* text, DWORD size) const;
    LSTATUS setValueEx(HKEY key, const char* name, DWORD type, const void* data, DWORD size) const;
    LSTATUS deleteValue(HKEY key, const char* name) const;
    LSTATUS notifyChange(HKEY key, BOOL withSubtree, DWORD filter, int event, BOOL asynchronous) const;

    /// Whatever the switches say.
    KXRegLocation locateValue(HKEY key, const char* name) const;

    LSTATUS OpenVirtualKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result) const;

private:
    using KeyAction = std::function<LSTATUS(HKEY)>;

    bool isActive() const { return environment_.IsVirtualStoreActive(); }
    AccessForecast check(HKEY key, const char* subKey, REGSAM rights) const;
    AccessForecast checkExistingParent(HKEY key, const char* subKey, REGSAM rights) const;

    LSTATUS openRedirected(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result) const;
    LSTATUS CreateVirtualKeyEx(HKEY key, const char* subKey, const char* keyClass, DWORD options, REGSAM access,
                               const void* security, HKEY* result, DWORD* disposition) const;
    LSTATUS CreateVirtualKey(HKEY key, const char* subKey, HKEY* result) const;

    /// Runs the action on the copy, if the store is active and the copy exists.
    LSTATUS onCopy(HKEY key, const char* subKey, const KeyAction& action) const;

    /// Makes the copy of a key that exists, and runs the action on it.
    LSTATUS writeCopy(HKEY key, const char* subKey, const KeyAction& action) const;

    const Environment& environment_;
    KeyNames names_;
};

} // namespace regstore
