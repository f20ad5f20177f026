// A recompile through `tarvo compile` whose Nth write to the project fails, for every N until one runs through:
// each such compile says that it failed, or has stored every block; and each block of the project is wholly as
// it was or wholly as compiled, with its code, interface, attributes, test information and source areas. A block left
// as it was keeps its time stamps too, and one stored anew has time stamps of its own.
#include "host/files.h"
#include "host/scope_guard.h"
#include "plant_source.h"
#include "support/child_process.h"
#include "support/test_home.h"
#include "support/test_project.h"

#include "suite/objapi/objapi.h"
#include "suite/objapi/objects.h"
#include "suite/objapi/project.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace test {
namespace {

namespace fs = std::filesystem;
using objapi::BlockKind;
using objapi::BlockName;

// The plant's size and the steps of the walk can be raised for a long run: tests/tarvo/failing_writes_walk.
int fromEnvironment(const char* name, int otherwise)
{
    const char* value = std::getenv(name);
    return value ? std::max(1, std::atoi(value)) : otherwise;
}

const int kFunctions = fromEnvironment("FAILING_WRITES_FUNCTIONS", 3);
const int kStride = fromEnvironment("FAILING_WRITES_STRIDE", 1);
constexpr int kOld = 1;
constexpr int kNew = 2;
// Far more than a compile of the plant writes; a walk that gets here has lost count.
constexpr int kMostWrites = 1'000'000;
constexpr const char* kEnd = "--";

// FCn gives 100 * n + the version; OB1 puts FCn into MW(2n). The new version has more local data and code.
std::string plantSource(int version)
{
    return plantText(version, {.functions = kFunctions, .loops = 3 * version, .spares = version - 1});
}

std::vector<BlockName> plantBlocks()
{
    std::vector<BlockName> blocks{{BlockKind::Ob, 1}};
    for (int n = 1; n <= kFunctions; ++n)
        blocks.push_back({BlockKind::Fc, static_cast<uint16_t>(n)});
    return blocks;
}

std::string nameOf(BlockName block)
{
    return fmt::format("{}{}", block.kind == BlockKind::Ob ? "OB" : "FC", block.number);
}

// What a block holds, slot by slot ("space/number" to its value in hex); empty when the block is missing.
using Slots = std::map<std::string, std::string>;
using Blocks = std::map<std::string, Slots>;

Slots slotsOf(const std::string& content)
{
    Slots slots;
    std::istringstream lines(content);
    std::string line;
    std::getline(lines, line); // the name
    while (std::getline(lines, line)) {
        const size_t colon = line.find(": ");
        slots[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return slots;
}

fs::path failingWritesLibrary()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "libfailing_writes.so";
}

// What the work gives with its Nth write to the folder failing; the mark is made when the failure was given.
ProgramResult withFailingWrite(const fs::path& folder, int number, const fs::path& mark,
                               const std::function<ProgramResult()>& work, int error = EIO)
{
    setenv("FAILING_WRITE_ERROR", std::to_string(error).c_str(), 1);
    setenv("LD_PRELOAD", failingWritesLibrary().c_str(), 1);
    setenv("FAILING_WRITE_FOLDER", fs::canonical(folder).c_str(), 1);
    setenv("FAILING_WRITE_NUMBER", std::to_string(number).c_str(), 1);
    setenv("FAILING_WRITE_MARK", mark.c_str(), 1);
    // The sanitizers' run time wants to come first; it is loaded right after.
    const char* sanitizer = getenv("ASAN_OPTIONS");
    const std::string sanitizerBefore = sanitizer ? sanitizer : "";
    setenv("ASAN_OPTIONS", (sanitizerBefore + ":verify_asan_link_order=0").c_str(), 1);
    ProgramResult result = work();
    for (const char* name :
         {"LD_PRELOAD", "FAILING_WRITE_FOLDER", "FAILING_WRITE_NUMBER", "FAILING_WRITE_MARK", "FAILING_WRITE_ERROR"})
        unsetenv(name);
    setenv("ASAN_OPTIONS", sanitizerBefore.c_str(), 1);
    return result;
}

class FailingWrites : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(failingWritesLibrary())) << failingWritesLibrary();
        ASSERT_EQ(tarvo("new").status, 0);
        for (const auto& [name, version] : {std::pair{"old", kOld}, std::pair{"new", kNew}}) {
            const auto file = scratchFolder() / fmt::format("{}.mrv", name);
            std::ofstream(file) << plantSource(version);
            ASSERT_EQ(tarvo("import", {file.string()}).status, 0);
            sources[name] = readSource(name);
        }
    }

    ProgramResult tarvo(const std::string& command, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> words{"tarvo", command, project.string()};
        words.insert(words.end(), more.begin(), more.end());
        return runProgram(words);
    }

    ProgramResult compile(const char* source) const { return tarvo("compile", {source, "--debug-info"}); }

    // What the work gives with its Nth write to the project failing.
    ProgramResult failingAt(int number, const std::function<ProgramResult()>& work, int error = EIO) const
    {
        return withFailingWrite(project, number, mark(), work, error);
    }

    fs::path mark() const { return scratchFolder() / "failed"; }

    /// The work on a disk that fills up at its first write, then at its second and so on, and stays full: the first
    /// result that `found` takes, once the blocks' writes find the disk full.
    ProgramResult onADiskThatStaysFull(const std::function<ProgramResult()>& work,
                                       const std::function<bool(const std::string&)>& found) const
    {
        setenv("FAILING_WRITE_ONWARDS", "1", 1);
        const host::ScopeGuard stopFilling([] { unsetenv("FAILING_WRITE_ONWARDS"); });
        ProgramResult result;
        for (int number = 1; !testing::Test::HasFailure(); ++number) {
            fs::remove(mark());
            result = failingAt(number, work, ENOSPC);
            EXPECT_TRUE(fs::exists(mark())) << "no write of the blocks found the disk full";
            if (!fs::exists(mark()) || found(result.err))
                break;
        }
        return result;
    }

    std::optional<std::string> readSource(const std::string& name) const
    {
        std::ifstream file(project / "sources" / (name + ".mrv"), std::ios::binary);
        if (!file)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Read in a child, so that this process never holds the project open, as no other program does while a
    // user compiles from the shell.
    Blocks storedBlocks() const
    {
        const fs::path listing = scratchFolder() / "blocks";
        ChildProcess reader([&] {
            const objapi::ScopedSet set(objapi::set_mode::kRead);
            const HObject folder = objapi::programObjectsOf(objapi::openProject(project)).blocks;
            if (!folder)
                return 1;
            std::ofstream out(listing, std::ios::binary);
            for (const BlockName name : plantBlocks()) {
                const HObject block = objapi::findBlock(folder, name);
                out << nameOf(name) << '\n' << (block ? contentOf(block) : std::string()) << kEnd << '\n';
            }
            return out ? 0 : 1;
        });
        EXPECT_EQ(reader.wait(), 0) << "the project does not open";

        Blocks blocks;
        std::ifstream in(listing, std::ios::binary);
        for (std::string name; std::getline(in, name);) {
            std::string content;
            for (std::string line; std::getline(in, line) && line != kEnd;)
                content += line + '\n';
            blocks[name] = content.empty() ? Slots{} : slotsOf(content);
        }
        return blocks;
    }

    // The slots that two compiles of one text fill differently: the time stamps.
    using Changing = std::map<std::string, std::set<std::string>>;
    static void addChanging(Changing& changing, const Blocks& first, const Blocks& second)
    {
        for (const auto& [name, slots] : first) {
            for (const auto& [slot, value] : slots) {
                const auto again = second.at(name).find(slot);
                if (again == second.at(name).end() || again->second != value)
                    changing[name].insert(slot);
            }
        }
    }

    static Blocks without(Blocks blocks, const Changing& changing)
    {
        for (auto& [name, slots] : blocks) {
            if (const auto dropped = changing.find(name); dropped != changing.end()) {
                for (const std::string& slot : dropped->second)
                    slots.erase(slot);
            }
        }
        return blocks;
    }

    const fs::path project = scratchFolder() / "plant";
    std::map<std::string, std::optional<std::string>> sources;
};

