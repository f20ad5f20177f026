// The main function of every test program.
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

class OwnHome : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        std::string name = fs::temp_directory_path() / "mrv-XXXXXX";
        if (!mkdtemp(name.data()))
            throw std::system_error(errno, std::generic_category(), name);
        testFolder = name;
        fs::create_directory(test::scratchFolder());
        setenv("TARVO_HOME", (testFolder / "home").c_str(), 1);
        unsetenv("TARVO_ACCOUNT");
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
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
