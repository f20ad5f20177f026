// The worker of PRINT: the source is printed on the connection's printer, or, for a print server, once the print
// objects with their description have arrived, in a preview when one of them asks for it.
#include "workbench/source/automation/automation.h"

#include "workbench/app/application.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/automation/automation_steps.h"
#include "workbench/source/document/document.h"

using namespace objapi;

namespace workbench {
namespace {

namespace result = request_result;
using namespace request_steps;

/// Of a print object: non-zero asks for a preview instead of a print.
constexpr int32_t kPreviewAttribute = 1203;

bool isPreviewAsked(const std::vector<Identity>& printObjects)
{
    const CurrentSetGuard current;
    const ScopedSet set(set_mode::kRead);
    for (const Identity& object : printObjects) {
        int32_t value = 0;
        if (const HObject handle = objectOf(object);
            handle && AUTGetLongAttribute(handle, kPreviewAttribute, &value) == kOk && value != 0)
            return true;
    }
    return false;
}

} // namespace

int32_t RequestDocument::printWorker(const Identity& object, std::string_view parameter, std::string_view pathText,
                                     int32_t flags)
{
    AutomationRecord& record = automation();
    setOwnership(!(flags & request_flag::kUserKeepsControl));
    const bool forPrintServer = flags & request_flag::kShowWindow;
    printObjects_.clear();
    printDescription_.reset();
    if (forPrintServer) {
        theApp.state.automationState = AutomationState::PrintDescribed;
        if (!parameter.empty())
            printDescription_ = readPrintDescription(parameter, currentPrintSettings());
    }
    if (!theApp.state.jobRunning)
        user().raiseMainWindow();

    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    if (record.automatedRun)
        applyOwnership();
    if (!document) {
        setOwnership(false);
        return result::kDone;
    }
    const bool wasOpen = document->GetPath().IsAlreadyOpen();
    record.requestDocument = document;
    if (forPrintServer) {
        if (flags & request_flag::kToFront)
            user().raiseMainWindow();
    } else {
        window().printNow(*document, false);
        if (theApp.state.jobRunning && !wasOpen)
            closeLater(*document);
        else
            record.leftOpen = true;
    }
    setOwnership(false);
    return result::kDone;
}

int32_t RequestDocument::printStep(const Identity& printObject)
{
    AutomationRecord& record = automation();
    --record.itemCount;
    if (printObject.ObjType == type::kPrintObject)
        printObjects_.push_back(printObject);
    CMrvQuelleDoc* document = record.requestDocument;
    if (record.itemCount > 0 || !document)
        return result::kDone;

    const PrintSettings saved = currentPrintSettings();
    if (printDescription_)
        applyPrintSettings(*printDescription_);
    const bool preview = isPreviewAsked(printObjects_);
    window().printNow(*document, preview);
    applyPrintSettings(saved);
    window().parametersChanged();
    if (!preview && !document->GetPath().IsAlreadyOpen()) {
        closeLater(*document);
        theApp.state.automationState = AutomationState::Idle;
        theApp.state.quietAutomation = false;
    }
    return result::kDone;
}

} // namespace workbench
