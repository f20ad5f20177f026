/*
 * Checks the actions that install and remove 64-bit components before and after a product, in the
 * installer's UI sequence. A test writes a component list, which becomes a Binary row of a freshly
 * built package, opens a session on it and runs an action on the handle. The programs that the
 * action starts are links to one test program, steered by a behaviour.txt beside the link and
 * leaving a seen.txt there. Results are then read from session properties, the registry, the setup
 * log and seen.txt.
 */
#include "setup/actions/comp/ui_sequence.h"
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

// The GUID is the one that ends kUninstallKey. The component lists below repeat the whole client
// name literally, so a change here has to be made there too.
constexpr char16_t kClient[] = u"Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}";
constexpr char16_t kUninstallKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                     u"{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}";

Text value64(const Text& key, const Text& name)
{
    Text read;
    return GetRegValue64(HKEY_LOCAL_MACHINE, key, name, read) == 0 ? read : u"<none>";
}

// Writes to the same 64-bit view that value64 reads. RegCreateKeyExW opens the key or creates it
// together with its parents, so callers need no preparation.
void setText64(const Text& key, const Text& name, const Text& value)
{
    HKEY opened = 0;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &opened,
                    nullptr);
    // The size is in bytes and includes the terminating null: u"1" is stored with (1 + 1) * 2 = 4
    // bytes.
    RegSetValueExW(opened, name.c_str(), 0, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
    RegCloseKey(opened);
}

// The component folders, the list and the setup log all lie in the scratch folder. The sessions of
// one test share the log's path, which is why the loops below delete the log between cases: logHas
// searches the whole file, and a line from an earlier case would answer for a later one.
class UISequence : public testing::Test {
protected:
    void SetUp() override
    {
        // Waits made through the installer's sleep function return at once during a test. The
        // function that was there before is kept, because TearDown has to put it back.
        previousSleep = installer::replaceSleep([](DWORD) {});
        HKEY opened = 0;
        // The product's uninstall key exists, without values, before any action runs. The first
        // test later looks for the NoRemove value in it.
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr);
        RegCloseKey(opened);
    }

    void TearDown() override { installer::replaceSleep(previousSleep); }

    /// A 64-bit component in the source, with its Setup64.exe and what that does.
    void addComponent(const std::string& name, const std::string& behaviour) const
    {
        // The folder has the component's name, and seen() looks in the same place, so the name
        // given here must be the ComponentName of the list.
        const fs::path folder = source / name;
        fs::create_directories(folder);
        host::replaceFile(folder / "Version.ini", "[IDENTIFICATION]\r\nSetupClass=COMPONENT\r\nName=" + name +
                                                      "\r\nRelease=1.0\r\nRegKey=" + name +
                                                      "\r\nProductCode={C0000000-0000-0000-0000-000000000001}\r\n"
                                                      "Setup64=YES\r\n");
        // With an error code the call does not throw if the link cannot be made, for example
        // because it exists already; behaviour.txt is written in either case.
        std::error_code ignored;
        fs::create_symlink(host::productFolder() / "setup_test_program", folder / "Setup64.exe", ignored);
        host::replaceFile(folder / "behaviour.txt", behaviour);
    }

    std::unique_ptr<test::SetupSession> session(const std::string& list,
                                                const std::map<std::u16string, std::u16string>& extra = {})
    {
        // The list has to be on disk before the session is constructed, since the constructor
        // builds the package and takes the Binary row CompSetups.ini from this file.
        host::replaceFile(listFile, list);
        std::map<std::u16string, std::u16string> properties = {
            {u"LOGFILENAME", installer::windowsPath(logFile)},
            {u"CURRENTDIRECTORY", installer::windowsPath(source)},
        };
        // Assignment by name lets a test replace one of the two default properties as well as add
        // new ones.
        for (const auto& [name, value] : extra)
            properties[name] = value;
        return std::make_unique<test::SetupSession>("ui_product", properties,
                                                    std::map<std::string, fs::path>{{"CompSetups.ini", listFile}});
    }

    // The test program's record of its arguments. A missing file gives "<not started>", so a
    // program that never ran differs from one that ran and wrote nothing.
    std::string seen(const std::string& name) const
    {
        return host::readFile(source / name / "seen.txt").value_or("<not started>");
    }

    // A plain substring search, so the expected text may be part of a line, and its leading spaces
    // count. A log that does not exist has no line.
    bool logHas(const std::string& line) const
    {
        return host::readFile(logFile).value_or("").find(line) != std::string::npos;
    }

    fs::path source = test::scratchFolder();
    fs::path listFile = test::scratchFolder() / "CompSetups.ini";
    fs::path logFile = test::scratchFolder() / "setup.log";
    installer::SleepFunction previousSleep;
};

