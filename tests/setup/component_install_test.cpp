#include "setup/actions/comp/component_setup.h"
#include "setup/actions/util/system_values.h"

#include "host/files.h"
#include "host/modules.h"
#include "host/registry/registry.h"
#include "installer/installer.h"
#include "setup_session.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

using namespace setup;
namespace fs = std::filesystem;

constexpr char16_t kProductCode[] = u"{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}";
constexpr char16_t kComponentCode[] = u"{2A4B6C8D-1E3F-4A5B-8C7D-9E0F1A2B3C4D}";
constexpr char16_t kClient[] = u"Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}";

void setText(const Text& key, const Text& name, const Text& value, REGSAM view = KEY_WOW64_32KEY)
{
    HKEY opened = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &opened,
                              nullptr),
              0);
    RegSetValueExW(opened, name.c_str(), 0, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
    RegCloseKey(opened);
}

Text value(const Text& key, const Text& name, REGSAM view = KEY_WOW64_32KEY)
{
    Text read;
    const int found = view == KEY_WOW64_64KEY ? GetRegValue64(HKEY_LOCAL_MACHINE, key, name, read)
                                              : GetRegValue32(HKEY_LOCAL_MACHINE, key, name, read);
    return found == 0 || found == 1 ? read : u"<none>";
}

Text exchange(const Text& name, REGSAM view = KEY_WOW64_32KEY)
{
    return value(Text(kCompSetupKey), name, view);
}

/// What the component's own package does when it runs nested, in the view of its component.
struct ComponentWork {
    Text succeeded = u"1";
    bool takesClient = true;
    bool emptiesClient = false;
    UINT result = 0;
    std::optional<Text> transforms;
    REGSAM view = KEY_WOW64_32KEY;
    Text languageSeen;
    Text updateModeSeen;
    int runs = 0;
};

class ComponentInstall : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(source / "Comp");
        installer::buildPackage(host::readFile(fs::path(MRV_SETUP_PACKAGES) / "comp.sql").value(), {},
                                source / "Comp" / "comp.msi");
        installer::registerBuiltInAction(u"ComponentWork", [this](MSIHANDLE session) { return doWork(session); });
        previousSleep = installer::replaceSleep([this](DWORD ms) { slept += ms; });
        previousBox = installer::replaceMessageBox([this](TextView text, TextView) {
            prompts.emplace_back(text);
            return prompts.size() < yesAnswers + 1 ? installer::kIdYes : installer::kIdNo;
        });
        component.SetupLog.SetLogFile(installer::windowsPath(logFile), 12);
        component.ComponentLog.SetLogFile(installer::windowsPath(componentLogFile), 12);
        describe(component);
    }

    void TearDown() override
    {
        installer::registerBuiltInAction(u"ComponentWork", nullptr);
        installer::replaceSleep(previousSleep);
        installer::replaceMessageBox(previousBox);
    }

    void describe(CComponentSetup& setup) const
    {
        setup.Name = u"Comp";
        setup.ComponentName = u"Comp";
        setup.RegKey = u"Comp";
        setup.ProductCode = kComponentCode;
        setup.Release = u"2.0";
        setup.NewRelease.Parse(setup.Release);
        setup.SetupFile = u"comp.msi";
        setup.IsMsi = true;
        setup.ComponentFolder = installer::windowsPath(source / "Comp") + u"\\";
        setup.ClientName = kClient;
        setup.LanguageLetter = u"B";
        setup.LogFileName = u"Comp.log";
    }

    UINT doWork(MSIHANDLE session)
    {
        ++work.runs;
        const Text key = Text(kSharedToolsKey) + u"Comp";
        work.languageSeen = exchange(u"SetupLanguage", work.view);
        work.updateModeSeen = exchange(u"UpdateMode", work.view);
        setText(key, u"Release", u"2.0", work.view);
        setText(key, u"LogFile", installer::windowsPath(componentLogFile), work.view);
        if (work.takesClient)
            setText(key + u"\\Clients", exchange(u"Client", work.view), u"", work.view);
        if (work.emptiesClient)
            setText(Text(kCompSetupKey), u"Client", u"", work.view);
        setText(Text(kCompSetupKey), u"SetupSucceeded", work.succeeded, work.view);
        if (work.transforms)
            setText(u"Software\\Classes\\Installer\\Products\\" + PackGuid(kComponentCode), u"Transforms",
                    *work.transforms, 0);
        (void)session;
        return work.result;
    }

    std::string logText() const { return host::readFile(logFile).value_or(""); }
    bool logHas(const std::string& line) const { return logText().find(line) != std::string::npos; }

    /// An older setup program, with its behaviour, in a folder whose name holds a blank.
    void useProgram(const std::string& behaviour)
    {
        const fs::path folder = source / "My Comp";
        fs::create_directories(folder);
        std::error_code ignored;
        fs::create_symlink(host::productFolder() / "setup_test_program", folder / "setup.exe", ignored);
        host::replaceFile(folder / "behaviour.txt", behaviour);
        component.ComponentFolder = installer::windowsPath(folder) + u"\\";
        component.SetupFile = u"setup.exe";
        component.IsMsi = false;
    }

    fs::path source = test::scratchFolder();
    fs::path logFile = test::scratchFolder() / "setup.log";
    fs::path componentLogFile = test::scratchFolder() / "comp.log";
    ComponentWork work;
    DWORD slept = 0;
    size_t yesAnswers = 0;
    std::vector<Text> prompts;
    installer::SleepFunction previousSleep;
    installer::MessageBoxFunction previousBox;
    CComponentSetup component;
};

