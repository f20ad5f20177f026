// One workbench per user's home: it holds the automation socket, on which a second start asks the first to come to
// the front, and other programs send their requests.
#pragma once

#include <functional>
#include <memory>

namespace host {
class LineListener;
}

namespace workbench {

class AutomationServer;

class SingleInstance {
public:
    SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

    /// False when another instance holds the socket.
    bool acquire();
    /// Asks the instance that holds the socket to come to the front.
    static void raiseTheFirst();
    /// Serves the socket from the event loop. Only the home's own user is heard.
    void listen(std::function<void()> raise);

private:
    std::unique_ptr<host::LineListener> listener_;
    std::unique_ptr<AutomationServer> server_;
};

} // namespace workbench
