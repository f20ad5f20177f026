#include "host/modules.h"
#include "host/registry/registry.h"
#include "setup/actions/comp/component_run.h"
#include "setup/actions/comp/component_setup.h"
#include "setup/actions/util/system_values.h"

#include <vector>

namespace setup {
namespace {

constexpr REGSAM kReadWrite = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
constexpr int kModuleNotFound = 126;
constexpr char16_t kInsertClient[] = u"INSERT INTO `RVTCompClients` (`Component`, `Client`) VALUES (?, ?) TEMPORARY";
constexpr char16_t kSelectClients[] = u"SELECT `Client` FROM `RVTCompClients` WHERE `Component` = ?";

LSTATUS writeEmptyText(HKEY key, const Text& name)
{
    const char16_t empty[1] = {};
    return RegSetValueExW(key, name.c_str(), 0, REG_SZ, empty, sizeof(empty));
}

/// The installer's functions, as taken by name from the library loaded as "msi.dll".
struct InstallerFunctions {
    host::Module module{"msi.dll"};
    MSIHANDLE (*activeDatabase)(MSIHANDLE) = module.find<MSIHANDLE(MSIHANDLE)>("MsiGetActiveDatabase");
    UINT(*openView)
    (MSIHANDLE, const char16_t*,
     MSIHANDLE*) = module.find<UINT(MSIHANDLE, const char16_t*, MSIHANDLE*)>("MsiDatabaseOpenViewW");
    UINT (*execute)(MSIHANDLE, MSIHANDLE) = module.find<UINT(MSIHANDLE, MSIHANDLE)>("MsiViewExecute");
    UINT (*fetch)(MSIHANDLE, MSIHANDLE*) = module.find<UINT(MSIHANDLE, MSIHANDLE*)>("MsiViewFetch");
    UINT (*closeView)(MSIHANDLE) = module.find<UINT(MSIHANDLE)>("MsiViewClose");
    UINT (*closeHandle)(MSIHANDLE) = module.find<UINT(MSIHANDLE)>("MsiCloseHandle");
    MSIHANDLE (*createRecord)(UINT) = module.find<MSIHANDLE(UINT)>("MsiCreateRecord");
    UINT(*setString)
    (MSIHANDLE, UINT, const char16_t*) = module.find<UINT(MSIHANDLE, UINT, const char16_t*)>("MsiRecordSetStringW");
    UINT(*getString)
    (MSIHANDLE, UINT, char16_t*, DWORD*) = module.find<UINT(MSIHANDLE, UINT, char16_t*, DWORD*)>("MsiRecordGetStringW");

    bool complete() const
    {
        return module && activeDatabase && openView && execute && fetch && closeView && closeHandle && createRecord &&
               setString && getString;
    }
};

} // namespace

void CComponentSetup::CompSaveClients(bool deleteAfterSaving)
{
    constexpr TextView kColumn = u"CCompSetup::CompSaveClients";
    SavedClients.clear();
    const Text key = clientsKey();
    SetupLog.WriteLog(12, kColumn, Text(u"    read Client from Registrykey: %s") + Text(viewNote(Setup64)), key);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS)
        return;
    DWORD values = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &longestName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
        SetupLog.WriteLog(0, kColumn, u"    Save Clients: QueryInfoKey failed");
    } else {
        for (DWORD index = 0; index < values; ++index) {
            std::vector<char16_t> name(longestName + 2, 0);
            std::vector<char> data(longestData + 2, 0);
            DWORD nameLength = longestName + 1;
            DWORD dataSize = longestData + 1;
            if (RegEnumValueW(opened, index, name.data(), &nameLength, nullptr, nullptr, data.data(), &dataSize) !=
                ERROR_SUCCESS) {
                SetupLog.WriteLog(0, kColumn, u"    Save Client: EnumValue(%d) failed", index);
                continue;
            }
            SavedClients.emplace_back(name.data(), nameLength);
            SetupLog.WriteLog(10, kColumn, u"    Save Client: %s", SavedClients.back());
        }
    }
    if (deleteAfterSaving) {
        for (const Text& client : SavedClients) {
            RegDeleteValueW(opened, client.c_str());
            SetupLog.WriteLog(10, kColumn, u"    delete Client: %s", client);
        }
    }
    RegCloseKey(opened);
}

