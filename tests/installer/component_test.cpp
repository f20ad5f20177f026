// The setup program of a shared component and the built-in actions of its package, through the real processes.
#include "installer/component/component.h"
#include "installer/installer.h"
#include "installer/registry_tree.h"

#include "host/files.h"
#include "host/modules.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

using namespace installer;
namespace fs = std::filesystem;

constexpr char16_t kComponentKey[] = u"Software\\Vandrell\\Shared Tools\\Gauge";
constexpr char16_t kClients[] = u"Software\\Vandrell\\Shared Tools\\Gauge\\Clients";
// The key through which a starter and the setup exchange their values: the starter writes client
// and language, the setup answers in SetupSucceeded.
constexpr char16_t kExchange[] = u"Software\\Vandrell\\Shared Tools\\CompSetup";
constexpr char16_t kClient[] = u"Tool_{11111111-2222-3333-4444-555555555555}";

// `extra` lands in the same section, behind the last entry, and has to bring its own line ends.
// RegKey=Gauge is what leads to kComponentKey, and the product code is the one that kGauge repeats
// for the package.
std::string versionIni(const std::string& release, const std::string& extra = "")
{
    return "[IDENTIFICATION]\nSetupClass=Component\nName=Gauge\nRelease=" + release +
           "\nRegKey=Gauge\nProductCode={0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}\nLogFileName=gauge.log\n" + extra;
}

// A test places the program, hands over a client as a starter would, runs the program and then
// reads the registry. The hand-over and the reading must use the same registry view as the
// program, or the values pass each other by.
class ComponentProgram : public testing::Test {
protected:
    /// The program as NAME in a folder with a blank, beside a Version.ini.
    fs::path place(const std::string& name, const std::string& ini)
    {
        // The blank makes a missing quote anywhere on the way to the program fail the test.
        const fs::path folder = test::scratchFolder() / "medium with blank" / "Gauge";
        fs::create_directories(folder);
        // Overwrites, because the test of failures places the same name once for each of its
        // cases.
        fs::copy_file(host::productFolder() / "component_setup", folder / name, fs::copy_options::overwrite_existing);
        host::replaceFile(folder / "Version.ini", ini);
        return folder / name;
    }

    // Sets SetupSucceeded back to 0, so a value found after the run was written by that run and
    // not by an earlier one.
    void handOver(TextView client, REGSAM view)
    {
        setRegistryText(HKEY_LOCAL_MACHINE, kExchange, u"Client", client, view);
        setRegistryText(HKEY_LOCAL_MACHINE, kExchange, u"SetupLanguage", u"C", view);
        setRegistryText(HKEY_LOCAL_MACHINE, kExchange, u"SetupSucceeded", u"0", view);
    }

    // Takes a complete command line, quotes included, so an uninstall string from the registry can
    // be run as it stands. The exit code has to be fetched before closeProcess() gives up the
    // handle.
    DWORD run(const Text& commandLine)
    {
        const StartResult started = startProcess(commandLine);
        EXPECT_NE(started.process, 0u) << utf8(commandLine);
        waitForProcess(started.process, kInfinite);
        const DWORD code = exitCodeOf(started.process);
        closeProcess(started.process);
        return code;
    }

    // Adds the quotes that a path with a blank needs and leaves the rest to the overload above.
    DWORD run(const fs::path& program, const Text& arguments = {})
    {
        return run(u"\"" + windowsPath(program) + u"\" " + arguments);
    }

    // Tells a missing value, nullopt, from an empty one, which matters for clients: they are
    // registered as values with a name and no text. Looks into the 32-bit view unless told
    // otherwise.
    std::optional<Text> value(TextView key, TextView name, REGSAM view = KEY_WOW64_32KEY)
    {
        return readRegistryText(HKEY_LOCAL_MACHINE, key, name, view);
    }
};

TEST_F(ComponentProgram, InstallsForItsClientAndRemovesItselfThroughItsUninstallString)
{
    const fs::path program = place("setup.exe", versionIni("1.0"));
    handOver(kClient, KEY_WOW64_32KEY);
    EXPECT_EQ(run(program, u"-silent -errorsilent"), 0u);

    EXPECT_EQ(value(kComponentKey, u"Release"), u"1.0");
    // The PackageCode is the ProductCode from Version.ini.
    EXPECT_EQ(value(kComponentKey, u"PackageCode"), u"{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}");
    EXPECT_EQ(value(kComponentKey, u"LogFile"), u"C:\\Windows\\gauge.log");
    EXPECT_EQ(value(kClients, kClient), u"");
    EXPECT_EQ(value(kExchange, u"SetupSucceeded"), u"1");
    // An emptied Client is the sign that the setup has ended; the value itself has to survive.
    EXPECT_EQ(value(kExchange, u"Client"), u"") << "emptied, not deleted";
    // The handed-over SetupLanguage must have reached the program, which names it in its log.
    EXPECT_NE(host::readFile(driveFolder() / "Windows" / "gauge.log")->find("language C"), std::string::npos);

    // The medium is gone; the uninstall string still works.
    fs::remove_all(program.parent_path().parent_path());
    const std::optional<Text> uninstall = value(kComponentKey, u"UninstallString");
    // The string points to a copy in the Windows folder, which is why it works without the medium.
    ASSERT_TRUE(uninstall && uninstall->starts_with(u"\"C:\\Windows\\setup\\")) << utf8(uninstall.value_or(u""));
    EXPECT_EQ(run(*uninstall), 0u);
    EXPECT_EQ(value(kComponentKey, u"Release"), std::nullopt);
    EXPECT_EQ(value(kClients, kClient), std::nullopt);
    EXPECT_EQ(value(kExchange, u"SetupSucceeded"), u"0");
}

