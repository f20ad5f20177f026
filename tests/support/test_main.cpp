// The main function of every test program.
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

fs::path testFolder;
std::vector<std::string> ownArguments;

/// Also removes what a test has write-protected.
void removeTree(const fs::path& folder)
{
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
            fs::permissions(entry, fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(folder, ignored);
}

} // namespace

std::vector<int> test::controllersOfHome(const fs::path& home)
{
    const std::string marker = "TARVO_HOME=" + home.string();
    std::vector<int> controllers;
    std::error_code ignored;
    for (const auto& process : fs::directory_iterator("/proc", ignored)) {
        std::string name;
        std::getline(std::ifstream(process.path() / "comm"), name);
        if (name != "kxcpu")
            continue;
        std::ifstream file(process.path() / "environ");
        const std::string environment{std::istreambuf_iterator<char>(file), {}};
        if (environment.starts_with(marker + '\0') || environment.find('\0' + marker + '\0') != std::string::npos)
            controllers.push_back(std::stoi(process.path().filename().string()));
    }
    return controllers;
}

void test::signalOwnController(int process, int signal)
{
    const std::vector<int> own = controllersOfHome(std::getenv("TARVO_HOME"));
    if (process > 0 && std::find(own.begin(), own.end(), process) != own.end())
        kill(process, signal);
}

namespace {

/// The controllers that a test's commands started outlive them, as a user's do; they end with the test's home, also
/// when the test failed before it could end them.
void endControllersOf(const fs::path& home)
{
    for (const int controller : test::controllersOfHome(home))
        kill(controller, SIGKILL);
}

class OwnHome : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        std::string name = fs::temp_directory_path() / "mrv-XXXXXX";
        if (!mkdtemp(name.data()))
            throw std::system_error(errno, std::generic_category(), name);
        // By its real path, as the programs name the home and give it to those they start.
        testFolder = fs::canonical(name);
        fs::create_directory(test::scratchFolder());
        setenv("TARVO_HOME", (testFolder / "home").c_str(), 1);
        unsetenv("TARVO_ACCOUNT");
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        endControllersOf(testFolder / "home");
        removeTree(testFolder);
        closeHome();
    }

public:
    /// Between tests there is no home, so that nothing can reach the user's own.
    static void closeHome() { setenv("TARVO_HOME", "/dev/null/no-test-is-running", 1); }
};

} // namespace

fs::path test::scratchFolder()
{
    return testFolder / "scratch";
}

const std::vector<std::string>& test::arguments()
{
    return ownArguments;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    ownArguments.assign(argv + 1, argv + argc);
    OwnHome::closeHome();
    testing::UnitTest::GetInstance()->listeners().Append(new OwnHome);
    return RUN_ALL_TESTS();
}
