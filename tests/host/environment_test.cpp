// Handles, modules, files and the home.
#include "host/files.h"
#include "host/handle_table.h"
#include "host/home.h"
#include "host/modules.h"
#include "host/sqlite.h"

#include "support/child_process.h"
#include "support/test_home.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

TEST(HandleTable, NeverReusesAHandle)
{
    host::HandleTable<int> table;
    const host::Handle stale = table.add(1);
    EXPECT_TRUE(table.remove(stale));
    EXPECT_EQ(*table.find(table.add(2)), 2);
    for (host::Handle dead : {0U, ~0U, stale}) {
        EXPECT_EQ(table.find(dead), nullptr);
        EXPECT_FALSE(table.remove(dead));
    }
}

// It remembers the object that it found last: that must not outlive the object, nor pass to a copy of the table.
TEST(HandleTable, FindsNoObjectThatIsRemovedOrHeldByAnotherTable)
{
    host::HandleTable<int> table;
    const host::Handle handle = table.add(1);
    host::HandleTable<int> copy = table;
    *table.find(handle) = 2;
    EXPECT_EQ(*copy.find(handle), 1);
    host::HandleTable<int> assigned;
    assigned.add(3);
    assigned = table;
    *table.find(handle) = 4;
    EXPECT_EQ(*assigned.find(handle), 2);
    EXPECT_TRUE(table.remove(handle));
    EXPECT_EQ(table.find(handle), nullptr);
    EXPECT_EQ(std::as_const(copy).find(handle), copy.find(handle));
}

TEST(Modules, FindOnlyTheirOwnFunctions)
{
    const host::Module module("OBJAPI_LIB.DLL");
    ASSERT_TRUE(module);
    EXPECT_EQ(host::moduleFile(module.handle()), host::productFolder() / "libobjapi_lib.so");
    EXPECT_NE(host::findSymbol(module.handle(), "AUTLogError"), nullptr);
    EXPECT_EQ(host::findSymbol(module.handle(), "SysFreeString"), nullptr) << "that is a dependency's";
    EXPECT_EQ(host::findSymbol(nullptr, "AUTLogError"), nullptr);
}

TEST(Modules, AreNeverTakenFromTheCurrentFolder)
{
    const fs::path start = fs::current_path();
    fs::current_path(test::scratchFolder());
    fs::copy_file(host::productFolder() / "libcatalogue.so", "libplanted.so");
    for (const char* name : {"planted.dll", "libplanted.so", "./libplanted.so", ""})
        EXPECT_FALSE(host::Module(name)) << name;
    fs::current_path(start);
}

TEST(Files, AReplacementIsAllOrNothing)
{
    const fs::path file = test::scratchFolder() / "source";
    ASSERT_FALSE(host::replaceFile(file, "old"));
    fs::permissions(file, fs::perms::owner_all);

    test::ChildProcess withFullDisk([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{5, 5};
        setrlimit(RLIMIT_FSIZE, &limit);
        return host::replaceFile(file, "longer than the limit").value();
    });
    EXPECT_EQ(withFullDisk.wait(), EFBIG);
    EXPECT_EQ(host::readFile(file), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(test::scratchFolder()), {}), 1);

    ASSERT_FALSE(host::replaceFile(file, "new"));
    EXPECT_EQ(host::readFile(file), "new");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_all);
    EXPECT_EQ(host::readFile(test::scratchFolder()), std::nullopt);
}

// An access list that the folder hands down lets another user write what is made in it, whatever the umask; one who
// opens a replacement meanwhile keeps writing it once it has taken the file's place. A file that the user's own group
// may write, as under a umask of 002, keeps its mode, whose group bits would let each user that the list names write.
TEST(Files, AReplacementTakesNoRightToWriteThatTheFolderHandsDown)
{
    const fs::path folder = test::scratchFolder() / "listed";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path groups = folder / "groups";
    ASSERT_FALSE(host::replaceFile(groups, "old"));
    const fs::perms groupsMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::group_write | fs::perms::others_read;
    fs::permissions(groups, groupsMode);
    const test::ProgramResult listed = test::runProgram({"/usr/bin/setfacl", "-d", "-m", "u:65534:rwx", folder});
    ASSERT_EQ(listed.status, 0) << listed.err;

    for (const fs::path& file : {folder / "new", groups}) {
        SCOPED_TRACE(file.filename());
        ASSERT_FALSE(host::replaceFile(file, "text"));
        try {
            host::checkUsersOwn(file);
        } catch (const host::UnsafeHomeError& refusal) {
            ADD_FAILURE() << refusal.what();
        }
        EXPECT_EQ(host::readFile(file), "text");
    }
    EXPECT_EQ(fs::status(groups).permissions(), groupsMode);
}

