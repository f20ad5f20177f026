#include "setup/actions/comp/component_setup.h"

#include "host/modules.h"
#include "host/registry/registry.h"
#include "setup/actions/comp/component_run.h"
#include "setup/actions/util/file_operations.h"
#include "setup/actions/util/system_values.h"

#include <filesystem>
#include <vector>

namespace setup {
namespace {

constexpr REGSAM kReadWrite = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
constexpr TextView kMachineProducts = u"Software\\Classes\\Installer\\Products";
constexpr TextView kUserProducts = u"Software\\Microsoft\\Installer\\Products";
constexpr TextView kIdentification = u"IDENTIFICATION";

void setText(HKEY key, const Text& name, const Text& value)
{
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
}

/// A text value read into a buffer of the given number of characters; nothing when it is missing.
std::optional<Text> queryText(HKEY key, const Text& name, DWORD characters)
{
    std::vector<char16_t> buffer(characters + 1, 0);
    DWORD size = characters * 2;
    if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, buffer.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    return Text(buffer.data());
}

bool keyOpens(HKEY root, const Text& key, REGSAM access)
{
    HKEY opened = 0;
    if (RegOpenKeyExW(root, key.c_str(), 0, access, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

Text iniValue(const Text& file, TextView key)
{
    Text value;
    GetProfString(file, Text(kIdentification), Text(key), value);
    return value;
}

// The five languages of the product setup, by their letter.
constexpr std::pair<TextView, TextView> kPrompts[] = {
    {u"5018A", u"Ein externer Proze\u00DF des Setups hat seit l\u00E4ngerer Zeit nicht geantwortet. Es wird empfohlen, "
               u"noch etwas weiter zu warten.\nM\u00F6chten Sie weiter warten?"},
    {u"5018B", u"An external setup process has not responded for a long time. It is recommended that you wait a little "
               u"longer. Do you want to continue waiting?\n"},
    {u"5018C", u"Un processus externe de Setup n\u2019a pas r\u00E9pondu. Il est dans ce cas conseill\u00E9 "
               u"d\u2019attendre encore.\nVoulez-vous encore attendre ?"},
    {u"5018D", u"Un proceso externo del Setup lleva tiempo sin dar respuesta. Se recomienda seguir esperando.\n"
               u"\u00BFDesea seguir esperando?"},
    {u"5018E", u"Un processo esterno al setup non reagisce. Si consiglia di attendere ancora per qualche minuto.\n"
               u"Si vuole attendere?"},
};

} // namespace

CComponentSetup::CComponentSetup()
{
    for (const auto& [key, text] : kPrompts)
        Prompts.emplace(Text(key), Text(text));
    ResetCompSetupKey();
    MsiLogSwitch = u"/L*v";
    GetWinFolder(WindowsFolder, &SetupLog);
    MsiLogFolder = WindowsFolder + u"Setup\\Logfiles\\";
    ProductsKey = Text(kMachineProducts);
}

REGSAM CComponentSetup::componentView() const
{
    return Setup64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

REGSAM CComponentSetup::productsView() const
{
    return Os64Bit ? KEY_WOW64_64KEY : 0;
}

Text CComponentSetup::GetPrompt(const Text& number) const
{
    const auto found = Prompts.find(number + LanguageLetter);
    return found == Prompts.end() ? Text() : found->second;
}

void CComponentSetup::ResetCompSetupKey()
{
    // The component reports in its own view; at construction that is the 32-bit one.
    const Text key(kCompSetupKey);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS) {
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, kReadWrite | componentView(), nullptr,
                            &opened, nullptr) == ERROR_SUCCESS)
            RegCloseKey(opened);
    } else {
        RegCloseKey(opened);
    }
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) != ERROR_SUCCESS)
        return;
    setText(opened, u"SetupSucceeded", u"0");
    setText(opened, u"SetupLanguage", u"0");
    for (const char16_t* name : {u"MsiReturn", u"Restart", u"ComponentEntry", u"LogFile"})
        RegDeleteValueW(opened, name);
    RegCloseKey(opened);
}

