#include "setup/actions/comp/component_setup_ui.h"

#include "host/registry/registry.h"
#include "setup/actions/util/system_values.h"

namespace setup {
namespace {

constexpr REGSAM kReadWrite64 = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE | KEY_WOW64_64KEY;
constexpr REGSAM kRead64 = KEY_READ | KEY_WOW64_64KEY;
constexpr TextView kGlobalKey = u"SOFTWARE\\Vandrell\\RIZOZ\\Global";
constexpr TextView kUninstallKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr DWORD kValueBytes = 256;

Text column(TextView operation)
{
    return u"CComponentSetupUISeq::" + Text(operation);
}

void setText(HKEY key, const char16_t* name, const Text& value)
{
    RegSetValueExW(key, name, 0, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
}

/// A text value that fits 256 bytes with its NUL; nothing when it is missing or longer.
std::optional<Text> smallText(HKEY key, const char16_t* name)
{
    char16_t buffer[kValueBytes / 2 + 1] = {};
    DWORD size = kValueBytes;
    if (RegQueryValueExW(key, name, nullptr, nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return Text(buffer);
}

/// Opens a key, made first when it does not open; the "CreateKey" line tells of a key that was made.
bool openOrCreate(HKEY& opened, const Text& key, CRuntimeLogFile& log, TextView function)
{
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite64, &opened) != ERROR_SUCCESS) {
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWrite64, nullptr,
                            &opened, nullptr) == ERROR_SUCCESS) {
            log.WriteLog(10, function, u"    CreateKey: %s;", key);
            RegCloseKey(opened);
        }
    } else {
        RegCloseKey(opened);
    }
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite64, &opened) == ERROR_SUCCESS;
}

} // namespace

CComponentSetupUISeq::CComponentSetupUISeq()
{
    ClientName.clear();
    MsiArguments.clear();
    OverwriteSameRel = false;
    GetWinFolder(WindowsFolder, &SetupLog);
    MsiLogFolder = WindowsFolder + u"Setup\\Logfiles\\";
}

Text CComponentSetupUISeq::productCodeOfClient(const Text& client)
{
    const size_t at = client.find(u"_{");
    if (at == Text::npos || at < 3)
        return {};
    return client.substr(at + 1);
}

int CComponentSetupUISeq::CompCleanOutputParam()
{
    const Text function = column(u"CompCleanOutputParam");
    const Text key(kCompSetupKey);
    HKEY opened = 0;
    if (!openOrCreate(opened, key, SetupLog, function)) {
        SetupLog.WriteLog(0, function, u"    cannot write to Regkey '%s'", key);
        return 0;
    }
    setText(opened, u"SetupSucceeded", u"0");
    LSTATUS removed = 0;
    for (const char16_t* name : {u"MsiReturn", u"Restart", u"ComponentEntry", u"LogFile"})
        removed = RegDeleteValueW(opened, name);
    RegCloseKey(opened);
    return removed;
}

void CComponentSetupUISeq::CompSetClient(const Text& client)
{
    const Text key(kCompSetupKey);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite64, &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(0, column(u"CompSetClient"), u"    Regkey opening failed: %s", key);
        return;
    }
    setText(opened, u"Client", client);
    RegCloseKey(opened);
}

void CComponentSetupUISeq::CompSetLang(const Text& letter)
{
    const Text key(kCompSetupKey);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite64, &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(0, column(u"CompSetLang"), u"    Regkey opening failed: %s", key);
        return;
    }
    setText(opened, u"SetupLanguage", letter);
    RegCloseKey(opened);
}

Text CComponentSetupUISeq::CompReadSuccess()
{
    const Text function = column(u"CompReadSuccess");
    const Text key(kCompSetupKey);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kRead64, &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(0, function, u"    reg-key opening failed: %s", key);
        return {};
    }
    const std::optional<Text> value = smallText(opened, u"SetupSucceeded");
    RegCloseKey(opened);
    if (!value) {
        SetupLog.WriteLog(10, function, u"    RegValue 'SetupSucceeded' not found");
        return {};
    }
    return *value;
}

Text CComponentSetupUISeq::CompReadReboot()
{
    const Text key(kCompSetupKey);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kRead64, &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(0, column(u"CompReadReboot"), u"    reg-key opening failed: %s", key);
        return u"0";
    }
    const std::optional<Text> value = smallText(opened, u"Restart");
    RegCloseKey(opened);
    return value.value_or(u"0");
}

