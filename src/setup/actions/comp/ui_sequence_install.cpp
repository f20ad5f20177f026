// The installation pass of the user-interface sequence: the 64-bit components of one section that their feature and
// condition select, each installed by the Setup64.exe of its folder in the product's source.
#include "setup/actions/comp/component_run.h"
#include "setup/actions/comp/progress_messages.h"
#include "setup/actions/comp/ui_sequence.h"
#include "setup/actions/drivers/component_list.h"
#include "setup/actions/drivers/selection.h"
#include "setup/actions/msi/msi_dbc.h"
#include "setup/actions/msi/progress_bar.h"
#include "setup/actions/program_start.h"
#include "setup/actions/util/file_operations.h"
#include "setup/actions/util/launch.h"

#include <memory>

namespace setup {
namespace {

constexpr TextView kColumn = u"_InstComponentSetups_UISeq";
constexpr DWORD kPauseAfterSuccess = 100;
constexpr DWORD kPauseAfterProblem = 1000;

constexpr SelectionTexts kTexts{
    .column = kColumn,
    .featureUnknown = u" Feature '%s' for Component '%s' was not found",
    .featureFailed = u" Error read FeatureState for Feature %s for Component '%s', ErrorCode %d",
    .featureState = u"    Component '%s' will installed with Feature '%s', FeatureState is %d, FeatureAction is %d, "
                    u"Feature is %sselected",
};

using Components = std::list<std::unique_ptr<CComponentSetupUISeq>>;

void setProperty(MSIHANDLE session, const Text& name, const Text& value)
{
    MsiSetPropertyW(session, name.c_str(), value.c_str());
}

/// Whether a condition that is not empty holds; one that cannot be decided does not.
bool conditionHolds(MSIHANDLE session, const Text& name, const Text& condition, CLogFile* log)
{
    log->WriteLog(10, kColumn, u"    Component %s  will check the Condition: %s;", name, condition);
    switch (MsiEvaluateConditionW(session, condition.c_str())) {
    case MSICONDITION_TRUE: log->WriteLog(9, kColumn, u"    the Condition= %s  is TRUE", condition); return true;
    case MSICONDITION_FALSE: log->WriteLog(9, kColumn, u"    the Condition= %s  is FALSE", condition); return false;
    case MSICONDITION_ERROR: log->WriteLog(0, kColumn, u" the Condition= %s  is wrong", condition); return false;
    default: log->WriteLog(0, kColumn, u" the Condition= %s  is none", condition); return false;
    }
}

class InstallPass {
public:
    InstallPass(MSIHANDLE session, const Text& section) : session_(session), section_(section)
    {
        log_.InitFromSession(session);
        database_.Init(session, &log_);
    }

    int run();

private:
    void readRunModes();
    void collect(const Text& listFile);
    void selectEntry(const ComponentListSection& list, int index, const Text& name);
    void prepareRun();
    int install(CComponentSetupUISeq& component);

