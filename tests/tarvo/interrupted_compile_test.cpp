// A recompile through `tarvo compile` that is killed or runs out of disk leaves a project that opens, in which every
// block is wholly as it was before or wholly as compiled.
#include "plant_source.h"
#include "support/child_process.h"
#include "support/test_home.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <thread>

namespace test {
namespace {

// Runs the tarvo program in child processes, cuts its compile short and then reads the project
// back with list and run. Set-up stores two versions of one plant as the sources old and new and
// compiles old, so each test starts from known blocks. One test kills the compile after a
// pseudo-random delay; two cap the file size with RLIMIT_FSIZE to stand in for a full disk. After
// each cut the check takes either version's value for each function and nothing else.
constexpr int kFunctions = 30;
constexpr int kOld = 1;
constexpr int kNew = 2;

// The version is both a factor in the loops and part of the result, so FC3 gives 301 when old and
// 302 when new.
std::string plantSource(int version)
{
    return plantText(version, {.functions = kFunctions, .loops = 20});
}

// Closes the descriptor at the end.
std::string readToEnd(int descriptor)
{
    std::string text;
    char buffer[4096];
    // Ends at the end of the file and on a read error alike, keeping what came until then.
    for (ssize_t length; (length = read(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(length));
    close(descriptor);
    return text;
}

class InterruptedCompile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(tarvo("new").status, 0);
        for (const auto& [name, version] : {std::pair{"old", kOld}, std::pair{"new", kNew}}) {
            const auto file = scratchFolder() / fmt::format("{}.mrv", name);
            std::ofstream(file) << plantSource(version);
            ASSERT_EQ(tarvo("import", {file.string()}).status, 0);
        }
        ASSERT_EQ(tarvo("compile", {"old"}).status, 0);
    }

    ProgramResult tarvo(const std::string& command, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> words{"tarvo", command, project.string()};
        words.insert(words.end(), more.begin(), more.end());
        return runProgram(words);
    }

    std::vector<std::string> compileCommand(const char* source) const
    {
        return {"tarvo", "compile", project.string(), source};
    }

    // The project opens, and each block gives the value of one of the two versions.
    void expectWholeBlocks() const
    {
        const ProgramResult list = tarvo("list");
        ASSERT_EQ(list.status, 0) << list.err;
        std::string addresses;
        // Gives "MW2,MW4,...,MW60", the words that OB1 fills, so the output has one line for each
        // function.
        for (int n = 1; n <= kFunctions; ++n)
            addresses += fmt::format("{}MW{}", n == 1 ? "" : ",", 2 * n);
        const ProgramResult run = tarvo("run", {"--print", addresses});
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        for (int n = 1; n <= kFunctions; ++n) {
            std::string line;
            // A line that is missing leaves the string empty, which matches neither version and
            // fails.
            std::getline(lines, line);
            // For n = 3 the line is "MW6 = 16#012D" when old and "MW6 = 16#012E" when new.
            const std::string old = fmt::format("MW{} = 16#{:04X}", 2 * n, 100 * n + kOld);
            const std::string now = fmt::format("MW{} = 16#{:04X}", 2 * n, 100 * n + kNew);
            EXPECT_TRUE(line == old || line == now) << line;
        }
    }

    const std::filesystem::path project = scratchFolder() / "plant";
};

TEST_F(InterruptedCompile, AKilledRecompileLeavesEveryBlockWhole)
{
    constexpr int kRounds = 200;
    std::mt19937 random(13);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        // The sources alternate, so a compile that finished before its kill still leaves the next
        // round blocks to change.
        const ProgramCommand program(compileCommand(round % 2 ? "old" : "new"));
        ChildProcess compile([&] {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            return becomeProgram(program);
        });
        // Waits less than 120 ms, so the kill can land at different stages of the compile.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 120'000));
        compile.kill();
        // A fatal failure in the helper only returns from the helper; this wrapper ends the test
        // too.
        ASSERT_NO_FATAL_FAILURE(expectWholeBlocks());
    }
    ASSERT_EQ(tarvo("compile", {"new"}).status, 0);
}

// Not even its messages can be written, and still the status tells.
TEST_F(InterruptedCompile, AFullDiskThatTakesTheMessagesTooFails)
{
    const auto messages = scratchFolder() / "messages";
    const ProgramCommand program(compileCommand("new"));
    ChildProcess compile([&] {
        // SIGXFSZ would end the process by default; ignored, which lasts across exec, it lets the
        // write fail with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for regular files and not for pipes, so stderr must be a file for the
        // messages to fail as well.
        const int err = open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const rlimit limit{0, RLIM_INFINITY};
        if (err < 0 || dup2(err, STDERR_FILENO) < 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 127;
        return becomeProgram(program);
    });
    EXPECT_EQ(compile.wait(), 1);
    expectWholeBlocks();
}

TEST_F(InterruptedCompile, AFullDiskFailsWithAMessageAndLeavesEveryBlockWhole)
{
    constexpr rlim_t kStep = 4096;
    bool compiled = false;
    // Each failed compile must leave a project that the next, with 4096 bytes more, can compile;
    // the first success ends the loop.
    for (rlim_t room = 0; !compiled; room += kStep) {
        SCOPED_TRACE(fmt::format("{} bytes of room", room));
        ASSERT_LT(room, rlim_t{8} << 20) << "the compile never fits";
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const ProgramCommand program(compileCommand("new"));
        ChildProcess compile([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{room, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            close(pipeEnds[0]);
            if (dup2(pipeEnds[1], STDERR_FILENO) < 0)
                return 127;
            return becomeProgram(program);
        });
        // While the parent holds a write end, the read below would never see the end of the pipe.
        close(pipeEnds[1]);
        // Reads before waiting, since a child blocked on a full pipe would never exit.
        const std::string err = readToEnd(pipeEnds[0]);
        const int status = compile.wait();
        ASSERT_TRUE(status == 0 || status == 1) << "status " << status << ": " << err;
        if (status == 1) {
            EXPECT_NE(err.find("error"), std::string::npos) << err;
        }
        compiled = status == 0;
        ASSERT_NO_FATAL_FAILURE(expectWholeBlocks());
    }
}

} // namespace
} // namespace test
