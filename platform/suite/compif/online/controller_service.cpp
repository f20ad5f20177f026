// The controller of the online side.
//
// Everything is decided in the machine's two hooks. Before an item: a step that has done its item halts here, and an
// armed breakpoint halts here when its filter matches the call stack. After an item: the status jobs of its block
// keep its sample, and a step learns whether it is done. A status job keeps the samples of one call of its block and
// delivers them at the end of that cycle, with the last run, marked as such, of each item that the calls between two
// results reached and that call did not; the observer is attached only while something needs it.
#include "suite/compif/online/controller_service.h"

#include "controller/address_text.h"
#include "suite/compif/block_loader.h"
#include "suite/compif/blocks.h"
#include "suite/compif/online.h"
#include "suite/compif/online/request_check.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

namespace compif::online {
namespace {

using controller::BlockId;
using controller::Position;
using controller::Verdict;

Json reply(Status status)
{
    return Json{{"status", status}};
}

Json addressOf(const Position& position)
{
    return Json::array({blockClassOf(position.block), position.block.number, position.offset});
}

/// The job that the request names, when it is the client's.
template <typename Jobs>
auto findJobOf(Jobs& jobs, ClientId client, const Json& request)
{
    const auto found = jobs.find(request.at("job").get<uint32_t>());
    return found != jobs.end() && found->second.client == client ? found : jobs.end();
}

/// Ends the job that the request names; one of another client, or none, is left alone.
template <typename Jobs>
Json destroyJobOf(Jobs& jobs, ClientId client, const Json& request)
{
    if (const auto found = findJobOf(jobs, client, request); found != jobs.end())
        jobs.erase(found);
    return reply(kOk);
}

/// The refusal of a job more than a client may hold of its kind; nothing while it may have one more.
template <typename Jobs>
std::optional<Json> refusalBeyond(const Jobs& jobs, ClientId client, size_t most, Status status, std::string_view kind)
{
    const auto isOfClient = [&](const auto& entry) { return entry.second.client == client; };
    if (static_cast<size_t>(std::ranges::count_if(jobs, isOfClient)) < most)
        return std::nullopt;
    Json answer = reply(status);
    answer["error"] = fmt::format("a client may hold at most {} {}", most, kind);
    return answer;
}

Position positionOf(const Json& address)
{
    const auto block = blockOfClass(address.at(0).get<uint32_t>(), address.at(1).get<uint32_t>());
    if (!block)
        throw std::invalid_argument("no code block");
    return {*block, address.at(2).get<uint32_t>()};
}

} // namespace

struct ControllerService::Filter {
    std::vector<BlockId> path; ///< outermost first
    std::optional<uint16_t> db;
    std::optional<uint16_t> di;
};

ControllerService::Filter ControllerService::filterOf(const Json& request)
{
    Filter filter;
    for (const Json& block : request.value("path", Json::array()))
        filter.path.push_back(positionOf(block).block);
    if (request.contains("db"))
        filter.db = request.at("db").get<uint16_t>();
    if (request.contains("di"))
        filter.di = request.at("di").get<uint16_t>();
    return filter;
}

struct ControllerService::StatusJob {
    ClientId client = 0;
    BlockId block;
    std::vector<uint32_t> offsets; ///< ascending
    std::vector<uint16_t> indices;
    Filter filter;
    bool isFirstPass = true;
    bool isInstalled = false;
    bool isArmed = false;
    int64_t armedAt = 0;
    int64_t notBefore = 0;
    /// The latest call begun before the job was armed: one of these that it samples is the rest of a halted call.
    uint64_t startedBeforeArming = 0;

    // The call that is being sampled.
    uint64_t invocation = 0;
    uint64_t refused = 0;
    /// The instance data block that the sampled call of a function block runs with; 0 for other blocks.
    uint16_t instance = 0;
    std::vector<std::optional<Json>> samples;

