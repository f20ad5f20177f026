// What COM asks of the library: its class factories, whether it is still in use, and its registration.
#include "compile/server/compile_object.h"
#include "compile/server/type_library.h"
#include "host/com/activation.h"
#include "host/registry/registry_key.h"

#include <algorithm>

namespace compile {
namespace {

using type_library::Coclass;

/// A key below HKEY_CLASSES_ROOT that belongs to the server, with the default values of itself ("") and its subkeys.
struct OwnKey {
    // Relative to HKEY_CLASSES_ROOT. Unregistering deletes the whole tree at this path, so it must
    // never name a key that is shared with other software.
    std::string path;
    // Pairs of subkey name and default value.
    std::vector<std::pair<std::string, std::string>> texts;
};

// Adds three keys for a class: its versioned program id, the program id without a version, whose
// CurVer leads to the versioned one, and its CLSID, which points back to both. A class named X
// gets "compile_server.X.1" and "compile_server.X".
void addKeysOf(const Coclass& coclass, std::vector<OwnKey>& keys)
{
    const std::string clsid = com::toString(coclass.clsid);
    const std::string progId = "compile_server." + std::string(coclass.name);
    const std::string versioned = progId + ".1";
    keys.push_back({versioned, {{"", coclass.help()}, {"CLSID", clsid}}});
    keys.push_back({progId, {{"", coclass.help()}, {"CLSID", clsid}, {"CurVer", versioned}}});
    keys.push_back({"CLSID\\" + clsid,
                    {{"", coclass.help()},
                     {"ProgID", versioned},
                     {"VersionIndependentProgID", progId},
                     {"TypeLib", com::toString(LIBID_compile_serverLib)}}});
}

std::filesystem::path serverFile()
{
    // The function's address lies within this library, so it finds the library's own file and not
    // that of the process that loaded it.
    return host::fileOfModuleAt(&serverLocks());
}

// Registering and unregistering both walk this list, so a key added here is written by the one and
// removed by the other.
std::vector<OwnKey> ownKeys()
{
    const std::string libraryId = com::toString(LIBID_compile_serverLib);
    const std::string version(type_library::kVersion);
    // The library's entry has the version as one subkey and, below it, the locale with the path of
    // the server's file. The description that registerServer writes later goes under the same
    // version key, so deleting the library's tree removes it too.
    std::vector<OwnKey> keys{
        {"TypeLib\\" + libraryId,
         {{version, std::string(type_library::kHelp)},
          {version + '\\' + std::string(type_library::kLocale), host::fromUtf8(serverFile().native())}}}};
    for (const type_library::Interface& interface : type_library::interfaces())
        keys.push_back({"Interface\\" + com::toString(interface.iid),
                        {{"", std::string(interface.name)}, {"TypeLib", libraryId}}});
    for (const Coclass& coclass : type_library::coclasses())
        addKeysOf(coclass, keys);
    return keys;
}

HRESULT resultOf(LSTATUS status)
{
    // Denied access keeps its own code, so that a caller can tell missing rights from other
    // failures.
    return status == ERROR_SUCCESS ? S_OK : status == ERROR_ACCESS_DENIED ? E_ACCESSDENIED : E_FAIL;
}

/// One key of the type library's description, with its texts and numbers.
class DescriptionKey {
public:
    // Creates the key or opens it for writing. A failure is not thrown but kept in status_, where
    // the calls that follow find it.
    explicit DescriptionKey(const std::string& path) : key_(host::RegistryKey::create(HKEY_CLASSES_ROOT, path))
    {
        status_ = key_ ? ERROR_SUCCESS : key_.status();
    }

    DescriptionKey& text(const std::string& name, const std::string& text)
    {
        // After a first failure nothing more is written, so a chain of calls ends with the status
        // of the step that failed. number() follows the same rule.
        if (status_ == ERROR_SUCCESS)
            status_ = key_.setText(name, text);
        return *this;
    }

    DescriptionKey& number(const std::string& name, int32_t number)
    {
        if (status_ == ERROR_SUCCESS)
            status_ = key_.setNumber(name, static_cast<DWORD>(number));
        return *this;
    }

