/*
 * Tests the building blocks of CComponentSetup one at a time, without running a component's setup.
 * The tests plant registry values, a Version.ini or a small package on the installer's drive, call
 * one method and read the outcome from its result, the members, the registry or the log. Much of
 * it turns on Setup64, which decides whether the component's keys are sought in the 64-bit or the
 * 32-bit registry view. Product code, RegKey and names have to be set before the methods that
 * build key paths from them are called.
 */
#include "setup/actions/comp/component_setup.h"
#include "setup/actions/util/system_values.h"

#include "host/files.h"
#include "host/registry/registry.h"
#include "installer/installer.h"
#include "setup_session.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

using namespace setup;
namespace fs = std::filesystem;

constexpr char16_t kCode[] = u"{3B2E8C41-7D15-4F0A-A6C9-1E2D3F4A5B6C}";

class ComponentSetup : public testing::Test {
protected:
    // The member `component` has already been constructed here, so its reset of the exchange key
    // comes before anything that a test plants.
    void SetUp() override
    {
        fs::create_directories(installer::driveFolder() / "Source" / "Comp");
        component.SetupLog.SetLogFile(installer::windowsPath(logFile), 12);
    }

    // A log that was never written reads as empty text, so a search in it fails as an ordinary
    // check.
    std::string logText() const { return host::readFile(logFile).value_or(""); }

    static fs::path versionIni() { return installer::driveFolder() / "Source" / "Comp" / "Version.ini"; }

    int read(const std::string& identification)
    {
        // Replaces the whole file, so nothing of an earlier call's identification is left.
        host::replaceFile(versionIni(), "[IDENTIFICATION]\r\n" + identification);
        return component.ReadVersionIniFile(u"C:\\Source\\Comp\\Version.ini");
    }

    static void setText(HKEY root, const Text& key, const Text& name, const Text& value, REGSAM view = 0)
    {
        HKEY opened = 0;
        // ASSERT_EQ leaves only this helper when it fails, not the test that called it.
        ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &opened, nullptr),
                  0);
        // The size is in bytes and includes the closing null: "5.1.2" has 5 characters, so (5 + 1)
        // * 2 = 12.
        RegSetValueExW(opened, name.c_str(), 0, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
        RegCloseKey(opened);
    }

    static Text exchangeValue(const Text& name, REGSAM view)
    {
        Text value;
        const int found = view == KEY_WOW64_64KEY ? GetRegValue64(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), name, value)
                                                  : GetRegValue32(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), name, value);
        // Keeps a missing value apart from one that exists with empty text.
        return found == 0 ? value : u"<none>";
    }

    static void registerProduct(const Text& code)
    {
        // The installer files a product under its packed code, so PackGuid has to be applied
        // before the key name is built.
        setText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Installer\\Products\\" + PackGuid(code), u"PackageCode",
                u"{PACKAGE}");
    }

    fs::path logFile = test::scratchFolder() / "setup.log";
    CComponentSetup component;
};

TEST_F(ComponentSetup, ConstructionResetsTheExchangeKeyAndFillsTheDefaults)
{
    // The fixture's component did its reset before these values were written, so only the
    // constructor of `fresh` can have cleared them.
    for (const char16_t* name : {u"MsiReturn", u"Restart", u"ComponentEntry", u"LogFile"})
        setText(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), name, u"stale", KEY_WOW64_32KEY);
    setText(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), u"SetupSucceeded", u"1", KEY_WOW64_32KEY);
    setText(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), u"SetupSucceeded", u"1", KEY_WOW64_64KEY);

    const CComponentSetup fresh;
    // Two kinds of reset: SetupSucceeded and SetupLanguage start again at 0, the four others are
    // deleted.
    EXPECT_EQ(exchangeValue(u"SetupSucceeded", KEY_WOW64_32KEY), u"0");
    EXPECT_EQ(exchangeValue(u"SetupLanguage", KEY_WOW64_32KEY), u"0");
    for (const char16_t* name : {u"MsiReturn", u"Restart", u"ComponentEntry", u"LogFile"})
        EXPECT_EQ(exchangeValue(name, KEY_WOW64_32KEY), u"<none>") << installer::utf8(name);
    // The other view is another key.
    EXPECT_EQ(exchangeValue(u"SetupSucceeded", KEY_WOW64_64KEY), u"1");

    EXPECT_EQ(fresh.WindowsFolder, u"C:\\Windows\\");
    EXPECT_EQ(fresh.MsiLogFolder, u"C:\\Windows\\Setup\\Logfiles\\");
    EXPECT_EQ(fresh.MsiLogSwitch, u"/L*v");
    EXPECT_TRUE(fresh.OverwriteSameRel);
    EXPECT_TRUE(fresh.UseMSI_ForClientMove);
    EXPECT_FALSE(fresh.UpdateMode || fresh.Setup64 || fresh.Os64Bit);
    // No language letter has been set, so no text is found for the prompt.
    EXPECT_EQ(fresh.GetPrompt(u"5018"), u"");
}

