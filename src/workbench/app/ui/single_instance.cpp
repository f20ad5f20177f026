// The lock and the socket of the running workbench.
#include "workbench/app/ui/single_instance.h"

#include "host/home.h"

#include <QSocketNotifier>

#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace workbench {
namespace {

constexpr const char* kLockName = "workbench.lock";
constexpr const char* kSocketName = "workbench.socket";
constexpr char kRaiseRequest[] = "raise\n";

/// False when the path does not fit a socket address.
bool addressOf(sockaddr_un& address)
{
    const std::string path = (host::homeFolder() / kSocketName).string();
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void askToRaise()
{
    sockaddr_un address;
    if (!addressOf(address))
        return;
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return;
    if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        (void)!write(connection, kRaiseRequest, sizeof(kRaiseRequest) - 1);
    close(connection);
}

bool isOwnUser(int connection)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

} // namespace

SingleInstance::~SingleInstance()
{
    delete notifier_;
    if (socket_ >= 0) {
        close(socket_);
        sockaddr_un address;
        if (addressOf(address))
            unlink(address.sun_path);
    }
    if (lock_ >= 0)
        close(lock_);
}

bool SingleInstance::acquire()
{
    const std::string path = (host::homeFolder() / kLockName).string();
    lock_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ >= 0 && flock(lock_, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (lock_ >= 0)
        close(std::exchange(lock_, -1));
    askToRaise();
    return false;
}

void SingleInstance::listen(std::function<void()> raise)
{
    sockaddr_un address;
    if (lock_ < 0 || !addressOf(address))
        return;
    raise_ = std::move(raise);
    unlink(address.sun_path);
    socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0 || bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(socket_, 4) != 0) {
        if (socket_ >= 0)
            close(std::exchange(socket_, -1));
        return;
    }
    chmod(address.sun_path, 0600);
    notifier_ = new QSocketNotifier(socket_, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, [this] { serve(); });
}

void SingleInstance::serve()
{
    const int connection = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return;
    // A peer that connects and says nothing does not hold the program up.
    const timeval patience{0, 200'000};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
    char request[sizeof(kRaiseRequest)] = {};
    const bool asked = isOwnUser(connection) && read(connection, request, sizeof(request) - 1) > 0 &&
                       std::strcmp(request, kRaiseRequest) == 0;
    close(connection);
    if (asked && raise_)
        raise_();
}

} // namespace workbench
