// Installing a component setup: the choice between cancel, skip, install and reinstall, the three ways a component's
// setup is run (nested in the running installation, through msiexec, or as an older setup program), and the outcome
// that the component leaves in the exchange key.
#include "host/modules.h"
#include "host/registry/registry.h"
#include "installer/machine.h"
#include "setup/actions/comp/component_run.h"
#include "setup/actions/comp/component_setup.h"
#include "setup/actions/comp/progress_messages.h"
#include "setup/actions/program_start.h"
#include "setup/actions/util/file_operations.h"
#include "setup/actions/util/system_values.h"

namespace setup {
namespace {

constexpr TextView kInstallColumn = u"CCompSetup::Install";
constexpr TextView kLaunchColumn = u"::LaunchComponentForInstallation";
constexpr int kCancelled = 1000;
constexpr int kModuleNotFound = 126;
constexpr int kProcedureNotFound = 127;
constexpr DWORD kProgramStartPause = 3000;
constexpr DWORD kCompletionPoll = 500;
constexpr DWORD kCompletionPatience = 90000;
constexpr DWORD kEmptyTextSize = 2;
constexpr TextView kReinstall = u" REINSTALL=ALL REINSTALLMODE=vemus";

/// The exit codes after which a component's report of success is believed.
bool runSucceeded(int code)
{
    return code == 0 || code == 3010 || code == 1641 || code == 3011;
}

bool reportsSuccess(const Text& value)
{
    return value == u"1" || value == u"2";
}

Text productName(MSIHANDLE session)
{
    return readProperty(session, u"ProductName", 1024).value_or(Text());
}

} // namespace

void CComponentSetup::writeExchangeValue(TextView function, const char16_t* name, const Text& value)
{
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Text(kCompSetupKey).c_str(), 0, kComponentReadWrite | componentView(),
                      &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(0, function, u"    Regkey opening failed: %s", Text(kCompSetupKey));
        return;
    }
    writeTextValue(opened, name, value);
    RegCloseKey(opened);
}

void CComponentSetup::writeUpdateMode(TextView function)
{
    const Text exchange(kCompSetupKey);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, exchange.c_str(), 0, kComponentReadWrite | componentView(), &opened) !=
        ERROR_SUCCESS)
        return;
    SetupLog.WriteLog(12, function, Text(u"    set registry UpdateMode= %s") + Text(viewNote(Setup64)), exchange);
    writeTextValue(opened, u"UpdateMode", UpdateMode ? u"YES" : u"NO");
    RegCloseKey(opened);
}

