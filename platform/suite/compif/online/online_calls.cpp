// The flat online functions: this process's connections and jobs, and what their events post.
//
// The controller knows its jobs by numbers of its own; here each has a handle, the window that its messages go to
// and the last result that arrived for it, so that reading never asks the controller.
#include "host/handle_table.h"
#include "suite/compif/online.h"
#include "suite/compif/online/link.h"
#include "suite/compif/online_link.h"
#include "suite/guarded.h"
#include "suite/objapi/objapi.h"

#include <chrono>
#include <mutex>
#include <string_view>
#include <thread>

using namespace compif;
using compif::online::Json;

namespace {

// One open way to a controller. Connecting again to the same path shares this entry and raises
// `count`; the entry goes when disconnects bring it to 0.
struct Connection {
    std::string path;
    int count = 1;
    // Null just while tis_connect opens it: the entry must exist first, because the link's event
    // callback carries its handle.
    std::unique_ptr<online::Link> link;
};

enum class JobKind { Condition, Status, Breakpoint, Step };

// What this process knows of one job. Events write into it, the read functions copy out of it, and
// its handle is what windows and callers hold.
struct Job {
    JobKind kind;
    uint32_t online = 0;
    HWND window = 0;
    // The controller's own number for the job. It tells jobs apart within one connection, so it is
    // compared together with `online`. Condition jobs leave it at 0, as the controller gives them
    // none.
    uint32_t remote = 0;

