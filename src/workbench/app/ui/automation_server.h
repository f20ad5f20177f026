// The workbench's socket: a second start asks it to raise the first, and other programs send it automation
// requests. Connections are served one at a time, each with a request document of its own.
#pragma once

#include "host/local_socket.h"

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace workbench {

class AutomationConnection;

class AutomationServer {
public:
    AutomationServer(host::LineListener& listener, std::function<void()> raise);
    AutomationServer(const AutomationServer&) = delete;
    AutomationServer& operator=(const AutomationServer&) = delete;
    ~AutomationServer();

private:
    void acceptClient();
    void takeClient(host::LineConnection client);
    /// While a box holds up the client being served, the next one is accepted to be told so.
    void listenBesideABox();
    void serveClient();
    void endClient();
    /// A client that gave up waiting has gone: what it asked is not done after all.
    void endGoneClient();
    /// Not from a nested loop, nor during a compile: then it is tried again a little later.
    bool isBusy() const;
    void retryLater();
    /// Once a request, while a modal question of the window holds it up.
    void noticeWaiting();

    host::LineListener& listener_;
    std::function<void()> raise_;
    std::unique_ptr<QSocketNotifier> listening_;
    host::LineConnection client_;
    /// Accepted while a box held up the client before it, and told so; served once that one has gone.
    host::LineConnection next_;
    std::unique_ptr<AutomationConnection> connection_;
    std::unique_ptr<QSocketNotifier> reading_;
    /// Looks for a question that holds up the request.
    std::unique_ptr<QTimer> watch_;
    bool isServing_ = false;
    bool isPending_ = false;
    bool isNoticed_ = false;
};

/// Once the last client has gone: an automated run without user control ends when no document is left.
void endUnlessUserHasControl();

} // namespace workbench
