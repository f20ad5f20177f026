// The two kinds of link, and the start of kxcpu.
//
// A socket link has a reader thread. It hands answers to the caller that waits for one, and posts events to an
// endpoint of the link, so that they are handled on the main thread, in the order in which they came. The reader
// sleeps in poll until the socket or its wake-up has something: a caller that has read the answer while it sent
// wakes it, and so does the end of the link.
#include "suite/compif/online/link.h"

#include "host/detached_streams.h"
#include "host/local_socket.h"
#include "host/message_port.h"
#include "host/modules.h"
#include "suite/compif/online.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"

#include <fmt/format.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace compif {
namespace online {
namespace {

using namespace std::chrono_literals;

constexpr auto kAnswerTimeout = 10s;
/// How long a request waits for a controller that has let an earlier one go unanswered, and has not been heard from
/// since, to be heard again: long enough for one that goes on to answer, short enough that a caller asking again and
/// again does not wait a whole time-out each time.
constexpr auto kSilentWait = 250ms;
constexpr auto kStartTimeout = 10s;
constexpr const char* kPathPrefix = "KX";

Json lostAnswer()
{
    return Json{{"status", kLinkLost}};
}

Json noAnswer()
{
    return Json{{"status", kNoAnswer}};
}

std::map<std::string, ControllerService*>& inProcessServices()
{
    static std::map<std::string, ControllerService*> services;
    return services;
}

class InProcessLink;
std::vector<InProcessLink*>& inProcessLinks()
{
    static std::vector<InProcessLink*> links;
    return links;
}

class InProcessLink final : public Link {
public:
    InProcessLink(ControllerService& service, LinkEvents events) : service_(&service), events_(std::move(events))
    {
        client_ = service.addClient([this](const Json& event) { events_(event); });
        inProcessLinks().push_back(this);
    }

    ~InProcessLink() override
    {
        std::erase(inProcessLinks(), this);
        if (service_)
            service_->removeClient(client_);
    }

    Json call(const Json& request) override { return service_ ? service_->handle(client_, request) : lostAnswer(); }
    bool isLost() const override { return !service_; }

    ControllerService* service() const { return service_; }

    void breakOff()
    {
        service_->removeClient(client_);
        service_ = nullptr;
        events_(Json{{"event", "lost"}});
    }

private:
    ControllerService* service_;
    LinkEvents events_;
    ClientId client_ = 0;
};

class SocketLink final : public Link {
public:
    SocketLink(host::LineConnection connection, LinkEvents events)
        : connection_(std::move(connection)), events_(std::move(events)), pump_([this](const host::Message& message) {
              events_(*message.payloadAs<Json>());
              return LRESULT{0};
          })
    {
        reader_ = std::thread([this] { read(); });
    }

    ~SocketLink() override
    {
        {
            const std::lock_guard lock(mutex_);
            isStopping_ = true;
        }
        wakeReader();
        reader_.join();
    }

    /// An answer that does not come in time is not taken for the answer to a later request.
    Json call(const Json& request) override
    {
        std::unique_lock lock(mutex_);
        const bool isSent =
            !isLost_ && connection_.send(request.dump()) && connection_.flush(std::chrono::milliseconds(2000));
        // The flush reads what has come meanwhile, which may be the answer itself.
        wakeReader();
        if (standIn_) {
            // Its own answer, should one come, is not taken for a later request's.
            if (isSent)
                ++lateAnswers_;
            if (standIn_->value("status", kOk) == kNoAnswer)
                becomeSilent();
            return *std::exchange(standIn_, std::nullopt);
        }
        if (!isSent) {
            // A controller that refuses the connection says why before it closes it.
            while (const auto line = connection_.receive())
                take(*line);
            return answers_.empty() ? lostAnswer() : nextAnswer();
        }
        // A controller that did not answer the last request is given up on at once unless it is heard again soon.
        const bool isWaited =
            !isSilent_ || answered_.wait_for(lock, kSilentWait, [&] { return isLost_ || !isSilent_; });
        if (isWaited)
            answered_.wait_for(lock, kAnswerTimeout, [&] { return isLost_ || !answers_.empty(); });
        if (answers_.empty()) {
            if (isLost_)
                return lostAnswer();
            ++lateAnswers_;
            becomeSilent();
            return noAnswer();
        }
        return nextAnswer();
    }

