// The main function of every test program.
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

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

/// The controller processes whose home, as their environment gives it, is one that the test means, by process id.
std::vector<int> controllersWhere(const std::function<bool(std::string_view home)>& isMeant)
{
    constexpr std::string_view kMarker = "TARVO_HOME=";
    std::vector<int> controllers;
    std::error_code ignored;
    for (const auto& process : fs::directory_iterator("/proc", ignored)) {
        std::string name;
        std::getline(std::ifstream(process.path() / "comm"), name);
        if (name != "kxcpu")
            continue;
        std::ifstream file(process.path() / "environ");
        const std::string environment{std::istreambuf_iterator<char>(file), {}};
        std::istringstream variables(environment);
        for (std::string variable; std::getline(variables, variable, '\0');) {
            if (variable.starts_with(kMarker) && isMeant(std::string_view(variable).substr(kMarker.size()))) {
                controllers.push_back(std::stoi(process.path().filename().string()));
                break;
            }
        }
    }
    return controllers;
}

/// The controllers of every home that the running test has made in its folder, its own and any second one.
std::vector<int> controllersOfTest()
{
    if (testFolder.empty())
        return {};
    const std::string within = testFolder.string() + '/';
    return controllersWhere([&within](std::string_view home) { return home.starts_with(within); });
}

/// The controllers that a test's commands started outlive them, as a user's do; they end with the test's homes, also
/// when the test failed before it could end them.
void endControllersOfTest()
{
    for (const int controller : controllersOfTest())
        kill(controller, SIGKILL);
}

} // namespace

std::vector<int> test::controllersOfHome(const fs::path& home)
{
    return controllersWhere([&home](std::string_view meant) { return meant == home.string(); });
}

void test::signalOwnController(int process, int signal)
{
    const std::vector<int> own = controllersOfTest();
    if (process > 0 && std::find(own.begin(), own.end(), process) != own.end())
        kill(process, signal);
}

namespace {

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
        endControllersOfTest();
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
