// The installer as a program: msiexec.exe started the way setup starts it.
#include "installer/installer.h"
#include "installer/registry_tree.h"

#include "host/files.h"
#include "host/registry/registry.h"
#include "host/scope_guard.h"
#include "support/child_process.h"
#include "support/test_home.h"
#include "test_package.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <map>

namespace {

using namespace installer;
namespace fs = std::filesystem;

// The product code by which the tests name the tool to msiexec and to MsiQueryProductStateW. The
// removal action of the nested suite spells the same code out in its SQL, and the upgrade test
// searches tool.sql for its last groups, so these places have to change together.
constexpr char16_t kTool[] = u"{11111111-2222-3333-4444-555555555555}";

// Starts the installed msiexec.exe as a child process and judges it by what it leaves behind: exit
// code, files on the drive, registry values and product states, which the test reads from its own
// process. The packages are the fixture's data members, so GoogleTest has built them by the time
// SetUp seeds the installer. Tests that steer the child through the environment set the variable
// before run() and take it back right after.
class Msiexec : public testing::Test {
protected:
    void SetUp() override { seedInstaller(); }

    // Waits without a time limit, so a msiexec that hangs also hangs the test. The exit code is
    // asked for while the process handle is still open. The start is checked with EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    DWORD run(const Text& arguments)
    {
        const StartResult started = startProcess(systemFolder() + u"msiexec.exe " + arguments);
        EXPECT_NE(started.process, 0u);
        waitForProcess(started.process, kInfinite);
        const DWORD code = exitCodeOf(started.process);
        closeProcess(started.process);
        return code;
    }

    // Turns a host path into the Windows path that msiexec expects. The quotes keep it one
    // argument, which matters because the test package lies in a folder whose name has blanks.
    Text quoted(const fs::path& path) { return u"\"" + windowsPath(path) + u"\""; }

    // Gives nullopt for a missing key, a missing value and any other failure alike, so comparing
    // with nullopt is how the tests state that a value is gone. The type of the value is not asked
    // for: it is read as zero-terminated text.
    std::optional<Text> registryText(const Text& key, const Text& name, REGSAM view = 0)
    {
        HKEY opened = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &opened))
            return std::nullopt;
        char16_t value[512];
        // The size is in bytes, not characters: 512 characters of two bytes make 1024. A longer
        // value fails the query and reads as nullopt.
        DWORD size = sizeof value;
        const LSTATUS status = RegQueryValueExW(opened, name.c_str(), nullptr, nullptr, value, &size);
        RegCloseKey(opened);
        return status ? std::nullopt : std::optional<Text>(value);
    }

    /// A product that installs the tool as a part of its own installation, with the custom actions given and the
    /// steps given after its own.
    fs::path buildSuite(const std::string& actions, const std::string& laterSteps)
    {
        // The suite lies beside the tool's package because its nested action names 'tool.msi'
        // without a folder.
        const fs::path suite = package.parent_path() / "suite.msi";
        // The order of the steps is what the cut tests rest on. The suite's own value is written
        // at 2, the tool is installed at 3 and the suite is registered at 5, so a cut inside step
        // 3 leaves a value on disk that no registered product owns. The later steps are appended
        // to the same VALUES list and therefore have to begin with a comma, as in ",
        // ('RemoveTool', 'REMOVE', 6)".
        buildPackage("INSERT INTO Property VALUES ('ProductCode', '{22222222-2222-3333-4444-555555555555}'),\n"
                     "    ('ProductName', 'Suite');\n"
                     "INSERT INTO Registry VALUES ('own', 2, 'Software\\Vandrell\\Suite', 'Version', '1', '', '');\n"
                     "INSERT INTO CustomAction VALUES " +
                         actions +
                         ";\n"
                         "INSERT INTO InstallExecuteSequence VALUES ('RemoveRegistryValues', '', 1),\n"
                         "    ('WriteRegistryValues', '', 2), ('InstallTool', 'NOT REMOVE', 3), "
                         "('UnregisterProduct', '', 4),\n"
                         "    ('RegisterProduct', '', 5)" +
                         laterSteps + ";\n",
                     {}, suite);
        return suite;
    }

    // Has to stay equal to the ProductCode that buildSuite writes into its package.
    static constexpr char16_t kSuite[] = u"{22222222-2222-3333-4444-555555555555}";
    fs::path package = test::makeTestPackage("tool", test::scratchFolder() / "medium with blank");
    // The host's path of the folder that the installer records as C:\Program Files (x86)\Tool.
    fs::path programFiles = driveFolder() / "Program Files (x86)" / "Tool";
};

