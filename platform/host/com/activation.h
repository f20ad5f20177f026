// Creating objects of classes that are known only by their identifiers, and registering such classes.
#pragma once

#include "host/com/unknown.h"

#include <filesystem>

inline constexpr DWORD CLSCTX_INPROC_SERVER = 1;

extern "C" {

/// These two only count. S_FALSE: already initialised.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

/// Loads the module that HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 names, or the one that seedServer chose, and
/// asks its DllGetClassObject.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid, void** result);

// What a server exports.
using DllGetClassObjectFunction = HRESULT(const CLSID& clsid, const IID& iid, void** result);
using DllRegisterServerFunction = HRESULT();

} // extern "C"

namespace com {

template <typename Interface>
HRESULT create(const CLSID& clsid, Ptr<Interface>& result)
{
    void* object = nullptr;
    const HRESULT status = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, Interface::kIid, &object);
    result = Ptr<Interface>::adopt(static_cast<Interface*>(object));
    return status;
}

/// The class's module, which need not exist any more; empty for a class that is not registered.
std::filesystem::path serverOf(const CLSID& clsid);

/// Writes the class's InprocServer32 key. The path survives whatever characters it has.
HRESULT registerServerOf(const CLSID& clsid, const std::filesystem::path& module);

/// Seeds the home: has the product's module of that name register itself, unless the class has a module that exists.
/// Where the home names another installation's module, this process creates the class from its own all the same,
/// and the other one is returned; else the result is empty.
std::filesystem::path seedServer(const CLSID& clsid, std::string_view moduleName);

} // namespace com