void CComponentSetup::CompRestoreClients()
{
    constexpr TextView kColumn = u"CCompSetup::CompRestoreClients";
    const Text key = componentKey();
    SetupLog.WriteLog(12, kColumn, Text(u"    write saved Clients to Registrykey: %s") + Text(viewNote(Setup64)), key);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS)
        return;
    SetupLog.WriteLog(9, kColumn, u"  RestoreClients...");
    RegCloseKey(opened);
    const Text clients = clientsKey();
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, clients.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(
            10, kColumn,
            u"    Creating Clients key. Probably setup was executed in a special mode for single installation.");
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, clients.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            kReadWrite | componentView(), nullptr, &opened, nullptr) == ERROR_SUCCESS)
            RegCloseKey(opened);
    } else {
        RegCloseKey(opened);
    }
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, clients.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(1, kColumn,
                          u"    Couldn\u00B4t restore clients - missing Registry key (creating failed too)!");
        SetupLog.WriteLog(10, kColumn, u"    Referenced regkey: %s", key);
        return;
    }
    for (const Text& client : SavedClients) {
        if (writeEmptyText(opened, client) == ERROR_SUCCESS)
            SetupLog.WriteLog(10, kColumn, u"    Add saved Client %s", client);
        else
            SetupLog.WriteLog(0, kColumn, u"    Add saved Client Failed: %s", client);
    }
    RegCloseKey(opened);
}

int CComponentSetup::CompGetClientCount(int& count, const Text& clientName, bool& isClient, bool& registered)
{
    constexpr TextView kColumn = u"CCompSetup::CompGetClientCount";
    count = 0;
    isClient = false;
    HKEY opened = 0;
    const Text productKey = ProductsKey + u"\\" + PackGuid(ProductCode);
    registered = RegOpenKeyExW(ProductsRoot, productKey.c_str(), 0, kReadWrite, &opened) == ERROR_SUCCESS;
    if (registered) {
        SetupLog.WriteLog(9, kColumn, u"    MSI component detected (MSI-Productkey found)");
        RegCloseKey(opened);
    }
    const Text key = clientsKey();
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(10, kColumn, u"    No Clients found under: %s !", key);
    } else {
        SetupLog.WriteLog(9, kColumn, u"    Searching in Clientlist for  %s", clientName);
        isClient = RegQueryValueExW(opened, clientName.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        DWORD values = 0;
        if (RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr) == ERROR_SUCCESS)
            count = static_cast<int>(values);
        RegCloseKey(opened);
    }
    SetupLog.WriteLog(9, kColumn, u"   %s clients: count=%d, I am in Clients=%s", key, count,
                      isClient ? u"YES" : u"NO");
    return 0;
}

LSTATUS CComponentSetup::AddClientEntry()
{
    if (equalsNoCase(ClientName, kInternalClient))
        return 0;
    const Text key = clientsKey();
    HKEY opened = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        kReadWrite | componentView(), nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return -1;
    const LSTATUS written = writeEmptyText(opened, ClientName);
    RegCloseKey(opened);
    ComponentLog.WriteLog(9, u"", u"    set client  %s  in %s", ClientName, key);
    return written;
}

LSTATUS CComponentSetup::CompDeleteClient()
{
    constexpr TextView kColumn = u"CCompSetup::CompDeleteClient";
    const Text key = clientsKey();
    SetupLog.WriteLog(12, kColumn, Text(u"    delete Client from Registrykey: %s") + Text(viewNote(Setup64)), key);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS)
        return 0;
    const LSTATUS deleted = RegDeleteValueW(opened, ClientName.c_str());
    if (deleted != ERROR_SUCCESS)
        SetupLog.WriteLog(0, kColumn, u"    Couldn\u00B4t delete registry value: %s", ClientName);
    RegCloseKey(opened);
    return deleted;
}

void CComponentSetup::CompSetClient()
{
    constexpr TextView kColumn = u"CComponentSetup::CompSetClient";
    const Text key(kCompSetupKey);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(0, kColumn, u"    Regkey opening failed: %s", key);
        return;
    }
    RegSetValueExW(opened, u"Client", 0, REG_SZ, ClientName.c_str(), static_cast<DWORD>((ClientName.size() + 1) * 2));
    SetupLog.WriteLog(9, kColumn, Text(u"    set client  %s in registry:  %s") + Text(viewNote(Setup64)), ClientName,
                      key);
    RegCloseKey(opened);
}