TEST(Home, IsPrivateAndSeededOnceByProcessesThatStartTogether)
{
    const auto start = [] {
        const fs::path seeded = host::homeFolder() / "seeded";
        const auto seedSlowly = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ofstream(seeded, std::ios::app) << "once";
        };
        host::runSeedingStep(
            "test", [&] { return !fs::exists(seeded); }, seedSlowly);
        return 0;
    };
    test::ChildProcess first(start);
    test::ChildProcess second(start);
    EXPECT_EQ(first.wait() + second.wait(), 0);
    EXPECT_EQ(host::readFile(host::homeFolder() / "seeded"), "once");
    EXPECT_EQ(fs::status(host::homeFolder()).permissions(), fs::perms::owner_all);
}

// The home is reached through a link of the user's, which is changed once the home was checked: whatever the process
// finds in the home from then on, and whatever it starts, is in the home that was checked.
TEST(Home, IsResolvedOnceAtItsCheckAndUsedByThatPathFromThenOn)
{
    const fs::path checked = test::scratchFolder() / "checked";
    const fs::path other = test::scratchFolder() / "other";
    const fs::path link = test::scratchFolder() / "home";
    for (const fs::path& folder : {checked, other}) {
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all);
    }
    fs::create_directory_symlink(checked, link);
    setenv("TARVO_HOME", link.c_str(), 1);
    ASSERT_EQ(host::trustedHome(), checked);

    fs::remove(link);
    fs::create_directory_symlink(other, link);
    EXPECT_EQ(host::homeFolder(), checked);
    EXPECT_EQ(host::trustedHome(), checked);
    EXPECT_EQ(host::privateHomeFile("registry.db"), checked / "registry.db");
    EXPECT_EQ(host::openHome(), checked);
    EXPECT_EQ(std::getenv("TARVO_HOME"), checked.string());
}

// A database's side files are its data as much as the file is: each must be what it seems, when the home is walked
// and again at each use of the database. A link of the user's elsewhere in the home is the user's business.
TEST(Home, TakesNoSideFileOfItsDatabasesThatIsALink)
{
    const fs::path home = test::scratchFolder() / "home";
    fs::create_directory(home);
    fs::permissions(home, fs::perms::owner_all);
    setenv("TARVO_HOME", home.c_str(), 1);
    const fs::path elsewhere = test::scratchFolder() / "elsewhere";
    ASSERT_FALSE(host::replaceFile(elsewhere, ""));
    const auto linkAs = [&](const char* name) {
        fs::create_symlink(elsewhere, home / name);
        return home / name;
    };

    linkAs("notes.db-wal");
    EXPECT_NO_THROW(host::trustedHome());
    for (const char* side : {"registry.db-wal", "projects.db-journal"}) {
        SCOPED_TRACE(side);
        const fs::path link = linkAs(side);
        const std::string walked = test::scratchFolder() / (std::string("walked-") + side);
        test::ChildProcess walking([&] {
            // A name of the home that this process has not walked yet.
            const fs::path way = test::scratchFolder() / (std::string("way-") + side);
            fs::create_directory_symlink(home, way);
            setenv("TARVO_HOME", way.c_str(), 1);
            try {
                host::trustedHome();
            } catch (const host::UnsafeHomeError& refusal) {
                std::ofstream(walked) << refusal.what();
            }
            return 0;
        });
        EXPECT_EQ(walking.wait(), 0);
        EXPECT_EQ(host::readFile(walked), link.string() + " is a symbolic link, so it is not used");
        // This process walked the home before the link was there.
        EXPECT_THROW(host::privateHomeFile(std::string(side).substr(0, std::string(side).find('-'))),
                     host::UnsafeHomeError);
        fs::remove(link);
    }
}

TEST(Sqlite, BindsValuesAndRollsBackWhatIsNotCommitted)
{
    const fs::path file = test::scratchFolder() / "odd ?#%41 name.db";
    host::Database database(file, host::Database::Access::Create);
    database.executeScript("CREATE TABLE t (name TEXT NOT NULL UNIQUE)");
    database.execute("INSERT INTO t VALUES (?)", std::string_view());
    {
        const host::Transaction transaction(database);
        database.execute("INSERT INTO t VALUES (?)", "'); DROP TABLE t; --");
        EXPECT_THROW(database.execute("INSERT INTO t VALUES (?)", ""), host::SqliteError);
    }
    host::Query outer = database.query("SELECT count(*) FROM t");
    ASSERT_TRUE(outer.step());
    EXPECT_TRUE(database.query("SELECT count(*) FROM t").step()) << "one statement may run inside itself";
    EXPECT_EQ(outer.integer(0), 1);
    EXPECT_TRUE(fs::exists(file));
}
