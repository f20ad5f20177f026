#include "host/files.h"

#include "host/scope_guard.h"

#include <fmt/core.h>

#include <fcntl.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

namespace host {
namespace {

namespace fs = std::filesystem;

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

/// A link stays a link: it is the file behind it that is replaced.
fs::path followLinks(const fs::path& file)
{
    std::error_code missing;
    const fs::path target = fs::canonical(file, missing);
    return missing ? file : target;
}

fs::path temporaryNameBeside(const fs::path& file)
{
    static std::atomic<unsigned> serial = 0;
    return file.parent_path() / (".new-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
}

std::string_view kindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a device";
}

std::string notAFile(mode_t mode)
{
    return fmt::format("it is {}, not a file", kindOfFile(mode));
}

/// One byte beyond the bound is read, to tell that there is more.
std::optional<std::string> readToEnd(int descriptor, size_t maxBytes)
{
    std::string content;
    std::array<char, 65536> chunk;
    while (content.size() <= maxBytes) {
        const size_t room = maxBytes - content.size();
        const size_t wanted = room < chunk.size() ? room + 1 : chunk.size();
        const ssize_t count = TEMP_FAILURE_RETRY(read(descriptor, chunk.data(), wanted));
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        content.append(chunk.data(), count);
    }
    return content;
}

/// Read where it stands, since asking umask() changes it for a moment for every thread.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::strtoul(line.c_str() + std::strlen("Umask:"), nullptr, 8));
    }
    return S_IWGRP | S_IWOTH;
}

/// An access list that the folder hands down names users and groups whose rights the mask, which the mode's group
/// bits set, limits: a mode that lets the group write would let each of them write too. Their right to read stays.
void takeRightToWriteFromThoseNamed(int descriptor)
{
    const acl_t list = acl_get_fd(descriptor);
    if (!list)
        return;
    const ScopeGuard freeList([&] { acl_free(list); });
    bool isChanged = false;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(list, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        acl_permset_t rights = nullptr;
        if (acl_get_tag_type(entry, &tag) != 0 || (tag != ACL_USER && tag != ACL_GROUP) ||
            acl_get_permset(entry, &rights) != 0)
            continue;
        acl_delete_perm(rights, ACL_WRITE);
        isChanged = acl_set_permset(entry, rights) == 0 || isChanged;
    }
    if (isChanged)
        acl_set_fd(descriptor, list);
}

