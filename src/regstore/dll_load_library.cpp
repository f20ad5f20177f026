#include "regstore/dll_load_library.h"

#include <utility>

void* DllLoadLibrary::getAddress(const std::string& name)
{
    const std::scoped_lock lock(mutex_);
    if (!fileName_.empty())
        module_ = host::Module(std::exchange(fileName_, {}));
    const auto [entry, isNew] = addresses_.try_emplace(name);
    if (isNew)
        entry->second = host::findSymbol(module_.handle(), name.c_str());
    return entry->second;
}
