// Loaded before the C library into a program under test, this library makes one write to a folder fail, as a disk
// that reports an error would: the Nth of the calls below whose file lies in the folder returns EIO and changes
// nothing, and with FAILING_WRITE_ONWARDS so does every call after it. Every other call goes through. It reads its
// orders from the environment:
//
//   FAILING_WRITE_FOLDER   the folder, as an absolute path without links
//   FAILING_WRITE_NUMBER   N, counted from 1 over the whole process
//   FAILING_WRITE_MARK     a file that is created when the failure has been given; without it, the program ran
//                          through with fewer writes than N
//   FAILING_WRITE_ERROR    the errno to give, EIO when not set; 28 (ENOSPC) is a full disk
//   FAILING_WRITE_ONWARDS  when set, every later call of the folder fails too, as on a disk that stays full
//
// Writes, positioned writes, truncations, syncs and renames count, for SQLite and for plain files alike.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Orders {
    std::string folder;
    long number = 0;
    const char* mark = nullptr;
    int error = EIO;
    bool isOnwards = false;
};

// Never destroyed: a program may still write while its exit handlers run, after the destructors of this library's
// statics, and a write then must still find the orders.
const Orders& orders()
{
    static const Orders* const given = [] {
        auto* read = new Orders;
        if (const char* folder = std::getenv("FAILING_WRITE_FOLDER"))
            read->folder = std::string(folder) + "/";
        if (const char* number = std::getenv("FAILING_WRITE_NUMBER"))
            read->number = std::strtol(number, nullptr, 10);
        read->mark = std::getenv("FAILING_WRITE_MARK");
        if (const char* error = std::getenv("FAILING_WRITE_ERROR"))
            read->error = static_cast<int>(std::strtol(error, nullptr, 10));
        read->isOnwards = std::getenv("FAILING_WRITE_ONWARDS") != nullptr;
        return read;
    }();
    return *given;
}

long writesSoFar = 0;

bool liesInFolder(const std::string& path)
{
    return !orders().folder.empty() && path.compare(0, orders().folder.size(), orders().folder) == 0;
}

bool descriptorInFolder(int descriptor)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    return length > 0 && liesInFolder(std::string(target, static_cast<size_t>(length)));
}

// True for the calls that must fail; the first leaves the mark, and each sets errno.
bool mustFail(bool inFolder)
{
    if (!inFolder || orders().number <= 0)
        return false;
    ++writesSoFar;
    if (orders().isOnwards && writesSoFar > orders().number) {
        errno = orders().error;
        return true;
    }
    if (writesSoFar != orders().number)
        return false;
    if (orders().mark) {
        using OpenFunction = int (*)(const char*, int, ...);
        static const auto realOpen = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
        const int mark = realOpen(orders().mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (mark >= 0)
            close(mark);
    }
    errno = orders().error;
    return true;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t write(int descriptor, const void* bytes, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return mustFail(descriptorInFolder(descriptor)) ? -1 : real(descriptor, bytes, count);
}

ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return mustFail(descriptorInFolder(descriptor)) ? -1 : real(descriptor, bytes, count, offset);
}

ssize_t pwrite64(int descriptor, const void* bytes, size_t count, off64_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return mustFail(descriptorInFolder(descriptor)) ? -1 : real(descriptor, bytes, count, offset);
}

ssize_t writev(int descriptor, const struct iovec* parts, int count)
{
    static const auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return mustFail(descriptorInFolder(descriptor)) ? -1 : real(descriptor, parts, count);
}

int ftruncate(int descriptor, off_t length)
{
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    return mustFail(descriptorInFolder(descriptor)) ? -1 : real(descriptor, length);
}

int ftruncate64(int descriptor, off64_t length)
{
    static const auto real = next<int (*)(int, off64_t)>("ftruncate64");
    return mustFail(descriptorInFolder(descriptor)) ? -1 : real(descriptor, length);
}

int fsync(int descriptor)
{
    static const auto real = next<int (*)(int)>("fsync");
    return mustFail(descriptorInFolder(descriptor)) ? -1 : real(descriptor);
}

int fdatasync(int descriptor)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    return mustFail(descriptorInFolder(descriptor)) ? -1 : real(descriptor);
}

int rename(const char* from, const char* to)
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return mustFail(liesInFolder(to)) ? -1 : real(from, to);
}

} // extern "C"
