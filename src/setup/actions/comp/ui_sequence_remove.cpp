// The removal pass of the user-interface sequence: this product's client entry leaves each 64-bit component of one
// section, and a component whose last client it was is removed by its Setup64.exe, or without the medium by the
// component engine that the component setups leave in the Windows folder.
#include "host/registry/registry.h"
#include "setup/actions/comp/progress_messages.h"
#include "setup/actions/comp/ui_sequence.h"
#include "setup/actions/drivers/component_list.h"
#include "setup/actions/msi/msi_dbc.h"
#include "setup/actions/msi/progress_bar.h"
#include "setup/actions/program_start.h"
#include "setup/actions/util/file_operations.h"
#include "setup/actions/util/launch.h"
#include "setup/actions/util/system_values.h"

#include <memory>

namespace setup {
namespace {

constexpr TextView kColumn = u"CA::DeinstComponentSetups_UISeq";
constexpr DWORD kPauseAfterSuccess = 100;
constexpr DWORD kPauseAfterProblem = 1000;

using Components = std::list<std::unique_ptr<CComponentSetupUISeq>>;

/// A removal reports success as "0", which is also what the key holds before any run: the value goes before each
/// start, so that a program that ends without a word counts as failed.
void forgetLastResult()
{
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Text(kCompSetupKey).c_str(), 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &opened) !=
        ERROR_SUCCESS)
        return;
    RegDeleteValueW(opened, u"SetupSucceeded");
    RegCloseKey(opened);
}

class RemovalPass {
public:
    RemovalPass(MSIHANDLE session, const Text& section) : session_(session), section_(section)
    {
        log_.InitFromSession(session);
        database_.Init(session, &log_);
    }

    int run();

private:
    void collect(const Text& listFile);
    void remove(CComponentSetupUISeq& component);

    MSIHANDLE session_;
    Text section_;
    CRuntimeLogFile log_;
    CMSI_dbc database_;
    Components components_;
    Text client_;
    Text language_;
    Text sourceFolder_;
    std::optional<int> result_;
    bool visited_ = false;
};

int RemovalPass::run()
{
    log_.WriteLog(7, kColumn, u"CA: DeinstComponentSetups_UISeq  Begin...");
    log_.WriteLog(7, kColumn, u"  [CompSetup Deinstall %s]: Uninstall component setups during product uninstallation: ",
                  section_);
    MsiSetPropertyW(session_, u"RVT_DEINST", u"1");
    Text productCode;
    database_.GetProperty(u"ProductCode", productCode);
    database_.GetProperty(u"ProductLanguage", language_);
    database_.GetProperty(u"CURRENTDIRECTORY", sourceFolder_);
    if (sourceFolder_.empty())
        log_.WriteLog(1, kColumn, u"  property SourceDir is empty!");
    else
        sourceFolder_ = withOneTrailingBackslash(sourceFolder_);

    const Text listFile = componentListFile();
    if (database_.StreamFromBinary(Text(kComponentListRow), listFile) != 0) {
        log_.WriteLog(9, kColumn, u"      Streaming out compsetups.ini failed!");
    } else {
        collect(listFile);
    }
    std::error_code ignored;
    std::filesystem::remove(installer::hostPath(listFile), ignored);

    if (!components_.empty()) {
        ResetProgressBar(session_, static_cast<int>(components_.size()) + 2, &log_);
        AdvanceProgressBar(session_);
        CProgressBar(session_, &log_).EnableCancel(0);
        log_.WriteLog(7, kColumn, u"    Performing Uninstall %d Components...", components_.size());
    } else {
        log_.WriteLog(9, kColumn, u"    no Components found to uninstall");
    }
    for (const auto& component : components_)
        remove(*component);
    components_.clear();
    log_.WriteLog(10, kColumn, u"    [CompSetup Deinstall %s]: -- End of section", section_);
    if (result_)
        return *result_;
    return client_.empty() && !visited_ ? -1 : 0;
}

