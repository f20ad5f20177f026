#include "setup/actions/drivers/component_list.h"
#include "setup/actions/drivers/drivers.h"
#include "setup/actions/drivers/silent_check.h"
#include "setup/actions/exports/custom_actions.h"

#include "host/files.h"
#include "host/modules.h"
#include "product_run.h"
#include "support/test_home.h"

namespace {

using namespace setup;
using test::registryText;
using test::setRegistryText;
namespace fs = std::filesystem;
using Names = std::vector<int>;

TEST(ComponentList, EachWalkEndsAtItsOwnEmptyName)
{
    const struct {
        const char* entries;
        Names upToMaxCount;
        Names removal;
    } cases[] = {
        {"MaxCount=3\nComponentName1=A\nComponentName2=B\nComponentName4=D\n", {1, 2, 4}, {1, 2}},
        {"MaxCount=0\nComponentName1=A\nComponentName2=B\n", {1, 2}, {1, 2}},
        {"ComponentName2=B\n", {}, {}},
        {"MaxCount=2\nComponentName1=A\nComponentName3=C\n", {1, 3}, {1}},
        {"MaxCount=x\nComponentName1=A\n", {1}, {1}},
    };
    const fs::path file = test::scratchFolder() / "list.ini";
    for (const auto& c : cases) {
        host::replaceFile(file, std::string("[SharedComponentsAfter]\n") + c.entries);
        const ComponentListSection list(installer::windowsPath(file), kSectionAfter);
        for (const auto& [walk, expected] :
             {std::pair(ListWalk::UpToMaxCount, c.upToMaxCount), std::pair(ListWalk::Removal, c.removal)}) {
            Names named;
            walkComponentList(list, walk, [&](int index, const Text& name) {
                if (!name.empty())
                    named.push_back(index);
            });
            EXPECT_EQ(named, expected) << c.entries << (walk == ListWalk::Removal ? " removal" : "");
        }
    }
}

TEST(ComponentList, AWalkSkipsEmptyNamesUpToMaxCountWithinItsBound)
{
    // Only ComponentName3 is read as an entry: the others are empty, written otherwise or outside the section.
    const fs::path file = test::scratchFolder() / "list.ini";
    host::replaceFile(file, "[SharedComponentsAfter]\nMaxCount=2147483647\nComponentName1=A\ncomponentname3=C\n"
                            "ComponentName5=\nComponentName07=G\nComponentName4x=X\nComponentName1002=Y\n"
                            "[Other]\nComponentName9=I\n");
    const ComponentListSection list(installer::windowsPath(file), kSectionAfter);
    for (const ListWalk walk : {ListWalk::UpToMaxCount, ListWalk::Removal}) {
        Names visited;
        Names named;
        walkComponentList(list, walk, [&](int index, const Text& name) {
            visited.push_back(index);
            if (!name.empty())
                named.push_back(index);
        });
        EXPECT_EQ(visited.size(), size_t(kMostListEntries)) << (walk == ListWalk::Removal ? "removal" : "installation");
        EXPECT_EQ(named, (Names{1, 3}));
    }
}

TEST(ComponentList, ReadsTheRemovalKeysAndReportsWhatIsMissing)
{
    const fs::path file = test::scratchFolder() / "list.ini";
    host::replaceFile(file, "[S]\nCompKey1=Comp\nCOMPKEY2=Comp\nCompProductCode2={C}\nSETUPFILE2=Setup.MSI\n"
                            "ComponentName3=" +
                                std::string(3000, 'x') + "\n");
    const Text list = installer::windowsPath(file);
    CLogFile log;
    log.SetLogFile(installer::windowsPath(test::scratchFolder() / "setup.log"), 12);
    CComponentSetup component;
    EXPECT_EQ(ReadInfoFromProductIniFile(&component, list, u"S", 1, &log), -6);
    EXPECT_EQ(ReadInfoFromProductIniFile(&component, list, u"S", 4, &log), -7);
    EXPECT_EQ(ReadInfoFromProductIniFile(&component, list, u"s", 2, &log), 0);
    EXPECT_EQ(component.SetupFile, u"setup.msi");
    EXPECT_EQ(component.ProductCode, u"{C}");
    EXPECT_EQ(ComponentListSection(list, u"S").entry(u"ComponentName", 3).size(), 2047u);
    const std::string text = host::readFile(test::scratchFolder() / "setup.log").value_or("");
    EXPECT_NE(text.find("|RVT_ERROR  |  ReadInfoFromProductIniFile        | ProductCode  is missing!"),
              std::string::npos);
}

// Entries of the Before section, each with a folder but no Version.ini: the installation names what it chose and
// then fails to read it, without starting anything.
constexpr char kSelectionList[] = "[SharedComponentsBefore]\r\n"
                                  "ClientName=RVT_{8D4B2F10-93A7-4C61-B5E8-2F7A1C0D3E42}\r\n"
                                  "MaxCount=8\r\n"
                                  "ComponentName1=CompA\r\nFeature1=MAIN\r\n"
                                  "ComponentName2=CompB\r\nFeature2=extra\r\n"
                                  "ComponentName3=CompC\r\nCondition3=VersionNT >= 600\r\n"
                                  "ComponentName4=CompD\r\nCondition4=FLAG = 1\r\n"
                                  "ComponentName5=CompE\r\nCondition5=((\r\n"
                                  "ComponentName6=CompF\r\nSetup646=yes\r\n"
                                  "ComponentName7=CompG\r\nFeature7=NOSUCH\r\n"
                                  "ComponentName9=CompI\r\nFeature9=MAIN\r\nCondition9=FLAG = 1\r\n";

using DriverRun = test::ProductRun;

TEST_F(DriverRun, TheInstallationChoosesByFeatureConditionAndTheOperatorsLists)
{
    using Found = std::vector<std::string>;
    const struct {
        std::map<std::u16string, std::u16string> properties;
        Found found;
        const char* skip;
    } cases[] = {
        {{}, {"CompA", "CompB", "CompC"}, ""},
        {{{u"ADDLOCAL", u"MAIN"}, {u"FLAG", u"1"}}, {"CompA", "CompC", "CompD", "CompI"}, ""},
        {{{u"SETUP64", u"yes"}}, {"CompA", "CompB", "CompC", "CompF"}, ""},
        {{{u"RVT_COMP_ONLY", u"compab,compc"}}, {"CompA", "CompC"}, "ALL"},
        {{{u"RVT_COMP_SKIP", u"CompB"}}, {"CompA", "CompC"}, "CompB"},
        {{{u"RVT_COMP_SKIP", u"all"}}, {}, "all"},
    };
    for (const auto& c : cases) {
        open(kSelectionList, c.properties);
        EXPECT_EQ(InstComponentSetups(handle(), u"SharedComponentsBefore"), 0u);
        EXPECT_EQ(after("    Found Component: "), c.found) << c.found.size();
        EXPECT_EQ(installer::utf8(property(u"RVT_COMP_SKIP")), c.skip);
        EXPECT_EQ(property(u"RVT_COMP_ERROR"), c.found.empty() ? u"" : installer::wide(std::to_string(c.found.size())));
        EXPECT_EQ(property(u"RVT_COMP_COUNTER"), u"");
        fs::remove(installer::hostPath(property(u"LOGFILENAME")));
    }
}

TEST_F(DriverRun, TheInstallationReportsFeaturesAndConditionsInItsWords)
{
    open(kSelectionList, {{u"LOGGINGLEVEL", u"12"}});
    InstComponentSetups(handle(), u"SharedComponentsBefore");
    for (const char* line : {
             "    Component CompB will installed with Feature: EXTRA",
             "    Component CompB will installed with Feature EXTRA;  FeatureState is 2;  FeatureAction is 3;  "
             "Feature is selected",
             " Feature NOSUCH for Component CompG was not found",
             "    Component CompG will installed with Feature NOSUCH;  FeatureState is -1;  FeatureAction is -1;  "
             "Feature is not selected",
             "    the Condition FLAG = 1 is FALSE",
             " the Condition (( is wrong",
             "    install Componentsetup 'CompF' skipped: a 32bit Product-Setup cannot manage a 64bit "
             "Component-Setup at this point",
         })
        EXPECT_TRUE(logged(line)) << line;
    EXPECT_EQ(after(" Read IniFile : ").size(), 3u);
    EXPECT_FALSE(fs::exists(installer::hostPath(componentListFile())));
}

constexpr char16_t kClient[] = u"RVT_{8D4B2F10-93A7-4C61-B5E8-2F7A1C0D3E42}";
constexpr char16_t kComponentKey[] = u"Software\\Vandrell\\Shared Tools\\Comp64Key";

std::string silentList(const std::string& section, const std::string& entries)
{
    return "[" + section + "]\r\nClientName=RVT_{8D4B2F10-93A7-4C61-B5E8-2F7A1C0D3E42}\r\n" + entries;
}

constexpr char kOne64BitEntry[] = "ComponentName1=Comp64\r\nSetup641=YES\r\nCompKey1=Comp64Key\r\nRelease1=10.0\r\n";

TEST_F(DriverRun, ASilentRunIsRefusedWhenA64BitComponentWouldHaveToBeInstalled)
{
    const struct {
        const char* name;
        std::string list;
        std::map<std::u16string, std::u16string> properties;
        std::optional<std::u16string> installed;
        UINT result;
        bool becomesClient;
    } cases[] = {
        {"not installed", silentList("SharedComponentsAfter", kOne64BitEntry), {}, std::nullopt, 124, false},
        {"9.0 below 10.0", silentList("SharedComponentsAfter", kOne64BitEntry), {}, u"9.0", 124, false},
        {"10.1 above 10.0", silentList("SharedComponentsAfter", kOne64BitEntry), {}, u"10.1", 0, true},
        {"V10.0 equal", silentList("SharedComponentsAfter", kOne64BitEntry), {}, u"V10.0", 0, true},
        {"removal", silentList("SharedComponentsAfter", kOne64BitEntry), {{u"REMOVE", u"ALL"}}, u"10.0", 0, false},
        {"64-bit product", silentList("SharedComponentsAfter", kOne64BitEntry), {{u"SETUP64", u"Yes"}}, {}, 0, false},
        {"skipped", silentList("SharedComponentsAfter", kOne64BitEntry), {{u"RVT_COMP_SKIP", u"all"}}, {}, 0, false},
        {"behind a false condition",
         silentList("SharedComponentsBefore", "ComponentName1=Other\r\nSetup641=YES\r\nCompKey1=Other\r\n"
                                              "Condition1=FLAG = 1\r\nComponentName2=Comp64\r\nSetup642=YES\r\n"
                                              "CompKey2=Comp64Key\r\nRelease2=10.0\r\n"),
         {},
         std::nullopt,
         124,
         false},
    };
    for (const auto& c : cases) {
        if (c.installed) {
            setRegistryText(kComponentKey, u"Release", *c.installed, KEY_WOW64_64KEY);
            setRegistryText(Text(kComponentKey) + u"\\Clients", u"OtherProduct", u"", KEY_WOW64_64KEY);
        }
        open(c.list, c.properties);
        EXPECT_EQ(call(_TestSilentExecute), c.result) << c.name;
        EXPECT_EQ(registryText(Text(kComponentKey) + u"\\Clients", kClient, KEY_WOW64_64KEY),
                  c.becomesClient ? u"" : u"<none>")
            << c.name;
        EXPECT_EQ(property(u"RVT_ARPNOREMOVE"), c.becomesClient ? u"1" : u"") << c.name;
        EXPECT_EQ(logged(" silent Execution not allowed"), c.result != 0) << c.name;
        EXPECT_EQ(after("  END  CheckCompSetups   ReturnValue=").size(), std::string(c.name) == "skipped" ? 0u : 1u)
            << c.name;
        // The client value is of the type of the release, and the 32-bit view never holds the component.
        EXPECT_EQ(registryText(kComponentKey, u"Release", KEY_WOW64_32KEY), u"<none>");
        test::deleteRegistryValue(kComponentKey, u"Release", KEY_WOW64_64KEY);
        test::deleteRegistryValue(Text(kComponentKey) + u"\\Clients", kClient, KEY_WOW64_64KEY);
        fs::remove(installer::hostPath(property(u"LOGFILENAME")));
    }
}

/// Plays a component package that the installation runs nested: it reports through the exchange key of its view
/// and notes the language letter that it was handed.
void playComponent(const std::u16string& action, const std::u16string& succeeded, const std::u16string& restart,
                   REGSAM view = KEY_WOW64_32KEY)
{
    installer::registerBuiltInAction(action, [=](MSIHANDLE session) -> UINT {
        const std::u16string language = registryText(Text(kCompSetupKey), u"SetupLanguage", view);
        MsiSetPropertyW(session, (action + u"_LANGUAGE").c_str(), language.c_str());
        if (!succeeded.empty())
            setRegistryText(Text(kCompSetupKey), u"SetupSucceeded", succeeded, view);
        if (!restart.empty())
            setRegistryText(Text(kCompSetupKey), u"Restart", restart, view);
        return 0;
    });
}

TEST_F(DriverRun, TheInstallationCountsWhatTheExchangeKeyReports)
{
    for (const char* name : {"CompA", "CompB", "CompC"})
        writeVersionIni(name, std::string("Name=") + name + "\r\nRelease=1.0\r\nRegKey=Key" + name +
                                  "\r\nProductCode={" + name + "}\r\nMSIFILE=" + name + ".msi\r\n");
    playComponent(u"Comp_Inst_CompA", u"1", u"");
    playComponent(u"Comp_Inst_CompB", u"", u"");
    playComponent(u"Comp_Inst_CompC", u"2", u"1");
    open("[SharedComponentsAfter]\r\nComponentName1=CompA\r\nComponentName2=CompB\r\nComponentName3=CompC\r\n");
    EXPECT_EQ(call(InstComponentSetupsAfter), 0u);
    EXPECT_EQ(property(u"RVT_COMP_COUNTER"), u"3");
    EXPECT_EQ(property(u"RVT_COMP_ERROR"), u"1");
    // A failed package is counted as a component's failure only, not as an error line of the run.
    EXPECT_EQ(property(u"RVT_ERRORCOUNT"), u"");
    EXPECT_EQ(property(u"RVTREBOOT"), u"YES");
    EXPECT_EQ(property(u"RVT_COMP_REINSTMODE"), u"emus");
    // The component still sees the letter of the product's language, which the start of its installation resets.
    EXPECT_EQ(property(u"Comp_Inst_CompA_LANGUAGE"), u"A");
    EXPECT_EQ(after("    A problem was detected. Waiting some time before continuing... SetupSucceeded: "),
              std::vector<std::string>{"0"});
    EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 3000u), sleeps.end());
    EXPECT_EQ(after("CA: End  InstComponentSetupsAfter   ReturnValue=").size(), 1u);
    for (const char16_t* action : {u"Comp_Inst_CompA", u"Comp_Inst_CompB", u"Comp_Inst_CompC"})
        installer::registerBuiltInAction(action, nullptr);
}

