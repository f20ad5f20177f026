/*
 * Runs a function or a program in a forked child and collects its exit status and output. The
 * methods of ChildProcess share pid_ and status_: whichever reaps the child sets pid_ to 0, and
 * later calls use the stored status. runProgram lets the child write to memory files and reads
 * them after its end, while captureProgram reads pipes as it runs and so notices when they stay
 * open. Both prepare the arguments before the fork and end in becomeProgram.
 */
#include "support/child_process.h"

#include "host/files.h"
#include "host/modules.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace test {
namespace {

// Added to the signal's number, as shells do: SIGKILL, 9, gives 137.
constexpr int kSignalled = 128;
constexpr int kCouldNotRun = 127;

// Being noexcept, it ends the child on any other exception too, instead of unwinding into the
// child's copy of the test.
int runInChild(const std::function<int()>& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return kCouldNotRun;
    }
}

// Opening the file anew through /proc reads from its start, although the child's writes moved the
// offset of the shared descriptor.
std::string contentOf(const host::FileDescriptor& file)
{
    return host::readFile("/proc/self/fd/" + std::to_string(file.get())).value();
}

} // namespace

ChildProcess::ChildProcess(const std::function<int()>& body) : pid_(fork())
{
    if (pid_ < 0)
        throw std::system_error(errno, std::generic_category(), "fork");
    // The child never returns from this constructor. _exit skips the exit handlers and stdio
    // buffers that it inherited from the tests.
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

// WNOHANG makes waitpid give 0 while the child runs, so pid_ is cleared only once it has been
// reaped.
bool ChildProcess::hasEnded()
{
    if (pid_ != 0 && TEMP_FAILURE_RETRY(waitpid(pid_, &status_, WNOHANG)) == pid_)
        pid_ = 0;
    return pid_ == 0;
}

// Returns false after killing and reaping a child that is late. With a callback there is no sleep
// between checks: the callback sets the pace and must return for the deadline to be noticed.
bool ChildProcess::endWithin(std::chrono::milliseconds limit, const std::function<void()>& meanwhile)
{
    constexpr auto kPollInterval = std::chrono::milliseconds(2);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!hasEnded()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill();
            return false;
        }
        if (meanwhile)
            meanwhile();
        else
            std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

void ChildProcess::kill()
{
    // A pid of 0 would send the signal to the caller's own process group.
    if (pid_ != 0)
        ::kill(pid_, SIGKILL);
    wait();
}

std::string programPath(const std::string& name)
{
    return host::productFolder() / name;
}

ProgramCommand::ProgramCommand(std::vector<std::string> words)
    : words_(std::move(words)), path_(programPath(words_.at(0)))
{
    // The pointers lead into words_, which must stay unchanged while they are used. execv needs
    // the null at the end.
    for (std::string& word : words_)
        arguments_.push_back(word.data());
    arguments_.push_back(nullptr);
}

int becomeProgram(const ProgramCommand& command)
{
    // Returns only on failure, so all that follows is the error path.
    execv(command.path_.c_str(), command.arguments_.data());
    // Only calls that wait for nobody: stdio may hold a lock that another thread had at the fork.
    const auto say = [](std::string_view text) { return write(STDERR_FILENO, text.data(), text.size()); };
    // Read before the first write, which could change errno.
    const char* why = strerrordesc_np(errno);
    say(command.path_);
    say(": ");
    say(why ? why : "cannot be run");
    say("\n");
    return kCouldNotRun;
}

std::string notEndedWithin(const std::string& program, std::chrono::milliseconds limit)
{
    return "test: " + program + " did not end within " +
           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s, and was killed\n";
}

ProgramResult runProgram(const std::vector<std::string>& command)
{
    return runProgram(command, {});
}

// Memory files never fill up as a pipe does, so the child cannot block on output that nobody reads
// yet.
ProgramResult runProgram(const std::vector<std::string>& command, const std::function<void()>& meanwhile,
                         std::chrono::milliseconds limit)
{
    const ProgramCommand program(command);
    const host::FileDescriptor in(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const host::FileDescriptor out(memfd_create("out", MFD_CLOEXEC));
    const host::FileDescriptor err(memfd_create("err", MFD_CLOEXEC));
    ChildProcess child([&] {
        // The copies made by dup2 stay open across exec, while the originals close themselves.
        dup2(in.get(), STDIN_FILENO);
        dup2(out.get(), STDOUT_FILENO);
        dup2(err.get(), STDERR_FILENO);
        return becomeProgram(program);
    });
    const bool hasEnded = child.endWithin(limit, meanwhile);
    // The child is reaped by now, so wait() gives the stored status at once.
    ProgramResult result{child.wait(), contentOf(out), contentOf(err)};
    if (!hasEnded)
        result.err += notEndedWithin(command.at(0), limit);
    return result;
}

ProgramResult captureProgram(const std::vector<std::string>& command, std::chrono::milliseconds limit)
{
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    const ProgramCommand program(command);
    const host::FileDescriptor in(open("/dev/null", O_RDONLY | O_CLOEXEC));
    ChildProcess child([&] {
        dup2(in.get(), STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        return becomeProgram(program);
    });
    // While the parent kept its write ends, the streams would never reach their end.
    close(out[1]);
    close(err[1]);
    const host::FileDescriptor outReader(out[0]);
    const host::FileDescriptor errReader(err[0]);

    ProgramResult result{0, "", ""};
    std::vector<pollfd> streams{{outReader.get(), POLLIN, 0}, {errReader.get(), POLLIN, 0}};
    std::string* texts[] = {&result.out, &result.err};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A descriptor of -1 marks a stream that has ended; poll skips negative ones.
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
        // Rounded up, so that a last fraction of a millisecond does not count as time run out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero()) {
            result.isHeldOpen = true;
            break;
        }
        poll(streams.data(), streams.size(), static_cast<int>(left.count()));
        for (size_t i = 0; i < streams.size(); ++i) {
            // POLLHUP has to lead to a read as well: it fetches what is still buffered, and then
            // the 0 that ends the stream.
            if (streams[i].fd < 0 || !(streams[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char chunk[4096];
            const ssize_t count = read(streams[i].fd, chunk, sizeof chunk);
            if (count > 0)
                texts[i]->append(chunk, count);
            else
                streams[i].fd = -1;
        }
    }
    // A program can close its streams before it ends, so it gets what is left of the same limit.
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (result.isHeldOpen)
        child.kill(); // harmless when it has ended and only what it left behind holds the streams
    else if (!child.endWithin(rest))
        result.err += notEndedWithin(command.at(0), limit);
    result.status = child.wait();
    return result;
}

} // namespace test