TEST_F(ComponentInstall, AFreshComponentIsInstalledNestedWithTheLanguageOfTheProduct)
{
    test::SetupSession session("component_product");
    setText(Text(kCompSetupKey), u"Restart", u"1");
    EXPECT_EQ(component.Install(session.handle()), 0);

    EXPECT_EQ(work.runs, 1);
    EXPECT_EQ(work.languageSeen, u"B");
    EXPECT_EQ(work.updateModeSeen, u"NO");
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp", u"Release"), u"2.0");
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp\\Clients", kClient), u"");
    EXPECT_EQ(exchange(u"Client"), u"");
    EXPECT_EQ(exchange(u"Restart"), u"<none>");
    const std::string note = host::readFile(componentLogFile).value_or("");
    EXPECT_NE(note.find("  called to Install by Product   "), std::string::npos);
    EXPECT_NE(note.find(" --- END Installation: back to Product    "), std::string::npos);
    EXPECT_NE(note.find(std::string(100, '=')), std::string::npos);
    EXPECT_TRUE(logHas("    CompSetup not installed: Will install it..."));
}

TEST_F(ComponentInstall, TheOutcomeOfANestedRunComesFromTheExchangeKey)
{
    struct Case {
        const char* name;
        Text succeeded;
        bool emptiesClient;
        UINT result;
        int expected;
    } cases[] = {
        {"reported success", u"1", false, 0, 0},
        {"failed without a report", u"0", false, 1603, 1603},
        {"a failure code of its own", u"7", false, 0, 7},
        {"the client taken already", u"1", true, 0, -1},
    };
    for (const Case& c : cases) {
        test::SetupSession session("component_product");
        CComponentSetup fresh;
        describe(fresh);
        fresh.SetupLog.SetLogFile(installer::windowsPath(logFile), 12);
        work = ComponentWork{.succeeded = c.succeeded, .emptiesClient = c.emptiesClient, .result = c.result};
        EXPECT_EQ(fresh.Install(session.handle()), c.expected) << c.name;
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, Text(kSharedToolsKey) + u"Comp");
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Installer\\Products\\" + PackGuid(kComponentCode));
    }
    EXPECT_TRUE(logHas("    Installation ended NOT normally.  ReturnValue=1603"));
    EXPECT_TRUE(logHas("'CompSetup\\Client' is empty - Ret.code: 0!"));
}

