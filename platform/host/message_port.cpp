// One lock guards the port's tables. No handler runs, and no handler or payload is destroyed, while it is held.
#include "host/message_port.h"

#include "host/handle_table.h"
#include "host/time_stamp.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace host {
namespace {

// registerMessage counts up from here, above the fixed message numbers in the header.
constexpr uint32_t kFirstRegisteredMessage = 0xC000;

// Serials rise by one with each post under the lock, so the queue stays sorted by them and a look
// at its front tells whether anything older is left.
struct Posted {
    uint64_t serial;
    HWND endpoint;
    Message message;
};

struct Timer {
    int64_t interval;
    int64_t due;
};

using TimerKey = std::pair<HWND, uintptr_t>;
using SharedHandler = std::shared_ptr<MessageHandler>;

struct Port {
    std::mutex mutex;
    HandleTable<SharedHandler> endpoints;
    std::deque<Posted> queue;
    uint64_t lastSerial = 0;
    std::map<TimerKey, Timer> timers;
    std::map<std::string, uint32_t, std::less<>> registeredMessages;
    std::function<void()> wakeUp;

    // Runs with the port's lock held by postMessage or setTimer. The mutex is not recursive, so a
    // callback that used the port would wait for itself.
    void wake() const
    {
        if (wakeUp)
            wakeUp();
    }
};

/// Never destroyed, since the destructors of other libraries' statics still close their endpoints.
Port& port()
{
    static auto* port = new Port;
    return *port;
}

// The returned copy shares ownership, so the caller can run the handler after the lock is
// released, even if the endpoint is closed meanwhile.
SharedHandler handlerOf(HWND endpoint)
{
    const std::scoped_lock lock(port().mutex);
    const SharedHandler* handler = port().endpoints.find(endpoint);
    return handler ? *handler : nullptr;
}

uint64_t lastSerial()
{
    const std::scoped_lock lock(port().mutex);
    return port().lastSerial;
}

std::optional<Posted> takePostedUpTo(uint64_t serial)
{
    const std::scoped_lock lock(port().mutex);
    if (port().queue.empty() || port().queue.front().serial > serial)
        return std::nullopt;
    Posted posted = std::move(port().queue.front());
    port().queue.pop_front();
    return posted;
}

std::optional<TimerKey> takeTimerDueAt(int64_t time)
{
    const std::scoped_lock lock(port().mutex);
    for (auto& [key, timer] : port().timers) {
        if (timer.due <= time) {
            // Counted from the drain's time, not from the old due time, so missed periods are
            // skipped: with interval 100 and due 1000, a drain at 1350 fires once and sets 1450.
            timer.due = time + timer.interval;
            return key;
        }
    }
    return std::nullopt;
}

} // namespace

HWND createEndpoint(MessageHandler handler)
{
    const SharedHandler shared = std::make_shared<MessageHandler>(std::move(handler));
    const std::scoped_lock lock(port().mutex);
    return port().endpoints.add(shared);
}

void closeEndpoint(HWND endpoint)
{
    // Declared before the lock and therefore destroyed after it. If this is the last owner, the
    // handler's destructor may close other endpoints, which takes the same mutex.
    const SharedHandler freedAfterUnlocking = handlerOf(endpoint);
    const std::scoped_lock lock(port().mutex);
    // Messages already queued for the endpoint stay in the queue; when they are drained,
    // sendMessage finds no handler and they are dropped.
    port().endpoints.remove(endpoint);
    std::erase_if(port().timers, [&](const auto& timer) { return timer.first.first == endpoint; });
}

bool isAlive(HWND endpoint)
{
    const std::scoped_lock lock(port().mutex);
    return port().endpoints.find(endpoint) != nullptr;
}

LRESULT sendMessage(HWND endpoint, const Message& message)
{
    const SharedHandler handler = handlerOf(endpoint);
    // An empty std::function would throw when called, so it counts as no handler.
    return handler && *handler ? (*handler)(message) : 0;
}

bool postMessage(HWND endpoint, Message message)
{
    const std::scoped_lock lock(port().mutex);
    if (!port().endpoints.find(endpoint))
        return false;
    port().queue.push_back({++port().lastSerial, endpoint, std::move(message)});
    port().wake();
    return true;
}

uint32_t registerMessage(std::string_view name)
{
    const std::scoped_lock lock(port().mutex);
    auto& numbers = port().registeredMessages;
    // Names are never removed, so the size gives the next free number: the first name gets 0xC000,
    // the second 0xC001. For a known name try_emplace ignores `next` and the old number is
    // returned.
    const auto next = static_cast<uint32_t>(kFirstRegisteredMessage + numbers.size());
    return numbers.try_emplace(std::string(name), next).first->second;
}

void setTimer(HWND endpoint, uintptr_t id, std::chrono::milliseconds interval)
{
    const std::scoped_lock lock(port().mutex);
    if (!port().endpoints.find(endpoint))
        return;
    // At least 1, since a timer with interval 0 would be due again at the moment it was taken, and
    // drainMessages would never leave its second loop.
    const int64_t milliseconds = std::max<int64_t>(interval.count(), 1);
    port().timers[{endpoint, id}] = {milliseconds, steadyNow() + milliseconds};
    port().wake();
}

void killTimer(HWND endpoint, uintptr_t id)
{
    const std::scoped_lock lock(port().mutex);
    port().timers.erase({endpoint, id});
}

size_t drainMessages()
{
    // Both limits are fixed before any handler runs. If the newest serial is 7 and a handler posts
    // 8, takePostedUpTo(7) leaves it in the queue. Likewise a timer that is taken or set from here
    // on falls due after `start`, so the loop over timers ends.
    const uint64_t newest = lastSerial();
    const int64_t start = steadyNow();
    size_t count = 0;
    for (; const std::optional<Posted> posted = takePostedUpTo(newest); ++count)
        sendMessage(posted->endpoint, posted->message);
    for (; const std::optional<TimerKey> timer = takeTimerDueAt(start); ++count)
        sendMessage(timer->first, {kTimerMessage, timer->second});
    return count;
}

std::optional<std::chrono::milliseconds> timeUntilWork()
{
    const std::scoped_lock lock(port().mutex);
    if (!port().queue.empty())
        return std::chrono::milliseconds::zero();
    if (port().timers.empty())
        return std::nullopt;
    const auto first = std::ranges::min_element(port().timers, {}, [](const auto& timer) { return timer.second.due; });
    // An overdue timer gives zero, not a negative wait.
    return std::chrono::milliseconds(std::max<int64_t>(first->second.due - steadyNow(), 0));
}

std::function<void()> setWakeUp(std::function<void()> wakeUp)
{
    const std::scoped_lock lock(port().mutex);
    // The previous callback is handed out, not destroyed here, so whatever it owns is freed after
    // the lock is gone.
    return std::exchange(port().wakeUp, std::move(wakeUp));
}

} // namespace host
