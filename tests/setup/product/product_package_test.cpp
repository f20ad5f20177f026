// The product package that the build makes, installed and removed through the real msiexec.exe, run from a copy of
// the build that is gone before the installed programs start.
#include "installer/installer.h"
#include "installer/registry_tree.h"

#include "host/files.h"
#include "host/modules.h"
#include "host/sqlite.h"
#include "support/child_process.h"
#include "support/test_home.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using namespace installer;
namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr char16_t kProduct[] = u"{D3A6C1F0-5B2E-4E77-9C1A-7F4E2B8D6A10}";
constexpr char16_t kUpgrade[] = u"{D3A6C1F0-5B2E-4E77-9C1A-7F4E2B8D6A20}";
constexpr char16_t kSuiteLibraries[] = u"{8E2F4B61-3C9D-4A0E-B5D7-1F6A9C3E2B40}";
constexpr char16_t kBee[] = u"{5BEE0000-1111-4222-8333-944455556666}";
constexpr char16_t kPaths[] = u"SOFTWARE\\VANDRELL\\TARVO\\2.0\\General\\Paths";
constexpr char16_t kComponent[] = u"Software\\Vandrell\\Shared Tools\\TarvoSuiteLibraries";
constexpr char16_t kClients[] = u"Software\\Vandrell\\Shared Tools\\TarvoSuiteLibraries\\Clients";
constexpr char16_t kGauge[] = u"Software\\Vandrell\\Shared Tools\\Gauge";
constexpr char16_t kExchange[] = u"Software\\Vandrell\\Shared Tools\\CompSetup";
constexpr char kClientA[] = "MRV_{D3A6C1F0-5B2E-4E77-9C1A-7F4E2B8D6A10}";
constexpr char kClientB[] = "Bee_{5BEE0000-1111-4222-8333-944455556666}";
constexpr char kUpgradeClient[] = "MRV_{D3A6C1F0-5B2E-4E77-9C1A-7F4E2B8D6A20}";
constexpr char16_t kProductValues[] = u"SOFTWARE\\VANDRELL\\RIZOZ\\MRV";