TEST_F(DriverRun, A64BitComponentOfA64BitProductIsHeardInItsOwnView)
{
    writeVersionIni("Comp64", "Name=Comp64\r\nRelease=1.0\r\nRegKey=Comp64Key\r\nProductCode={C}\r\n"
                              "MSIFILE=comp64.msi\r\nSetup64=YES\r\n");
    playComponent(u"Comp_Inst_Comp64", u"1", u"1", KEY_WOW64_64KEY);
    open("[SharedComponentsAfter]\r\nComponentName1=Comp64\r\nSetup641=YES\r\n", {{u"SETUP64", u"YES"}});
    EXPECT_EQ(call(InstComponentSetupsAfter), 0u);
    EXPECT_EQ(property(u"RVT_COMP_COUNTER"), u"1");
    EXPECT_EQ(property(u"RVT_COMP_ERROR"), u"");
    EXPECT_EQ(property(u"RVTREBOOT"), u"YES");
    EXPECT_EQ(property(u"Comp_Inst_Comp64_LANGUAGE"), u"A");
    EXPECT_EQ(registryText(Text(kCompSetupKey), u"Restart", KEY_WOW64_32KEY), u"<none>");
    installer::registerBuiltInAction(u"Comp_Inst_Comp64", nullptr);
}

TEST_F(DriverRun, ASetupProgramThatDidNotReportIsStartedOnceMore)
{
    // The program ends its starter's wait but leaves the "0" of the reset, and asks for a restart.
    writeVersionIni("Comp A", "Name=Comp A\r\nRelease=1.0\r\nRegKey=KeyA\r\nProductCode={A}\r\n");
    std::error_code ignored;
    fs::create_symlink(host::productFolder() / "setup_test_program", source / "Comp A" / "setup.exe", ignored);
    host::replaceFile(source / "Comp A" / "behaviour.txt", "client=empty\nrestart=1\n");
    const fs::path results = test::scratchFolder() / "results.ini";
    open("[SharedComponentsBefore]\r\nComponentName1=Comp A\r\nSetupFile1=setup.exe\r\n",
         {{u"OF_OPFILENAME", installer::windowsPath(results)}});
    EXPECT_EQ(call(InstComponentSetupsBefore), 0u);
    EXPECT_EQ(after("    Try to launch install a second time!").size(), 1u);
    EXPECT_TRUE(fs::exists(source / "Comp A" / "seen.txt"));
    EXPECT_EQ(registryText(Text(kCompSetupKey), u"Client", KEY_WOW64_32KEY), u"");
    EXPECT_EQ(registryText(Text(kCompSetupKey), u"SetupSucceeded", KEY_WOW64_32KEY), u"0");
    EXPECT_EQ(property(u"RVT_COMP_ERROR"), u"1");
    EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 20000u), sleeps.end());
    EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 10000u), sleeps.end());
    EXPECT_EQ(property(u"RVTREBOOT"), u"YES");
    const std::string written = host::readFile(results).value_or("");
    EXPECT_NE(written.find("ErrorMessage1=** ERROR: "), std::string::npos) << written;
    EXPECT_NE(written.find("=--- end ---"), std::string::npos) << written;
}