TEST_F(ComponentSetup, PromptsFollowTheLanguageLetter)
{
    // C and B have a text for this prompt. F has none, which gives an empty text and not that of
    // another language.
    component.LanguageLetter = u"C";
    EXPECT_EQ(component.GetPrompt(u"5018").substr(0, 29), u"Un processus externe de Setup");
    component.LanguageLetter = u"B";
    EXPECT_EQ(component.GetPrompt(u"5018").back(), u'\n');
    component.LanguageLetter = u"F";
    EXPECT_EQ(component.GetPrompt(u"5018"), u"");
}

TEST_F(ComponentSetup, VersionIniSetsTheSetupFileAndTheInstallerLog)
{
    const std::string identity = "SetupClass=component\r\nName=Comp\r\nRelease=5.1.2\r\nRegKey=Comp\r\n"
                                 "ProductCode={3B2E8C41-7D15-4F0A-A6C9-1E2D3F4A5B6C}\r\n";
    // Without MSIFILE the setup file is setup.exe. A given name is put in lower case, and only the
    // ending .msi makes it a package: x.ms is kept but is no MSI, while the bare .msi is one. The
    // installer log needs USEMSILOGFILE=yes and takes its name from LogFileName without the last
    // extension: Comp.Install.log gives COMP.INSTALL_MSI_INTERN.TXT, and CompLog, having none, is
    // used whole. The name a.l yields no arguments at all.
    struct Case {
        std::string extra;
        Text setupFile;
        bool isMsi;
        // The whole switch is in capitals and ends with a blank, so that further arguments can be
        // appended.
        Text arguments;
    } cases[] = {
        {"", u"setup.exe", false, u""},
        {"MSIFILE=Comp.MSI\r\n", u"comp.msi", true, u""},
        {"MSIFILE=x.ms\r\n", u"x.ms", false, u""},
        {"MSIFILE=.msi\r\n", u".msi", true, u""},
        {"USEMSILOGFILE=yes\r\nLogFileName=Comp.Install.log\r\n", u"setup.exe", false,
         u"/L*V \"C:\\WINDOWS\\SETUP\\LOGFILES\\COMP.INSTALL_MSI_INTERN.TXT\" "},
        {"USEMSILOGFILE=yes\r\nLogFileName=CompLog\r\n", u"setup.exe", false,
         u"/L*V \"C:\\WINDOWS\\SETUP\\LOGFILES\\COMPLOG_MSI_INTERN.TXT\" "},
        {"USEMSILOGFILE=yes\r\nLogFileName=a.l\r\n", u"setup.exe", false, u""},
        {"USEMSILOGFILE=NO\r\nLogFileName=Comp.Install.log\r\n", u"setup.exe", false, u""},
    };
    for (const Case& c : cases) {
        // A new object per row, so that SetupFile or MsiArguments of one row cannot pass for the
        // result of the next.
        CComponentSetup fresh;
        host::replaceFile(versionIni(), "[IDENTIFICATION]\r\n" + identity + c.extra);
        EXPECT_EQ(fresh.ReadVersionIniFile(u"C:\\Source\\Comp\\Version.ini"), 0) << c.extra;
        EXPECT_EQ(fresh.SetupFile, c.setupFile) << c.extra;
        EXPECT_EQ(fresh.IsMsi, c.isMsi) << c.extra;
        EXPECT_EQ(fresh.MsiArguments, c.arguments) << c.extra;
        EXPECT_EQ(fresh.Release, u"5.1.2");
        // 5.1.2 is split into numbers, so index 2 holds the 2.
        EXPECT_EQ(fresh.NewRelease.m_anParts[2], 2);
        // The file has no Version entry, and the member then holds a single blank instead of being
        // empty.
        EXPECT_EQ(fresh.Version, u" ");
        EXPECT_FALSE(fresh.Setup64);
    }
    // The test did not make this folder, so it was created on the way to the log switch that names
    // it.
    EXPECT_TRUE(fs::is_directory(installer::driveFolder() / "Windows" / "Setup" / "Logfiles"));
}

