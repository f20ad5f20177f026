// The files of the home's databases as tarvo leaves them and meets them: whole without their log, made anew when
// empty, and refused with the reason when their path is too long.
#include "host/files.h"
#include "host/sqlite.h"
#include "support/child_process.h"
#include "support/test_home.h"

#include <gmock/gmock.h>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using Words = std::vector<std::string>;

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

class RegistryFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(host::replaceFile(source, kProgram));
        ASSERT_EQ(tarvo({"new", project}).status, 0);
        ASSERT_EQ(tarvo({"import", project, source}).status, 0);
    }

    test::ProgramResult compile() const { return tarvo({"compile", project, "main"}); }

    const std::string project = test::scratchFolder() / "plant";
    const std::string source = test::scratchFolder() / "main.mrv";
};

// A copy or a backup of registry.db alone is the registry, once the program that wrote it has ended.
TEST_F(RegistryFile, HoldsTheRegistryWithoutItsLogWhenTheProgramEnds)
{
    ASSERT_EQ(compile().status, 0);
    const fs::path copy = test::scratchFolder() / "registry.db";
    fs::copy_file(home() / "registry.db", copy);

    host::Database database(copy, host::Database::Access::ReadOnly);
    host::Query keys = database.query("SELECT count(*) FROM registry_key");
    ASSERT_TRUE(keys.step());
    EXPECT_GT(keys.integer(0), 0);
}

TEST_F(RegistryFile, ThatIsEmptyIsSaidToBeMadeAnewOnce)
{
    const fs::path file = home() / "registry.db";
    ASSERT_EQ(compile().status, 0);
    for (const char* side : {"-wal", "-shm"})
        fs::remove(file.native() + side);
    ASSERT_FALSE(host::replaceFile(file, ""));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    const test::ProgramResult anew = compile();
    EXPECT_EQ(anew.status, 0);
    EXPECT_THAT(anew.err, testing::StartsWith("tarvo: " + file.string() +
                                              " was empty, so it is made anew as a new home's\n"
                                              "sources/main.mrv: 0 error(s)"));
    const test::ProgramResult again = compile();
    EXPECT_EQ(again.status, 0);
    EXPECT_THAT(again.err, testing::StartsWith("sources/main.mrv: 0 error(s)"));
}

// SQLite cannot open a database whose path, with the suffix of a side file, exceeds its limit.
TEST(LongPath, OfAProjectOrAHomeIsSaidToBeTooLong)
{
    fs::path deep = test::scratchFolder();
    while (deep.native().size() < 520)
        deep /= std::string(50, 'd');
    fs::create_directories(deep);
    const fs::path farHome = deep / "home";
    const std::pair<fs::path, const char*> kCases[] = {
        {home(), "/project.db: the path is too long"},
        {farHome, "/projects.db: the path is too long"},
    };
    for (const auto& [homeFolder, line] : kCases) {
        SCOPED_TRACE(homeFolder.string());
        const std::string before = home();
        setenv("TARVO_HOME", homeFolder.c_str(), 1);
        const test::ProgramResult made = tarvo({"new", (deep / "plant").string()});
        setenv("TARVO_HOME", before.c_str(), 1);
        EXPECT_EQ(made.status, 1);
        EXPECT_THAT(made.err, HasSubstr(line));
        EXPECT_THAT(made.err, HasSubstr("a database's may have at most"));
    }
}

} // namespace
