/*
 * Drives CComponentSetup::Install along its three routes: nested in an installer session, through
 * an external setup program, and through msiexec when there is no session. Each test first plants
 * registry values or describes in `work` or a behaviour text what the component's setup will do.
 * It then calls Install with a session handle or 0 and compares the return value with the exchange
 * values, the component's own keys, the logs and the files left behind. Tests that loop over cases
 * build a new CComponentSetup per row, because construction resets the exchange values, and those
 * with nested runs also delete what the previous row registered.
 */
#include "component_fixture.h"

#include <chrono>
#include <thread>

namespace {

using namespace setup;
using namespace test;
namespace fs = std::filesystem;

class ComponentInstall : public ComponentFixture {
protected:
    /// A component of its own whose setup is an older program with that behaviour.
    void useProgramFor(CComponentSetup& fresh, const std::string& behaviour)
    {
        describe(fresh);
        fresh.SetupLog.SetLogFile(installer::windowsPath(logFile), 12);
        // useProgram is not given `fresh`; it prepares the fixture's own component, so the folder
        // and file can be copied from there only after this call.
        useProgram(behaviour);
        fresh.ComponentFolder = component.ComponentFolder;
        fresh.SetupFile = component.SetupFile;
        // With IsMsi false the setup file is started as a program instead of being installed as a
        // package.
        fresh.IsMsi = false;
    }
};

TEST_F(ComponentInstall, AFreshComponentIsInstalledNestedWithTheLanguageOfTheProduct)
{
    SetupSession session("component_product");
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

// The reported SetupSucceeded outweighs the installer's return code. A report of 1 gives 0, and a
// report of 0 gives 0 even though the run returned 1603. A report of 7 is passed on as 7 although
// the run returned 0. A report of 1 gives -1 if the client value was already emptied during the
// run.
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
        {"failed without a report", u"0", false, 1603, 0},
        {"a failure code of its own", u"7", false, 0, 7},
        {"the client taken already", u"1", true, 0, -1},
    };
    for (const Case& c : cases) {
        SetupSession session("component_product");
        CComponentSetup fresh;
        describe(fresh);
        fresh.SetupLog.SetLogFile(installer::windowsPath(logFile), 12);
        work = ComponentWork{.succeeded = c.succeeded, .emptiesClient = c.emptiesClient, .result = c.result};
        EXPECT_EQ(fresh.Install(session.handle()), c.expected) << c.name;
        // Both traces must go, the release key and the installer's registration, or the next row
        // would not start as a fresh installation.
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, Text(kSharedToolsKey) + u"Comp");
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Installer\\Products\\" + PackGuid(kComponentCode));
    }
    // The rows share one log file, so these checks cover the whole loop: the component's own code
    // 7 is logged as the return value, the installer's 1603 is not.
    EXPECT_TRUE(logHas("    Installation ended NOT normally.  ReturnValue=7"));
    EXPECT_FALSE(logHas("    Installation ended NOT normally.  ReturnValue=1603"));
    EXPECT_TRUE(logHas("'CompSetup\\Client' is empty - Ret.code: 0!"));
}

TEST_F(ComponentInstall, AnEqualReleaseOnlyAddsTheClient)
{
    // Release 2.0 is already registered and may not be overwritten, so no package runs. Install
    // then writes the exchange values itself, with 2 in SetupSucceeded where a successful run
    // reports 1.
    SetupSession session("component_product");
    setText(Text(kSharedToolsKey) + u"Comp", u"Release", u"2.0");
    // A client that was there before shows that adding the new one leaves the existing entries
    // alone.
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
    // An installed 1.0 is older than the 2.0 to be installed and should have been removed
    // beforehand. Install stops with 1000 and runs nothing, yet it still enters the client, so the
    // release that stays is not without its user.
    SetupSession session("component_product");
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
    // The installer knows the product, but the release under the shared key is missing. Install
    // treats this as remains and adds a reinstall of all features to the arguments; the v in the
    // mode makes the installer take the package from its source instead of its cached copy.
    SetupSession session("component_product");
    setText(u"Software\\Classes\\Installer\\Products\\" + PackGuid(kComponentCode), u"PackageCode", u"{P}", 0);
    setText(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + Text(kComponentCode), u"DisplayName",
            u"Comp", 0);
    component.SavedClients = {u"Old_{1}"};
    EXPECT_EQ(component.Install(session.handle()), 0);
    EXPECT_NE(component.MsiArguments.find(u" REINSTALL=ALL REINSTALLMODE=vemus"), Text::npos);
    EXPECT_EQ(work.updateModeSeen, u"YES");
    // Nothing was planted under SourceList, so this name was written during Install.
    EXPECT_EQ(value(u"Software\\Classes\\Installer\\Products\\" + PackGuid(kComponentCode) + u"\\SourceList",
                    u"PackageName", 0),
              u"comp.msi");
    // The session's table held no clients, so only those of the run are left.
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp\\Clients", kClient), u"");
}

