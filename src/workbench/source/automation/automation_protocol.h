// The automation's requests as lines of JSON: {"method": "SetParam", "args": [...]}, answered by {"result": n} or,
// for a line that is not a request, by {"error": "..."}. While a question in the workbench's window holds a request
// up, the notice {"waiting": ..., "question": ...} comes once before its answer. Texts are UTF-8 on the wire.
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

/// The notice that a question in the window holds the request up, with what the window asks (UTF-8), so that the
/// client can name it.
std::string waitingNotice(std::string_view question);
/// What the window asks, when the line is a notice of waiting (empty when the notice does not say); nothing otherwise.
std::optional<std::string> questionOfWaitingNotice(std::string_view line);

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