TEST_F(FailingWrites, EveryFailedWriteLeavesEveryBlockWholeAndIsReported)
{
    ASSERT_EQ(compile("new").status, 0);
    const Blocks freshFirst = storedBlocks();
    ASSERT_EQ(compile("old").status, 0);
    const Blocks oldFirst = storedBlocks();
    sleep(1);
    ASSERT_EQ(compile("new").status, 0);
    const Blocks freshAgain = storedBlocks();
    ASSERT_EQ(compile("old").status, 0);
    const Blocks oldAgain = storedBlocks();
    Changing changing;
    addChanging(changing, freshFirst, freshAgain);
    addChanging(changing, oldFirst, oldAgain);
    const Blocks fresh = without(freshFirst, changing);
    const Blocks old = without(oldFirst, changing);
    for (const auto& [name, slots] : fresh)
        ASSERT_NE(slots, old.at(name)) << name << ": the two versions must differ in what is compared";

    // Stored anew: as the new text compiles, with time stamps and reference lists that are not those of before.
    const auto isNew = [&](const std::string& name, const Slots& slots, const Slots& before) {
        const auto moving = changing.find(name);
        return without({{name, slots}}, changing).at(name) == fresh.at(name) &&
               (moving == changing.end() || std::ranges::none_of(moving->second, [&](const std::string& slot) {
                    return !slots.contains(slot) || (before.contains(slot) && before.at(slot) == slots.at(slot));
                }));
    };

    int number = 1;
    for (bool ranThrough = false; !ranThrough; number += kStride) {
        SCOPED_TRACE(fmt::format("write {} fails", number));
        ASSERT_LT(number, kMostWrites);
        // What the project holds before the failed compile, time stamps and all: a block left old is exactly this.
        const Blocks before = storedBlocks();
        fs::remove(mark());
        const ProgramResult result = failingAt(number, [&] { return compile("new"); });
        ranThrough = !fs::exists(mark());
        ASSERT_TRUE(result.status == 0 || result.status == 1) << result.status << ": " << result.err;

        for (const auto& [name, slots] : storedBlocks()) {
            SCOPED_TRACE(name);
            if (result.status == 0) {
                EXPECT_TRUE(isNew(name, slots, before.at(name)))
                    << "a compile that says it is done stored an old block";
            } else {
                EXPECT_TRUE(slots == before.at(name) || isNew(name, slots, before.at(name)))
                    << "the block is neither as it was nor as compiled";
            }
        }
        if (result.status == 1) {
            EXPECT_NE(result.err.find("error"), std::string::npos) << result.err;
        }
        for (const auto& [name, text] : sources)
            EXPECT_EQ(readSource(name), text) << "source " << name;
        if (testing::Test::HasFailure())
            break;
        ASSERT_EQ(compile("old").status, 0) << "after the failed write, the project compiles again";
    }
    const int ranThroughAt = number - kStride;
    std::cout << fmt::format("the compile made {} writes or more; {} of them failed in turn\n", ranThroughAt - kStride,
                             (ranThroughAt - 1 + kStride - 1) / kStride);
}

