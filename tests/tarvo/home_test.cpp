// The home as tarvo meets it: what it refuses to trust, and what it says when its registry cannot be used.
#include "host/files.h"
#include "support/child_process.h"
#include "support/test_home.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using Words = std::vector<std::string>;

constexpr uid_t kOtherUser = 65534;
constexpr std::string_view kProgram = "ORGANIZATION_BLOCK OB1\nBEGIN\n    ;\nEND_ORGANIZATION_BLOCK\n";

test::ProgramResult tarvo(Words words)
{
    words.insert(words.begin(), "tarvo");
    return test::runProgram(words);
}

fs::path home()
{
    return std::getenv("TARVO_HOME");
}

class Home : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(host::replaceFile(source, kProgram));
        ASSERT_EQ(tarvo({"new", project}).status, 0);
        ASSERT_EQ(tarvo({"import", project, source}).status, 0);
        const test::ProgramResult compiled = tarvo({"compile", project, "main"});
        ASSERT_EQ(compiled.status, 0) << compiled.err;
    }

    const std::string project = test::scratchFolder() / "plant";
    const std::string source = test::scratchFolder() / "main.mrv";
};

struct Refusal {
    const char* name;
    const char* file; ///< in the home; empty for the home itself
    uid_t owner;
    fs::perms mode;
    Words words; ///< behind "tarvo"; PROJECT stands for the project, NEW for a folder without one
    const char* reason;
};

constexpr auto kOpen = fs::perms::all;
constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

const Refusal kRefusals[] = {
    {"AHomeOfAnotherUser", "", kOtherUser, kOpen, {"list", "PROJECT"}, "belongs to another user (uid 65534)"},
    {"AHomeOthersMayWrite", "", 0, kOpen, {"new", "NEW"}, "may be written by others (mode 0777)"},
    {"AListOfAnotherUser", "projects.db", kOtherUser, kOwnerOnly, {"list", "PROJECT"}, "belongs to another user"},
    {"AListOthersMayWrite", "projects.db", 0, kOpen, {"import", "PROJECT", "SOURCE"}, "may be written by others"},
    {"ARegistryOfAnotherUser", "registry.db", kOtherUser, kOpen, {"compile", "PROJECT", "main"}, "another user"},
    {"ARegistryOthersMayWrite",
     "registry.db",
     0,
     kOwnerOnly | fs::perms::group_write,
     {"compile", "PROJECT", "main"},
     "may be written by others (mode 0620)"},
};

class HomeRefusal : public Home, public testing::WithParamInterface<Refusal> {};

// Whoever may change these decides what the user's programs load and run.
TEST_P(HomeRefusal, EndsWithOneLineThatNamesTheFileAndMakesNothing)
{
    const Refusal& refusal = GetParam();
    const fs::path file = *refusal.file ? home() / refusal.file : home();
    const std::string newProject = test::scratchFolder() / "new";
    ASSERT_EQ(chown(file.c_str(), refusal.owner == 0 ? geteuid() : refusal.owner, -1), 0);
    fs::permissions(file, refusal.mode);

    Words words;
    for (const std::string& word : refusal.words)
        words.push_back(word == "PROJECT" ? project : word == "NEW" ? newProject : word == "SOURCE" ? source : word);
    const test::ProgramResult result = tarvo(words);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr(file.string() + ' '));
    EXPECT_THAT(result.err, HasSubstr(refusal.reason));
    EXPECT_THAT(result.err, HasSubstr("so it is not used"));
    EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
    EXPECT_FALSE(fs::exists(newProject));
}

INSTANTIATE_TEST_SUITE_P(, HomeRefusal, testing::ValuesIn(kRefusals), [](const auto& info) { return info.param.name; });

TEST_F(Home, ADamagedRegistryIsNamedWithWhatIsWrongAndLeftAsItIs)
{
    for (const char* side : {"registry.db-wal", "registry.db-shm"})
        fs::remove(home() / side);
    const std::string garbage(100, '\x5A');
    ASSERT_FALSE(host::replaceFile(home() / "registry.db", garbage));

    const test::ProgramResult result = tarvo({"compile", project, "main"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tarvo: " + (home() / "registry.db").string() + ": file is not a database\n");
    EXPECT_EQ(host::readFile(home() / "registry.db"), garbage);
}

TEST(NewHome, IsTheUsersAloneAlsoWhenTheFirstProjectIsMadeInsideIt)
{
    const fs::path missingHome = test::scratchFolder() / "home";
    setenv("TARVO_HOME", missingHome.c_str(), 1);
    EXPECT_EQ(tarvo({"new", missingHome / "plant"}).status, 0);
    EXPECT_EQ(fs::status(missingHome).permissions(), fs::perms::owner_all);
}

} // namespace