TEST_F(ComponentInstall, A64BitComponentReportsInItsOwnView)
{
    // Setup64 moves the component's values to the 64-bit registry view, and the run has to write
    // there too, hence work.view. The SetupSucceeded planted in the 32-bit view is a control: it
    // must still be 1 at the end, since the two views are separate keys.
    SetupSession session("component_product");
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

// A transform's folder may be deleted only if it lies below the installer's cache. Each row gives
// a transform path, a path that must survive and, where one is set, a path that must be gone. The
// row with `..` begins with the cache's path but leads to C:\Windows\Keep, so comparing the
// beginning of the text would not be enough. In the last row the cached folder goes, while the
// target of the link inside it stays, so the deletion must not follow links.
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
    // A bare file name has no folder and would resolve against the current directory. That is why
    // a file of the same name is put into a folder which becomes the current one during the loop.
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
    // The current directory belongs to the whole process, so it is restored after the loop for the
    // tests that follow.
    const fs::path previous = fs::current_path();
    fs::current_path(working);
    for (const Case& c : cases) {
        // Filled again for each row, so that no row depends on what an earlier one deleted.
        fs::create_directories(cache / "{2A4B6C8D}");
        host::replaceFile(cache / "{2A4B6C8D}" / "1033.mst", "t");
        host::replaceFile(cache / "x.mst", "t");
        // The link may still be there from the row before. The overload with an error code reports
        // that instead of throwing.
        std::error_code ignored;
        fs::create_directory_symlink(outside, cache / "{2A4B6C8D}" / "link", ignored);
        SetupSession session("component_product");
        CComponentSetup fresh;
        describe(fresh);
        fresh.SetupLog.SetLogFile(installer::windowsPath(logFile), 12);
        work = ComponentWork{.transforms = c.transforms};
        EXPECT_EQ(fresh.Install(session.handle()), 0) << c.name;
        EXPECT_TRUE(fs::exists(c.mustStay)) << c.name;
        if (!c.mustGo.empty()) {
            // symlink_status looks at the path itself without following it, so a link left
            // dangling there would still count as present.
            EXPECT_FALSE(fs::exists(fs::symlink_status(c.mustGo))) << c.name;
        }
        // The registration must be without Transforms in each row, also where nothing on the disk
        // may be deleted.
        EXPECT_EQ(value(u"Software\\Classes\\Installer\\Products\\" + PackGuid(kComponentCode), u"Transforms", 0),
                  u"<none>")
            << c.name;
        // The release goes so that the next row does not meet an equal one already installed.
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, Text(kSharedToolsKey) + u"Comp");
    }
    fs::current_path(previous);
    EXPECT_TRUE(fs::exists(cache));
    // The refused folder is logged as it was given, with its `..` and without the file name.
    EXPECT_TRUE(logHas("    Path could not be deleted: C:\\Windows\\Installer\\..\\Keep\r\n"));
}

TEST_F(ComponentInstall, WithoutAProductCodeTheInstallersCacheStays)
{
    // The folder of the product's code beside the cache would be the cache itself.
    const fs::path cache = installer::driveFolder() / "Windows" / "Installer";
    fs::create_directories(cache);
    host::replaceFile(cache / "other.msi", "kept");
    SetupSession session("component_product");
    component.ProductCode.clear();
    // The result is not checked, since only the survival of the cached file matters here.
    component.Install(session.handle());
    EXPECT_TRUE(fs::exists(cache / "other.msi"));
}

// Exit code and report are weighed together. Exit 3010, success with a restart pending, counts
// like 0. A report of 1 with exit 1603 is a contradiction: Install returns 1 and rewrites the
// report as -10. Exit 1603 without a success report gives 0, and a report of 12 comes back as 12.
TEST_F(ComponentInstall, AnOlderSetupProgramIsJudgedByWhatItLeaves)
{
    struct Case {
        std::string behaviour;
        int expected;
        // What SetupSucceeded holds after Install. The constructor writes 0, so 0 here means that
        // the program reported nothing.
        Text succeededAfter;
    } cases[] = {
        {"succeeded=1\nclient=empty\n", 0, u"1"},
        {"succeeded=1\nclient=empty\nexit=3010\n", 0, u"1"},
        {"succeeded=1\nclient=empty\nexit=1603\n", 1, u"-10"},
        {"client=empty\nexit=1603\n", 0, u"0"},
        {"succeeded=-\nclient=empty\nexit=1603\n", 0, u"<none>"},
        {"client=empty\n", 0, u"0"},
        {"succeeded=12\nclient=empty\n", 12, u"12"},
    };
    for (const Case& c : cases) {
        CComponentSetup fresh;
        useProgramFor(fresh, c.behaviour);
        EXPECT_EQ(fresh.Install(0), c.expected) << c.behaviour;
        EXPECT_EQ(exchange(u"SetupSucceeded"), c.succeededAfter) << c.behaviour;
        // Each of these programs empties the client value, which ends the wait before the user is
        // asked anything.
        EXPECT_TRUE(prompts.empty()) << c.behaviour;
    }
    // The program was found although its folder's name has a blank, and got the client and the language.
    const std::string seen = host::readFile(source / "My Comp" / "seen.txt").value_or("");
    EXPECT_NE(seen.find("language=B\n"), std::string::npos);
    EXPECT_NE(seen.find("client=Pro_{"), std::string::npos);
}