TEST_F(DriverRun, TheRemovalGoesLastEntryFirstAndDropsIncompleteEntries)
{
    open("[SharedComponentsAfter]\r\nMaxCount=4\r\n"
         "ComponentName1=CompA\r\nCompKey1=KeyA\r\nCompProductCode1={A}\r\nSetupFile1=a.msi\r\n"
         "ComponentName2=CompB\r\nCompKey2=KeyB\r\nCompProductCode2={B}\r\nsetupfile2=b.msi\r\n"
         "ComponentName3=CompC\r\nCompKey3=KeyC\r\n"
         "ComponentName4=CompD\r\nCompKey4=KeyD\r\nCompProductCode4={D}\r\nSetupFile4=d.msi\r\n");
    EXPECT_EQ(DeinstComponentSetups(handle(), u"SharedComponentsAfter"), 0u);
    EXPECT_EQ(after("    Preparing Deinstall CompSetup: "), (std::vector<std::string>{"KeyD", "KeyB", "KeyA"}));
    EXPECT_TRUE(logged("Client name not found in 'compsetups' file"));
    EXPECT_TRUE(logged(" SetupFile  is missing!"));
    EXPECT_EQ(property(u"RVT_DEINST"), u"1");
    EXPECT_EQ(property(u"RVT_COMP_TRANSFORM"), u"1031.mst");
    EXPECT_EQ(registryText(Text(kCompSetupKey), u"SetupLanguage", KEY_WOW64_32KEY), u"A");
    EXPECT_FALSE(fs::exists(installer::hostPath(componentListFile())));
}

