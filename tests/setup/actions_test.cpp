/*
 * Checks the setup library's custom actions in two ways. The Actions tests call an action directly
 * in an opened product run and read back its properties and log lines, with and without the
 * suite's interface library that can take over an action. The last test starts msiexec as a
 * process, first silent, then with its user interface, then to remove the product, and judges the
 * runs by exit code, product state and setup log. These three runs build on one another.
 */
#include "setup/actions/exports/custom_actions.h"

#include "host/files.h"
#include "host/modules.h"
#include "installer/installer.h"
#include "product_run.h"

namespace {

using namespace setup;
namespace fs = std::filesystem;

constexpr char16_t kProduct[] = u"{8D4B2F10-93A7-4C61-B5E8-2F7A1C0D3E42}";

// Names a client but no component.
constexpr char kEmptyList[] = "[SharedComponentsBefore]\r\nClientName=RVT_{8D4B2F10-93A7-4C61-B5E8-2F7A1C0D3E42}\r\n";

std::string silentListOf64BitComponent()
{
    // The trailing 1 of a key is the number of the component, so Setup641 is Setup64 for component
    // 1. There is an After section only, which decides what the Before actions report.
    return "[SharedComponentsAfter]\r\nClientName=RVT_{8D4B2F10-93A7-4C61-B5E8-2F7A1C0D3E42}\r\n"
           "ComponentName1=Comp64\r\nSetup641=YES\r\nCompKey1=Comp64Key\r\nRelease1=1.0\r\n";
}

class Actions : public test::ProductRun {
protected:
    /// The suite's interface library in the shared folder that the registry names.
    static void provideInterfaceLibrary()
    {
        // The registry value C:\Shared and this host folder are the same place. copy_file fails
        // when its target exists, so the function can run only once per drive folder.
        const fs::path shared = installer::driveFolder() / "Shared";
        fs::create_directories(shared / "Setup");
        fs::copy_file(host::productFolder() / "libsetup_test_interface.so", shared / "Setup" / "libglob_comp_iface.so");
        test::setRegistryText(u"SOFTWARE\\Vandrell\\RIZOZ\\Global", u"SharedPath", u"C:\\Shared", 0);
    }
};

TEST_F(Actions, TheInterfaceLibraryTakesOverTheEntriesThatItHas)
{
    provideInterfaceLibrary();
    open(kEmptyList, {{u"INSTALLATIONMODE", u"Upgrade"}});
    EXPECT_EQ(call(InstComponentSetupsBefore), 0u);
    EXPECT_EQ(call(InstComponentSetupsAfter), 0u);
    EXPECT_EQ(property(u"INTERFACE_CALLS"), u"InstBefore;InstAfter;");
    EXPECT_EQ(property(u"UNINST_OLDSETUP"), u"YES");
    EXPECT_TRUE(after("CA: InstComponentSetups").empty());
    EXPECT_TRUE(logged(" uninstall old product setup  ==> CA: RemoveExistingProducts "));
    // The interface library has no entry for this action: the failed link is logged, a blank line
    // follows, and the action's own driver takes over. The check on the distance keeps failed[1]
    // and failed[2] within the list.
    EXPECT_EQ(call(DeinstComponentSetupsBefore), 0u);
    const std::vector<std::string> lines = messages();
    const auto failed = std::find(lines.begin(), lines.end(), "  !!! Runtime Link failed !!!");
    ASSERT_NE(failed, lines.end());
    ASSERT_GE(lines.end() - failed, 3);
    EXPECT_EQ(failed[1], "");
    EXPECT_EQ(failed[2], "CA: DeinstComponentSetupsBefore  Begin...");
    EXPECT_EQ(lines.back(), "CA: End  DeinstComponentSetupsBefore   ReturnValue=0");
}

TEST_F(Actions, OnlyTheExactWordUpgradeMarksTheOldProductForRemoval)
{
    // Wrong case and a trailing blank: both resemble Upgrade, and neither may set UNINST_OLDSETUP.
    for (const char16_t* mode : {u"upgrade", u"Upgrade "}) {
        open(kEmptyList, {{u"INSTALLATIONMODE", mode}});
        EXPECT_EQ(call(InstComponentSetupsAfter), 0u);
        EXPECT_EQ(property(u"UNINST_OLDSETUP"), u"");
        // Without an interface library the action's own driver runs.
        EXPECT_EQ(after("CA: End  InstComponentSetupsAfter   ReturnValue=").size(), 1u);
        fs::remove(installer::hostPath(property(u"LOGFILENAME")));
    }
}

/// msiexec.exe as a user starts it, with its full result.
DWORD runInstaller(const Text& arguments)
{
    const installer::StartResult started = installer::startProcess(u"msiexec.exe " + arguments);
    EXPECT_NE(started.process, 0u);
    installer::waitForProcess(started.process, installer::kInfinite);
    // Read after the process has ended and before its handle is closed. The code has to arrive
    // whole: 1603 cut to the eight bits of a Unix exit status would be 67.
    const DWORD code = installer::exitCodeOf(started.process);
    installer::closeProcess(started.process);
    return code;
}

TEST(ActionsThroughTheInstaller, TheInstallerLoadsTheLibraryByNameAndHonoursItsRefusal)
{
    installer::seedInstaller();
    const fs::path medium = test::scratchFolder() / "medium";
    fs::create_directories(medium);
    host::replaceFile(medium / "CompSetups.ini", silentListOf64BitComponent());
    const std::optional<std::string> sql = host::readFile(fs::path(MRV_SETUP_PACKAGES) / "components.sql");
    installer::buildPackage(*sql, {{"CompSetups.ini", medium / "CompSetups.ini"}}, medium / "components.msi");
    const Text package = u"\"" + installer::windowsPath(medium / "components.msi") + u"\"";
    const Text log = u" /L*v \"" + installer::windowsPath(medium / "installer.log") + u"\"";
    const fs::path setupLog = installer::hostPath(installer::commonAppDataFolder() +
                                                  u"Vandrell\\Automation\\Logfiles\\Setup\\Components.log");
    // Reads the file anew each time, since the msiexec processes write it; a log that does not
    // exist counts as empty.
    const auto setupLogHas = [&](const std::string& text) {
        return host::readFile(setupLog).value_or("").find(text) != std::string::npos;
    };

    EXPECT_EQ(runInstaller(u"/i " + package + u" /qn" + log), 1603u);
    EXPECT_TRUE(setupLogHas(" silent Execution not allowed"));
    EXPECT_TRUE(setupLogHas("CA: End _TestSilentExecute   ReturnValue=124"));
    // The refusal comes before the component actions begin. This check belongs ahead of the later
    // runs, whose actions write to the same log.
    EXPECT_FALSE(setupLogHas("CA: InstComponentSetupsBefore  Begin..."));
    EXPECT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_UNKNOWN);