TEST_F(ComponentSetup, VersionIniOfAnotherClassMissingOrIncomplete)
{
    // A file of another class is refused with -4 before anything is taken from it, which is why
    // Name stays empty.
    EXPECT_EQ(read("SetupClass=PRODUCT\r\nName=Comp\r\n"), -4);
    EXPECT_TRUE(component.Name.empty());
    EXPECT_EQ(component.ReadVersionIniFile(u"C:\\Source\\Comp\\Missing.ini"), -2);

    // Name and RegKey are missing, so the result is -1, but the entries that are present still
    // reach the members.
    EXPECT_EQ(read("SetupClass=COMPONENT\r\nRelease=2.0\r\nProductCode={P}\r\nSetup64=yes\r\nLogFileName=c.log\r\n"),
              -1);
    EXPECT_EQ(component.Release, u"2.0");
    EXPECT_EQ(component.ProductCode, u"{P}");
    EXPECT_TRUE(component.Setup64);
    EXPECT_EQ(component.LogFileName, u"c.log");

    const std::string text = logText();
    for (const char* line :
         {"    No CompSetups detected in version.ini  Skipping...", "    File not found: C:\\Source\\Comp\\Missing.ini",
          "    Name is missing!", "    RegKey is missing!", "    Setup is not a MSI component  (to install)"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Release was given in the only call that got as far as checking the entries.
    EXPECT_EQ(text.find("Release is missing"), std::string::npos);
}

TEST_F(ComponentSetup, ProductRegistrationIsFoundPerMachineOrPerUser)
{
    component.ProductCode = kCode;
    // Without a registration anywhere the search settles on the machine's root.
    component.LocateInstallerProductKey();
    EXPECT_EQ(component.ProductsRoot, HKEY_LOCAL_MACHINE);

    setText(HKEY_CURRENT_USER, u"Software\\Microsoft\\Installer\\Products\\" + PackGuid(kCode), u"x", u"1");
    component.LocateInstallerProductKey();
    EXPECT_EQ(component.ProductsRoot, HKEY_CURRENT_USER);
    EXPECT_EQ(component.ProductsKey, u"Software\\Microsoft\\Installer\\Products");

    // The user's registration is still there, so this shows that the machine's is preferred when
    // both exist.
    registerProduct(kCode);
    component.LocateInstallerProductKey();
    EXPECT_EQ(component.ProductsRoot, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(component.ProductsKey, u"Software\\Classes\\Installer\\Products");

    // An empty code also ends at the machine's root, although both registrations still exist.
    component.ProductCode.clear();
    component.LocateInstallerProductKey();
    EXPECT_EQ(component.ProductsRoot, HKEY_LOCAL_MACHINE);
}

TEST_F(ComponentSetup, InstalledStateCombinesTheRegistrationAndTheInstaller)
{
    // The result joins two sources, the Release under the component's key and the installer's
    // registration: 0 means neither, -1 only the installer, 1 only the Release and 2 both. The
    // version is filled from the Release.
    test::SetupSession session("product");
    component.RegKey = u"Comp";
    component.ProductCode = kCode;
    CVersion installed;
    EXPECT_EQ(component.IsComponentInstalled(session.handle(), installed), 0);
    EXPECT_EQ(installed.m_strVersion, u"");

    registerProduct(kCode);
    EXPECT_EQ(component.IsComponentInstalled(session.handle(), installed), -1);
    EXPECT_NE(logText().find("  IsInstalled: -1;  MsiCompInstalled: YES"), std::string::npos);

    setText(HKEY_LOCAL_MACHINE, Text(kSharedToolsKey) + u"Comp", u"Release", u"5.1.2", KEY_WOW64_32KEY);
    EXPECT_EQ(component.IsComponentInstalled(session.handle(), installed), 2);
    EXPECT_EQ(installed.m_strVersion, u"5.1.2");

    // A 64-bit component is looked for in the 64-bit view only.
    component.Setup64 = true;
    // The 32-bit Release still exists but no longer counts, so only the installer's registration
    // remains and the result falls from 2 to -1.
    EXPECT_EQ(component.IsComponentInstalled(session.handle(), installed), -1);
    setText(HKEY_LOCAL_MACHINE, Text(kSharedToolsKey) + u"Comp", u"Release", u"6.0", KEY_WOW64_64KEY);
    EXPECT_EQ(component.IsComponentInstalled(session.handle(), installed), 2);
    EXPECT_EQ(installed.m_strVersion, u"6.0");

    // A code that is not registered, while the 6.0 written above still stands: only the Release is
    // left, hence 1.
    component.ProductCode = u"{00000000-0000-0000-0000-000000000000}";
    EXPECT_EQ(component.IsComponentInstalled(session.handle(), installed), 1);
}

TEST_F(ComponentSetup, WithoutASessionTheProductCodeComesFromThePackage)
{
    // With no session to ask, the product code is read from the package in the component's folder.
    // This one carries the same code as the registration, so both sources agree and the result is
    // 2.
    installer::buildPackage("INSERT INTO Property VALUES ('ProductCode', '{3B2E8C41-7D15-4F0A-A6C9-1E2D3F4A5B6C}');",
                            {}, installer::driveFolder() / "Source" / "Comp" / "comp.msi");
    component.ComponentFolder = u"C:\\Source\\Comp\\";
    component.SetupFile = u"comp.msi";
    component.RegKey = u"Comp";
    component.ProductCode = kCode;
    setText(HKEY_LOCAL_MACHINE, Text(kSharedToolsKey) + u"Comp", u"Release", u"1.0", KEY_WOW64_32KEY);
    registerProduct(kCode);
    CVersion installed;
    EXPECT_EQ(component.IsComponentInstalled(0, installed), 2);
    EXPECT_NE(logText().find("Componentsetup is installed for GUID: {3B2E8C41"), std::string::npos);

    // The member is not asked: a package of another product is not installed.
    installer::buildPackage("INSERT INTO Property VALUES ('ProductCode', '{11111111-1111-1111-1111-111111111111}');",
                            {}, installer::driveFolder() / "Source" / "Comp" / "comp.msi");
    // ProductCode still names the registered product, yet the answer drops to 1 because the
    // package now carries another code.
    EXPECT_EQ(component.IsComponentInstalled(0, installed), 1);
    EXPECT_NE(logText().find("Componentsetup is NOT installed for GUID: {11111111"), std::string::npos);
    // A package that cannot be opened gives no code, so the installer's side counts as not
    // installed and only the Release remains.
    component.SetupFile = u"missing.msi";
    EXPECT_EQ(component.IsComponentInstalled(0, installed), 1);
}

TEST_F(ComponentSetup, ReleasesCompareByNumbers)
{
    CVersion a;
    CVersion b;
    a.Parse(u"1.2");
    b.Parse(u"1.2");
    // For equal releases the third argument decides; it stands for OverwriteSameRel.
    EXPECT_TRUE(component.InstLowerThanNew(a, b, true));
    EXPECT_FALSE(component.InstLowerThanNew(a, b, false));
    a.Parse(u"1.3");
    // The flag matters only for equal releases: 1.3 is never lower than 1.2, even with it set.
    EXPECT_FALSE(component.InstLowerThanNew(a, b, true));
    // As text, 10.0 would come before 9.0 because 1 sorts before 9; part by part, 9 is lower than
    // 10.
    a.Parse(u"9.0");
    b.Parse(u"10.0");
    EXPECT_TRUE(component.InstLowerThanNew(a, b, false));
    const std::string text = logText();
    EXPECT_NE(text.find("OverWriteSameRel is set)"), std::string::npos);
    EXPECT_NE(text.find("OverWriteSameRel is not set;  do nothing)"), std::string::npos);
}

TEST_F(ComponentSetup, TheResultIsReadAndWrittenInTheComponentsView)
{
    // Removes the key that the constructor made, so that the read and the write below find nothing
    // to open.
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, Text(kCompSetupKey));
    EXPECT_EQ(component.CompReadSuccess(), u"");
    EXPECT_NE(logText().find("    Cannot read  SetupSucceeded  from registry  ..\\Vandrell\\Shared Tools\\Compsetup"),
              std::string::npos);
    // Writing does not create the missing key; it fails and logs. ResetCompSetupKey below is what
    // makes the key again, in the view chosen by Setup64.
    EXPECT_NE(component.SetSetupSucceeded(u"2"), 0);
    EXPECT_NE(logText().find("    Could not set  SetupSucceeded  in registry."), std::string::npos);

    component.Setup64 = true;
    component.ResetCompSetupKey();
    EXPECT_EQ(component.SetSetupSucceeded(u"2"), 0);
    EXPECT_EQ(component.CompReadSuccess(), u"2");
    EXPECT_EQ(exchangeValue(u"SetupSucceeded", KEY_WOW64_64KEY), u"2");
    EXPECT_EQ(exchangeValue(u"SetupSucceeded", KEY_WOW64_32KEY), u"<none>");
    // Back in the 32-bit view the 2 just written is out of sight, as the two views share nothing
    // here.
    component.Setup64 = false;
    EXPECT_EQ(component.CompReadSuccess(), u"");
}

TEST_F(ComponentSetup, ClientsAreSavedRestoredAndCounted)
{
    component.RegKey = u"Comp";
    component.ProductCode = kCode;
    const Text clients = component.clientsKey();
    setText(HKEY_LOCAL_MACHINE, clients, u"A", u"", KEY_WOW64_32KEY);
    setText(HKEY_LOCAL_MACHINE, clients, u"B", u"", KEY_WOW64_32KEY);
    setText(HKEY_LOCAL_MACHINE, clients, u"C", u"", KEY_WOW64_32KEY);

    int count = 0;
    bool isClient = false;
    // Starts as the opposite of what is expected, so that false below proves that the call has
    // written it.
    bool registered = true;
    EXPECT_EQ(component.CompGetClientCount(count, u"B", isClient, registered), 0);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(isClient);
    EXPECT_FALSE(registered);

    // With true the entries are not only copied to SavedClients but also taken from the registry,
    // so the count falls to 0.
    component.CompSaveClients(true);
    EXPECT_EQ(component.SavedClients, (std::list<Text>{u"A", u"B", u"C"}));
    component.CompGetClientCount(count, u"B", isClient, registered);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(isClient);

    // The removal of the old release took the Clients key away; the restore makes it anew.
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, clients);
    component.CompRestoreClients();
    component.CompGetClientCount(count, u"C", isClient, registered);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(isClient);

    // This name is accepted with 0 but does not add to the count: 3 restored, plus D, minus A
    // makes the 3 expected below.
    component.ClientName = u"__internal_client";
    EXPECT_EQ(component.AddClientEntry(), 0);
    component.ClientName = u"D";
    EXPECT_EQ(component.AddClientEntry(), 0);
    component.ClientName = u"A";
    EXPECT_EQ(component.CompDeleteClient(), 0);
    component.CompGetClientCount(count, u"A", isClient, registered);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(isClient);

    // With the whole component key gone, counting gives 0 and logs a line, and deleting a client
    // still returns 0, since there is nothing left to delete.
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, component.componentKey());
    component.CompGetClientCount(count, u"A", isClient, registered);
    EXPECT_EQ(count, 0);
    EXPECT_NE(logText().find("    No Clients found under: Software\\Vandrell\\Shared Tools\\Comp\\Clients !"),
              std::string::npos);
    EXPECT_EQ(component.CompDeleteClient(), 0);
}