constexpr char kBeeSuiteValues[] = R"(
INSERT INTO Registry VALUES
    ('shared', 2, 'SOFTWARE\Vandrell\RIZOZ\Global', 'SharedPath', '[ProgramFilesFolder]Common Files\Bee\', 'BEE', ''),
    ('suite', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\General\Paths', 'TARVO_Dir', '#/[ProgramFilesFolder]Vandrell\Bee', 'BEE',
     ''),
    ('language', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\General\Languages', 'Current', 'DEUTSCH', 'BEE', ''),
    ('mnemonics', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\General\Languages', 'MnemonicSet', 'DIN', 'BEE', '');
INSERT INTO InstallExecuteSequence VALUES ('WriteRegistryValues', '', 710), ('RemoveRegistryValues', '', 860);
)";

constexpr std::string_view kProgram = "ORGANIZATION_BLOCK OB1\n"
                                      "VAR_TEMP\n"
                                      "    s : STRING[8];\n"
                                      "END_VAR\n"
                                      "BEGIN\n"
                                      "    s := 'ab';\n"
                                      "    Q0.0 := s = 'ab';\n"
                                      "    MW0 := 16#0037;\n"
                                      "END_ORGANIZATION_BLOCK\n";

std::string replacedAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// Whether a file is one that a database gains while some program has it open: the write-ahead log, its index, a
/// rollback journal.
bool isOpenDatabaseCompanion(const fs::path& file)
{
    const std::string name = file.filename().string();
    return name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
}

/// Copies the build's programs while other tests run them. Those open the build's standard library and so make and
/// remove its companions at any moment; the companions belong to those runs, not to the build, and one that is gone
/// before it could be copied was never part of it.
void copyPrograms(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (auto entry = fs::recursive_directory_iterator(from); entry != fs::recursive_directory_iterator(); ++entry) {
        if (isOpenDatabaseCompanion(entry->path()))
            continue;
        const fs::path target = to / entry->path().lexically_relative(from);
        std::error_code error;
        if (entry->is_symlink())
            fs::copy_symlink(entry->path(), target, error);
        else if (entry->is_directory())
            fs::create_directories(target, error);
        else
            fs::copy_file(entry->path(), target, error);
        if (error && fs::symlink_status(entry->path()).type() != fs::file_type::not_found)
            throw fs::filesystem_error("cannot copy the build's programs", entry->path(), target, error);
    }
}

class ProductPackage : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path build = host::productFolder();
        fs::create_directories(copy);
        copyPrograms(build, copy / "bin");
        fs::copy(MRV_PACKAGE_FOLDER, copy / "package", fs::copy_options::recursive);
        ASSERT_EQ(run({(copy / "bin" / "msiexec").string(), "/REGSERVER"}).status, 0);
        host::replaceFile(source, kProgram);
    }

    static test::ProgramResult run(const std::vector<std::string>& command) { return test::runProgram(command); }

    DWORD msiexec(const Text& arguments)
    {
        const StartResult started = startProcess(systemFolder() + u"msiexec.exe " + arguments);
        EXPECT_NE(started.process, 0u);
        waitForProcess(started.process, kInfinite);
        const DWORD code = exitCodeOf(started.process);
        closeProcess(started.process);
        return code;
    }

    /// A workbench that an automation client started ends a little after the client.
    static void waitForProgramsOf(const fs::path& folder)
    {
        const auto isRunning = [&] {
            std::error_code ignored;
            for (const auto& process : fs::directory_iterator("/proc", ignored)) {
                if (fs::read_symlink(process.path() / "exe", ignored).string().starts_with(folder.string()))
                    return true;
            }
            return false;
        };
        for (int tries = 0; tries < 200 && isRunning(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    Text package(const std::string& name) { return u"\"" + windowsPath(copy / "package" / name) + u"\""; }

    /// Makes, compiles and runs a project with one of the two tarvo, and gives what it printed.
    std::string compileAndRun(const fs::path& tarvo, const std::string& name)
    {
        const std::string project = (test::scratchFolder() / name).string();
        const std::vector<std::vector<std::string>> steps{
            {"new", project}, {"import", project, source.string()}, {"compile", project, "plant"}};
        for (const auto& words : steps) {
            std::vector<std::string> command{tarvo.string()};
            command.insert(command.end(), words.begin(), words.end());
            const test::ProgramResult result = run(command);
            if (result.status != 0)
                return "tarvo " + words.front() + ": " + result.err;
        }
        return run({tarvo.string(), "run", project, "--print", "Q0.0,MW0"}).out;
    }

    /// The second product, made beside the first so that it finds the same component below its folder. With the
    /// suite's values, it writes its own SharedPath, folders and languages as a package that knows nothing of
    /// sharing them.
    void makeBee(bool withSuiteValues = false)
    {
        std::string sql = host::readFile(MRV_TEST_FILES "/bee.sql").value_or("");
        if (withSuiteValues)
            sql += kBeeSuiteValues;
        const fs::path beeSql = test::scratchFolder() / "bee.sql";
        host::replaceFile(beeSql, sql);
        const fs::path bee = copy / "package" / "bee";
        fs::create_directories(bee);
        host::replaceFile(bee / "readme.txt", "Bee");
        const fs::path gauge = copy / "package" / "Gauge";
        fs::create_directories(gauge);
        fs::copy_file(host::productFolder() / "component_setup", gauge / "setup.exe");
        fs::copy_file(MRV_TEST_FILES "/gauge_version.ini", gauge / "Version.ini");
        const test::ProgramResult made =
            run({test::programPath("make_package"), "--output", (copy / "package" / "bee.msi").string(), "--sql",
                 beeSql.string(), MRV_PACKAGE_SOURCES "/setup_actions.sql", "--binary",
                 "CompSetups.ini=" MRV_TEST_FILES "/bee_components.ini", "--binary",
                 "setup_actions=" + (host::productFolder() / "libsetup_actions.so").string()});
        ASSERT_EQ(made.status, 0) << made.err;
    }

    /// A third product, made from the second, whose list carries the suite's libraries at the given release, and
    /// the component's folder of the source at that release.
    void makeCee(const std::string& release)
    {
        const fs::path cee = test::scratchFolder() / "cee";
        fs::create_directories(cee);
        std::string sql = host::readFile(MRV_TEST_FILES "/bee.sql").value_or("");
        sql = replacedAll(sql, "5BEE0000-1111-4222-8333-9444555", "5CEE0000-1111-4222-8333-9444555");
        host::replaceFile(cee / "cee.sql", replacedAll(replacedAll(sql, "'Bee'", "'Cee'"), "Bee_Setup", "Cee_Setup"));
        host::replaceFile(cee / "list.ini", "[SharedComponentsBefore]\nClientName=Cee_{5CEE0000-1111-4222-8333-"
                                            "944455556666}\nMaxCount=1\nComponentName1=SuiteLibraries\nFeature1="
                                            "BEE\nSetupFile1=suite_libraries.msi\nCompKey1=TarvoSuiteLibraries\n"
                                            "CompProductCode1={8E2F4B61-3C9D-4A0E-B5D7-1F6A9C3E2B40}\nRelease1=" +
                                                release + "\n");
        const fs::path versionIni = copy / "package" / "SuiteLibraries" / "Version.ini";
        host::replaceFile(versionIni,
                          replacedAll(host::readFile(versionIni).value_or(""), "Release=6.0.0", "Release=" + release));
        const test::ProgramResult made =
            run({test::programPath("make_package"), "--output", (copy / "package" / "cee.msi").string(), "--sql",
                 (cee / "cee.sql").string(), MRV_PACKAGE_SOURCES "/setup_actions.sql", "--binary",
                 "CompSetups.ini=" + (cee / "list.ini").string(), "--binary",
                 "setup_actions=" + (host::productFolder() / "libsetup_actions.so").string()});
        ASSERT_EQ(made.status, 0) << made.err;
    }

    /// The next version of the product, beside the first: mrv61.msi, with its own product and package codes, its
    /// version and its client name, and the same files.
    void makeUpgrade()
    {
        const fs::path folder = test::scratchFolder() / "upgrade";
        fs::create_directories(folder);
        const auto upgraded = [](std::string text) {
            text = replacedAll(text, "7F4E2B8D6A1", "7F4E2B8D6A2");
            text = replacedAll(text, "'6.0.0'", "'6.1.0'");
            text = replacedAll(text, "'MRV V6.0'", "'MRV V6.1'");
            return replacedAll(text, "'6.0.0.0'", "'6.1.0.0'");
        };
        host::replaceFile(folder / "product.sql",
                          upgraded(host::readFile(MRV_PACKAGE_SOURCES "/product.sql").value_or("")));
        host::replaceFile(folder / "CompSetups.ini",
                          upgraded(host::readFile(MRV_PACKAGE_SOURCES "/CompSetups.ini").value_or("")));
        const test::ProgramResult made =
            run({test::programPath("make_package"), "--output", (copy / "package" / "mrv61.msi").string(), "--sql",
                 (folder / "product.sql").string(), MRV_PACKAGE_SOURCES "/setup_actions.sql", "--binary",
                 "CompSetups.ini=" + (folder / "CompSetups.ini").string(), "--binary",
                 "setup_actions=" + (host::productFolder() / "libsetup_actions.so").string(), "--files",
                 "MRV:files:[TARVODIR]"});
        ASSERT_EQ(made.status, 0) << made.err;
    }

    /// The files of the product below its folder that are missing there.
    std::vector<std::string> missingFiles() const
    {
        std::vector<std::string> missing;
        const fs::path files = copy / "package" / "files";
        for (const auto& entry : fs::recursive_directory_iterator(files)) {
            const fs::path installed = folder / entry.path().lexically_relative(files);
            if (entry.is_regular_file() && !fs::exists(installed))
                missing.push_back(installed.string());
        }
        return missing;
    }

    /// The values that the package's Registry table names and that are missing.
    std::vector<std::string> missingValues(const std::string& package) const
    {
        std::vector<std::string> missing;
        host::Database database(copy / "package" / package, host::Database::Access::ReadOnly);
        for (host::Query rows = database.query("SELECT Key, Name FROM Registry"); rows.step();) {
            if (!readRegistryText(HKEY_LOCAL_MACHINE, wide(rows.text(0)), wide(rows.text(1))))
                missing.push_back(std::string(rows.text(0)) + "\\" + std::string(rows.text(1)));
        }
        return missing;
    }

    /// The names of the component's clients.
    static std::vector<std::string> clients()
    {
        std::vector<std::string> names;
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kClients, 0, KEY_READ | KEY_WOW64_32KEY, &key))
            return names;
        char16_t name[256];
        for (DWORD index = 0;; ++index) {
            DWORD length = 256;
            if (RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.push_back(utf8(TextView(name, length)));
        }
        RegCloseKey(key);
        std::ranges::sort(names);
        return names;
    }

    static std::optional<Text> componentValue(const char16_t* key, const char16_t* name)
    {
        return readRegistryText(HKEY_LOCAL_MACHINE, key, name, KEY_WOW64_32KEY);
    }

    int uninstall(const char16_t* product)
    {
        return run({(folder / "bin" / "uninstall_app").string(), "/x", utf8(product), "/qn"}).status;
    }

    const fs::path copy = test::scratchFolder() / "build copy";
    const fs::path source = test::scratchFolder() / "plant.mrv";
    const fs::path folder = driveFolder() / "Program Files (x86)" / "Vandrell" / "TARVO";
};

TEST_F(ProductPackage, InstallsProgramsThatWorkWithoutTheBuildAndGoesAgain)
{
    // The copy has been used in this home before, and left its traces there.
    ASSERT_EQ(compileAndRun(copy / "bin" / "tarvo", "before"), "Q0.0 = TRUE\nMW0 = 16#0037\n");

    // The shared component by itself, then the product, which leaves it alone.
    ASSERT_EQ(msiexec(u"/i " + package("SuiteLibraries/suite_libraries.msi") + u" /qn"), 0u);
    const fs::path log = test::scratchFolder() / "install.log";
    ASSERT_EQ(msiexec(u"/i " + package("mrv.msi") + u" /qn RVT_COMP_SKIP=ALL /L*v \"" + windowsPath(log) + u"\""), 0u)
        << host::readFile(log).value_or("");
    EXPECT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_DEFAULT);
    for (const char* file : {"bin/tarvo", "bin/kxcpu", "bin/workbench", "bin/uninstall_app", "bin/KXMRVTCX.CUB",
                             "bin/libobjapi_lib.so", "bin/libcompile_server.so", "bin/standard_library/project.db",
                             "docs/language.md", "docs/language/blocks.mrv", "docs/images/first_steps_compile.png"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    // The suite's folder, which the machine had before, stays.
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE, kPaths, u"TARVO_Dir"), wide(copy.string()));
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE, kPaths, u"KXbin_SDir"), u"bin");
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vandrell\\RIZOZ\\Global", u"SharedPath"),
              u"C:\\Program Files (x86)\\Common Files\\Vandrell\\Shared\\");

    // Out of reach of the copy, the installed compiler finds its libraries, its component and the standard library.
    fs::remove_all(copy);
    EXPECT_EQ(compileAndRun(folder / "bin" / "tarvo", "installed"), "Q0.0 = TRUE\nMW0 = 16#0037\n");
    const test::ProgramResult made =
        run({(folder / "bin" / "tarvo").string(), "make", (test::scratchFolder() / "installed").string(), "plant"});
    EXPECT_EQ(made.status, 0) << "the installed workbench compiles: " << made.err;

    // The installed de-installer removes the product; the component stays for its own removal.
    waitForProgramsOf(folder);
    seedInstaller();
    EXPECT_EQ(run({(folder / "bin" / "uninstall_app").string(), "/x", utf8(kProduct), "/qn"}).status, 0);
    EXPECT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_UNKNOWN);
    EXPECT_FALSE(fs::exists(folder / "bin" / "tarvo"));
    EXPECT_FALSE(fs::exists(folder / "docs"));
    EXPECT_TRUE(fs::exists(folder / "bin" / "libobjapi_lib.so"));
    EXPECT_EQ(msiexec(u"/x " + Text(kSuiteLibraries) + u" /qn"), 0u);
    EXPECT_FALSE(fs::exists(folder));

    // The build's own programs work again in this home.
    EXPECT_EQ(compileAndRun(host::productFolder() / "tarvo", "after"), "Q0.0 = TRUE\nMW0 = 16#0037\n");
}