int CComponentSetup::ReadVersionIniFile(const Text& path)
{
    constexpr TextView kColumn = u"CCompSetup::ReadVersionIniFile";
    if (!equalsNoCase(iniValue(path, u"SetupClass"), u"COMPONENT")) {
        if (IS(kExists, path, &SetupLog) == 1) {
            SetupLog.WriteLog(1, kColumn, u"    No CompSetups detected in version.ini  Skipping...");
            return -4;
        }
        SetupLog.WriteLog(0, kColumn, u"    File not found: %s", path);
        return -2;
    }
    int result = 0;
    // A required key: its trace when present (none for an empty trace), its error when empty.
    const auto required = [&](Text& member, TextView key, TextView trace, TextView missing) {
        member = iniValue(path, key);
        if (member.empty()) {
            SetupLog.WriteLog(0, kColumn, missing);
            result = -1;
        } else if (!trace.empty()) {
            SetupLog.WriteLog(10, kColumn, trace, member);
        }
    };
    required(Name, u"Name", u"      Name:    %s", u"    Name is missing!");
    Version = iniValue(path, u"Version");
    if (Version.empty())
        Version = u" ";
    required(Release, u"Release", u"      Release: %s", u"    Release is missing!");
    NewRelease.Parse(Release);
    required(RegKey, u"RegKey", u"      RegKey:  %s", u"    RegKey is missing!");
    required(ProductCode, u"ProductCode", u"", u"      ProductCode is missing!");
    const Text msiFile = iniValue(path, u"MSIFILE");
    SetupLog.WriteLog(10, kColumn, u"      MsiFile: %s", msiFile);
    SetupFile = toLowerText(msiFile.empty() ? Text(u"setup.exe") : msiFile);
    const TextView ending = TextView(SetupFile).substr(SetupFile.size() > 4 ? SetupFile.size() - 4 : 0);
    IsMsi = equalsNoCase(ending, u".msi");
    if (IsMsi)
        SetupLog.WriteLog(9, kColumn, u"    Msi component detected (to install): %s", SetupFile);
    else
        SetupLog.WriteLog(1, kColumn, u"    Setup is not a MSI component  (to install)");
    LogFileName = iniValue(path, u"LogFileName");
    Setup64 = toUpperText(iniValue(path, u"Setup64")) == u"YES";
    UseMsiLogFile = toUpperText(iniValue(path, u"USEMSILOGFILE")) == u"YES";
    if (UseMsiLogFile && LogFileName.size() > 3) {
        std::error_code ignored;
        std::filesystem::create_directories(installer::hostPath(WindowsFolder + u"Setup\\Logfiles"), ignored);
        MsiArguments =
            MsiLogSwitch + u" \"" + MsiLogFolder + withoutExtension(LogFileName) + u"_msi_intern.txt\" " + MsiArguments;
    }
    MsiArguments = toUpperText(MsiArguments);
    LocateInstallerProductKey();
    return result;
}

int CComponentSetup::LocateInstallerProductKey()
{
    ProductsKey = Text(kMachineProducts);
    ProductsRoot = HKEY_LOCAL_MACHINE;
    if (ProductCode.empty())
        return 0;
    const Text packed = PackGuid(ProductCode);
    if (keyOpens(HKEY_LOCAL_MACHINE, ProductsKey + u"\\" + packed, KEY_READ | productsView()))
        return 0;
    if (keyOpens(HKEY_CURRENT_USER, Text(kUserProducts) + u"\\" + packed, KEY_READ | productsView())) {
        ProductsKey = Text(kUserProducts);
        ProductsRoot = HKEY_CURRENT_USER;
    }
    return 0;
}

