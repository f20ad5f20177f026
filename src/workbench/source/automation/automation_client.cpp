// Reaching the workbench: connect, or start it for automation and wait for its socket.
#include "workbench/source/automation/automation_client.h"

#include "host/code_page.h"
#include "host/detached_streams.h"
#include "host/local_socket.h"
#include "host/modules.h"
#include "workbench/source/automation/automation_protocol.h"

#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Each request becomes one line of JSON that exchange() sends over the socket, reading lines back
// until one is no waiting notice. call() turns that reply into a number, or into nothing with the
// reason in `error`. PrintFailure() and OpenSources() need text and lists, so they parse the reply
// themselves and leave `error` and `why` untouched. Clients come from connect(), which also
// records whether the workbench was there before.
extern char** environ;

namespace workbench {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// With a sleep of 50 ms between tries, 30 s allow 600 tries.
constexpr auto kStartPatience = 30s;
constexpr auto kPollInterval = 50ms;

/// The child, or -1.
pid_t startWorkbench(const std::string& program, std::string& why)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    // Without a display Qt has no screen to open windows on, so the child gets the platform that
    // needs none.
    if (!hasDisplay())
        environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    // The pointers are taken only once the list of strings is complete: a growing vector moves its
    // strings, and the earlier pointers would dangle.
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    // The argument array wants writable characters, hence the copies.
    char embedding[] = "-Embedding";
    std::string programCopy = program;
    char* arguments[] = {programCopy.data(), embedding, nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Detached from the terminal of this client, whose signals must not end it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const host::DetachedStreams streams("workbench");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    streams.addTo(actions);
    pid_t child = -1;
    // The error number is the return value, not errno, and the program is taken as a path, without
    // a search through PATH.
    const int failure =
        posix_spawn(&child, program.c_str(), &actions, &attributes, arguments, environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) {
        why = "the workbench could not be started: " + program;
        return -1;
    }
    return child;
}

} // namespace