// An index is visited while the value read before it (the client name, then the last component's name) was not
// empty, or while it lies within MaxCount. Components are removed in the reverse order of the list.
void RemovalPass::collect(const Text& listFile)
{
    const ComponentListSection list(listFile, section_);
    const int clientRead = GetProfString(listFile, section_, u"ClientName", client_);
    log_.WriteLog(9, kColumn, u"    Clientname= %s;", client_);
    if (clientRead <= 0)
        log_.WriteLog(0, kColumn, u" Client name not found in 'compsetups' file");
    Text maxCountText;
    GetProfString(listFile, section_, u"MaxCount", maxCountText);
    const int maxCount = toInt(maxCountText);
    if (maxCount >= 1)
        log_.WriteLog(12, kColumn, u"      MaxCount=%d", maxCount);

    const int walkedMaxCount = list.walkedMaxCount();
    Text lastRead = client_;
    for (int index = 1; !lastRead.empty() || index <= walkedMaxCount; ++index) {
        visited_ = true;
        auto component = std::make_unique<CComponentSetupUISeq>();
        component->ClientName = client_;
        component->ComponentName = list.entry(u"ComponentName", index);
        lastRead = component->ComponentName;
        if (component->ComponentName.empty())
            continue;
        Text productSetup64;
        database_.GetProperty(u"SETUP64", productSetup64);
        if (equalsNoCase(productSetup64, u"YES") || !list.isYes(u"Setup64", index)) {
            log_.WriteLog(9, kColumn, u"      Component-Setup '%s' will not installed at this point",
                          component->ComponentName);
            continue;
        }
        log_.WriteLog(9, kColumn,
                      u"    InstallUISequence special case: 32bit Product-Setup with 64bit Component-Setup '%s'",
                      component->ComponentName);
        log_.WriteLog(7, kColumn, u"    Found Component: %s;", component->ComponentName);
        ApplyLoggingLevel(session_, &component->SetupLog, &log_);
        if (ReadInfoFromProductIniFile_UISeq(component.get(), listFile, section_, index, &log_) == 0)
            components_.push_front(std::move(component));
    }
}

void RemovalPass::remove(CComponentSetupUISeq& component)
{
    log_.WriteLog(7, kColumn, u"    Preparing Deinstall Component: %s;", component.RegKey);
    CompSetLanguageInRegistry_UISeq(session_, &component, language_, &log_);
    unsigned count = 0;
    bool isClient = false;
    component.CompGetClientCount(count, client_, isClient);
    if (count == 0 || !isClient) {
        log_.WriteLog(9, kColumn, u"    Client %s  is not installed for component= %s;", client_, component.RegKey);
        result_ = -1;
        return;
    }
    log_.WriteLog(12, kColumn, u"    delete client: %s", client_);
    component.CompDeleteClient();
    if (count > 1)
        return;

    component.CompSetClient(client_);
    if (section_ == kSectionAfter)
        MsiSetPropertyW(session_, u"RVT_COMP64_AFTER", u"YES");
    Text parameters = u"-uninstall --silent";
    Text program = sourceFolder_ + component.ComponentName + u"\\Setup64.exe";
    if (IS(kExists, program, &log_) != 1) {
        log_.WriteLog(12, kColumn, u"    Setup64.exe not found at source media: '%s'", program);
        Text windowsFolder;
        database_.GetProperty(u"WindowsFolder", windowsFolder);
        program = windowsFolder + u"setup\\comp_engine64.exe";
        log_.WriteLog(12, kColumn, u"    comp_engine64.exe search at  %s;", program);
        if (IS(kExists, program, &log_) != 1) {
            log_.WriteLog(0, kColumn, u" comp_engine64.exe not found;  Component-Setup can't deinstall");
            return;
        }
        parameters += u" -RegKey " + component.RegKey;
    }

    forgetLastResult();
    log_.WriteLog(7, kColumn, u"    START DeInstallation\n==> CompSetup Denstallation (with Setup64.exe) --------");
    const MSIHANDLE record = MsiCreateRecord(3);
    MsiRecordSetStringW(record, 2, (u"Uninstall component:  " + component.RegKey).c_str());
    MsiProcessMessage(session_, INSTALLMESSAGE_ACTIONSTART, record);
    MsiCloseHandle(record);
    result_ = LaunchAppGetExitCode(program, parameters, u"", u"", true, true, &log_);
    log_.WriteLog(7, kColumn, u"\n<== return from CompSetup Deinstallation  ------------\n");

    const Text succeeded = component.CompReadSuccess();
    log_.WriteLog(9, kColumn, u"    GetRegValue: SetupSucceeded= %s  (0 would be OK after uninstall);", succeeded);
    if (succeeded != u"0") {
        log_.WriteLog(1, kColumn, u"==> A problem was detected.  For more info see componenten-setup logfile");
        log_.MsiIncreaseProperty(u"RVT_COMP64_ERROR");
        installer::sleepFor(kPauseAfterProblem);
    } else {
        installer::sleepFor(kPauseAfterSuccess);
    }
}

} // namespace

int DeinstComponentSetups_UISeq(MSIHANDLE session, const Text& section)
{
    return RemovalPass(session, section).run();
}

} // namespace setup
