// The request document's calls: a request names an object by its identity and a verb, and the call hands it to the
// worker of that verb; the follow-up calls bring the objects of a list one at a time. Every request puts back what it
// changed when it ends.
#include "workbench/source/automation/automation.h"

#include "host/ascii.h"
#include "host/scope_guard.h"
#include "suite/objapi/trace.h"
#include "workbench/app/application.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/logging.h"
#include "workbench/source/automation/attendance.h"
#include "workbench/source/automation/automation_steps.h"
#include "workbench/source/document/document.h"
#include "workbench/source/print/print_layout.h"

#include <optional>

using namespace objapi;

namespace workbench {
namespace {

namespace result = request_result;
using namespace request_steps;

constexpr langres::TextId kUnknownManyVerb = 32235;
constexpr int32_t kRequestTraceCapacity = 20;

/// The trace buffer that SetParam makes active; it goes with the next request or the connection.
class RequestTraceBuffer {
public:
    ~RequestTraceBuffer() { release(); }

    void renew()
    {
        release();
        buffer_ = AUTCreateTraceBuffer(kRequestTraceCapacity, kTraceBufferNormal);
        if (!buffer_)
            logObjectFailure();
        else
            previous_ = AUTSetActiveTraceBuffer(buffer_);
    }

    void release()
    {
        if (!buffer_)
            return;
        if (AUTGetActiveTraceBuffer() == buffer_)
            AUTSetActiveTraceBuffer(previous_);
        AUTDeleteTraceBuffer(std::exchange(buffer_, 0));
    }

private:
    HTraceBuffer buffer_ = 0;
    HTraceBuffer previous_ = 0;
};

RequestTraceBuffer requestTraceBuffer;

} // namespace

RequestDocument::~RequestDocument()
{
    endRequest();
    automation().printFile.clear();
    requestTraceBuffer.release();
}

void RequestDocument::endRequest()
{
    AutomationRecord& record = automation();
    if (theApp.state.automationState == AutomationState::MakeBlock && record.requestDocument)
        closeIfOpenedForMake(*record.requestDocument);
    // A print server that went before its print objects drives no print of the document.
    if (theApp.state.automationState == AutomationState::PrintDescribed && record.requestDocument)
        record.requestDocument->printLayout().forPrintServer = false;
    theApp.state.automationState = AutomationState::Idle;
    record.requestDocument = nullptr;
    record.objectCount = record.itemCount = 0;
    restoreMakeOptions();
    record.silentLeft = false;
    theApp.state.quietAutomation = false;
    theApp.state.showProgress = true;
    setOwnership(false);
}

int32_t RequestDocument::SetParam(const Identity& object, std::string_view verb, int32_t count,
                                  std::string_view parameter, std::string_view pathText, int32_t flags)
{
    const WaitCursor wait;
    AutomationRecord& record = automation();
    automationResult_ = result::kDone;
    requestDone_ = true;
    requestTraceBuffer.renew();
    // Whatever the request does, the members that it sets do not outlive it.
    const host::ScopeGuard endOfCall([&record] { theApp.state.quietAutomation = record.silentLeft = false; });
    theApp.state.quietAutomation = flags & request_flag::kSilent;
    if (count != 0) {
        record.requestDocument = nullptr;
        record.objectCount = 0;
        record.itemCount = count;
    }

    const auto is = [verb](const char* name) { return host::equalsIgnoringCase(verb, name); };
    const bool isMake = is("MAKE");
    if (!is("EDIT") && !is("PRINT") && !is("COMPILE") && !is("XREF") && !isMake && !is("MAKEEDIT"))
        return result::kFailed;
    if (isMake)
        theApp.state.quietAutomation = true;
    if (!theApp.state.quietAutomation || (flags & request_flag::kShowWindow))
        window().ShowMainWindow();

    if (is("EDIT")) {
        theApp.state.automationState = AutomationState::Edit;
        return editWorker(object, parameter, pathText);
    }
    if (is("PRINT")) {
        theApp.state.automationState = AutomationState::Print;
        return printWorker(object, parameter, pathText, flags);
    }
    if (is("COMPILE")) {
        theApp.state.automationState = AutomationState::Compile;
        return compileWorker(object, parameter, pathText, flags);
    }
    if (is("XREF"))
        return xrefQuestion(object, parameter, pathText, flags);
    if (isMake) {
        theApp.state.automationState = AutomationState::MakeBlock;
        const int32_t made = count != 0 ? makeStartWorker(object, parameter, pathText, flags)
                                        : makeWorker(object, parameter, pathText, flags);
        if (made != result::kDone) {
            endRequest();
            automationResult_ = made;
        }
        return made;
    }
    theApp.state.automationState = AutomationState::Compile;
    return makeEditWorker(object, parameter, pathText);
}

int32_t RequestDocument::SetManyParam(int32_t objectCount, std::string_view verb, int32_t itemCount,
                                      std::string_view parameter, int32_t flags)
{
    AutomationRecord& record = automation();
    requestDone_ = true;
    // Silent lasts for the objects that follow, until the next call changes it; the workbench is not silent between
    // the calls.
    const host::ScopeGuard endOfCall([] { theApp.state.quietAutomation = false; });
    theApp.state.quietAutomation = record.silentLeft = flags & request_flag::kSilent;
    window().ShowMainWindow();
    if (objectCount != 0 || itemCount != 0) {
        record.requestDocument = nullptr;
        record.objectCount = objectCount;
        record.itemCount = itemCount;
    }
    const auto is = [verb](const char* name) { return host::equalsIgnoringCase(verb, name); };
    if (is("COMPILE") || is("XREF")) {
        if (is("XREF"))
            user().raiseMainWindow();
        theApp.state.automationState = is("COMPILE") ? AutomationState::Compile : AutomationState::Xref;
        record.parameterText = parameter;
        record.flagsCopy = flags;
    } else {
        // The window has been shown for a list that is not silent, and the box goes to the person there; a silent
        // list leaves the window hidden, where nobody would see the box that the client then waits for.
        std::optional<AskingThePerson> asking;
        if (!(flags & request_flag::kSilent))
            asking.emplace();
        theApp.state.quietAutomation = false;
        user().tell(langres::text(kApplicationName), langres::format(kUnknownManyVerb, verb));
    }
    return result::kDone;
}

int32_t RequestDocument::SetObjectArray(const Identity& object)
{
    AutomationRecord& record = automation();
    requestDone_ = true;
    // A request that counted no objects goes on until the next one.
    const auto countDown = [&record] {
        if (--record.objectCount == 0)
            theApp.state.automationState = AutomationState::Idle;
    };
    switch (theApp.state.automationState) {
    case AutomationState::Compile:
        if (!isSource(object))
            return result::kDone;
        theApp.state.quietAutomation = record.silentLeft;
        compileWorker(object, record.parameterText, {}, record.flagsCopy);
        theApp.state.quietAutomation = false;
        countDown();
        return result::kDone;
    case AutomationState::Xref: {
        if (!isSource(object))
            return result::kDone;
        theApp.state.quietAutomation = record.silentLeft;
        const int32_t answer = xrefWorker(object, {}, record.flagsCopy);
        theApp.state.quietAutomation = false;
        countDown();
        return answer;
    }
    case AutomationState::Print: return result::kDone;
    case AutomationState::PrintDescribed: return printStep(object);
    case AutomationState::Edit:
    case AutomationState::EditAtAddress: return showBlock(object);
    case AutomationState::EditPositioned: theApp.state.automationState = AutomationState::Idle; return result::kDone;
    case AutomationState::MakeBlock: return makeBlock(object);
    case AutomationState::Idle: break;
    }
    return automationResult_;
}

} // namespace workbench