TEST_F(DriverRun, TheRemovalOfA32BitProductOnlyDropsItsClientOfA64BitComponentWhereNoUserInterfaceDoes)
{
    const struct {
        std::map<std::u16string, std::u16string> properties;
        bool clientDeleted;
        const char* line;
    } cases[] = {
        {{{u"UILevel", u"2"}}, true, "    delete client entry successfully"},
        {{{u"UILevel", u"5"}},
         false,
         "    install Componentsetup 'Comp64' skipped: a 32bit Product-Setup cannot manage a 64bit Component-Setup at "
         "this point"},
        {{{u"UILevel", u"5"}, {u"UPGRADINGPRODUCTCODE", u"{NEW}"}},
         true,
         " Upgrade scenario: 32 bit Product setup containing 64 bit Component is getting upgraded"},
        {{{u"UILevel", u"2"}, {u"VersionNT64", u""}},
         false,
         "    do anything because OS is 32bit and CompSetup is 64bit"},
    };
    for (const auto& c : cases) {
        setRegistryText(kComponentKey, u"Release", u"1.0", KEY_WOW64_64KEY);
        setRegistryText(Text(kComponentKey) + u"\\Clients", kClient, u"", KEY_WOW64_64KEY);
        open(silentList("SharedComponentsAfter", kOne64BitEntry), {{u"LOGGINGLEVEL", u"12"}});
        for (const auto& [name, value] : c.properties)
            session->set(name, value);
        DeinstComponentSetups(handle(), u"SharedComponentsAfter");
        EXPECT_EQ(registryText(Text(kComponentKey) + u"\\Clients", kClient, KEY_WOW64_64KEY),
                  c.clientDeleted ? u"<none>" : u"")
            << c.line;
        EXPECT_TRUE(logged(c.line)) << c.line;
        EXPECT_TRUE(after("    Preparing Deinstall CompSetup: ").empty());
        EXPECT_EQ(registryText(kComponentKey, u"Release", KEY_WOW64_64KEY), u"1.0");
        fs::remove(installer::hostPath(property(u"LOGFILENAME")));
    }
}