TEST_F(Msiexec, InstallsAndRemovesAProduct)
{
    const fs::path log = test::scratchFolder() / "install.log";
    // ADDLOCAL=Main leaves out the feature that brings extra.txt, hence the check below that this
    // file is absent. The switches are in capitals here and in small letters at the removal, so
    // both spellings are exercised.
    EXPECT_EQ(run(u"/I " + quoted(package) + u" /QN /l*v " + quoted(log) + u" ADDLOCAL=Main"), 0u);
    EXPECT_EQ(host::readFile(programFiles / "tool.txt"), "content of tool.txt");
    EXPECT_FALSE(fs::exists(programFiles / "extra.txt"));
    EXPECT_EQ(registryText(u"Software\\Vandrell\\Tool", u"Folder"), u"C:\\Program Files (x86)\\Tool");
    EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_DEFAULT);
    const Text uninstall = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + Text(kTool);
    EXPECT_EQ(registryText(uninstall, u"InstallSource"), windowsPath(package.parent_path()) + u"\\");
    // Kept from before the removal: afterwards cachedPackage gives an empty text, and the last
    // check still needs the path to see that the file itself went.
    const Text cache = cachedPackage(kTool);
    EXPECT_TRUE(cache.starts_with(u"C:\\Windows\\Installer\\")) << utf8(cache);
    EXPECT_NE(host::readFile(log)->find("Action start: SetGreeting"), std::string::npos);

    EXPECT_EQ(run(u"/x " + Text(kTool) + u" /qn"), 0u);
    EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_UNKNOWN);
    EXPECT_FALSE(fs::exists(programFiles));
    EXPECT_EQ(registryText(u"Software\\Vandrell\\Tool", u"Folder"), std::nullopt);
    EXPECT_EQ(cachedPackage(kTool), u"");
    EXPECT_FALSE(fs::exists(hostPath(cache)));
}

// Killed, or with the power gone, after it wrote its files and values but before it registered the product: nothing
// could name what it wrote, and so nothing would take it away.
TEST_F(Msiexec, AnInstallationThatWasCutOffIsUndoneByTheNextRun)
{
    // A process ended by a signal is reported as 128 plus the signal's number, here 128 + 9 = 137.
    // It tells the intended cut from an ordinary failure of the installer.
    constexpr DWORD kKilled = 128 + SIGKILL;
    // True while either the file or the value is left. A removal cut between the two has taken the
    // file already, so there the answer comes from the value alone.
    const auto isWritten = [&] {
        return fs::exists(programFiles / "tool.txt") || registryText(u"Software\\Vandrell\\Tool", u"Folder");
    };
    ASSERT_EQ(run(u"/i " + quoted(package) + u" /qn CUT=1"), kKilled);
    ASSERT_TRUE(isWritten());
    // Shows that the cut fell before the registration. Without this the removal below could
    // succeed as an ordinary one and prove nothing about undoing.
    ASSERT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_UNKNOWN);

    const fs::path log = test::scratchFolder() / "removal.log";
    // The code names no registered product, yet the result is 0 and not ERROR_UNKNOWN_PRODUCT,
    // because undoing the cut installation did what was asked.
    EXPECT_EQ(run(u"/x " + Text(kTool) + u" /qn /l*v " + quoted(log)), 0u);
    EXPECT_FALSE(isWritten());
    EXPECT_FALSE(fs::exists(programFiles));
    EXPECT_NE(host::readFile(log).value_or("").find("the installation of " + utf8(windowsPath(package)) +
                                                    " that was cut off is undone"),
              std::string::npos);

    // The removal that undoes it may be cut off in its turn, after the files went and before the values: the next
    // run still knows what is left and takes it.
    ASSERT_EQ(run(u"/i " + quoted(package) + u" /qn CUT=1"), kKilled);
    setenv("TOOL_CUT_REMOVAL", "1", 1);
    // The result is kept so that the variable is unset before it is checked. An ASSERT that fails
    // leaves the test at once, and a variable still set would cut later removals too.
    const DWORD cutRemoval = run(u"/x " + Text(kTool) + u" /qn");
    unsetenv("TOOL_CUT_REMOVAL");
    ASSERT_EQ(cutRemoval, kKilled);
    ASSERT_TRUE(isWritten());
    EXPECT_EQ(run(u"/x " + Text(kTool) + u" /qn"), 0u);
    EXPECT_FALSE(isWritten());

    // A removal that names the package of the product that it undid has nothing left to do either.
    ASSERT_EQ(run(u"/i " + quoted(package) + u" /qn CUT=1"), kKilled);
    EXPECT_EQ(run(u"/x " + quoted(package) + u" /qn"), 0u);
    EXPECT_FALSE(isWritten());

    // Cut off again, the next installation begins from nothing and ends whole, and its removal leaves nothing.
    ASSERT_EQ(run(u"/i " + quoted(package) + u" /qn CUT=1"), kKilled);
    EXPECT_EQ(run(u"/i " + quoted(package) + u" /qn"), 0u);
    EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_DEFAULT);
    EXPECT_EQ(run(u"/x " + Text(kTool) + u" /qn"), 0u);
    EXPECT_FALSE(isWritten());
}