int CComponentSetup::Install(MSIHANDLE session)
{
    ResetCompSetupKey();
    // The reset leaves the language "0"; the component is to get the one that the driver chose.
    if (!LanguageLetter.empty())
        writeExchangeValue(kInstallColumn, u"SetupLanguage", LanguageLetter);
    CVersion installed;
    const int state = IsComponentInstalled(session, installed);
    Os64Bit = !readProperty(session, u"VersionNT64").value_or(Text()).empty();
    const Text product = productName(session);
    SetupLog.WriteLog(9, kInstallColumn, u"  read Property  ProductName= %s", product);

    const Text separatorColumn(35, u'=');
    const Text separator(70, u'=');
    ComponentLog.WriteLogPlain(9, u"");
    ComponentLog.WriteLog(9, separatorColumn, separator);
    ComponentLog.WriteLog(9, u"    Install by Product Setup", u"  called to Install by %s   %s", product, dateText());
    ComponentLog.WriteLog(9, separatorColumn, separator);

    bool reinstall = state < 0;
    if (state > 0) {
        if (InstLowerThanNew(installed, NewRelease, OverwriteSameRel)) {
            SetupLog.WriteLog(9, kInstallColumn, u"    Component still installed.");
            SetupLog.WriteLog(0, kInstallColumn, u"    Cancel Installation !!!");
            ComponentLog.WriteLog(0, kInstallColumn, u"    Cancel Installation !!!   Component still installed");
            CompRestoreClients();
            AddClientEntry();
            return kCancelled;
        }
        const bool equal = installed == NewRelease;
        if (!equal && UseMSI_ForClientMove) {
            SetupLog.WriteLog(9, kInstallColumn,
                              u"    Newer installed release of component found: upgrade from  %s  to  %s",
                              installed.m_strVersion, Release);
            SetupLog.WriteLog(
                9, kInstallColumn,
                u"    Component will be installed without overwriting: Only new client entries will be noted.");
            reinstall = state == 2;
        } else {
            SetupLog.WriteLog(9, kInstallColumn,
                              equal ? u"    Equal component release installed:  %s - actual release of this setup:  %s"
                                    : u"    Newer component release installed:  %s - actual release of this setup:  %s",
                              installed.m_strVersion, Release);
            SetupLog.WriteLog(
                9, kInstallColumn,
                u"    Installation skipped without starting Windows Installer: Only new client entry will be added");
            if (!equalsNoCase(ComponentLog.GetFilePath(), SetupLog.GetFilePath())) {
                ComponentLog.WriteLog(
                    9, kInstallColumn,
                    u"    Installation skipped without starting Windows Installer:  Equal component release installed");
                ComponentLog.WriteLog(9, kInstallColumn, u"    Only new client  %s  will be added", product);
            }
            AddClientEntry();
            SetSetupSucceeded(u"2");
            const Text key(kCompSetupKey);
            SetupLog.WriteLog(12, kInstallColumn, Text(u"    read from registry key: %s") + Text(viewNote(Setup64)),
                              key);
            HKEY opened = 0;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kComponentReadWrite | componentView(), &opened) ==
                ERROR_SUCCESS) {
                writeTextValue(opened, u"Restart", u"0");
                writeTextValue(opened, u"ComponentEntry", RegKey);
                writeTextValue(opened, u"LogFile", WindowsFolder + LogFileName);
                RegCloseKey(opened);
            }
            CompEmptyClient();
            return 0;
        }
    } else if (state == 0) {
        SetupLog.WriteLog(9, kInstallColumn, u"    CompSetup not installed: Will install it...");
    }
    if (reinstall)
        MsiArguments += kReinstall;
    if (!SavedClients.empty()) {
        SetupLog.WriteLog(9, kInstallColumn, u"    Clients found;  Updatemode");
        UpdateMode = true;
    }

    const int result = LaunchComponentForInstallation(session);
    if (result != 0) {
        SetupLog.WriteLog(1, kInstallColumn, u"    Installation ended NOT normally.  ReturnValue=%d", result);
        ComponentLog.WriteLog(1, kInstallColumn, u"    Installation ended NOT normally.  ReturnValue=%d", result);
    }
    if (session) {
        MSIDeleteClients();
        MSIReadClientsFromTable(session);
    }
    CompRestoreClients();
    return result;
}

int CComponentSetup::LaunchComponentForInstallation(MSIHANDLE session)
{
    CompSetClient();
    int ret = 0;
    if (!IsMsi) {
        ret = runSetupProgram();
    } else {
        AddPatchSourceLists();
        if (!session) {
            ret = runMsiexecInstallation();
        } else {
            bool missingFunction = false;
            ret = runNestedInstallation(session, missingFunction);
            if (missingFunction)
                return ret;
            removeTransform();
        }
    }
    return judgeOutcome(ret);
}

int CComponentSetup::runNestedInstallation(MSIHANDLE session, bool& missingFunction)
{
    Os64Bit = !readProperty(session, u"VersionNT64").value_or(Text()).empty();
    const host::Module msi("msi.dll");
    if (!msi) {
        SetupLog.WriteLog(0, kLaunchColumn, u"    LoadLibrary Msi.dll  Failed;  ReturnValue=%d", kModuleNotFound);
        return kModuleNotFound;
    }
    writeUpdateMode(kLaunchColumn);
    const Text action = u"Comp_Inst_" + ComponentName;
    SetupLog.WriteLog(7, kLaunchColumn,
                      u"  START Installation:  %s\n\n==> Start CompSetup installation (nested MSI) and wait -----",
                      action);
    ResetProgressBar(session, 2, &SetupLog);
    AdvanceProgressBar(session);
    SendTextToProgressBar(session, u"", u"Component Installation: " + ComponentName, u"", &SetupLog);
    const auto doAction = msi.find<UINT(MSIHANDLE, const char16_t*)>("MsiDoActionW");
    if (!doAction) {
        SetupLog.WriteLog(0, kLaunchColumn, u"    GetProcAddress  Failed;  ReturnValue=%d", kProcedureNotFound);
        missingFunction = true;
        return kProcedureNotFound;
    }
    const int ret = static_cast<int>(doAction(session, action.c_str()));

    SetupLog.WriteLog(12, kLaunchColumn, Text(u"    read from registry key: %s") + Text(viewNote(Setup64)),
                      componentKey());
    const Text logFile = componentLogFile(kLaunchColumn, KEY_READ);
    SetupLog.WriteLog(9, kLaunchColumn, u"    Component Logfile: %s", logFile);
    if (!logFile.empty()) {
        const Text product = productName(session);
        const Text end =
            ret == 0 ? formatText(u"%s --- END Installation: back to %s    %s",
                                  std::vector<FormatArgument>{clockText(), product, dateText()})
                     : formatText(u"%s --- END Installation: back to %s  with ReturnValue=%d    %s",
                                  std::vector<FormatArgument>{clockText(), product, formatArgument(ret), dateText()});
        if (!appendToFile(logFile, noteFrame() + end + noteFrame() + u"\n\n"))
            SetupLog.WriteLog(12, kLaunchColumn, u"    Component Logfile cannot open");
    }
    SetupLog.WriteLog(7, kLaunchColumn, u"\n<== return from CompSetup Installation  --------------------\n");
    SetupLog.WriteLog(9, kLaunchColumn, u"  END   Custom Action for CompSetup: %s   ReturnValue=%d", action, ret);
    return ret;
}