int CComponentSetup::IsComponentInstalled(MSIHANDLE session, CVersion& installed)
{
    constexpr TextView kColumn = u"CCompSetup::IsComponentInstalled";
    const Text key = Text(kSharedToolsKey) + RegKey;
    int result = 0;
    bool packageInstalled = false;
    Os64Bit = !readProperty(session, u"VersionNT64").value_or(Text()).empty();
    if (Os64Bit)
        SetupLog.WriteLog(12, kColumn, u"    Read from RegKey:  %s", key);
    else
        SetupLog.WriteLog(12, kColumn, u"    Read from RegKey:  %s  (32bit)", key);

    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, kReadWrite | componentView(), &opened) == ERROR_SUCCESS) {
        if (const std::optional<Text> release = queryText(opened, u"Release", 2048)) {
            installed.Parse(*release);
            SetupLog.WriteLog(9, kColumn, u"    found installed Release= %s", *release);
            result = 1;
            if (const std::optional<Text> code = queryText(opened, u"PackageCode", 2048))
                SetupLog.WriteLog(9, kColumn, u"    found PackageCode= %s  (MsiProductCodeAsRegKey=%s)", *code,
                                  PackGuid(*code));
        } else {
            installed.Parse(u"");
            SetupLog.WriteLog(9, kColumn, u"    Release not found");
        }
        RegCloseKey(opened);
    } else {
        SetupLog.WriteLog(9, kColumn, u"    RegKey not found");
        installed.Parse(u"");
    }

    if (const host::Module msi("msi.dll"); !msi) {
        constexpr int kModuleNotFound = 126;
        SetupLog.WriteLog(0, kColumn, u"    LoadLibrary Msi.dll Failed;  ReturnValue=%d", kModuleNotFound);
        result = kModuleNotFound;
    } else {
        const auto queryState = msi.find<INSTALLSTATE(const char16_t*)>("MsiQueryProductStateW");
        const auto openDatabase = msi.find<UINT(const char16_t*, const char16_t*, MSIHANDLE*)>("MsiOpenDatabaseW");
        const auto openView = msi.find<UINT(MSIHANDLE, const char16_t*, MSIHANDLE*)>("MsiDatabaseOpenViewW");
        const auto execute = msi.find<UINT(MSIHANDLE, MSIHANDLE)>("MsiViewExecute");
        const auto fetch = msi.find<UINT(MSIHANDLE, MSIHANDLE*)>("MsiViewFetch");
        const auto getString = msi.find<UINT(MSIHANDLE, UINT, char16_t*, DWORD*)>("MsiRecordGetStringW");
        const auto closeView = msi.find<UINT(MSIHANDLE)>("MsiViewClose");
        const auto closeHandle = msi.find<UINT(MSIHANDLE)>("MsiCloseHandle");
        if (!queryState || !openDatabase || !openView || !execute || !fetch || !getString || !closeView ||
            !closeHandle) {
            constexpr int kProcedureNotFound = 127;
            SetupLog.WriteLog(0, kColumn, u"    LoadLibrary Msi.dll Failed;  ReturnValue=%d", kProcedureNotFound);
            result = kProcedureNotFound;
        } else if (session) {
            packageInstalled = queryState(ProductCode.c_str()) == INSTALLSTATE_DEFAULT;
        } else {
            MSIHANDLE database = 0;
            MSIHANDLE view = 0;
            MSIHANDLE record = 0;
            const Text package = ComponentFolder + SetupFile;
            if (openDatabase(package.c_str(), nullptr, &database) == ERROR_SUCCESS &&
                openView(database, u"SELECT `Value` FROM `Property` WHERE Property='ProductCode'", &view) ==
                    ERROR_SUCCESS &&
                execute(view, 0) == ERROR_SUCCESS && fetch(view, &record) == ERROR_SUCCESS) {
                char16_t buffer[1024] = {};
                DWORD size = 1024;
                if (getString(record, 1, buffer, &size) == ERROR_SUCCESS) {
                    const Text code(buffer);
                    const INSTALLSTATE state = queryState(code.c_str());
                    if (state == INSTALLSTATE_DEFAULT) {
                        packageInstalled = true;
                        SetupLog.WriteLog(10, kColumn,
                                          u"    MsiQueryProductStateFct: Componentsetup is installed for GUID: %s",
                                          code);
                    } else if (state == INSTALLSTATE_UNKNOWN) {
                        SetupLog.WriteLog(10, kColumn,
                                          u"    MsiQueryProductStateFct: Componentsetup is NOT installed for GUID: %s",
                                          code);
                    } else if (state == INSTALLSTATE_ABSENT) {
                        SetupLog.WriteLog(2, kColumn,
                                          u"    MsiQueryProductStateFct: Componentsetup is ONLY installed for another "
                                          u"user for GUID: %s",
                                          code);
                    } else {
                        SetupLog.WriteLog(
                            2, kColumn,
                            u"    MsiQueryProductStateFct: unexpected values returned. But Componentsetup "
                            u"is not installed for GUID: %s",
                            code);
                    }
                }
            }
            closeHandle(record);
            if (view)
                closeView(view);
            closeHandle(view);
            closeHandle(database);
        }
    }

    const int rests = CanMSI_Rests_found();
    if (packageInstalled && rests == -1)
        result = result == 1 ? 2 : -1;
    SetupLog.WriteLog(9, kColumn, u"  IsInstalled: %d;  MsiCompInstalled: %s", result, rests == -1 ? u"YES" : u"NO");
    return result;
}