std::string sizeText(size_t bytes)
{
    constexpr size_t kMebibyte = 1 << 20;
    return bytes % kMebibyte == 0 ? fmt::format("{} MiB", bytes / kMebibyte) : fmt::format("{} bytes", bytes);
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

FileDescriptor lockFile(const fs::path& file, LockWait wait)
{
    FileDescriptor descriptor(
        open(file.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, S_IRUSR | S_IWUSR));
    struct stat status {};
    const int operation = wait == LockWait::Wait ? LOCK_EX : LOCK_EX | LOCK_NB;
    if (!descriptor || fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        TEMP_FAILURE_RETRY(flock(descriptor.get(), operation)) != 0)
        return {};
    return descriptor;
}

namespace {

// A mark is a read lock on one byte far beyond any source's end, at the mark's own place. Locks of this kind belong to
// the descriptor, not to the process, so a look from the same process sees them too, and neither the advisory lock on
// the whole file nor the file's content is touched.
constexpr off_t kFirstMarkPlace = off_t(1) << 60;
constexpr uint64_t kMarks = uint64_t(1) << 40;

struct flock markAt(uint64_t mark, short type)
{
    struct flock place {};
    place.l_type = type;
    place.l_whence = SEEK_SET;
    place.l_start = kFirstMarkPlace + off_t(mark % kMarks);
    place.l_len = 1;
    return place;
}

} // namespace

bool markLock(const FileDescriptor& lock, uint64_t mark)
{
    struct flock place = markAt(mark, F_RDLCK);
    return lock && fcntl(lock.get(), F_OFD_SETLK, &place) == 0;
}

bool isLockMarked(const fs::path& file, uint64_t mark)
{
    const FileDescriptor descriptor(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!descriptor || fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // A write lock there would clash with the mark's read lock: the answer names the one that holds it.
    struct flock place = markAt(mark, F_WRLCK);
    return fcntl(descriptor.get(), F_OFD_GETLK, &place) == 0 && place.l_type != F_UNLCK;
}

void makePrivateFile(const fs::path& file)
{
    mknod(file.c_str(), S_IFREG | S_IRUSR | S_IWUSR, 0);
}

void keepOthersFromWriting(const fs::path& made)
{
    if (struct stat status; stat(made.c_str(), &status) == 0)
        chmod(made.c_str(), status.st_mode & ALLPERMS & ~(S_IWGRP | S_IWOTH));
}

std::optional<std::string> readFile(const fs::path& file)
{
    const FileDescriptor descriptor(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!descriptor)
        return std::nullopt;
    return readToEnd(descriptor.get(), std::numeric_limits<size_t>::max());
}

std::optional<std::string> readFile(const FileDescriptor& descriptor, size_t maxBytes)
{
    return readToEnd(descriptor.get(), maxBytes);
}

std::optional<std::string> readRegularFile(const fs::path& file, size_t maxBytes, std::string& whyNot,
                                           std::error_code* failure)
{
    const auto fail = [&] {
        if (failure)
            *failure = lastError();
        return std::nullopt;
    };
    const FileDescriptor descriptor(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!descriptor || fstat(descriptor.get(), &status) != 0)
        return fail();
    const auto refuse = [&](std::string why) {
        whyNot = std::move(why);
        return std::nullopt;
    };
    if (!S_ISREG(status.st_mode))
        return refuse(notAFile(status.st_mode));
    const std::string tooLarge = fmt::format("it holds more than {}", sizeText(maxBytes));
    if (static_cast<uintmax_t>(status.st_size) > maxBytes)
        return refuse(tooLarge);
    // It may have grown since.
    std::optional<std::string> content = readToEnd(descriptor.get(), maxBytes);
    if (!content)
        return fail();
    if (content->size() > maxBytes)
        return refuse(tooLarge);
    return content;
}

std::optional<std::string> whyNotARegularFile(const fs::path& file)
{
    struct stat status {};
    if (stat(file.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return std::nullopt;
    return notAFile(status.st_mode);
}

std::optional<std::string> whyNotWritable(const fs::path& file)
{
    if (std::optional<std::string> notAFile = whyNotARegularFile(file))
        return notAFile;
    struct stat status {};
    const bool exists = stat(file.c_str(), &status) == 0;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (exists ? access(file.c_str(), W_OK) != 0 : access(folder.c_str(), W_OK | X_OK) != 0)
        return std::strerror(errno);
    if (!exists && (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)))
        return std::strerror(ENOTDIR);
    return std::nullopt;
}

std::error_code writeAll(int descriptor, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(write(descriptor, content.data(), content.size()));
        if (count < 0)
            return lastError();
        content.remove_prefix(count);
    }
    return {};
}

std::error_code replaceFile(const fs::path& file, std::string_view content)
{
    const fs::path target = followLinks(file);
    const fs::path temporary = temporaryNameBeside(target);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
    // For its owner alone until it has its mode: an access list that the folder hands down overrides the umask, and
    // whoever it lets open the replacement for writing meanwhile would keep writing the file that it becomes.
    const FileDescriptor descriptor(open(temporary.c_str(), flags, S_IRUSR | S_IWUSR));
    if (!descriptor)
        return lastError();
    ScopeGuard removeTemporary([&] { unlink(temporary.c_str()); });

    takeRightToWriteFromThoseNamed(descriptor.get());
    struct stat old;
    fchmod(descriptor.get(),
           stat(target.c_str(), &old) == 0 ? old.st_mode & ACCESSPERMS : DEFFILEMODE & ~currentUmask());
    if (const std::error_code error = writeAll(descriptor.get(), content))
        return error;
    if (fsync(descriptor.get()) != 0 || rename(temporary.c_str(), target.c_str()) != 0)
        return lastError();
    removeTemporary.dismiss();
    return {};
}

} // namespace host