int CComponentSetup::CompEmptyClient()
{
    constexpr TextView kColumn = u"CCompSetup::CompEmptyClient";
    SetupLog.WriteLog(10, kColumn, u"");
    const Text key(kCompSetupKey);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS)
        return -1;
    writeEmptyText(opened, u"Client");
    SetupLog.WriteLog(10, kColumn, u"    delete client entry in registry:  %s", key);
    const LSTATUS deleted = RegDeleteValueW(opened, u"SetupLanguage");
    RegCloseKey(opened);
    return deleted;
}

// A setup cut off between naming its client and emptying the value leaves the name behind; the value is shared
// by every product of the suite, so it is emptied only while it still names this client.
int CComponentSetup::CompReleaseOwnClient()
{
    constexpr TextView kColumn = u"CCompSetup::CompReleaseOwnClient";
    const Text key(kCompSetupKey);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS)
        return 0;
    Text named;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(opened, u"Client", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
        size > 0) {
        named.resize(size / sizeof(char16_t));
        if (RegQueryValueExW(opened, u"Client", nullptr, &type, named.data(), &size) != ERROR_SUCCESS)
            named.clear();
        while (!named.empty() && named.back() == u'\0')
            named.pop_back();
    }
    LSTATUS emptied = ERROR_SUCCESS;
    if (!ClientName.empty() && equalsNoCase(named, ClientName)) {
        emptied = writeEmptyText(opened, u"Client");
        SetupLog.WriteLog(10, kColumn, u"    empty client %s left in registry:  %s", ClientName, key);
    }
    RegCloseKey(opened);
    return emptied;
}

int CComponentSetup::CompDeleteClientinCompSetup()
{
    constexpr TextView kColumn = u"::CompDeleteClientinCompSetup";
    const Text key(kCompSetupKey);
    SetupLog.WriteLog(12, kColumn, Text(u"    delete Client from Registrykey: %s") + Text(viewNote(Setup64)), key);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS)
        return 0;
    const LSTATUS deleted = RegDeleteValueW(opened, u"Client");
    if (deleted == ERROR_SUCCESS)
        SetupLog.WriteLog(10, kColumn, u"    Delete client at compsetup interface");
    RegCloseKey(opened);
    return deleted;
}

void CComponentSetup::MSICompSetClients(const Text& parentProductCode)
{
    constexpr TextView kColumn = u"CCompSetup::MSICompSetClients";
    const Text key = ProductsKey + u"\\" + PackGuid(ProductCode);
    HKEY opened = 0;
    if (RegOpenKeyExW(ProductsRoot, key.c_str(), 0, kReadWrite, &opened) != ERROR_SUCCESS)
        return;
    const Text text = parentProductCode.empty() ? Text(u":") : parentProductCode + u";;";
    Text list = text;
    list.push_back(u'\0');
    list.push_back(u'\0');
    if (RegSetValueExW(opened, u"Clients", 0, REG_MULTI_SZ, list.data(), static_cast<DWORD>(list.size() * 2)) ==
        ERROR_SUCCESS)
        SetupLog.WriteLog(10, kColumn, u"    Set MSI Client: %s  to  RegKey= %s", text, key);
    else
        SetupLog.WriteLog(0, kColumn, u"    Set MSI Client");
    RegCloseKey(opened);
}

