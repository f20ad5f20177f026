// Reading the requests of a connection and calling the request document's methods with them.
#include "workbench/source/automation/automation_protocol.h"

#include "host/code_page.h"
#include "workbench/app/application.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace workbench {
namespace {

using nlohmann::json;

/// A request that cannot be served as it stands.
struct Malformed : std::runtime_error {
    using runtime_error::runtime_error;
};

// An identity takes six consecutive numbers in a request's arguments, so the values of a method
// that names an object begin after them.
constexpr size_t kIdentityLength = 6;

// Reads the positional arguments of one request from left to right, each call taking the next
// value. The constructor fixes how many there must be, and a branch of answer must then read no
// more than that count, because next() does not check the index again.
class Arguments {
public:
    // A list that is too long is refused like one that is too short, before any value is read.
    Arguments(const json& values, size_t count) : values_(values)
    {
        if (!values.is_array() || values.size() != count)
            throw Malformed("expected " + std::to_string(count) + " arguments");
    }

    // Takes both the signed and the unsigned spelling of 32 bits, so 4294967295 is accepted and
    // comes out as -1. A fraction such as 1.0 is not an integer to the JSON library and is
    // refused.
    int32_t number()
    {
        const json& value = next();
        // The index has already moved on when the message is built, so the first argument is
        // reported as argument 1.
        if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > UINT32_MAX)
            throw Malformed("argument " + std::to_string(index_) + " is not a 32-bit number");
        return static_cast<int32_t>(value.get<int64_t>());
    }

    /// In the application code page.
    std::string text()
    {
        const json& value = next();
        if (!value.is_string())
            throw Malformed("argument " + std::to_string(index_) + " is not a text");
        return host::fromUtf8(value.get<std::string>());
    }

    // The fields are filled in the order of this list, which is therefore the order of the six
    // numbers on the wire.
    objapi::Identity identity()
    {
        objapi::Identity object;
        for (int32_t* field :
             {&object.ObjType, &object.ObjID, &object.UnitType, &object.UnitID, &object.EnvType, &object.EnvID})
            *field = number();
        return object;
    }

private:
    const json& next() { return values_[index_++]; }

    // Only a reference is kept, so the JSON value must outlive this reader.
    const json& values_;
    size_t index_ = 0;
};

/// In the order of their windows, in UTF-8.
json namesOfOpenSources(const objapi::Identity& besides)
{
    // Starting from an explicit array makes the reply [] when no other source is open; a default
    // json value would be null.
    json names = json::array();
    for (const CMrvQuelleDoc* document : theSourceDocuments) {
        if (!(besides == document->GetPath().GetIdentity()))
            names.push_back(host::toUtf8(document->GetObjectName()));
    }
    return names;
}

/// Those whose window refuses to close, or asks first, because its breakpoint test holds breakpoints or a halt: End
/// Test in that window comes before closing it.
json namesUnderBreakpointTest(const objapi::Identity& besides)
{
    json names = json::array();
    for (CMrvQuelleDoc* document : theSourceDocuments) {
        const TestSession& session = document->testSession();
        const bool holdsTheClose =
            (session.GetTestState() == TestState::BreakpointTest && session.hasBreakpoints()) || session.holdsTheHalt();
        // The walk and the exclusion are those of namesOfOpenSources, so each name given here is
        // also in that list.
        if (holdsTheClose && !(besides == document->GetPath().GetIdentity()))
            names.push_back(host::toUtf8(document->GetObjectName()));
    }
    return names;
}

