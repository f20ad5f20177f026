// The streams of a process that outlives the command that started it, such as the controller or a workbench started
// for automation. It must not hold the command's output open, or `x=$(tarvo cpu P state)` would wait for it to end;
// so it reads nothing and writes to a log of its own under the home.
#pragma once

#include "host/files.h"

#include <spawn.h>

namespace host {

class DetachedStreams {
public:
    /// A log larger than this is begun anew when the next process opens it.
    static constexpr off_t kMaxLog = 1 << 20;

    /// Opens `logs/NAME.log` in the home for appending; output goes nowhere when that cannot be done.
    explicit DetachedStreams(std::string_view logName);

    /// For a forked child before its exec: standard input, output and error become these, and every other
    /// descriptor is closed. Safe to call between fork and exec.
    void adopt() const;
    /// The same for posix_spawn.
    void addTo(posix_spawn_file_actions_t& actions) const;

private:
    FileDescriptor input_;
    FileDescriptor log_;
};

/// Where the process of that name writes.
std::filesystem::path logFileOf(std::string_view logName);

} // namespace host