Text CComponentSetup::componentLogFile(TextView function, REGSAM access)
{
    const Text key = componentKey();
    HKEY opened = 0;
    const LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, access | componentView(), &opened);
    if (status != ERROR_SUCCESS) {
        SetupLog.WriteLog(12, function, u"    RegOpenKeyEx failed: cannot read %s from  HKLM\\%s   ReturnValue= %d",
                          u"LogFile", key, status);
        return {};
    }
    std::vector<char16_t> buffer(2049, 0);
    DWORD size = 2048 * 2;
    const LSTATUS read = RegQueryValueExW(opened, u"LogFile", nullptr, nullptr, buffer.data(), &size);
    RegCloseKey(opened);
    if (read != ERROR_SUCCESS) {
        SetupLog.WriteLog(12, function, u"    cannot read Registry %s  from  HKLM\\%s   ReturnValue= %d", u"LogFile",
                          key, read);
        return {};
    }
    return Text(buffer.data());
}

// The installer keeps a transform of the component in a folder of its cache. Only a folder below that cache is
// removed: the value may name a file anywhere, and its folder may be the source medium or a drive's root.
void CComponentSetup::removeTransform()
{
    const Text products = ProductsKey + u"\\" + PackGuid(ProductCode);
    const Text packageCode =
        readTextValue(ProductsRoot, products, u"PackageCode", 1024, KEY_READ | productsView()).value_or(Text());
    SetupLog.WriteLog(9, kLaunchColumn, u"    read CompSetup ProductCodeAsRegKey= %s  from RegKey: %s", packageCode,
                      products);
    const Text registered =
        readTextValue(HKEY_LOCAL_MACHINE, componentKey(), u"PackageCode", 1024, KEY_READ).value_or(Text());
    SetupLog.WriteLog(9, kLaunchColumn,
                      u"    read RegValue PackageCode= %s from RegKey: %s   (MsiProductCodeAsRegKey= %s)", registered,
                      componentKey(), PackGuid(registered));

    const Text transform =
        readTextValue(ProductsRoot, products, u"Transforms", 2048, KEY_READ | productsView()).value_or(Text());
    if (!transform.empty()) {
        SetupLog.WriteLog(10, kLaunchColumn, u"    Transformfile read from registry: %s", transform);
        HKEY opened = 0;
        constexpr REGSAM kChange = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_DELETE | KEY_READ;
        if (RegOpenKeyExW(ProductsRoot, products.c_str(), 0, kChange | productsView(), &opened) == ERROR_SUCCESS) {
            if (RegDeleteValueW(opened, u"Transforms") == ERROR_SUCCESS)
                SetupLog.WriteLog(10, kLaunchColumn, u"    Transform deleted successfully (in: %s)", products);
            else
                SetupLog.WriteLog(0, kLaunchColumn, u"    Couldn\u00B4t delete transform in %s!", products);
            RegCloseKey(opened);
        } else {
            SetupLog.WriteLog(0, kLaunchColumn, u"    Couldn\u00B4t delete transform because of key opening failed: %s",
                              products);
        }
        if (IS(kExists, transform, &SetupLog) == 1) {
            Text folder;
            GetPathPart(folder, transform, kParentPart, &SetupLog);
            folder = withoutTrailingBackslashes(folder);
            SetupLog.WriteLog(10, kLaunchColumn, u"    Path to delete: %s", folder);
            if (installer::isBelow(folder, WindowsFolder + u"Installer\\"))
                DeleteDirectory(folder, true);
            if (folder.empty() || IS(kExists, folder, &SetupLog) == 1)
                SetupLog.WriteLog(2, kLaunchColumn, u"    Path could not be deleted: %s", folder);
        }
    }
    // A folder of the product's code beside the cache, which a former layout left.
    if (isGuid(ProductCode)) {
        const Text folder = WindowsFolder + u"Installer" + ProductCode;
        DeleteDirectory(folder, true);
        if (IS(kIsFolder, folder, &SetupLog) == 1)
            SetupLog.WriteLog(2, kLaunchColumn, u"    Path could not be deleted: %s", folder);
    }
}