// Killed while the installation of a component that the product's installation began was writing: the component
// has no product that a removal could name either, so the next run undoes it with the product.
TEST_F(Msiexec, ACutInsideANestedInstallationUndoesTheComponentToo)
{
    constexpr DWORD kKilled = 128 + SIGKILL;
    // The suite hands its property on to the tool: with CUT_TOOL=1 the nested installation gets
    // CUT=1 and is killed, and without it CUT is empty and the nested installation runs through.
    // One package thus serves both halves of the test.
    const fs::path suite = buildSuite("('InstallTool', 23, 'tool.msi', 'CUT=[CUT_TOOL]')", "");
    ASSERT_EQ(run(u"/i " + quoted(suite) + u" /qn CUT_TOOL=1"), kKilled);
    ASSERT_TRUE(fs::exists(programFiles / "tool.txt"));
    // Written at step 2, ahead of the nested installation at step 3, so the run left traces of
    // both products when it was killed.
    ASSERT_EQ(registryText(u"Software\\Vandrell\\Suite", u"Version"), u"1");

    EXPECT_EQ(run(u"/x " + Text(kSuite) + u" /qn"), 0u);
    EXPECT_FALSE(fs::exists(programFiles));
    EXPECT_EQ(registryText(u"Software\\Vandrell\\Tool", u"Folder"), std::nullopt);
    EXPECT_EQ(registryText(u"Software\\Vandrell\\Suite", u"Version"), std::nullopt);
    EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(MsiQueryProductStateW(kSuite), INSTALLSTATE_UNKNOWN);

    // Whole, the component stays with the product, and nothing is undone by the next run.
    EXPECT_EQ(run(u"/i " + quoted(suite) + u" /qn"), 0u);
    // This is the next run that must undo nothing: had the first left a record of unfinished work,
    // the tool or the suite would be gone afterwards.
    EXPECT_EQ(run(u"/i " + quoted(suite) + u" /qn"), 0u);
    EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_DEFAULT);
    EXPECT_EQ(MsiQueryProductStateW(kSuite), INSTALLSTATE_DEFAULT);
}

// Killed in the last phase of a removal, once the product is unregistered and while the removal of its component
// runs: no product names what is left, so the next run, whatever it was asked, finishes the removal.
TEST_F(Msiexec, ARemovalCutOffAfterItsProductWentIsFinishedByTheNextRun)
{
    constexpr DWORD kKilled = 128 + SIGKILL;
    // InstallTool is skipped when REMOVE is set, and RemoveTool runs just then. It stands at 6,
    // behind UnregisterProduct at 4, so a cut inside it finds the suite already unregistered while
    // the tool is still partly there.
    const fs::path suite = buildSuite("('InstallTool', 23, 'tool.msi', ''),\n"
                                      "    ('RemoveTool', 23, '{11111111-2222-3333-4444-555555555555}', 'REMOVE=ALL')",
                                      ", ('RemoveTool', 'REMOVE', 6)");
    // Covers files, values and registrations of both products, so one trace is enough to make it
    // true and it turns false when the whole removal is finished.
    const auto isLeft = [&] {
        return fs::exists(programFiles) || registryText(u"Software\\Vandrell\\Tool", u"Folder") ||
               registryText(u"Software\\Vandrell\\Suite", u"Version") ||
               MsiQueryProductStateW(kTool) == INSTALLSTATE_DEFAULT ||
               MsiQueryProductStateW(kSuite) == INSTALLSTATE_DEFAULT;
    };
    // Each round installs the suite anew and cuts its removal. The rounds differ in the run that
    // follows: one names the suite, the other installs an unrelated package and has to finish the
    // removal all the same.
    for (const bool isAskedToRemove : {true, false}) {
        SCOPED_TRACE(isAskedToRemove ? "the next run removes the product" : "the next run installs another");
        ASSERT_EQ(run(u"/i " + quoted(suite) + u" /qn"), 0u);
        ASSERT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_DEFAULT);
        // Cut inside the component's removal, after its files went and before its values.
        setenv("TOOL_CUT_REMOVAL", "1", 1);
        const DWORD cutRemoval = run(u"/x " + Text(kSuite) + u" /qn");
        unsetenv("TOOL_CUT_REMOVAL");
        ASSERT_EQ(cutRemoval, kKilled);
        ASSERT_EQ(MsiQueryProductStateW(kSuite), INSTALLSTATE_UNKNOWN);
        ASSERT_TRUE(isLeft());

        const fs::path log = test::scratchFolder() / "next.log";
        // The log of the round before must not supply the sentence that is searched for below.
        fs::remove(log);
        const fs::path other = package.parent_path() / "other.msi";
        // The statements given hold a product code and no values or steps, so this package does
        // not touch what isLeft looks at.
        buildPackage("INSERT INTO Property VALUES ('ProductCode', '{33333333-2222-3333-4444-555555555555}');\n", {},
                     other);
        EXPECT_EQ(run((isAskedToRemove ? u"/x " + Text(kSuite) : u"/i " + quoted(other)) + u" /qn /l*v " + quoted(log)),
                  0u);
        EXPECT_FALSE(isLeft());
        EXPECT_NE(
            host::readFile(log).value_or("").find("the removal of " + utf8(kSuite) + " that was cut off is finished"),
            std::string::npos);
        // Nothing of the removals is left in the installer's cache, and the next run has nothing to finish.
        const fs::path cache = hostPath(windowsFolder() + u"Installer");
        // Allowed are the file .running and cached packages of other products, such as the one
        // just installed. A package filed under the tool's packed code would mean that its removal
        // did not end.
        for (const auto& entry : fs::directory_iterator(cache))
            EXPECT_TRUE(entry.path().filename() == ".running" ||
                        (entry.path().extension() == ".msi" && entry.path().stem() != utf8(packedCode(kTool))))
                << entry.path();
        EXPECT_EQ(run(u"/x " + Text(kSuite) + u" /qn"), static_cast<DWORD>(ERROR_UNKNOWN_PRODUCT));
    }
}

