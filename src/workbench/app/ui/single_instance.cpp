// The socket of the running workbench.
#include "workbench/app/ui/single_instance.h"

#include "host/local_socket.h"
#include "workbench/app/ui/automation_server.h"
#include "workbench/source/automation/automation_protocol.h"

#include <chrono>

namespace workbench {
namespace {

// Claims the automation socket for the first workbench, and lets a second one ask over it for the
// first one's window. acquire() has to come before listen(), which serves the listener made there
// and does nothing without one.
constexpr std::chrono::seconds kRaisePatience{2};

void askToRaise()
{
    host::LineConnection connection = host::LineConnection::connect(kAutomationSocket);
    // The second start ends soon after this, so the request is flushed here, with a limit of two
    // seconds.
    if (connection.send(R"({"method": "Raise", "args": []})"))
        connection.flush(kRaisePatience);
}

} // namespace

SingleInstance::SingleInstance() = default;

// Defined here, where the types behind the two unique_ptr members are complete.
SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    listener_ = std::make_unique<host::LineListener>(kAutomationSocket);
    return !listener_->isNameTaken();
}

void SingleInstance::raiseTheFirst()
{
    askToRaise();
}

void SingleInstance::listen(std::function<void()> raise)
{
    if (listener_ && *listener_)
        server_ = std::make_unique<AutomationServer>(*listener_, std::move(raise));
}

} // namespace workbench
