// The home as the programs meet it and leave it: what they refuse to trust, what tarvo says when its registry cannot
// be used, and a registry whole without its log.
#include "host/com/activation.h"
#include "host/files.h"
#include "host/modules.h"
#include "host/registry/security.h"
#include "host/sqlite.h"
#include "installer/installer.h"
#include "suite/objapi/project.h"
#include "support/child_process.h"
#include "support/read_only_folder.h"
#include "support/test_home.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using Words = std::vector<std::string>;

// The suite runs as the administrator, who alone may give a file to another user, as these tests do.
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

/// With the system's own tool, as a user would.
void setAccessList(const fs::path& path, const std::string& entries, const char* option = "-m")
{
    const test::ProgramResult set = test::runProgram({"/usr/bin/setfacl", option, entries, path});
    ASSERT_EQ(set.status, 0) << set.err;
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

/// A way to a home of the user's own, through folders and links that another user may change or may not.
struct Way {
    const char* name;
    const char* refused; ///< the part of the way that is named, in the scratch folder; null when the home is taken
    const char* reason;
    fs::path (*make)(const fs::path& scratch); ///< the home as $TARVO_HOME names it
};

fs::path folderOfMode(const fs::path& folder, fs::perms mode)
{
    fs::create_directories(folder);
    fs::permissions(folder, mode);
    return folder;
}

constexpr auto kOpenButSticky = fs::perms::all | fs::perms::sticky_bit;

fs::path linkedHome(const fs::path& scratch)
{
    const fs::path link = folderOfMode(scratch / "sticky", kOpenButSticky) / "home";
    fs::create_directory_symlink(folderOfMode(scratch / "mine", fs::perms::owner_all), link);
    return link;
}

fs::path linkedHomeOfAnotherUser(const fs::path& scratch)
{
    const fs::path link = linkedHome(scratch);
    EXPECT_EQ(lchown(link.c_str(), kOtherUser, -1), 0);
    return link;
}

/// A folder that shows only its owner may write it, whose access list may say otherwise.
fs::path folderWithAccessList(const fs::path& scratch, const std::string& entries)
{
    const fs::path folder =
        folderOfMode(scratch / "listed", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    setAccessList(folder, entries);
    return folder / "home";
}

const Way kWays[] = {
    {"UnderAFolderOthersMayWrite", "open", "may be written by others without the sticky bit (mode 0777)",
     [](const fs::path& scratch) { return folderOfMode(scratch / "open", kOpen) / "home"; }},
    {"UnderAStickyFolderOthersMayWrite", nullptr, nullptr,
     [](const fs::path& scratch) { return folderOfMode(scratch / "sticky", kOpenButSticky) / "home"; }},
    {"UnderAFolderTheGroupMayWrite", nullptr, nullptr,
     [](const fs::path& scratch) {
         return folderOfMode(scratch / "group", fs::perms::owner_all | fs::perms::group_all) / "home";
     }},
    {"UnderAFolderOfAGroupThatOthersAreIn", "shared",
     "may be written by a group that others are in, without the sticky bit (gid 65534, mode 0770)",
     [](const fs::path& scratch) {
         const fs::path shared = folderOfMode(scratch / "shared", fs::perms::owner_all | fs::perms::group_all);
         EXPECT_EQ(chown(shared.c_str(), -1, kOtherUser), 0) << "the group of the user nobody";
         return shared / "home";
     }},
    {"UnderAFolderOfAnotherUser", "theirs", "belongs to another user (uid 65534)",
     [](const fs::path& scratch) {
         const fs::path theirs = folderOfMode(scratch / "theirs", fs::perms::owner_all | fs::perms::others_exec);
         folderOfMode(theirs / "home", fs::perms::owner_all);
         EXPECT_EQ(chown(theirs.c_str(), kOtherUser, -1), 0);
         return theirs / "home";
     }},
    {"ThroughALinkOfTheUser", nullptr, nullptr, linkedHome},
    {"ThroughALinkOfAnotherUser", "sticky/home", "is a symbolic link that belongs to another user (uid 65534)",
     linkedHomeOfAnotherUser},
    {"BelowMissingFoldersThroughALinkOfAnotherUser", "sticky/home",
     "is a symbolic link that belongs to another user (uid 65534)",
     [](const fs::path& scratch) { return linkedHomeOfAnotherUser(scratch) / "data" / "home"; }},
    {"UnderAFolderWhoseAccessListLetsAnotherUserWrite", "listed",
     "may be written by another user through its access list (uid 65534)",
     [](const fs::path& scratch) { return folderWithAccessList(scratch, "u:65534:rwx"); }},
    {"UnderAFolderWhoseAccessListLetsAGroupWrite", "listed",
     "may be written by a group that others are in through its access list (gid 65534)",
     [](const fs::path& scratch) { return folderWithAccessList(scratch, "g:65534:rwx"); }},
    {"UnderAFolderWhoseAccessListIsMasked", nullptr, nullptr,
     [](const fs::path& scratch) { return folderWithAccessList(scratch, "u:65534:rwx,m::r-x"); }},
};

class WayToTheHome : public testing::TestWithParam<Way> {};

// Whoever may rename what lies on the way to the home can swap the user's home for his own between its check and
// its use; a way that only the user and the administrator can change is taken.
TEST_P(WayToTheHome, IsRefusedByEveryProgramWhenAnotherUserCanChangeIt)
{
    const Way& way = GetParam();
    const fs::path scratch = test::scratchFolder();
    const fs::path configured = way.make(scratch);
    const bool hadHome = fs::exists(configured);
    const std::string before = home();
    setenv("TARVO_HOME", configured.c_str(), 1);
    const test::ProgramResult made = tarvo({"new", scratch / "plant"});
    const test::ProgramResult removed =
        way.refused ? test::runProgram({"uninstall_app", "/x", "{D3A6C1F0-5B2E-4E77-9C1A-7F4E2B8D6A10}", "/qn"})
                    : test::ProgramResult{};
    setenv("TARVO_HOME", before.c_str(), 1);

    if (!way.refused) {
        EXPECT_EQ(made.status, 0) << made.err;
        return;
    }
    const std::string line = (scratch / way.refused).string() + ' ' + way.reason + ", so it is not used\n";
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, "tarvo: " + line);
    EXPECT_EQ(removed.status, 1);
    EXPECT_EQ(removed.err, "uninstall_app: " + line);
    EXPECT_FALSE(fs::exists(scratch / "plant"));
    // Nothing is made on a way that is refused, nor where it leads.
    EXPECT_EQ(fs::exists(configured), hadHome);
    if (fs::exists(scratch / "mine")) {
        EXPECT_TRUE(fs::is_empty(scratch / "mine"));
    }
}

INSTANTIATE_TEST_SUITE_P(, WayToTheHome, testing::ValuesIn(kWays), [](const auto& info) { return info.param.name; });

/// What the home holds, each entry by its kind and a file by its content; a link is not followed.
std::map<fs::path, std::string> contentOf(const fs::path& folder)
{
    std::map<fs::path, std::string> content;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_symlink())
            content[entry.path()] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            content[entry.path()] = host::readFile(entry.path()).value_or("<unreadable>");
        else
            content[entry.path()] = "<other>";
    }
    return content;
}

