// Removing a component setup: when the product goes (the component goes with its last client), before an update
// (an older release goes, its clients kept for the new one), and the repair of an installer registration that the
// maker's registry no longer knows. The removal itself runs nested, through msiexec, or as the uninstall command
// that an older setup program registered.
#include "host/modules.h"
#include "host/registry/registry.h"
#include "installer/machine.h"
#include "setup/actions/comp/component_run.h"
#include "setup/actions/comp/component_setup.h"
#include "setup/actions/comp/progress_messages.h"
#include "setup/actions/program_start.h"
#include "setup/actions/util/pending_renames.h"
#include "setup/actions/util/system_values.h"

#include <vector>

namespace setup {
namespace {

constexpr TextView kInstalledColumn = u"DeinstallInstalledVersion";
constexpr TextView kOldColumn = u"CCompSetup::DeinstallOldVersion";
constexpr TextView kLaunchColumn = u"::LaunchComponentForDeinstallation";
constexpr TextView kRepairColumn = u"CCompSetup::LaunchMSIForRepair";
constexpr int kModuleNotFound = 126;
constexpr int kProcedureNotFound = 127;
constexpr int kNoUninstallCommand = 100;
constexpr int kStillInstalled = -2;
constexpr DWORD kOlderSetupPause = 500;

bool is64BitMachine(MSIHANDLE session)
{
    return !readProperty(session, u"VersionNT64").value_or(Text()).empty();
}

} // namespace

int CComponentSetup::DeinstallInstalledVersion(MSIHANDLE session, const Text& parent)
{
    if (!session) {
        SetupLog.WriteLog(1, kInstalledColumn, u"  no Handle");
        return -5;
    }
    CompReleaseOwnClient();
    LocateInstallerProductKey();
    Os64Bit = is64BitMachine(session);
    if (parent.empty())
        return LaunchComponentForDeinstallation(session, false);
    LocateInstallerProductKey();
    CVersion installed;
    if (IsComponentInstalled(session, installed) == 0)
        return 0;
    int count = 0;
    bool isClient = false;
    bool registered = false;
    CompGetClientCount(count, ClientName, isClient, registered);
    // The installer's own list names the product only once its removal took the last client entry and approved the
    // component's removal: a removal cut off after that goes on with the component, which no product names any more.
    if (count == 0 && isRemovalApprovedFor(parent)) {
        SetupLog.WriteLog(9, kInstalledColumn, u"    Component deinstall conditions approved: %s", RegKey);
        return LaunchComponentForDeinstallation(session, false);
    }
    if (count == 0 || !isClient) {
        SetupLog.WriteLog(9, kInstalledColumn, u"    Client %s is not installed for component: %s", ClientName, RegKey);
        return -1;
    }
    SetupLog.WriteLog(10, kInstalledColumn, u"      delete client: %s", ClientName);
    int result = CompDeleteClient();
    if (count == 1) {
        MSICompSetClients(parent);
        SetupLog.WriteLog(9, kInstalledColumn, u"    Component deinstall conditions approved: %s", RegKey);
        result = LaunchComponentForDeinstallation(session, false);
    }
    return result;
}

int CComponentSetup::DeinstallOldVersion(MSIHANDLE session, const Text& parent)
{
    Os64Bit = is64BitMachine(session);
    LocateInstallerProductKey();
    CVersion installed;
    int state = IsComponentInstalled(session, installed);
    if (state < 0 && !session && !ClientName.empty()) {
        LaunchMSIForRepair(0);
        state = IsComponentInstalled(session, installed);
    }
    if (state > 0 && !ClientName.empty()) {
        if (InstLowerThanNew(installed, NewRelease, OverwriteSameRel)) {
            SetupLog.WriteLog(9, kOldColumn,
                              installed < NewRelease
                                  ? u"    Older component release installed: upgrade from  %s  to  %s"
                                  : u"    Same component release installed: upgrade from  %s  to  %s",
                              installed.m_strVersion, Release);
            SetupLog.WriteLog(10, kOldColumn, u"    Pre-Deinstallation necessary...");
            return removeForUpdate(session, parent, false);
        }
        if (installed == NewRelease) {
            SetupLog.WriteLog(9, kOldColumn, u"    Equal component release installed. Deinstall skipped.");
            return 0;
        }
        SetupLog.WriteLog(9, kOldColumn, u"    Deinstall NOT executed:");
        SetupLog.WriteLog(9, kOldColumn, u"%s",
                          u"  Newer version (" + installed.m_strVersion +
                              u") found installed than version of actual setup: (" + Release + u")");
        return 0;
    }
    if (state < 0) {
        SetupLog.WriteLog(1, kOldColumn,
                          u"    MSI rests recognized; not a clean system! Trying to deinstall the MSI parts..");
        return removeForUpdate(session, parent, true);
    }
    if (state == 0)
        SetupLog.WriteLog(9, kOldColumn, u"    Component not installed. No deinstall necessary.");
    else
        SetupLog.WriteLog(9, kOldColumn,
                          u"    No Deinstall performed because of missing client or internal parameters.");
    return 0;
}

// The renames that Windows is to do at its next start belong to the running setup: they are kept as they were
// before the removal of the old release.
int CComponentSetup::removeForUpdate(MSIHANDLE session, const Text& parent, bool remainsOnly)
{
    CompSaveClients(true);
    MSICompSetClients(parent);
    UpdateMode = true;
    const int saved = SavePendingRenameOp(&SetupLog);
    SetupLog.WriteLog(10, kOldColumn, u"    SavePendingRename: Classification: %d", saved);
    CompSetClient();
    if (remainsOnly) {
        SetupLog.WriteLog(9, kOldColumn,
                          u"---- Sonderf\u00E4lle: MSI Reste entdeckt, obwohl Komponente Vandrell-m\u00E4\u00DFig "
                          u"(Shared Tools) gar nicht installiert scheint");
        SetupLog.WriteLog(9, kOldColumn, u"  BEGIN  --- LaunchComponentForDeinstallation");
    }
    const int result = LaunchComponentForDeinstallation(session, true);
    if (!remainsOnly)
        SetupLog.WriteLog(9, kOldColumn, u"    CompSetup  deinstallation ended.  ReturnValue=%d", result);
    CompDeleteClientinCompSetup();
    if (remainsOnly)
        SetupLog.WriteLog(7, kOldColumn, u"  END  CompSetup deinstallation.   ReturnValue=%d", result);
    const int restored = RestorePendingRenameOp(&SetupLog);
    SetupLog.WriteLog(remainsOnly ? 9 : 10, kOldColumn, u"    RestorePendingRename: Classification: %d", restored);
    return result;
}

int CComponentSetup::LaunchComponentForDeinstallation(MSIHANDLE session, bool preRemoval)
{
    int ret = 0;
    const host::Module msi("msi.dll");
    const auto queryState = msi.find<INSTALLSTATE(const char16_t*)>("MsiQueryProductStateW");
    Text logFile;
    if (msi && session && queryState && queryState(ProductCode.c_str()) == INSTALLSTATE_DEFAULT) {
        bool missingFunction = false;
        ret = runNestedRemoval(session, msi, logFile, missingFunction);
        if (missingFunction)
            return ret;
    } else {
        SetupLog.WriteLog(9, kLaunchColumn,
                          u"    Is it an old Installshield5.5 setup without MSI ?  ==> use RIZOZ deinstall string");
        installer::sleepFor(kOlderSetupPause);
        if (CanMSI_Rests_found() == -1 && !session) {
            Text command =
                u"msiexec.exe /x " + ProductCode + (preRemoval ? u" /qn  RVT_DEINST=Pre" : u" /qn  RVT_DEINST=1");
            if (UpdateMode)
                command += u" UPDATEMODE=1";
            if (UseMsiLogFile && LogFileName.size() > 3) {
                std::error_code ignored;
                std::filesystem::create_directories(installer::hostPath(WindowsFolder + u"Setup\\Logfiles"), ignored);
                command += u" " + MsiLogSwitch + u" \"" + MsiLogFolder + withoutExtension(LogFileName) +
                           u"_msi_uninst_intern.txt\"";
            }
            SetupLog.WriteLog(9, kLaunchColumn, u"  Launch deinstallation by MSI: %s", command);
            ret = static_cast<int>(Call_msiexec(command, u"", &SetupLog));
            SetupLog.WriteLog(7, kLaunchColumn, Text(80, u'='));
        }
        ret = runOlderRemoval(ret, static_cast<bool>(msi));
    }
    if (!msi) {
        SetupLog.WriteLog(0, kLaunchColumn, u"    LoadLibrary msi.dll  Failed;  ReturnValue=%d", kModuleNotFound);
        ret = kModuleNotFound;
    }

    const Text succeeded = CompReadSuccess();
    SetupLog.WriteLog(9, kLaunchColumn, u"    GetRegValue: SetupSucceeded= %s  (1 or 2 would be OK)", succeeded);
    if (!succeeded.empty() && succeeded != u"0") {
        SetupLog.WriteLog(1, kLaunchColumn,
                          u"==> A problem was detected.  For more info see componenten-setup logfile");
        SetupLog.MsiIncreaseProperty(u"RVT_COMP_ERROR");
    }
    CVersion installed;
    if (IsComponentInstalled(session, installed) != 0) {
        SetupLog.WriteLog(0, kLaunchColumn, u"  DeInstallation faild !!! ");
        if (!logFile.empty() &&
            !appendToFile(logFile, clockText() +
                                       u" RVT_ERROR |  DeInstallation faild !!!   for more details see MSI-Prooduct "
                                       u"logfile under sytem temp\n\n\n"))
            SetupLog.WriteLog(12, kLaunchColumn, u"    Component Logfile cannot open");
        ret = kStillInstalled;
    }
    return ret;
}

int CComponentSetup::runNestedRemoval(MSIHANDLE session, const host::Module& msi, Text& logFile, bool& missingFunction)
{
    Os64Bit = is64BitMachine(session);
    writeUpdateMode(kLaunchColumn);
    logFile = componentLogFile(kLaunchColumn, kComponentReadWrite);
    SetupLog.WriteLog(9, kLaunchColumn, u"    Component Logfile: %s", logFile);
    const Text product = readProperty(session, u"ProductName", 1024).value_or(Text());
    const auto note = [&](const Text& line, TextView after) {
        if (!logFile.empty() && !appendToFile(logFile, noteFrame() + line + noteFrame() + Text(after)))
            SetupLog.WriteLog(12, kLaunchColumn, u"    Component Logfile cannot open");
    };
    note(formatText(u"%s --- called to Uninstall by %s   %s",
                    std::vector<FormatArgument>{clockText(), product, dateText()}),
         u"");

    const Text action = u"Comp_Deinst_" + ComponentName;
    SetupLog.WriteLog(7, kLaunchColumn,
                      u"  START DeInstallation: %s\n\n==> Start CompSetup uninstallation (nested MSI) ----------",
                      action);
    SendTextToProgressBar(session, u"", u"Component Deinstallation: " + ComponentName, u"", &SetupLog);
    const auto doAction = msi.find<UINT(MSIHANDLE, const char16_t*)>("MsiDoActionW");
    if (!doAction) {
        SetupLog.WriteLog(0, kLaunchColumn, u"    GetProcAddress  Failed;  ReturnValue=%d", kProcedureNotFound);
        missingFunction = true;
        return kProcedureNotFound;
    }
    const int ret = static_cast<int>(doAction(session, action.c_str()));
    note(ret == 0 ? formatText(u"%s --- END Uninstallation: back to %s    %s",
                               std::vector<FormatArgument>{clockText(), product, dateText()})
                  : formatText(u"%s --- END Uninstallation: back to %s  with ReturnValue=%d    %s",
                               std::vector<FormatArgument>{clockText(), product, formatArgument(ret), dateText()}),
         u"\n");
    SetupLog.WriteLog(7, kLaunchColumn, u"\n<== return from CompSetup uninstallation  -----------------\n");
    SetupLog.WriteLog(9, kLaunchColumn, u"  END CompSetup Deinstallation Custom Action: %s  ReturnValue=%d", action,
                      ret);
    return ret;
}

// The uninstall command that an older setup program registered; it is run whatever came before, and a component
// without one gives 100.
int CComponentSetup::runOlderRemoval(int ret, bool msiLoaded)
{
    const Text key = componentKey();
    SetupLog.WriteLog(12, kLaunchColumn, Text(u"    read UninstallString from %s") + Text(viewNote(Setup64)), key);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | componentView(), &opened) != ERROR_SUCCESS)
        return ret;
    std::vector<char16_t> buffer(2049, 0);
    DWORD size = 2048 * 2;
    const LSTATUS read = RegQueryValueExW(opened, u"UninstallString", nullptr, nullptr, buffer.data(), &size);
    RegCloseKey(opened);
    if (read != ERROR_SUCCESS)
        return kNoUninstallCommand;
    const Text command(buffer.data());
    SetupLog.WriteLog(9, kLaunchColumn,
                      u"  START Launch old deinstallation: %s - Lang: %s ...\n\n==> Start CompSetup Deinstallation and "
                      u"wait --",
                      command, LanguageLetter);
    ret = static_cast<int>(Call_exe(command, u"", &SetupLog));
    SetupLog.WriteLog(9, kLaunchColumn, u"  END old deinstallation CompSetup:  ReturnValue=%d", ret);
    if (!msiLoaded)
        SetupLog.WriteLog(7, kLaunchColumn, Text(80, u'='));
    return ret;
}

