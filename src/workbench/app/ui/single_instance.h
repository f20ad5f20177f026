// One workbench per user's home: a lock beside a socket, on which a second start asks the first to come to the front.
#pragma once

#include <functional>

class QSocketNotifier;

namespace workbench {

class SingleInstance {
public:
    SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

    /// False when another instance holds the lock; that one has then been asked to come to the front.
    bool acquire();
    /// Calls `raise` whenever a second start asks, from the event loop. Only the home's own user is heard.
    void listen(std::function<void()> raise);

private:
    void serve();

    int lock_ = -1;
    int socket_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> raise_;
};

} // namespace workbench