TEST_F(ComponentInstall, AnEqualReleaseOnlyAddsTheClient)
{
    test::SetupSession session("component_product");
    setText(Text(kSharedToolsKey) + u"Comp", u"Release", u"2.0");
    setText(Text(kSharedToolsKey) + u"Comp\\Clients", u"Other", u"");
    component.OverwriteSameRel = false;
    EXPECT_EQ(component.Install(session.handle()), 0);

    EXPECT_EQ(work.runs, 0);
    EXPECT_EQ(exchange(u"SetupSucceeded"), u"2");
    EXPECT_EQ(exchange(u"Restart"), u"0");
    EXPECT_EQ(exchange(u"ComponentEntry"), u"Comp");
    EXPECT_EQ(exchange(u"LogFile"), u"C:\\Windows\\Comp.log");
    EXPECT_EQ(exchange(u"Client"), u"");
    EXPECT_EQ(exchange(u"SetupLanguage"), u"<none>");
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp\\Clients", kClient), u"");
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp\\Clients", u"Other"), u"");
    EXPECT_NE(host::readFile(componentLogFile).value_or("").find("    Only new client  Product  will be added"),
              std::string::npos);
}

TEST_F(ComponentInstall, AnOlderReleaseStillThereCancelsButKeepsTheClient)
{
    test::SetupSession session("component_product");
    setText(Text(kSharedToolsKey) + u"Comp", u"Release", u"1.0");
    EXPECT_EQ(component.Install(session.handle()), 1000);
    EXPECT_EQ(work.runs, 0);
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp\\Clients", kClient), u"");
    EXPECT_TRUE(logHas("    Cancel Installation !!!"));
    EXPECT_NE(
        host::readFile(componentLogFile).value_or("").find("    Cancel Installation !!!   Component still installed"),
        std::string::npos);
}

TEST_F(ComponentInstall, InstallerRemainsAreReinstalledAndSavedClientsComeBack)
{
    test::SetupSession session("component_product");
    setText(u"Software\\Classes\\Installer\\Products\\" + PackGuid(kComponentCode), u"PackageCode", u"{P}", 0);
    setText(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + Text(kComponentCode), u"DisplayName",
            u"Comp", 0);
    component.SavedClients = {u"Old_{1}"};
    EXPECT_EQ(component.Install(session.handle()), 0);
    EXPECT_NE(component.MsiArguments.find(u" REINSTALL=ALL REINSTALLMODE=vemus"), Text::npos);
    EXPECT_EQ(work.updateModeSeen, u"YES");
    EXPECT_EQ(value(u"Software\\Classes\\Installer\\Products\\" + PackGuid(kComponentCode) + u"\\SourceList",
                    u"PackageName", 0),
              u"comp.msi");
    // The session's table held no clients, so only those of the run are left.
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp\\Clients", kClient), u"");
}

TEST_F(ComponentInstall, A64BitComponentReportsInItsOwnView)
{
    test::SetupSession session("component_product");
    component.Setup64 = true;
    work.view = KEY_WOW64_64KEY;
    setText(Text(kCompSetupKey), u"SetupSucceeded", u"1", KEY_WOW64_32KEY);
    EXPECT_EQ(component.Install(session.handle()), 0);
    EXPECT_EQ(work.languageSeen, u"B");
    EXPECT_EQ(exchange(u"Client", KEY_WOW64_64KEY), u"");
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp\\Clients", kClient, KEY_WOW64_64KEY), u"");
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp", u"Release", KEY_WOW64_32KEY), u"<none>");
    EXPECT_EQ(exchange(u"SetupSucceeded", KEY_WOW64_32KEY), u"1");
}

