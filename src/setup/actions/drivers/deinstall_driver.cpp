// The removal of the components of one section while the product goes: this product leaves each component's client
// list, last entry first, and a component that no product needs any more is uninstalled. The 64-bit components of a
// 32-bit product belong to the user-interface sequence; here they only lose this product's client value, and only
// where that sequence does not run.
#include "setup/actions/drivers/component_list.h"
#include "setup/actions/drivers/drivers.h"

#include "host/registry/registry.h"
#include "host/registry/security.h"
#include "setup/actions/msi/progress_bar.h"
#include "setup/actions/program_start.h"

#include <filesystem>
#include <memory>

namespace setup {
namespace {

constexpr TextView kColumn = u"_DeinstComponentSetups";
constexpr TextView kClientColumn = u"  DeleteClientIn64BitComp";
constexpr int kLastQuietLevel = 3;

} // namespace

UINT DeinstComponentSetups(MSIHANDLE session, const Text& section)
{
    std::list<std::unique_ptr<CComponentSetup>> components;
    CRuntimeLogFile log;
    log.InitFromSession(session);
    CMSI_dbc database;
    database.Init(session, &log);
    log.WriteLog(9, kColumn, u"  CompSetup Deinstall %s: Uninstall CompSetups during Product uninstallation: ",
                 section);
    database.SetProperty(u"RVT_DEINST", u"1");
    log.WriteLog(9, kColumn, u"    Set Property RVT_DEINST: 1");
    Text productCode;
    Text productSetup64;
    Text language;
    database.GetProperty(u"ProductCode", productCode);
    database.GetProperty(u"SETUP64", productSetup64);
    database.GetProperty(u"ProductLanguage", language);
    log.WriteLog(9, kColumn, u"      SetupLanguage of client: %s", language);

    const Text listFile = componentListFile();
    if (database.StreamFromBinary(Text(kComponentListRow), listFile) != 0) {
        log.WriteLog(9, kColumn, u"      Streaming out compsetups.ini failed!");
    } else {
        const ComponentListSection list(listFile, section);
        const Text clientName = list.value(u"ClientName");
        log.WriteLog(9, kColumn, u"    Clientname: %s", clientName);
        if (clientName.empty())
            log.WriteLog(0, kColumn, u"Client name not found in 'compsetups' file");
        log.WriteLog(12, kColumn, u"    MaxCount=%d", list.maxCount());
        walkComponentList(list, ListWalk::Removal, [&](int index, const Text& name) {
            if (name.empty())
                return;
            auto component = std::make_unique<CComponentSetup>();
            component->ClientName = clientName;
            component->ComponentName = name;
            log.WriteLog(9, kColumn, u"    Found Component: %s", name);
            component->Setup64 = list.isYes(u"Setup64", index);
            if (equalsNoCase(productSetup64, u"YES") || !component->Setup64) {
                ApplyLoggingLevel(session, &component->SetupLog, &log);
                if (ReadInfoFromProductIniFile(component.get(), listFile, section, index, &log) == 0)
                    components.push_front(std::move(component));
                return;
            }
            if (readProperty(session, u"VersionNT64", 512).value_or(Text()).empty()) {
                log.WriteLog(9, kColumn, u"    do anything because OS is 32bit and CompSetup is 64bit");
                return;
            }
            const int uiLevel = toInt(readProperty(session, u"UILevel", 512).value_or(Text()));
            const Text upgrading = readProperty(session, u"UPGRADINGPRODUCTCODE").value_or(Text());
            if (!upgrading.empty())
                log.WriteLog(
                    9, kColumn,
                    u" Upgrade scenario: 32 bit Product setup containing 64 bit Component is getting upgraded");
            if (uiLevel <= kLastQuietLevel || !upgrading.empty())
                DeleteClientIn64BitComp(list.entry(u"CompKey", index), clientName, &log);
            else
                log.WriteLog(9, kColumn,
                             u"    install Componentsetup '%s' skipped: a 32bit Product-Setup cannot manage a 64bit "
                             u"Component-Setup at this point",
                             name);
        });
    }
    std::error_code ignored;
    std::filesystem::remove(installer::hostPath(listFile), ignored);

    CProgressBar progress(session, &log);
    const int count = static_cast<int>(components.size());
    if (count >= 1) {
        progress.Reset(count);
        progress.InitStatustext(u"DeinstCompSetups");
        progress.EnableCancel(0);
        log.WriteLog(9, kColumn, u"    Performing Deinstall %d CompSetups...", count);
    } else {
        log.WriteLog(9, kColumn, u"    no CompSetups found to uninstall");
    }
    for (const auto& component : components) {
        log.WriteLog(9, kColumn, u"");
        log.WriteLog(9, kColumn, u"    Preparing Deinstall CompSetup: %s", component->RegKey);
        progress.Refresh();
        progress.Increment(component->Name, 1);
        CompSetLanguageInRegistry(session, component.get(), language, &log);
        component->DeinstallInstalledVersion(session, productCode);
    }
    components.clear();
    log.WriteLog(9, kColumn, u"  END  of CompSetup Deinstall %s", section);
    return 0;
}

void DeleteClientIn64BitComp(const Text& componentKey, const Text& clientName, CLogFile* log)
{
    const Text key = Text(kSharedToolsKey) + componentKey + u"\\Clients";
    log->WriteLog(9, kClientColumn, u"  DeleteClientIn64BitComp:  RegKey=%s  ClientName=%s", key, clientName);
    HKEY clients = 0;
    const LSTATUS opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0,
                                         KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE | KEY_WOW64_64KEY, &clients);
    if (opened != ERROR_SUCCESS) {
        log->WriteLog(1, kClientColumn, u"  error at RegOpenKeyEx:  RegKey=%s  Return Value=%d", key, opened);
        if (!IsUserAnAdmin())
            log->WriteLog(1, kClientColumn, u"    Setup has no administrator rights");
        return;
    }
    if (const LSTATUS deleted = RegDeleteValueW(clients, clientName.c_str()); deleted != ERROR_SUCCESS)
        log->WriteLog(0, kClientColumn, u" Couldn\u00B4t delete client entry:  Errorcode= %d", deleted);
    else
        log->WriteLog(12, kClientColumn, u"    delete client entry successfully");
    RegCloseKey(clients);
}

} // namespace setup
