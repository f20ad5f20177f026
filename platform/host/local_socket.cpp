#include "host/local_socket.h"

#include "host/home.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <thread>

namespace host {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

fs::path socketFolder()
{
    return homeFolder() / "sockets";
}

/// Closed when the folder is somebody else's.
FileDescriptor openPrivateFolder()
{
    mkdir(socketFolder().c_str(), S_IRWXU);
    FileDescriptor folder(open(socketFolder().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (fstat(folder.get(), &status) != 0 || status.st_uid != geteuid() || fchmod(folder.get(), S_IRWXU) != 0)
        return {};
    return folder;
}

/// A socket's path has room for about a hundred bytes, so it goes through the open folder, however deep that lies.
template <typename BindOrConnect>
FileDescriptor socketAt(std::string_view name, BindOrConnect attach, int* failure = nullptr)
{
    const FileDescriptor folder = openPrivateFolder();
    const std::string path = "/proc/self/fd/" + std::to_string(folder.get()) + '/' + std::string(name);
    sockaddr_un address{.sun_family = AF_UNIX};
    if (!folder || path.size() >= sizeof address.sun_path)
        return {};
    path.copy(address.sun_path, path.size());

    FileDescriptor result(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (attach(result.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (failure)
            *failure = errno;
        return {};
    }
    return result;
}

/// Whether the socket folder, or the home that holds it, is another user's.
bool isFolderOfOtherUser()
{
    struct stat status;
    if (stat(socketFolder().c_str(), &status) == 0)
        return status.st_uid != geteuid();
    return errno == EACCES;
}

bool isPeerThisUser(const FileDescriptor& socket)
{
    ucred peer;
    socklen_t size = sizeof peer;
    return getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

bool wouldBlock()
{
    return errno == EAGAIN || errno == EINTR;
}

void giveBackUnused(std::string& buffer)
{
    if (buffer.capacity() > LineConnection::kKeptCapacity && buffer.size() < buffer.capacity() / 4)
        buffer.shrink_to_fit();
}

} // namespace

LineConnection LineConnection::connect(std::string_view name)
{
    return LineConnection(socketAt(name, ::connect));
}

LineConnection::LineConnection(FileDescriptor socket)
{
    if (isPeerThisUser(socket))
        socket_ = std::move(socket);
}

void LineConnection::transmit()
{
    if (!socket_ || unsent_.empty())
        return;
    const ssize_t sent = ::send(socket_.get(), unsent_.data(), unsent_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
        unsent_.erase(0, sent);
        giveBackUnused(unsent_);
    } else if (!wouldBlock())
        shutdown(socket_.get(), SHUT_RDWR); // what the peer said before it went can still be read
}

void LineConnection::transfer()
{
    transmit();
    std::array<char, 16384> chunk;
    for (bool wantsMore = !hasLine(); socket_ && wantsMore;) {
        const ssize_t count = recv(socket_.get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (count < 0 && wouldBlock())
            break;
        if (count <= 0 || received_.size() > kMaxBuffered) {
            socket_ = {};
            break;
        }
        std::string_view bytes(chunk.data(), count);
        const size_t end = bytes.find('\n');
        wantsMore = end == std::string_view::npos;
        if (isSkipping_) {
            if (wantsMore)
                continue;
            bytes.remove_prefix(end);
            isSkipping_ = false;
        }
        received_ += bytes;
        // Nothing before held a line feed, so all that is received is one line; one byte more marks it as cut.
        if (wantsMore && received_.size() > lineLimit_) {
            received_.resize(lineLimit_ + 1);
            isSkipping_ = true;
        }
    }
}

template <typename Condition>
bool LineConnection::waitUntil(Condition isDone, milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    for (transfer(); !isDone() && socket_; transfer()) {
        const milliseconds left =
            timeout == kForever ? kForever : std::chrono::ceil<milliseconds>(deadline - Clock::now());
        if (timeout != kForever && left <= milliseconds::zero())
            break;
        pollfd watched{socket_.get(), static_cast<short>((hasLine() ? 0 : POLLIN) | (hasUnsent() ? POLLOUT : 0)), 0};
        if (poll(&watched, 1, static_cast<int>(left.count())) > 0 && watched.revents & (POLLHUP | POLLERR) && hasLine())
            break;
    }
    return isDone();
}

bool LineConnection::hasPeerClosed() const
{
    if (!socket_)
        return true;
    pollfd watched{socket_.get(), POLLRDHUP, 0};
    return poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

bool LineConnection::send(std::string_view line)
{
    if (unsent_.size() + line.size() > kMaxBuffered)
        close();
    if (!socket_)
        return false;
    unsent_.append(line).push_back('\n');
    transmit();
    return true;
}

bool LineConnection::flush(milliseconds timeout)
{
    return waitUntil([&] { return !hasUnsent(); }, timeout);
}

bool LineConnection::sendWaiting()
{
    transmit();
    return !hasUnsent() || hasPeerClosed();
}

void LineConnection::dropReceived()
{
    received_ = {};
    isSkipping_ = false;
}

std::optional<std::string> LineConnection::receive(milliseconds timeout)
{
    if (!waitUntil([&] { return hasLine(); }, timeout))
        return std::nullopt;
    const size_t end = received_.find('\n');
    std::string line = received_.substr(0, end);
    received_.erase(0, end + 1);
    giveBackUnused(received_);
    wasLineCut_ = line.size() > lineLimit_;
    if (wasLineCut_)
        line.resize(lineLimit_);
    return line;
}

Listener findListener(std::string_view name)
{
    if (isFolderOfOtherUser())
        return Listener::OtherUser;
    // A listener that is just starting has bound its socket but may not listen yet.
    constexpr int kAttempts = 2;
    constexpr auto kPatience = milliseconds(50);
    for (int attempt = 1;; ++attempt) {
        int failure = 0;
        const FileDescriptor socket = socketAt(name, ::connect, &failure);
        if (socket)
            return isPeerThisUser(socket) ? Listener::Present : Listener::OtherUser;
        if (failure != ECONNREFUSED)
            return Listener::None;
        if (attempt == kAttempts)
            return Listener::Lost;
        std::this_thread::sleep_for(kPatience);
    }
}

std::vector<std::string> listenerNames(std::string_view prefix)
{
    constexpr std::string_view kLockEnding = ".lock";
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(socketFolder(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with(kLockEnding) && findListener(name) == Listener::Present)
            names.push_back(name);
    }
    return names;
}

namespace {

/// Whether the descriptor's own locks, as its process's table of descriptors tells them, hold the whole file.
bool holdsFileLock(const fs::path& descriptorInfo)
{
    std::ifstream info(descriptorInfo);
    for (std::string line; std::getline(info, line);) {
        if (line.starts_with("lock:") && line.find(" FLOCK ") != std::string::npos)
            return true;
    }
    return false;
}

/// The entries of a folder of /proc, which may go, with their process, while they are read.
std::vector<fs::path> entriesOf(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        entries.push_back(entry->path());
    return entries;
}

/// The process that holds the lock of the file; 0 when none does. It is found among the processes that have the file
/// open, each of which the system tells its own locks at once. The system's table of all locks comes a page at a time,
/// and where others drop theirs between two pages, the lines behind them move up and one of them is never read.
int64_t lockHolderOf(const fs::path& file)
{
    struct stat lock;
    if (stat(file.c_str(), &lock) != 0)
        return 0;
    for (const fs::path& process : entriesOf("/proc")) {
        const std::string number = process.filename().string();
        if (number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        for (const fs::path& descriptor : entriesOf(process / "fd")) {
            struct stat opened;
            if (stat(descriptor.c_str(), &opened) == 0 && opened.st_dev == lock.st_dev &&
                opened.st_ino == lock.st_ino && holdsFileLock(process / "fdinfo" / descriptor.filename()))
                return std::stoll(number);
        }
    }
    return 0;
}

} // namespace

int64_t holderWithoutSocket(std::string_view name)
{
    const fs::path socket = socketFolder() / name;
    const fs::path lock = socket.native() + ".lock";
    const auto holder = [&] {
        struct stat status;
        return lstat(socket.c_str(), &status) == 0 ? 0 : lockHolderOf(lock);
    };
    // A listener holds the lock a moment before it binds its socket, and a moment after it has removed it.
    const int64_t first = holder();
    if (first == 0)
        return 0;
    std::this_thread::sleep_for(milliseconds(50));
    return holder() == first ? first : 0;
}

LineListener::LineListener(std::string_view name) : file_(socketFolder() / name)
{
    if (!openPrivateFolder())
        return;
    const fs::path lockName = file_.native() + ".lock";
    lock_ = lockFile(lockName, LockWait::FailIfHeld);
    if (!lock_) {
        isNameTaken_ = access(lockName.c_str(), R_OK) == 0;
        return;
    }
    unlink(file_.c_str());
    socket_ = socketAt(name, bind);
    if (listen(socket_.get(), SOMAXCONN) != 0)
        socket_ = {};
    spare_ = FileDescriptor(open("/dev/null", O_RDONLY | O_CLOEXEC));
}

LineListener::~LineListener()
{
    if (lock_)
        unlink(file_.c_str());
}

LineConnection LineListener::accept()
{
    constexpr int kFlags = SOCK_CLOEXEC | SOCK_NONBLOCK;
    FileDescriptor socket(accept4(socket_.get(), nullptr, nullptr, kFlags));
    // Out of descriptors, a waiting client would wait in vain, and poll would report it at once again and again: the
    // descriptor kept for this takes it and closes it. The system reports the lack also when nobody waits.
    while (!socket && (errno == EMFILE || errno == ENFILE) && spare_) {
        spare_ = {};
        const bool wasWaiting = static_cast<bool>(FileDescriptor(accept4(socket_.get(), nullptr, nullptr, kFlags)));
        spare_ = FileDescriptor(open("/dev/null", O_RDONLY | O_CLOEXEC));
        if (!wasWaiting)
            break;
        socket = FileDescriptor(accept4(socket_.get(), nullptr, nullptr, kFlags));
    }
    return LineConnection(std::move(socket));
}

} // namespace host