TEST_F(ComponentSetup, TheExchangeClientUsesTheComponentsView)
{
    component.ClientName = u"RVT_{A}";
    component.Setup64 = true;
    component.ResetCompSetupKey();
    component.CompSetClient();
    Text value;
    EXPECT_EQ(GetRegValue64(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), u"Client", value), 0);
    EXPECT_EQ(value, u"RVT_{A}");
    // The 32-bit view has no such value, and -2 says so.
    EXPECT_EQ(GetRegValue32(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), u"Client", value), -2);

    // Emptying keeps the value with empty text, where CompDeleteClientinCompSetup below removes
    // it. No SetupLanguage is left at this point either.
    EXPECT_EQ(component.CompEmptyClient(), 0);
    EXPECT_EQ(GetRegValue64(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), u"Client", value), 0);
    EXPECT_EQ(value, u"");
    EXPECT_EQ(GetRegValue64(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), u"SetupLanguage", value), -2);
    EXPECT_EQ(component.CompDeleteClientinCompSetup(), 0);
    EXPECT_EQ(GetRegValue64(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), u"Client", value), -2);

    // A 32-bit component's key is another one.
    component.Setup64 = false;
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, Text(kCompSetupKey));
    // With the key itself missing, emptying fails with -1 and does not create it.
    EXPECT_EQ(component.CompEmptyClient(), -1);
}