/// Something that another user put into the home, or left open to others, while it was not the user's alone.
struct Plant {
    const char* name;
    const char* path; ///< in the home; empty for the home itself
    enum class Kind { File, Folder, Link } kind;
    uid_t owner;
    fs::perms mode;
    const char* reason;
};

constexpr auto kFolderOnly = fs::perms::owner_all;
const Plant kPlants[] = {
    {"AnOpenHome", "", Plant::Kind::Folder, 0, kOpen, "may be written by others (mode 0777)"},
    {"AnOpenLog", "registry.db-wal", Plant::Kind::File, 0,
     kOwnerOnly | fs::perms::group_read | fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
     "may be written by others"},
    {"AJournalOfAnother", "projects.db-journal", Plant::Kind::File, kOtherUser, kOwnerOnly, "belongs to another user"},
    {"AnOpenSystemFolder", "drive_c/Windows/System32", Plant::Kind::Folder, 0, kOpen, "may be written by others"},
    {"ADriveOfAnother", "drive_c", Plant::Kind::Folder, kOtherUser, kFolderOnly, "belongs to another user"},
    {"ALinkedSocketFolder", "sockets", Plant::Kind::Link, 0, kFolderOnly, "is a symbolic link"},
};

/// A program of the product as a user starts it, and the status it ends with when it refuses the home.
struct Program {
    const char* name;
    Words words;
    int status;
};