TEST_F(ProductPackage, InstallsItsComponentForTwoProductsAndRemovesItWithTheLast)
{
    makeBee();
    const fs::path log = test::scratchFolder() / "install.log";
    ASSERT_EQ(msiexec(u"/i " + package("mrv.msi") + u" /qn /L*v \"" + windowsPath(log) + u"\""), 0u)
        << host::readFile(log).value_or("");
    EXPECT_EQ(componentValue(kComponent, u"Release"), u"6.0.0");
    EXPECT_EQ(clients(), std::vector<std::string>{kClientA});
    EXPECT_TRUE(fs::exists(folder / "bin" / "libobjapi_lib.so"));
    const std::string installLog = host::readFile(log).value_or("");
    EXPECT_THAT(installLog, HasSubstr("MsiIncreaseProperty: RVT_COMP_COUNTER= 1"));
    EXPECT_THAT(installLog, testing::Not(HasSubstr("RVT_COMP_ERROR")));
    // Each entry of the product's setup log: time, level label, function column of 35, then the message, whose own
    // line ends may follow.
    const std::string setupLog =
        host::readFile(driveFolder() / "ProgramData/Vandrell/Automation/Logfiles/Setup/MRV_Setup.log").value_or("");
    EXPECT_THAT(setupLog, HasSubstr("|_InstComponentSetups                |  Install Component: "));
    const std::regex entry(R"(\d\d:\d\d:\d\d\|[^\n]*)");
    const std::regex layout(R"(\d\d:\d\d:\d\d\|[^|]{11,12}\|[^|]{35} \|[^\r]*\r)");
    std::istringstream lines(setupLog);
    int entries = 0;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, entry)) {
            ++entries;
            EXPECT_TRUE(std::regex_match(line, layout)) << line;
        }
    }
    EXPECT_GT(entries, 20);
    const fs::path componentLog = driveFolder() / "Windows" / "suite_libraries.log";
    EXPECT_THAT(
        host::readFile(componentLog).value_or(""),
        HasSubstr("Install TARVO suite libraries release 6.0.0 for client " + std::string(kClientA) + ", language B"));

    // The second product finds the same release: no installer runs, and it becomes the second client.
    const std::string before = host::readFile(componentLog).value_or("");
    ASSERT_EQ(msiexec(u"/i " + package("bee.msi") + u" /qn"), 0u);
    EXPECT_EQ(clients(), (std::vector<std::string>{kClientB, kClientA}));
    const fs::path beeSetupLog = driveFolder() / "ProgramData/Vandrell/Automation/Logfiles/Setup/Bee_Setup.log";
    EXPECT_THAT(host::readFile(beeSetupLog).value_or(""),
                HasSubstr("Installation skipped without starting Windows Installer: Only new client entry"));
    // Its own component, a program, registered itself and ended its starter's wait.
    EXPECT_EQ(componentValue(kGauge, u"Release"), u"1.0");
    EXPECT_EQ(componentValue(kExchange, u"SetupSucceeded"), u"1");
    EXPECT_EQ(componentValue(kExchange, u"Client"), u"");
    EXPECT_THAT(host::readFile(componentLog).value_or("").substr(before.size()),
                testing::Not(HasSubstr("Install TARVO suite libraries")));

    fs::remove_all(copy);
    EXPECT_EQ(compileAndRun(folder / "bin" / "tarvo", "installed"), "Q0.0 = TRUE\nMW0 = 16#0037\n");

    // The component goes with its last client.
    seedInstaller();
    EXPECT_EQ(uninstall(kProduct), 0);
    EXPECT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(clients(), std::vector<std::string>{kClientB});
    EXPECT_TRUE(fs::exists(folder / "bin" / "libobjapi_lib.so"));
    EXPECT_FALSE(fs::exists(folder / "bin" / "tarvo"));
    EXPECT_EQ(MsiQueryProductStateW(kSuiteLibraries), INSTALLSTATE_DEFAULT);

    EXPECT_EQ(msiexec(u"/x " + Text(kBee) + u" /qn"), 0u);
    EXPECT_EQ(MsiQueryProductStateW(kBee), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(MsiQueryProductStateW(kSuiteLibraries), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(componentValue(kComponent, u"Release"), std::nullopt);
    EXPECT_EQ(componentValue(kExchange, u"SetupSucceeded"), u"0");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(componentValue(kGauge, u"Release"), std::nullopt);
    // In reverse list order: the program's own removal, then the nested removal of the package.
    const std::string removal = host::readFile(beeSetupLog).value_or("");
    EXPECT_LT(removal.find("START Launch old deinstallation: \"C:\\Windows\\setup\\comp_engine.exe\""),
              removal.find("START DeInstallation: Comp_Deinst_SuiteLibraries"));

    EXPECT_EQ(run({test::programPath("uninstall_app"), "/x", utf8(kProduct), "/qn"}).status, 1)
        << "no such product any more";
}

TEST_F(ProductPackage, TheSuitesValuesThatAnotherProductWroteStayWhole)
{
    makeBee(true);
    ASSERT_EQ(msiexec(u"/i " + package("bee.msi") + u" /qn RVT_COMP_SKIP=GAUGE"), 0u);
    ASSERT_EQ(msiexec(u"/i " + package("mrv.msi") + u" /qn"), 0u);
    const auto suiteValues = [] {
        return std::vector{
            readRegistryText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vandrell\\RIZOZ\\Global", u"SharedPath"),
            readRegistryText(HKEY_LOCAL_MACHINE, kPaths, u"TARVO_Dir"),
            readRegistryText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VANDRELL\\TARVO\\2.0\\General\\Languages", u"Current"),
            readRegistryText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VANDRELL\\TARVO\\2.0\\General\\Languages",
                             u"MnemonicSet")};
    };
    const std::vector<std::optional<Text>> bees{u"C:\\Program Files (x86)\\Common Files\\Bee\\",
                                                wide((driveFolder() / "Program Files (x86)/Vandrell/Bee").string()),
                                                u"DEUTSCH", u"DIN"};
    EXPECT_EQ(suiteValues(), bees);
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VANDRELL\\RIZOZ\\MRV", u"VersionString"), u"MRV V6.0");

    seedInstaller();
    ASSERT_EQ(uninstall(kProduct), 0);
    EXPECT_EQ(suiteValues(), bees);
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VANDRELL\\RIZOZ\\MRV", u"VersionString"), std::nullopt)
        << "the product's own";

    // The other product's own removal finds what it needs.
    const fs::path beeLog = driveFolder() / "ProgramData/Vandrell/Automation/Logfiles/Setup/Bee_Setup.log";
    const size_t installed = host::readFile(beeLog).value_or("").size();
    ASSERT_EQ(msiexec(u"/x " + Text(kBee) + u" /qn"), 0u);
    const std::string removal = host::readFile(beeLog).value_or("").substr(installed);
    EXPECT_THAT(removal, HasSubstr("START DeInstallation: Comp_Deinst_SuiteLibraries"));
    EXPECT_THAT(removal, testing::Not(HasSubstr("Common path not found in registry !")));
    EXPECT_EQ(suiteValues().front(), std::nullopt);
}