    // Stays kNoResult until the first event, so a read before that says so instead of giving empty
    // data.
    Status result = kNoResult;
    // The newest items from the controller, replaced by each status event.
    std::vector<AlistStatusItem> delivered;
    // The copy that the last read handed out by pointer. Keeping it apart from `delivered` lets an
    // event arrive while the caller still walks the items.
    std::vector<AlistStatusItem> read;
    uint16_t deliveredInstance = 0;
    uint16_t readInstance = 0;
    // Status jobs only: the range that the controller took on. AlistJobInfo points here.
    AlistJobRange range;
    AlistBreakEvent event;
    bool hasLeftBlock = false;
};

// The state that all functions here share, guarded by the one mutex. The mutex is recursive
// because locked functions call each other: tis_read_condition_job calls tis_poll_condition, and
// downloadBlocks reaches sendCommand through faultOf.
struct Tables {
    std::recursive_mutex mutex;
    host::HandleTable<Connection> connections;
    host::HandleTable<Job> jobs;
    // Backs the array that alist_list_breakpoints hands out; the next call of it overwrites the
    // handles.
    std::vector<uint32_t> listed;
};

// Built at first use, which the language makes safe for threads that come at the same time.
Tables& tables()
{
    static Tables tables;
    return tables;
}

// Each name is registered once and its number kept. Step jobs have no message of their own: they
// share the breakpoint's, and the receiver tells them apart by the handle.
uint32_t messageOf(JobKind kind)
{
    static const uint32_t kStatus = host::registerMessage(kStatusMessageName);
    static const uint32_t kBreakpoint = host::registerMessage(kBreakpointMessageName);
    static const uint32_t kCondition = host::registerMessage(kConditionMessageName);
    return kind == JobKind::Condition ? kCondition : kind == JobKind::Status ? kStatus : kBreakpoint;
}

// The message carries the handle alone. The result must already be in the job when this is called,
// since the window reads it from there.
void post(uint32_t handle, const Job& job)
{
    host::postMessage(job.window, {.number = messageOf(job.kind), .wParam = handle});
}

// Sends a request over the connection's link. An unknown handle gets an answer of the same form,
// with kBadHandle, so callers look at one status for both cases. The caller holds the mutex.
Json call(uint32_t online, Json request)
{
    Connection* const connection = tables().connections.find(online);
    if (!connection)
        return Json{{"status", kBadHandle}};
    return connection->link->call(request);
}

// An answer without a "status" counts as kBadArgument, never as success.
Status statusOf(const Json& answer)
{
    return answer.value("status", kBadArgument);
}

// The order on the wire is class, number, offset, as toJson writes it. A missing part throws.
AlistCodeAddress addressOf(const Json& address)
{
    return {address.at(0).get<uint32_t>(), address.at(1).get<uint32_t>(), address.at(2).get<uint32_t>()};
}

Json toJson(const AlistCodeAddress& address)
{
    return Json::array({address.blockClass, address.blockNumber, address.offset});
}

// Stores an event's outcome in the job. The event must have a "status"; handleEvent fills it in
// when the controller left it out.
void takeResult(Job& job, const Json& event)
{
    job.result = event.at("status").get<Status>();
    if (job.kind == JobKind::Status) {
        // Cleared whatever the status, so items of an earlier pass can't be taken for those of a
        // failed one. `read` stays as it is, for the caller may still hold its pointer.
        job.delivered.clear();
        job.deliveredInstance = event.value("instance", uint16_t{0});
        for (const Json& item : event.value("items", Json::array()))
            job.delivered.push_back({item.at(0).get<uint16_t>(), item.at(1).get<uint8_t>(), item.at(2).get<uint16_t>(),
                                     item.at(3).get<uint32_t>(), item.at(4).get<uint16_t>()});
    } else if (job.result == kOk) {
        // A failed break carries no place to read, so the old event stays; alist_read_breakpoint
        // returns the failure before it would hand that out.
        job.event = {addressOf(event.at("where")), addressOf(event.at("from")),
                     static_cast<uint16_t>(event.at("bit").get<bool>() ? kAlistOperandBit : 0),
                     event.at("value").get<uint32_t>()};
        job.hasLeftBlock = event.at("left").get<bool>();
    }
}

// Takes an event of one connection's link, whose handle tis_connect bound to the callback. It
// finds the jobs concerned, updates them and posts to their windows. It takes the mutex itself, as
// it isn't called through locked().
void handleEvent(uint32_t online, const Json& event)
{
    const std::lock_guard lock(tables().mutex);
    const std::string kind = event.value("event", "");
    for (auto& [handle, job] : tables().jobs) {
        // Two controllers may use the same job number, so the connection is compared before the
        // number.
        if (job.online != online)
            continue;
        // A lost link concerns all jobs of the connection, whatever their kind: each gets
        // kLinkLost as its result and its window is told.
        if (kind == "lost") {
            job.result = kLinkLost;
            post(handle, job);
        } else if ((kind == "state" || kind == "silent") && job.kind == JobKind::Condition) {
            // Nothing is stored for a condition job: its window is told that something changed,
            // and tis_read_condition_job then asks for the state.
            post(handle, job);
        } else if ((kind == "status" || kind == "break") && job.kind != JobKind::Condition &&
                   job.remote == event.value("job", 0U)) {
            // A copy, because the event is const and takeResult insists on a "status". An event
            // without one means kOk.
            Json result = event;
            result["status"] = event.value("status", kOk);
            takeResult(job, result);
            post(handle, job);
        }
    }
}

// Runs the body of a public function under the mutex. The lock is taken inside suite::guarded, so
// it is released again when the body throws, before guarded deals with the exception.
template <typename Body>
int32_t locked(Body body)
{
    return suite::guarded(kNoMemory, [&]() -> int32_t {
        const std::lock_guard lock(tables().mutex);
        return body();
    });
}

/// The job, when it is one of these kinds.
Job* findJob(uint32_t handle, std::initializer_list<JobKind> kinds)
{
    // A handle of another kind gives null just like an unknown one, so a breakpoint's handle
    // passed to a status function ends as kBadHandle.
    Job* const job = tables().jobs.find(handle);
    return job && std::ranges::find(kinds, job->kind) != kinds.end() ? job : nullptr;
}

// Adds the conditions under which a job applies: a call path and the numbers of open data blocks.
// Absent parts add no field, which leaves the request without that condition.
void describeEnvironment(Json& request, const AlistCallEnvironment* environment)
{
    if (!environment)
        return;
    if (const AlistCallPath* path = environment->path; path && path->entries) {
        // The controller checks a path as a list of code addresses, which have three parts, so
        // each entry gets 0 as its offset.
        request["path"] = Json::array();
        for (uint8_t i = 0; i < path->count; ++i)
            request["path"].push_back(Json::array({path->entries[i].blockClass, path->entries[i].blockNumber, 0}));
    }
    if (const AlistCondition* condition = environment->condition) {
        if (condition->hasGlobal)
            request["db"] = condition->global;
        if (condition->hasInstance)
            request["di"] = condition->instance;
    }
}

uint32_t addJob(Job job)
{
    return tables().jobs.add(std::move(job));
}

/// Sends the same operation for the jobs of each connection.
Status forEachLink(const AlistJobList* list, JobKind kind, const char* operation)
{
    // A null array is accepted with a count of 0; then nothing is sent and the result is kOk.
    if (!list || (list->count && !list->jobs))
        return kBadArgument;
    // Grouped by connection, so that each controller gets one request with all of its jobs instead
    // of one per job.
    std::map<uint32_t, Json> remotes;
    Status status = kOk;
    for (uint16_t i = 0; i < list->count; ++i) {
        const Job* const job = findJob(list->jobs[i], {kind});
        if (!job) {
            // A bad handle doesn't hold up the others. With handles 5, 99 and 7, where 99 is
            // unknown, 5 and 7 are still sent and the caller gets kBadHandle, unless a link's
            // failure replaces it.
            status = kBadHandle;
            continue;
        }
        remotes[job->online].push_back(job->remote);
    }
    for (auto& [online, jobs] : remotes) {
        // The last failure wins; a later success doesn't hide it.
        if (const Status answer = statusOf(call(online, {{"op", operation}, {"jobs", jobs}})); answer != kOk)
            status = answer;
    }
    return status;
}

// Sends an operation that needs nothing but the job's number. The answer tells whether the
// controller accepted it; results come later as events.
Status simpleJobCall(uint32_t handle, JobKind kind, const char* operation)
{
    const Job* const job = findJob(handle, {kind});
    return job ? statusOf(call(job->online, {{"op", operation}, {"job", job->remote}})) : kBadHandle;
}

// Forgets a job here and, when an operation is given, at the controller. Condition jobs pass null,
// as the controller has no number for them.
Status destroyJob(uint32_t* handle, JobKind kind, const char* operation)
{
    if (!handle)
        return kBadArgument;
    const Job* const job = findJob(*handle, {kind});
    if (!job)
        return kBadHandle;
    // The answer is ignored: the handle must go even when the link is lost or the controller no
    // longer knows the job. It is sent before the removal, which ends the life of `job`.
    if (operation)
        call(job->online, {{"op", operation}, {"job", job->remote}});
    // The caller's handle becomes 0, so destroying it twice finds no job the second time.
    tables().jobs.remove(std::exchange(*handle, 0));
    return kOk;
}

// The address of a list's item in the form that requests use, or nothing when the list has no
// address for that index.
std::optional<Json> itemAddress(uint32_t list, uint16_t index)
{
    AlistCodeAddress address;
    if (alist_get_code_adress(list, index, &address) != kOk)
        return std::nullopt;
    return toJson(address);
}

// Sends one command and turns its answer into lines of text. An "error" comes first, then what the
// command asked for, then the names in "values" and "reset". Lines are appended; the caller's
// earlier ones stay.
int32_t sendCommand(uint32_t online, const std::string& command, const std::vector<std::string>& values,
                    std::vector<std::string>& lines)
{
    // Indexed by the number in the answer's "state": 3 gives "run". Larger numbers are cut to 4
    // and read "halted", so the array is never left.
    constexpr const char* kStates[] = {"link lost", "stop", "", "run", "halted"};
    return locked([&]() -> Status {
        // The last fault is one of the state's answers, asked apart so that the state's lines stay as they are.
        const bool asksLastFault = command == "last fault";
        Json request{{"op", asksLastFault ? std::string("state") : command}};
        // Commands with values name them differently on the wire. A word that isn't listed here is
        // refused before anything is sent.
        if (command == "set")
            request["values"] = values;
        else if (command == "get")
            request["addresses"] = values;
        else if (command != "run" && command != "stop" && command != "reset" && command != "off" &&
                 command != "state" && command != "info" && command != "load" && !asksLastFault)
            return kBadArgument;
        const Json answer = call(online, request);
        if (answer.contains("error"))
            lines.push_back(answer.at("error").get<std::string>());
        if (command == "state" && statusOf(answer) == kOk) {
            // The state's name must come first and the fault second: faultOf and isInState read
            // the lines by position.
            lines.push_back(kStates[std::min<size_t>(answer.at("state").get<uint8_t>(), 4)]);
            if (answer.contains("fault"))
                lines.push_back(answer.at("fault").get<std::string>());
        }
        if (asksLastFault && statusOf(answer) == kOk && answer.contains("lastFault"))
            lines.push_back(answer.at("lastFault").get<std::string>());
        if (command == "info" && statusOf(answer) == kOk)
            lines.push_back(std::to_string(answer.at("pid").get<int64_t>()));
        for (const char* const list : {"values", "reset"}) {
            for (const Json& value : answer.value(list, Json::array()))
                lines.push_back(value.get<std::string>());
        }
        return statusOf(answer);
    });
}

/// The controller's words for the fault that stopped it, or nothing when it has none.
std::optional<std::string> faultOf(uint32_t online)
{
    std::vector<std::string> state;
    // A fault counts only in "stop". One line means that the controller was stopped without a
    // fault.
    if (sendCommand(online, "state", {}, state) != kOk || state.size() < 2 || state.front() != "stop")
        return std::nullopt;
    return state[1];
}

// False also when the state can't be had, so a lost link is not in any state.
bool isInState(uint32_t online, std::string_view name)
{
    std::vector<std::string> state;
    return sendCommand(online, "state", {}, state) == kOk && !state.empty() && state.front() == name;
}

/// A controller told to run has run its start-up and first cycle before it answers, and one that loads in RUN a
/// cycle of the new blocks; a fault there stopped it, and its words for the fault go before the other lines.
int32_t faultOfFirstCycle(uint32_t online, std::vector<std::string>& lines)
{
    const std::optional<std::string> fault = faultOf(online);
    if (!fault)
        return kOk;
    lines.insert(lines.begin(), *fault);
    return kStoppedOnFault;
}

} // namespace

