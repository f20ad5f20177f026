// A controller as its clients see it: the machine with the blocks of a station, and the status jobs, breakpoints and
// steps that clients ask for. Requests and events are JSON objects; the program kxcpu carries them over its socket,
// and the in-process link hands them over directly.
//
// Time passes only in advance(), so whoever owns the service is its clock. Results and halts go to the client that
// asked for them, as events; a client that goes takes its jobs and breakpoints along.
#pragma once

#include "controller/machine/machine.h"
#include "suite/compif/block_loader.h"
#include "suite/compif/online/formal_parameters.h"
#include "suite/objapi/object_model.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

namespace compif::online {

using Json = nlohmann::json;
using ClientId = uint32_t;
using EventSink = std::function<void(const Json&)>;

class ControllerService final : controller::Observer {
public:
    static constexpr uint32_t kCycleMilliseconds = 10;
    /// A status job delivers at most one result in this time, and a result with every item invalid when the block
    /// has not run in it.
    static constexpr int64_t kResultInterval = 100;
    static constexpr uint32_t kDefaultBreakpointLimit = 16;
    /// The status jobs that one client may hold at once; a workbench needs one for each block it monitors.
    static constexpr size_t kMaxStatusJobsPerClient = 64;
    /// The breakpoints that one client may hold at once, armed or not. A debugger holds one for each breakpoint it
    /// has installed and ends the others, and the controller arms no more than its breakpoint limit of them.
    static constexpr size_t kMaxBreakpointsPerClient = 256;
    /// The items that one status job covers at most.
    static constexpr size_t kMaxStatusItems = 255;

    /// Loads the code and data blocks of the station, a block folder; the controller is stopped.
    explicit ControllerService(HObject station);
    ~ControllerService() override;

    ClientId addClient(EventSink sink);
    void removeClient(ClientId client);

    /// Answers every request with an object that holds "status". A malformed one changes nothing and is answered
    /// kBadArgument with an "error" that names the field at fault.
    Json handle(ClientId client, const Json& request);

    /// Runs the cycles that fall into the time while the controller runs.
    void advance(int64_t milliseconds);
    /// Until the next cycle is due; nothing while no cycle is.
    std::optional<int64_t> timeUntilCycle() const;

    /// A client asked the controller to go off.
    bool isOff() const { return isOff_; }

    controller::Machine& machine() { return machine_; }
    /// Status jobs and breakpoints of all clients.
    size_t jobCount() const { return statusJobs_.size() + breakpoints_.size(); }

    /// The next request with this "op" answers the status, without effect. For tests of the callers' error paths.
    void injectStatus(const std::string& operation, int32_t status) { injected_[operation] = status; }

private:
    struct Filter;
    struct StatusJob;
    struct Breakpoint;
    struct Step;
    struct Request;
    struct LastItem {
        bool statusBit = false;
        uint32_t value = 0;
    };

    /// Every operation, with its fields and its handler.
    static const std::vector<Request>& requests();

    // The handlers of one operation each.
    Json answerState(ClientId client, const Json& request);
    Json watch(ClientId client, const Json& request);
    Json run(ClientId client, const Json& request);
    Json stop(ClientId client, const Json& request);
    Json reset(ClientId client, const Json& request);
    Json goOff(ClientId client, const Json& request);
    Json download(ClientId client, const Json& request);
    /// The blocks of the station that the controller does not run as they are stored there, which the next load
    /// loads, with those of them that are data blocks it holds, whose values that load sets back.
    Json listWaiting(ClientId client, const Json& request);
    Json setValues(ClientId client, const Json& request);
    Json getValues(ClientId client, const Json& request);
    Json setLimit(ClientId client, const Json& request);
    Json getLimit(ClientId client, const Json& request);
    Json createStatusJob(ClientId client, const Json& request);
    Json releaseStatusJobs(ClientId client, const Json& request);
    Json destroyStatusJob(ClientId client, const Json& request);
    Json createBreakpoint(ClientId client, const Json& request);
    Json destroyBreakpoint(ClientId client, const Json& request);
    Json listBreakpoints(ClientId client, const Json& request);
    Json step(ClientId client, const Json& request);
    Json resume(ClientId client, const Json& request);
    Json info(ClientId client, const Json& request);

