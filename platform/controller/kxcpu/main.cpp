// kxcpu: the controller of one CPU of a project, as a process of its own. It listens on a Unix socket in the home's
// private folder, which refuses peers of another user, and speaks JSON, one object a line: each request is answered
// at once, and the events of a client's jobs follow whenever they fall due. A line that is no request, or one longer
// than a request may be, closes that client. Between cycles it serves its clients, a few requests of each at a time,
// so that no client holds the cycles up; it ends when a client tells it to go off. What one large request took, and
// what a client that went held, is given back to the system after it.
//
// Nothing waits for a client: answers go out as the client takes them, and one that leaves too much of them unread
// is dropped. A refused client is given its refusal in the same way, and closed once it has gone or its time is up.
// What all connections hold together, of unfinished requests and unread answers, is bounded as well: while they
// hold more, the client that holds the most is refused.
//
// All of its clients are one user's, so the bound on its connections is that user's: one beyond it is answered with
// the refusal and closed at once, and only the clients that the system reports ready are read, so idle ones cost
// nothing.
#include "host/home.h"
#include "host/local_socket.h"
#include "suite/compif/online.h"
#include "suite/compif/online/controller_service.h"
#include "suite/compif/online/request_check.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <malloc.h>
#include <sys/epoll.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <list>
#include <optional>
#include <system_error>

namespace {

using compif::online::ControllerService;
using compif::online::Json;
using Clock = std::chrono::steady_clock;

/// A late process catches up no more than this at once.
constexpr int64_t kMaxCatchUp = 1000;
/// How long it sleeps at most, so that quiet status jobs are served while it stops or halts.
constexpr int kIdleWait = 20;
/// The longest request line. The longest that a client of the product sends is a status job of 255 items.
constexpr size_t kMaxRequest = 1 << 20;
/// After a request of this size the heap is trimmed.
constexpr size_t kTrimAfter = 64 << 10;
/// The requests of one client that one pass answers; the rest wait for the next, after the cycles due.
constexpr int kRequestsPerPass = 16;
/// The descriptors kept beside the clients': the socket, its lock, the standard streams, the project's files.
constexpr rlim_t kOtherDescriptors = 32;
/// Those found ready beyond it are found by the next pass.
constexpr size_t kEventsPerWait = 256;
/// The answers and events that a client may leave unread before it is dropped: a few answers to the longest requests,
/// whose answers are at most about four times their size.
constexpr size_t kMaxUnread = 16 << 20;
/// What all connections together may hold of unfinished requests and unread answers.
constexpr size_t kMaxHeld = 64 << 20;
/// How long a refused client has to take its refusal.
constexpr auto kRefusalWait = std::chrono::milliseconds(1000);
/// A refused client that leaves more than this unread is closed at once: it would not take its refusal either.
constexpr size_t kMaxUnreadOfRefused = 64 << 10;
/// How long the clients have together to take their last answers when it goes off.
constexpr auto kLastAnswersWait = std::chrono::milliseconds(1000);

/// The time that has passed, in whole milliseconds, counted from one start: the fractions of short passes add up,
/// where each pass's own would be cut to nothing.
class PassClock {
public:
    /// Since the last call. A process that was held up (stopped, or starved by the system) catches up at most
    /// kMaxCatchUp.
    int64_t elapsed()
    {
        const int64_t total = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
        counted_ = std::max(counted_, total - kMaxCatchUp);
        return total - std::exchange(counted_, total);
    }

private:
    Clock::time_point start_ = Clock::now();
    int64_t counted_ = 0;
};

struct Client {
    host::LineConnection connection;
    compif::online::ClientId id = 0;
    /// It was found readable, writable or ended, or it has lines left from the last pass.
    bool isReady = true;
    uint32_t watched = EPOLLIN;
    /// What its buffers held when they were last counted.
    size_t held = 0;
    /// Once it is refused it is read no more, and it is closed when the refusal has gone or by then.
    std::optional<Clock::time_point> closesAt;
};

/// As many as the process may open beside its other descriptors, after raising its own limit as far as it may.
size_t clientLimit()
{
    rlimit descriptors{};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) != 0)
        return compif::kMaxControllerConnections;
    descriptors.rlim_cur = descriptors.rlim_max;
    setrlimit(RLIMIT_NOFILE, &descriptors);
    getrlimit(RLIMIT_NOFILE, &descriptors);
    const rlim_t open = descriptors.rlim_cur > kOtherDescriptors ? descriptors.rlim_cur - kOtherDescriptors : 1;
    return static_cast<size_t>(std::min<rlim_t>(compif::kMaxControllerConnections, open));
}