TEST_F(ProductPackage, AnUpdateOfTheComponentKeepsItsClients)
{
    makeBee();
    ASSERT_EQ(msiexec(u"/i " + package("mrv.msi") + u" /qn"), 0u);
    ASSERT_EQ(msiexec(u"/i " + package("bee.msi") + u" /qn RVT_COMP_SKIP=GAUGE"), 0u);
    ASSERT_EQ(clients(), (std::vector<std::string>{kClientB, kClientA}));

    // A third product brings the next release: the old one goes first, as an update, and the new one keeps its
    // clients.
    makeCee("7.0.0");
    const fs::path log = test::scratchFolder() / "update.log";
    ASSERT_EQ(msiexec(u"/i " + package("cee.msi") + u" /qn LOGGINGLEVEL=12 /L*v \"" + windowsPath(log) + u"\""), 0u)
        << host::readFile(log).value_or("");
    EXPECT_EQ(componentValue(kComponent, u"Release"), u"7.0.0");
    EXPECT_EQ(clients(), (std::vector<std::string>{kClientB, "Cee_{5CEE0000-1111-4222-8333-944455556666}", kClientA}));
    EXPECT_EQ(MsiQueryProductStateW(kSuiteLibraries), INSTALLSTATE_DEFAULT);
    const std::string setupLog =
        host::readFile(driveFolder() / "ProgramData/Vandrell/Automation/Logfiles/Setup/Cee_Setup.log").value_or("");
    EXPECT_THAT(setupLog, HasSubstr("Older component release installed: upgrade from  6.0.0  to  7.0.0"));
    EXPECT_THAT(setupLog, HasSubstr("Clients found;  Updatemode"));
    // The removal of the old release is told that it is an update, in the exchange key, which the new release's
    // installation leaves as it found it.
    const std::size_t removal = setupLog.find("START DeInstallation: Comp_Deinst_SuiteLibraries");
    ASSERT_NE(removal, std::string::npos);
    EXPECT_LT(setupLog.find("set registry UpdateMode= SOFTWARE\\Vandrell\\Shared Tools\\CompSetup  (32bit)"), removal);
    EXPECT_EQ(componentValue(kExchange, u"UpdateMode"), u"YES");
    EXPECT_THAT(host::readFile(log).value_or(""), testing::Not(HasSubstr("RVT_COMP_ERROR")));
    EXPECT_TRUE(fs::exists(folder / "bin" / "libobjapi_lib.so"));
}