constexpr char kOldVersionList[] = "[SharedComponentsBefore]\r\nMaxCount=5\r\n"
                                   "ComponentName1=CompA\r\nCompProductCode1={A}\r\nRelease1=1.0\r\n"
                                   "ComponentName3=CompB\r\nCompProductCode3={B}\r\nRelease3=1.0\r\n"
                                   "[SharedComponentsAfter]\r\n"
                                   "ComponentName1=CompC\r\nCompProductCode1={C}\r\nRelease1=1.0\r\n"
                                   "ComponentName2=CompD\r\nCompProductCode2={D}\r\nRelease2=1.0\r\n";

TEST_F(DriverRun, OldVersionsGoInReverseAndOnlyWhileTheComponentIsTheOneThatWasBuiltIn)
{
    for (const auto& [name, code, release] : {std::tuple("CompA", "{A}", "1.0"), std::tuple("CompB", "{B}", "1.1"),
                                              std::tuple("CompC", "{C}", "1.0"), std::tuple("CompD", "{X}", "1.0")})
        writeVersionIni(name, std::string("Name=") + name + "\r\nRelease=" + release + "\r\nRegKey=Key" + name +
                                  "\r\nProductCode=" + code + "\r\nMSIFILE=comp.msi\r\n");
    open(kOldVersionList);
    EXPECT_EQ(call(DeinstOldCompSetupVersion), 0u);
    EXPECT_EQ(after("  Preparing Deinstall Component: "),
              (std::vector<std::string>{"KeyCompC", "KeyCompB", "KeyCompA"}));
    EXPECT_TRUE(logged("    Do nothing!  Component-Setup was changed after Product-Setup build."));
    EXPECT_TRUE(logged("      ProductCode from Version.ini:  {X}"));
    EXPECT_TRUE(logged("    Component-Setup was changed after Product-Setup build."));
    // Every entry up to MaxCount is read, also the empty ones after the last name.
    EXPECT_TRUE(logged("    read ComponentName2= "));
    EXPECT_TRUE(logged("    read ComponentName5= "));
    EXPECT_FALSE(logged("    read ComponentName6= "));
    EXPECT_EQ(property(u"RVT_DEINST"), u"Pre");
    EXPECT_EQ(after("CA: End  DeinstOldCompSetupVersion   ReturnValue=").size(), 1u);
    EXPECT_FALSE(fs::exists(installer::hostPath(componentListFile())));
}