int CComponentSetup::runMsiexecInstallation()
{
    MsiArguments = toUpperText(MsiArguments);
    if (MsiArguments.find(u"REINSTALL=ALL") != Text::npos)
        SetupLog.WriteLog(9, kLaunchColumn, u"  Component will be installed using 'REINSTALL' mode.");
    Text command = u"msiexec.exe /i \"" + ComponentFolder + SetupFile + u"\"  " + MsiArguments;
    SetupLog.WriteLog(9, kLaunchColumn, u"  Launch installation: %s", command);
    command += u" RVT_CALLED_EXTERNAL=1";
    if (UpdateMode)
        command += u" UPDATEMODE=1";
    const int ret = static_cast<int>(Call_msiexec(command, u"", &SetupLog));
    SetupLog.WriteLog(7, kLaunchColumn, Text(80, u'='));

    const Text exchange(kCompSetupKey);
    SetupLog.WriteLog(12, kLaunchColumn, Text(u"    set MsiReturn to key: %s") + Text(viewNote(Setup64)), exchange);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, exchange.c_str(), 0, kComponentReadWrite | componentView(), &opened) ==
        ERROR_SUCCESS) {
        writeTextValue(opened, u"MsiReturn", decimal(ret));
        SetupLog.WriteLog(7, kLaunchColumn, u"  MSI ReturnValue (0 = OK): %s", decimal(ret));
        RegCloseKey(opened);
    }
    return ret;
}

// An older setup program reports its end by emptying the exchange value Client; the user is asked every 90 seconds
// whether to go on waiting for it. Once the program and all that it started have ended, nothing can empty the value
// any more: the wait ends as if the user had given up.
int CComponentSetup::runSetupProgram()
{
    installer::sleepFor(kProgramStartPause);
    // Quoted, so that a blank in a folder's name cannot start another program.
    const Text command = u"\"" + ComponentFolder + SetupFile + u"\"";
    SetupLog.WriteLog(9, kLaunchColumn, u"  START Launch EXE: %s...\n--IS55 CompSetup installation--", command);
    int processGroup = 0;
    int ret = static_cast<int>(callExeInOwnGroup(command, &SetupLog, processGroup));
    SetupLog.WriteLog(9, kLaunchColumn, u"  END Launch EXE  ReturnValue=%d", ret);
    const bool programEnded = ret != static_cast<int>(kStillRunningAfterTimeout);

    const Text exchange(kCompSetupKey);
    DWORD elapsed = 0;
    DWORD size = 0;
    for (bool waiting = true; waiting;) {
        if (elapsed >= kCompletionPatience) {
            SetupLog.WriteLogPlain(2, u"    Timeout while waiting on componentsetup ...!");
            elapsed = 0;
            if (installer::askYesNo(GetPrompt(u"5018"), u"Setup") == installer::kIdNo) {
                SetupLog.WriteLogPlain(1, u"    Timeout launching componentsetup (skip by User)!");
                ret = static_cast<int>(kStillRunningAfterTimeout);
                waiting = false;
                CompEmptyClient();
            }
        }
        installer::sleepFor(kCompletionPoll);
        elapsed += kCompletionPoll;
        // Asked before the value is read, so that the value read is the last one there will be.
        const bool isFinal = programEnded && !installer::isGroupRunning(processGroup);
        HKEY opened = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, exchange.c_str(), 0, KEY_READ | componentView(), &opened) ==
            ERROR_SUCCESS) {
            size = 0;
            RegQueryValueExW(opened, u"Client", nullptr, nullptr, nullptr, &size);
            RegCloseKey(opened);
        }
        if (size == kEmptyTextSize) {
            waiting = false;
        } else if (isFinal && waiting) {
            SetupLog.WriteLogPlain(2, u"    Componentsetup has ended without emptying its client entry ...!");
            SetupLog.WriteLogPlain(1, u"    Stopped waiting on componentsetup (ended without report)!");
            ret = static_cast<int>(kStillRunningAfterTimeout);
            waiting = false;
            CompEmptyClient();
        }
    }
    return ret;
}