// The same binary as in the test before, under the name Setup64.exe and with its client handed
// over in the 64-bit view. Version.ini says nothing about 64 bits.
TEST_F(ComponentProgram, KeepsA64BitComponentInThe64BitViewAndLeavesItsEngine)
{
    const fs::path program = place("Setup64.exe", versionIni("2.0"));
    handOver(kClient, KEY_WOW64_64KEY);
    EXPECT_EQ(run(program, u"-NOT_OVER_SAMEVERSION -silent -errorsilent"), 0u);
    EXPECT_EQ(value(kComponentKey, u"Release", KEY_WOW64_64KEY), u"2.0");
    EXPECT_EQ(value(kClients, kClient, KEY_WOW64_64KEY), u"");
    EXPECT_EQ(value(kExchange, u"SetupSucceeded", KEY_WOW64_64KEY), u"1");
    EXPECT_EQ(value(kComponentKey, u"Release"), std::nullopt) << "nothing in the 32-bit view";

    // A second client of the same release: only the client is added.
    handOver(u"Other_{22222222-2222-3333-4444-555555555555}", KEY_WOW64_64KEY);
    EXPECT_EQ(run(program, u"-NOT_OVER_SAMEVERSION -silent -errorsilent"), 0u);
    // Not a count: handOver() has just written 0, so the 2 comes from this run alone. It reports
    // that the same release was there already and only the client was added, where 1 reports an
    // installation.
    EXPECT_EQ(value(kExchange, u"SetupSucceeded", KEY_WOW64_64KEY), u"2");
    EXPECT_EQ(value(kClients, u"Other_{22222222-2222-3333-4444-555555555555}", KEY_WOW64_64KEY), u"");
    EXPECT_EQ(value(kClients, kClient, KEY_WOW64_64KEY), u"");

    // Without the medium, the engine in the Windows folder removes it by its key.
    fs::remove_all(program.parent_path());
    const fs::path engine = driveFolder() / "Windows" / "setup" / "comp_engine64.exe";
    ASSERT_TRUE(fs::exists(engine));
    // There is no Version.ini beside this engine, so the component is found through -RegKey alone.
    // Options are accepted with one dash or two.
    EXPECT_EQ(run(u"\"" + windowsFolder() + u"setup\\comp_engine64.exe\" -uninstall --silent -RegKey Gauge"), 0u);
    EXPECT_EQ(value(kComponentKey, u"Release", KEY_WOW64_64KEY), std::nullopt);
    // The value was 2 before, so the removal writes 0 and does not count down.
    EXPECT_EQ(value(kExchange, u"SetupSucceeded", KEY_WOW64_64KEY), u"0");
}

TEST_F(ComponentProgram, AddsNoInternalClient)
{
    const fs::path program = place("setup.exe", versionIni("1.0"));
    handOver(u"__internal_client", KEY_WOW64_32KEY);
    EXPECT_EQ(run(program), 0u);
    HKEY clients = 0;
    // The key may be missing altogether, which is just as good as an empty one; only an existing
    // key is examined.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kClients, 0, KEY_READ | KEY_WOW64_32KEY, &clients) == ERROR_SUCCESS) {
        DWORD count = 0;
        // The one output asked for is the number of values, not of subkeys, because each client is
        // a value of this key.
        RegQueryInfoKeyW(clients, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                         nullptr, nullptr);
        RegCloseKey(clients);
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(ComponentProgram, FailsWithoutReportingSuccessAndStillEndsTheWait)
{
    // In order: no RegKey, a RegKey that is the exchange key itself, a class other than component,
    // a removal of the exchange key, a RegKey that climbs out of its parent, a removal without a
    // key, and an unknown option. 1603 is the general installation failure and 1639 an invalid
    // command line. Where the ini text is empty, the arguments alone decide.
    const struct {
        const char* ini;
        const char16_t* arguments;
        DWORD result;
    } cases[] = {
        {"[IDENTIFICATION]\nSetupClass=COMPONENT\nName=Gauge\nRelease=1.0\nProductCode={A}\n", u"", 1603},
        {"[IDENTIFICATION]\nSetupClass=COMPONENT\nRelease=1.0\nRegKey=CompSetup\nProductCode={A}\n", u"", 1603},
        {"[IDENTIFICATION]\nSetupClass=Driver\n", u"", 1603},
        {"", u"-uninstall -RegKey CompSetup", 1603},
        {"", u"-uninstall -RegKey ..\\Vandrell", 1603},
        {"", u"-uninstall", 1603},
        {"", u"/unknown", 1639},
    };
    for (const auto& c : cases) {
        const fs::path program = place("setup.exe", c.ini);
        handOver(kClient, KEY_WOW64_32KEY);
        EXPECT_EQ(run(program, c.arguments), c.result) << c.ini << utf8(c.arguments);
        EXPECT_EQ(value(kExchange, u"SetupSucceeded"), u"0") << c.ini << utf8(c.arguments);
        // Client is checked only for runs that got past their command line; for the unknown option
        // nothing is demanded of it.
        if (c.result == 1603) {
            EXPECT_EQ(value(kExchange, u"Client"), u"") << c.ini << utf8(c.arguments);
        }
    }
    // Two of the cases name CompSetup as the component; had either been carried out, the language
    // would be gone with the key.
    EXPECT_EQ(value(kExchange, u"SetupLanguage"), u"C") << "the exchange key stays";
}

} // namespace

