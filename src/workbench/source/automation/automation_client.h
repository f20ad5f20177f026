// The client side of the workbench's automation, for programs without windows. It finds the running workbench, or
// starts one for automation, and calls the request document's methods over its socket.
#pragma once

#include "suite/objapi/object_model.h"
#include "workbench/source/automation/automation_protocol.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host {
class LineConnection;
}

namespace workbench {

/// An X or Wayland display is named.
bool hasDisplay();

class AutomationClient {
public:
    /// Null, with the reason, when no workbench could be reached or started. The program lies beside this one unless
    /// it is given.
    static std::unique_ptr<AutomationClient> connect(std::string& why, const std::string& program = {});
    ~AutomationClient();

    /// The workbench ran before this client came.
    bool wasRunning() const { return wasRunning_; }

    // Each gives the request's result, or nothing when the workbench has gone or refused the request; `error` then
    // says why.

    std::optional<int32_t> SetParam(const objapi::Identity& object, std::string_view verb, int32_t count,
                                    std::string_view parameter, std::string_view pathText, int32_t flags);
    std::optional<int32_t> SetObjectArray(const objapi::Identity& object);
    std::optional<int32_t> PrintToFile(std::string_view file);
    /// How the last print for this client went. Nothing when the workbench has gone.
    struct PrintReport {
        /// Why the workbench could not write the file, in the system's words; empty when it did.
        std::string failure;
        /// The page holds a window's text that its file does not.
        bool isUnsavedText = false;
    };
    std::optional<PrintReport> PrintFailure();
    /// The names of the sources that the workbench has open, but for the object given, in UTF-8, and among them those
    /// whose breakpoint test keeps their window from closing until it ends. Nothing when the workbench has gone.
    struct OpenSourceNames {
        std::vector<std::string> names;
        std::vector<std::string> underBreakpointTest;
    };
    std::optional<OpenSourceNames> OpenSources(const objapi::Identity& besides);

    /// A line of JSON, answered by a line.
    std::optional<std::string> exchange(const std::string& line);

    std::string error;
    /// Why the workbench did not do the last request, in its own words, where no box in its window said so.
    std::string why;
    /// Called when the workbench says that a box in its window holds up the request, with what the window asks.
    std::function<void(const WaitingNotice& notice)> onWaiting;
    /// How long a request waits for its answer; -1, the default, waits without end.
    std::chrono::milliseconds patience{-1};
    /// The last request had no answer within the patience.
    bool timedOut() const { return timedOut_; }

private:
    AutomationClient(host::LineConnection connection, bool wasRunning);
    std::optional<int32_t> call(const std::string& line);

    std::unique_ptr<host::LineConnection> connection_;
    bool wasRunning_;
    bool timedOut_ = false;
};

} // namespace workbench
