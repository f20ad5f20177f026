// Before an update, the older installed versions of the components that this run will install are removed, so that
// the installation finds a clean system. The selection follows the installation's rules with words of its own; a
// component whose setup was changed after the product's setup was built is left alone. The work goes in reverse: the
// last entry of the After section first.
#include "setup/actions/drivers/component_list.h"
#include "setup/actions/drivers/drivers.h"
#include "setup/actions/drivers/selection.h"

#include "setup/actions/msi/progress_bar.h"
#include "setup/actions/program_start.h"
#include "setup/actions/util/file_operations.h"

#include <filesystem>
#include <memory>

namespace setup {
namespace {

// Builds one removal queue from both sections of the component list and then lets each queued
// component remove its older version. The sections are read in forward order but every accepted
// entry is put at the front, which produces the reversed working order. All entries are read and
// checked before the first removal starts, and the extracted list file is deleted in between. A
// failed removal is counted in a session property and does not stop the ones after it.
constexpr TextView kColumn = u"_DeinstOldVersionComponentSetups";
// The one result of DeinstallOldVersion() that counts as an error in remove(); other results pass
// without a count.
constexpr int kRemovalFailed = -2;

// Two differences from the installation's texts matter when editing: conditionFalse has two
// placeholders here, the condition and then the component, and featureEmpty is not given, so it
// stays an empty view.
constexpr SelectionTexts kTexts{
    .column = kColumn,
    .featureNamed = u"      Component: %s  with Feature: %s",
    .featureUnknown = u"   Feature %s for Component %s was not found",
    .featureFailed = u"   Error read FeatureState for Feature %s for Component %s;  ErrorCode %d",
    .featureState = u"      Component %s will installed with Feature %s;  FeatureState is %d;  FeatureAction is %d;  "
                    u"Feature is %sselected",
    .conditionCheck = u"      Component %s will check the Condition %s",
    .conditionTrue = u"      the Condition %s is TRUE",
    .conditionFalse = u"      the install Condition %s is FALSE; old version of CompSetup %s will be NOT deinstalled",
    .conditionWrong = u"    the Condition %s is wrong",
    .conditionNone = u"    the Condition %s is none",
};

constexpr RunModeTexts kRunModeTexts{
    .column = kColumn,
    .setDatabase = u"    Specialmode 'SetDatabase' necessary during repair from systemcontrol!",
    .noSetDatabase = u"    OK. No specialmode 'SetDatabase' necessary.",
    .overwrite = u"    Flag set: Overwrite over same SharedComponent version",
};

constexpr OperatorListTexts kOperatorTexts{
    .column = kColumn,
    .notInOnly = u"      Component %s  pre-deinstall (also) skipped because of property 'RVT_COMP_ONLY' !",
    .inSkip = u"      Component %s pre-deinstall (also) skipped because of property 'RVT_COMP_SKIP' !",
};

class OldVersionRemoval {
public:
    explicit OldVersionRemoval(MSIHANDLE session) : session_(session)
    {
        // The log must be ready before the database object receives its address.
        log_.InitFromSession(session);
        database_.Init(session, &log_);
    }

    UINT run();

private:
    bool readSpecialModes();
    void readRunModes();
    void selectEntry(const ComponentListSection& list, int index, const Text& name);
    void remove(CComponentSetup& component, CProgressBar& progress);