    bool isLost() const override
    {
        const std::lock_guard lock(mutex_);
        return isLost_;
    }

    /// The answer that the next call gets in place of its own, as a refusal that came at connect.
    void answerNextCallWith(Json answer)
    {
        const std::lock_guard lock(mutex_);
        standIn_ = std::move(answer);
    }

private:
    void read()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (isStopping_)
                return;
            while (const auto line = connection_.receive())
                take(*line);
            if (!connection_) {
                isLost_ = true;
                answered_.notify_all();
                post(Json{{"event", "lost"}});
                return;
            }
            std::array<pollfd, 2> watched{{{connection_.descriptor(), POLLIN, 0}, {wake_.get(), POLLIN, 0}}};
            lock.unlock();
            poll(watched.data(), watched.size(), -1);
            uint64_t wakeUps = 0;
            if (watched[1].revents & POLLIN)
                (void)!::read(wake_.get(), &wakeUps, sizeof wakeUps);
            lock.lock();
        }
    }

    Json nextAnswer()
    {
        Json answer = std::move(answers_.front());
        answers_.pop_front();
        return answer;
    }

    void wakeReader()
    {
        const uint64_t one = 1;
        (void)!write(wake_.get(), &one, sizeof one);
    }

    /// Those who watch the controller learn that what they were told of it may be old now.
    void becomeSilent()
    {
        if (!std::exchange(isSilent_, true))
            post(Json{{"event", "silent"}});
    }

    void take(const std::string& line)
    {
        // Heard again: those who watch it ask for its state afresh.
        if (std::exchange(isSilent_, false)) {
            answered_.notify_all();
            post(Json{{"event", "state"}});
        }
        Json message = Json::parse(line, nullptr, false);
        if (message.is_object() && message.contains("event")) {
            post(std::move(message));
        } else if (lateAnswers_ > 0) {
            --lateAnswers_;
        } else {
            answers_.push_back(message.is_object() ? std::move(message) : Json{{"status", kBadArgument}});
            answered_.notify_all();
        }
    }

    void post(Json event)
    {
        host::postMessage(pump_.handle(), {.payload = std::make_shared<const Json>(std::move(event))});
    }