TEST_F(ComponentInstall, NothingOutsideTheInstallersCacheIsDeletedForATransform)
{
    const fs::path drive = installer::driveFolder();
    const fs::path cache = drive / "Windows" / "Installer";
    const fs::path outside = source / "outside";
    fs::create_directories(outside);
    host::replaceFile(outside / "keep.txt", "keep");
    host::replaceFile(drive / "x.mst", "t");
    host::replaceFile(source / "Comp" / "1033.mst", "t");
    fs::create_directories(drive / "Windows" / "Keep");
    host::replaceFile(drive / "Windows" / "Keep" / "x.mst", "t");
    const fs::path working = source / "working";
    fs::create_directories(working);
    host::replaceFile(working / "1033.mst", "t");

    struct Case {
        const char* name;
        Text transforms;
        fs::path mustStay;
        fs::path mustGo;
    } cases[] = {
        {"a bare name", u"1033.mst", working / "1033.mst", {}},
        {"the drive's root", u"C:\\x.mst", drive / "x.mst", {}},
        {"the source medium", installer::windowsPath(source / "Comp" / "1033.mst"), source / "Comp" / "comp.msi", {}},
        {"a way through ..", u"C:\\Windows\\Installer\\..\\Keep\\x.mst", drive / "Windows" / "Keep" / "x.mst", {}},
        {"the cache itself", u"C:\\Windows\\Installer\\x.mst", cache / "x.mst", {}},
        {"a cached folder with a link", u"C:\\Windows\\Installer\\{2A4B6C8D}\\1033.mst", outside / "keep.txt",
         cache / "{2A4B6C8D}"},
    };
    const fs::path previous = fs::current_path();
    fs::current_path(working);
    for (const Case& c : cases) {
        fs::create_directories(cache / "{2A4B6C8D}");
        host::replaceFile(cache / "{2A4B6C8D}" / "1033.mst", "t");
        host::replaceFile(cache / "x.mst", "t");
        std::error_code ignored;
        fs::create_directory_symlink(outside, cache / "{2A4B6C8D}" / "link", ignored);
        test::SetupSession session("component_product");
        CComponentSetup fresh;
        describe(fresh);
        fresh.SetupLog.SetLogFile(installer::windowsPath(logFile), 12);
        work = ComponentWork{.transforms = c.transforms};
        EXPECT_EQ(fresh.Install(session.handle()), 0) << c.name;
        EXPECT_TRUE(fs::exists(c.mustStay)) << c.name;
        if (!c.mustGo.empty()) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(c.mustGo))) << c.name;
        }
        EXPECT_EQ(value(u"Software\\Classes\\Installer\\Products\\" + PackGuid(kComponentCode), u"Transforms", 0),
                  u"<none>")
            << c.name;
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, Text(kSharedToolsKey) + u"Comp");
    }
    fs::current_path(previous);
    EXPECT_TRUE(fs::exists(cache));
    EXPECT_TRUE(logHas("    Path could not be deleted: C:\\Windows\\Installer\\..\\Keep\r\n"));
}

TEST_F(ComponentInstall, AnOlderSetupProgramIsJudgedByWhatItLeaves)
{
    struct Case {
        std::string behaviour;
        int expected;
        Text succeededAfter;
    } cases[] = {
        {"succeeded=1\nclient=empty\n", 0, u"1"},
        {"succeeded=1\nclient=empty\nexit=3010\n", 0, u"1"},
        {"succeeded=1\nclient=empty\nexit=1603\n", 1, u"-10"},
        {"client=empty\nexit=1603\n", 1603, u"0"},
        {"succeeded=-\nclient=empty\nexit=1603\n", 1603, u"<none>"},
        {"client=empty\n", 0, u"0"},
        {"succeeded=12\nclient=empty\n", 12, u"12"},
    };
    for (const Case& c : cases) {
        CComponentSetup fresh;
        describe(fresh);
        fresh.SetupLog.SetLogFile(installer::windowsPath(logFile), 12);
        useProgram(c.behaviour);
        fresh.ComponentFolder = component.ComponentFolder;
        fresh.SetupFile = component.SetupFile;
        fresh.IsMsi = false;
        EXPECT_EQ(fresh.Install(0), c.expected) << c.behaviour;
        EXPECT_EQ(exchange(u"SetupSucceeded"), c.succeededAfter) << c.behaviour;
        EXPECT_TRUE(prompts.empty()) << c.behaviour;
    }
    // The program was found although its folder's name has a blank, and got the client and the language.
    const std::string seen = host::readFile(source / "My Comp" / "seen.txt").value_or("");
    EXPECT_NE(seen.find("language=B\n"), std::string::npos);
    EXPECT_NE(seen.find("client=Pro_{"), std::string::npos);
}

TEST_F(ComponentInstall, AProgramThatNeverReportsIsAwaitedUntilTheUserGivesUp)
{
    useProgram("exit=0\n");
    yesAnswers = 1;
    EXPECT_EQ(component.Install(0), 20101);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].substr(0, 30), u"An external setup process has ");
    EXPECT_GE(slept, 3000u + 2 * 90000u);
    EXPECT_EQ(exchange(u"Client"), u"");
    EXPECT_TRUE(logHas("    Timeout launching componentsetup (skip by User)!"));
}

} // namespace