class Server {
public:
    Server(host::LineListener& listener, ControllerService& service)
        : listener_(listener), service_(service), readiness_(epoll_create1(EPOLL_CLOEXEC))
    {
        if (!readiness_)
            throw std::system_error(errno, std::generic_category(), "the connections cannot be watched");
        watch(EPOLL_CTL_ADD, listener_.descriptor(), EPOLLIN, nullptr);
    }

    void serve()
    {
        PassClock clock;
        while (!service_.isOff()) {
            wait();
            service_.advance(clock.elapsed());
            accept();
            hasWaitingRequests_ = false;
            for (Client& client : clients_)
                answer(client);
            dropClosed();
            trimWhenDue();
        }
        const Clock::time_point deadline = Clock::now() + kLastAnswersWait;
        for (Client& client : clients_) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            client.connection.flush(std::max(left, std::chrono::milliseconds::zero()));
        }
    }

private:
    /// The clients that are ready are marked; the others cost nothing, however many they are.
    void wait()
    {
        held_ = 0;
        for (Client& client : clients_) {
            watchWrites(client);
            held_ += client.held = client.connection.heldBytes();
        }
        const auto cycle = service_.timeUntilCycle();
        const int64_t timeout = hasWaitingRequests_ ? 0 : std::min<int64_t>(cycle.value_or(kIdleWait), kIdleWait);
        std::array<epoll_event, kEventsPerWait> ready;
        const int count = epoll_wait(readiness_.get(), ready.data(), ready.size(), static_cast<int>(timeout));
        for (int index = 0; index < count; ++index) {
            if (auto* client = static_cast<Client*>(ready[index].data.ptr))
                client->isReady = true;
        }
    }

    void watch(int operation, int descriptor, uint32_t events, Client* client)
    {
        epoll_event event{.events = events, .data = {.ptr = client}};
        if (epoll_ctl(readiness_.get(), operation, descriptor, &event) != 0)
            throw std::system_error(errno, std::generic_category(), "the connections cannot be watched");
    }

    /// Room to send is asked for only while something waits to be sent, and a refused client is read no more.
    void watchWrites(Client& client)
    {
        const uint32_t sends = client.connection.hasUnsent() ? uint32_t{EPOLLOUT} : 0;
        const uint32_t events = client.closesAt ? sends : EPOLLIN | sends;
        if (events == client.watched || client.connection.descriptor() < 0)
            return;
        watch(EPOLL_CTL_MOD, client.connection.descriptor(), events, &client);
        client.watched = events;
    }

    void accept()
    {
        while (host::LineConnection connection = listener_.accept()) {
            if (clients_.size() >= clientLimit_) {
                refuse(connection, compif::kTooManyConnections,
                       fmt::format("the controller serves at most {} connections at once", clientLimit_));
                continue;
            }
            connection.limitLines(kMaxRequest);
            Client& client = clients_.emplace_back(Client{std::move(connection)});
            client.id = service_.addClient([&client](const Json& event) { client.connection.send(event.dump()); });
            watch(EPOLL_CTL_ADD, client.connection.descriptor(), EPOLLIN, &client);
        }
    }

    void answer(Client& client)
    {
        if (!client.isReady || client.closesAt)
            return;
        answerRequests(client);
        recount(client);
        keepWithinBound();
    }

    void recount(Client& client)
    {
        held_ -= client.held;
        held_ += client.held = client.connection.heldBytes();
    }

    /// While all of them hold more than they may, the one that holds the most is refused, and gives up what it holds.
    void keepWithinBound()
    {
        const auto servedShare = [](const Client& client) { return client.closesAt ? 0 : client.held; };
        while (held_ > kMaxHeld) {
            const auto largest = std::ranges::max_element(clients_, {}, servedShare);
            if (largest == clients_.end() || servedShare(*largest) == 0)
                return;
            refuse(*largest, compif::kNoMemory,
                   fmt::format("the controller's connections may hold at most {} MiB together of unfinished requests "
                               "and unread answers",
                               kMaxHeld >> 20));
        }
    }

    void answerRequests(Client& client)
    {
        for (int answered = 0; answered < kRequestsPerPass; ++answered) {
            if (client.connection.unsentSize() > kMaxUnread)
                return;
            const auto line = client.connection.receive();
            if (!line) {
                client.isReady = false;
                return;
            }
            isTrimDue_ |= line->size() > kTrimAfter;
            if (client.connection.wasLineCut())
                return refuse(client, compif::kBadArgument,
                              fmt::format("a request may have at most {} bytes", kMaxRequest));
            std::optional<std::string> fault;
            const Json request = compif::online::parseRequest(*line, fault);
            if (!request.is_object() || !request.contains("op"))
                return refuse(client, compif::kBadArgument, "not a request");
            client.connection.send(fault ? refusal(compif::kBadArgument, *fault)
                                         : service_.handle(client.id, request).dump());
        }
        // What is left may lie in the connection's buffer already, where poll does not see it.
        hasWaitingRequests_ = true;
    }

    /// Once the answers to a large request have gone.
    void trimWhenDue()
    {
        if (!isTrimDue_ ||
            std::ranges::any_of(clients_, [](const Client& client) { return client.connection.hasUnsent(); }))
            return;
        malloc_trim(0);
        isTrimDue_ = false;
    }

    /// A new connection, whose refusal goes at once.
    static void refuse(host::LineConnection& connection, compif::Status status, const std::string& why)
    {
        connection.send(refusal(status, why));
        connection.close();
    }

    /// It takes its jobs along at once, as a client that goes does.
    void refuse(Client& client, compif::Status status, const std::string& why)
    {
        service_.removeClient(client.id);
        client.connection.send(refusal(status, why));
        client.connection.dropReceived();
        if (client.connection.unsentSize() > kMaxUnreadOfRefused)
            client.connection.close();
        client.closesAt = Clock::now() + kRefusalWait;
        recount(client);
    }

    static std::string refusal(compif::Status status, const std::string& why)
    {
        return Json{{"status", status}, {"error", why}}.dump();
    }

    /// Those that have gone, those refused whose refusal has gone or whose time is up, and those that leave too much
    /// unread.
    bool isDone(Client& client, Clock::time_point now)
    {
        if (client.closesAt)
            return client.connection.sendWaiting() || now >= *client.closesAt;
        return !client.connection || client.connection.unsentSize() > kMaxUnread;
    }

    void dropClosed()
    {
        const Clock::time_point now = Clock::now();
        for (auto client = clients_.begin(); client != clients_.end();) {
            if (!isDone(*client, now)) {
                ++client;
                continue;
            }
            service_.removeClient(client->id);
            held_ -= client->held;
            client = clients_.erase(client);
            isTrimDue_ = true;
        }
    }

    host::LineListener& listener_;
    ControllerService& service_;
    const size_t clientLimit_ = clientLimit();
    /// A client leaves it when its descriptor is closed.
    host::FileDescriptor readiness_;
    std::list<Client> clients_;
    /// What the clients' buffers held when they were last counted, all together.
    size_t held_ = 0;
    bool isTrimDue_ = false;
    /// A client has more requests than the last pass answered.
    bool hasWaitingRequests_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    CLI::App app("The controller of a CPU, as a process of its own", "kxcpu");
    std::string path;
    app.add_option("--path", path, "The online path of the CPU")->required();
    std::string folder;
    app.add_option("--folder", folder, "The folder of the project that it is started for");
    CLI11_PARSE(app, argc, argv);
    if (!host::acceptHome("kxcpu"))
        return 1;

    const auto cpuIdentity = compif::cpuOfOnlinePath(path);
    if (!cpuIdentity) {
        fmt::print(stderr, "kxcpu: '{}' names no CPU\n", path);
        return 2;
    }
    std::optional<host::LineListener> listener(std::in_place, compif::socketNameOf(*cpuIdentity));
    if (!*listener) {
        if (listener->isNameTaken())
            return 0;
        fmt::print(stderr, "kxcpu: the socket cannot be opened\n");
        return 1;
    }
    try {
        const objapi::ScopedSet set;
        const HObject cpu = objapi::objectOf(*cpuIdentity);
        const HObject station = cpu ? objapi::firstLinked(cpu, objapi::relation::kStation) : 0;
        if (!station) {
            fmt::print(stderr, "kxcpu: the CPU or its station cannot be found\n");
            return 1;
        }
        // The home's list, made anew by another program, may give the number to another folder now.
        if (const std::filesystem::path served = objapi::folderOf(station);
            !folder.empty() && served.lexically_normal() != std::filesystem::path(folder).lexically_normal()) {
            fmt::print(stderr, "kxcpu: the home's list of projects gives the number {} to {}, not to {}\n",
                       cpuIdentity->EnvID, served.string(), folder);
            return 1;
        }
        ControllerService service(station);
        Server server(*listener, service);
        server.serve();
        // Its name goes before the clients' connections end, so that they can tell a switch-off from a loss: the
        // name of a controller whose program ended is left behind.
        listener.reset();
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "kxcpu: {}\n", error.what());
        return 1;
    }
}