TEST_F(ComponentSetup, TheInstallersClientList)
{
    component.ProductCode = kCode;
    registerProduct(kCode);
    const Text key = u"Software\\Classes\\Installer\\Products\\" + PackGuid(kCode);
    // Reads the raw data, because the nulls inside and at the end of a multi-string are part of
    // what is checked.
    const auto clients = [&] {
        HKEY opened = 0;
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened);
        char16_t data[64] = {};
        DWORD size = sizeof(data);
        DWORD type = 0;
        RegQueryValueExW(opened, u"Clients", nullptr, &type, data, &size);
        RegCloseKey(opened);
        // The size comes back in bytes, so half of it is the number of characters. Giving the
        // length keeps embedded nulls that would otherwise end the text.
        return std::pair(type, Text(data, size / 2));
    };
    component.MSICompSetClients(u"{PARENT}");
    // {PARENT} has 8 characters; with two semicolons and two nulls that makes 12.
    EXPECT_EQ(clients(), std::pair(REG_MULTI_SZ, Text(u"{PARENT};;\0\0", 12)));
    component.MSICompSetClients(u"");
    // An empty parent is stored as a colon and two nulls, 3 characters, so the value is still
    // there.
    EXPECT_EQ(clients(), std::pair(REG_MULTI_SZ, Text(u":\0\0", 3)));
    component.MSICompSetClients(u"{PARENT}");
    EXPECT_EQ(component.MSIDeleteClients(), 0);
    // Deleting also leaves a colon in place of the list, but with four nulls, 5 characters in all.
    EXPECT_EQ(clients(), std::pair(REG_MULTI_SZ, Text(u":\0\0\0\0", 5)));
}