    LSTATUS status() const { return status_; }

private:
    host::RegistryKey key_;
    LSTATUS status_;
};

/// Below the library's version key: what it declares, so that a caller can look up names, dispatch ids and help
/// strings without loading the server.
LSTATUS describeTypeLibrary(const std::string& versionKey)
{
    LSTATUS status = ERROR_SUCCESS;
    // Keeps the first failure. The loops still go on to the remaining keys, so one bad key does
    // not stop the others from being described.
    const auto keep = [&status](const DescriptionKey& key) {
        if (status == ERROR_SUCCESS)
            status = key.status();
    };
    for (const type_library::Enumeration& enumeration : type_library::enumerations()) {
        DescriptionKey key(versionKey + "\\Enumerations\\" + std::string(enumeration.name));
        key.text("", com::toString(enumeration.guid));
        for (const auto& [name, value] : enumeration.members)
            key.number(std::string(name), value);
        // Comes after the members, since the key's status covers its values only once they are
        // written.
        keep(key);
    }
    for (const type_library::Interface& interface : type_library::interfaces()) {
        const std::string path = versionKey + "\\Interfaces\\" + std::string(interface.name);
        // The temporary key lives until the end of the whole statement, so keep can still read its
        // status after the chained calls.
        keep(DescriptionKey(path).text("", interface.help()).text("IID", com::toString(interface.iid)));
        for (size_t slot = 0; slot < interface.members.size(); ++slot) {
            const type_library::Member& member = interface.members[slot];
            // The dispatch id is derived from the member's position, so the order of members in
            // the table matters.
            keep(DescriptionKey(path + '\\' + std::string(member.name))
                     .text("", member.help())
                     .number("DispId", type_library::Interface::dispatchId(slot)));
        }
    }
    for (const Coclass& coclass : type_library::coclasses()) {
        DescriptionKey key(versionKey + "\\Coclasses\\" + std::string(coclass.name));
        key.text("", coclass.help())
            .text("CLSID", com::toString(coclass.clsid))
            .number("Creatable", coclass.isCreatable);
        // The first interface listed is the default one. Three interfaces give the values
        // "Default", "Interface1" and "Interface2".
        for (size_t k = 0; k < coclass.interfaces.size(); ++k)
            key.text(k == 0 ? "Default" : "Interface" + std::to_string(k), com::toString(coclass.interfaces[k]));
        keep(key);
    }
    return status;
}

// Stops at the first failure and does not take back what was already written; running it again
// writes the same keys anew.
HRESULT registerServer()
{
    for (const OwnKey& own : ownKeys()) {
        for (const auto& [subKey, text] : own.texts) {
            // An empty subkey name stands for the key itself: "" under "CLSID\X" gives "CLSID\X",
            // while "ProgID" gives "CLSID\X\ProgID".
            const auto key =
                host::RegistryKey::create(HKEY_CLASSES_ROOT, own.path + (subKey.empty() ? "" : '\\' + subKey));
            if (const LSTATUS status = key ? key.setText("", text) : key.status(); status != ERROR_SUCCESS)
                return resultOf(status);
        }
    }
    const std::string versionKey =
        "TypeLib\\" + com::toString(LIBID_compile_serverLib) + '\\' + std::string(type_library::kVersion);
    if (const LSTATUS status = describeTypeLibrary(versionKey); status != ERROR_SUCCESS)
        return resultOf(status);
    for (const Coclass& coclass : type_library::coclasses()) {
        if (const HRESULT result = com::registerServerOf(coclass.clsid, serverFile()); FAILED(result))
            return result;
    }
    return S_OK;
}

HRESULT unregisterServer()
{
    for (const OwnKey& own : ownKeys()) {
        const LSTATUS status = host::deleteRegistryTree(HKEY_CLASSES_ROOT, own.path);
        // A key that is already missing counts as removed, so unregistering twice, or after a
        // partial registration, succeeds.
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            return resultOf(status);
    }
    return S_OK;
}

} // namespace

com::ServerLocks& serverLocks()
{
    // A local static is made on first use, so the count is ready whichever caller comes first. All
    // callers share this one instance.
    static com::ServerLocks locks;
    return locks;
}

} // namespace compile

extern "C" {

HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** result)
{
    // The same count goes to each class factory that DllCanUnloadNow later reads.
    com::ServerLocks& locks = compile::serverLocks();
    if (clsid == CLSID_CoMrvCompile)
        return com::getClassObject<CMrvCompile>(locks, iid, result);
    if (clsid == CLSID_CoMrvContext)
        return com::getClassObject<CMrvContext>(locks, iid, result);
    if (clsid == CLSID_CoMrvBlock)
        return com::getClassObject<CMrvBlock>(locks, iid, result);
    // The answer that COM expects for a class the library does not have.
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow()
{
    // S_OK lets COM unload the library, so it is given only while the count is zero; code still in
    // use would otherwise vanish.
    return compile::serverLocks() == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer()
{
    // The work builds strings and lists that may throw, and no exception may leave through this C
    // entry point.
    return com::guarded(compile::registerServer);
}

HRESULT DllUnregisterServer()
{
    return com::guarded(compile::unregisterServer);
}

} // extern "C"
