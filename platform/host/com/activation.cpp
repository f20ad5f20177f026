/*
 * Creates objects of registered classes from modules loaded into this process, and registers such
 * modules. CoCreateInstance looks up the class's module in the registry, exchanges it for this
 * process's own where seedServer has noted one, and asks that module for a class factory.
 * seedServer fills two maps shared by all threads, the exchanged modules and the registration
 * failures, so it must run before the first object that is to come from an exchanged module.
 */
#include "host/com/activation.h"

#include "host/code_page.h"
#include "host/com/object.h"
#include "host/home.h"
#include "host/modules.h"
#include "host/registry/registry_key.h"
#include "host/registry/security.h"

#include <climits>
#include <map>
#include <mutex>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Counted for each thread; here it decides only what CoInitialize returns.
thread_local int initialisations = 0;

std::string serverKeyOf(const CLSID& clsid)
{
    return "CLSID\\" + com::toString(clsid) + "\\InprocServer32";
}

/// A map that any thread of the process may write and read; it lives until the process ends.
template <typename Key, typename Value>
class SharedMap {
public:
    void put(Key key, Value value)
    {
        const std::scoped_lock lock(mutex_);
        // A later put replaces the earlier value, which is how an empty text clears an old
        // failure.
        entries_.insert_or_assign(std::move(key), std::move(value));
    }

    /// The value of the key, or `absent`.
    Value find(const Key& key, Value absent) const
    {
        const std::scoped_lock lock(mutex_);
        const auto found = entries_.find(key);
        // The value is copied while the lock is held; a reference could change under the caller
        // once another thread puts the same key.
        return found == entries_.end() ? std::move(absent) : found->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<Key, Value> entries_;
};

/// The modules of another installation that the home names, and this process's own ones that stand in for them.
SharedMap<fs::path, fs::path>& ownServers()
{
    // Never deleted, so that code running while the process's static objects are destroyed can
    // still use it.
    static auto& servers = *new SharedMap<fs::path, fs::path>;
    return servers;
}

void useOwnServer(const fs::path& other, const fs::path& own)
{
    ownServers().put(other, own);
}

/// Why seeding could not register a class, by the class's text.
SharedMap<std::string, std::string>& registrationFailures()
{
    static auto& failures = *new SharedMap<std::string, std::string>;
    return failures;
}

void noteRegistration(const CLSID& clsid, std::string failure)
{
    registrationFailures().put(com::toString(clsid), std::move(failure));
}

/// Every class of a module that this process replaces comes from its own.
fs::path serverInUse(const CLSID& clsid)
{
    const fs::path named = com::serverOf(clsid);
    // The registered path is also the fallback, so a module without a replacement is used as it is
    // and an unregistered class stays empty.
    return ownServers().find(named, named);
}

HRESULT getClassFactory(const CLSID& clsid, com::Ptr<IClassFactory>& factory)
{
    const fs::path server = serverInUse(clsid);
    if (server.empty())
        return REGDB_E_CLASSNOTREG;
    auto* getClassObject = host::Module(server.native()).find<DllGetClassObjectFunction>("DllGetClassObject");
    if (!getClassObject)
        return CO_E_DLLNOTFOUND;
    // Stays null when the module fails without setting it, so the factory is then empty and only
    // the status counts.
    void* object = nullptr;
    const HRESULT status = getClassObject(clsid, IClassFactory::kIid, &object);
    factory = com::Ptr<IClassFactory>::adopt(static_cast<IClassFactory*>(object));
    return status;
}

} // namespace

HRESULT CoInitialize(void*)
{
    return ++initialisations == 1 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // Surplus calls are ignored. A count of -1 would make the next CoInitialize return S_FALSE
    // although it is the first.
    if (initialisations > 0)
        --initialisations;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD, const IID& iid, void** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return com::guarded([&] {
        com::Ptr<IClassFactory> factory;
        const HRESULT status = getClassFactory(clsid, factory);
        return FAILED(status) ? status : factory->CreateInstance(outer, iid, result);
    });
}

namespace com {

std::filesystem::path serverOf(const CLSID& clsid)
{
    const auto key = host::RegistryKey::open(HKEY_CLASSES_ROOT, serverKeyOf(clsid));
    // Zeroed and one unit longer than the size passed on: the path is terminated even if the
    // stored value is not, and a failed query leaves it empty.
    char16_t path[PATH_MAX + 1] = {};
    DWORD size = PATH_MAX * sizeof(char16_t);
    RegQueryValueExW(key.handle(), u"", nullptr, nullptr, path, &size);
    return host::fromWide(path, host::kUtf8);
}

HRESULT registerServerOf(const CLSID& clsid, const std::filesystem::path& module)
{
    const auto key = host::RegistryKey::create(HKEY_CLASSES_ROOT, serverKeyOf(clsid));
    const std::u16string path = host::toWide(module.native(), host::kUtf8);
    // In bytes and with the terminator: a path of 10 units takes 22.
    const auto size = static_cast<DWORD>((path.size() + 1) * sizeof(char16_t));
    // Without a key nothing is written, and the reason it could not be created becomes the status.
    const LSTATUS status = key ? RegSetValueExW(key.handle(), u"", 0, REG_SZ, path.c_str(), size) : key.status();
    if (status != ERROR_SUCCESS)
        return status == ERROR_ACCESS_DENIED ? E_ACCESSDENIED : E_FAIL;
    return key.setText("ThreadingModel", "Apartment") == ERROR_SUCCESS ? S_OK : E_FAIL;
}

fs::path seedServer(const CLSID& clsid, std::string_view moduleName)
{
    const auto isMissing = [&] {
        std::error_code ignored;
        return !fs::exists(serverOf(clsid), ignored);
    };
    // Forgets the failure of an earlier seeding, so that registrationFailure speaks of this one
    // only.
    noteRegistration(clsid, {});
    host::runSeedingStep(moduleName, isMissing, [&] {
        const host::AsAdministrator seedingIgnoresRights;
        auto* registerServer = host::Module(moduleName).find<DllRegisterServerFunction>("DllRegisterServer");
        // Discards a failure left from before, so that the one taken after registerServer belongs
        // to this registration.
        host::takeRegistryFailure();
        if (registerServer && FAILED(registerServer()))
            noteRegistration(clsid, host::takeRegistryFailure());
    });

    const fs::path own = host::findModule(moduleName);
    const fs::path named = serverOf(clsid);
    std::error_code missing;
    // Looks at the files and not at the spelling of their paths, so a link to the own module
    // counts as the same one. Nothing is exchanged either when there is no own module or the
    // registered one does not exist.
    if (own.empty() || !fs::exists(named, missing) || fs::equivalent(named, own, missing))
        return {};
    // Filed under the module's path and not the class, so one call covers the other classes
    // registered with the same path.
    useOwnServer(named, own);
    return named;
}

std::string registrationFailure(const CLSID& clsid)
{
    return registrationFailures().find(toString(clsid), std::string());
}

} // namespace com