int CComponentSetup::LaunchMSIForRepair(int skip)
{
    if (skip != 0)
        return 0;
    Text command = u"msiexec.exe /i " + ProductCode + u" /qn RVT_CALLED_EXTERNAL=1 REINSTALL=ALL REINSTALLMODE=mus";
    if (UseMsiLogFile && LogFileName.size() > 3)
        command +=
            u" " + MsiLogSwitch + u" \"" + MsiLogFolder + withoutExtension(LogFileName) + u"_msi_repair_intern\" ";
    SetupLog.WriteLog(9, kRepairColumn, u"  Launch repair: %s", command);
    if (!command.ends_with(u' '))
        command += u' ';
    command += u"RVT_CALLED_EXTERNAL=1";
    if (ClientName.empty())
        ClientName = Text(kInternalClient);
    CompSetClient();
    const int ret = static_cast<int>(Call_msiexec(command, u"", &SetupLog));
    SetupLog.WriteLog(7, kRepairColumn, Text(80, u'='));
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Text(kCompSetupKey).c_str(), 0, kComponentReadWrite | componentView(),
                      &opened) == ERROR_SUCCESS) {
        writeTextValue(opened, u"MsiReturn", decimal(ret));
        SetupLog.WriteLog(7, kRepairColumn, u"  MSI ReturnValue (0 = OK): %s", decimal(ret));
        RegCloseKey(opened);
    }
    return 0;
}

} // namespace setup