TEST_F(ProductPackage, AFailingComponentPackageCountsAsAComponentsFailureAlone)
{
    // The component's description names a key that is not its package's own, so its package refuses to install.
    makeBee();
    const fs::path versionIni = copy / "package" / "SuiteLibraries" / "Version.ini";
    std::string ini = host::readFile(versionIni).value_or("");
    ini.replace(ini.find("RegKey=TarvoSuiteLibraries"), 26, "RegKey=NotTheSuiteLibraries");
    host::replaceFile(versionIni, ini);
    const fs::path log = test::scratchFolder() / "install.log";
    const DWORD code =
        msiexec(u"/i " + package("bee.msi") + u" /qn RVT_COMP_SKIP=GAUGE /L*v \"" + windowsPath(log) + u"\"");
    const std::string installLog = host::readFile(log).value_or("");
    EXPECT_THAT(installLog, HasSubstr("MsiIncreaseProperty: RVT_COMP_ERROR= 1"));
    EXPECT_THAT(installLog, testing::Not(HasSubstr("RVT_ERRORCOUNT")));
    const std::string setupLog =
        host::readFile(driveFolder() / "ProgramData/Vandrell/Automation/Logfiles/Setup/Bee_Setup.log").value_or("");
    EXPECT_THAT(setupLog,
                HasSubstr("A problem was detected. Waiting some time before continuing... SetupSucceeded: 0"));
    EXPECT_THAT(setupLog, testing::Not(HasSubstr("Installation ended NOT normally")));
    // Every action of the product ends with 0, so the run itself succeeds; what failed is in its counters.
    EXPECT_EQ(code, 0u) << installLog;
    EXPECT_EQ(componentValue(kComponent, u"Release"), std::nullopt);
}

