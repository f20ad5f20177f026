// The installation of the components of one section: collect the entries that this run needs (64-bit entries of a
// 32-bit product, feature, condition, the operator's RVT_COMP_ONLY and RVT_COMP_SKIP), read each one's Version.ini,
// then install them in list order and watch each outcome in the exchange key. A setup program that did not report
// success is given one more chance.
#include "setup/actions/drivers/component_list.h"
#include "setup/actions/drivers/drivers.h"
#include "setup/actions/drivers/selection.h"

#include "host/registry/registry.h"
#include "setup/actions/msi/progress_bar.h"
#include "setup/actions/program_start.h"
#include "setup/actions/util/file_operations.h"

#include <filesystem>
#include <memory>

namespace setup {
namespace {

// Turns one section of the component list into a queue of owned components and then works through
// it, all within a single InstallRun object. run() first reads the operator's properties, then the
// run modes, source folder and language, since selectEntry() depends on them. Only after the whole
// list is read does install() start, component by component. Session properties carry the
// transform, the reinstall mode, the counters and the restart wish outwards, while the exchange
// key in the registry carries the language letter to the setup and its result back. A failing
// component is counted and the loop goes on to the next.
constexpr TextView kColumn = u"_InstComponentSetups";
constexpr TextView kLanguageColumn = u"  CompSetLanguageInRegistry";
// Combined with componentView() at the open call, so the same rights apply to the 32-bit and the
// 64-bit view.
constexpr REGSAM kReadWrite = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
// A size in bytes, not in characters: 50 bytes hold 25 UTF-16 units.
constexpr DWORD kRestartRoom = 50;

// The order of the placeholders differs between the texts: featureNamed has the component first,
// featureUnknown and featureFailed have the feature first. A reworded text must keep the order and
// the kind of its placeholders.
constexpr SelectionTexts kTexts{
    .column = kColumn,
    .featureNamed = u"    Component %s will installed with Feature: %s",
    .featureEmpty = u"    FeatureName for Component %s is empty",
    .featureUnknown = u" Feature %s for Component %s was not found",
    .featureFailed = u" Error read FeatureState for Feature %s for Component %s;  ErrorCode %d",
    .featureState = u"    Component %s will installed with Feature %s;  FeatureState is %d;  FeatureAction is %d;  "
                    u"Feature is %sselected",
    .conditionCheck = u"    Component %s will check the Condition %s",
    .conditionTrue = u"    the Condition %s is TRUE",
    .conditionFalse = u"    the Condition %s is FALSE",
    .conditionWrong = u" the Condition %s is wrong",
    .conditionNone = u" the Condition %s is none",
};

constexpr RunModeTexts kRunModeTexts{
    .column = kColumn,
    .setDatabase = u"      Specialmode 'SetDatabase' necessary during repair from systemcontrol!",
    .noSetDatabase = u"      OK.  No specialmode 'SetDatabase' necessary.",
    .overwrite = u"      Flag set: Overwrite over same SharedComponent version",
};

constexpr OperatorListTexts kOperatorTexts{
    .column = kColumn,
    .notInOnly = u"    Component %s install skipped because of property 'RVT_COMP_ONLY' !",
    .inSkip = u"    Component %s install skipped because of property 'RVT_COMP_SKIP' !",
};

// The language letters that select a component's prompts.
constexpr std::pair<TextView, TextView> kLanguageLetters[] = {
    {u"1031", u"A"}, {u"1033", u"B"}, {u"1036", u"C"}, {u"1034", u"D"}, {u"1040", u"E"},
};

using Components = std::list<std::unique_ptr<CComponentSetup>>;

// Takes the text that CompReadSuccess() gives. Anything other than exactly "1" or "2" counts as
// failure, an empty text included.
bool succeeded(const Text& result)
{
    return result == u"1" || result == u"2";
}

// Windows Installer treats an empty value as removal of the property, so passing an empty text
// clears it.
void setProperty(MSIHANDLE session, const Text& name, const Text& value)
{
    MsiSetPropertyW(session, name.c_str(), value.c_str());
}

/// The driver's state across its two phases.
class InstallRun {
public:
    InstallRun(MSIHANDLE session, const Text& section) : session_(session), section_(section)
    {
        // The log comes first because the database object is given a pointer to it and may write
        // through it from then on.
        log_.InitFromSession(session);
        database_.Init(session, &log_);
    }

