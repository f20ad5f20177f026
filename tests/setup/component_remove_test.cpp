/*
 * Checks how a shared component is removed: with its last client, ahead of an update, after a
 * removal that was cut off, and through msiexec or an older setup's uninstall command. Most tests
 * install first and then act through new CComponentSetup objects, so state passes between the
 * steps only through the registry, the installer's own list and the session's table.
 * DeinstallInstalledVersion takes one client away and removes the component when none is left.
 * DeinstallOldVersion goes by the release instead and keeps the clients for the Install that
 * follows.
 */
#include "component_fixture.h"

namespace {

using namespace setup;
using namespace test;
namespace fs = std::filesystem;

constexpr char16_t kOtherClient[] = u"Oth_{11111111-2222-3333-4444-555555555555}";
// Windows keeps the file renames and deletions due at the next start in a value of this key.
constexpr char16_t kRenames[] = u"SYSTEM\\CurrentControlSet\\Control\\Session Manager";

class ComponentRemove : public ComponentFixture {
protected:
    /// A component set up for another client, or for another release, as its driver would make it.
    std::unique_ptr<CComponentSetup> another(const Text& client, const Text& release = u"2.0") const
    {
        auto setup = std::make_unique<CComponentSetup>();
        describe(*setup);
        setup->ClientName = client;
        // Release and its parsed form NewRelease have to change together, or the text and the
        // numbers used for comparing would name different releases.
        setup->Release = release;
        setup->NewRelease.Parse(release);
        // An equal release then counts as good enough: Install only adds its client, and
        // DeinstallOldVersion leaves the component alone.
        setup->OverwriteSameRel = false;
        setup->SetupLog.SetLogFile(installer::windowsPath(logFile), 12);
        return setup;
    }

    // Asks the installer and not the maker's registry keys, so it still answers true when only
    // those keys were deleted.
    static bool isInstalled() { return MsiQueryProductStateW(kComponentCode) == INSTALLSTATE_DEFAULT; }