// A compile that finds the disk full says so, whichever of its writes finds it, and not only that a block could not
// be written.
TEST_F(FailingWrites, ACompileOnAFullDiskSaysThatTheDiskIsFull)
{
    ASSERT_EQ(compile("old").status, 0);
    int failures = 0;
    for (int number = 1;; number += 3) {
        SCOPED_TRACE(fmt::format("write {} finds the disk full", number));
        ASSERT_LT(number, kMostWrites);
        fs::remove(mark());
        const ProgramResult result = failingAt(
            number, [&] { return compile("new"); }, ENOSPC);
        if (!fs::exists(mark()))
            break;
        if (result.status != 0) {
            ++failures;
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_NE(result.err.find("disk is full"), std::string::npos) << result.err;
        }
        if (testing::Test::HasFailure())
            break;
        ASSERT_EQ(compile("old").status, 0);
    }
    EXPECT_GT(failures, 0);
    std::cout << failures << " compiles found the disk full\n";
}

// Each block of the source finds the disk full, and each says so once, under its own name, as each is counted. The
// first writes of a compile are not the blocks', so the disk fills up later and later until the blocks find it full.
TEST_F(FailingWrites, ADiskThatStaysFullIsNamedOnceForEachBlock)
{
    const std::regex line("^sources/new\\.mrv: Block (\\S+): error 8455: the block cannot be opened or written in the "
                          "project: ",
                          std::regex::multiline);
    ASSERT_EQ(compile("old").status, 0);
    const ProgramResult result = onADiskThatStaysFull(
        [&] { return compile("new"); }, [&](const std::string& err) { return std::regex_search(err, line); });
    ASSERT_FALSE(testing::Test::HasFailure());

    EXPECT_EQ(result.status, 1);
    std::set<std::string> blocks;
    size_t lines = 0;
    for (auto found = std::sregex_iterator(result.err.begin(), result.err.end(), line); found != std::sregex_iterator();
         ++found, ++lines)
        blocks.insert((*found)[1]);
    EXPECT_EQ(blocks.size(), lines) << result.err;
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(result.err, summary, std::regex("sources/new\\.mrv: (\\d+) error\\(s\\)")));
    EXPECT_EQ(std::to_string(lines), summary[1].str()) << result.err;
    EXPECT_NE(result.err.find("disk is full"), std::string::npos) << result.err;
}