// A program that takes the home goes on working in it, as the workbench does, until it is stopped after this.
constexpr std::chrono::seconds kLongestRefusal{20};
// The installer's programs end with 1603, of which the shell sees the low byte.
constexpr int kInstallFailureSeen = 1603 & 0xFF;
const Program kPrograms[] = {
    {"tarvo", {"list", "PROJECT"}, 1},
    {"msiexec", {"/REGSERVER"}, kInstallFailureSeen},
    {"uninstall_app", {"/x", "{D3A6C1F0-5B2E-4E77-9C1A-7F4E2B8D6A10}", "/qn"}, 1},
    {"component_setup", {"-silent"}, kInstallFailureSeen},
    {"kxcpu", {"--path", "PLANT\\CPU"}, 1},
    {"workbench", {}, 1},
};

std::string lastLine(const std::string& text)
{
    const std::string_view lines = std::string_view(text).substr(0, text.empty() ? 0 : text.size() - 1);
    const size_t start = lines.rfind('\n');
    return std::string(start == std::string_view::npos ? lines : lines.substr(start + 1));
}

void plant(const Plant& plant, const fs::path& path)
{
    fs::create_directories(path.parent_path());
    if (plant.kind == Plant::Kind::Link) {
        const fs::path target = test::scratchFolder() / "elsewhere";
        fs::create_directories(target);
        fs::permissions(target, plant.mode);
        fs::remove_all(path);
        fs::create_directory_symlink(target, path);
        return;
    }
    if (plant.kind == Plant::Kind::File)
        ASSERT_FALSE(host::replaceFile(path, "planted"));
    else
        fs::create_directories(path);
    fs::permissions(path, plant.mode);
    ASSERT_EQ(chown(path.c_str(), plant.owner == 0 ? geteuid() : plant.owner, -1), 0);
}

class EveryProgram : public Home, public testing::WithParamInterface<std::tuple<Plant, Program>> {};

// Whoever may change what lies in the home decides what the user's programs load and run, and may read what they
// write there: each program refuses it at once with the same line, and changes nothing in it.
TEST_P(EveryProgram, RefusesTheHomeWithTheLineThatNamesWhatIsWrongAndLeavesIt)
{
    const auto& [planted, program] = GetParam();
    ASSERT_EQ(test::runProgram({"msiexec", "/REGSERVER"}).status, 0);
    const fs::path path = *planted.path ? home() / planted.path : home();
    plant(planted, path);
    const std::map<fs::path, std::string> before = contentOf(home());

    Words words{program.name};
    for (const std::string& word : program.words)
        words.push_back(word == "PROJECT" ? project : word);
    // Also on a desktop the workbench stays off the screen, where its refusal would wait for a person.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const test::ProgramResult result = test::captureProgram(words, kLongestRefusal);
    unsetenv("QT_QPA_PLATFORM");
    EXPECT_FALSE(result.isHeldOpen) << "it went on in the home";

    EXPECT_EQ(result.status, program.status);
    // The workbench's toolkit may have warned before.
    const std::string named = *planted.path ? path.string() : "the home " + path.string();
    const std::string line = lastLine(result.err);
    EXPECT_THAT(line, testing::StartsWith(std::string(program.name) + ": " + named + ' ' + planted.reason)) << line;
    EXPECT_THAT(line, testing::EndsWith(", so it is not used")) << line;
    EXPECT_EQ(contentOf(home()), before);
}

INSTANTIATE_TEST_SUITE_P(, EveryProgram, testing::Combine(testing::ValuesIn(kPlants), testing::ValuesIn(kPrograms)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "For" + std::get<1>(info.param).name;
                         });

/// Something that another user put into a project, or left open to others; the project is at the path given.
struct ProjectPlant {
    const char* name;
    const char* named; ///< what the refusal names, in the project's folder ("." for the folder, ".." for the one above)
    const char* reason; ///< null when the project is taken
    void (*plant)(const fs::path& project);
};

void giveToAnotherUser(const fs::path& path)
{
    ASSERT_EQ(lchown(path.c_str(), kOtherUser, -1), 0);
}

void plantFile(const fs::path& file, fs::perms mode)
{
    ASSERT_FALSE(host::replaceFile(file, "planted"));
    fs::permissions(file, mode);
}

/// The sources, in a folder elsewhere, reached through a link.
fs::path linkSources(const fs::path& project)
{
    const fs::path moved = project.parent_path() / "moved";
    fs::rename(project / "sources", moved);
    fs::create_directory_symlink(moved, project / "sources");
    return project / "sources";
}

