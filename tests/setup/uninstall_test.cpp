/*
 * Checks the program uninstall_app, which hands its words to the system's msiexec and reduces the
 * result to 0 or 1. The Uninstall tests run it as a process against a product that the fixture has
 * really installed; the Launcher tests call its functions directly or start it with an installer
 * that is missing.
 */
#include "setup/uninstall/launcher.h"

#include "host/files.h"
#include "host/modules.h"
#include "installer/installer.h"
#include "support/child_process.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

using namespace installer;
namespace fs = std::filesystem;

constexpr char16_t kProduct[] = u"{3B2E8C41-7D15-4F0A-A6C9-1E2D3F4A5B6C}";

class Uninstall : public testing::Test {
protected:
    void SetUp() override
    {
        seedInstaller();
        const std::optional<std::string> sql = host::readFile(fs::path(MRV_SETUP_PACKAGES) / "removable.sql");
        const fs::path medium = test::scratchFolder() / "medium";
        fs::create_directories(medium);
        host::replaceFile(medium / "readme.txt", "read me");
        buildPackage(*sql, {}, medium / "removable.msi");
        // A failed assertion in SetUp keeps the test's body from running, so a removal is tried
        // only on a product that was installed.
        ASSERT_EQ(runPackage(RunRequest{.target = windowsPath(medium / "removable.msi"), .quiet = true}), 0u);
        ASSERT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_DEFAULT);
    }

    /// uninstall_app with these words, as a user starts it.
    DWORD run(const std::vector<Text>& words)
    {
        // The program's path is quoted by hand because it may contain spaces; joinCommandLine does
        // the same work for the words.
        const Text program = u"\"" + windowsPath(host::productFolder() / "uninstall_app") + u"\"";
        const StartResult started = startProcess(program + u" " + joinCommandLine(words));
        EXPECT_NE(started.process, 0u);
        waitForProcess(started.process, kInfinite);
        const DWORD code = exitCodeOf(started.process);
        closeProcess(started.process);
        return code;
    }
};

TEST_F(Uninstall, RemovesTheProductAndPassesTheResultOn)
{
    // The failing calls come first. FAIL=1 has to leave the product installed, because the
    // successful removal below needs it; after that one the product is unknown.
    EXPECT_EQ(run({u"/x", kProduct, u"/qn", u"FAIL=1"}), 1u);
    EXPECT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_DEFAULT);
    EXPECT_EQ(run({u"/x", u"{00000000-0000-0000-0000-000000000000}", u"/qn"}), 1u);
    EXPECT_EQ(run({u"/x", kProduct, u"/qn"}), 0u);
    EXPECT_EQ(MsiQueryProductStateW(kProduct), INSTALLSTATE_UNKNOWN);
    EXPECT_FALSE(fs::exists(driveFolder() / "Program Files (x86)" / "Removable"));
    EXPECT_EQ(run({}), 1u) << "the installer shows its usage, which is wrong usage";
}

TEST(Launcher, EndsWithOneForEveryFailure)
{
    // 1641, 3010 and 3011 are successes that involve a restart, so they end with 0. No code at all
    // means that the installer did not start, and counts as a failure.
    const struct {
        std::optional<DWORD> code;
        int exit;
    } cases[] = {{0, 0}, {1641, 0}, {3010, 0}, {3011, 0}, {1602, 1}, {1603, 1}, {1605, 1}, {std::nullopt, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(setup::launcherExitCode(c.code), c.exit) << c.code.value_or(0);
    // No installer in the system folder: nothing starts.
    EXPECT_EQ(setup::RunMsiexec(u"/x {00000000-0000-0000-0000-000000000000}"), std::nullopt);
}

// The installer of the system folder is a link into whatever registered it, which may have gone since.
TEST(Launcher, NamesTheInstallerThatIsMissing)
{
    seedInstaller();
    const Text program = systemFolder() + u"msiexec.exe";
    const fs::path link = hostPath(program);
    const fs::path gone = test::scratchFolder() / "removed build" / "msiexec";
    ASSERT_TRUE(fs::remove(link));
    // The link now exists but leads nowhere, and the message must name its target. Once the link
    // itself is removed, there is no target to name and the message is shorter.
    fs::create_symlink(gone, link);
    const std::string named = "uninstall_app: the installer " + utf8(program) + " (" + link.string() + ")";
    const std::vector<std::string> words{"uninstall_app", "/x", utf8(kProduct), "/qn"};

    test::ProgramResult result = test::runProgram(words);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, named + " leads to " + gone.string() + ", which is missing\n");

    ASSERT_TRUE(fs::remove(link));
    result = test::runProgram(words);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, named + " is missing\n");
}

TEST(Launcher, HandsOnItsWordsUnchanged)
{
    // These words are the ones that quoting can spoil: a space, inner quotes, a backslash at the
    // end, an empty word and a doubled backslash. Joined and split again they must be the same, in
    // the same number.
    const std::vector<Text> words{u"/x", u"{A}", u"NAME=a b", u"QUOTE=say \"hi\"", u"TRAIL=C:\\dir\\", u"", u"a\\\\b"};
    EXPECT_EQ(splitCommandLine(u"msiexec.exe " + joinCommandLine(words)),
              (std::vector<Text>{u"msiexec.exe", u"/x", u"{A}", u"NAME=a b", u"QUOTE=say \"hi\"", u"TRAIL=C:\\dir\\",
                                 u"", u"a\\\\b"}));
}

} // namespace