int CComponentSetupUISeq::CompGetClientCount(unsigned& count, const Text& client, bool& isClient)
{
    const Text function = column(u"CompGetClientCount");
    count = 0;
    isClient = false;
    const Text key = clientsKey();
    SetupLog.WriteLog(10, function, u"    GetClientCount from RegKey: %s", key);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite64, &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(10, function, u"    No Clients found under: %s !", key);
    } else {
        SetupLog.WriteLog(9, function, u"     Searching for --%s--", client);
        isClient = RegQueryValueExW(opened, client.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        DWORD values = 0;
        if (RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr) == ERROR_SUCCESS)
            count = values;
        RegCloseKey(opened);
    }
    SetupLog.WriteLog(9, function, u"    %d Clients found;  I am in Clients=%s", count, isClient ? u"YES" : u"NO");
    return 0;
}

LSTATUS CComponentSetupUISeq::CompDeleteClient()
{
    return CompDeleteClient(ClientName);
}

LSTATUS CComponentSetupUISeq::CompDeleteClient(const Text& client)
{
    const Text function = column(u"CompDeleteClient");
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, clientsKey().c_str(), 0, kReadWrite64, &opened) != ERROR_SUCCESS)
        return 0;
    const LSTATUS removed = RegDeleteValueW(opened, client.c_str());
    if (removed == ERROR_SUCCESS)
        SetupLog.WriteLog(10, function, u"    Delete client successful: %s", client);
    else
        SetupLog.WriteLog(0, function, u"    Couldn\u00B4t delete registry value: %s", client);
    RegCloseKey(opened);
    return removed;
}

Text CComponentSetupUISeq::GetRegistrySharedPath()
{
    const Text function = column(u"GetRegistrySharedPath");
    const Text key(kGlobalKey);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kRead64, &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(1, function, u"    Regkey opening failed: %s", key);
        return {};
    }
    const std::optional<Text> value = smallText(opened, u"SharedPath");
    RegCloseKey(opened);
    if (!value) {
        SetupLog.WriteLog(10, function, u"    RegValue 'SharedPath' not found");
        return {};
    }
    return *value;
}

void CComponentSetupUISeq::SetRegistrySharedPath(const Text& path)
{
    const Text function = column(u"SetRegistrySharedPath");
    const Text key(kGlobalKey);
    HKEY opened = 0;
    if (!openOrCreate(opened, key, SetupLog, function)) {
        SetupLog.WriteLog(1, function, u"    Regkey opening failed: %s", key);
        return;
    }
    setText(opened, u"SharedPath", path);
    RegCloseKey(opened);
}

Text CComponentSetupUISeq::GetRegistryInstallSource(const Text& client)
{
    const Text function = column(u"GetRegistryInstallSource");
    const Text code = productCodeOfClient(client);
    if (code.empty()) {
        SetupLog.WriteLog(10, function, u"    Product GUID not fond");
        return {};
    }
    const Text key = Text(kUninstallKey) + code;
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(1, function, u"    Regkey opening failed: %s", key);
        return {};
    }
    const std::optional<Text> value = smallText(opened, u"InstallSource");
    RegCloseKey(opened);
    if (!value) {
        SetupLog.WriteLog(10, function, u"    RegValue 'InstallSource' not found");
        return {};
    }
    return *value;
}

void CComponentSetupUISeq::SetRegNoRemoveProduct()
{
    const Text function = column(u"SetRegNoRemoveProduct");
    if (ClientName.empty()) {
        SetupLog.WriteLog(1, function, u"    no ClientName");
        return;
    }
    const Text code = productCodeOfClient(ClientName);
    if (code.empty()) {
        SetupLog.WriteLog(10, function, u"    Product Key not fond");
        return;
    }
    const Text key = Text(kUninstallKey) + code;
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_SET_VALUE, &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(1, function, u"    Regkey opening failed: %s", key);
        return;
    }
    const DWORD one = 1;
    RegSetValueExW(opened, u"NoRemove", 0, REG_DWORD, &one, sizeof(one));
    SetupLog.WriteLog(10, function, u"    set ValueName '%s' with DWord=1 at RegKey: %s", u"NoRemove", key);
    RegCloseKey(opened);
}

} // namespace setup