/// Also for a text that is not UTF-8.
std::string lineOf(const json& reply)
{
    // An indent of -1 keeps the reply on a single line, as line breaks inside texts are escaped.
    // The replace handler substitutes bytes that are not UTF-8, where the default handler would
    // throw.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

// Parses the line, picks the branch by the method's name and has Arguments check the values before
// the document is called. Malformed requests and JSON errors become an error reply; other
// exceptions go on to the caller.
std::string AutomationConnection::answer(std::string_view line)
{
    try {
        const json request = json::parse(line);
        // The key is tested before it is read because operator[] on a const json must not be given
        // a missing key.
        if (!request.is_object() || !request.contains("method") || !request["method"].is_string())
            throw Malformed("a request is an object with a method");
        const std::string method = request["method"];
        // Missing arguments count as an empty list, so {"method": "Raise"} is a complete request.
        const json& values = request.contains("args") ? request["args"] : json::array();
        int32_t result = 0;
        json reply;
        if (method == "SetParam") {
            Arguments arguments(values, kIdentityLength + 6);
            const objapi::Identity object = arguments.identity();
            const std::string verb = arguments.text();
            const int32_t count = arguments.number();
            const std::string parameter = arguments.text();
            // The value is not used, but reading it checks its type and moves on to the path
            // behind it.
            arguments.number();
            const std::string path = arguments.text();
            // Words left from before are taken away first, so that those found after the call
            // belong to this request.
            user().takeUnseenWords();
            result = document_.SetParam(object, verb, count, parameter, path, arguments.number());
            // Where no box said why the request failed, its client says it.
            if (std::string why = user().takeUnseenWords(); result == request_result::kFailed && !why.empty())
                reply["why"] = host::toUtf8(why);
        } else if (method == "SetObjectArray") {
            Arguments arguments(values, kIdentityLength);
            result = document_.SetObjectArray(arguments.identity());
        } else if (method == "SetManyParam") {
            // The values go into named variables first because C++ does not fix the order in which
            // the arguments of a call are evaluated; only the last one is read inside the call.
            Arguments arguments(values, 7);
            const int32_t objectCount = arguments.number();
            const std::string verb = arguments.text();
            const int32_t itemCount = arguments.number();
            const std::string parameter = arguments.text();
            arguments.number();
            arguments.text();
            result = document_.SetManyParam(objectCount, verb, itemCount, parameter, arguments.number());
        } else if (method == "Raise") {
            // A temporary reader whose only use is its check that no arguments came.
            Arguments(values, 0);
            if (raise)
                raise();
        } else if (method == "PrintToFile") {
            Arguments arguments(values, 1);
            const std::string file = arguments.text();
            // A relative path is answered with kFailed and leaves the previous print file and its
            // failure record as they were.
            result = std::filesystem::path(file).is_absolute() ? request_result::kDone : request_result::kFailed;
            if (result == request_result::kDone) {
                automation().printFile = file;
                automation().printFailure.clear();
                automation().printedUnsavedText = false;
            }
        } else if (method == "OpenSources") {
            Arguments arguments(values, kIdentityLength);
            const objapi::Identity besides = arguments.identity();
            reply["names"] = namesOfOpenSources(besides);
            reply["underBreakpointTest"] = namesUnderBreakpointTest(besides);
        } else if (method == "PrintFailure") {
            Arguments(values, 0);
            reply["text"] = automation().printFailure;
            reply["unsaved"] = automation().printedUnsavedText;
        } else {
            throw Malformed("no method " + method);
        }
        // Methods that set no result answer 0. The key also matters to waitingNoticeOf, which
        // takes no line with a result for a notice.
        reply["result"] = result;
        return lineOf(reply);
    } catch (const json::exception& failure) {
        return lineOf(json{{"error", std::string("not a request: ") + failure.what()}});
    } catch (const Malformed& failure) {
        return lineOf(json{{"error", failure.what()}});
    }
}

std::string waitingNotice(const WaitingNotice& notice)
{
    json line{{"waiting", "for an answer in the window"}, {"question", notice.question}};
    // Written only when true; waitingNoticeOf reads a missing key as false.
    if (notice.refuses)
        line["refuses"] = true;
    return lineOf(line);
}

std::optional<WaitingNotice> waitingNoticeOf(std::string_view line)
{
    // With exceptions turned off, an unreadable line gives a discarded value, which is not an
    // object and so ends in nullopt below.
    const json notice = json::parse(line, nullptr, false);
    if (!notice.is_object() || !notice.contains("waiting") || notice.contains("result"))
        return std::nullopt;
    // The default is a json value, so a question of the wrong type does not throw here:
    // {"waiting": "x", "question": 5} is still a notice, with an empty question.
    const json question = notice.value("question", json());
    const json refuses = notice.value("refuses", json());
    return WaitingNotice{question.is_string() ? question.get<std::string>() : std::string(),
                         refuses.is_boolean() && refuses.get<bool>()};
}

void AutomationConnection::takeLeftOver(std::string_view line)
{
    // Parsed without exceptions, so an unreadable line is dropped silently. A raise goes through
    // answer, which checks it as usual, and the reply is discarded.
    const json request = json::parse(line, nullptr, false);
    if (request.is_object() && request.value("method", json()) == "Raise")
        answer(line);
}

} // namespace workbench