namespace {

// Puts the same component through msiexec: a package built from gauge.sql lies beside a
// Version.ini that each test chooses, and the helpers for the hand-over and the registry are
// inherited.
class ComponentPackage : public ComponentProgram {
protected:
    fs::path package(const std::string& ini)
    {
        const fs::path folder = test::scratchFolder() / "medium" / "Gauge";
        fs::create_directories(folder);
        host::replaceFile(folder / "Version.ini", ini);
        const std::optional<std::string> sql = host::readFile(fs::path(MRV_TEST_PACKAGES) / "gauge.sql");
        // Built anew on each call, so each Version.ini is tried with a fresh package. gauge.sql
        // must be readable, since its text is used unchecked.
        buildPackage(*sql, {}, folder / "gauge.msi");
        return folder / "gauge.msi";
    }

    DWORD msiexec(const Text& arguments) { return run(systemFolder() + u"msiexec.exe " + arguments); }

    void SetUp() override { seedInstaller(); }
};

// The same code as in versionIni(). The tests use it to remove the package and to ask for its
// state, so the two must change together.
constexpr char16_t kGauge[] = u"{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}";

TEST_F(ComponentPackage, RegistersTheComponentAndLeavesTheClientToItsStarter)
{
    const fs::path gauge = package(versionIni("1.0"));
    handOver(kClient, KEY_WOW64_32KEY);
    EXPECT_EQ(msiexec(u"/i \"" + windowsPath(gauge) + u"\" /qn"), 0u);
    EXPECT_EQ(value(kComponentKey, u"Release"), u"1.0");
    EXPECT_EQ(value(kClients, kClient), u"");
    EXPECT_EQ(value(kExchange, u"SetupSucceeded"), u"1");
    // Unlike the setup program, which empties Client at its end, the package leaves the value
    // alone: here the starter decides when the wait is over.
    EXPECT_EQ(value(kExchange, u"Client"), kClient);
    // Removal goes by product code, so the string names neither the medium nor the package file.
    EXPECT_EQ(value(kComponentKey, u"UninstallString"),
              u"\"" + systemFolder() + u"msiexec.exe\" /x " + kGauge + u" /qn");

    EXPECT_EQ(msiexec(u"/x " + Text(kGauge) + u" /qn"), 0u);
    EXPECT_EQ(value(kComponentKey, u"Release"), std::nullopt);
    EXPECT_EQ(value(kExchange, u"SetupSucceeded"), u"0");
    EXPECT_EQ(MsiQueryProductStateW(kGauge), INSTALLSTATE_UNKNOWN);
}

TEST_F(ComponentPackage, RefusesAVersionIniOfAnotherComponent)
{
    // Three mismatches: another product code, a request for 64 bits, and an empty file. All are
    // run against the same package.
    for (const std::string& ini :
         {std::string("[IDENTIFICATION]\nSetupClass=COMPONENT\nName=Gauge\nRelease=1.0\nRegKey=Gauge\n"
                      "ProductCode={99999999-4E5F-4A6B-8C7D-9E0F1A2B3C4D}\n"),
          versionIni("1.0", "Setup64=YES\n"), std::string()}) {
        const fs::path gauge = package(ini);
        handOver(kClient, KEY_WOW64_32KEY);
        EXPECT_EQ(msiexec(u"/i \"" + windowsPath(gauge) + u"\" /qn"), ERROR_INSTALL_FAILURE) << ini;
        EXPECT_EQ(value(kExchange, u"SetupSucceeded"), u"0") << ini;
        EXPECT_EQ(value(kComponentKey, u"Release"), std::nullopt) << ini;
        // Both views are checked because the Setup64 case could have left its key in the 64-bit
        // one.
        EXPECT_EQ(value(kComponentKey, u"Release", KEY_WOW64_64KEY), std::nullopt) << ini;
        // The failure must also leave no installed product behind, only the exit code.
        EXPECT_EQ(MsiQueryProductStateW(kGauge), INSTALLSTATE_UNKNOWN) << ini;
    }
}

} // namespace