    MSIHANDLE session_;
    Text section_;
    CRuntimeLogFile log_;
    CMSI_dbc database_;
    Components components_;
    Text client_;
    Text sourceFolder_;
    bool overwrite_ = false;
    Text oldClient_;
    int result_ = 0;
};

int InstallPass::run()
{
    auto probe = std::make_unique<CComponentSetupUISeq>();
    log_.WriteLog(
        12, kColumn,
        u"  [CompSetup Install %s]: Collect and prepare Installation of component setups (with older version):",
        section_);
    ApplyLoggingLevel(session_, &probe->SetupLog, &log_);
    readRunModes();

    const Text listFile = componentListFile();
    if (database_.StreamFromBinary(Text(kComponentListRow), listFile) != 0) {
        log_.WriteLog(9, kColumn, u"      Streaming out compsetups.ini failed!");
    } else {
        const ComponentListSection list(listFile, section_);
        log_.WriteLog(9, kColumn, u"    read section [%s]", section_);
        client_ = list.value(u"ClientName");
        if (!client_.empty())
            log_.WriteLog(9, kColumn, u"      Clientname= %s", client_);
        if (list.maxCount() >= 1)
            log_.WriteLog(12, kColumn, u"      MaxCount= %d", list.maxCount());

        database_.GetProperty(u"SourceDir", sourceFolder_);
        if (!sourceFolder_.empty()) {
            sourceFolder_ = withOneTrailingBackslash(sourceFolder_);
        } else if (!client_.empty()) {
            sourceFolder_ = probe->GetRegistryInstallSource(client_);
            if (!sourceFolder_.empty()) {
                sourceFolder_ = withOneTrailingBackslash(sourceFolder_);
                log_.WriteLog(9, kColumn, u"    Read SourceDir from Registry: %s;", sourceFolder_);
            } else {
                log_.WriteLog(9, kColumn, u"    can't read SourceDir from Registry");
            }
        }
        if (section_ == kSectionAfter) {
            Text before;
            database_.GetProperty(u"RVT_COMP64_BEFORE", before);
            if (equalsNoCase(before, u"YES")) {
                probe->ClientName = client_;
                probe->SetRegNoRemoveProduct();
            }
        }
        probe.reset();
        collect(listFile);
        std::error_code ignored;
        std::filesystem::remove(installer::hostPath(listFile), ignored);
    }

    if (components_.empty()) {
        log_.WriteLog(9, kColumn, u"    no Components found to install");
    } else {
        log_.WriteLog(7, kColumn, u"  Performing Install %d  Components...", components_.size());
        prepareRun();
        ResetProgressBar(session_, static_cast<int>(components_.size()) + 2, &log_);
        AdvanceProgressBar(session_);
        CProgressBar(session_, &log_).EnableCancel(0);
    }
    for (const auto& component : components_)
        install(*component);
    components_.clear();
    log_.WriteLog(12, kColumn, u"  [CompSetup Install  %s]: -- End of section", section_);
    return result_;
}

void InstallPass::readRunModes()
{
    Text installed;
    database_.GetPropertyNoLog(u"Installed", installed);
    log_.WriteLog(9, kColumn, u"      read Property  Installed= %s;", installed);
    if (!installed.empty()) {
        if (startedFromSystemControl(database_, &log_)) {
            log_.WriteLog(9, kColumn, u"    Specialmode 'SetDatabase' necessary during repair from systemcontrol!");
            setProperty(session_, u"CALL_FROM_SYSCTRL", u"1");
        } else {
            log_.WriteLog(9, kColumn, u"    OK. No specialmode 'SetDatabase' necessary.");
        }
    }
    Text reinstall;
    Text reinstallMode;
    Text oldDatabase;
    database_.GetPropertyNoLog(u"REINSTALL", reinstall);
    database_.GetPropertyNoLog(u"REINSTALLMODE", reinstallMode);
    database_.GetPropertyNoLog(u"RVT_OLDDB", oldDatabase);
    reinstall = toUpperText(reinstall);
    reinstallMode = toUpperText(reinstallMode);
    oldDatabase = toUpperText(oldDatabase);
    log_.WriteLog(12, kColumn, u"      read Property  REINSTALL= %s;", reinstall);
    log_.WriteLog(12, kColumn, u"      read Property  REINSTALLMODE= %s;", reinstallMode);
    log_.WriteLog(12, kColumn, u"      read Property  RVT_OLDDB= %s;", oldDatabase);
    overwrite_ = overwritesSameRelease(reinstall, reinstallMode, oldDatabase);
    if (overwrite_)
        log_.WriteLog(9, kColumn, u"    Flag set: Overwrite over same SharedComponent version");
    database_.SetProperty(u"RVT_COMP_REINST", u"");
    database_.SetProperty(u"RVT_COMP_REINSTMODE", u"emus");
    database_.SetProperty(u"RVTREBOOT_UISEQ", u"");
}

void InstallPass::collect(const Text& listFile)
{
    const ComponentListSection list(listFile, section_);
    walkComponentList(list, ListWalk::UpToMaxCount, [&](int index, const Text& name) {
        log_.WriteLog(9, kColumn, u"      read %s= %s", u"ComponentName" + decimal(index), name);
        if (!name.empty())
            selectEntry(list, index, name);
    });
}

void InstallPass::selectEntry(const ComponentListSection& list, int index, const Text& name)
{
    Text productSetup64;
    database_.GetPropertyNoLog(u"SETUP64", productSetup64);
    if (equalsNoCase(productSetup64, u"YES") || !list.isYes(u"Setup64", index)) {
        log_.WriteLog(9, kColumn, u"      Component-Setup '%s' will not installed at this point", name);
        return;
    }
    log_.WriteLog(9, kColumn, u"  InstallUISequence special case: 32bit Product-Setup with 64bit Component-Setup '%s'",
                  name);
    bool selected = true;
    const Text feature = toUpperText(list.entry(u"Feature", index));
    log_.WriteLog(10, kColumn, u"    Component '%s' will installed with Feature: '%s'", name, feature);
    if (feature.empty())
        log_.WriteLog(9, kColumn, u"    FeatureName for Component '%s' is empty", name);
    else
        selected = featureSelects(session_, feature, name, kTexts, &log_);
    if (const Text condition = list.entry(u"Condition", index); !condition.empty())
        selected = conditionHolds(session_, name, condition, &log_) && selected;
    if (!selected)
        return;

    auto component = std::make_unique<CComponentSetupUISeq>();
    component->ClientName = client_;
    component->ComponentName = name;
    ApplyLoggingLevel(session_, &component->SetupLog, &log_);
    const Text key = u"ComponentName" + decimal(index);
    log_.WriteLog(12, kColumn, u"    Shortname= %s;", toUpperText(name));
    log_.WriteLog(7, kColumn, u"    Found Component= %s;", name);
    log_.WriteLog(9, kColumn, u"    [%s] %s= %s;", section_, key, name);
    if (sourceFolder_.empty()) {
        ReadInfoFromProductIniFile_UISeq(component.get(), list.file(), section_, index, &log_);
        components_.push_back(std::move(component));
        return;
    }
    const Text description = sourceFolder_ + name + u"\\Version.ini";
    if (IS(kExists, description, &log_) != 1) {
        log_.WriteLog(1, kColumn, u"Source path not found: %s;", description);
        return;
    }
    log_.WriteLog(12, kColumn, u"  Source path found: %s;", description);
    component->LogFileName.clear();
    if (component->ReadVersionIniFile(description) != 0) {
        log_.WriteLog(0, kColumn, u"  Read IniFile: %s%s\\Version.ini", sourceFolder_, name);
        log_.MsiIncreaseProperty(u"RVT_COMP64_ERROR");
        return;
    }
    component->ComponentFolder = sourceFolder_ + name + u"\\";
    component->UseMSI_ForClientMove = false;
    component->OverwriteSameRel = overwrite_;
    components_.push_back(std::move(component));
}

void InstallPass::prepareRun()
{
    CComponentSetupUISeq& first = *components_.front();
    CompSetSharedPath_UISeq(session_, &first, &log_);
    Text replaced;
    database_.GetProperty(u"UPG_MIGRATE_AND_DEINSTALL", replaced);
    if (!replaced.empty()) {
        const Text code = CComponentSetupUISeq::productCodeOfClient(client_);
        if (!code.empty()) {
            oldClient_ = client_.substr(0, client_.size() - code.size()) + replaced;
            log_.WriteLog(12, kColumn, u"    OldClientName to delete: %s;", oldClient_);
        } else {
            log_.WriteLog(1, kColumn, u"  incorrect Produkt-Key from CompSetups.ini: %s;", client_);
            oldClient_ = replaced;
        }
    }
    if (section_ == kSectionBefore)
        setProperty(session_, u"RVT_COMP64_BEFORE", u"YES");
    else
        first.SetRegNoRemoveProduct();
}

int InstallPass::install(CComponentSetupUISeq& component)
{
    log_.WriteLog(7, kColumn, u"    Install Component: %s;", component.Name);
    // Each component reports afresh: one that ends without a word must not inherit the success of the one before.
    component.CompCleanOutputParam();
    const MSIHANDLE record = MsiCreateRecord(3);
    MsiRecordSetStringW(record, 2, (u"Install component:  " + component.Name).c_str());
    MsiProcessMessage(session_, INSTALLMESSAGE_ACTIONSTART, record);
    MsiCloseHandle(record);
    log_.MsiIncreaseProperty(u"RVT_COMP64_COUNTER");

    Text language;
    database_.GetProperty(u"ProductLanguage", language);
    log_.WriteLog(9, kColumn, u"    SetupLanguage of client: %s;", language);
    CompSetLanguageInRegistry_UISeq(session_, &component, language, &log_);
    if (!oldClient_.empty()) {
        log_.WriteLog(12, kColumn, u"    Delete old client: %s;", oldClient_);
        component.CompDeleteClient(oldClient_);
    }
    component.CompSetClient(client_);

    log_.WriteLog(12, kColumn,
                  component.UseMSI_ForClientMove ? u"    UseMSI_ForClientMove: TRUE"
                                                 : u"    UseMSI_ForClientMove: FALSE");
    Text parameters;
    if (component.OverwriteSameRel) {
        log_.WriteLog(12, kColumn, u"    OverwriteSameRel: TRUE");
    } else {
        log_.WriteLog(12, kColumn, u"    OverwriteSameRel: FALSE");
        parameters = u"-NOT_OVER_SAMEVERSION";
    }
    parameters += u" -silent -errorsilent";
    const Text program = sourceFolder_ + component.ComponentName + u"\\Setup64.exe";
    if (IS(kExists, program, &log_) != 1) {
        log_.WriteLog(1, kColumn, u"  Setup64.exe not found at source media: %s;", program);
        return result_;
    }
    log_.WriteLog(7, kColumn,
                  u"    START Installation\n\n==> Start CompSetup Installation (with Setup64.exe) --------");
    result_ = LaunchAppGetExitCode(program, parameters, u"", u"", true, true, &log_);
    log_.WriteLog(7, kColumn, u"\n<== return from CompSetup Installation  --------------------\n");

    const Text succeeded = component.CompReadSuccess();
    log_.WriteLog(9, kColumn, u"    GetRegValue: SetupSucceeded= %s  (1 or 2 would be OK)", succeeded);
    if (succeeded != u"1" && succeeded != u"2") {
        log_.WriteLog(1, kColumn, u"==> A problem was detected.  For more info see componenten-setup logfile");
        log_.MsiIncreaseProperty(u"RVT_COMP64_ERROR");
        installer::sleepFor(kPauseAfterProblem);
    } else {
        installer::sleepFor(kPauseAfterSuccess);
    }
    if (component.CompReadReboot() == u"1") {
        log_.WriteLog(9, kColumn, u"      Set Property RVTREBOOT_UISEQ to YES");
        setProperty(session_, u"RVTREBOOT_UISEQ", u"YES");
    }
    return result_;
}

} // namespace

int InstComponentSetups_UISeq(MSIHANDLE session, const Text& section)
{
    return InstallPass(session, section).run();
}

} // namespace setup
