// A limit on the size of the files that this process writes, as on a disk that fills up.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace test {

/// Files of this process grow no larger than that while it lives, as on a disk that fills up.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        // Past the limit a write fails; the signal that it would also raise ends a process.
        previousSignal_ = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, previousSignal_);
    }

private:
    rlimit before_{};
    sighandler_t previousSignal_ = SIG_DFL;
};

} // namespace test