    mutable std::mutex mutex_;
    std::condition_variable answered_;
    host::LineConnection connection_;
    std::deque<Json> answers_;
    /// Of requests whose caller has given up waiting.
    size_t lateAnswers_ = 0;
    /// Since a request went unanswered, until the controller is heard again.
    bool isSilent_ = false;
    std::optional<Json> standIn_;
    bool isLost_ = false;
    bool isStopping_ = false;
    LinkEvents events_;
    host::Endpoint pump_;
    host::FileDescriptor wake_{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    std::thread reader_;
};

/// Detached twice, so that it is nobody's child here and outlives whoever started it, with streams of its own. The
/// program serves the CPU only in the folder that it is given, where there is one.
bool startProgram(const std::string& path, const std::filesystem::path& folder)
{
    // The program finds the CPU through the home's list of projects: a list removed meanwhile is made again first
    // from the projects open here. What is wrong with the list, the program tells in its own log.
    objapi::projectListProblem();
    const std::string program = (host::productFolder() / "kxcpu").string();
    const host::DetachedStreams streams("kxcpu");
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        if (fork() == 0) {
            streams.adopt();
            if (folder.empty())
                execl(program.c_str(), program.c_str(), "--path", path.c_str(), static_cast<char*>(nullptr));
            else
                execl(program.c_str(), program.c_str(), "--path", path.c_str(), "--folder", folder.c_str(),
                      static_cast<char*>(nullptr));
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

/// The links refused because the controller under the path's number serves another folder, by path.
struct OtherFolders {
    std::mutex mutex;
    std::map<std::string, OtherFolder> byPath;

    void put(const std::string& path, OtherFolder other)
    {
        const std::scoped_lock lock(mutex);
        byPath[path] = std::move(other);
    }
    void forget(const std::string& path)
    {
        const std::scoped_lock lock(mutex);
        byPath.erase(path);
    }
    std::optional<OtherFolder> of(const std::string& path)
    {
        const std::scoped_lock lock(mutex);
        const auto found = byPath.find(path);
        return found == byPath.end() ? std::nullopt : std::optional(found->second);
    }
};

OtherFolders& otherFolders()
{
    static OtherFolders refused;
    return refused;
}

/// The folder of the project that this process means by the path's environment number: the one it has open under
/// it, else the one that the home's list gives it. Empty when neither is known.
std::filesystem::path meantFolderOf(const objapi::Identity& cpu)
{
    return objapi::listedFolderOfEnvironment(cpu.EnvID).lexically_normal();
}

bool isOtherFolder(const std::filesystem::path& folder, const std::filesystem::path& meant)
{
    return !folder.empty() && !meant.empty() && folder.lexically_normal() != meant;
}

/// The folder that the controller reached tells it serves, when that is not the one meant; a controller that tells
/// none, of an older build, is taken for the one meant. A refusal, or no answer, is what the caller's first request
/// gets, as it would without the question.
std::optional<OtherFolder> servedElsewhere(SocketLink& link, const std::filesystem::path& meant, int64_t& process)
{
    Json answer = link.call({{"op", "info"}});
    if (const Status status = answer.value("status", kOk); status != kOk && status != kBadArgument) {
        link.answerNextCallWith(std::move(answer));
        return std::nullopt;
    }
    process = answer.value("pid", int64_t{0});
    if (!answer.contains("folder") || !answer["folder"].is_string())
        return std::nullopt;
    const std::filesystem::path served = answer["folder"].get<std::string>();
    if (!isOtherFolder(served, meant))
        return std::nullopt;
    return OtherFolder{served, answer.value("pid", int64_t{0})};
}

/// The paths whose controller a link of this process has reached, with the process that answered, which is 0 for a
/// controller in this process; links may be opened on any thread.
struct ReachedPaths {
    std::mutex mutex;
    std::map<std::string, int64_t> processes;

    void add(const std::string& path, int64_t process)
    {
        const std::scoped_lock lock(mutex);
        processes[path] = process;
    }
    bool holds(const std::string& path)
    {
        const std::scoped_lock lock(mutex);
        return processes.contains(path);
    }
    void forget(const std::string& path)
    {
        const std::scoped_lock lock(mutex);
        processes.erase(path);
    }
    int64_t processOf(const std::string& path)
    {
        const std::scoped_lock lock(mutex);
        const auto found = processes.find(path);
        return found == processes.end() ? 0 : found->second;
    }
};

ReachedPaths& reachedPaths()
{
    static ReachedPaths reached;
    return reached;
}

/// Whether the process still runs the controller's program for the path: a process number taken again since by
/// another program does not count.
bool servesPathStill(int64_t process, const std::string& path)
{
    std::ifstream file(fmt::format("/proc/{}/cmdline", process));
    const std::string words{std::istreambuf_iterator<char>(file), {}};
    return words.find(std::string("--path\0", 7) + path + '\0') != std::string::npos;
}

/// The process of the path's controller when it still runs although its socket has gone: the one that a link here
/// reached, as when the settings folder that held the socket was removed, or the one that still holds the lock beside
/// the removed socket; 0 otherwise. Nobody can reach that controller, and a second one must not be started beside it.
int64_t processOutOfReach(const std::string& path)
{
    const auto cpu = cpuOfOnlinePath(path);
    if (!cpu)
        return 0;
    const std::string name = socketNameOf(*cpu);
    if (host::findListener(name) != host::Listener::None)
        return 0;
    if (const int64_t reached = reachedPaths().processOf(path); reached > 0 && servesPathStill(reached, path))
        return reached;
    const int64_t holder = host::holderWithoutSocket(name);
    return holder > 0 && servesPathStill(holder, path) ? holder : 0;
}

host::LineConnection connectOrStart(const std::string& path, const std::filesystem::path& meant, Status& failure)
{
    failure = kNoController;
    const auto cpu = cpuOfOnlinePath(path);
    if (!cpu)
        return {};
    const std::string name = socketNameOf(*cpu);
    if (host::LineConnection connection = host::LineConnection::connect(name))
        return connection;
    if (host::findListener(name) == host::Listener::OtherUser) {
        failure = kOtherUser;
        return {};
    }
    if (processOutOfReach(path) != 0)
        return {};
    // The program would serve the folder that the list gives the number now, which may be another than the one
    // meant, once another program has made the list anew.
    if (const std::filesystem::path listed = objapi::folderListedNowForEnvironment(cpu->EnvID);
        isOtherFolder(listed, meant)) {
        otherFolders().put(path, {listed.lexically_normal(), 0});
        failure = kOtherFolder;
        return {};
    }
    if (!startProgram(path, meant))
        return {};
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (host::LineConnection connection = host::LineConnection::connect(name))
            return connection;
        std::this_thread::sleep_for(20ms);
    }
    return {};
}

} // namespace

std::unique_ptr<Link> openLink(const std::string& path, LinkEvents events, Status& failure)
{
    if (const auto found = inProcessServices().find(path); found != inProcessServices().end()) {
        reachedPaths().add(path, 0);
        return std::make_unique<InProcessLink>(*found->second, std::move(events));
    }
    const auto cpu = cpuOfOnlinePath(path);
    const std::filesystem::path meant = cpu ? meantFolderOf(*cpu) : std::filesystem::path();
    host::LineConnection connection = connectOrStart(path, meant, failure);
    if (!connection)
        return nullptr;
    auto link = std::make_unique<SocketLink>(std::move(connection), std::move(events));
    int64_t process = 0;
    if (std::optional<OtherFolder> other = servedElsewhere(*link, meant, process)) {
        otherFolders().put(path, std::move(*other));
        failure = kOtherFolder;
        return nullptr;
    }
    otherFolders().forget(path);
    reachedPaths().add(path, process);
    return link;
}

bool wasReached(const std::string& path)
{
    return reachedPaths().holds(path) && processOutOfReach(path) == 0;
}

int64_t outOfReach(const std::string& path)
{
    return processOutOfReach(path);
}

void forgetReached(const std::string& path)
{
    reachedPaths().forget(path);
}

void forgetLost(const std::string& path)
{
    if (const auto cpu = cpuOfOnlinePath(path); cpu && presenceOf(path) == ControllerPresence::Lost)
        host::LineListener{socketNameOf(*cpu)}; // takes the name, and leaves nothing behind
}

ControllerPresence presenceOf(const std::string& path)
{
    if (inProcessServices().contains(path))
        return ControllerPresence::Served;
    const auto cpu = cpuOfOnlinePath(path);
    if (!cpu)
        return ControllerPresence::None;
    switch (host::findListener(socketNameOf(*cpu))) {
    case host::Listener::Present: return ControllerPresence::Served;
    case host::Listener::None: return ControllerPresence::None;
    case host::Listener::Lost: return ControllerPresence::Lost;
    case host::Listener::OtherUser: return ControllerPresence::OtherUser;
    }
    return ControllerPresence::None;
}

void registerInProcess(const std::string& path, ControllerService* service)
{
    inProcessServices()[path] = service;
}

void unregisterInProcess(const std::string& path)
{
    inProcessServices().erase(path);
}

void breakInProcessLinks(ControllerService* service)
{
    const std::vector<InProcessLink*> links = inProcessLinks();
    for (InProcessLink* link : links) {
        if (link->service() == service)
            link->breakOff();
    }
}

} // namespace online