TEST_F(DriverRun, OldVersionsStayByTheOperatorsWordOrWhereTheirSourceIsMissing)
{
    const struct {
        std::map<std::u16string, std::u16string> properties;
        const char* deinst;
        const char* line;
    } cases[] = {
        {{{u"RVT_COMP_DEINST_SKIP", u"all"}},
         "",
         "    Component deinstall skipped because of property RVT_COMP_DEINST_SKIP set!"},
        {{{u"RVT_COMP_DEINST_SKIP", u"CompA"}, {u"RVT_COMP_SKIP", u"All"}}, "", nullptr},
        {{{u"RVT_COMP_ONLY", u"COMPAB"}, {u"RVT_COMP_SKIP", u"All"}},
         "Pre",
         "      Component _COMPB_  pre-deinstall (also) skipped because of property 'RVT_COMP_ONLY' !"},
        {{{u"SourceDir", u"x"}, {u"SOURCEDIR", u""}}, "Pre", "  Error reading SourceDir!"},
    };
    for (const auto& c : cases) {
        open(kOldVersionList, {{u"LOGGINGLEVEL", u"12"}});
        for (const auto& [name, value] : c.properties)
            session->set(name, value);
        EXPECT_EQ(call(DeinstOldCompSetupVersion), 0u);
        EXPECT_EQ(installer::utf8(property(u"RVT_DEINST")), c.deinst);
        if (c.line) {
            EXPECT_TRUE(logged(c.line)) << c.line;
        }
        EXPECT_TRUE(after("  Preparing Deinstall Component: ").empty());
        fs::remove(installer::hostPath(property(u"LOGFILENAME")));
    }
}

