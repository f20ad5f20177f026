/*
 * Turns module names in the Windows manner into shared libraries, loads them through the dynamic
 * linker, and traces handles and addresses back to files. loadModule and findModule build their
 * candidates with the same two helpers, so they try the same paths in the same order. Handles and
 * addresses both lead to the linker's link_map, which names the file and also shows whether a
 * symbol belongs to a module. A failed lookup gives null or an empty path.
 */
#include "host/modules.h"

#include "host/ascii.h"

#include <dlfcn.h>
#include <link.h>

#include <vector>

namespace host {
namespace {

namespace fs = std::filesystem;

// "RefList_Lib.DLL" becomes "libreflist_lib.so" and "ADVAPI32.dll" becomes "libregistry.so". A
// name that ends in ".so" is taken as it is, with its case.
fs::path libraryFileName(const fs::path& name)
{
    if (name.extension() == ".so")
        return name.filename();
    const std::string stem = toLower(name.stem().string());
    // All that is bound by name from the system's libraries belongs to the registry.
    const bool isSystemLibrary = stem == "advapi32" || stem == "ntdll" || stem == "kernel32";
    return isSystemLibrary ? "libregistry.so" : "lib" + stem + ".so";
}

std::vector<fs::path> foldersToSearch(const fs::path& name)
{
    if (name.is_absolute())
        return {name.parent_path()};
    // A relative folder such as "sub/x.dll" gives nothing to search, so it is never resolved
    // against the current folder.
    if (name.has_parent_path())
        return {};
    return {programFolder(), productFolder()};
}

link_map* linkMapOf(HMODULE module)
{
    link_map* map = nullptr;
    return module && dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

link_map* linkMapAt(const void* address)
{
    Dl_info info;
    link_map* map = nullptr;
    return dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) ? map : nullptr;
}

fs::path fileOf(const link_map* map)
{
    if (!map)
        return {};
    // The linker lists the main program with an empty name.
    const bool isProgram = *map->l_name == '\0';
    std::error_code ignored;
    return fs::canonical(isProgram ? "/proc/self/exe" : map->l_name, ignored);
}

} // namespace

HMODULE loadModule(std::string_view name)
{
    const fs::path file = libraryFileName(name);
    for (const fs::path& folder : foldersToSearch(name)) {
        // RTLD_NODELETE keeps the code mapped after freeModule, and RTLD_LOCAL keeps the module's
        // symbols from serving libraries loaded later. A file that fails to load does not end the
        // search; the next folder is tried.
        if (void* module = dlopen((folder / file).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
            return static_cast<HMODULE>(module);
    }
    return nullptr;
}

fs::path findModule(std::string_view name)
{
    const fs::path file = libraryFileName(name);
    for (const fs::path& folder : foldersToSearch(name)) {
        std::error_code missing;
        if (fs::path found = fs::canonical(folder / file, missing); !missing)
            return found;
    }
    return {};
}

void freeModule(HMODULE module)
{
    if (module)
        dlclose(module);
}

void* findSymbol(HMODULE module, const char* name)
{
    void* symbol = module && name ? dlsym(module, name) : nullptr;
    // dlsym also searches the libraries that the module depends on, so a symbol counts only if its
    // address lies in the module itself.
    return symbol && linkMapAt(symbol) == linkMapOf(module) ? symbol : nullptr;
}

fs::path moduleFile(HMODULE module)
{
    return fileOf(linkMapOf(module));
}

fs::path fileOfModuleAt(const void* address)
{
    return fileOf(linkMapAt(address));
}

fs::path programFolder()
{
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored).parent_path();
}

fs::path productFolder()
{
    // The function's own address leads to the library or program that this code is linked into,
    // whose folder may differ from the program's.
    return fileOfModuleAt(reinterpret_cast<void*>(&productFolder)).parent_path();
}

} // namespace host