ControllerPresence controllerPresence(const std::string& path)
{
    return online::presenceOf(path);
}

void forgetLostController(const std::string& path)
{
    online::forgetLost(path);
}

bool controllerWasReached(const std::string& path)
{
    return online::wasReached(path);
}

int64_t controllerOutOfReach(const std::string& path)
{
    return online::outOfReach(path);
}

std::optional<OtherFolder> otherFolderOf(const std::string& path)
{
    return online::otherFolders().of(path);
}

std::optional<std::string> onlinePathOf(HObject cpu)
{
    const objapi::Identity id = objapi::identityOf(cpu);
    if (id.ObjType != objapi::type::kCpu)
        return std::nullopt;
    return fmt::format("{} {} {} {} {} {} {}", online::kPathPrefix, id.ObjType, id.ObjID, id.UnitType, id.UnitID,
                       id.EnvType, id.EnvID);
}

std::optional<objapi::Identity> cpuOfOnlinePath(std::string_view path)
{
    objapi::Identity id;
    char prefix[3] = {};
    const std::string text(path);
    if (sscanf(text.c_str(), "%2s %d %d %d %d %d %d", prefix, &id.ObjType, &id.ObjID, &id.UnitType, &id.UnitID,
               &id.EnvType, &id.EnvID) != 7 ||
        std::string_view(prefix) != online::kPathPrefix || id.ObjType != objapi::type::kCpu)
        return std::nullopt;
    return id;
}