TEST_F(UISequence, Setup64InstallsAComponentAndTheProductIsMarkedAgainstDirectRemoval)
{
    // The restart=1 line is what the other tests leave out; it goes with the YES expected in
    // RVTREBOOT_UISEQ below.
    addComponent("Comp64", "view=64\nsucceeded=1\nclient=empty\nrestart=1\n");
    const auto run = session("[SharedComponentsBefore]\r\nClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\n"
                             "ComponentName1=Comp64\r\nSetup641=YES\r\nFeature1=main\r\n"
                             "[SharedComponentsAfter]\r\nClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\n");
    EXPECT_EQ(RunUISequenceAction(run->handle(), UISequenceAction::InstallBefore), 0u);
    // The whole record is compared, so an additional, missing or reordered argument fails the
    // test. The -NOT_OVER_SAMEVERSION argument is there because this session asks for no
    // reinstall.
    EXPECT_EQ(seen("Comp64"), "language=B\nclient=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\n-NOT_OVER_SAMEVERSION\n"
                              "-silent\n-errorsilent\n");
    EXPECT_EQ(run->property(u"RVT_COMP64_COUNTER"), u"1");
    EXPECT_EQ(run->property(u"RVT_COMP64_ERROR"), u"");
    EXPECT_EQ(run->property(u"RVT_COMP64_BEFORE"), u"YES");
    EXPECT_EQ(run->property(u"RVTREBOOT_UISEQ"), u"YES");
    // The transform's path is made of the component's own folder in the source and the file name
    // 1033.mst.
    EXPECT_EQ(run->property(u"RVT_COMP_TRANSFORM"), installer::windowsPath(source / "Comp64") + u"\\1033.mst");
    EXPECT_EQ(value64(u"SOFTWARE\\Vandrell\\RIZOZ\\Global", u"SharedPath"), u"C:\\Program Files\\Vandrell\\");
    // The exchange key must hold no Client value in the 32-bit view once the action is over; any
    // result other than 0 will do.
    Text exchange32;
    EXPECT_NE(GetRegValue32(HKEY_LOCAL_MACHINE, Text(kCompSetupKey), u"Client", exchange32), 0);

    // The section SharedComponentsAfter names a client but no component, so what can be seen of
    // this call is the mark on the product: NoRemove set to 1 in the uninstall key.
    EXPECT_EQ(RunUISequenceAction(run->handle(), UISequenceAction::InstallAfter), 0u);
    HKEY opened = 0;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &opened), 0);
    // Starting from 0 means that a failed read cannot pass for the expected 1.
    DWORD noRemove = 0;
    DWORD size = sizeof noRemove;
    EXPECT_EQ(RegQueryValueExW(opened, u"NoRemove", nullptr, nullptr, &noRemove, &size), 0);
    RegCloseKey(opened);
    EXPECT_EQ(noRemove, 1u);
    EXPECT_TRUE(logHas(" Install ==> InstallUISequence"));
    EXPECT_TRUE(logHas("CA: End _CallCompSetup_InstallBefore_UISeq    ReturnValue=0"));
}