// A make file goes on after a block that the full disk kept out of the project: a later source that calls it names that
// block as not taken, not the order of the sources.
TEST_F(FailingWrites, ALaterSourceOfAMakeFileNamesTheBlockThatTheFullDiskKeptOut)
{
    const std::map<std::string, std::string> files = {
        {"blocks.mrv", "FUNCTION_BLOCK FB1\nVAR x : INT; END_VAR\nBEGIN\n    x := x + 1;\nEND_FUNCTION_BLOCK\n"},
        {"cycle.mrv", "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB1.DB1();\nEND_ORGANIZATION_BLOCK\n"},
        {"line.inp", "blocks\ncycle\n"},
    };
    for (const auto& [name, text] : files) {
        std::ofstream(scratchFolder() / name) << text;
        ASSERT_EQ(tarvo("import", {(scratchFolder() / name).string()}).status, 0);
    }
    const ProgramResult result =
        onADiskThatStaysFull([&] { return tarvo("compile", {"line"}); },
                             [](const std::string& err) {
                                 return err.find("sources/blocks.mrv: Block FB1: error 8455") != std::string::npos;
                             });
    ASSERT_FALSE(testing::Test::HasFailure());

    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("sources/cycle.mrv:3:5: error 8460: 'FB1' has no error, but the project did not take "
                              "it in this compile; compile again once the project takes changes"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("compile it before the blocks that use it"), std::string::npos) << result.err;
}

// Replacing a source: the file is the old text or the new, and the import says when it is not the new.
TEST_F(FailingWrites, AFailedWriteOfAnImportLeavesTheSourceWhole)
{
    const fs::path replacement = scratchFolder() / "replacement" / "old.mrv";
    fs::create_directories(replacement.parent_path());
    std::ofstream(replacement) << plantSource(kNew);
    const std::optional<std::string> before = readSource("old");

    int number = 1;
    for (bool ranThrough = false; !ranThrough; ++number) {
        SCOPED_TRACE(fmt::format("write {} fails", number));
        ASSERT_LT(number, kMostWrites);
        fs::remove(mark());
        const ProgramResult result = failingAt(number, [&] { return tarvo("import", {replacement.string()}); });
        ranThrough = !fs::exists(mark());
        const std::optional<std::string> after = readSource("old");
        if (result.status == 0) {
            EXPECT_EQ(after, sources["new"]);
        } else {
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_FALSE(result.err.empty());
            EXPECT_TRUE(after == before || after == sources["new"]) << "the source is cut or mixed";
        }
        EXPECT_EQ(tarvo("list").status, 0);
        if (testing::Test::HasFailure())
            break;
        std::ofstream(project / "sources" / "old.mrv", std::ios::binary) << *before;
    }
    std::cout << "failed each of " << number - 2 << " writes of the import in turn\n";
}

