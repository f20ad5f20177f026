// Projects against other processes, kills, damage, write protection and being moved.
#include "host/files.h"
#include "host/sqlite.h"
#include "suite/compif/blocks.h"
#include "support/child_process.h"
#include "support/test_home.h"
#include "support/test_project.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <random>
#include <thread>

using namespace objapi;
using test::ChildProcess;
using test::scratchFolder;
using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

constexpr size_t kCodeSize = 20'000;

fs::path plant()
{
    return scratchFolder() / "Plant";
}

/// Both areas of the block consist of the one letter.
bool storeBlock(HObject folder, uint16_t number, char letter)
{
    const BlockName name{BlockKind::Fb, number};
    const HObject existing = findBlock(folder, name);
    const HObject block = existing ? existing : createBlock(folder, name);
    // The container closes on every return, so without a successful flush the changes are dropped.
    const compif::OpenContainer container(block, compif::kOpenForWriting);
    compif::replaceArea(block, compif::area::kCode, std::string(kCodeSize, letter));
    // This save comes when only the code has the new letter. It must succeed and yet store the
    // earlier state; the flush and the second save then publish both areas together.
    const bool savedMeanwhile = AUTSaveObjectSet(1) == kOk;
    compif::replaceArea(block, compif::area::kInterfaceText, std::string(1, letter));
    return savedMeanwhile && block_flush(block, 0) == compif::kOk && AUTSaveObjectSet(1) == kOk;
}

bool isWhole(HObject block)
{
    // A block with code of one save and text of another fails here, as the code must repeat the
    // letter of the text. The length check comes first, so letter[0] is read only when it exists.
    const std::string letter = textAttribute(block, attribute::kInterfaceText);
    return letter.size() == 1 && compif::readNetwork(block, compif::area::kCode) == std::string(kCodeSize, letter[0]);
}

/// As the body of a child process. `work` gets the block folder.
std::function<int()> onPlant(std::function<bool(HObject)> work)
{
    // The child opens its own set and finds the project by its path, so no handle crosses over
    // from the parent. The conditional binds weaker than &&, so a missing folder also gives exit
    // code 1.
    return [work] {
        const ScopedSet set;
        const HObject folder = programObjectsOf(openProject(plant())).blocks;
        return folder && work(folder) ? 0 : 1;
    };
}

/// Leaves the project with FB1, and nobody connected to it.
void makePlant()
{
    ASSERT_EQ(ChildProcess([] { return createProject(plant()) ? 0 : 1; }).wait(), 0);
    ASSERT_EQ(ChildProcess(onPlant([](HObject folder) { return storeBlock(folder, 1, 'a'); })).wait(), 0);
    // When the last connection closes, SQLite moves the log into the database and deletes it.
    // Afterwards project.db alone holds the whole state, which the tests that copy, compare or
    // overwrite that file rely on.
    host::Database(plant() / "project.db", host::Database::Access::ReadWrite).executeScript("PRAGMA user_version");
    ASSERT_FALSE(exists(plant() / "project.db-wal"));
}

// Takes the entries directly in the folder, without descending. An entry that yields no content
// stays in the map by its path, so a file that appears or vanishes shows up in a comparison.
std::map<fs::path, std::optional<std::string>> filesOf(const fs::path& folder)
{
    std::map<fs::path, std::optional<std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path()] = host::readFile(entry.path());
    return files;
}

} // namespace

TEST(Durability, TwoProcessesLoseNoneOfEachOthersBlocks)
{
    makePlant();
    constexpr uint16_t kEach = 40;
    // The writers use the numbers 100 to 139 and 200 to 239, so they compete for the database but
    // not for a block.
    const auto writer = [](uint16_t first) {
        return onPlant([first](HObject folder) {
            for (uint16_t number = first; number < first + kEach; ++number) {
                if (!storeBlock(folder, number, 'b'))
                    return false;
            }
            return true;
        });
    };
    ChildProcess one(writer(100));
    ChildProcess two(writer(200));

    const ScopedSet set;
    const HObject folder = programObjectsOf(openProject(plant())).blocks;
    // Normally runs while both writers are at work, so what it checks is that a half-stored block
    // is never visible.
    EXPECT_THAT(linkedObjects(folder, relation::kBlocks), testing::Each(testing::Truly(isWhole)));
    ASSERT_EQ(one.wait(), 0);
    ASSERT_EQ(two.wait(), 0);
    // The list is fetched again through the same handle and must now show the blocks of both
    // processes: FB1 and twice 40, in all 81.
    const std::vector<HObject> blocks = linkedObjects(folder, relation::kBlocks);
    EXPECT_EQ(blocks.size(), 1u + 2 * kEach);
    EXPECT_THAT(blocks, testing::Each(testing::Truly(isWhole)));
}