TEST_F(ComponentSetup, ClientsTravelThroughTheSessionsTable)
{
    test::SetupSession session("product");
    component.ComponentName = u"Comp";
    // The second name holds a quote and SQL text. It must come back unchanged, and the product
    // code read at the end shows that the Property table still exists.
    component.SavedClients = {u"A", u"B'); DROP TABLE Property; --"};
    EXPECT_EQ(component.MSISaveClientsToTable(session.handle()), 0);
    // A second component in the same table: reading back by ComponentName must not bring its
    // client C along.
    component.ComponentName = u"Other";
    component.SavedClients = {u"C"};
    EXPECT_EQ(component.MSISaveClientsToTable(session.handle()), 0);

    component.ComponentName = u"Comp";
    EXPECT_EQ(component.MSIReadClientsFromTable(session.handle()), 0);
    // The clients come back in the reverse of the order in which they were saved, so callers must
    // not rely on it.
    EXPECT_EQ(component.SavedClients, (std::list<Text>{u"B'); DROP TABLE Property; --", u"A"}));
    component.ComponentName = u"None";
    // A component without rows is no error. The result is 0, and the list left from the previous
    // read is cleared.
    EXPECT_EQ(component.MSIReadClientsFromTable(session.handle()), 0);
    EXPECT_TRUE(component.SavedClients.empty());
    EXPECT_FALSE(session.property(u"ProductCode").empty());

    // Both directions need the session's database and answer -1 without one.
    EXPECT_EQ(component.MSISaveClientsToTable(0), -1);
    EXPECT_EQ(component.MSIReadClientsFromTable(0), -1);
}

} // namespace