    // The handlers of two operations each, told apart by the flag.
    Json placeStatusJob(ClientId client, const Json& request, bool isInstalled);
    Json placeBreakpoint(ClientId client, const Json& request, bool isInstalled);
    Json setBreakpoints(ClientId client, const Json& request, bool armed);
    Json resumeFromHalt();

    controller::Verdict beforeItem(const controller::Position& position) override;
    controller::Verdict afterItem(const controller::Sample& sample) override;
    void cycleEnded() override;

    static Filter filterOf(const Json& request);
    bool matches(const Filter& filter) const;
    /// The instance data block of the call that runs now, when it is a function block's; else 0.
    uint16_t instanceOfTheCall() const;
    /// The item that the step under way is to run, in the call that steps, which no breakpoint holds up.
    bool isTheStepsOwnItem(const controller::Position& position) const;
    /// The sample of a slot with the value of its formal parameter.
    controller::Sample withFormalWidth(const controller::Sample& sample);
    void sample(StatusJob& job, const controller::Sample& sample);
    void keepLastRun(StatusJob& job, const controller::Sample& sample);
    void deliver(uint32_t id, StatusJob& job);
    void deliverQuietJobs();
    void sendHalt(ClientId client, uint32_t job, const controller::Position& where,
                  const std::optional<controller::Position>& from, bool hasLeftBlock);
    void runCycles(int64_t until);
    void forgetFaultedItem(const controller::Position& where);
    /// Ends the jobs on the replaced blocks, each told to its client; gives those of the blocks that a client other
    /// than `loading` had a job on.
    std::vector<controller::BlockId> dropJobsOf(const std::vector<controller::BlockId>& replaced, ClientId loading);
    bool isLoadedAsStored(const objapi::BlockName& name,
                          const std::map<objapi::BlockName, std::vector<uint8_t>>& code) const;
    /// Loads a block of the station and keeps what the controller was given of it.
    void load(HObject block);
    /// One cycle at once after a load into RUN.
    void runNewBlocks();
    void updateObserver();
    void notifyState();
    size_t armedBreakpoints() const;
    uint8_t stateCode() const;

    HObject station_;
    /// The name of the station's project, read as the controller starts: a folder moved meanwhile is not read again.
    std::string project_;
    controller::Machine machine_;
    /// Of the code and data blocks: what was loaded of each, with the stamp of its compile.
    std::map<objapi::BlockName, std::vector<uint8_t>> loadedCode_;
    /// What the controller holds of each block, as it was loaded: a reset clears the memory and loads these again,
    /// not what waits in the station since.
    std::map<objapi::BlockName, BlockContent> held_;
    /// Of the functions whose slots were sampled since the last download.
    std::map<controller::BlockId, std::vector<SlotWidth>> slotWidths_;
    std::map<ClientId, EventSink> clients_;
    std::map<ClientId, bool> watchers_;
    std::map<uint32_t, StatusJob> statusJobs_;
    std::map<uint32_t, Breakpoint> breakpoints_;
    std::unique_ptr<Step> step_;
    std::map<std::string, int32_t> injected_;
    LastItem lastItem_;
    std::optional<controller::Fault> lastFault_;
    /// The latest call that the controller has been seen running.
    uint64_t lastInvocation_ = 0;
    /// The cycles ended, the start-up among them.
    uint64_t cycles_ = 0;
    ClientId lastClient_ = 0;
    /// The client whose job made the latest halt. Ids are never given twice, so one that has gone stays gone.
    ClientId haltClient_ = 0;
    /// The block where the latest halt stands.
    controller::BlockId haltBlock_{};
    uint32_t lastJob_ = 0;
    uint32_t breakpointLimit_ = kDefaultBreakpointLimit;
    int64_t now_ = 0;
    int64_t nextCycle_ = 0;
    uint8_t reportedState_ = 0;
    bool isOff_ = false;
    /// How often the memory was reset: what a client said of the values that it loaded holds only while this stays.
    uint32_t resets_ = 0;
};

/// The blocks of a block folder that a controller runs, and its data blocks, with their code or start values as they
/// are stored.
std::map<objapi::BlockName, std::vector<uint8_t>> codeOfBlocks(HObject folder);

/// The class of a block as address lists and events name it.
uint32_t blockClassOf(controller::BlockId block);
std::optional<controller::BlockId> blockOfClass(uint32_t blockClass, uint32_t number);

} // namespace compif::online