TEST(Durability, AKilledWriterLeavesEveryBlockWhole)
{
    makePlant();
    // The fixed seed repeats the same series of delays in each run, although the exact point of
    // the kill still varies.
    std::mt19937 random(1);
    for (int round = 0; round < 25; ++round) {
        ChildProcess writer(onPlant([](HObject folder) {
            // Runs until it is killed or a store fails. It cycles through FB1 to FB50 and the
            // letters a to z; at n = 50 it is back at FB1 with the letter y, so existing blocks
            // are replaced too.
            for (unsigned n = 0; storeBlock(folder, 1 + n % 50, 'a' + n % 26); ++n) {
            }
            return false;
        }));
        // With a delay below 40 milliseconds the kill can hit the opening of the project as well
        // as any step of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40'000));
        writer.kill();
        // A fresh process has to cope with whatever the killed one left on disk. FB1 from
        // makePlant guarantees that the list is not empty.
        ChildProcess reader(onPlant([](HObject folder) {
            const std::vector<HObject> blocks = linkedObjects(folder, relation::kBlocks);
            return !blocks.empty() && std::ranges::all_of(blocks, isWhole);
        }));
        ASSERT_EQ(reader.wait(), 0) << "round " << round;
    }
}

TEST(Durability, ASaveOnAFullDiskFailsAsAWholeAndCanBeRepeated)
{
    makePlant();
    ChildProcess writer(onPlant([](HObject folder) {
        const HObject block = findBlock(folder, {BlockKind::Fb, 1});
        const std::string before = test::savedContentOf(block);
        setTextAttribute(block, attribute::kComment, std::string(200'000, 'c'));

        // A limit on the file size stands in for the full disk. The signal must be ignored, as it
        // would otherwise end the process instead of letting the write fail. All this happens in a
        // child, so the test process keeps its own limit.
        rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is changed, so it can be raised again after each failure. The
        // comment alone has 200,000 bytes, so the earliest plausible success is at 205,000; until
        // then the stored content must stay as it was, and above 1,000,000 the loop gives up.
        for (limit.rlim_cur = 0;; limit.rlim_cur += 5000) {
            setrlimit(RLIMIT_FSIZE, &limit);
            if (AUTSaveObjectSet(1) == kOk)
                return limit.rlim_cur > 200'000 && test::savedContentOf(block) != before && isWhole(block);
            if (test::savedContentOf(block) != before || limit.rlim_cur > 1'000'000)
                return false;
        }
    }));
    EXPECT_EQ(writer.wait(), 0);
}

TEST(Durability, AMovedProjectOpensAndACopyIsIndependent)
{
    makePlant();
    fs::copy(plant(), scratchFolder() / "copy", fs::copy_options::recursive);
    fs::rename(plant(), scratchFolder() / "moved");

    const ScopedSet set;
    EXPECT_EQ(openProject(plant()), 0u);
    const ProgramObjects moved = programObjectsOf(openProject(scratchFolder() / "moved"));
    const ProgramObjects copy = programObjectsOf(openProject(scratchFolder() / "copy"));
    // The copy holds the same stored data as the original, and still their objects must be told
    // apart.
    EXPECT_FALSE(isSameObject(moved.blocks, copy.blocks));
    ASSERT_TRUE(storeBlock(copy.blocks, 1, 'z'));
    EXPECT_EQ(textAttribute(findBlock(moved.blocks, {BlockKind::Fb, 1}), attribute::kInterfaceText), "a");
    // The file path follows the folder the project was opened from. The expected path is made
    // canonical because the scratch folder may be reached through a symbolic link.
    EXPECT_EQ(fileOf(createNamed(type::kSource, moved.sources, "x")),
              fs::canonical(scratchFolder()) / "moved/sources/x.mrv");
    EXPECT_EQ(createProject(scratchFolder() / "copy"), 0u);
}

TEST(Durability, AnIdentityLeadsAnotherProcessToTheObject)
{
    const fs::path note = scratchFolder() / "identity";
    makePlant();
    ChildProcess teller(onPlant([&](HObject folder) {
        // The cast compiles only as long as Identity is trivially copyable and exactly 24 bytes
        // long.
        const auto bytes = std::bit_cast<std::array<char, 24>>(identityOf(findBlock(folder, {BlockKind::Fb, 1})));
        return !host::replaceFile(note, {bytes.data(), bytes.size()});
    }));
    ASSERT_EQ(teller.wait(), 0);
    std::array<char, 24> bytes;
    host::readFile(note).value().copy(bytes.data(), bytes.size());
    // This process has opened neither a set nor the project, so the identity alone must lead to
    // it.
    EXPECT_TRUE(isWhole(objectOf(std::bit_cast<Identity>(bytes))));
}

TEST(Durability, AReadOnlyProjectIsReadAndLeftUntouched)
{
    makePlant();
    // The folder is locked as well, so that no log or other file can be created beside the
    // database.
    for (const fs::path& path : {plant() / "project.db", plant()})
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write, fs::perm_options::remove);
    const auto before = filesOf(plant());

    const ScopedSet set;
    const HObject project = openProject(plant());
    const ProgramObjects program = programObjectsOf(project);
    EXPECT_NE(longAttribute(project, attribute::kProjectAccess), kProjectWritable);
    EXPECT_TRUE(isWhole(findBlock(program.blocks, {BlockKind::Fb, 1})));
    EXPECT_EQ(createNamed(type::kSource, program.sources, "x"), 0u);
    EXPECT_FALSE(storeBlock(program.blocks, 1, 'b'));
    EXPECT_THAT(lastFailure(), HasSubstr("read-only"));
    // Neither the reads nor the refused changes may have altered or added an entry in the folder.
    EXPECT_EQ(filesOf(plant()), before);
}

TEST(Durability, AFileThatIsNoProjectIsNamedAndLeftUntouched)
{
    makePlant();
    const fs::path file = plant() / "project.db";
    const std::string sound = host::readFile(file).value();
    // The connection closes at the end of the statement, before the project is opened on the
    // damaged file.
    const auto run = [&](const char* sql) {
        host::Database(file, host::Database::Access::ReadWrite).executeScript(sql);
    };
    const std::function<void()> damages[] = {
        [&] { host::replaceFile(file, "just some text, long enough to be taken for a header"); },
        [&] { host::replaceFile(file, ""); },
        [&] { host::replaceFile(file, sound.substr(0, 5000)); },
        [&] { run("PRAGMA application_id = 7"); },
        [&] { run("PRAGMA user_version = 99"); },
        [&] { run("DELETE FROM objects"); },
        [&] { run("UPDATE objects SET content = x'0001000000FFFFFFFF61'"); },
    };
    for (const auto& damage : damages) {
        // Each damage starts from the intact file, so the cases do not add up.
        host::replaceFile(file, sound);
        damage();
        const auto before = filesOf(plant());
        EXPECT_EQ(openProject(plant()), 0u) << &damage - damages;
        EXPECT_THAT(lastFailure(), HasSubstr("project.db: "));
        // Compared inside EXPECT_TRUE, so a failure prints the index of the damage and not the
        // contents of the files.
        EXPECT_TRUE(filesOf(plant()) == before) << &damage - damages;
    }
}

TEST(Durability, ManyProjectsCanBeUsedSideBySide)
{
    const ScopedSet set;
    std::vector<HObject> folders;
    for (int n = 0; n < 20; ++n)
        folders.push_back(programObjectsOf(createProject(scratchFolder() / std::to_string(n))).blocks);
    // Starts only after all twenty projects exist, and stores in each of them through the one set.
    for (HObject folder : folders)
        EXPECT_TRUE(storeBlock(folder, 1, 'a')) << lastFailure();
}