TEST_F(UISequence, TheSameReleaseIsOverwrittenOnlyWhenAReinstallOfANewPackageAsksForIt)
{
    addComponent("Comp64", "view=64\nsucceeded=1\nclient=empty\n");
    const std::string list = "[SharedComponentsBefore]\r\nClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\n"
                             "ComponentName1=Comp64\r\nSetup641=YES\r\n";
    // The rows come in near pairs. "A,program" with vemus overwrites, "PROGRAM" alone with the
    // same mode does not; "all" with mode a overwrites, "ALL" with vomus does not. The last row is
    // the only one with RVT_OLDDB filled, and it does not overwrite either.
    const struct {
        const char16_t* reinstall;
        const char16_t* mode;
        const char16_t* oldDatabase;
        bool overwrites;
    } cases[] = {
        {u"A,program", u"vemus", u"", true}, {u"PROGRAM", u"vemus", u"", false}, {u"all", u"a", u"", true},
        {u"ALL", u"vomus", u"", false},      {u"ALL", u"e", u"old.msi", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(installer::utf8(c.reinstall) + " " + installer::utf8(c.mode) + " " +
                     installer::utf8(c.oldDatabase));
        const auto run =
            session(list, {{u"REINSTALL", c.reinstall}, {u"REINSTALLMODE", c.mode}, {u"RVT_OLDDB", c.oldDatabase}});
        EXPECT_EQ(InstComponentSetups_UISeq(run->handle(), u"SharedComponentsBefore"), 0);
        // The argument works in the negative: the component's setup gets -NOT_OVER_SAMEVERSION
        // when it must leave the same release alone, so its absence means overwriting. The log
        // line has to agree with it in each case.
        EXPECT_EQ(seen("Comp64").find("-NOT_OVER_SAMEVERSION") == std::string::npos, c.overwrites);
        EXPECT_EQ(logHas("    Flag set: Overwrite over same SharedComponent version"), c.overwrites);
        fs::remove(logFile);
    }
}

TEST_F(UISequence, TheSharedPathLosesEvery32BitFolderNameOfItsParent)
{
    addComponent("Comp64", "view=64\nsucceeded=1\nclient=empty\n");
    // The folder name stands in this parent twice, once at the very start without a backslash
    // before it. Replacing only the first match, or only matches that follow a backslash, would
    // leave an "(x86)" in SharedPath.
    const auto run = session("[SharedComponentsBefore]\r\nClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\n"
                             "ComponentName1=Comp64\r\nSetup641=YES\r\n",
                             {{u"CommonParent", u"Program Files (x86)\\C:\\Program Files (x86)\\Vandrell\\"}});
    EXPECT_EQ(InstComponentSetups_UISeq(run->handle(), u"SharedComponentsBefore"), 0);
    EXPECT_EQ(value64(u"SOFTWARE\\Vandrell\\RIZOZ\\Global", u"SharedPath"),
              u"Program Files\\C:\\Program Files\\Vandrell\\");
}

TEST_F(UISequence, ARepairIsMarkedAsFromTheSystemControlOnlyWhenThePackageLiesInItsOriginalFolder)
{
    addComponent("Comp64", "view=64\nsucceeded=1\nclient=empty\n");
    const std::string list = "[SharedComponentsBefore]\r\nClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\n"
                             "ComponentName1=Comp64\r\nSetup641=YES\r\nFeature1=main\r\n";
    // DATABASE lies in C:\Setup. The first original, c:\SETUP\first.msi, has the same folder in
    // other letter case and another file name and is marked, so only the folder counts and its
    // case does not. The second lies in C:\other and is not marked.
    for (const auto& [original, marked] :
         {std::pair{u"c:\\SETUP\\first.msi", true}, {u"C:\\other\\first.msi", false}}) {
        SCOPED_TRACE(marked);
        const auto run = session(
            list, {{u"Installed", u"1"}, {u"DATABASE", u"C:\\Setup\\cached.msi"}, {u"OriginalDatabase", original}});
        EXPECT_EQ(RunUISequenceAction(run->handle(), UISequenceAction::InstallBefore), 0u);
        // A property that was never set reads as empty text, so this also shows that the unmarked
        // case leaves it alone.
        EXPECT_EQ(run->property(u"CALL_FROM_SYSCTRL"), marked ? u"1" : u"");
        // The two log lines exclude each other; checking both catches a run that writes neither or
        // both.
        EXPECT_EQ(logHas("Specialmode 'SetDatabase' necessary during repair from systemcontrol!"), marked);
        EXPECT_EQ(logHas("OK. No specialmode 'SetDatabase' necessary."), !marked);
        fs::remove(logFile);
    }
}

TEST_F(UISequence, AProgramThatEndsWithoutReportingCountsAsFailedAfterOneThatSucceeded)
{
    addComponent("First", "view=64\nsucceeded=1\nclient=empty\n");
    // The second program gets no succeeded line and so reports nothing. The "1" that the first one
    // left must not be read as the second one's result.
    addComponent("Second", "view=64\n");
    // The CompKey, CompProductCode and setupFile entries are there for the removal further down;
    // the lists that are only installed do without them.
    const std::string list = "[SharedComponentsAfter]\r\nClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\n"
                             "ComponentName1=First\r\nSetup641=YES\r\nComponentName2=Second\r\nSetup642=YES\r\n"
                             "CompKey1=First\r\nCompProductCode1={C1}\r\nsetupFile1=Setup64.exe\r\n"
                             "CompKey2=Second\r\nCompProductCode2={C2}\r\nsetupFile2=Setup64.exe\r\n";
    const auto run = session(list);
    EXPECT_EQ(InstComponentSetups_UISeq(run->handle(), u"SharedComponentsAfter"), 0);
    // The counter takes both programs that were started, the error property only the one without a
    // report.
    EXPECT_EQ(run->property(u"RVT_COMP64_COUNTER"), u"2");
    EXPECT_EQ(run->property(u"RVT_COMP64_ERROR"), u"1");

    // On removal the first reports "0", the second nothing again.
    host::replaceFile(source / "First" / "behaviour.txt", "view=64\nsucceeded=0\n");
    // A removal needs the client's value under each component's Clients key. Without it the action
    // answers -1, as the next test shows.
    for (const char16_t* component : {u"First", u"Second"})
        setText64(Text(kSharedToolsKey) + component + u"\\Clients", kClient, u"");
    EXPECT_EQ(DeinstComponentSetups_UISeq(run->handle(), u"SharedComponentsAfter"), 0);
    // The comparison runs from "-uninstall" to the end, so nothing may follow the two arguments.
    // If the word is missing, substr throws and the test fails.
    EXPECT_EQ(seen("First").substr(seen("First").find("-uninstall")), "-uninstall\n--silent\n");
    // The count goes on from the 1 of the installation, as the session is the same. The first
    // component's "0" is a success on removal, and only the second adds an error.
    EXPECT_EQ(run->property(u"RVT_COMP64_ERROR"), u"2");
    EXPECT_EQ(run->property(u"RVT_COMP64_AFTER"), u"YES");
    EXPECT_EQ(run->property(u"RVT_DEINST"), u"1");
}

TEST_F(UISequence, ARemovalTakesTheClientAndWithTheLastOneTheComponent)
{
    // No component folder is made in the source, so the program for the removal can only be the
    // engine here. As with Setup64.exe, its behaviour.txt and seen.txt lie beside the link.
    const fs::path engineFolder = installer::driveFolder() / "Windows" / "setup";
    fs::create_directories(engineFolder);
    fs::create_symlink(host::productFolder() / "setup_test_program", engineFolder / "comp_engine64.exe");
    host::replaceFile(engineFolder / "behaviour.txt", "view=64\nsucceeded=0\n");
    const auto run = session("[SharedComponentsBefore]\r\nClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\n"
                             "ComponentName1=Comp64\r\nSetup641=YES\r\nCompKey1=Comp64\r\nCompProductCode1={C}\r\n"
                             "setupFile1=Setup64.exe\r\n");
    const Text clients = Text(kSharedToolsKey) + u"Comp64\\Clients";
    const auto remove = [&] { return DeinstComponentSetups_UISeq(run->handle(), u"SharedComponentsBefore"); };
    // The installation of the component made the exchange key.
    setText64(Text(kCompSetupKey), u"SetupSucceeded", u"1");

    // With two clients entered, the removal takes only its own value away. The component is still
    // used by the other, so the engine must not start and leaves no seen.txt.
    setText64(clients, kClient, u"");
    setText64(clients, u"Other", u"");
    EXPECT_EQ(remove(), 0);
    EXPECT_EQ(value64(clients, kClient), u"<none>");
    EXPECT_FALSE(fs::exists(engineFolder / "seen.txt"));

    // The client's value went with the first removal. A repeated call finds nothing to remove,
    // answers -1 and names client and component in the log.
    EXPECT_EQ(remove(), -1);
    EXPECT_TRUE(
        logHas("    Client Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}  is not installed for component= Comp64;"));

    // Without the medium the engine that the component left in the Windows folder removes it.
    HKEY opened = 0;
    // The key is opened in the 64-bit view because setText64 wrote the values there. Once "Other"
    // is gone and the product's client entered again, the next removal is that of the last client.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, clients.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &opened), 0);
    RegDeleteValueW(opened, u"Other");
    RegCloseKey(opened);
    setText64(clients, kClient, u"");
    EXPECT_EQ(remove(), 0);
    const std::string engine = host::readFile(engineFolder / "seen.txt").value_or("");
    // The engine gets two words more than a Setup64.exe on the medium: -RegKey and the component's
    // key, which tell it what to remove.
    EXPECT_EQ(engine.substr(engine.find("-uninstall")), "-uninstall\n--silent\n-RegKey\nComp64\n");
    EXPECT_EQ(run->property(u"RVT_COMP64_ERROR"), u"");

    // With neither medium nor engine the action still returns 0, and only the log tells that the
    // component could not be removed.
    fs::remove(engineFolder / "comp_engine64.exe");
    setText64(clients, kClient, u"");
    EXPECT_EQ(remove(), 0);
    EXPECT_TRUE(logHas(" comp_engine64.exe not found;  Component-Setup can't deinstall"));
}

TEST_F(UISequence, OnlySelected64BitEntriesAreInstalled)
{
    for (const char* name : {"Comp32", "CompF", "CompC", "CompM", "Comp64"})
        addComponent(name, "view=64\nsucceeded=1\nclient=empty\n");
    // Each entry but Comp64 fails one test: Comp32 has no Setup64 entry, CompF names an unknown
    // feature, CompC has a false condition and CompM a malformed one. Comp64 shows that YES and
    // the feature's name are taken in any letter case. Number 3 is empty but within MaxCount=4, so
    // the walk goes on; 5 and 6 each follow a name; 7 is empty and beyond MaxCount, so 8 is not
    // reached.
    const std::string list = "[SharedComponentsAfter]\r\nClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\n"
                             "MaxCount=4\r\n"
                             "ComponentName1=Comp32\r\n"
                             "ComponentName2=CompF\r\nSetup642=YES\r\nFeature2=NOSUCH\r\n"
                             "ComponentName4=CompC\r\nSetup644=YES\r\nCondition4=VersionNT < 100\r\n"
                             "ComponentName5=CompM\r\nSetup645=YES\r\nCondition5=((\r\n"
                             "ComponentName6=Comp64\r\nSetup646=yes\r\nFeature6=MAIN\r\nCondition6=VersionNT\r\n"
                             "ComponentName8=Late\r\nSetup648=YES\r\n";
    const auto run = session(list);
    EXPECT_EQ(InstComponentSetups_UISeq(run->handle(), u"SharedComponentsAfter"), 0);
    EXPECT_EQ(run->property(u"RVT_COMP64_COUNTER"), u"1");
    for (const char* name : {"Comp32", "CompF", "CompC", "CompM"})
        EXPECT_EQ(seen(name), "<not started>") << name;
    EXPECT_NE(seen("Comp64"), "<not started>");
    EXPECT_TRUE(logHas("      Component-Setup 'Comp32' will not installed at this point"));
    EXPECT_TRUE(logHas(" Feature 'NOSUCH' for Component 'CompF' was not found"));
    EXPECT_TRUE(logHas("    the Condition= VersionNT < 100  is FALSE"));
    EXPECT_TRUE(logHas(" the Condition= ((  is wrong"));
    EXPECT_FALSE(logHas("Late"));

    // With SETUP64=YES the same list installs nothing, and the counter stays unset instead of
    // becoming "0".
    const auto product64 = session(list, {{u"SETUP64", u"YES"}});
    EXPECT_EQ(InstComponentSetups_UISeq(product64->handle(), u"SharedComponentsAfter"), 0);
    EXPECT_EQ(product64->property(u"RVT_COMP64_COUNTER"), u"");
    EXPECT_TRUE(logHas("    no Components found to install"));
}

TEST_F(UISequence, TheRemovalWalksOnWithinMaxCountOrAfterAName)
{
    // Number 3 is missing. With MaxCount=3 the walk ends there, as 4 is beyond the limit and
    // follows no name; with MaxCount=4 it goes on and finds Four. The largest 32-bit value must
    // also end normally with 0.
    const std::string entries = "ComponentName1=One\r\nSetup641=YES\r\nComponentName2=Two\r\nSetup642=YES\r\n"
                                "ComponentName4=Four\r\nSetup644=YES\r\n";
    struct Case {
        std::string head;
        bool readsFour;
        int result;
    } cases[] = {
        {"ClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\nMaxCount=3\r\n", false, 0},
        {"ClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\nMaxCount=4\r\n", true, 0},
        {"MaxCount=0\r\n", false, -1},
        {"ClientName=Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}\r\nMaxCount=2147483647\r\n", true, 0},
    };
    for (const Case& c : cases) {
        fs::remove(logFile);
        const auto run = session("[SharedComponentsAfter]\r\n" + c.head + entries);
        EXPECT_EQ(DeinstComponentSetups_UISeq(run->handle(), u"SharedComponentsAfter"), c.result) << c.head;
        // The row that returns -1 is the only one without a ClientName, and there not even the
        // first component is reported as found.
        EXPECT_EQ(logHas("    Found Component: One;"), c.result == 0) << c.head;
        EXPECT_EQ(logHas("    Found Component: Four;"), c.readsFour) << c.head;
    }
}

} // namespace