TEST_F(ComponentInstall, AProgramThatStillRunsIsAwaitedUntilTheUserGivesUp)
{
    // The program itself has ended; what it left running keeps the wait going.
    useProgram("exit=0\nchild=waits\n");
    // The first prompt is answered with yes and the wait goes on; the second is not, and the wait
    // is given up. That makes the two prompts expected below.
    yesAnswers = 1;
    // The wait counts as failed, and the result is what the component reported: nothing.
    EXPECT_EQ(component.Install(0), 0);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].substr(0, 30), u"An external setup process has ");
    // 3000 + 2 * 90000 = 183000 ms: one round of 90000 for each of the two prompts, besides the
    // 3000.
    EXPECT_GE(slept, 3000u + 2 * 90000u);
    EXPECT_EQ(exchange(u"Client"), u"");
    EXPECT_TRUE(logHas("    Timeout launching componentsetup (skip by User)!"));
}

// None of the rows' programs empties the client itself. If it ends that way, even a report of 1 is
// returned as 1 and not as the 0 of a success. In the third row the program has ended, but a child
// it left running still reports, and the result is 0.
TEST_F(ComponentInstall, TheWaitEndsWhenNothingOfTheProgramRunsAnyMore)
{
    // A wait of a hundredth of the time asked for, so that a program left running gets its chance.
    installer::replaceSleep([this](DWORD ms) {
        slept += ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms / 100));
    });
    struct Case {
        std::string behaviour;
        int expected;
    } cases[] = {
        {"exit=0\n", 0},
        {"succeeded=1\nexit=0\n", 1},
        {"exit=0\nchild=reports\n", 0},
    };
    for (const Case& c : cases) {
        CComponentSetup fresh;
        useProgramFor(fresh, c.behaviour);
        // The sum would otherwise run on over the rows and break the limit checked below.
        slept = 0;
        EXPECT_EQ(fresh.Install(0), c.expected) << c.behaviour;
        EXPECT_TRUE(prompts.empty()) << c.behaviour;
        // Less than 93000 ms means that the end was noticed before a full round of waiting had
        // passed, which is also why no prompt came up.
        EXPECT_LT(slept, 3000u + 90000u) << c.behaviour;
        EXPECT_EQ(exchange(u"Client"), u"") << c.behaviour;
    }
    EXPECT_TRUE(logHas("    Componentsetup has ended without emptying its client entry ...!"));
    EXPECT_FALSE(logHas("    Timeout while waiting on componentsetup ...!"));
}

TEST_F(ComponentInstall, WithoutASessionThePackageIsReinstalledThroughMsiexec)
{
    const fs::path folder = source / "My Comp";
    fs::create_directories(folder);
    fs::copy_file(source / "Comp" / "comp.msi", folder / "comp.msi");
    // The closing backslash is needed, because file names are appended to the folder directly.
    component.ComponentFolder = installer::windowsPath(folder) + u"\\";
    component.UseMsiLogFile = true;
    component.MsiArguments = u"/L*v \"C:\\Windows\\Setup\\Logfiles\\Comp_msi_intern.txt\" ";
    fs::create_directories(installer::driveFolder() / "Windows" / "Setup" / "Logfiles");
    // The installer knows the component, the maker's registry does not.
    ASSERT_EQ(installer::runPackage({.target = component.ComponentFolder + u"comp.msi"}), 0u);
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, Text(kSharedToolsKey) + u"Comp");
    // The preparing installation has counted already; from 0 on, a nested run during Install would
    // show.
    work.runs = 0;

    EXPECT_EQ(component.Install(0), 0);
    EXPECT_EQ(work.runs, 0);
    EXPECT_TRUE(logHas("  Component will be installed using 'REINSTALL' mode."));
    // The folder has a blank in its name and is therefore quoted. It keeps its spelling, while the
    // arguments are passed on in capitals; the log file is still found under its mixed-case name
    // below.
    EXPECT_TRUE(logHas("  Launch installation: msiexec.exe /i \"" + installer::utf8(component.ComponentFolder) +
                       "comp.msi\"  /L*V \"C:\\WINDOWS\\SETUP\\LOGFILES\\COMP_MSI_INTERN.TXT\"  REINSTALL=ALL "
                       "REINSTALLMODE=VEMUS\r\n"));
    EXPECT_TRUE(fs::exists(installer::hostPath(u"C:\\Windows\\Setup\\Logfiles\\Comp_msi_intern.txt")));
    EXPECT_EQ(exchange(u"MsiReturn"), u"0");
    EXPECT_EQ(exchange(u"Client"), u"");
}

} // namespace