int CComponentSetup::CanMSI_Rests_found()
{
    constexpr TextView kColumn = u"CCompSetup::CanMSI_Rests_found";
    const Text key = Text(kMachineProducts) + u"\\" + PackGuid(ProductCode);
    SetupLog.WriteLog(9, kColumn, u"  Test MSI RegKey: %s", key);
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | productsView(), &opened) != ERROR_SUCCESS) {
        SetupLog.WriteLog(9, kColumn, u"    MSI RegKey not found");
        return 0;
    }
    SetupLog.WriteLog(9, kColumn, u"    CompSetup MSI RegKey found");
    if (const std::optional<Text> code = queryText(opened, u"PackageCode", 1024))
        SetupLog.WriteLog(9, kColumn, u"    found PackageCode (ProductCodeAsRegKey): %s", *code);
    else
        SetupLog.WriteLog(9, kColumn, u"    PackageCode NOT found");
    RegCloseKey(opened);
    return -1;
}

bool CComponentSetup::InstLowerThanNew(CVersion installed, CVersion newRelease, bool overwriteSameRelease)
{
    constexpr TextView kColumn = u"CCompSetup::InstLowerThanNew";
    const bool same = installed == newRelease;
    if (overwriteSameRelease) {
        if (same)
            SetupLog.WriteLog(9, kColumn, u"  (Installed version = new version;   OverWriteSameRel is set)");
        return installed <= newRelease;
    }
    if (same)
        SetupLog.WriteLog(9, kColumn,
                          u"  (Installed version = new version;   OverWriteSameRel is not set;  do nothing)");
    return installed < newRelease;
}

Text CComponentSetup::CompReadSuccess()
{
    Text value;
    if (Setup64)
        GetRegValue64(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), u"SetupSucceeded", value);
    else
        GetRegValue32(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), u"SetupSucceeded", value);
    if (value.empty())
        SetupLog.WriteLog(9, u"CCompSetup::CompReadSuccess",
                          u"    Cannot read  SetupSucceeded  from registry  ..\\Vandrell\\Shared Tools\\Compsetup");
    return value;
}

LSTATUS CComponentSetup::SetSetupSucceeded(const Text& value)
{
    HKEY opened = 0;
    const LSTATUS status =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, Text(kCompSetupKey).c_str(), 0, kReadWrite | componentView(), &opened);
    if (status == ERROR_SUCCESS) {
        setText(opened, u"SetupSucceeded", value);
        RegCloseKey(opened);
    } else {
        SetupLog.WriteLog(2, u"CCompSetup::SetSetupSucceeded", u"    Could not set  SetupSucceeded  in registry.");
    }
    return status;
}

} // namespace setup