namespace compif {

int32_t controllerCommand(uint32_t online, const std::string& command, const std::vector<std::string>& values,
                          std::vector<std::string>& lines)
{
    // A halt belongs to the test that made it. Run would let the controller go on behind that test's back: its window
    // would go on showing the halt while the controller runs, or the same breakpoint would halt it again unseen. So
    // run is refused; the test's Resume or End Test lets it run on, and stop ends the halt.
    if (command == "run" && isInState(online, "halted"))
        return kHalted;
    // Asked before the load, because a fault in the new blocks would already have stopped the
    // controller afterwards and the answer would be "stop".
    const bool loadsInRun = command == "load" && isInState(online, "run");
    const int32_t status = sendCommand(online, command, values, lines);
    // Other commands run no cycle that could fail, and neither does a load into a stopped
    // controller, so their own status is final.
    if (status != kOk || (command != "run" && !loadsInRun))
        return status;
    // What the run answered is dropped; after a run, the lines hold the fault's words or nothing.
    if (command == "run")
        lines.clear();
    return faultOfFirstCycle(online, lines);
}

// The process number and the count of resets, both from one "info" answer so that they belong
// together. A missing "resets" counts as 0.
std::optional<ControllerLife> controllerLifeOf(uint32_t online)
{
    ControllerLife life;
    const Status status = locked([&]() -> Status {
        const Json answer = call(online, {{"op", "info"}});
        if (statusOf(answer) == kOk)
            life = {.process = answer.at("pid").get<int64_t>(), .resets = answer.value("resets", 0U)};
        return statusOf(answer);
    });
    return status == kOk ? std::optional(life) : std::nullopt;
}

// Gives nothing when no controller is served there, when it can't be reached or when its answer
// names no project as text.
std::optional<std::string> projectOfController(const std::string& path)
{
    uint32_t online = 0;
    // The presence is checked first because connecting may start a controller, and a mere question
    // must not do that.
    if (controllerPresence(path) != ControllerPresence::Served || tis_connect(path.c_str(), &online, nullptr) != kOk)
        return std::nullopt;
    std::optional<std::string> project;
    locked([&]() -> Status {
        const Json answer = call(online, {{"op", "info"}});
        if (statusOf(answer) == kOk && answer.contains("project") && answer["project"].is_string())
            project = answer["project"].get<std::string>();
        return statusOf(answer);
    });
    // Balances the tis_connect above. If this process already had the path open, that connection
    // stays, with its count back where it was.
    tis_disconnect(&online);
    return project;
}

// Opens the path just for the question, and like projectOfController starts no controller for it.
std::optional<ControllerLife> controllerLifeOf(const std::string& path)
{
    uint32_t online = 0;
    if (controllerPresence(path) != ControllerPresence::Served || tis_connect(path.c_str(), &online, nullptr) != kOk)
        return std::nullopt;
    const std::optional<ControllerLife> life = controllerLifeOf(online);
    tis_disconnect(&online);
    return life;
}

// Returns the status of "off" itself; running out of time in the wait below doesn't change it.
int32_t switchOffUnusedController(const std::string& path)
{
    uint32_t online = 0;
    if (const Status status = tis_connect(path.c_str(), &online, nullptr); status != kOk)
        return status;
    std::vector<std::string> lines;
    const Status status = controllerCommand(online, "off", {}, lines);
    tis_disconnect(&online);
    // Its socket goes with its process: a link opened meanwhile would reach a controller on its way out.
    constexpr auto kGoingOff = std::chrono::seconds(2);
    const auto deadline = std::chrono::steady_clock::now() + kGoingOff;
    // Looks every 10 ms, for 2 seconds at most. The mutex isn't taken here, so other threads can
    // use their connections meanwhile.
    while (online::presenceOf(path) == ControllerPresence::Served && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    online::forgetReached(path);
    return status;
}

// Tells whose test keeps the controller halted. The pointers may be null; `block` and `instance`
// are overwritten and `tested` is added to, all only when the controller answered kOk.
HaltHolder haltHolderOf(uint32_t online, std::string* block, std::vector<std::string>* tested, std::string* instance)
{
    std::string holder;
    locked([&]() -> Status {
        const Json state = call(online, {{"op", "state"}});
        if (statusOf(state) == kOk) {
            holder = state.value("holder", "");
            if (block)
                *block = state.value("block", "");
            if (instance)
                *instance = state.value("instance", "");
            if (tested && state.contains("tested") && state["tested"].is_array()) {
                for (const Json& name : state["tested"]) {
                    if (name.is_string())
                        tested->push_back(name.get<std::string>());
                }
            }
        }
        return statusOf(state);
    });
    if (holder == "self")
        return HaltHolder::ThisLink;
    if (holder == "other")
        return HaltHolder::OtherLink;
    // An empty holder, as after a failed call or when nobody is named, ends as Unknown.
    return holder == "gone" ? HaltHolder::Gone : HaltHolder::Unknown;
}

// Copies blocks into the station, saves it and, with a connection, has the controller load. With
// `online` 0 it ends after saving. `why` gets words for failures of the store, the load and the
// first cycle; a failed state request and a halt give just their status.
int32_t downloadBlocks(const std::vector<HObject>& blocks, HObject station, uint32_t online, std::string* why,
                       std::vector<std::string>* reset, std::vector<std::string>* ended)
{
    const auto failed = [why](Status status, std::string reason) {
        if (why)
            *why = std::move(reason);
        return status;
    };
    // Adds the store's own words, when it has some, to the step that failed.
    const auto storeFailed = [&failed](std::string reason) {
        if (const std::string& store = objapi::lastFailure(); !store.empty())
            reason += ": " + store;
        return failed(kBadArgument, std::move(reason));
    };
    return locked([&]() -> Status {
        bool wasRunning = false;
        // The state is asked before the station is touched, so a halted or unreachable controller
        // leaves the station as it was. Whether it ran must also be known now, since a fault after
        // the load stops it.
        if (online) {
            const Json state = call(online, {{"op", "state"}});
            if (statusOf(state) != kOk)
                return statusOf(state);
            if (state.at("state").get<uint8_t>() == static_cast<uint8_t>(TisState::Halted))
                return kHalted;
            wasRunning = state.at("state").get<uint8_t>() == static_cast<uint8_t>(TisState::Run);
        }
        objapi::ObjectArray copied;
        for (HObject block : blocks)
            copied.add(block);
        int32_t mode = objapi::copy_mode::kOverwrite;
        if (AUTCopyManyObjects(copied.handle(), 0, &mode, station) != objapi::kOk)
            return storeFailed("the blocks could not be copied into the station");
        if (AUTOSSaveObjectSet(AUTGetCurrentObjectSet(), objapi::set_mode::kWrite) != objapi::kOk)
            return storeFailed("the station could not be saved");
        if (!online)
            return kOk;
        // The request carries no blocks, so copying and saving have to be finished before it.
        // Should they fail, the controller isn't asked to load.
        const Json answer = call(online, {{"op", "load"}});
        if (answer.contains("error"))
            return failed(statusOf(answer), answer.at("error").get<std::string>());
        // Either list may be unwanted; its names are then passed over.
        for (const auto& [list, names] : {std::pair{"reset", reset}, std::pair{"ended", ended}}) {
            for (const Json& name : answer.value(list, Json::array())) {
                if (names)
                    names->push_back(name.get<std::string>());
            }
        }
        // A controller that wasn't running has run no cycle of the new blocks, so there is no
        // fault to look for.
        if (statusOf(answer) != kOk || !wasRunning)
            return statusOf(answer);
        const std::optional<std::string> fault = faultOf(online);
        return fault ? failed(kStoppedOnFault, *fault) : kOk;
    });
}

// Adds to both lists whatever the answer holds, even when its status is a failure; an absent list
// adds nothing.
int32_t waitingBlocks(uint32_t online, std::vector<std::string>& blocks, std::vector<std::string>& reset)
{
    return locked([&]() -> Status {
        const Json answer = call(online, {{"op", "waiting"}});
        for (const auto& [list, names] : {std::pair{"waiting", &blocks}, std::pair{"reset", &reset}}) {
            for (const Json& name : answer.value(list, Json::array()))
                names->push_back(name.get<std::string>());
        }
        return statusOf(answer);
    });
}

// Downloads the blocks linked to a folder. A fault or failure shows in the status alone, as no
// place for its words is given.
int32_t downloadProgram(HObject blockFolder, HObject station, uint32_t online)
{
    return downloadBlocks(objapi::linkedObjects(blockFolder, objapi::relation::kBlocks), station, online);
}

} // namespace compif

// Gives the handle of an open connection to the path, or opens one. Each success needs its own
// tis_disconnect: after two connects, the first disconnect leaves the link open for the other.
int32_t tis_connect(const char* path, uint32_t* online, uint32_t* reserved)
{
    if (!path || !online)
        return kBadArgument;
    if (reserved)
        *reserved = 0;
    return locked([&]() -> Status {
        for (auto& [handle, connection] : tables().connections) {
            // A lost link isn't shared. A new entry is opened beside it, and the old handle stays
            // valid until its holders disconnect.
            if (connection.path == path && !connection.link->isLost()) {
                ++connection.count;
                *online = handle;
                return kOk;
            }
        }
        // Added before the link exists, since the callback needs the handle. handleEvent takes the
        // same mutex, so an event on another thread waits until the link is stored.
        const uint32_t handle = tables().connections.add(Connection{path, 1, nullptr});
        Status failure = kNoController;
        auto link = online::openLink(
            path, [handle](const Json& event) { handleEvent(handle, event); }, failure);
        if (!link) {
            // Without this, the entry with its null link would be found by the next connect to the
            // path.
            tables().connections.remove(handle);
            return failure;
        }
        tables().connections.find(handle)->link = std::move(link);
        *online = handle;
        return kOk;
    });
}

// Gives up one connect. The last one also removes the connection's jobs and its link; until then,
// jobs stay even if the one who made them has disconnected.
int32_t tis_disconnect(uint32_t* online)
{
    if (!online)
        return kBadArgument;
    return locked([&]() -> Status {
        Connection* const connection = tables().connections.find(*online);
        if (!connection)
            return kBadHandle;
        if (--connection->count == 0) {
            // Collected first, because removing entries while the loop walks the table would
            // disturb the walk.
            std::vector<uint32_t> gone;
            for (const auto& [handle, job] : tables().jobs) {
                if (job.online == *online)
                    gone.push_back(handle);
            }
            for (uint32_t handle : gone)
                tables().jobs.remove(handle);
            tables().connections.remove(*online);
        }
        *online = 0;
        return kOk;
    });
}

// Has the controller report changes of its state, and makes a job whose window is told of them.
// `job` is written on success alone.
int32_t tis_enroll_condition_job(uint32_t online, HWND window, uint32_t* job)
{
    if (!job)
        return kBadArgument;
    return locked([&]() -> Status {
        const Status status = statusOf(call(online, {{"op", "watch"}}));
        if (status == kOk)
            *job = addJob(Job{JobKind::Condition, online, window});
        return status;
    });
}

int32_t tis_destroy_condition_job(uint32_t* job)
{
    return locked([&] { return destroyJob(job, JobKind::Condition, nullptr); });
}

// A lost link is a state to show and not a failure: it gives TisState::LinkLost with kOk. Other
// failures leave `state` untouched.
int32_t tis_poll_condition(uint32_t online, uint8_t* state)
{
    if (!state)
        return kBadArgument;
    return locked([&]() -> Status {
        const Json answer = call(online, {{"op", "state"}});
        if (statusOf(answer) == kLinkLost) {
            *state = static_cast<uint8_t>(TisState::LinkLost);
            return kOk;
        }
        if (statusOf(answer) == kOk)
            *state = answer.at("state").get<uint8_t>();
        return statusOf(answer);
    });
}

// Unlike status and breakpoint jobs, a condition job stores no state, so this asks the controller
// each time.
int32_t tis_read_condition_job(uint32_t job, uint8_t* state)
{
    return locked([&]() -> Status {
        const Job* const found = findJob(job, {JobKind::Condition});
        return found ? tis_poll_condition(found->online, state) : kBadHandle;
    });
}

// Breakpoints are the one thing that can be limited; other values are refused without asking.
int32_t tis_set_limitation(uint32_t online, uint8_t what, uint32_t limit)
{
    if (what != static_cast<uint8_t>(TisLimit::Breakpoints))
        return kBadArgument;
    return locked([&] { return statusOf(call(online, {{"op", "set_limit"}, {"limit", limit}})); });
}

int32_t tis_get_limitation(uint32_t online, uint8_t what, uint32_t* limit)
{
    if (what != static_cast<uint8_t>(TisLimit::Breakpoints) || !limit)
        return kBadArgument;
    return locked([&]() -> Status {
        const Json answer = call(online, {{"op", "get_limit"}});
        if (statusOf(answer) == kOk)
            *limit = answer.at("limit").get<uint32_t>();
        return statusOf(answer);
    });
}

// Makes a status job for exactly one range of a list. The job isn't installed yet:
// alist_install_status_job does that with the handle.
int32_t alist_create_status_job(uint32_t online, HWND window, const AlistRangeList* ranges, const AlistTrigger* trigger,
                                uint32_t, const AlistCallEnvironment* environment, uint32_t* job, AlistJobInfo* info)
{
    if (!ranges || ranges->count != 1 || !ranges->ranges || !job || !info)
        return kBadArgument;
    return locked([&]() -> Status {
        const AlistStatusRange range = ranges->ranges[0];
        AlistInfo list;
        if (const Status status = alist_info(range.list, &list); status != kOk)
            return status;
        // At most 255 items, as the result's count is a uint8_t. With first 10, last 400 and 300
        // items in the list, this is the least of 400, 299 and 264: items 10 to 264.
        const uint16_t last = std::min<uint32_t>({range.last, list.itemCount - 1U, range.first + 254U});
        // Item 0 can't be watched, and a range that starts behind the list's end has nothing left
        // after the cut.
        if (range.first == 0 || range.first > last)
            return kBadArgument;

        Json request{{"op", "status_create"}, {"items", Json::array()}};
        for (uint16_t index = range.first; index <= last; ++index)
            request["items"].push_back({{"index", index}, {"address", itemAddress(range.list, index).value()}});
        // Without a trigger the first pass is meant; LastPass is the one mode that changes it.
        request["first_pass"] = !trigger || trigger->mode != AlistTriggerMode::LastPass;
        describeEnvironment(request, environment);
        const Json answer = call(online, request);
        if (statusOf(answer) != kOk)
            return statusOf(answer);

        *job = addJob(Job{JobKind::Status, online, window, answer.at("job").get<uint32_t>()});
        Job& created = *tables().jobs.find(*job);
        // The end comes from the answer, not from the request. `info` points into the job, so it
        // must not be used after the job is destroyed.
        created.range = {range.list, range.first, answer.at("last").get<uint16_t>()};
        *info = {1, &created.range};
        return kOk;
    });
}

int32_t alist_install_status_job(uint32_t job)
{
    return locked([&] { return simpleJobCall(job, JobKind::Status, "status_install"); });
}

int32_t alist_remove_status_job(uint32_t job)
{
    return locked([&] { return simpleJobCall(job, JobKind::Status, "status_remove"); });
}

int32_t alist_release_status_jobs(const AlistJobList* jobs)
{
    return locked([&] { return forEachLink(jobs, JobKind::Status, "status_release"); });
}

// Gives the last delivered items without asking the controller. The pointer in `result` holds
// until this job is read again or destroyed. Reading doesn't use up the result: a second read
// gives the same items if no event came between.
int32_t alist_read_status_job(uint32_t job, AlistStatusResult* result)
{
    if (!result)
        return kBadArgument;
    return locked([&]() -> Status {
        Job* const found = findJob(job, {JobKind::Status});
        if (!found)
            return kBadHandle;
        if (found->result != kOk)
            return found->result;
        found->read = found->delivered;
        found->readInstance = found->deliveredInstance;
        *result = {static_cast<uint8_t>(found->read.size()), found->read.data(), found->readInstance};
        return kOk;
    });
}

int32_t alist_destroy_status_job(uint32_t* job)
{
    return locked([&] { return destroyJob(job, JobKind::Status, "status_destroy"); });
}

// Makes a breakpoint at a list's item; it still has to be installed. It is for one halt when the
// environment's mode is 1. Without an environment it is neither that nor bound to a path.
int32_t alist_create_code_bp(uint32_t online, HWND window, uint32_t list, uint16_t index,
                             const AlistCallEnvironment* environment, uint32_t* job)
{
    if (!job)
        return kBadArgument;
    return locked([&]() -> Status {
        const auto address = itemAddress(list, index);
        if (!address)
            return kBadArgument;
        Json request{{"op", "bp_create"}, {"address", *address}, {"once", environment && environment->mode == 1}};
        describeEnvironment(request, environment);
        const Json answer = call(online, request);
        if (statusOf(answer) == kOk)
            *job = addJob(Job{JobKind::Breakpoint, online, window, answer.at("job").get<uint32_t>()});
        return statusOf(answer);
    });
}

int32_t alist_install_breakpoint(uint32_t job)
{
    return locked([&] { return simpleJobCall(job, JobKind::Breakpoint, "bp_install"); });
}

int32_t alist_remove_breakpoint(uint32_t job)
{
    return locked([&] { return simpleJobCall(job, JobKind::Breakpoint, "bp_remove"); });
}

int32_t alist_release_breakpoints(const AlistJobList* jobs)
{
    return locked([&] { return forEachLink(jobs, JobKind::Breakpoint, "bp_release"); });
}

int32_t alist_block_breakpoints(const AlistJobList* jobs)
{
    return locked([&] { return forEachLink(jobs, JobKind::Breakpoint, "bp_block"); });
}

// Asks every connection for its breakpoints and translates their numbers into handles. Numbers
// without a breakpoint job in this process are left out, and a link without an answer adds none.
int32_t alist_list_breakpoints(AlistJobList* jobs)
{
    return locked([&]() -> Status {
        std::vector<uint32_t>& listed = tables().listed;
        listed.clear();
        for (auto& [online, connection] : tables().connections) {
            const Json answer = connection.link->call({{"op", "bp_list"}});
            for (const Json& remote : answer.value("jobs", Json::array())) {
                for (auto& [handle, job] : tables().jobs) {
                    if (job.online == online && job.kind == JobKind::Breakpoint && job.remote == remote)
                        listed.push_back(handle);
                }
            }
        }
        if (jobs)
            *jobs = {static_cast<uint16_t>(listed.size()), listed.data()};
        return kOk;
    });
}

int32_t alist_destroy_breakpoint(uint32_t* job)
{
    return locked([&] { return destroyJob(job, JobKind::Breakpoint, "bp_destroy"); });
}

// Gives the halt of a breakpoint or step. A breakpoint's job stays for the next halt; a step's job
// ends with the first result that is read, failures included.
int32_t alist_read_breakpoint(uint32_t job, AlistPosition* position, AlistBreakEvent* event)
{
    if (!position || !event)
        return kBadArgument;
    return locked([&]() -> Status {
        Job* const found = findJob(job, {JobKind::Breakpoint, JobKind::Step});
        if (!found)
            return kBadHandle;
        // Copied out, because removing a step's job below ends the life of `found`. With kNoResult
        // the job is kept, so the step can be read again later.
        const Status result = found->result;
        const AlistBreakEvent halt = found->event;
        const bool hasLeftBlock = found->hasLeftBlock;
        if (found->kind == JobKind::Step && result != kNoResult)
            tables().jobs.remove(job);
        if (result != kOk)
            return result;

        *event = halt;
        *position = {hasLeftBlock ? AlistHaltReason::LeftBlock : AlistHaltReason::InBlock, 0, 0};
        const Status status = alist_find_command(&halt.where, &position->list, &position->index);
        // With kInsideItem the position still names the item that the address lies in, so it is
        // kept though the status isn't kOk. Other failures give 0 for both list and index.
        if (status != kOk && status != kInsideItem)
            position->list = position->index = 0;
        return status;
    });
}

// Ends a halt with "resume", which is not the "run" that controllerCommand refuses in a halt. The
// second argument isn't used.
int32_t alist_run(uint32_t online, uint8_t)
{
    return locked([&] { return statusOf(call(online, {{"op", "resume"}})); });
}

// Starts a step from a list's item and gives it a job of its own. alist_destroy_breakpoint doesn't
// take that job: it goes when its result is read or with the last disconnect.
int32_t alist_step(uint32_t online, HWND window, uint32_t list, uint16_t index, uint8_t into, uint32_t* job)
{
    if (!job)
        return kBadArgument;
    return locked([&]() -> Status {
        AlistCodeAddress address;
        AlistInfo info;
        if (alist_get_code_adress(list, index, &address) != kOk || alist_info(list, &info) != kOk)
            return kBadArgument;
        // True at the last item of an OB. In a list of 12 items, that is index 11, as 11 + 1 = 12.
        // In other blocks the last item doesn't end the cycle.
        const bool endsCycle = address.blockClass == static_cast<uint32_t>(objapi::blockType(objapi::BlockKind::Ob)) &&
                               index + 1 == info.itemCount;
        const Json answer = call(
            online, {{"op", "step"}, {"address", toJson(address)}, {"into", into != 0}, {"ends_cycle", endsCycle}});
        if (statusOf(answer) == kOk)
            *job = addJob(Job{JobKind::Step, online, window, answer.at("job").get<uint32_t>()});
        return statusOf(answer);
    });
}