    static Text renames()
    {
        Text read;
        GetRegValue(HKEY_LOCAL_MACHINE, kRenames, u"PendingFileRenameOperations", read);
        return read;
    }
};

TEST_F(ComponentRemove, TheComponentGoesOnlyWithItsLastClient)
{
    SetupSession session("component_product");
    ASSERT_EQ(component.Install(session.handle()), 0);
    ASSERT_EQ(another(kOtherClient)->Install(session.handle()), 0);
    // Two installations but one run: the second found an equal release and only entered its
    // client.
    ASSERT_EQ(work.runs, 1);

    EXPECT_EQ(another(kClient)->DeinstallInstalledVersion(session.handle(), kProductCode), 0);
    EXPECT_EQ(work.runs, 1);
    EXPECT_TRUE(isInstalled());
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp\\Clients", kClient), u"<none>");
    // The same client a second time: its entry is gone, so the call answers -1 and touches
    // nothing, although another client still holds the component.
    EXPECT_EQ(another(kClient)->DeinstallInstalledVersion(session.handle(), kProductCode), -1);
    EXPECT_TRUE(logHas("    Client Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11} is not installed for component: Comp"));

    // No client is left after this one, so the package runs a second time, now to remove the
    // component.
    EXPECT_EQ(another(kOtherClient)->DeinstallInstalledVersion(session.handle(), kProductCode), 0);
    EXPECT_EQ(work.runs, 2);
    EXPECT_EQ(work.updateModeSeen, u"NO");
    EXPECT_FALSE(isInstalled());
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp", u"Release"), u"<none>");
    const std::string note = host::readFile(componentLogFile).value_or("");
    EXPECT_NE(note.find(" --- called to Uninstall by Product   "), std::string::npos);
    EXPECT_NE(note.find(" --- END Uninstallation: back to Product    "), std::string::npos);

    EXPECT_EQ(another(kOtherClient)->DeinstallInstalledVersion(0, kProductCode), -5);
}

// The product's removal took its client entry, the last, and approved the component's removal; then it was cut off.
// The next removal of the product finds it named by no client, but by the installer's list as the one removing it.
TEST_F(ComponentRemove, ARemovalCutOffAfterItTookTheLastClientGoesOnWithTheComponent)
{
    SetupSession session("component_product");
    ASSERT_EQ(component.Install(session.handle()), 0);
    const auto cutOff = another(kClient);
    // Takes only the entry under the component's Clients key; the component itself stays
    // installed.
    cutOff->CompDeleteClient();
    // Without the approval, a component that no client names is not this product's to remove.
    EXPECT_EQ(another(kClient)->DeinstallInstalledVersion(session.handle(), kProductCode), -1);
    EXPECT_TRUE(isInstalled());
    // An approval by some other product does not count. Only this product's code in the
    // installer's list, set further down, lets the removal go on.
    cutOff->MSICompSetClients(u"{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(another(kClient)->DeinstallInstalledVersion(session.handle(), kProductCode), -1);
    EXPECT_TRUE(isInstalled());

    cutOff->MSICompSetClients(kProductCode);
    EXPECT_EQ(another(kClient)->DeinstallInstalledVersion(session.handle(), kProductCode), 0);
    EXPECT_FALSE(isInstalled());
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp", u"Release"), u"<none>");
}

TEST_F(ComponentRemove, AnUpdateRemovesTheOldReleaseAndKeepsItsClientsAndTheRenames)
{
    SetupSession session("component_product");
    // The release that the package's run writes to the registry. It has to match the 1.0 of the
    // objects that install it.
    work.release = u"1.0";
    ASSERT_EQ(another(kClient, u"1.0")->Install(session.handle()), 0);
    ASSERT_EQ(another(kOtherClient, u"1.0")->Install(session.handle()), 0);
    // The removal must not disturb renames that were pending before it; the same text is expected
    // afterwards.
    setText(kRenames, u"PendingFileRenameOperations", u"C:\\before", 0);

    const auto update = another(kClient);
    update->OverwriteSameRel = true;
    EXPECT_EQ(update->DeinstallOldVersion(session.handle(), kProductCode), 0);
    // YES tells the package that it is removed for an update, where the removal with the last
    // client passes NO.
    EXPECT_EQ(work.updateModeSeen, u"YES");
    EXPECT_FALSE(isInstalled());
    // Both clients were read into the object before their keys went away with the old release.
    EXPECT_EQ(update->SavedClients.size(), 2u);
    EXPECT_EQ(renames(), u"C:\\before");
    EXPECT_EQ(exchange(u"Client"), u"<none>");
    EXPECT_TRUE(logHas("    Older component release installed: upgrade from  1.0  to  2.0"));

    // The clients travel through the session to the new release.
    EXPECT_EQ(update->MSISaveClientsToTable(session.handle()), 0);
    work.release = u"2.0";
    // A new object knows nothing of the saved clients. It has to read them from the session's
    // table before Install, which then enters them again along with its own.
    const auto next = another(kClient);
    next->MSIReadClientsFromTable(session.handle());
    EXPECT_EQ(next->Install(session.handle()), 0);
    EXPECT_EQ(work.updateModeSeen, u"YES");
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp\\Clients", kClient), u"");
    EXPECT_EQ(value(Text(kSharedToolsKey) + u"Comp\\Clients", kOtherClient), u"");
}

TEST_F(ComponentRemove, ANewerOrEqualReleaseStays)
{
    SetupSession session("component_product");
    // The run writes 3.0 although `component` describes 2.0, which leaves an installed release
    // newer than the one `another` brings by default.
    work.release = u"3.0";
    ASSERT_EQ(component.Install(session.handle()), 0);
    // Leaving a newer or an equal release in place is no failure: both calls return 0, and the run
    // count stays at the 1 of the installation.
    EXPECT_EQ(another(kClient)->DeinstallOldVersion(session.handle(), kProductCode), 0);
    EXPECT_TRUE(logHas("  Newer version (3.0) found installed than version of actual setup: (2.0)"));
    EXPECT_EQ(another(kClient, u"3.0")->DeinstallOldVersion(session.handle(), kProductCode), 0);
    EXPECT_TRUE(logHas("    Equal component release installed. Deinstall skipped."));
    EXPECT_TRUE(isInstalled());
    EXPECT_EQ(work.runs, 1);
}

TEST_F(ComponentRemove, InstallerRemainsWithoutASessionAreRepairedAndRemovedThroughMsiexec)
{
    // Installed through the installer and then robbed of its release key, the component is known
    // to the installer alone.
    ASSERT_EQ(installer::runPackage({.target = component.ComponentFolder + u"comp.msi"}), 0u);
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, Text(kSharedToolsKey) + u"Comp");
    ASSERT_TRUE(isInstalled());

    EXPECT_EQ(component.DeinstallOldVersion(0, kProductCode), 0);
    EXPECT_FALSE(isInstalled());
    // Besides the removal a repair is launched. The m and u in its mode rewrite the registry
    // entries for the machine and the user, the kind of entry deleted above.
    EXPECT_TRUE(logHas("  Launch repair: msiexec.exe /i {2A4B6C8D-1E3F-4A5B-8C7D-9E0F1A2B3C4D} /qn "
                       "RVT_CALLED_EXTERNAL=1 REINSTALL=ALL REINSTALLMODE=mus\r\n"));
    EXPECT_TRUE(logHas("  Launch deinstallation by MSI: msiexec.exe /x {2A4B6C8D-1E3F-4A5B-8C7D-9E0F1A2B3C4D} /qn  "
                       "RVT_DEINST=Pre UPDATEMODE=1\r\n"));
    EXPECT_EQ(exchange(u"MsiReturn"), u"0");
}

TEST_F(ComponentRemove, AnOlderSetupIsRemovedByItsUninstallCommand)
{
    SetupSession session("component_product");
    session.set(u"LOGFILENAME", installer::windowsPath(logFile));
    component.SetupLog.InitFromSession(session.handle());
    const Text key = Text(kSharedToolsKey) + u"Comp";
    // The key exists but holds no UninstallString, so there is nothing to launch and the answer is
    // 100.
    setText(key, u"Version", u"old");
    EXPECT_EQ(component.LaunchComponentForDeinstallation(session.handle(), false), 100);

    useProgram("succeeded=5\n");
    // The program's path is quoted because its folder has a blank in its name; what follows the
    // quotes reaches the program as its argument.
    setText(key, u"UninstallString", u"\"" + component.ComponentFolder + u"setup.exe\" -uninstall");
    EXPECT_EQ(component.LaunchComponentForDeinstallation(session.handle(), false), 0);
    EXPECT_NE(host::readFile(source / "My Comp" / "seen.txt").value_or("").find("-uninstall\n"), std::string::npos);
    EXPECT_EQ(session.property(u"RVT_COMP_ERROR"), u"1");

    // With a Release in the key, which this program does not remove, the same command now ends
    // with -2 instead of 0.
    setText(key, u"Release", u"1.0");
    EXPECT_EQ(component.LaunchComponentForDeinstallation(session.handle(), false), -2);
    EXPECT_TRUE(logHas("  DeInstallation faild !!! "));
}

// A setup cut off while its component setup ran leaves its client named in the exchange value; the removal that
// follows empties it, but never a name that another product of the suite left there.
TEST_F(ComponentRemove, TheRemovalEmptiesTheClientThatACutOffSetupLeftAndOnlyThat)
{
    struct Case {
        bool componentInstalled;
        const char16_t* left;
        const char16_t* after;
    };
    const Case cases[] = {
        {true, kClient, u""},
        {false, kClient, u""},
        {true, kOtherClient, kOtherClient},
        {false, kOtherClient, kOtherClient},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.componentInstalled ? "installed" : "not installed");
        SetupSession session("component_product");
        if (c.componentInstalled) {
            ASSERT_EQ(component.Install(session.handle()), 0);
        }
        // Set only after the installation, since Install empties the client value itself.
        another(c.left)->CompSetClient();
        ASSERT_EQ(exchange(u"Client"), c.left);

        // Constructing this object resets other exchange values but must leave Client alone, or
        // the last two rows would lose the other product's name. The result is not checked, as the
        // component is missing in half of the rows.
        another(kClient)->DeinstallInstalledVersion(session.handle(), kProductCode);
        EXPECT_EQ(exchange(u"Client"), c.after);
        EXPECT_FALSE(isInstalled());
    }
}

} // namespace