TEST_F(ProductPackage, AnUpgradeLeavesTheNewVersionWholeAndARepairRestoresWhatIsMissing)
{
    makeUpgrade();
    ASSERT_EQ(msiexec(u"/i " + package("mrv.msi") + u" /qn"), 0u);
    ASSERT_EQ(missingFiles(), std::vector<std::string>());
    const fs::path log = test::scratchFolder() / "upgrade.log";
    ASSERT_EQ(msiexec(u"/i " + package("mrv61.msi") + u" /qn INSTALLATIONMODE=Upgrade UPG_MIGRATE_AND_DEINSTALL=" +
                      kProduct + u" /L*v \"" + windowsPath(log) + u"\""),
              0u)
        << host::readFile(log).value_or("");
    EXPECT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(MsiQueryProductStateW(kUpgrade), INSTALLSTATE_DEFAULT);
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE,
                               u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + Text(kUpgrade),
                               u"DisplayVersion"),
              u"6.1.0");
    // Everything that the old version had and the new one installs again stays, with the new version's values.
    EXPECT_EQ(missingFiles(), std::vector<std::string>());
    EXPECT_EQ(missingValues("mrv61.msi"), std::vector<std::string>());
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE, kProductValues, u"VersionString"), u"MRV V6.1");
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE, kProductValues, u"TechnVersion"), u"6.1.0.0");
    EXPECT_EQ(clients(), std::vector<std::string>{kUpgradeClient});
    EXPECT_EQ(MsiQueryProductStateW(kSuiteLibraries), INSTALLSTATE_DEFAULT);

    // A repair puts back what went missing.
    fs::remove(folder / "bin" / "tarvo");
    fs::remove_all(folder / "docs");
    fs::remove(folder / "bin" / "libobjapi_lib.so");
    HKEY values = 0;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductValues, 0, KEY_ALL_ACCESS, &values), 0);
    RegDeleteValueW(values, u"VersionString");
    RegCloseKey(values);
    const fs::path repairLog = test::scratchFolder() / "repair.log";
    ASSERT_EQ(msiexec(u"/i " + Text(kUpgrade) + u" /qn REINSTALL=ALL REINSTALLMODE=vemus /L*v \"" +
                      windowsPath(repairLog) + u"\""),
              0u)
        << host::readFile(repairLog).value_or("");
    EXPECT_EQ(missingFiles(), std::vector<std::string>());
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE, kProductValues, u"VersionString"), u"MRV V6.1");
    EXPECT_TRUE(fs::exists(folder / "bin" / "libobjapi_lib.so")) << "the component was reinstalled as well";
    fs::remove_all(copy);
    EXPECT_EQ(compileAndRun(folder / "bin" / "tarvo", "upgraded"), "Q0.0 = TRUE\nMW0 = 16#0037\n");

    // The removal of the new version takes everything with it, the component last.
    waitForProgramsOf(folder);
    seedInstaller();
    EXPECT_EQ(uninstall(kUpgrade), 0);
    EXPECT_EQ(MsiQueryProductStateW(kUpgrade), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(MsiQueryProductStateW(kSuiteLibraries), INSTALLSTATE_UNKNOWN);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE, kProductValues, u"VersionString"), std::nullopt);
    EXPECT_EQ(readRegistryText(HKEY_LOCAL_MACHINE, kProductValues, u"TechnVersion"), std::nullopt);
}

