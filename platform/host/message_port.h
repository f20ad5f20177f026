// Messages between the parts of one process, without a toolkit: endpoints, a queue and timers.
//
// Handlers run on the thread that sends or drains, which is the program's main thread. Only postMessage, isAlive and
// registerMessage may be called from other threads.
#pragma once

#include "host/types.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

/// Names an endpoint. It is never reused, and a dead one is harmless everywhere.
using HWND = host::Handle;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

namespace host {

struct Message {
    uint32_t number = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    /// Data that lives until the message has been handled or dropped. The message number tells its type.
    std::shared_ptr<const void> payload;

    template <typename T>
    const T* payloadAs() const
    {
        return static_cast<const T*>(payload.get());
    }
};

/// What a timer sends; wParam is the timer's id.
inline constexpr uint32_t kTimerMessage = 0x0113;
/// A command for the window; wParam is its number.
inline constexpr uint32_t kCommandMessage = 0x0111;
/// The window takes the focus.
inline constexpr uint32_t kSetFocusMessage = 0x0007;

using MessageHandler = std::function<LRESULT(const Message&)>;

HWND createEndpoint(MessageHandler handler);

/// The endpoint and its timers are dead at once. Its handler, and whatever that owns, is freed as soon as no call of
/// it is on the stack, so a handler may close its own endpoint.
void closeEndpoint(HWND endpoint);
bool isAlive(HWND endpoint);

/// Calls the handler now. A dead endpoint gives 0.
LRESULT sendMessage(HWND endpoint, const Message& message);

/// Queues the message for the next drain, behind all that were posted before. False for a dead endpoint.
bool postMessage(HWND endpoint, Message message);

/// The number for a name: the same for all who ask, and different from every fixed message number.
uint32_t registerMessage(std::string_view name);

/// Repeats until it is killed; setting it again starts it anew. Timers follow a ManualClock while one lives.
void setTimer(HWND endpoint, uintptr_t id, std::chrono::milliseconds interval);
void killTimer(HWND endpoint, uintptr_t id);

/// Delivers the timers that are due and the messages that were waiting when it began, and returns their number. What
/// their handlers post waits for the next drain, so a message that posts itself starves nobody. A handler may drain
/// too, as a message box does.
size_t drainMessages();

/// How long the loop may sleep before it has to drain: zero while messages wait, nothing without messages and timers.
std::optional<std::chrono::milliseconds> timeUntilWork();

/// Tells the loop that timeUntilWork has changed. It is called on the thread that posts or sets a timer and must not
/// use the port. Returns the previous one.
std::function<void()> setWakeUp(std::function<void()> wakeUp);

/// An endpoint that is open for its own lifetime.
class Endpoint {
public:
    explicit Endpoint(MessageHandler handler) : handle_(createEndpoint(std::move(handler))) {}
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;
    ~Endpoint() { closeEndpoint(handle_); }

    HWND handle() const { return handle_; }

private:
    HWND handle_;
};

} // namespace host
