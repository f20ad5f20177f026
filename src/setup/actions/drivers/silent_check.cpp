#include "setup/actions/drivers/silent_check.h"

#include "host/registry/registry.h"
#include "host/registry/security.h"
#include "host/scope_guard.h"
#include "setup/actions/comp/component_setup.h"
#include "setup/actions/drivers/component_list.h"
#include "setup/actions/msi/version.h"

#include <vector>

namespace setup {
namespace {

constexpr TextView kCheckColumn = u"  CheckCompSetups";
constexpr TextView kInstalledColumn = u"  CheckInstalled64BitComponent";
constexpr DWORD kReleaseRoom = 256;

struct SectionTexts {
    TextView section;
    TextView maxCount;
    TextView specialCase;
};

// The list's After section is examined first.
constexpr SectionTexts kSections[] = {
    {kSectionAfter, u"    read [SharedComponentsAfter] MaxCount=%d",
     u"      InstallUISequence special case: 32bit Product-Setup with 64bit Component-Setup '%s'"},
    {kSectionBefore, u"    read [SharedComponentsBefore] MaxCount=%d",
     u"    InstallUISequence special case: 32bit Product-Setup with 64bit Component-Setup '%s'"},
};

Text withoutLeadingNonDigit(Text release)
{
    if (!release.empty() && (release.front() < u'0' || release.front() > u'9'))
        release.erase(0, 1);
    return release;
}

/// The string value and its registry type; nothing when it cannot be read.
std::optional<std::pair<Text, DWORD>> readRelease(HKEY key)
{
    std::vector<char16_t> buffer(kReleaseRoom / sizeof(char16_t) + 1, 0);
    DWORD size = kReleaseRoom;
    DWORD type = 0;
    if (RegQueryValueExW(key, u"Release", nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::pair(Text(buffer.data()), type);
}

/// Examines one section; false when it holds a 64-bit component that the run would have to install.
bool sectionAllowsSilentRun(MSIHANDLE session, const Text& listFile, const SectionTexts& texts,
                            const Text& productSetup64, CLogFile* log)
{
    const ComponentListSection list(listFile, texts.section);
    log->WriteLog(9, kCheckColumn, texts.maxCount, list.maxCount());
    bool allowed = true;
    bool examining = true;
    walkComponentList(list, ListWalk::UpToMaxCount, [&](int index, const Text& name) {
        if (!examining || name.empty())
            return;
        const Text setup64 = list.entry(u"Setup64", index);
        log->WriteLog(12, kCheckColumn, u"    Component-Setup '%s' with parameter SETUP64=%s", name, setup64);
        if (equalsNoCase(productSetup64, u"YES") || !equalsNoCase(setup64, u"YES"))
            return;
        log->WriteLog(9, kCheckColumn, texts.specialCase, name);
        const Text componentKey = list.entry(u"CompKey", index);
        const Text release = list.entry(u"Release", index);
        const Text condition = list.entry(u"Condition", index);
        if (!condition.empty()) {
            log->WriteLog(9, kCheckColumn, u"      Component %s will check the Condition %s", name, condition);
            if (MsiEvaluateConditionW(session, condition.c_str()) != MSICONDITION_TRUE) {
                // Only this entry is left out: a later one may still need an installation.
                log->WriteLog(9, kCheckColumn, u"      the Condition %s is FALSE  no installation", condition);
                return;
            }
            log->WriteLog(9, kCheckColumn, u"      the Condition %s is TRUE", condition);
        }
        if (CheckInstalled64BitComponent(session, componentKey, list.value(u"ClientName"), release, log))
            return;
        log->WriteLog(0, kCheckColumn,
                      u" A silent execution was stopped since a 32bit Product-Setup contains a 64bit Component-Setup "
                      u"to install.");
        allowed = false;
        examining = false;
    });
    return allowed;
}

} // namespace

int CheckCompSetups(MSIHANDLE session, CLogFile* log)
{
    CMSI_dbc database;
    database.Init(session, log);
    log->WriteLog(9, kCheckColumn, u"  BEGIN  CheckCompSetups");
    Text skip;
    database.GetPropertyNoLog(u"RVT_COMP_SKIP", skip);
    if (equalsNoCase(skip, u"ALL")) {
        log->WriteLog(9, kCheckColumn, u"    Component install skipped because of property 'RVT_COMP_SKIP' set!");
        return 0;
    }
    int result = 0;
    const Text listFile = componentListFile();
    if (database.StreamFromBinary(Text(kComponentListRow), listFile) != 0) {
        log->WriteLog(9, kCheckColumn, u"    ComponentList.ini not found;  no component setup handling");
    } else {
        Text productSetup64;
        database.GetPropertyNoLog(u"SETUP64", productSetup64);
        log->WriteLog(9, kCheckColumn, u"      read Property  SETUP64= %s", productSetup64);
        for (const SectionTexts& texts : kSections) {
            if (!sectionAllowsSilentRun(session, listFile, texts, productSetup64, log))
                result = -1;
        }
    }
    log->WriteLog(9, kCheckColumn, u"  END  CheckCompSetups   ReturnValue=%d", result);
    return result;
}

bool CheckInstalled64BitComponent(MSIHANDLE session, const Text& componentKey, const Text& clientName,
                                  const Text& releaseToInstall, CLogFile* log)
{
    const Text key = Text(kSharedToolsKey) + componentKey;
    CMSI_dbc database;
    database.Init(session, log);
    log->WriteLog(9, kInstalledColumn,
                  u"  BEGIN  CheckInstalled64BitComponent:   RegKey=%s  with to install version=%s", key,
                  releaseToInstall);
    const bool result = [&] {
        HKEY component = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &component) !=
            ERROR_SUCCESS) {
            log->WriteLog(9, kInstalledColumn, u"    Component-Setup not found at: %s", key);
            return false;
        }
        const host::ScopeGuard closeComponent([&] { RegCloseKey(component); });
        const std::optional<std::pair<Text, DWORD>> installed = readRelease(component);
        if (!installed)
            return false;
        log->WriteLog(9, kInstalledColumn, u"    Component-Setup found at: %s  with version=%s", key, installed->first);
        Text remove;
        database.GetProperty(u"REMOVE", remove);
        if (remove == u"ALL")
            return true;
        CVersion installedRelease;
        CVersion newRelease;
        installedRelease.Parse(withoutLeadingNonDigit(installed->first));
        newRelease.Parse(withoutLeadingNonDigit(releaseToInstall));
        if (installedRelease < newRelease) {
            log->WriteLog(9, kInstalledColumn, u"    Installed version <  as to install version");
            return false;
        }
        log->WriteLog(9, kInstalledColumn, u"      Installed version >= as to install version");
        const Text clientsKey = key + u"\\Clients";
        HKEY clients = 0;
        const LSTATUS opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, clientsKey.c_str(), 0,
                                             KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE | KEY_WOW64_64KEY, &clients);
        if (opened != ERROR_SUCCESS) {
            log->WriteLog(1, kInstalledColumn, u"    error at RegOpenKeyEx:  RegKey=%s  Return Value=%d", clientsKey,
                          opened);
            if (!IsUserAnAdmin())
                log->WriteLog(1, kInstalledColumn, u"    Setup has no administrator rights");
            return false;
        }
        const host::ScopeGuard closeClients([&] { RegCloseKey(clients); });
        log->WriteLog(9, kInstalledColumn, u"      nothing to install;  Only new client entry will be noted");
        constexpr char16_t kEmpty[] = u"";
        if (RegSetValueExW(clients, clientName.c_str(), 0, installed->second, kEmpty, sizeof kEmpty) != ERROR_SUCCESS) {
            log->WriteLog(1, kInstalledColumn, u"    add saved Client failed: %s", clientName);
        } else {
            log->WriteLog(9, kInstalledColumn, u"    add to Component Clientlist: %s", clientName);
            database.SetProperty(u"RVT_ARPNOREMOVE", u"1");
            log->WriteLog(9, kInstalledColumn, u"    Disable direct remove in ARP");
        }
        return true;
    }();
    log->WriteLog(9, kInstalledColumn, u"  END  CheckInstalled64BitComponent");
    return result;
}

} // namespace setup