    UINT run();

private:
    bool readSpecialModes();
    void readRunModes();
    void collect(const Text& listFile);
    void selectEntry(const ComponentListSection& list, int index, const Text& name);
    void install(CComponentSetup& component);
    void watchOutcome(CComponentSetup& component, bool reinstalled);
    void readRestart(CComponentSetup& component);

    MSIHANDLE session_;
    Text section_;
    // Declared before the database and the progress bar, which both hold its address. Members are
    // destroyed in reverse order, so the log outlives them.
    CRuntimeLogFile log_;
    CMSI_dbc database_;
    Components components_;
    // When this is filled, skip_ stays empty, because readSpecialModes() returns before reading
    // it. The entry filter therefore works with one operator list at a time.
    Text only_;
    Text skip_;
    bool overwrite_ = false;
    Text sourceFolder_;
    Text language_;
    std::unique_ptr<CProgressBar> progress_;
};

UINT InstallRun::run()
{
    log_.WriteLog(9, kColumn, u"    Install %s:  Collect and prepare Installation of CompSetups (with older version)",
                  section_);
    // Leaves before the list file is written, so nothing has to be cleaned up on this path.
    if (!readSpecialModes())
        return 0;
    readRunModes();
    const Text listFile = componentListFile();
    // A failed extraction is not fatal: the queue stays empty and the run ends through the branch
    // without components.
    if (database_.StreamFromBinary(Text(kComponentListRow), listFile) != 0)
        log_.WriteLog(9, kColumn, u"      Streaming out compsetups.ini failed!");
    else
        collect(listFile);
    // Runs after a failed extraction too. The overload with an error code keeps a missing or
    // locked file from throwing. By now the queued components hold what they need from the list.
    std::error_code ignored;
    std::filesystem::remove(installer::hostPath(listFile), ignored);

    // Must exist before the install loop, because install() uses the pointer without a check.
    progress_ = std::make_unique<CProgressBar>(session_, &log_);
    const int count = static_cast<int>(components_.size());
    if (count >= 1) {
        // The step total equals the queue length, matching the single step that install() adds for
        // each component. A retry adds no further step.
        progress_->Reset(count);
        progress_->InitStatustext(u"InstCompSetups");
        progress_->EnableCancel(0);
        log_.WriteLog(9, kColumn, u"  Performing Install %d Components...", count);
    } else {
        log_.WriteLog(9, kColumn, u"    no Components found to install");
        log_.WriteLog(9, kColumn, u"");
    }
    for (const auto& component : components_)
        install(*component);
    while (!components_.empty())
        components_.pop_front();
    return 0;
}

/// False when the operator skips the whole section.
bool InstallRun::readSpecialModes()
{
    only_ = upperProperty(database_, u"RVT_COMP_ONLY");
    if (!only_.empty()) {
        log_.WriteLog(9, kColumn,
                      u"      Specialmode RVT_COMP_ONLY: Only the following Componentsetups will be installed: %s",
                      only_);
        // Changes only the session property; skip_ stays empty, so this run still handles the
        // listed names. A later run in the same session is not stopped by the ALL either, since it
        // looks at RVT_COMP_ONLY first.
        database_.SetProperty(u"RVT_COMP_SKIP", u"ALL");
        return true;
    }
    skip_ = upperProperty(database_, u"RVT_COMP_SKIP");
    // Only the word ALL ends the run here. A list of names passes and is applied to each entry in
    // selectEntry().
    if (equalsNoCase(skip_, u"ALL")) {
        log_.WriteLog(9, kColumn, u"      Component install skipped because of property 'RVT_COMP_SKIP' set!");
        return false;
    }
    return true;
}

void InstallRun::readRunModes()
{
    // The qualification is needed: inside the class the member of the same name hides the free
    // function.
    overwrite_ = setup::readRunModes(database_, kRunModeTexts, &log_);
    // These two values are the resting state that install() restores after each reinstallation.
    database_.SetProperty(u"RVT_COMP_REINST", u"");
    database_.SetProperty(u"RVT_COMP_REINSTMODE", u"emus");

    database_.GetProperty(u"SourceDir", sourceFolder_);
    if (sourceFolder_.empty())
        log_.WriteLog(1, kColumn, u"  Error reading SourceDir!");
    // Later paths are made by plain appending, so the separator must be there: "D:\Setup" becomes
    // "D:\Setup\", and the entry "Viewer" then leads to "D:\Setup\Viewer\Version.ini".
    sourceFolder_ = withOneTrailingBackslash(sourceFolder_);
    database_.GetProperty(u"ProductLanguage", language_);
}

void InstallRun::collect(const Text& listFile)
{
    const ComponentListSection list(listFile, section_);
    log_.WriteLog(9, kColumn, u"    read section [%s]  from CompSetups.ini", section_);
    if (const Text client = list.value(u"ClientName"); !client.empty())
        log_.WriteLog(9, kColumn, u"      Clientname: %s", client);
    log_.WriteLog(12, kColumn, u"      MaxCount=%d", list.maxCount());
    // An entry with an empty name is passed over without ending the walk, so gaps in the numbering
    // do no harm.
    walkComponentList(list, ListWalk::UpToMaxCount, [&](int index, const Text& name) {
        if (!name.empty())
            selectEntry(list, index, name);
    });
}

// A chain of filters in which each early return drops the entry. The component is owned locally
// until the last line moves it into the queue, so a dropped one is freed on return.
void InstallRun::selectEntry(const ComponentListSection& list, int index, const Text& name)
{
    Text productSetup64;
    database_.GetPropertyNoLog(u"SETUP64", productSetup64);
    // Only the mix of a 64-bit entry and a product without SETUP64=YES is refused. A 64-bit
    // product takes entries of both kinds.
    if (!equalsNoCase(productSetup64, u"YES") && list.isYes(u"Setup64", index)) {
        log_.WriteLog(9, kColumn,
                      u"    install Componentsetup '%s' skipped: a 32bit Product-Setup cannot manage a 64bit "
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
    // Upper case, to match the operator lists, which upperProperty() supplies.
    const Text shortName = toUpperText(name);
    log_.WriteLog(12, kColumn, u"    Shortname (Dirname): %s", shortName);
    if (operatorLeavesOut(only_, skip_, shortName, kOperatorTexts, &log_))
        return;
    log_.WriteLog(9, kColumn, u"    Found Component: %s", name);
    component->LogFileName.clear();
    // An unreadable Version.ini costs only this component: it is counted as an error and the walk
    // continues.
    if (component->ReadVersionIniFile(sourceFolder_ + name + u"\\Version.ini") != 0) {
        log_.WriteLog(0, kColumn, u" Read IniFile : %s%s\\Version.ini", sourceFolder_, name);
        log_.MsiIncreaseProperty(u"RVT_COMP_ERROR");
        return;
    }
    component->SetupFile = list.entry(u"SetupFile", index);
    component->ComponentFolder = sourceFolder_ + name + u"\\";
    component->UseMSI_ForClientMove = false;
    component->OverwriteSameRel = overwrite_;
    components_.push_back(std::move(component));
}

// The preparations up to the language step must precede Install(), as they provide the log file,
// the clients, the transform and the letter. The outcome and the restart wish are read right
// afterwards, before the next component can write to the same exchange key.
void InstallRun::install(CComponentSetup& component)
{
    log_.WriteLog(9, kColumn, u"");
    log_.WriteLog(9, kColumn, u"  Install Component: %s", component.Name);
    // The property serves as a plain prefix and no separator is added. Without the property the
    // log name stands alone.
    const Text logFile = readProperty(session_, u"VANDRELL_LOG").value_or(Text()) + component.LogFileName;
    component.ComponentLog.SetLogFile(logFile, kDefaultLogLevel);
    log_.WriteLog(9, kColumn, u"    Component Install Logfile: %s", logFile);
    progress_->Refresh();
    progress_->Increment(component.Name, 1);

    component.MSIReadClientsFromTable(session_);
    // Counts components attempted, not components that succeeded; a second launch in
    // watchOutcome() is not counted again.
    log_.MsiIncreaseProperty(u"RVT_COMP_COUNTER");
    CompSetLanguageInRegistry(session_, &component, language_, &log_);

    CVersion installed;
    const int state = component.IsComponentInstalled(session_, installed);
    // States 0 and 1 lead to a normal installation, every other state counts as installed. With
    // state 2 an MSI component is reinstalled, while a setup program still takes the normal path.
    const bool notYetKnown = state == 0 || state == 1;
    if (component.IsMsi) {
        log_.WriteLog(9, kColumn, u"    Test for Reinstall:  Is Msi CompSetup");
        if (!notYetKnown)
            log_.WriteLog(9, kColumn, u"    Test for Reinstall: Is installed...");
    }
    const bool reinstalled = component.IsMsi && !notYetKnown;
    if (!reinstalled) {
        log_.WriteLog(9, kColumn, u"  Normal CompSetup -- new installation: %s", component.ComponentName);
        component.Install(session_);
    } else {
        // The product package's nested action reads these while the component is installed again.
        setProperty(session_, u"RVT_COMP_REINST", u"ALL");
        setProperty(session_, u"RVT_COMP_REINSTMODE", u"vemus");
        log_.WriteLog(9, kColumn, u"  !! Component reinstalled with 'REINSTALL=ALL': %s", component.ComponentName);
        component.Install(session_);
        // Put back at once, or the next component in the queue would inherit REINSTALL=ALL.
        setProperty(session_, u"RVT_COMP_REINST", u"");
        setProperty(session_, u"RVT_COMP_REINSTMODE", u"emus");
    }
    watchOutcome(component, reinstalled);
    readRestart(component);
}

// Decides between going on, giving up and one retry. A failed MSI component waits 3 seconds and is
// counted. A failed setup program waits 20 seconds and is launched again; if that fails too, it is
// counted once and another 10 seconds pass.
void InstallRun::watchOutcome(CComponentSetup& component, bool reinstalled)
{
    constexpr DWORD kSettle = 100;
    constexpr DWORD kPackageRecovery = 3000;
    constexpr DWORD kProgramRecovery = 20000;
    constexpr DWORD kSettleAfterRetry = 500;
    constexpr DWORD kRecoveryAfterRetry = 10000;

    Text result = component.CompReadSuccess();
    if (succeeded(result)) {
        installer::sleepFor(kSettle);
        return;
    }
    log_.WriteLog(9, kColumn, u"    A problem was detected. Waiting some time before continuing... SetupSucceeded: %s",
                  result);
    installer::sleepFor(component.IsMsi ? kPackageRecovery : kProgramRecovery);
    if (reinstalled || component.IsMsi) {
        log_.MsiIncreaseProperty(u"RVT_COMP_ERROR");
        return;
    }
    log_.WriteLog(9, kColumn, u"    Try to launch install a second time!");
    // Runs with the resting reinstall properties, since a setup program never enters the reinstall
    // branch.
    component.Install(session_);
    result = component.CompReadSuccess();
    if (succeeded(result)) {
        installer::sleepFor(kSettleAfterRetry);
        return;
    }
    log_.WriteLog(0, kColumn,
                  u" Unfortunately the problem was detected again. Have to wait again some time before launching "
                  u"next component setup...: %s",
                  result);
    log_.MsiIncreaseProperty(u"RVT_COMP_ERROR");
    installer::sleepFor(kRecoveryAfterRetry);
}

/// The component reports a restart in its own view of the exchange key.
void InstallRun::readRestart(CComponentSetup& component)
{
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Text(kCompSetupKey).c_str(), 0, KEY_READ | component.componentView(), &key) !=
        ERROR_SUCCESS)
        return;
    // 50 / 2 + 1 gives 26 zeroed units, of which the query may fill 25. The last one stays zero,
    // so the text ends even if the stored value has no terminator.
    char16_t restart[kRestartRoom / sizeof(char16_t) + 1] = {};
    DWORD size = kRestartRoom;
    // A value longer than the buffer makes the query fail and counts as no restart. The property
    // is only ever set here, never cleared, so one component's wish holds for the whole run.
    if (RegQueryValueExW(key, u"Restart", nullptr, nullptr, restart, &size) == ERROR_SUCCESS && Text(restart) == u"1")
        setProperty(session_, u"RVTREBOOT", u"YES");
    RegCloseKey(key);
}

} // namespace

Text languageLetterOf(const Text& productLanguage)
{
    // Compares the whole text: "1036" gives C, while "2052" matches nothing and falls through to
    // the empty result.
    for (const auto& [language, letter] : kLanguageLetters) {
        if (productLanguage == language)
            return Text(letter);
    }
    return {};
}

UINT InstComponentSetups(MSIHANDLE session, const Text& section)
{
    return InstallRun(session, section).run();
}

Text chooseLanguage(MSIHANDLE session, const CComponentSetup& component, const Text& productLanguage,
                    const LanguageTexts& texts, CLogFile* log)
{
    // With the folder "D:\Setup\Viewer\" and language 1036 this gives "D:\Setup\Viewer\1036.mst"
    // and the letter C. For 2052 the property is then overwritten with the bare name "1033.mst",
    // and the letter is B.
    const Text transform = component.ComponentFolder + productLanguage + u".mst";
    setProperty(session, u"RVT_COMP_TRANSFORM", transform);
    log->WriteLog(12, texts.column, texts.transformSet, transform);

    Text letter = languageLetterOf(productLanguage);
    if (!letter.empty())
        return letter;
    if (!productLanguage.empty()) {
        log->WriteLog(9, texts.column, texts.unknown);
        setProperty(session, u"RVT_COMP_TRANSFORM", u"1033.mst");
        log->WriteLog(9, texts.column, texts.defaultTransform);
    } else {
        log->WriteLog(2, texts.column, texts.empty);
    }
    return u"B";
}

int CompSetLanguageInRegistry(MSIHANDLE session, CComponentSetup* component, const Text& productLanguage, CLogFile* log)
{
    constexpr LanguageTexts kLanguageTexts{
        .column = kLanguageColumn,
        .transformSet = u"      Set RVT_COMP_TRANSFORM= %s",
        .unknown = u"    ProductLanguage is unknown. Default '1033' choosed.",
        .defaultTransform = u"      Set RVT_COMP_TRANSFORM= 1033.mst",
        .empty = u"  ProductLanguage is empty- was not set! Default '1033' choosed.",
    };
    const Text letter = chooseLanguage(session, *component, productLanguage, kLanguageTexts, log);

    const Text key(kCompSetupKey);
    HKEY opened = 0;
    // Opens but does not create: a missing key ends in the logged branch, and the installation
    // still goes on.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | component->componentView(), &opened) !=
        ERROR_SUCCESS) {
        log->WriteLog(0, kLanguageColumn, u" Cannot open/write key: %s", key);
    } else {
        if (component->Setup64)
            log->WriteLog(12, kLanguageColumn, u"      open Registry Key:  %s", key);
        else
            log->WriteLog(12, kLanguageColumn, u"      open Registry Key:  %s  (32bit)", key);
        // The size is in bytes and includes the terminator, as REG_SZ requires: one letter gives
        // (1 + 1) * 2 = 4.
        RegSetValueExW(opened, u"SetupLanguage", 0, REG_SZ, letter.c_str(),
                       static_cast<DWORD>((letter.size() + 1) * sizeof(char16_t)));
        log->WriteLog(12, kLanguageColumn, u"      set language  %s  in Registry", letter);
        RegCloseKey(opened);
    }
    // Set even when the registry could not be written, so the component object has its letter in
    // either case.
    component->LanguageLetter = letter;
    return 0;
}

} // namespace setup
