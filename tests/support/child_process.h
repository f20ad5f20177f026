// Work in another process: a function in a copy of the test, or one of the product's programs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace test {

/// Runs a function in a forked child, which is killed if it is still running at the end of the scope. SQLite
/// connections must not cross a fork, so start the child before the test itself opens a project or the registry.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<int()>& body);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { kill(); }

    pid_t pid() const { return pid_; }

    /// The body's result, or 128 + the signal that ended the child.
    int wait();

    /// Without waiting; then wait() gives the result at once.
    bool hasEnded();

    /// Waits at most the limit for the end, calling `meanwhile`, where one is given, until then; a child still running
    /// then is killed. Whether it ended by itself; wait() gives the result at once afterwards.
    bool endWithin(std::chrono::milliseconds limit, const std::function<void()>& meanwhile = {});

    /// With SIGKILL, and waits for the end.
    void kill();

private:
    pid_t pid_;
    int status_ = 0;
};

struct ProgramResult {
    int status;
    std::string out;
    std::string err;
    /// Its output was still held open, by it or by a process it left behind, when the time was up.
    bool isHeldOpen = false;
};

/// The path of one of the product's programs.
std::string programPath(const std::string& name);

/// A command line made ready before the fork. A child forked beside other threads must not allocate before its exec:
/// a lock of the heap that another thread held at the fork stays taken in the child, which would wait for it for ever.
class ProgramCommand {
public:
    /// The first word is one of the product's programs, or an absolute path.
    explicit ProgramCommand(std::vector<std::string> words);
    ProgramCommand(const ProgramCommand&) = delete;
    ProgramCommand& operator=(const ProgramCommand&) = delete;

private:
    friend int becomeProgram(const ProgramCommand& command);

    std::vector<std::string> words_;
    std::string path_;
    std::vector<char*> arguments_;
};

/// For the body of a ChildProcess: replaces it by the program, or gives 127 when it cannot be run. It takes no lock,
/// so it is safe between fork and exec.
int becomeProgram(const ProgramCommand& command);

/// How long a program that a test runs may take before it is killed as one that hangs.
inline constexpr std::chrono::milliseconds kProgramLimit = std::chrono::minutes(4);

/// What a test's program that was killed at the limit adds to its errors.
std::string notEndedWithin(const std::string& program, std::chrono::milliseconds limit);

/// Runs such a program to its end, without input. One that runs beyond the limit is killed, and its errors say so.
ProgramResult runProgram(const std::vector<std::string>& command);

/// The same, calling `meanwhile` until it ends: for a test whose event loop must go on serving the program.
ProgramResult runProgram(const std::vector<std::string>& command, const std::function<void()>& meanwhile,
                         std::chrono::milliseconds limit = kProgramLimit);

/// Runs it as a script's `x=$(program ...)` does: its output and errors through pipes, read until every process that
/// holds them has closed them, but no longer than the limit.
ProgramResult captureProgram(const std::vector<std::string>& command, std::chrono::milliseconds limit);

} // namespace test