// The disk fills up at each write of an installation in turn, and stays full: the run is whole, or the next run
// undoes what it wrote.
TEST_F(Msiexec, AnInstallationOnADiskThatFillsUpIsWholeOrUndone)
{
    // The library is looked up beside the test's own executable, so the working folder does not
    // matter.
    const fs::path library = fs::read_symlink("/proc/self/exe").parent_path() / "libfailing_writes.so";
    ASSERT_TRUE(fs::exists(library)) << library;
    // Tells whether the chosen write was reached at all. When the file is missing after a run, the
    // installation made fewer writes than the number asked for, and the loop is done.
    const fs::path mark = test::scratchFolder() / "failed";
    // Asks for the folder and not for tool.txt, so an empty folder left behind counts as well.
    const auto isWritten = [&] {
        return fs::exists(programFiles) || registryText(u"Software\\Vandrell\\Tool", u"Folder");
    };
    // The library comes before the sanitizers' run time, which they allow when told.
    const char* sanitizer = getenv("ASAN_OPTIONS");
    const std::string sanitizerBefore = sanitizer ? sanitizer : "";
    setenv("ASAN_OPTIONS", (sanitizerBefore + ":verify_asan_link_order=0").c_str(), 1);
    // Restores the options however the test ends, also when an ASSERT leaves it early.
    const host::ScopeGuard restoreSanitizer([&] { setenv("ASAN_OPTIONS", sanitizerBefore.c_str(), 1); });
    int failures = 0;
    // Fails the first write, then the second and so on, until a run gets by without reaching the
    // chosen one. If an installation made 40 writes, rounds 1 to 40 would each leave the mark, and
    // round 41 would have to succeed and end the loop. The limit of 500 stops a loop that never
    // gets there.
    for (int number = 1;; ++number) {
        SCOPED_TRACE("write " + std::to_string(number) + " finds the disk full");
        ASSERT_LT(number, 500);
        fs::remove(mark);
        // These are set around the installation alone, so the removal further down works on a disk
        // with room. LD_PRELOAD acts on programs started afterwards, not on the test itself. The
        // folder watched is the parent of the drive, which also holds registry.db, so writes to
        // the registry are made to fail as well as writes of files.
        const std::map<std::string, std::string> failing{
            {"LD_PRELOAD", library.string()},
            {"FAILING_WRITE_FOLDER", fs::canonical(driveFolder().parent_path()).string()},
            {"FAILING_WRITE_NUMBER", std::to_string(number)},
            {"FAILING_WRITE_MARK", mark.string()},
            {"FAILING_WRITE_ERROR", std::to_string(ENOSPC)},
            {"FAILING_WRITE_ONWARDS", "1"}};
        for (const auto& [name, value] : failing)
            setenv(name.c_str(), value.c_str(), 1);
        const DWORD result = run(u"/i " + quoted(package) + u" /qn");
        for (const auto& [name, value] : failing)
            unsetenv(name.c_str());
        if (!fs::exists(mark)) {
            EXPECT_EQ(result, 0u);
            break;
        }
        ++failures;
        // A run may report success although a write failed, but then the product has to be
        // registered and its file whole.
        if (result == 0) {
            EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_DEFAULT);
            EXPECT_EQ(host::readFile(programFiles / "tool.txt"), "content of tool.txt");
            EXPECT_EQ(run(u"/x " + Text(kTool) + u" /qn"), 0u);
        } else {
            // What it wrote is undone; a run that wrote nothing has nothing to undo.
            EXPECT_EQ(result, ERROR_INSTALL_FAILURE);
            // Taken before the removal, which would destroy the evidence. ERROR_UNKNOWN_PRODUCT is
            // accepted only if nothing was written, while 0 is accepted in either case.
            const bool wasWritten = isWritten();
            const DWORD removal = run(u"/x " + Text(kTool) + u" /qn");
            EXPECT_TRUE(removal == 0 || (!wasWritten && removal == ERROR_UNKNOWN_PRODUCT)) << removal;
        }
        EXPECT_FALSE(isWritten());
        EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_UNKNOWN);
        // What a failed round left behind would falsify the rounds after it, so the first write
        // that goes wrong ends the test.
        if (testing::Test::HasFailure())
            break;
    }
    // Guards against a test that passes without testing: if the library had no effect, the first
    // round would find no mark and end the loop with no failures.
    EXPECT_GT(failures, 1);
}