TEST_F(DriverRun, ARunOfAnInstalledProductIsFromTheSystemControlOnlyWhenThePackageLiesInItsOriginalFolder)
{
    const struct {
        UINT (*action)(MSIHANDLE);
        const char* setDatabase;
        const char* noSetDatabase;
    } drivers[] = {
        {InstComponentSetupsAfter, "      Specialmode 'SetDatabase' necessary during repair from systemcontrol!",
         "      OK.  No specialmode 'SetDatabase' necessary."},
        {DeinstOldCompSetupVersion, "    Specialmode 'SetDatabase' necessary during repair from systemcontrol!",
         "    OK. No specialmode 'SetDatabase' necessary."},
    };
    for (const auto& driver : drivers) {
        for (const auto& [original, marked] :
             {std::pair{u"c:\\SETUP\\first.msi", true}, {u"C:\\other\\first.msi", false}}) {
            SCOPED_TRACE(driver.setDatabase + std::string(marked ? " same folder" : " other folder"));
            open("[SharedComponentsAfter]\r\n",
                 {{u"Installed", u"1"}, {u"DATABASE", u"C:\\Setup\\cached.msi"}, {u"OriginalDatabase", original}});
            EXPECT_EQ(call(driver.action), 0u);
            EXPECT_EQ(property(u"CALL_FROM_SYSCTRL"), marked ? u"1" : u"");
            EXPECT_EQ(logged(driver.setDatabase), marked);
            EXPECT_EQ(logged(driver.noSetDatabase), !marked);
            fs::remove(installer::hostPath(property(u"LOGFILENAME")));
        }
    }
}

TEST_F(DriverRun, WithoutASourceFolderTheInstallationLooksAtTheDrivesRoot)
{
    open("[SharedComponentsAfter]\r\nComponentName1=CompA\r\n");
    session->set(u"SourceDir", u"");
    EXPECT_EQ(call(InstComponentSetupsAfter), 0u);
    EXPECT_TRUE(logged("  Error reading SourceDir!"));
    EXPECT_TRUE(logged(" Read IniFile : \\CompA\\Version.ini"));
    EXPECT_EQ(property(u"RVT_COMP_ERROR"), u"1");
}

TEST_F(DriverRun, AnUpdateThatTheOperatorKeepsFromRemovingTheOldReleaseIsCancelled)
{
    writeVersionIni("CompA", "Name=CompA\r\nRelease=2.0\r\nRegKey=KeyCompA\r\nProductCode={A}\r\nMSIFILE=comp.msi\r\n");
    setRegistryText(Text(kSharedToolsKey) + u"KeyCompA", u"Release", u"1.0", KEY_WOW64_32KEY);
    open("[SharedComponentsBefore]\r\nComponentName1=CompA\r\nCompProductCode1={A}\r\nRelease1=2.0\r\n",
         {{u"RVT_COMP_DEINST_SKIP", u"ALL"}});
    EXPECT_EQ(call(DeinstOldCompSetupVersion), 0u);
    EXPECT_EQ(call(InstComponentSetupsBefore), 0u);
    EXPECT_TRUE(after("  Preparing Deinstall Component: ").empty());
    EXPECT_TRUE(logged("    Cancel Installation !!!"));
    EXPECT_EQ(registryText(Text(kSharedToolsKey) + u"KeyCompA", u"Release", KEY_WOW64_32KEY), u"1.0");
}

} // namespace