// A print into a file on a disk that fills up, at each of its writes in turn, puts a whole PDF file in place of the
// earlier print, or fails and leaves the earlier one as it was, with nothing beside it.
TEST_F(FailingWrites, APrintOnAFullDiskFailsAndKeepsTheEarlierFile)
{
    const fs::path folder = scratchFolder() / "prints";
    const fs::path pdf = folder / "old.pdf";
    fs::create_directories(folder);
    const std::string earlier = "the earlier print";
    int number = 1;
    for (bool ranThrough = false; !ranThrough; ++number) {
        SCOPED_TRACE(fmt::format("write {} finds the disk full", number));
        ASSERT_LT(number, kMostWrites);
        fs::remove(mark());
        std::ofstream(pdf, std::ios::binary) << earlier;
        const ProgramResult result = withFailingWrite(
            folder, number, mark(),
            [&] {
                return tarvo("print", {"old", "--to", pdf.string()});
            },
            ENOSPC);
        ranThrough = !fs::exists(mark());
        const std::string after = host::readFile(pdf).value_or("");
        if (result.status == 0) {
            EXPECT_TRUE(after.starts_with("%PDF") && after.ends_with("%%EOF\n")) << "the file is cut";
        } else {
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_EQ(result.err, "tarvo: " + pdf.string() + " cannot be written: No space left on device\n");
            EXPECT_EQ(after, earlier);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "a file is left over";
        if (testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(number, 2) << "no write was made to fail";
}

// A new source is in the project with its text, or not at all: a failed import leaves the project as it was.
TEST_F(FailingWrites, AFailedImportOfANewSourceLeavesTheProjectAsItWas)
{
    const fs::path added = scratchFolder() / "added.mrv";
    std::ofstream(added) << plantSource(kNew);
    const ProgramResult before = tarvo("list");
    // Each import begins from the project as it was, also after one that ran through a write that failed.
    const fs::path copy = scratchFolder() / "copy";
    fs::copy(project, copy, fs::copy_options::recursive);

    int number = 1;
    for (bool ranThrough = false; !ranThrough; ++number) {
        SCOPED_TRACE(fmt::format("write {} fails", number));
        ASSERT_LT(number, kMostWrites);
        fs::remove(mark());
        const ProgramResult result = failingAt(
            number, [&] { return tarvo("import", {added.string()}); }, ENOSPC);
        ranThrough = !fs::exists(mark());
        if (result.status == 0) {
            EXPECT_EQ(readSource("added"), plantSource(kNew));
        } else {
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_EQ(tarvo("list").out, before.out);
            EXPECT_FALSE(fs::exists(project / "sources" / "added.mrv"));
        }
        if (testing::Test::HasFailure())
            break;
        fs::remove_all(project);
        fs::copy(copy, project, fs::copy_options::recursive);
    }
    std::cout << "failed each of " << number - 2 << " writes of the import in turn\n";
}

// Each command that writes to the project, with each of its writes in turn finding the disk full: a command that
// names the full disk ends with 1 and gives the shell's way on, never a window's command; one that ends with 0 names
// no full disk. Every command finds the disk full at least once.
TEST_F(FailingWrites, EachWritingCommandOnAFullDiskFailsWithTheWayOn)
{
    const fs::path added = scratchFolder() / "added.mrv";
    std::ofstream(added) << plantSource(kNew);
    const fs::path replacement = scratchFolder() / "replacement" / "old.mrv";
    fs::create_directories(replacement.parent_path());
    std::ofstream(replacement) << plantSource(kNew);
    ASSERT_EQ(compile("old").status, 0);
    const fs::path copy = scratchFolder() / "copy";
    fs::copy(project, copy, fs::copy_options::recursive);

    struct Case {
        const char* command;
        std::vector<std::string> more;
    };
    const Case cases[] = {
        {"compile", {"new", "--debug-info"}}, // blocks that change
        {"compile", {"old"}},                 // the text that the stored blocks were compiled from
        {"import", {added.string()}},         // a new source
        {"import", {replacement.string()}},   // a source replaced
        {"symbol", {"Pump", "FC2"}},
        {"new", {}},
    };
    const std::string wayOn = "make room on that disk, then run the command again";
    for (const Case& each : cases) {
        if (testing::Test::HasFailure())
            break;
        const fs::path target = each.command == std::string("new") ? scratchFolder() / "made" : project;
        int namedFull = 0;
        for (int number = 1; !testing::Test::HasFailure(); ++number) {
            SCOPED_TRACE(fmt::format("tarvo {} {}, write {} finds the disk full", each.command,
                                     fmt::join(each.more, " "), number));
            ASSERT_LT(number, kMostWrites);
            fs::remove_all(project);
            fs::copy(copy, project, fs::copy_options::recursive);
            fs::remove_all(scratchFolder() / "made");
            fs::remove(mark());
            const fs::path watched = each.command == std::string("new") ? scratchFolder() : project;
            const ProgramResult result = withFailingWrite(
                watched, number, mark(),
                [&] {
                    std::vector<std::string> words{"tarvo", each.command, target.string()};
                    words.insert(words.end(), each.more.begin(), each.more.end());
                    return runProgram(words);
                },
                ENOSPC);
            if (!fs::exists(mark()))
                break;
            const bool isFull = result.err.find("disk is full") != std::string::npos;
            namedFull += isFull;
            if (isFull) {
                EXPECT_EQ(result.status, 1) << result.err;
                EXPECT_NE(result.err.find(wayOn), std::string::npos) << result.err;
            } else if (result.status != 0) {
                EXPECT_EQ(result.status, 1) << result.err;
            }
            EXPECT_EQ(result.err.find("File >"), std::string::npos) << result.err;
        }
        EXPECT_GT(namedFull, 0) << each.command;
    }
}

// A `tarvo new` whose Nth write to the project's folder or to the home fails either says so and leaves nothing
// behind, so that the same command can be given again once the disk is sound, or has made a whole project (the
// store lets a failed sync of a folder pass).
TEST(FailingWritesOfNew, LeaveAWholeProjectOrNone)
{
    ASSERT_TRUE(fs::exists(failingWritesLibrary())) << failingWritesLibrary();
    const fs::path parent = scratchFolder() / "projects";
    const fs::path home = getenv("TARVO_HOME");
    fs::create_directories(parent);
    ASSERT_EQ(runProgram({"tarvo", "new", (parent / "first").string()}).status, 0); // the home is seeded
    for (const fs::path& folder : {parent, home}) {
        const fs::path mark = scratchFolder() / "failed";
        int failures = 0;
        for (int number = 1;; ++number) {
            ASSERT_LT(number, 1000);
            // A new name each time, so that the home's list is written each time.
            const fs::path project = parent / fmt::format("plant{}", number);
            fs::remove(mark);
            const ProgramResult made = withFailingWrite(folder, number, mark, [&] {
                return runProgram({"tarvo", "new", project.string()});
            });
            const std::string step = fmt::format("{}, write {}: {}", folder.string(), number, made.err);
            if (made.status != 0) {
                ASSERT_EQ(made.status, 1) << step;
                EXPECT_FALSE(fs::exists(project)) << step;
                ++failures;
                continue;
            }
            const ProgramResult listed = runProgram({"tarvo", "list", project.string()});
            EXPECT_EQ(listed.status, 0) << step << listed.err;
            fs::remove_all(project);
            if (!fs::exists(mark))
                break;
        }
        EXPECT_GT(failures, 0) << folder;
    }
}

// Each write of a `tarvo new` in turn finds the disk full, as the data of a file does where a rename still goes
// through: the command names the full disk, not a damaged project, with the way on, and leaves nothing behind; or it
// has made a whole project.
TEST(FailingWritesOfNew, AFullDiskIsNamedSoAndLeavesNothing)
{
    ASSERT_TRUE(fs::exists(failingWritesLibrary())) << failingWritesLibrary();
    const fs::path parent = scratchFolder() / "full";
    const fs::path mark = scratchFolder() / "failed";
    fs::create_directories(parent);
    int namedFull = 0;
    for (int number = 1; !testing::Test::HasFailure(); ++number) {
        ASSERT_LT(number, 1000);
        const fs::path project = parent / fmt::format("plant{}", number);
        fs::remove(mark);
        const ProgramResult made = withFailingWrite(
            parent, number, mark,
            [&] {
                return runProgram({"tarvo", "new", project.string()});
            },
            ENOSPC);
        const std::string step = fmt::format("write {}: {}", number, made.err);
        if (!fs::exists(mark))
            break;
        if (made.status == 0) {
            EXPECT_EQ(runProgram({"tarvo", "list", project.string()}).status, 0) << step;
            continue;
        }
        EXPECT_EQ(made.status, 1) << step;
        EXPECT_EQ(made.err.find("damaged"), std::string::npos) << step;
        EXPECT_FALSE(fs::exists(project)) << step;
        const bool isFull = made.err.find("disk is full") != std::string::npos;
        if (isFull) {
            EXPECT_TRUE(made.err.ends_with("; make room on that disk, then run the command again\n")) << step;
        }
        namedFull += isFull;
    }
    EXPECT_GT(namedFull, 0);
}
} // namespace
} // namespace test
