// How the online functions reach a controller: the program kxcpu over its socket, or a controller in this very
// process on a clock of its own, for tests.
#pragma once

#include "controller/machine/machine.h"
#include "suite/objapi/object_model.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace compif {

/// The text after byte 164 of an online path: what names a CPU of a project. Nothing for what is no CPU.
std::optional<std::string> onlinePathOf(HObject cpu);
/// The identity that such a text names.
std::optional<objapi::Identity> cpuOfOnlinePath(std::string_view path);
/// The name under which the CPU's controller listens, short enough for a socket.
std::string socketNameOf(const objapi::Identity& cpu);
/// The online paths of the controllers that run for CPUs of that environment, found by the names they listen under,
/// without its project: they are reached so also when the project's folder is gone.
std::vector<std::string> servedOnlinePathsOf(int32_t environmentType, int32_t environmentNumber);
/// The environment numbers of the projects whose controllers run now, each once, found as servedOnlinePathsOf finds
/// them.
std::vector<int32_t> servedEnvironmentNumbers();

namespace online {
class ControllerService;
}

/// The controller of a CPU inside this process. While it lives, tis_connect reaches it instead of kxcpu. Its time
/// passes only in advance().
class InProcessController {
public:
    /// Loads the blocks of the CPU's station; the controller is stopped.
    explicit InProcessController(HObject cpu);
    InProcessController(const InProcessController&) = delete;
    InProcessController& operator=(const InProcessController&) = delete;
    ~InProcessController();

    /// Runs the cycles of that time, and delivers what falls due.
    void advance(int64_t milliseconds);

    controller::Machine& machine();
    online::ControllerService& service() { return *service_; }

    /// The next request of this kind answers the status: "status_install", "bp_install", "step" and so on.
    void injectStatus(const std::string& operation, int32_t status);

    /// As if kxcpu had been killed: every job of every client learns it.
    void breakLinks();

private:
    std::string path_;
    std::unique_ptr<online::ControllerService> service_;
};

enum class ControllerPresence {
    Served,
    None,
    /// Its process ended without being told to go off, so what its memory held is gone.
    Lost,
    /// Another user's controller, which this one cannot reach.
    OtherUser,
};

/// Who answers for the path now, without starting anything.
ControllerPresence controllerPresence(const std::string& path);
/// After a loss has been told: from now on the path counts as one that nobody serves.
void forgetLostController(const std::string& path);
/// Whether a link of this process has reached the path's controller: one that nobody serves now has since been
/// switched off, and one that a link starts then is a new one.
/// A controller whose process still runs while its socket has gone, as with the settings folder, has not been switched
/// off: nobody can reach it, and a link starts no second one beside it.
bool controllerWasReached(const std::string& path);
/// The process of that controller out of reach; 0 when the path's controller is not out of reach.
int64_t controllerOutOfReach(const std::string& path);
/// Switches off the path's controller, which a link of this process started for a request that then came to nothing,
/// as a test whose block was refused: it counts as never reached, so that the next one that starts is the first again,
/// not one in place of a controller switched off.
int32_t switchOffUnusedController(const std::string& path);

/// Where the last link to the path was refused with kOtherFolder: the folder that the controller answering under its
/// number serves, and that controller's process, or, with process 0, the folder that the home's list gives the number
/// now, when no controller answered. Nothing once a link to the path has been opened since, or when none was refused.
struct OtherFolder {
    std::filesystem::path folder;
    int64_t process = 0;
};
std::optional<OtherFolder> otherFolderOf(const std::string& path);

/// One run of a controller: its process, and how often its memory has been reset. What was said of the blocks and the
/// values that it loaded holds only while both stay.
struct ControllerLife {
    int64_t process = 0;
    uint32_t resets = 0;
    bool operator==(const ControllerLife&) const = default;
};
/// The life of the controller that serves the path now; nothing when none serves it, and none is started.
std::optional<ControllerLife> controllerLifeOf(const std::string& path);
/// The same of the controller that a link has reached; nothing when it does not answer.
std::optional<ControllerLife> controllerLifeOf(uint32_t online);
/// The name of the project whose station the controller that serves the path holds; nothing when none serves it, or
/// it does not tell.
std::optional<std::string> projectOfController(const std::string& path);

/// The commands of the controller that have no flat function: "run" (refused with kHalted, and not sent, while a
/// breakpoint holds the controller: the test that halted it lets it run on), "stop", "reset", "off", "state" (which
/// gives "stop", "run" or "halted", and the fault after a stop), "info" (its process id), "load" (the blocks of its
/// station, which a halted controller refuses with kHalted; it gives the names of the data blocks that it loaded again,
/// whose values went back to their start values), "set" (of assignments such as "MW2=5") and "get" (of
/// addresses, each giving "MW2 = 16#0005"). Failures may come with a text in `lines`. A "run" waits for the start-up,
/// and a "load" into a running controller for a cycle of the new blocks: when a fault stops the controller there, it
/// fails with kStoppedOnFault and the controller's words for the fault as the first line (a load's lines follow).
int32_t controllerCommand(uint32_t online, const std::string& command, const std::vector<std::string>& values,
                          std::vector<std::string>& lines);

/// Whose test holds a controller's halt, as the controller tells it.
enum class HaltHolder {
    /// The controller is not halted, or it could not be asked.
    Unknown,
    /// A job of the link that asks: a test of this program.
    ThisLink,
    /// A job of another link, such as another workbench's test, which can let it run on.
    OtherLink,
    /// None: the link whose job halted it has gone, with its breakpoints; the resume of any link lets it run on, and
    /// Stop ends the halt.
    Gone,
};
/// With `block`, also the name of the block where the halt stands, such as "OB1" (empty when it is not halted); with
/// `tested`, the blocks that the tests of other links watch, by Monitor or by breakpoints, whatever the state; with
/// `instance`, the instance data block of the halted call of a function block, such as "DB6" (else empty).
HaltHolder haltHolderOf(uint32_t online, std::string* block = nullptr, std::vector<std::string>* tested = nullptr,
                        std::string* instance = nullptr);

/// The blocks into the CPU's station, replacing those of the same name, and the station saved. Then the controller
/// that runs, if any, loads them. 0, or a status of the online functions; a failure may come with its reason in
/// `why`. When a fault stops the running controller in the first cycle of the new blocks, the blocks are in and it is
/// kStoppedOnFault with the controller's words in `why`. `reset` gets the names of the data blocks that the controller
/// loaded again, whose values it set back, and `ended` those of the blocks that it replaced under the test of another
/// link, such as a workbench's Monitor: that test has ended.
int32_t downloadBlocks(const std::vector<HObject>& blocks, HObject station, uint32_t online, std::string* why = nullptr,
                       std::vector<std::string>* reset = nullptr, std::vector<std::string>* ended = nullptr);

/// The blocks of the station that the controller does not run as they are stored there, as when it refused the load
/// that put them there: the next load loads them too. `reset` gets those of them that are data blocks it holds, whose
/// values that load sets back. kHalted from a halted controller, which loads nothing; it names them all the same.
int32_t waitingBlocks(uint32_t online, std::vector<std::string>& blocks, std::vector<std::string>& reset);

/// All blocks of the program's block folder, as `downloadBlocks`.
int32_t downloadProgram(HObject blockFolder, HObject station, uint32_t online);

} // namespace compif