    // The calls that ran between two results: for each item, what it left in the latest of them that reached it,
    // so that an item which no longer runs in the sampled call gives the values of its last run. Only the first call
    // of a cycle that the filter takes counts, as it is the one sampled: a block called twice a cycle, on two
    // instances, never gives the second one's values beside the first one's.
    uint64_t skipped = 0;
    bool isSkippedMatching = false;
    uint64_t skippedCycle = 0;
    bool hasSkippedCycle = false;
    std::vector<std::optional<Json>> lastRuns;
    std::vector<uint64_t> lastRunCalls;
};

struct ControllerService::Breakpoint {
    ClientId client = 0;
    Position position;
    Filter filter;
    bool isOnce = false;
    bool isInstalled = false;
    bool isArmed = false;
    bool isSpent = false;
};

struct ControllerService::Step {
    ClientId client = 0;
    uint32_t job = 0;
    Position item;
    bool isInto = false;
    std::optional<uint64_t> invocation; ///< of the call that steps; any call of the block without one
    bool isDone = false;
    bool hasLeftBlock = false;
};

uint32_t blockClassOf(BlockId block)
{
    return static_cast<uint32_t>(objapi::blockType(projectBlockOf(block).kind));
}

std::optional<BlockId> blockOfClass(uint32_t blockClass, uint32_t number)
{
    const objapi::BlockKind kind = objapi::blockKindOf(static_cast<objapi::ObjectType>(blockClass));
    return number <= UINT16_MAX ? controllerBlockOf({kind, static_cast<uint16_t>(number)}) : std::nullopt;
}

/// The code of each block, and the start values of each data block, followed by the stamp of the compile that made
/// it: the same code from another compile, as of another source, replaces the block all the same, and ends what
/// watches it.
std::map<objapi::BlockName, std::vector<uint8_t>> codeOfBlocks(HObject folder)
{
    constexpr objapi::Attribute kCodeStamp = headerAttribute(objapi::BlockPart::Code, objapi::HeaderField::CodeStamp);
    std::map<objapi::BlockName, std::vector<uint8_t>> code;
    for (HObject block : objapi::linkedObjects(folder, objapi::relation::kBlocks)) {
        const auto name = objapi::blockNameOf(block);
        const bool hasContent = name && (controllerBlockOf(*name) || name->kind == objapi::BlockKind::Db);
        const auto bytes = hasContent ? readNetwork(block, area::kCode) : std::nullopt;
        if (!bytes)
            continue;
        std::vector<uint8_t>& loaded = code[*name];
        loaded.assign(bytes->begin(), bytes->end());
        if (const auto stamp = objapi::stampAttribute(block, kCodeStamp))
            loaded.insert(loaded.end(), stamp->bytes.begin(), stamp->bytes.end());
    }
    return code;
}

ControllerService::ControllerService(HObject station)
    : station_(station), project_(objapi::nameOf(AUTGetEnvObject(station)))
{
    loadBlocks(machine_, station_);
    for (HObject block : objapi::linkedObjects(station_, objapi::relation::kBlocks)) {
        if (std::optional<BlockContent> content = contentOf(block))
            held_[*objapi::blockNameOf(block)] = std::move(*content);
    }
    loadedCode_ = codeOfBlocks(station_);
    reportedState_ = stateCode();
}

ControllerService::~ControllerService()
{
    machine_.setObserver(nullptr);
}

ClientId ControllerService::addClient(EventSink sink)
{
    clients_[++lastClient_] = std::move(sink);
    return lastClient_;
}

void ControllerService::removeClient(ClientId client)
{
    clients_.erase(client);
    watchers_.erase(client);
    std::erase_if(statusJobs_, [&](const auto& entry) { return entry.second.client == client; });
    std::erase_if(breakpoints_, [&](const auto& entry) { return entry.second.client == client; });
    if (step_ && step_->client == client)
        step_.reset();
    updateObserver();
}

uint8_t ControllerService::stateCode() const
{
    constexpr TisState kStates[] = {TisState::Stop, TisState::Run, TisState::Halted};
    return static_cast<uint8_t>(kStates[static_cast<size_t>(machine_.state())]);
}

struct ControllerService::Request {
    std::string_view operation;
    std::vector<Field> fields;
    std::function<Json(ControllerService& service, ClientId client, const Json& request)> handler;
};

const std::vector<ControllerService::Request>& ControllerService::requests()
{
    using Kind = FieldKind;
    const Field job{"job", Kind::Job};
    const Field jobs{"jobs", Kind::Jobs};
    const Field path{"path", Kind::CallPath, false};
    const Field db{"db", Kind::BlockNumber, false};
    const Field di{"di", Kind::BlockNumber, false};
    using S = ControllerService;
    const auto withFlag = [](auto handler, bool flag) {
        return [handler, flag](S& service, ClientId client, const Json& request) {
            return (service.*handler)(client, request, flag);
        };
    };
    static const std::vector<Request> kRequests = {
        {"state", {}, &S::answerState},
        {"watch", {}, &S::watch},
        {"run", {}, &S::run},
        {"stop", {}, &S::stop},
        {"reset", {}, &S::reset},
        {"off", {}, &S::goOff},
        {"load", {}, &S::download},
        {"waiting", {}, &S::listWaiting},
        {"info", {}, &S::info},
        {"resume", {}, &S::resume},
        {"get_limit", {}, &S::getLimit},
        {"bp_list", {}, &S::listBreakpoints},
        {"set", {{"values", Kind::Assignments}}, &S::setValues},
        {"get", {{"addresses", Kind::Addresses}}, &S::getValues},
        {"set_limit", {{"limit", Kind::Limit}}, &S::setLimit},
        {"status_create",
         {{"items", Kind::StatusItems}, {"first_pass", Kind::Flag, false}, path, db, di},
         &S::createStatusJob},
        {"status_install", {job}, withFlag(&S::placeStatusJob, true)},
        {"status_remove", {job}, withFlag(&S::placeStatusJob, false)},
        {"status_destroy", {job}, &S::destroyStatusJob},
        {"status_release", {jobs}, &S::releaseStatusJobs},
        {"bp_create",
         {{"address", Kind::CodeAddress}, {"once", Kind::Flag, false}, path, db, di},
         &S::createBreakpoint},
        {"bp_install", {job}, withFlag(&S::placeBreakpoint, true)},
        {"bp_remove", {job}, withFlag(&S::placeBreakpoint, false)},
        {"bp_destroy", {job}, &S::destroyBreakpoint},
        {"bp_release", {jobs}, withFlag(&S::setBreakpoints, true)},
        {"bp_block", {jobs}, withFlag(&S::setBreakpoints, false)},
        {"step",
         {{"address", Kind::CodeAddress}, {"into", Kind::Flag, false}, {"ends_cycle", Kind::Flag, false}},
         &S::step},
    };
    return kRequests;
}

Json ControllerService::handle(ClientId client, const Json& request)
{
    const auto refusal = [](const std::string& why) {
        Json answer = reply(kBadArgument);
        answer["error"] = why;
        return answer;
    };
    if (!request.is_object() || !request.contains("op") || !request["op"].is_string())
        return refusal("a request is an object whose 'op' names the operation");
    const std::string& operation = request["op"].get_ref<const std::string&>();
    const auto found = std::ranges::find(requests(), operation, &Request::operation);
    if (found == requests().end())
        return refusal(fmt::format("'op' names no operation: '{}'", operation));
    if (const std::optional<std::string> fault = requestFault(request, found->fields))
        return refusal(*fault);

    Json answer;
    try {
        if (const auto injected = injected_.find(operation); injected != injected_.end()) {
            answer = reply(injected->second);
            injected_.erase(injected);
        } else {
            answer = found->handler(*this, client, request);
        }
    } catch (const std::exception& error) {
        answer = refusal(error.what());
    }
    updateObserver();
    notifyState();
    return answer;
}

Json ControllerService::answerState(ClientId client, const Json&)
{
    Json answer = reply(kOk);
    answer["state"] = stateCode();
    // Whose test holds a halt: the asker's, another client's, or none, once the client that halted it has gone; and
    // in which block it stands.
    if (machine_.state() == controller::State::Halted) {
        answer["holder"] = haltClient_ == client ? "self" : clients_.contains(haltClient_) ? "other" : "gone";
        answer["block"] = objapi::toText(projectBlockOf(haltBlock_));
        // A function block runs in one call for each of its instances: the halted call is told by its instance.
        const std::vector<controller::CallInfo> calls = machine_.callStack();
        if (projectBlockOf(haltBlock_).kind == objapi::BlockKind::Fb && !calls.empty() && calls.back().diOnEntry != 0)
            answer["instance"] = objapi::toText({objapi::BlockKind::Db, calls.back().diOnEntry});
    }
    if (machine_.fault())
        answer["fault"] = describe(*machine_.fault());
    // A start clears the fault that stopped the controller, but not the trace of it: the last fault stays until
    // another comes.
    if (lastFault_)
        answer["lastFault"] = describe(*lastFault_);
    // The blocks that the tests of other clients watch: a switch-off ends those tests, which the asker may tell.
    Json tested = Json::array();
    const auto addTested = [&](ClientId owner, BlockId block) {
        const std::string name = objapi::toText(projectBlockOf(block));
        if (owner != client && clients_.contains(owner) && std::ranges::find(tested, Json(name)) == tested.end())
            tested.push_back(name);
    };
    for (const auto& [id, job] : statusJobs_) {
        if (job.isInstalled)
            addTested(job.client, job.block);
    }
    for (const auto& [id, breakpoint] : breakpoints_) {
        if (breakpoint.isInstalled)
            addTested(breakpoint.client, breakpoint.position.block);
    }
    answer["tested"] = std::move(tested);
    return answer;
}

Json ControllerService::watch(ClientId client, const Json&)
{
    watchers_[client] = true;
    return reply(kOk);
}

Json ControllerService::run(ClientId, const Json&)
{
    if (machine_.state() == controller::State::Stopped) {
        machine_.start();
        nextCycle_ = now_;
        // The start-up and the first cycle run before the answer, so that a fault in them is known to whoever
        // asks the state next.
        runCycles(now_);
    } else if (machine_.state() == controller::State::Halted) {
        return resumeFromHalt();
    }
    return reply(kOk);
}

Json ControllerService::stop(ClientId, const Json&)
{
    machine_.stop();
    step_.reset();
    return reply(kOk);
}

Json ControllerService::reset(ClientId, const Json&)
{
    // The memory is cleared, and each data block takes the start values of the one loaded; the blocks that wait in the
    // station wait on, for a download to load them after it has asked.
    machine_ = controller::Machine();
    step_.reset();
    // A fault from before the reset is of a run that is gone: shown as the last fault at a later halt, it would read
    // as the cause of that halt.
    lastFault_.reset();
    for (const auto& [name, content] : held_)
        loadContent(machine_, name, content);
    slotWidths_.clear();
    // What the status jobs gathered was read from the memory that is gone: a result delivered after the reset would
    // give it as values that the controller no longer holds.
    for (auto& [id, job] : statusJobs_) {
        job.invocation = 0;
        std::ranges::fill(job.samples, std::nullopt);
        std::ranges::fill(job.lastRuns, std::nullopt);
    }
    ++resets_;
    return reply(kOk);
}

Json ControllerService::goOff(ClientId, const Json&)
{
    isOff_ = true;
    return reply(kOk);
}

Json ControllerService::setLimit(ClientId, const Json& request)
{
    breakpointLimit_ = request.at("limit").get<uint32_t>();
    return reply(kOk);
}

Json ControllerService::getLimit(ClientId, const Json&)
{
    Json answer = reply(kOk);
    answer["limit"] = breakpointLimit_;
    return answer;
}

Json ControllerService::info(ClientId, const Json&)
{
    Json answer = reply(kOk);
    answer["pid"] = static_cast<int64_t>(getpid());
    answer["resets"] = resets_;
    // Its clients check that it serves the project they mean, since an environment number may pass to another
    // folder when the home's list of projects is made anew.
    answer["folder"] = objapi::folderOf(station_).string();
    // The project's own name goes with its file when the folder is moved or renamed: it tells whose controller is
    // left running for a folder where no project is now.
    answer["project"] = project_;
    return answer;
}

Json ControllerService::placeStatusJob(ClientId client, const Json& request, bool isInstalled)
{
    const auto found = findJobOf(statusJobs_, client, request);
    if (found == statusJobs_.end())
        return reply(kBadHandle);
    found->second.isInstalled = isInstalled;
    found->second.isArmed = false;
    return reply(kOk);
}

Json ControllerService::destroyStatusJob(ClientId client, const Json& request)
{
    return destroyJobOf(statusJobs_, client, request);
}

Json ControllerService::placeBreakpoint(ClientId client, const Json& request, bool isInstalled)
{
    const auto found = findJobOf(breakpoints_, client, request);
    if (found == breakpoints_.end())
        return reply(kBadHandle);
    if (isInstalled && !found->second.isInstalled && armedBreakpoints() >= breakpointLimit_)
        return reply(kTooManyBreakpoints);
    found->second.isInstalled = isInstalled;
    return reply(kOk);
}

Json ControllerService::destroyBreakpoint(ClientId client, const Json& request)
{
    return destroyJobOf(breakpoints_, client, request);
}

Json ControllerService::listBreakpoints(ClientId client, const Json&)
{
    Json answer = reply(kOk);
    answer["jobs"] = Json::array();
    for (const auto& [id, breakpoint] : breakpoints_) {
        if (breakpoint.client == client && breakpoint.isInstalled && breakpoint.isArmed && !breakpoint.isSpent)
            answer["jobs"].push_back(id);
    }
    return answer;
}

Json ControllerService::resume(ClientId, const Json&)
{
    return resumeFromHalt();
}

Json ControllerService::createStatusJob(ClientId client, const Json& request)
{
    if (auto refusal = refusalBeyond(statusJobs_, client, kMaxStatusJobsPerClient, kTooManyStatusJobs, "status jobs"))
        return *std::move(refusal);
    StatusJob job;
    job.client = client;
    const Json& items = request.at("items");
    for (const Json& item : items) {
        const Position position = positionOf(item.at("address"));
        if (job.offsets.empty())
            job.block = position.block;
        job.offsets.push_back(position.offset);
        job.indices.push_back(item.at("index").get<uint16_t>());
    }
    if (job.offsets.empty() || !std::ranges::is_sorted(job.offsets))
        return reply(kBadArgument);
    job.isFirstPass = request.value("first_pass", true);
    job.filter = filterOf(request);
    job.samples.resize(job.offsets.size());
    job.lastRuns.resize(job.offsets.size());
    job.lastRunCalls.resize(job.offsets.size());

    Json answer = reply(kOk);
    answer["job"] = ++lastJob_;
    answer["last"] = job.indices.back();
    statusJobs_.emplace(lastJob_, std::move(job));
    return answer;
}

Json ControllerService::releaseStatusJobs(ClientId client, const Json& request)
{
    Status status = kOk;
    for (const Json& id : request.at("jobs")) {
        const auto found = statusJobs_.find(id.get<uint32_t>());
        if (found == statusJobs_.end() || found->second.client != client || !found->second.isInstalled) {
            status = kBadHandle;
            continue;
        }
        StatusJob& job = found->second;
        job.isArmed = true;
        job.armedAt = now_;
        job.startedBeforeArming = lastInvocation_;
        job.invocation = job.refused = 0;
        std::ranges::fill(job.samples, std::nullopt);
    }
    return reply(status);
}

Json ControllerService::createBreakpoint(ClientId client, const Json& request)
{
    if (auto refusal =
            refusalBeyond(breakpoints_, client, kMaxBreakpointsPerClient, kTooManyBreakpointJobs, "breakpoints"))
        return *std::move(refusal);
    Breakpoint breakpoint;
    breakpoint.client = client;
    breakpoint.position = positionOf(request.at("address"));
    breakpoint.isOnce = request.value("once", false);
    breakpoint.filter = filterOf(request);
    breakpoints_.emplace(++lastJob_, breakpoint);
    Json answer = reply(kOk);
    answer["job"] = lastJob_;
    return answer;
}

Json ControllerService::setBreakpoints(ClientId client, const Json& request, bool armed)
{
    Status status = kOk;
    for (const Json& id : request.at("jobs")) {
        const auto found = breakpoints_.find(id.get<uint32_t>());
        if (found == breakpoints_.end() || found->second.client != client || !found->second.isInstalled)
            status = kBadHandle;
        else
            found->second.isArmed = armed;
    }
    return reply(status);
}

size_t ControllerService::armedBreakpoints() const
{
    return std::ranges::count_if(breakpoints_,
                                 [](const auto& entry) { return entry.second.isInstalled && !entry.second.isSpent; });
}

Json ControllerService::step(ClientId client, const Json& request)
{
    if (machine_.state() != controller::State::Halted)
        return reply(kNotHalted);
    auto step = std::make_unique<Step>();
    step->client = client;
    step->item = positionOf(request.at("address"));
    step->isInto = request.value("into", false);
    if (request.value("ends_cycle", false))
        return reply(kNoStepHere);

    const std::vector<controller::CallInfo> calls = machine_.callStack();
    const auto frame = std::find_if(calls.rbegin(), calls.rend(), [&](const controller::CallInfo& call) {
        return call.position.block == step->item.block;
    });
    if (frame != calls.rend())
        step->invocation = frame->invocation;
    step->job = ++lastJob_;
    step_ = std::move(step);
    machine_.resume();

    Json answer = reply(kOk);
    answer["job"] = lastJob_;
    return answer;
}

Json ControllerService::resumeFromHalt()
{
    if (machine_.state() != controller::State::Halted)
        return reply(kNotHalted);
    step_.reset();
    machine_.resume();
    return reply(kOk);
}

bool ControllerService::isLoadedAsStored(const objapi::BlockName& name,
                                         const std::map<objapi::BlockName, std::vector<uint8_t>>& code) const
{
    const auto loaded = loadedCode_.find(name);
    const auto stored = code.find(name);
    return loaded != loadedCode_.end() && stored != code.end() && loaded->second == stored->second;
}

// A halted controller loads nothing: it says so, and still names what waits, which a test must not take for what runs.
Json ControllerService::listWaiting(ClientId, const Json&)
{
    Json waiting = Json::array();
    Json reset = Json::array();
    const std::map<objapi::BlockName, std::vector<uint8_t>> code = codeOfBlocks(station_);
    for (const auto& [name, bytes] : code) {
        if (isLoadedAsStored(name, code))
            continue;
        waiting.push_back(objapi::toText(name));
        if (!controllerBlockOf(name) && loadedCode_.contains(name))
            reset.push_back(objapi::toText(name));
    }
    Json answer = reply(machine_.state() == controller::State::Halted ? kHalted : kOk);
    answer["waiting"] = std::move(waiting);
    answer["reset"] = std::move(reset);
    return answer;
}

Json ControllerService::download(ClientId client, const Json&)
{
    if (machine_.state() == controller::State::Halted)
        return reply(kHalted);
    std::map<objapi::BlockName, std::vector<uint8_t>> code = codeOfBlocks(station_);
    std::vector<BlockId> replaced;
    std::vector<objapi::BlockName> replacedNames;
    // A data block that is loaded again starts from its start values; one that is as it was keeps its values.
    Json reset = Json::array();
    for (HObject block : objapi::linkedObjects(station_, objapi::relation::kBlocks)) {
        const auto name = objapi::blockNameOf(block);
        const auto loaded = name ? loadedCode_.find(*name) : loadedCode_.end();
        if (name && isLoadedAsStored(*name, code))
            continue;
        load(block);
        if (const auto id = name ? controllerBlockOf(*name) : std::nullopt) {
            replaced.push_back(*id);
            replacedNames.push_back(*name);
        } else if (loaded != loadedCode_.end())
            reset.push_back(objapi::toText(*name));
    }
    loadedCode_ = std::move(code);
    slotWidths_.clear();
    const std::vector<BlockId> tested = dropJobsOf(replaced, client);
    runNewBlocks();
    Json answer = reply(kOk);
    answer["replaced"] = replaced.size();
    answer["reset"] = std::move(reset);
    // The blocks whose tests by other clients the load has ended, as they are told of it.
    answer["ended"] = Json::array();
    for (size_t index = 0; index < replaced.size(); ++index) {
        if (std::ranges::find(tested, replaced[index]) != tested.end())
            answer["ended"].push_back(objapi::toText(replacedNames[index]));
    }
    return answer;
}

void ControllerService::load(HObject block)
{
    std::optional<BlockContent> content = contentOf(block);
    if (!content)
        return;
    const objapi::BlockName name = *objapi::blockNameOf(block);
    loadContent(machine_, name, *content);
    held_[name] = std::move(*content);
}

void ControllerService::runNewBlocks()
{
    if (machine_.state() != controller::State::Running)
        return;
    // A cycle of the new blocks runs before the answer, as after a run, so that a fault in it is known to whoever
    // asks the state next. The controller's time goes by cycles, so the program sees no difference.
    nextCycle_ = now_;
    runCycles(now_);
}

std::vector<BlockId> ControllerService::dropJobsOf(const std::vector<BlockId>& replaced, ClientId loading)
{
    std::vector<BlockId> tested;
    const auto isReplaced = [&](BlockId block) { return std::ranges::find(replaced, block) != replaced.end(); };
    const auto tellReplaced = [&](ClientId owner, const char* event, uint32_t id, BlockId block) {
        if (const auto client = clients_.find(owner); client != clients_.end())
            client->second(Json{{"event", event}, {"job", id}, {"status", kBlockReplaced}});
        if (owner != loading && std::ranges::find(tested, block) == tested.end())
            tested.push_back(block);
    };
    // A test that waits at a breakpoint hears of the replacement as a monitoring one does, not only when it halts.
    std::erase_if(breakpoints_, [&](const auto& entry) {
        const auto& [id, breakpoint] = entry;
        if (!isReplaced(breakpoint.position.block))
            return false;
        if (breakpoint.isInstalled)
            tellReplaced(breakpoint.client, "break", id, breakpoint.position.block);
        return true;
    });
    for (auto& [id, job] : statusJobs_) {
        if (!isReplaced(job.block) || !job.isInstalled)
            continue;
        job.isInstalled = job.isArmed = false;
        tellReplaced(job.client, "status", id, job.block);
    }
    return tested;
}

Json ControllerService::setValues(ClientId, const Json& request)
{
    // All or none: every address is read before the first is written.
    std::vector<controller::Assignment> assignments;
    for (const Json& text : request.at("values")) {
        assignments.push_back(controller::parseAssignment(text.get<std::string>()));
        controller::readVariable(machine_, assignments.back().address);
    }
    for (const controller::Assignment& assignment : assignments)
        writeVariable(machine_, assignment);
    return reply(kOk);
}

Json ControllerService::getValues(ClientId, const Json& request)
{
    Json answer = reply(kOk);
    answer["values"] = Json::array();
    for (const Json& address : request.at("addresses"))
        answer["values"].push_back(variableText(machine_, controller::parseAddress(address.get<std::string>())));
    return answer;
}

uint16_t ControllerService::instanceOfTheCall() const
{
    const std::vector<controller::CallInfo> calls = machine_.callStack();
    if (calls.empty() || projectBlockOf(calls.back().position.block).kind != objapi::BlockKind::Fb)
        return 0;
    return calls.back().diOnEntry;
}

bool ControllerService::matches(const Filter& filter) const
{
    if (filter.path.empty() && !filter.db && !filter.di)
        return true;
    const std::vector<controller::CallInfo> calls = machine_.callStack();
    if (calls.size() < filter.path.size() || calls.empty())
        return false;
    const size_t first = calls.size() - filter.path.size();
    for (size_t i = 0; i < filter.path.size(); ++i) {
        if (calls[first + i].position.block != filter.path[i])
            return false;
    }
    return (!filter.db || calls.back().dbOnEntry == *filter.db) && (!filter.di || calls.back().diOnEntry == *filter.di);
}

// A step that began before the block's first statement, as a step into does, reaches the statement that it is to run
// after the block's entry: a breakpoint there would halt again where the step stood, and the step would run nothing.
bool ControllerService::isTheStepsOwnItem(const Position& position) const
{
    if (!step_ || step_->isDone || !step_->invocation || position != step_->item)
        return false;
    const std::vector<controller::CallInfo> calls = machine_.callStack();
    return !calls.empty() && calls.back().invocation == *step_->invocation;
}

Verdict ControllerService::beforeItem(const Position& position)
{
    if (step_ && step_->isDone) {
        const Step done = *std::exchange(step_, nullptr);
        sendHalt(done.client, done.job, position, done.item, done.hasLeftBlock);
        return Verdict::Halt;
    }
    if (step_ && step_->isInto && position.offset == 0) {
        const std::vector<controller::CallInfo> calls = machine_.callStack();
        if (calls.size() >= 2 && calls.end()[-2].invocation == step_->invocation) {
            const Step done = *std::exchange(step_, nullptr);
            sendHalt(done.client, done.job, position, done.item, false);
            return Verdict::Halt;
        }
    }
    for (auto& [id, breakpoint] : breakpoints_) {
        if (breakpoint.position != position || !breakpoint.isInstalled || !breakpoint.isArmed || breakpoint.isSpent ||
            !matches(breakpoint.filter) || isTheStepsOwnItem(position))
            continue;
        breakpoint.isSpent = breakpoint.isOnce;
        step_.reset();
        sendHalt(breakpoint.client, id, position, std::nullopt, false);
        return Verdict::Halt;
    }
    return Verdict::Continue;
}

controller::Sample ControllerService::withFormalWidth(const controller::Sample& sample)
{
    auto widths = slotWidths_.find(sample.slot->callee);
    if (widths == slotWidths_.end()) {
        const HObject callee = objapi::findBlock(station_, projectBlockOf(sample.slot->callee));
        widths =
            slotWidths_.emplace(sample.slot->callee, callee ? slotWidthsOf(callee) : std::vector<SlotWidth>{}).first;
    }
    controller::Sample cut = sample;
    if (sample.slot->position >= 1 && sample.slot->position <= widths->second.size())
        cut.value = slotValue(widths->second[sample.slot->position - 1], sample.value, sample.statusBit);
    return cut;
}

Verdict ControllerService::afterItem(const controller::Sample& observed)
{
    const controller::Sample sample = observed.slot ? withFormalWidth(observed) : observed;
    lastItem_ = {sample.statusBit, sample.value};
    lastInvocation_ = std::max(lastInvocation_, sample.invocation);
    for (auto& [id, job] : statusJobs_) {
        if (job.block != sample.position.block || !job.isInstalled)
            continue;
        if (job.isArmed && now_ >= job.notBefore)
            this->sample(job, sample);
        else
            keepLastRun(job, sample);
    }
    if (!step_ || step_->isDone || sample.position.block != step_->item.block)
        return Verdict::Continue;
    if (!step_->invocation)
        step_->invocation = sample.invocation;
    if (sample.invocation != *step_->invocation)
        return Verdict::Continue;

    const uint32_t target = step_->item.offset;
    const uint32_t offset = sample.position.offset;
    const bool leaves = !sample.next || sample.next->block != sample.position.block;
    const bool passes = !leaves && offset < target && sample.next->offset > target;
    step_->isDone = offset == target || passes || leaves;
    step_->hasLeftBlock = leaves;
    return Verdict::Continue;
}

void ControllerService::sample(StatusJob& job, const controller::Sample& sample)
{
    if (job.invocation != sample.invocation) {
        if (job.invocation != 0 || job.refused == sample.invocation)
            return;
        if (!matches(job.filter)) {
            job.refused = sample.invocation;
            return;
        }
        job.invocation = sample.invocation;
        job.instance = instanceOfTheCall();
    }
    const auto found = std::ranges::lower_bound(job.offsets, sample.position.offset);
    if (found == job.offsets.end() || *found != sample.position.offset)
        return;
    auto& slot = job.samples[found - job.offsets.begin()];
    if (slot && job.isFirstPass)
        return;
    slot = Json::array({sample.statusBit ? kAlistOperandBit : 0, sample.value, sample.elementWord});
}

void ControllerService::keepLastRun(StatusJob& job, const controller::Sample& sample)
{
    if (job.skipped != sample.invocation) {
        job.skipped = sample.invocation;
        const bool isFirstOfCycle = !job.hasSkippedCycle || job.skippedCycle != cycles_;
        job.isSkippedMatching = isFirstOfCycle && matches(job.filter);
        if (job.isSkippedMatching) {
            job.skippedCycle = cycles_;
            job.hasSkippedCycle = true;
        }
    }
    if (!job.isSkippedMatching)
        return;
    const auto found = std::ranges::lower_bound(job.offsets, sample.position.offset);
    if (found == job.offsets.end() || *found != sample.position.offset)
        return;
    const auto item = static_cast<size_t>(found - job.offsets.begin());
    if (job.lastRuns[item] && job.lastRunCalls[item] == sample.invocation && job.isFirstPass)
        return;
    job.lastRuns[item] = Json::array({sample.statusBit ? kAlistOperandBit : 0, sample.value, sample.elementWord});
    job.lastRunCalls[item] = sample.invocation;
}

void ControllerService::deliver(uint32_t id, StatusJob& job)
{
    // An item that the sampled call did not reach, but a call since the last result did, gives that run, marked as
    // an earlier call's; not in a halt, where the halted call has yet to reach the items that it has not reached.
    // A stop ends the cycles: what the calls since the last result left is what the controller holds from now on.
    const bool givesLastRuns = machine_.state() != controller::State::Halted;
    Json items = Json::array();
    for (size_t i = 0; i < job.offsets.size(); ++i) {
        const bool isEarlier = !job.samples[i] && givesLastRuns && job.lastRuns[i];
        const auto& slot = isEarlier ? job.lastRuns[i] : job.samples[i];
        const uint8_t validity = isEarlier ? kAlistItemEarlierCall : slot ? kAlistItemRead : kAlistItemNotReached;
        items.push_back(slot ? Json::array({job.indices[i], validity, slot->at(0), slot->at(1), slot->at(2)})
                             : Json::array({job.indices[i], validity, 0, 0, 0}));
    }
    std::ranges::fill(job.lastRuns, std::nullopt);
    job.isArmed = false;
    // Results of a call come at most once an interval. A result that sampled no call holds nothing back: the call
    // that runs next is sampled, though it is only the short run between two halts of another test. Nor does the
    // rest of a call that was halted when the job was armed: the start of the next call, which runs before the next
    // halt of that test, is sampled too.
    if (job.invocation > job.startedBeforeArming)
        job.notBefore = now_ + kResultInterval;
    Json event{{"event", "status"}, {"job", id}, {"status", kOk}, {"items", std::move(items)}};
    // A function block runs in one call for each of its instances: the values are those of the sampled call's.
    if (job.invocation != 0 && job.instance != 0)
        event["instance"] = job.instance;
    if (const auto client = clients_.find(job.client); client != clients_.end())
        client->second(std::move(event));
}

void ControllerService::cycleEnded()
{
    ++cycles_;
    for (auto& [id, job] : statusJobs_) {
        if (job.isArmed && job.invocation != 0)
            deliver(id, job);
    }
}

// A job that sampled part of a call waits for the end of its cycle, which a halted or stopped controller never
// reaches: after the same time it delivers what that call has run so far, the items not reached invalid.
void ControllerService::deliverQuietJobs()
{
    const bool endsNoCycle = machine_.state() != controller::State::Running;
    for (auto& [id, job] : statusJobs_) {
        const bool isDue = job.isArmed && now_ >= job.armedAt + kResultInterval && now_ >= job.notBefore;
        if (isDue && (job.invocation == 0 || endsNoCycle))
            deliver(id, job);
    }
}

void ControllerService::sendHalt(ClientId client, uint32_t job, const Position& where,
                                 const std::optional<Position>& from, bool hasLeftBlock)
{
    haltClient_ = client;
    haltBlock_ = where.block;
    const auto sink = clients_.find(client);
    if (sink == clients_.end())
        return;
    Json event{{"event", "break"},          {"job", job},
               {"where", addressOf(where)}, {"from", from ? addressOf(*from) : Json::array({0, 0, 0})},
               {"left", hasLeftBlock},      {"bit", lastItem_.statusBit},
               {"value", lastItem_.value}};
    sink->second(event);
}

void ControllerService::updateObserver()
{
    const bool isNeeded =
        step_ || std::ranges::any_of(statusJobs_, [](const auto& entry) { return entry.second.isInstalled; }) ||
        std::ranges::any_of(breakpoints_, [](const auto& entry) { return entry.second.isInstalled; });
    machine_.setObserver(isNeeded ? this : nullptr);
}

void ControllerService::notifyState()
{
    const uint8_t state = stateCode();
    if (state == reportedState_)
        return;
    reportedState_ = state;
    for (const auto& [client, isWatching] : watchers_) {
        if (const auto sink = clients_.find(client); isWatching && sink != clients_.end())
            sink->second(Json{{"event", "state"}, {"state", state}});
    }
}

std::optional<int64_t> ControllerService::timeUntilCycle() const
{
    if (machine_.state() != controller::State::Running)
        return std::nullopt;
    return std::max<int64_t>(0, nextCycle_ - now_);
}

void ControllerService::runCycles(int64_t until)
{
    while (machine_.state() == controller::State::Running && nextCycle_ <= until) {
        now_ = std::max(now_, nextCycle_);
        controller::Outcome outcome = machine_.run();
        if (outcome == controller::Outcome::StartupEnded)
            outcome = machine_.run();
        if (outcome == controller::Outcome::CycleEnded) {
            machine_.advanceTime(kCycleMilliseconds);
            nextCycle_ += kCycleMilliseconds;
        }
        if (machine_.fault()) {
            lastFault_ = machine_.fault();
            forgetFaultedItem(machine_.fault()->position);
        }
        notifyState();
    }
}

// The item that faulted was abandoned: it left nothing. What a job holds of it is an earlier run's, which beside the
// values that the faulting call read would pass for what that call stored. The items after it keep their last run:
// it is what the memory holds of them, the faulting call having reached none of them. Those of the faulting
// statement itself lie on the faulted access's line, where the block window shows no value in their place.
void ControllerService::forgetFaultedItem(const controller::Position& where)
{
    for (auto& [id, job] : statusJobs_) {
        if (job.block != where.block)
            continue;
        const auto found = std::ranges::lower_bound(job.offsets, where.offset);
        if (found == job.offsets.end() || *found != where.offset)
            continue;
        const auto item = static_cast<size_t>(found - job.offsets.begin());
        job.samples[item].reset();
        job.lastRuns[item].reset();
    }
}

void ControllerService::advance(int64_t milliseconds)
{
    const int64_t until = now_ + milliseconds;
    runCycles(until);
    now_ = until;
    if (machine_.state() != controller::State::Running)
        nextCycle_ = now_;
    deliverQuietJobs();
    updateObserver();
    notifyState();
}

} // namespace compif::online
