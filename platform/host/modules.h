// Shared libraries that are loaded by name.
#pragma once

#include <filesystem>
#include <string_view>

struct LoadedModule;
using HMODULE = LoadedModule*;

namespace host {

/// Loads "reflist_lib.DLL" or "reflist_lib", in any case, as libreflist_lib.so from the product's own folders, never
/// from the current one. With an absolute path it looks in that folder alone. Null when there is no such module.
HMODULE loadModule(std::string_view name);

/// The file that loadModule would load, without loading it; empty when there is none.
std::filesystem::path findModule(std::string_view name);

/// Undoes one loadModule. The code stays mapped: objects that it made may outlive the handle.
void freeModule(HMODULE module);

/// A function of this very module, not of one that it depends on; else null.
void* findSymbol(HMODULE module, const char* name);

template <typename Function>
Function* findFunction(HMODULE module, const char* name)
{
    return reinterpret_cast<Function*>(findSymbol(module, name));
}

std::filesystem::path moduleFile(HMODULE module);

/// The library or program that holds a function or static variable.
std::filesystem::path fileOfModuleAt(const void* address);

/// The folder of the running program.
std::filesystem::path programFolder();

/// The folder of the product's programs, libraries and data files.
std::filesystem::path productFolder();

/// Holds a module for its own lifetime.
class Module {
public:
    Module() = default;
    explicit Module(std::string_view name) : handle_(loadModule(name)) {}
    Module(Module&& other) noexcept { std::swap(handle_, other.handle_); }
    ~Module() { freeModule(handle_); }

    Module& operator=(Module other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }

    explicit operator bool() const { return handle_ != nullptr; }
    HMODULE handle() const { return handle_; }

    template <typename Function>
    Function* find(const char* name) const
    {
        return findFunction<Function>(handle_, name);
    }

private:
    HMODULE handle_ = nullptr;
};

} // namespace host
