// The automation's requests as lines of JSON: {"method": "SetParam", "args": [...]}, answered by {"result": n} or,
// for a line that is not a request, by {"error": "..."}. While a question in the workbench's window holds a request
// up, the notice {"waiting": ..., "question": ...} comes once before its answer, with "refuses": true for a box that
// only says why the request failed. Texts are UTF-8 on the wire.
#pragma once

#include "workbench/source/automation/automation.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace workbench {

/// The name of the workbench's socket, under which a second start finds the first.
inline constexpr std::string_view kAutomationSocket = "workbench";

/// A box in the window that holds a request up.
struct WaitingNotice {
    /// What the window asks or says (UTF-8); empty when the workbench did not say.
    std::string question;
    /// The box tells why the request failed, and its answer only closes it: the client need not wait for it.
    bool refuses = false;
};
/// The notice that a box in the window holds the request up, so that the client can name it.
std::string waitingNotice(const WaitingNotice& notice);
/// The notice, when the line is one; nothing otherwise.
std::optional<WaitingNotice> waitingNoticeOf(std::string_view line);

/// One client's connection: its request document lives as long as the connection.
class AutomationConnection {
public:
    /// Brings the main window to the front.
    std::function<void()> raise;

    /// The reply to one line. A line that is not a well-formed request changes nothing.
    std::string answer(std::string_view line);
    /// A line of a client that has gone meanwhile. It waits for no answer, so of what it asked only a raise, which
    /// needs none, is still done.
    void takeLeftOver(std::string_view line);

private:
    RequestDocument document_;
};

} // namespace workbench
