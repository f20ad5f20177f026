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

/// For the body of a ChildProcess: replaces it by a program, given by its absolute path or as one of the product's.
int becomeProgram(const std::vector<std::string>& command);

/// Runs such a program to its end, without input.
ProgramResult runProgram(const std::vector<std::string>& command);

/// The same, calling `meanwhile` until it ends: for a test whose event loop must go on serving the program.
ProgramResult runProgram(const std::vector<std::string>& command, const std::function<void()>& meanwhile);

/// Runs it as a script's `x=$(program ...)` does: its output and errors through pipes, read until every process that
/// holds them has closed them, but no longer than the limit.
ProgramResult captureProgram(const std::vector<std::string>& command, std::chrono::milliseconds limit);

} // namespace test
