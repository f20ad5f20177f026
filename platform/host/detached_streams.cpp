#include "host/detached_streams.h"

#include "host/home.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

std::filesystem::path logFileOf(std::string_view logName)
{
    return homeFolder() / "logs" / (std::string(logName) + ".log");
}

DetachedStreams::DetachedStreams(std::string_view logName) : input_(open("/dev/null", O_RDONLY | O_CLOEXEC))
{
    const std::filesystem::path file = logFileOf(logName);
    mkdir(file.parent_path().c_str(), S_IRWXU);
    log_ =
        FileDescriptor(open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    struct stat status;
    if (log_ && fstat(log_.get(), &status) == 0 && status.st_size > kMaxLog)
        (void)!ftruncate(log_.get(), 0);
    if (!log_)
        log_ = FileDescriptor(open("/dev/null", O_WRONLY | O_CLOEXEC));
}

void DetachedStreams::adopt() const
{
    dup2(input_.get(), STDIN_FILENO);
    dup2(log_.get(), STDOUT_FILENO);
    dup2(log_.get(), STDERR_FILENO);
    close_range(STDERR_FILENO + 1, ~0U, 0);
}

void DetachedStreams::addTo(posix_spawn_file_actions_t& actions) const
{
    posix_spawn_file_actions_adddup2(&actions, input_.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log_.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log_.get(), STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
}

} // namespace host