// A run that was killed leaves the folders in which its actions' libraries lay; the next run takes them.
TEST_F(Msiexec, ScratchFoldersOfRunsThatEndedGo)
{
    // Yields the number of a process that is certain to have ended. The child leaves by _exit so
    // that it does not run the test program's exit handlers, and waitpid collects it, since an
    // uncollected child would still count as existing.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const fs::path temp = driveFolder() / "Temp";
    const fs::path left = temp / ("actions-" + std::to_string(ended) + "-1");
    // The test's own process is alive throughout, so a folder with its number stands for a run
    // still in progress and has to stay.
    const fs::path running = temp / ("actions-" + std::to_string(getpid()) + "-1");
    for (const fs::path& folder : {left, running}) {
        fs::create_directories(folder);
        host::replaceFile(folder / "libsetup_actions.so", "library");
    }
    // The request itself fails, which shows that the cleaning does not depend on there being a
    // product to work on.
    EXPECT_EQ(run(u"/x " + Text(kTool) + u" /qn"), ERROR_UNKNOWN_PRODUCT);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running));
}

// Pages of the registry's file are zeroed: whatever msiexec is asked, it names the damage, does nothing and writes
// nothing into the file.
TEST_F(Msiexec, ADamagedRegistryIsNamedAndLeftAsItIs)
{
    ASSERT_EQ(run(u"/i " + quoted(package) + u" /qn"), 0u);
    const fs::path registry = driveFolder().parent_path() / "registry.db";
    // The installation folded its log into the file when it ended.
    std::string bytes = host::readFile(registry).value_or("");
    constexpr size_t kPage = 4096;
    ASSERT_GE(bytes.size(), 5 * kPage);
    // Zeroes the bytes from 8192 up to 20480, which are the third, fourth and fifth pages. The
    // first two stay, so the file still begins as a registry does. The log files beside it are
    // removed so that no good copy of a page can stand in for a zeroed one.
    std::fill(bytes.begin() + 2 * kPage, bytes.begin() + 5 * kPage, '\0');
    fs::remove(registry.string() + "-wal");
    fs::remove(registry.string() + "-shm");
    ASSERT_FALSE(host::replaceFile(registry, bytes));

    const std::string damage =
        "msiexec: " + registry.string() + ": the registry is damaged, and nothing is written to it (";
    for (const std::vector<std::string>& words : {std::vector<std::string>{"/x", utf8(kTool), "/qn"},
                                                  {"/REGSERVER"},
                                                  {"/i", utf8(windowsPath(package)), "/qn"}}) {
        std::vector<std::string> command{hostPath(systemFolder() + u"msiexec.exe").string()};
        command.insert(command.end(), words.begin(), words.end());
        // Started directly and not through run(), because the text on standard error is needed.
        const test::ProgramResult result = test::runProgram(command);
        // A host exit status keeps the low eight bits: 1603 & 0xFF is 67. The codes that run()
        // gives are compared whole.
        EXPECT_EQ(result.status, ERROR_INSTALL_FAILURE & 0xFF) << words.front();
        EXPECT_TRUE(result.err.starts_with(damage)) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(host::readFile(registry), bytes) << words.front();
    }
}

TEST_F(Msiexec, APackageThatCannotBeOpenedIsNamed)
{
    const fs::path notAPackage = test::scratchFolder() / "bad.msi";
    host::replaceFile(notAPackage, "not a package");
    const struct {
        Text package;
        const char* why;
    } cases[] = {{u"C:\\no\\such.msi", "it does not exist"}, {windowsPath(notAPackage), "it is no installer package"}};
    for (const auto& c : cases) {
        const test::ProgramResult result =
            test::runProgram({hostPath(systemFolder() + u"msiexec.exe").string(), "/i", utf8(c.package), "/qn"});
        // Again the low eight bits: 1619 & 0xFF is 83.
        EXPECT_EQ(result.status, ERROR_INSTALL_PACKAGE_OPEN_FAILED & 0xFF);
        // The whole output is compared, so a second message would fail the test too.
        EXPECT_EQ(result.err, "msiexec: the package " + utf8(c.package) + " cannot be opened: " + c.why + "\n");
    }
}