constexpr auto kOwnersGroup =
    fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec;
const ProjectPlant kProjectPlants[] = {
    {"AnOpenLog", "project.db-wal", "may be written by others (mode 0666)",
     [](const fs::path& project) {
         plantFile(project / "project.db-wal", kOwnerOnly | fs::perms::group_read | fs::perms::group_write |
                                                   fs::perms::others_read | fs::perms::others_write);
     }},
    {"AJournalOfAnotherUser", "project.db-journal", "belongs to another user (uid 65534)",
     [](const fs::path& project) {
         plantFile(project / "project.db-journal", kOwnerOnly);
         giveToAnotherUser(project / "project.db-journal");
     }},
    {"AFileOfAnotherUser", "project.db", "belongs to another user (uid 65534)",
     [](const fs::path& project) { giveToAnotherUser(project / "project.db"); }},
    {"AFileWhoseAccessListLetsAnotherUserWrite", "project.db",
     "may be written by another user through its access list (uid 65534)",
     [](const fs::path& project) { setAccessList(project / "project.db", "u:65534:rw"); }},
    {"AnOpenFolder", ".", "may be written by others (mode 0777)",
     [](const fs::path& project) { fs::permissions(project, kOpen); }},
    {"SourcesOfAGroupThatOthersAreIn", "sources", "may be written by a group that others are in (gid 65534, mode 0775)",
     [](const fs::path& project) {
         fs::permissions(project / "sources", kOwnersGroup);
         ASSERT_EQ(chown((project / "sources").c_str(), -1, kOtherUser), 0);
     }},
    {"LinkedSourcesOfAnotherUser", "sources", "is a symbolic link that belongs to another user (uid 65534)",
     [](const fs::path& project) { giveToAnotherUser(linkSources(project)); }},
    {"ASourceOfAnotherUser", "sources/main.mrv", "belongs to another user (uid 65534)",
     [](const fs::path& project) { giveToAnotherUser(project / "sources" / "main.mrv"); }},
    {"ALinkedSourceOfAnotherUser", "sources/main.mrv", "is a symbolic link that belongs to another user (uid 65534)",
     [](const fs::path& project) {
         const fs::path source = project / "sources" / "main.mrv";
         fs::rename(source, project.parent_path() / "elsewhere.mrv");
         fs::create_symlink(project.parent_path() / "elsewhere.mrv", source);
         giveToAnotherUser(source);
     }},
    // Its owner may make the file it leads to after the project was opened, and before the source is read.
    {"ALinkOfAnotherUserThatLeadsNowhereYet", "sources/main.mrv",
     "is a symbolic link that belongs to another user (uid 65534)",
     [](const fs::path& project) {
         const fs::path source = project / "sources" / "main.mrv";
         fs::remove(source);
         fs::create_symlink(project.parent_path() / "later.mrv", source);
         giveToAnotherUser(source);
     }},
    {"UnderAFolderOthersMayWrite", "..", "may be written by others without the sticky bit (mode 0777)",
     [](const fs::path& project) { fs::permissions(project.parent_path(), kOpen); }},
    // Under a umask of 002 with a group for each user, and with a source folder elsewhere.
    {"FoldersOfTheUsersOwnGroup", ".", nullptr,
     [](const fs::path& project) {
         fs::permissions(project, kOwnersGroup);
         fs::permissions(project / "sources", kOwnersGroup);
     }},
    {"LinkedSourcesOfTheUser", "sources", nullptr, [](const fs::path& project) { linkSources(project); }},
};

const Words kProjectCommands[] = {{"list", "PROJECT"}, {"import", "PROJECT", "SOURCE"}, {"compile", "PROJECT", "main"}};

class ProjectRefusal : public Home, public testing::WithParamInterface<std::tuple<ProjectPlant, Words>> {};

