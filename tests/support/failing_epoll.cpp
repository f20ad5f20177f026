// Loaded before the C library into a program under test, this library makes the call of the readiness interface that
// FAILING_EPOLL names, epoll_create1 or epoll_ctl, fail with ENOMEM each time, as a system out of memory or out of the
// watches that a user may have would. Every other call goes through.
#include <dlfcn.h>
#include <sys/epoll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool mustFail(const char* call)
{
    const char* named = std::getenv("FAILING_EPOLL");
    if (!named || std::strcmp(named, call) != 0)
        return false;
    errno = ENOMEM;
    return true;
}

} // namespace

extern "C" {

int epoll_create1(int flags)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "epoll_create1"));
    return mustFail("epoll_create1") ? -1 : real(flags);
}

int epoll_ctl(int readiness, int operation, int descriptor, epoll_event* event)
{
    static const auto real = reinterpret_cast<int (*)(int, int, int, epoll_event*)>(dlsym(RTLD_NEXT, "epoll_ctl"));
    return mustFail("epoll_ctl") ? -1 : real(readiness, operation, descriptor, event);
}

} // extern "C"
