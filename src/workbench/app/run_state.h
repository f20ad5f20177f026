// What the documents, the frames and automation tell each other through the application object.
#pragma once

#include <cstdint>
#include <string>

class CMrvQuelleDoc;

namespace workbench {

/// The child frames remember their placement only while it is Idle.
enum class OpenState : int32_t { Idle = 1, Opening = 2, Closing = 3 };

/// Which follow-up call an automation request expects.
enum class AutomationState : int32_t { None = 0, PrintServer = 4, Make = 8 };

struct RunState {
    /// Off, a compile shows no progress and is not stopped in the middle of a block.
    bool ShowProgress = true;
    uint32_t codePage = 0;
    OpenState openState = OpenState::Idle;

    AutomationState automationState = AutomationState::None;
    /// A job or an automation request compiles, and reads the messages itself.
    bool automationOwnsRun = false;
    /// The request is served without a window.
    bool silent = false;
    /// A document was left open for the user.
    bool interactive = false;

    bool compileRunning = false;
    /// The path text of the source or make file that was compiled last.
    std::string compileFolderPath;
    CMrvQuelleDoc* makeDocument = nullptr;
    /// A message of makeDocument is leading to its source.
    bool navigatingFromMake = false;
};

} // namespace workbench