// Whoever may change a project's folder, its file, a side file that is played back into it, or its sources decides
// what the user compiles and downloads: a project is the user's as the home is, or it is neither read nor written.
TEST_P(ProjectRefusal, EndsWithOneLineThatNamesTheFileAndChangesNothing)
{
    const auto& [planted, command] = GetParam();
    const fs::path folder = project;
    planted.plant(folder);
    const std::map<fs::path, std::string> before = contentOf(folder);

    Words words;
    for (const std::string& word : command)
        words.push_back(word == "PROJECT" ? project : word == "SOURCE" ? source : word);
    const test::ProgramResult result = tarvo(words);
    fs::permissions(folder.parent_path(), fs::perms::owner_all);

    if (!planted.reason) {
        EXPECT_EQ(result.status, 0) << result.err;
        return;
    }
    fs::path named = (folder / planted.named).lexically_normal();
    if (!named.has_filename())
        named = named.parent_path();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tarvo: " + named.native() + ' ' + planted.reason + ", so it is not used\n");
    EXPECT_EQ(contentOf(folder), before);
}

INSTANTIATE_TEST_SUITE_P(, ProjectRefusal,
                         testing::Combine(testing::ValuesIn(kProjectPlants), testing::ValuesIn(kProjectCommands)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "For" + std::get<1>(info.param)[0];
                         });

// The sources folder is the user's, but a link that another user put there earlier leads to a file of the user's.
TEST_F(Home, AnImportDoesNotWriteThroughALinkOfAnotherUser)
{
    const fs::path victim = test::scratchFolder() / "letter.txt";
    ASSERT_FALSE(host::replaceFile(victim, "dear"));
    const fs::path link = fs::path(project) / "sources" / "main.mrv";
    fs::remove(link);
    fs::create_symlink(victim, link);
    giveToAnotherUser(link);

    const test::ProgramResult result = tarvo({"import", project, source});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tarvo: " + link.string() +
                              " is a symbolic link that belongs to another user (uid 65534), so it is not used\n");
    EXPECT_EQ(host::readFile(victim), "dear");
}