int CComponentSetup::judgeOutcome(int ret)
{
    const Text succeeded = CompReadSuccess();
    SetupLog.WriteLog(9, kLaunchColumn, u"    GetRegValue: SetupSucceeded= %s  (1 or 2 would be OK)", succeeded);
    const Text exchange(kCompSetupKey);
    int result = 0;
    if (runSucceeded(ret)) {
        result = reportsSuccess(succeeded) ? 0 : toInt(succeeded);
    } else if (reportsSuccess(succeeded)) {
        result = toInt(succeeded);
        SetupLog.WriteLog(12, kLaunchColumn, Text(u"    set SetupSucceeded to key: %s") + Text(viewNote(Setup64)),
                          exchange);
        HKEY opened = 0;
        const LSTATUS status =
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, exchange.c_str(), 0, kComponentReadWrite | componentView(), &opened);
        if (status == ERROR_SUCCESS) {
            SetupLog.WriteLogPlain(1, u"    Setup finished but an unknown problem encountered while waiting.");
            writeTextValue(opened, u"SetupSucceeded", u"-10");
            RegCloseKey(opened);
        } else {
            SetupLog.WriteLog(
                1, kLaunchColumn,
                u"    Setup finished but an unknown problem encountered:  'CompSetup' is empty - Ret.code: %d!",
                status);
            result = -1;
        }
    } else {
        // The driver judges the component by its report alone, so a run that failed without one counts as none.
        result = toInt(succeeded);
    }

    if (IsMsi) {
        SetupLog.WriteLog(12, kLaunchColumn, Text(u"    delete Client in Registrykey: %s") + Text(viewNote(Setup64)),
                          exchange);
        HKEY opened = 0;
        const LSTATUS status =
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, exchange.c_str(), 0, kComponentReadWrite | componentView(), &opened);
        if (status != ERROR_SUCCESS) {
            SetupLog.WriteLog(
                1, kLaunchColumn,
                u"    Setup finished but an unknown problem encountered:  'CompSetup' is empty - return code: %d!",
                status);
            return -1;
        }
        std::vector<char16_t> client(2049, 0);
        DWORD clientSize = 2048 * 2;
        const LSTATUS read = RegQueryValueExW(opened, u"Client", nullptr, nullptr, client.data(), &clientSize);
        if (read == ERROR_SUCCESS && client[0] != 0) {
            writeTextValue(opened, u"Client", u"");
        } else {
            SetupLog.WriteLog(
                1, kLaunchColumn,
                u"    Setup finished but an unknown problem encountered:  'CompSetup\\Client' is empty - Ret.code: %d!",
                read);
            result = -1;
        }
        RegCloseKey(opened);
    }
    return result;
}

void CComponentSetup::AddPatchSourceLists()
{
    Internal_AddPatchSourceList(u"Software\\Classes\\Installer\\Products");
    Internal_AddPatchSourceList(u"Software\\Microsoft\\Installer\\Products");
}

void CComponentSetup::Internal_AddPatchSourceList(const Text& base)
{
    constexpr TextView kColumn = u"::Internal_AddPatchSourceList";
    const Text key = base + u"\\" + PackGuid(ProductCode);
    const REGSAM access = kComponentReadWrite | productsView();
    HKEY opened = 0;
    if (RegOpenKeyExW(ProductsRoot, key.c_str(), 0, access, &opened) != ERROR_SUCCESS)
        return;
    RegCloseKey(opened);
    const Text sourceList = key + u"\\SourceList";
    if (RegCreateKeyW(ProductsRoot, sourceList.c_str(), &opened) == ERROR_SUCCESS) {
        RegCloseKey(opened);
        SetupLog.WriteLog(10, kColumn, u"    Added  SourceList key  to registry: %s", sourceList);
    } else {
        SetupLog.WriteLog(1, kColumn, u"    Cannot add  SourceList  to registry: %s", sourceList);
    }
    if (RegOpenKeyExW(ProductsRoot, sourceList.c_str(), 0, access, &opened) == ERROR_SUCCESS) {
        writeTextValue(opened, u"PackageName", SetupFile);
        RegCloseKey(opened);
        SetupLog.WriteLog(10, kColumn, u"    Added  SourceList value to registry: %s", SetupFile);
    }
}

} // namespace setup