TEST_F(Msiexec, AnUpgradeKeepsWhatTheNewVersionInstalledWheneverTheOldOneGoes)
{
    constexpr char16_t kNewer[] = u"{11111111-2222-3333-4444-666666666666}";
    std::string base = *host::readFile(fs::path(MRV_TEST_PACKAGES) / "tool.sql");
    // The code's tail occurs in more than one row of tool.sql, and the name of the row that
    // follows picks the occurrence. "3333-4444-" is 10 characters long, so replacing 12 characters
    // from there turns the fives into the sixes of kNewer. If tool.sql no longer holds one of
    // these texts, find gives npos and replace throws.
    for (const std::string_view code :
         {"3333-4444-555555555555}'),\n    ('PackageCode'", "3333-4444-555555555555}'),\n    ('ProductName'"}) {
        std::string replaced(code);
        replaced.replace(10, 12, "666666666666");
        base.replace(base.find(code), code.size(), replaced);
    }
    base.replace(base.find("'1.0'"), 5, "'2.0'");
    // Before the new version's files, or after its registration.
    for (const int sequence : {150, 900}) {
        const std::string sql = base + "\nINSERT INTO InstallExecuteSequence VALUES ('RemoveExistingProducts', '', " +
                                std::to_string(sequence) + ");\n";
        const fs::path newer = package.parent_path() / "newer.msi";
        buildPackage(sql, {}, newer);

        ASSERT_EQ(run(u"/I " + quoted(package) + u" /QN"), 0u);
        // Both versions use the same file and the same value. At 150 the old one goes first and
        // the new one writes afterwards; at 900 the old one goes last and must leave alone what
        // the new one now owns.
        EXPECT_EQ(run(u"/I " + quoted(newer) + u" /QN ADDLOCAL=Main UPG_MIGRATE_AND_DEINSTALL=" + kTool), 0u);
        EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_UNKNOWN);
        EXPECT_EQ(MsiQueryProductStateW(kNewer), INSTALLSTATE_DEFAULT);
        EXPECT_EQ(host::readFile(programFiles / "tool.txt"), "content of tool.txt") << sequence;
        EXPECT_EQ(registryText(u"Software\\Vandrell\\Tool", u"Folder"), u"C:\\Program Files (x86)\\Tool") << sequence;
        EXPECT_FALSE(fs::exists(programFiles / "extra.txt")) << "the new version has no such feature: " << sequence;

        EXPECT_EQ(run(u"/x " + Text(kNewer) + u" /qn"), 0u);
        EXPECT_FALSE(fs::exists(programFiles)) << sequence;
        EXPECT_EQ(registryText(u"Software\\Vandrell\\Tool", u"Folder"), std::nullopt) << sequence;
    }
    // Uses the newer.msi that the last round built. The old product was removed in that round, so
    // the property names a code that is not installed.
    EXPECT_EQ(run(u"/I " + quoted(package.parent_path() / "newer.msi") + u" /QN UPG_MIGRATE_AND_DEINSTALL=" + kTool),
              0u)
        << "a product that is no longer there has nothing to remove";
    EXPECT_EQ(MsiQueryProductStateW(kNewer), INSTALLSTATE_DEFAULT);
}

TEST_F(Msiexec, ARepairInstallsTheInstalledFeaturesAgainFromTheProductsSource)
{
    ASSERT_EQ(run(u"/i " + quoted(package) + u" /qn ADDLOCAL=Main"), 0u);
    // File and value are taken away behind the installer's back, so that a repair has something
    // visible to bring back.
    fs::remove(programFiles / "tool.txt");
    deleteRegistryTree(HKEY_LOCAL_MACHINE, u"Software\\Vandrell\\Tool");
    EXPECT_EQ(run(u"/i " + Text(kTool) + u" /qn"), 0u);
    EXPECT_FALSE(fs::exists(programFiles / "tool.txt")) << "a maintenance run without a request changes nothing";

    EXPECT_EQ(run(u"/i " + Text(kTool) + u" /qn REINSTALL=ALL"), 0u);
    EXPECT_EQ(host::readFile(programFiles / "tool.txt"), "content of tool.txt");
    EXPECT_EQ(registryText(u"Software\\Vandrell\\Tool", u"Folder"), u"C:\\Program Files (x86)\\Tool");
    EXPECT_FALSE(fs::exists(programFiles / "extra.txt")) << "the feature that was not installed stays out";

    // Extra is added to Main and does not replace it: the last REINSTALL=ALL brings tool.txt back,
    // which needs Main to count as installed still.
    EXPECT_EQ(run(u"/i " + quoted(package) + u" /qn ADDLOCAL=Extra"), 0u);
    fs::remove(programFiles / "tool.txt");
    fs::remove(programFiles / "extra.txt");
    EXPECT_EQ(run(u"/i " + quoted(package) + u" /qn REINSTALL=Extra"), 0u);
    EXPECT_TRUE(fs::exists(programFiles / "extra.txt"));
    EXPECT_FALSE(fs::exists(programFiles / "tool.txt")) << "only the feature that was named";
    EXPECT_EQ(run(u"/i " + quoted(package) + u" /qn REINSTALL=ALL"), 0u);
    EXPECT_TRUE(fs::exists(programFiles / "tool.txt"));
}