// The controller's sockets lie in that folder; it used to be found wanting only after the controller did not come.
TEST_F(Home, ALinkedSocketFolderIsRefusedBeforeTheControllerIsAskedFor)
{
    const fs::path elsewhere = test::scratchFolder() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all);
    fs::remove_all(home() / "sockets");
    fs::create_directory_symlink(elsewhere, home() / "sockets");

    const test::ProgramResult result = tarvo({"cpu", project, "state"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tarvo: " + (home() / "sockets").string() + " is a symbolic link, so it is not used\n");
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(Home, ADamagedRegistryIsNamedWithWhatIsWrongAndLeftAsItIs)
{
    for (const char* side : {"registry.db-wal", "registry.db-shm"})
        fs::remove(home() / side);
    const std::string garbage(100, '\x5A');
    ASSERT_FALSE(host::replaceFile(home() / "registry.db", garbage));

    const test::ProgramResult result = tarvo({"compile", project, "main"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tarvo: " + (home() / "registry.db").string() +
                              ": the registry is damaged, and nothing is written to it (file is not a database)\n");
    EXPECT_EQ(host::readFile(home() / "registry.db"), garbage);
}

// A command that names its project by the folder does not need the list: a damaged one is kept aside, once.
TEST_F(Home, ADamagedListOfProjectsIsKeptAsideAndTheProjectStillServes)
{
    const fs::path list = home() / "projects.db";
    std::string damaged = host::readFile(list).value_or("");
    ASSERT_GT(damaged.size(), 200U);
    damaged.replace(100, 100, std::string(100, '\x5A'));
    ASSERT_FALSE(host::replaceFile(list, damaged));

    const test::ProgramResult listed = tarvo({"list", project});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("main"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.err, "tarvo: " + list.string() + ": database disk image is malformed; it is kept as " +
                              list.string() + ".damaged, and a new list is begun\n");
    EXPECT_TRUE(host::readFile(list.native() + ".damaged").value_or("") == damaged);

    const test::ProgramResult again = tarvo({"compile", project, "main"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("projects.db"), std::string::npos) << again.err;
}

// A copy of a project is new to a home that cannot be written, whose list of projects then cannot take it: the
// command names the home and the way on, and a project that the list holds already is still listed.
TEST_F(Home, AReadOnlyHomeThatCannotListACopiedProjectNamesTheFolderAndTheWayOn)
{
    const fs::path readOnlyHome = test::scratchFolder() / "home_ro";
    fs::copy(home(), readOnlyHome, fs::copy_options::recursive);
    const std::string copy = test::scratchFolder() / "plant kopie";
    fs::copy(project, copy, fs::copy_options::recursive);
    const test::ReadOnlyFolder readOnly(readOnlyHome);
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "the home cannot be made read-only here";
    const std::string before = home();
    setenv("TARVO_HOME", readOnlyHome.c_str(), 1);
    const test::ProgramResult ofTheCopy = tarvo({"list", copy});
    const test::ProgramResult ofTheKnown = tarvo({"list", project});
    setenv("TARVO_HOME", before.c_str(), 1);

    EXPECT_EQ(ofTheCopy.status, 1);
    EXPECT_EQ(ofTheCopy.err, "tarvo: " + copy + " cannot be entered in the list of projects, as the settings folder " +
                                 readOnlyHome.string() +
                                 " cannot be written: let the folder be written, or choose another TARVO_HOME, then "
                                 "run the command again\n");
    EXPECT_EQ(ofTheKnown.status, 0) << ofTheKnown.err;
    EXPECT_THAT(ofTheKnown.out, HasSubstr("main.mrv"));
}

// A copy or a backup of registry.db alone is the registry, once the program that wrote it has ended.
TEST_F(Home, RegistryHoldsTheRegistryWithoutItsLogWhenTheProgramEnds)
{
    const fs::path copy = test::scratchFolder() / "registry.db";
    fs::copy_file(home() / "registry.db", copy);

    host::Database database(copy, host::Database::Access::ReadOnly);
    host::Query keys = database.query("SELECT count(*) FROM registry_key");
    ASSERT_TRUE(keys.step());
    EXPECT_GT(keys.integer(0), 0);
}

TEST_F(Home, AnEmptyRegistryIsSaidToBeMadeAnewOnce)
{
    const fs::path file = home() / "registry.db";
    for (const char* side : {"-wal", "-shm"})
        fs::remove(file.native() + side);
    ASSERT_FALSE(host::replaceFile(file, ""));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    const test::ProgramResult anew = tarvo({"compile", project, "main"});
    EXPECT_EQ(anew.status, 0);
    EXPECT_THAT(anew.err, testing::StartsWith("tarvo: " + file.string() +
                                              " was empty, so it is made anew as a new home's\n"
                                              "sources/main.mrv: 0 error(s)"));
    const test::ProgramResult again = tarvo({"compile", project, "main"});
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
    const std::pair<fs::path, const char*> kCases[] = {
        {home(), "/project.db: the path is too long"},
        {deep / "home", "/projects.db: the path is too long"},
    };
    const std::string before = home();
    for (const auto& [homeFolder, line] : kCases) {
        SCOPED_TRACE(homeFolder.string());
        setenv("TARVO_HOME", homeFolder.c_str(), 1);
        const test::ProgramResult made = tarvo({"new", (deep / "plant").string()});
        setenv("TARVO_HOME", before.c_str(), 1);
        EXPECT_EQ(made.status, 1);
        EXPECT_THAT(made.err, HasSubstr(line));
        EXPECT_THAT(made.err, HasSubstr("a database's may have at most"));
    }
}

// The registry can be read, but the compiler's registration cannot be written.
TEST_F(Home, ARegistrationThatTheFullDiskRefusesIsNamedWithTheReason)
{
    {
        const host::AsAdministrator unregistering;
        auto* unregister = host::Module("compile_server").find<DllRegisterServerFunction>("DllUnregisterServer");
        ASSERT_TRUE(unregister);
        ASSERT_EQ(unregister(), S_OK);
    }
    const fs::path mark = test::scratchFolder() / "failed";
    setenv("LD_PRELOAD", (fs::read_symlink("/proc/self/exe").parent_path() / "libfailing_writes.so").c_str(), 1);
    setenv("FAILING_WRITE_FOLDER", fs::canonical(home()).c_str(), 1);
    setenv("FAILING_WRITE_NUMBER", "1", 1);
    setenv("FAILING_WRITE_MARK", mark.c_str(), 1);
    setenv("FAILING_WRITE_ERROR", std::to_string(ENOSPC).c_str(), 1);
    const char* sanitizer = getenv("ASAN_OPTIONS");
    const std::string sanitizerBefore = sanitizer ? sanitizer : "";
    setenv("ASAN_OPTIONS", (sanitizerBefore + ":verify_asan_link_order=0").c_str(), 1);
    const test::ProgramResult result = tarvo({"compile", project, "main"});
    for (const char* name :
         {"LD_PRELOAD", "FAILING_WRITE_FOLDER", "FAILING_WRITE_NUMBER", "FAILING_WRITE_MARK", "FAILING_WRITE_ERROR"})
        unsetenv(name);
    setenv("ASAN_OPTIONS", sanitizerBefore.c_str(), 1);

    ASSERT_TRUE(fs::exists(mark));
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("The compiler could not be loaded. Sources can be edited, but not compiled.\n" +
                                      (home() / "registry.db").string() + ": database or disk is full\n"));
}

TEST(NewHomeWithAProject, IsTheUsersAloneAlsoWhenTheFirstProjectIsMadeInsideIt)
{
    const fs::path missingHome = test::scratchFolder() / "home";
    setenv("TARVO_HOME", missingHome.c_str(), 1);
    EXPECT_EQ(tarvo({"new", missingHome / "plant"}).status, 0);
    EXPECT_EQ(fs::status(missingHome).permissions(), fs::perms::owner_all);
}

class NewHome : public testing::TestWithParam<const char*> {};

// Whatever umask they are started with, the programs make a new home that is the user's alone, and nothing anywhere
// that others may write; also under a folder whose access list hands down to all that is made in it that another
// user may write it, which overrides the umask.
TEST_P(NewHome, IsTheUsersAloneUnderAnyUmask)
{
    const fs::path scratch = test::scratchFolder() / "shared";
    fs::create_directory(scratch);
    if (*GetParam())
        setAccessList(scratch, GetParam());
    setenv("TARVO_HOME", (scratch / "home").c_str(), 1);
    const std::string project = scratch / "plant";
    const std::string source = scratch / "main.mrv";
    ASSERT_FALSE(host::replaceFile(source, kProgram));
    // A product whose file the installer copies into a folder that it makes; a copy keeps its source's mode.
    const fs::path package = scratch / "tool.msi";
    ASSERT_FALSE(host::replaceFile(scratch / "tool.txt", "tool"));
    installer::buildPackage("INSERT INTO Property VALUES ('ProductCode', '{11111111-2222-3333-4444-555555555555}');\n"
                            "INSERT INTO Feature VALUES ('Main', 'Main', 1);\n"
                            "INSERT INTO File VALUES ('tool', 'tool.txt', '[ProgramFilesFolder]Tool\\tool.txt', "
                            "'Main');\n"
                            "INSERT INTO InstallExecuteSequence VALUES ('InstallFiles', '', 1),\n"
                            "    ('RegisterProduct', '', 2);\n",
                            {}, package);
    for (const fs::path& file : {package, scratch / "tool.txt"})
        fs::permissions(file, kOwnerOnly);
    const mode_t umaskBefore = umask(0);
    for (const Words& words : {Words{"tarvo", "new", project},
                               {"tarvo", "import", project, source},
                               {"tarvo", "compile", project, "main"},
                               {"msiexec", "/REGSERVER"},
                               {"msiexec", "/i", "Z:" + package.string(), "/qn"},
                               {"tarvo", "list", project}}) {
        const test::ProgramResult result = test::runProgram(words);
        EXPECT_EQ(result.status, 0) << words[1] << ": " << result.err;
    }
    umask(umaskBefore);
    EXPECT_TRUE(fs::exists(home() / "drive_c/Program Files (x86)/Tool/tool.txt"));

    for (const auto& entry : fs::recursive_directory_iterator(home())) {
        if (entry.is_symlink() || entry.is_socket())
            continue;
        const fs::perms mode = entry.symlink_status().permissions();
        EXPECT_EQ(mode, entry.is_directory() ? fs::perms::owner_all : kOwnerOnly) << entry.path();
    }
    constexpr fs::perms kWrittenByOthers = fs::perms::group_write | fs::perms::others_write;
    for (const auto& entry : fs::recursive_directory_iterator(project))
        EXPECT_EQ(entry.status().permissions() & kWrittenByOthers, fs::perms::none) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(, NewHome, testing::Values("", "d:u:65534:rwx,d:g::rwx,d:o::rwx"),
                         [](const auto& info) { return *info.param ? "UnderAHandedDownAccessList" : "Alone"; });

// Nothing is made where the way is refused, and what cannot be made is named with the reason.
TEST(NewHomeThatCannotBeMade, IsNamedByTheFolderThatCannotBeMade)
{
    const fs::path file = test::scratchFolder() / "file";
    ASSERT_FALSE(host::replaceFile(file, ""));
    const std::pair<fs::path, std::string> kCases[] = {
        {file / "home", "the home " + (file / "home").string() + " cannot be made: Not a directory"},
        {file / "data" / "home", (file / "data").string() + " cannot be made for the home " +
                                     (file / "data" / "home").string() + ": Not a directory"},
    };
    for (const auto& [configured, line] : kCases) {
        setenv("TARVO_HOME", configured.c_str(), 1);
        const test::ProgramResult made = tarvo({"new", test::scratchFolder() / "plant"});
        EXPECT_EQ(made.status, 1);
        EXPECT_EQ(made.err, "tarvo: " + line + '\n');
    }
    EXPECT_FALSE(fs::exists(test::scratchFolder() / "plant"));
}

// The folders that a new home needs above it are made too; whoever could write one of them could put another home
// in its place.
TEST(NewHomeBelowNewFolders, MakesNoFolderAboveItThatOthersMayWriteUnderAnyUmask)
{
    const fs::path data = test::scratchFolder() / "data";
    setenv("TARVO_HOME", (data / "share" / "tarvo").c_str(), 1);
    const mode_t umaskBefore = umask(0);
    const test::ProgramResult result = tarvo({"new", test::scratchFolder() / "plant"});
    umask(umaskBefore);

    EXPECT_EQ(result.status, 0) << result.err;
    constexpr fs::perms kWrittenByOthers = fs::perms::group_write | fs::perms::others_write;
    for (const fs::path& folder : {data, data / "share"})
        EXPECT_EQ(fs::status(folder).permissions() & kWrittenByOthers, fs::perms::none) << folder;
}

// As a build and an installed product may: whichever seeded the home, each compiles with what it was made with.
TEST(SharedHome, EachInstallationCompilesWithItsOwnCompilerAndStandardLibraryAndSaysSoOnce)
{
    const fs::path scratch = test::scratchFolder();
    const fs::path other = scratch / "other";
    fs::copy(fs::path(test::programPath("tarvo")).parent_path(), other, fs::copy_options::recursive);
    const std::string project = scratch / "plant";
    const std::string seed = scratch / "seed.mrv";
    const std::string source = scratch / "main.mrv";
    ASSERT_FALSE(host::replaceFile(seed, kProgram));
    ASSERT_FALSE(host::replaceFile(source, "FUNCTION FC1 : INT\nVAR_TEMP\n    s : STRING[8];\nEND_VAR\nBEGIN\n"
                                           "    s := 'abc';\n    FC1 := LEN(s);\nEND_FUNCTION\n"));
    for (const Words& words :
         {Words{"new", project}, {"import", project, seed, source}, {"compile", project, "seed"}}) {
        Words command{other / "tarvo"};
        command.insert(command.end(), words.begin(), words.end());
        const test::ProgramResult result = test::runProgram(command);
        ASSERT_EQ(result.status, 0) << result.err;
    }
    // The other installation's standard library lacks what this one's has.
    fs::remove_all(other / "standard_library");
    {
        const objapi::ScopedSet set;
        ASSERT_TRUE(objapi::createLibrary(other / "standard_library", "MRV Library"));
    }

    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", (scratch / "loaded").c_str(), 1);
    const test::ProgramResult compiled = tarvo({"compile", project, "main"});
    unsetenv("LD_DEBUG");
    unsetenv("LD_DEBUG_OUTPUT");
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    EXPECT_EQ(compiled.err, "tarvo: the home " + home().string() + " names the compiler " +
                                (other / "libcompile_server.so").string() + " and the standard library " +
                                (other / "standard_library").string() +
                                " of another installation; this one uses its own\n"
                                "sources/main.mrv: 0 error(s), 0 warning(s)\n");
    // The block that carries out LEN comes from the standard library.
    EXPECT_THAT(tarvo({"list", project}).out, testing::ContainsRegex("Blocks\n  FC1\n  FC1041 +LEN\n  OB1\n"));

    int logs = 0;
    for (const auto& log : fs::directory_iterator(scratch)) {
        if (log.path().filename().string().starts_with("loaded.")) {
            const std::string loaded = host::readFile(log.path()).value_or("");
            EXPECT_THAT(loaded, HasSubstr("libcompile_server.so"));
            EXPECT_EQ(loaded.find(other.string() + '/'), std::string::npos) << "a module of the other is loaded";
            ++logs;
        }
    }
    EXPECT_EQ(logs, 1);
}

} // namespace