// The installer is killed while the suite's libraries are being set up for the product, their client named in the
// exchange value; the removal that undoes the cut-off installation empties it again, and takes the libraries.
TEST_F(ProductPackage, TheRemovalOfACutOffInstallationEmptiesTheClientItNamed)
{
    constexpr int kPolls = 60000;
    constexpr auto kPollPause = std::chrono::microseconds(200);
    const Text client = wide(kClientA);
    const StartResult started = startProcess(systemFolder() + u"msiexec.exe /i " + package("mrv.msi") + u" /qn");
    ASSERT_NE(started.process, 0u);
    // Cut once the component's own installation has copied a library.
    bool named = false;
    for (int poll = 0; poll < kPolls && !named; ++poll) {
        std::error_code missing;
        named = !fs::is_empty(folder / "bin", missing) && !missing && componentValue(kExchange, u"Client") == client;
        if (!named)
            std::this_thread::sleep_for(kPollPause);
    }
    if (named)
        ::kill(started.processId, SIGKILL);
    waitForProcess(started.process, kInfinite);
    closeProcess(started.process);
    ASSERT_TRUE(named) << "the installation never named its client";
    ASSERT_EQ(componentValue(kExchange, u"Client"), client);

    EXPECT_EQ(msiexec(u"/x " + Text(kProduct) + u" /qn"), 0u);
    EXPECT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(componentValue(kExchange, u"Client"), u"");
    // The component that the cut-off installation began goes with it: its libraries and its values.
    EXPECT_EQ(MsiQueryProductStateW(kSuiteLibraries), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(componentValue(kComponent, u"Release"), std::nullopt);
    EXPECT_FALSE(fs::exists(folder));
}

// The installer is killed while the removal of the product takes the suite's libraries, once the product is
// unregistered: the next removal of the product finishes what that one left.
TEST_F(ProductPackage, ARemovalCutOffWhileItTakesTheComponentIsFinishedByTheNextRun)
{
    constexpr int kPolls = 60000;
    constexpr auto kPollPause = std::chrono::microseconds(200);
    ASSERT_EQ(msiexec(u"/i " + package("mrv.msi") + u" /qn"), 0u);
    ASSERT_EQ(MsiQueryProductStateW(kSuiteLibraries), INSTALLSTATE_DEFAULT);
    const StartResult started = startProcess(systemFolder() + u"msiexec.exe /x " + Text(kProduct) + u" /qn");
    ASSERT_NE(started.process, 0u);
    bool isCut = false;
    for (int poll = 0; poll < kPolls && !isCut; ++poll) {
        isCut = MsiQueryProductStateW(kProduct) == INSTALLSTATE_UNKNOWN &&
                componentValue(kComponent, u"Release") == u"6.0.0";
        if (!isCut)
            std::this_thread::sleep_for(kPollPause);
    }
    if (isCut)
        ::kill(started.processId, SIGKILL);
    waitForProcess(started.process, kInfinite);
    closeProcess(started.process);
    ASSERT_TRUE(isCut) << "the removal never reached the component";

    EXPECT_EQ(msiexec(u"/x " + Text(kProduct) + u" /qn"), 0u);
    EXPECT_EQ(MsiQueryProductStateW(kSuiteLibraries), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(componentValue(kComponent, u"Release"), std::nullopt);
    EXPECT_FALSE(fs::exists(folder));
}

} // namespace
