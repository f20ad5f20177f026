// One shared component that a product installs beside others: its identity from Version.ini, where its setup lies,
// the client on whose behalf it runs, its logs and prompts. A driver makes one per listed component and action run.
#pragma once

#include "host/registry/types.h"
#include "installer/msi.h"
#include "setup/actions/log/runtime_log_file.h"
#include "setup/actions/msi/version.h"

#include <list>
#include <map>

namespace host {
class Module;
}

namespace setup {

/// HKLM key through which a run hands its client and language to a component setup and gets its result back.
inline constexpr TextView kCompSetupKey = u"SOFTWARE\\Vandrell\\Shared Tools\\CompSetup";
inline constexpr TextView kInternalClient = u"__INTERNAL_CLIENT";
inline constexpr TextView kSharedToolsKey = u"Software\\Vandrell\\Shared Tools\\";

class CComponentSetup {
public:
    CComponentSetup();
    CComponentSetup(const CComponentSetup&) = delete;
    CComponentSetup& operator=(const CComponentSetup&) = delete;
    virtual ~CComponentSetup() = default;

    /// 0 read; -1 a required key is empty (the rest is still read); -2 no file; -4 not a component's file.
    int ReadVersionIniFile(const Text& path);
    int LocateInstallerProductKey();
    void ResetCompSetupKey();
    Text GetPrompt(const Text& number) const;

    /// 1 registered; 2 registered and known to the installer; 0 not registered; -1 only installer remains; a
    /// positive error when the installer's library does not load.
    int IsComponentInstalled(MSIHANDLE session, CVersion& installed);
    /// -1 when the installer's registration key of the product exists, else 0.
    int CanMSI_Rests_found();
    bool InstLowerThanNew(CVersion installed, CVersion newRelease, bool overwriteSameRelease);
    Text CompReadSuccess();
    LSTATUS SetSetupSucceeded(const Text& value);

    /// 1000 cancelled, an older release is still there; 0 skipped, only the client entry is added; otherwise the
    /// result of LaunchComponentForInstallation.
    int Install(MSIHANDLE session);
    /// Runs the component's setup nested, through msiexec (session 0) or as a program, and judges its outcome: 0
    /// success; the number the component left in SetupSucceeded; the run's own code when it failed and the component
    /// reported nothing; -1 when the exchange key failed; the error of a missing installer function.
    int LaunchComponentForInstallation(MSIHANDLE session);
    /// Gives the component's installer registration a SourceList with the package's name.
    void AddPatchSourceLists();

    /// When the product goes: its client entry goes, and the component with its last client. 0 nothing to do or
    /// done; -5 no session; -1 the product is no client; else the result of the deletion or of the removal.
    int DeinstallInstalledVersion(MSIHANDLE session, const Text& parentProductCode);
    /// Before an update: an older (or, to be overwritten, equal) release goes, its clients saved for the new one.
    /// 0 nothing removed, else the result of LaunchComponentForDeinstallation.
    int DeinstallOldVersion(MSIHANDLE session, const Text& parentProductCode);
    /// Removes the component nested, through msiexec, or by its registered uninstall command: 0 done; the result of
    /// the run; 100 no uninstall command; -2 still installed afterwards; the error of a missing installer function.
    int LaunchComponentForDeinstallation(MSIHANDLE session, bool preRemoval);
    /// Reinstalls a damaged installer registration through msiexec, so that it can be removed cleanly; 0.
    int LaunchMSIForRepair(int skip);

    // The clients: the Clients key of the component, the exchange value Client, the installer's own list and the
    // session's table RVTCompClients, which carries them from the removal of an old release to the new one.
    void CompSaveClients(bool deleteAfterSaving);
    void CompRestoreClients();
    int CompGetClientCount(int& count, const Text& clientName, bool& isClient, bool& registered);
    LSTATUS AddClientEntry();
    LSTATUS CompDeleteClient();
    void CompSetClient();
    int CompEmptyClient();
    int CompDeleteClientinCompSetup();
    /// Empties the exchange value Client when it still names this client; 0, else the registry's error.
    int CompReleaseOwnClient();
    void MSICompSetClients(const Text& parentProductCode);
    int MSIDeleteClients();
    /// Whether the installer's own list of the component's clients names the product as the one that removes it.
    bool isRemovalApprovedFor(const Text& parentProductCode);
    int MSISaveClientsToTable(MSIHANDLE session);
    int MSIReadClientsFromTable(MSIHANDLE session);

    Text componentKey() const { return Text(kSharedToolsKey) + RegKey; }
    Text clientsKey() const { return componentKey() + u"\\Clients"; }

    /// KEY_WOW64_64KEY for a 64-bit component, else KEY_WOW64_32KEY.
    REGSAM componentView() const;

    CLogFile ComponentLog;
    CRuntimeLogFile SetupLog;
    bool OverwriteSameRel = true;
    bool UseMSI_ForClientMove = true;
    bool UpdateMode = false;
    Text SetupFile;
    Text ClientName;
    Text ComponentName;
    Text Name;
    Text ProductCode;
    Text Version;
    Text Release;
    CVersion NewRelease;
    Text RegKey;
    bool Setup64 = false;
    Text ComponentFolder;
    Text MsiArguments;
    Text LogFileName;
    bool UseMsiLogFile = false;
    bool IsMsi = false;
    Text LanguageLetter;
    Text WindowsFolder;
    Text MsiLogFolder;
    Text MsiLogSwitch;
    std::list<Text> SavedClients;
    HKEY ProductsRoot = HKEY_LOCAL_MACHINE;
    Text ProductsKey;
    std::map<Text, Text> Prompts;
    bool Os64Bit = false;

protected:
    /// KEY_WOW64_64KEY when the machine is 64-bit, else the default view.
    REGSAM productsView() const;

private:
    void Internal_AddPatchSourceList(const Text& base);
    int runNestedInstallation(MSIHANDLE session, bool& missingFunction);
    int runMsiexecInstallation();
    int runSetupProgram();
    void removeTransform();
    int judgeOutcome(int runResult);
    int removeForUpdate(MSIHANDLE session, const Text& parentProductCode, bool remainsOnly);
    int runNestedRemoval(MSIHANDLE session, const host::Module& msi, Text& logFile, bool& missingFunction);
    int runOlderRemoval(int ret, bool msiLoaded);
    /// The LogFile that the component's registration names; empty when there is none.
    Text componentLogFile(TextView function, REGSAM access);
    void writeExchangeValue(TextView function, const char16_t* name, const Text& value);
    /// Tells the component whether it runs as an update of a release whose clients were saved.
    void writeUpdateMode(TextView function);
};

} // namespace setup