    MSIHANDLE session_;
    // Stands before the database so that it is destroyed after it.
    CRuntimeLogFile log_;
    CMSI_dbc database_;
    std::list<std::unique_ptr<CComponentSetup>> components_;
    Text only_;
    Text skip_;
    bool overwrite_ = false;
    Text sourceFolder_;
    Text productCode_;
};

// With A and B in the Before section and C and D in the After section, the queue becomes D, C, B,
// A. Whatever was installed later is thus removed earlier.
UINT OldVersionRemoval::run()
{
    log_.WriteLog(9, kColumn, u"  Pre-Deinstall: Collect and prepare Deinstallation of CompSetups  (for update)");
    if (!readSpecialModes())
        return 0;
    readRunModes();
    const Text listFile = componentListFile();
    // If the list cannot be extracted, the queue stays empty and the run ends normally with the
    // message that there is nothing to uninstall.
    if (database_.StreamFromBinary(Text(kComponentListRow), listFile) != 0) {
        log_.WriteLog(9, kColumn, u"      Streaming out compsetups.ini failed!");
    } else {
        // Swapping these two sections would reverse the removal order between them, because the
        // queue is filled from the front.
        for (const TextView section : {kSectionBefore, kSectionAfter}) {
            const ComponentListSection list(listFile, section);
            log_.WriteLogPlain(9, u" ");
            log_.WriteLog(9, kColumn, u"  %s:  read from CompSetups.ini", list.section());
            log_.WriteLog(10, kColumn, u"    ClientName: %s", list.value(u"ClientName"));
            log_.WriteLog(12, kColumn, u"      MaxCount=%d", list.maxCount());
            walkComponentList(list, ListWalk::UpToMaxCount, [&](int index, const Text& name) {
                // Written before the check for an empty name, so gaps in the numbering show up in
                // the log as well.
                log_.WriteLog(9, kColumn, u"    read %s= %s", u"ComponentName" + decimal(index), name);
                if (!name.empty())
                    selectEntry(list, index, name);
            });
        }
    }
    std::error_code ignored;
    // Also reached when nothing was extracted; the error code keeps a missing file from throwing.
    std::filesystem::remove(installer::hostPath(listFile), ignored);

    CProgressBar progress(session_, &log_);
    const int count = static_cast<int>(components_.size());
    if (count >= 1) {
        // The bar is set up only for a queue that has entries, with one step for each remove()
        // call.
        progress.Reset(count);
        progress.InitStatustext(u"DeinstOldCompSetupVersion");
        progress.EnableCancel(0);
    }
    log_.WriteLogPlain(9, u" ");
    if (count == 0)
        log_.WriteLog(9, kColumn, u"  no Components found to uninstall");
    else
        log_.WriteLog(9, kColumn, u"  Performing Deinstall %d Components...", count);
    for (const auto& component : components_)
        remove(*component, progress);
    while (!components_.empty())
        components_.pop_front();
    return 0;
}

/// False when the operator skips the whole action.
bool OldVersionRemoval::readSpecialModes()
{
    Text deinstallSkip;
    database_.GetProperty(u"RVT_COMP_DEINST_SKIP", deinstallSkip);
    // Only the word ALL has an effect; a list of component names in this property changes nothing
    // here.
    if (equalsNoCase(deinstallSkip, u"ALL")) {
        log_.WriteLog(9, kColumn, u"    RVT_COMP_DEINST_SKIP: %s", deinstallSkip);
        log_.WriteLog(9, kColumn, u"    Component deinstall skipped because of property RVT_COMP_DEINST_SKIP set!");
        return false;
    }
    only_ = upperProperty(database_, u"RVT_COMP_ONLY");
    // Unlike the installation, this leaves RVT_COMP_SKIP untouched in the session. skip_ stays
    // empty, so only the positive list filters the entries.
    if (!only_.empty()) {
        log_.WriteLog(9, kColumn,
                      u"    Specialmode RVT_COMP_ONLY: Only the following Componentsetups will be installed: %s",
                      only_);
    } else {
        skip_ = upperProperty(database_, u"RVT_COMP_SKIP");
        if (equalsNoCase(skip_, u"ALL"))
            return false;
    }
    // Set only once it is clear that the run goes on, and not taken back at the end of the run.
    database_.SetProperty(u"RVT_DEINST", u"Pre");
    return true;
}

void OldVersionRemoval::readRunModes()
{
    constexpr size_t kShortestSourceFolder = 2;
    database_.GetProperty(u"SourceDir", sourceFolder_);
    // Fewer than two characters cannot name a usable folder, not even a drive such as "D:".
    // Property names are case-sensitive in Windows Installer, so the second query asks for a
    // different property.
    if (sourceFolder_.size() < kShortestSourceFolder) {
        log_.WriteLog(9, kColumn, u"    second Test SourceDir");
        database_.GetProperty(u"SOURCEDIR", sourceFolder_);
        log_.WriteLog(9, kColumn, u"    Get Property  SOURCEDIR");
    }
    // An empty folder stays empty instead of becoming a lone backslash, which would point to the
    // root of the current drive.
    if (sourceFolder_.empty())
        log_.WriteLog(1, kColumn, u"  Error reading SourceDir!");
    else
        sourceFolder_ = withOneTrailingBackslash(sourceFolder_);
    database_.GetProperty(u"ProductCode", productCode_);
    Text language;
    database_.GetProperty(u"ProductLanguage", language);
    overwrite_ = setup::readRunModes(database_, kRunModeTexts, &log_);
}

// Applies the installation's filters in the same order, so that a component which is not going to
// be installed keeps its old version. The comparison with the values saved in the list comes last,
// as it needs the Version.ini to have been read.
void OldVersionRemoval::selectEntry(const ComponentListSection& list, int index, const Text& name)
{
    const bool entry64 = list.isYes(u"Setup64", index);
    log_.WriteLog(9, kColumn, entry64 ? u"      Component is a 64 bit setup" : u"      Component is a 32 bit setup");
    Text productSetup64;
    database_.GetPropertyNoLog(u"SETUP64", productSetup64);
    // The refusal depends on both sides: a 32-bit entry passes in any product, a 64-bit entry only
    // with SETUP64=YES.
    if (!equalsNoCase(productSetup64, u"YES") && entry64) {
        log_.WriteLog(9, kColumn,
                      u"      install Componentsetup '%s' skipped: a 32bit Product-Setup cannot manage a 64bit "
                      u"Component-Setup at this point",
                      name);
        return;
    }
    if (!entrySelected(session_, list, index, name, kTexts, &log_))
        return;

    auto component = std::make_unique<CComponentSetup>();
    component->ClientName = list.value(u"ClientName");
    component->ComponentName = name;
    ApplyLoggingLevel(session_, &component->SetupLog, &log_);
    // The operator lists are held in upper case, so the name is brought to the same form.
    const Text shortName = toUpperText(name);
    log_.WriteLog(12, kColumn, u"      Shortname (Dirname): %s", shortName);
    if (operatorLeavesOut(only_, skip_, shortName, kOperatorTexts, &log_))
        return;
    log_.WriteLog(10, kColumn, u"      Found Component to deinstall: %s", component->ComponentName);
    log_.WriteLog(9, kColumn, u"    read IniFile: %s%s\\Version.ini", sourceFolder_, name);
    component->LogFileName.clear();
    // Without its Version.ini a component has no product code to compare, so it is counted as an
    // error and left installed.
    if (component->ReadVersionIniFile(sourceFolder_ + name + u"\\Version.ini") != 0) {
        log_.WriteLog(0, kColumn, u"    Read IniFile : %s%s\\Version.ini", sourceFolder_, name);
        log_.MsiIncreaseProperty(u"RVT_COMP_ERROR");
        return;
    }
    component->UseMSI_ForClientMove = false;
    component->OverwriteSameRel = overwrite_;
    const Text savedCode = list.entry(u"CompProductCode", index);
    const Text savedRelease = list.entry(u"Release", index);
    // A different product code drops the entry, whereas a different release is only logged. With
    // equal codes, release 2.1 in Version.ini and 2.0 in the list, the component is still queued.
    if (component->ProductCode != savedCode) {
        log_.WriteLog(0, kColumn, u"    Do nothing!  Component-Setup was changed after Product-Setup build.");
        log_.WriteLog(9, kColumn, u"      ProductCode from Version.ini:  %s", component->ProductCode);
        log_.WriteLog(9, kColumn, u"      saved CompSetup ProductCode:   %s", savedCode);
        return;
    }
    if (component->Release != savedRelease) {
        log_.WriteLog(1, kColumn, u"    Component-Setup was changed after Product-Setup build.");
        log_.WriteLog(9, kColumn, u"      Release from Version.ini:  %s", component->Release);
        log_.WriteLog(9, kColumn, u"      saved CompSetup Release:   %s", savedRelease);
    }
    // Inserting at the front makes the reversed order; with push_back the removal would follow the
    // list order.
    components_.push_front(std::move(component));
}

void OldVersionRemoval::remove(CComponentSetup& component, CProgressBar& progress)
{
    log_.WriteLogPlain(9, u"");
    log_.WriteLog(9, kColumn, u"  Preparing Deinstall Component: %s", component.RegKey);
    progress.Refresh();
    progress.Increment(component.Name, 1);
    // Cleared before each removal, so that no transform set earlier in the session is still there
    // when the old version is removed.
    MsiSetPropertyW(session_, u"RVT_COMP_TRANSFORM", u"");
    if (component.DeinstallOldVersion(session_, productCode_) == kRemovalFailed)
        log_.MsiIncreaseProperty(u"RVT_COMP_ERROR");
    // Runs whatever the removal returned. The installation calls the counterpart
    // MSIReadClientsFromTable() before it installs a component, so this step has to come first.
    component.MSISaveClientsToTable(session_);
    log_.WriteLogPlain(12, u"MSISaveClientsToTable");
}

} // namespace

UINT DeinstOldVersionComponentSetups(MSIHANDLE session)
{
    // The temporary object lives until the call is finished, so its log and database stay usable
    // throughout run().
    return OldVersionRemoval(session).run();
}

} // namespace setup