bool CComponentSetup::isRemovalApprovedFor(const Text& parentProductCode)
{
    const Text key = ProductsKey + u"\\" + PackGuid(ProductCode);
    HKEY opened = 0;
    if (RegOpenKeyExW(ProductsRoot, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    std::vector<char16_t> list(1025, 0);
    DWORD size = 1024 * 2;
    DWORD type = 0;
    const LSTATUS read = RegQueryValueExW(opened, u"Clients", nullptr, &type, list.data(), &size);
    RegCloseKey(opened);
    return read == ERROR_SUCCESS && type == REG_MULTI_SZ && !parentProductCode.empty() &&
           equalsNoCase(Text(list.data()), parentProductCode + u";;");
}

int CComponentSetup::MSIDeleteClients()
{
    const Text key = ProductsKey + u"\\" + PackGuid(ProductCode);
    HKEY opened = 0;
    if (RegOpenKeyExW(ProductsRoot, key.c_str(), 0, kReadWrite, &opened) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0;
    if (RegQueryValueExW(opened, u"Clients", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS) {
        const char16_t list[5] = {u':', 0, 0, 0, 0};
        RegSetValueExW(opened, u"Clients", 0, type, list, sizeof(list));
    }
    RegCloseKey(opened);
    return 0;
}

int CComponentSetup::MSISaveClientsToTable(MSIHANDLE session)
{
    constexpr TextView kColumn = u"CCompSetup::MSISaveClientsToTable";
    const InstallerFunctions msi;
    if (!msi.complete()) {
        SetupLog.WriteLog(0, kColumn, u"    LoadLibrary Msi.dll Failed;  ReturnValue=%d", kModuleNotFound);
        return kModuleNotFound;
    }
    const MSIHANDLE database = msi.activeDatabase(session);
    if (!database) {
        SetupLog.WriteLog(0, kColumn, u"    SaveClientsToTable: MsiGetActiveDatabase Failed");
        return -1;
    }
    if (!SavedClients.empty())
        SetupLog.WriteLog(10, kColumn, u"  MSISaveClientsToTable...");
    for (const Text& client : SavedClients) {
        MSIHANDLE view = 0;
        if (const UINT opened = msi.openView(database, kInsertClient, &view); opened != ERROR_SUCCESS) {
            SetupLog.WriteLog(0, kColumn, u"    SaveClientsToTable: MsiDatabaseOpenView Failed;  ReturnValue=%d",
                              opened);
            continue;
        }
        const MSIHANDLE record = msi.createRecord(2);
        msi.setString(record, 1, ComponentName.c_str());
        msi.setString(record, 2, client.c_str());
        if (const UINT executed = msi.execute(view, record); executed != ERROR_SUCCESS)
            SetupLog.WriteLog(1, kColumn, u"    MsiViewExecute failed (Query: %s)  ReturnValue=%d",
                              TextView(kInsertClient), executed);
        else
            SetupLog.WriteLog(10, kColumn, u"    Execute query: %s", TextView(kInsertClient));
        msi.closeView(view);
        msi.closeHandle(view);
        msi.closeHandle(record);
    }
    msi.closeHandle(database);
    return 0;
}

int CComponentSetup::MSIReadClientsFromTable(MSIHANDLE session)
{
    constexpr TextView kColumn = u"CCompSetup::MSIReadClientsFromTable";
    SavedClients.clear();
    const InstallerFunctions msi;
    if (!msi.complete()) {
        SetupLog.WriteLog(0, kColumn, u"    LoadLibrary msi.dll Failed;  ReturnValue=%d", kModuleNotFound);
        return kModuleNotFound;
    }
    const MSIHANDLE database = msi.activeDatabase(session);
    if (!database) {
        SetupLog.WriteLog(0, kColumn, u"    ReadClientsFromTable: MsiGetActiveDatabase Failed");
        return -1;
    }
    MSIHANDLE view = 0;
    const MSIHANDLE parameters = msi.createRecord(1);
    msi.setString(parameters, 1, ComponentName.c_str());
    if (msi.openView(database, kSelectClients, &view) == ERROR_SUCCESS) {
        if (msi.execute(view, parameters) != ERROR_SUCCESS) {
            SetupLog.WriteLog(1, kColumn, u"    Couldn't Open View");
        } else {
            for (MSIHANDLE record = 0; msi.fetch(view, &record) == ERROR_SUCCESS; msi.closeHandle(record)) {
                std::vector<char16_t> buffer(2048, 0);
                DWORD size = 2048;
                if (msi.getString(record, 1, buffer.data(), &size) != ERROR_SUCCESS) {
                    SetupLog.WriteLog(0, kColumn, u"    ReadClientsFromTable: MsiRecordgetString failed");
                    continue;
                }
                SavedClients.emplace_front(buffer.data());
                SetupLog.WriteLog(10, kColumn, u"    Read Client from Table: %s", SavedClients.front());
            }
        }
        msi.closeView(view);
        msi.closeHandle(view);
    }
    msi.closeHandle(parameters);
    msi.closeHandle(database);
    return 0;
}

} // namespace setup
