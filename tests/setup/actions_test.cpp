#include "setup/actions/exports/custom_actions.h"

#include "host/files.h"
#include "host/modules.h"
#include "installer/installer.h"
#include "product_run.h"

namespace {

using namespace setup;
namespace fs = std::filesystem;

constexpr char kEmptyList[] = "[SharedComponentsBefore]\r\nClientName=RVT_{8D4B2F10-93A7-4C61-B5E8-2F7A1C0D3E42}\r\n";

class Actions : public test::ProductRun {
protected:
    /// The suite's interface library in the shared folder that the registry names.
    static void provideInterfaceLibrary()
    {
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
}

TEST_F(Actions, OnlyTheExactWordUpgradeMarksTheOldProductForRemoval)
{
    for (const char16_t* mode : {u"upgrade", u"Upgrade "}) {
        open(kEmptyList, {{u"INSTALLATIONMODE", mode}});
        EXPECT_EQ(call(InstComponentSetupsAfter), 0u);
        EXPECT_EQ(property(u"UNINST_OLDSETUP"), u"");
        // Without an interface library the action's own driver runs.
        EXPECT_EQ(after("CA: End  InstComponentSetupsAfter   ReturnValue=").size(), 1u);
        fs::remove(installer::hostPath(property(u"LOGFILENAME")));
    }
}

} // namespace