TEST_F(Msiexec, ReportsItsResults)
{
    // No arguments at all, no action, an action without its package, and a log switch without its
    // file.
    for (const char16_t* wrong : {u"", u"/qn", u"/i", u"/L*v"})
        EXPECT_EQ(run(wrong), ERROR_INVALID_COMMAND_LINE) << utf8(wrong);
    EXPECT_EQ(run(u"/REGSERVER"), 0u);
    EXPECT_EQ(run(u"/x {00000000-0000-0000-0000-000000000000} /qn"), ERROR_UNKNOWN_PRODUCT);
    EXPECT_EQ(run(u"/i \"C:\\no\\such.msi\" /qn"), ERROR_INSTALL_PACKAGE_OPEN_FAILED);
    EXPECT_EQ(run(u"/i " + quoted(package) + u" /qn /L*v \"C:\\no\\such\\folder\\setup.log\""),
              ERROR_INSTALL_LOG_FAILURE);
    // Checked before the next request so that it speaks for the log failure: a run that cannot
    // open its log does not install.
    EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(run(u"/i " + quoted(package) + u" /qn FAIL=1"), ERROR_INSTALL_FAILURE);
    EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_UNKNOWN);
    // The one request here that installs the tool: this code reports success with a restart still
    // due, so callers must not take every result other than 0 for a failure.
    EXPECT_EQ(run(u"/i " + quoted(package) + u" /qn RVTREBOOT=yes"), ERROR_SUCCESS_REBOOT_REQUIRED);
}

TEST_F(Msiexec, ALogThatWasAskedForTellsWhyTheRunEnded)
{
    const fs::path notAPackage = test::scratchFolder() / "bad.msi";
    host::replaceFile(notAPackage, "not a package");
    const fs::path log = test::scratchFolder() / "bad.log";
    // The log has to be open before the package is, or the reason for the refusal could not be in
    // it.
    EXPECT_EQ(run(u"/i " + quoted(notAPackage) + u" /qn /L*v " + quoted(log)), ERROR_INSTALL_PACKAGE_OPEN_FAILED);
    const std::string written = host::readFile(log).value_or("");
    EXPECT_NE(written.find("=== Logging started: " + utf8(windowsPath(notAPackage))), std::string::npos) << written;
    EXPECT_NE(written.find("Return value 1619."), std::string::npos) << written;
}

/// A product of the suite that writes two of the suite's values and one of its own.
fs::path makeSuiteProduct(const std::string& name, const std::string& code)
{
    const fs::path package = test::scratchFolder() / (name + ".msi");
    // [ProductName] is resolved at installation, so the product One writes "from One" and has a
    // key of its own. The SharedRegistry rows name the rows 'path' and 'before' of the Registry
    // table; 'own' is not listed and goes with its product.
    buildPackage("INSERT INTO Property VALUES ('ProductCode', '" + code + "'), ('ProductName', '" + name +
                     "');\n"
                     "INSERT INTO Registry VALUES\n"
                     "    ('path', 2, 'Software\\Vandrell\\Suite', 'Path', 'from [ProductName]', '', ''),\n"
                     "    ('before', 2, 'Software\\Vandrell\\Suite', 'Before', 'mine', '', ''),\n"
                     "    ('own', 2, 'Software\\Vandrell\\[ProductName]', 'Version', '1', '', '');\n"
                     "INSERT INTO SharedRegistry VALUES ('path'), ('before');\n"
                     "INSERT INTO InstallExecuteSequence VALUES ('RemoveRegistryValues', '', 1),\n"
                     "    ('WriteRegistryValues', '', 2), ('UnregisterProduct', '', 3), ('RegisterProduct', '', 4);\n",
                 {}, package);
    return package;
}

