#include "support/child_process.h"

#include "host/files.h"
#include "host/modules.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

namespace test {
namespace {

constexpr int kSignalled = 128;
constexpr int kCouldNotRun = 127;

int runInChild(const std::function<int()>& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return kCouldNotRun;
    }
}

std::string contentOf(const host::FileDescriptor& file)
{
    return host::readFile("/proc/self/fd/" + std::to_string(file.get())).value();
}

} // namespace

ChildProcess::ChildProcess(const std::function<int()>& body) : pid_(fork())
{
    if (pid_ < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ == 0)
        _exit(runInChild(body));
}

int ChildProcess::wait()
{
    if (pid_ != 0)
        TEMP_FAILURE_RETRY(waitpid(pid_, &status_, 0));
    pid_ = 0;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : kSignalled + WTERMSIG(status_);
}

bool ChildProcess::hasEnded()
{
    if (pid_ != 0 && TEMP_FAILURE_RETRY(waitpid(pid_, &status_, WNOHANG)) == pid_)
        pid_ = 0;
    return pid_ == 0;
}

void ChildProcess::kill()
{
    if (pid_ != 0)
        ::kill(pid_, SIGKILL);
    wait();
}

std::string programPath(const std::string& name)
{
    return host::productFolder() / name;
}

int becomeProgram(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execv(programPath(command.at(0)).c_str(), arguments.data());
    perror(arguments[0]);
    return kCouldNotRun;
}

ProgramResult runProgram(const std::vector<std::string>& command)
{
    return runProgram(command, {});
}

ProgramResult runProgram(const std::vector<std::string>& command, const std::function<void()>& meanwhile)
{
    const host::FileDescriptor in(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const host::FileDescriptor out(memfd_create("out", MFD_CLOEXEC));
    const host::FileDescriptor err(memfd_create("err", MFD_CLOEXEC));
    ChildProcess child([&] {
        dup2(in.get(), STDIN_FILENO);
        dup2(out.get(), STDOUT_FILENO);
        dup2(err.get(), STDERR_FILENO);
        return becomeProgram(command);
    });
    if (meanwhile) {
        while (!child.hasEnded())
            meanwhile();
    }
    const int status = child.wait();
    return {status, contentOf(out), contentOf(err)};
}

} // namespace test