std::string socketNameOf(const objapi::Identity& cpu)
{
    return fmt::format("kxcpu-{}-{}-{}", cpu.EnvID, cpu.UnitID, cpu.ObjID);
}

std::vector<std::string> servedOnlinePathsOf(int32_t environmentType, int32_t environmentNumber)
{
    std::vector<std::string> paths;
    for (const std::string& name : host::listenerNames(fmt::format("kxcpu-{}-", environmentNumber))) {
        objapi::Identity cpu{.ObjType = objapi::type::kCpu, .EnvType = environmentType};
        char rest = 0;
        if (sscanf(name.c_str(), "kxcpu-%d-%d-%d%c", &cpu.EnvID, &cpu.UnitID, &cpu.ObjID, &rest) != 3 ||
            cpu.EnvID != environmentNumber)
            continue;
        cpu.UnitType = cpu.UnitID ? cpu.ObjType : 0;
        paths.push_back(fmt::format("{} {} {} {} {} {} {}", online::kPathPrefix, cpu.ObjType, cpu.ObjID, cpu.UnitType,
                                    cpu.UnitID, cpu.EnvType, cpu.EnvID));
    }
    return paths;
}

std::vector<int32_t> servedEnvironmentNumbers()
{
    std::vector<int32_t> numbers;
    for (const std::string& name : host::listenerNames("kxcpu-")) {
        int32_t number = 0;
        if (sscanf(name.c_str(), "kxcpu-%d-", &number) == 1 && std::ranges::find(numbers, number) == numbers.end())
            numbers.push_back(number);
    }
    return numbers;
}

InProcessController::InProcessController(HObject cpu)
    : path_(onlinePathOf(cpu).value()),
      service_(std::make_unique<online::ControllerService>(objapi::firstLinked(cpu, objapi::relation::kStation)))
{
    online::registerInProcess(path_, service_.get());
}

InProcessController::~InProcessController()
{
    online::unregisterInProcess(path_);
    breakLinks();
}

void InProcessController::advance(int64_t milliseconds)
{
    service_->advance(milliseconds);
}

controller::Machine& InProcessController::machine()
{
    return service_->machine();
}

void InProcessController::injectStatus(const std::string& operation, int32_t status)
{
    service_->injectStatus(operation, status);
}

void InProcessController::breakLinks()
{
    online::breakInProcessLinks(service_.get());
}

} // namespace compif