TEST_F(Msiexec, ASharedValueIsWrittenWhereItIsMissingAndGoesWithItsLastProduct)
{
    // A registry key here; inside this test the name hides the fixture's product code.
    constexpr char16_t kSuite[] = u"Software\\Vandrell\\Suite";
    const struct Product {
        fs::path package;
        Text code;
    } one{makeSuiteProduct("One", "{11111111-0000-0000-0000-000000000001}"), u"{11111111-0000-0000-0000-000000000001}"},
        two{makeSuiteProduct("Two", "{11111111-0000-0000-0000-000000000002}"),
            u"{11111111-0000-0000-0000-000000000002}"};
    // The pair sets the order of removal, while the order of installation stays One, then Two.
    // Path therefore reads "from One" in both rounds, even after One itself was removed first.
    // Before keeps "theirs" to the end, because the packages found it present and so never owned
    // it.
    for (const auto& [first, last] : {std::pair(one, two), std::pair(two, one)}) {
        // Somebody else's program wrote one of the values before any package.
        ASSERT_TRUE(setRegistryText(HKEY_LOCAL_MACHINE, kSuite, u"Before", u"theirs"));
        ASSERT_EQ(run(u"/i " + quoted(one.package) + u" /qn"), 0u);
        ASSERT_EQ(run(u"/i " + quoted(two.package) + u" /qn"), 0u);
        EXPECT_EQ(registryText(kSuite, u"Path"), u"from One");
        EXPECT_EQ(registryText(kSuite, u"Before"), u"theirs");
        EXPECT_EQ(registryText(u"Software\\Vandrell\\Two", u"Version"), u"1");

        ASSERT_EQ(run(u"/x " + first.code + u" /qn"), 0u);
        EXPECT_EQ(registryText(kSuite, u"Path"), u"from One") << "the other product still uses it";
        ASSERT_EQ(run(u"/x " + last.code + u" /qn"), 0u);
        EXPECT_EQ(registryText(kSuite, u"Path"), std::nullopt);
        EXPECT_EQ(registryText(kSuite, u"Before"), u"theirs");
        EXPECT_EQ(registryText(u"Software\\Vandrell\\One", u"Version"), std::nullopt);
        // Clears the foreign value as well, so the second round starts from the same state as the
        // first.
        deleteRegistryTree(HKEY_LOCAL_MACHINE, kSuite);
    }
}

TEST_F(Msiexec, TheUserInterfaceSequenceRunsUnlessQuiet)
{
    // Calls the installer inside the test's process. The quiet run has to come first: it installs
    // the product that the run with the user-interface sequence then finds.
    for (const bool quiet : {true, false}) {
        EXPECT_EQ(runPackage(RunRequest{.target = windowsPath(package), .quiet = quiet}), 0u);
    }
    // The second run found the product installed: its sequence repaired it.
    EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_DEFAULT);
    EXPECT_EQ(run(u"/x " + quoted(package) + u" /qn"), 0u);
    EXPECT_EQ(MsiQueryProductStateW(kTool), INSTALLSTATE_UNKNOWN);
}

TEST_F(Msiexec, TheRegistryOfAFeatureGoesToItsView)
{
    EXPECT_EQ(run(u"/i " + quoted(package) + u" /qn"), 0u);
    HKEY opened = 0;
    // Asks for the 64-bit view explicitly, whereas the Folder value of the same key is read
    // elsewhere without naming a view. No ADDLOCAL was given, so the feature with extra.txt is
    // installed too.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vandrell\\Tool", 0, KEY_READ | KEY_WOW64_64KEY, &opened),
              0);
    DWORD count = 0, size = sizeof count;
    EXPECT_EQ(RegQueryValueExW(opened, u"Count", nullptr, nullptr, &count, &size), 0);
    EXPECT_EQ(count, 7u);
    RegCloseKey(opened);
    EXPECT_EQ(host::readFile(programFiles / "extra.txt"), "content of extra.txt");
}

} // namespace

namespace {

// A plain test without the Msiexec fixture: it calls runPackage in its own process and starts no
// msiexec.exe.
TEST(Sequences, TheUserInterfaceHandsOverToTheExecuteSequenceOnce)
{
    const fs::path folder = test::scratchFolder() / "handover";
    fs::create_directories(folder);
    buildPackage(*host::readFile(fs::path(MRV_TEST_PACKAGES) / "handover.sql"), {}, folder / "handover.msi");
    // Gives an empty text when the key or the value is missing, since the buffer starts out
    // zeroed.
    const auto order = [] {
        char16_t value[64] = u"";
        DWORD size = sizeof value;
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vandrell\\Handover", 0, KEY_READ, &key) == ERROR_SUCCESS) {
            RegQueryValueExW(key, u"Order", nullptr, nullptr, value, &size);
            RegCloseKey(key);
        }
        return Text(value);
    };
    EXPECT_EQ(runPackage(RunRequest{.target = windowsPath(folder / "handover.msi")}), 0u);
    // "executed" appears once between the two halves of the user-interface sequence; a second
    // hand-over would show up as a repeated entry.
    EXPECT_EQ(order(), u"before,executed,after");
    EXPECT_EQ(runPackage(RunRequest{.target = windowsPath(folder / "handover.msi"), .quiet = true}), 0u);
    // The part before the comma is empty because nothing ran ahead of the execute sequence. The
    // text also shows that the value is written anew and not added to what the first run left.
    EXPECT_EQ(order(), u",executed") << "a silent run has no user-interface sequence";
}

} // namespace