    // With its user interface the run leaves the 64-bit component to that interface's actions, which find it
    // missing on this medium.
    EXPECT_EQ(runInstaller(u"/i " + package + log), 0u);
    EXPECT_TRUE(setupLogHas("CA: End _CallCompSetup_InstallBefore_UISeq    ReturnValue=0"));
    EXPECT_TRUE(setupLogHas("CA: End _CallCompSetup_InstallAfter_UISeq   ReturnValue=0"));
    EXPECT_TRUE(setupLogHas("Source path not found: "));
    EXPECT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_DEFAULT);
    EXPECT_TRUE(setupLogHas("CA: End  DeinstOldCompSetupVersion   ReturnValue=0"));
    EXPECT_TRUE(setupLogHas("CA: End  InstComponentSetupsAfter   ReturnValue=0"));
    EXPECT_TRUE(setupLogHas("skipped: a 32bit Product-Setup cannot manage a 64bit Component-Setup at this point"));

    // Removal goes by product code, not by package.
    EXPECT_EQ(runInstaller(u"/x " + Text(kProduct) + log), 0u);
    EXPECT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_UNKNOWN);
    EXPECT_TRUE(setupLogHas("CA: End  DeinstComponentSetupsAfter   ReturnValue=0"));
    EXPECT_TRUE(setupLogHas("CA: End  DeinstComponentSetupsBefore   ReturnValue=0"));
    EXPECT_TRUE(setupLogHas("CA: _CallCompSetup_DeinstallAfter_UISeq  Begin"));
    // The Before section names no client.
    EXPECT_TRUE(setupLogHas("CA: End _CallCompSetup_DeinstallBefore_UISeq   ReturnValue=-1"));
}

} // namespace