bool hasDisplay()
{
    // A variable that is set but empty counts as not set.
    const auto isSet = [](const char* name) { return getenv(name) && *getenv(name); };
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

std::unique_ptr<AutomationClient> AutomationClient::connect(std::string& why, const std::string& program)
{
    if (auto connection = host::LineConnection::connect(kAutomationSocket))
        return std::unique_ptr<AutomationClient>(new AutomationClient(std::move(connection), true));

    const pid_t child = startWorkbench(program.empty() ? (host::programFolder() / "workbench").string() : program, why);
    if (child < 0)
        return nullptr;
    // Only the sleeps are counted, and the first try comes before the first of them.
    for (auto waited = 0ms; waited < kStartPatience; waited += kPollInterval) {
        if (auto connection = host::LineConnection::connect(kAutomationSocket))
            return std::unique_ptr<AutomationClient>(new AutomationClient(std::move(connection), false));
        int status = 0;
        // With WNOHANG this gives 0 while the child runs, and its id once it has ended, which also
        // reaps it.
        if (waitpid(child, &status, WNOHANG) == child) {
            // Another start may have won the socket meanwhile.
            if (auto connection = host::LineConnection::connect(kAutomationSocket))
                return std::unique_ptr<AutomationClient>(new AutomationClient(std::move(connection), true));
            why = "the workbench ended at its start";
            return nullptr;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    why = "the workbench did not open its socket";
    return nullptr;
}

AutomationClient::AutomationClient(host::LineConnection connection, bool wasRunning)
    : connection_(std::make_unique<host::LineConnection>(std::move(connection))), wasRunning_(wasRunning)
{
}

// Defined here because the header only declares LineConnection, and the unique_ptr needs the
// complete type to delete it.
AutomationClient::~AutomationClient() = default;

std::optional<std::string> AutomationClient::exchange(const std::string& line)
{
    timedOut_ = false;
    // Sending waits without end; `patience` covers only the answer.
    if (!connection_->send(line) || !connection_->flush(host::kForever))
        return std::nullopt;
    // Questions of the workbench are modal, so a reply can take as long as the user does.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + patience;
    for (;;) {
        // The end is fixed once, so waiting notices do not prolong it. A rest of 0.4 ms rounds up
        // to 1 ms, and a passed end gives 0, since a negative value could be taken for waiting
        // without end.
        const auto left = patience == host::kForever
                              ? host::kForever
                              : std::max(0ms, std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()));
        std::optional<std::string> reply = connection_->receive(left);
        if (!reply) {
            // A connection that still stands means the time ran out; otherwise the workbench has
            // gone.
            timedOut_ = static_cast<bool>(*connection_);
            return std::nullopt;
        }
        const std::optional<WaitingNotice> notice = waitingNoticeOf(*reply);
        if (!notice)
            return reply;
        if (onWaiting)
            onWaiting(*notice);
    }
}

std::optional<int32_t> AutomationClient::call(const std::string& line)
{
    const std::optional<std::string> reply = exchange(line);
    if (!reply) {
        error = timedOut_ ? "the workbench gave no answer in time" : "the workbench has gone";
        return std::nullopt;
    }
    // With false as the last argument, malformed text gives a discarded value instead of an
    // exception, and the is_object() tests below then fail.
    const json answer = json::parse(*reply, nullptr, false);
    // Emptied when the answer has no reason, so that none is left from an earlier request.
    why = answer.is_object() && answer.contains("why") && answer["why"].is_string() ? answer["why"].get<std::string>()
                                                                                    : std::string();
    if (answer.is_object() && answer.contains("result") && answer["result"].is_number_integer())
        return answer["result"].get<int32_t>();
    // {"result":4096} has returned 4096 above; {"error":"busy"} puts "busy" here with its quotes,
    // as dump() writes JSON. Any other reply is kept whole.
    error = answer.is_object() && answer.contains("error") ? answer["error"].dump() : *reply;
    return std::nullopt;
}

namespace {

// The receiver gets these six by position, not by name, so their order matters.
json identityOf(const objapi::Identity& object)
{
    return json::array({object.ObjType, object.ObjID, object.UnitType, object.UnitID, object.EnvType, object.EnvID});
}

std::string requestLine(const char* method, const json& arguments)
{
    // Without indentation, and with line breaks in strings escaped, the request stays one line.
    // Invalid UTF-8 is replaced, where the default would throw.
    return json{{"method", method}, {"args", arguments}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

std::optional<int32_t> AutomationClient::SetParam(const objapi::Identity& object, std::string_view verb, int32_t count,
                                                  std::string_view parameter, std::string_view pathText, int32_t flags)
{
    json arguments = identityOf(object);
    // These follow the six identity values, which makes twelve; the fixed 0 holds a place between
    // parameter and path text that no caller sets.
    for (const json& value : {json(host::toUtf8(verb)), json(count), json(host::toUtf8(parameter)), json(0),
                              json(host::toUtf8(pathText)), json(flags)})
        arguments.push_back(value);
    return call(requestLine("SetParam", arguments));
}

std::optional<int32_t> AutomationClient::SetObjectArray(const objapi::Identity& object)
{
    return call(requestLine("SetObjectArray", identityOf(object)));
}

std::optional<int32_t> AutomationClient::PrintToFile(std::string_view file)
{
    return call(requestLine("PrintToFile", json::array({host::toUtf8(file)})));
}

std::optional<AutomationClient::PrintReport> AutomationClient::PrintFailure()
{
    const std::optional<std::string> reply = exchange(requestLine("PrintFailure", json::array()));
    // Without a reply this is a JSON null, which fails the object test like a malformed one.
    const json answer = reply ? json::parse(*reply, nullptr, false) : json();
    if (!answer.is_object() || !answer.contains("text") || !answer["text"].is_string())
        return std::nullopt;
    // A missing or non-boolean value counts as false; the type is tested first because converting
    // another type throws.
    const json unsaved = answer.value("unsaved", json(false));
    return PrintReport{.failure = answer["text"].get<std::string>(), .isUnsavedText = unsaved.is_boolean() && unsaved};
}

namespace {

// A missing key or a value that is no array gives an empty list, and entries that are not strings
// are skipped.
std::vector<std::string> namesIn(const json& answer, const char* key)
{
    std::vector<std::string> names;
    if (!answer.contains(key) || !answer[key].is_array())
        return names;
    for (const json& name : answer[key]) {
        if (name.is_string())
            names.push_back(name.get<std::string>());
    }
    return names;
}

} // namespace

std::optional<AutomationClient::OpenSourceNames> AutomationClient::OpenSources(const objapi::Identity& besides)
{
    const std::optional<std::string> reply = exchange(requestLine("OpenSources", identityOf(besides)));
    const json answer = reply ? json::parse(*reply, nullptr, false) : json();
    // Only `names` is required; without `underBreakpointTest` that list is just empty.
    if (!answer.is_object() || !answer.contains("names") || !answer["names"].is_array())
        return std::nullopt;
    return OpenSourceNames{.names = namesIn(answer, "names"),
                           .underBreakpointTest = namesIn(answer, "underBreakpointTest")};
}

} // namespace workbench
