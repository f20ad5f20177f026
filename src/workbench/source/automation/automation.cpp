// The automation's process-wide state: the record of what a request spans over several calls, the window's part,
// the ownership of the run, and the steps that every request's worker shares: opening the requested object through
// the current path, showing it, and closing it once the running call has returned.
#include "workbench/source/automation/automation.h"

#include "host/message_port.h"
#include "host/scope_guard.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/trace.h"
#include "workbench/app/application.h"
#include "workbench/app/browsing_place.h"
#include "workbench/compile/logging.h"
#include "workbench/source/automation/automation_steps.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"

#include <charconv>

using namespace objapi;

namespace workbench {
namespace {

AutomationWindow plainWindow;
AutomationWindow* theWindow = &plainWindow;

void closeDocumentOf(const Identity& object)
{
    if (CMrvQuelleDoc* document = theApp.FindDocumentOf(object))
        document->OnCloseDocument();
}

/// Posted closes come here; a document that has gone meanwhile is no harm.
HWND closer()
{
    static const HWND endpoint = host::createEndpoint([](const host::Message& message) -> LRESULT {
        if (const auto* object = message.payloadAs<Identity>())
            closeDocumentOf(*object);
        return 0;
    });
    return endpoint;
}

} // namespace

namespace request_steps {

AutomationWindow& window()
{
    return *theWindow;
}

bool isSource(const Identity& object)
{
    return object.ObjType == type::kSource || object.ObjType == kSecondSourceType;
}

int32_t numberOf(std::string_view word, int base)
{
    int32_t value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value, base);
    return value;
}

std::string_view wordAt(const std::vector<std::string_view>& words, size_t index)
{
    return index < words.size() ? words[index] : std::string_view();
}

void logObjectFailure()
{
    AUTLogError("MRV", catalogue::kInternalError, catalogue::kInternalError, kSeverityShow, nullptr);
}

/// The ownership of the run: while the client owns it, a compile collects its messages itself.
void setOwnership(bool owned)
{
    theApp.state.jobRunning = owned;
}

void applyOwnership()
{
    automation().userControl = !theApp.state.jobRunning;
}

std::string nameOf(const Identity& object)
{
    const CurrentSetGuard current;
    const ScopedSet set(set_mode::kRead);
    host::SystemString name;
    if (const HObject handle = objectOf(object); !handle || AUTGetName(handle, name.out()) != kOk)
        logObjectFailure();
    return std::string(name.bytes());
}

void goTo(CMrvQuelleDoc& document, int32_t line, int32_t column)
{
    if (SourceEditor* editor = document.GetSourceView())
        editor->GoToPosition(line, column, true);
}

/// The template opens it again, which brings its frame to the front.
void bringForward(CMrvQuelleDoc& document)
{
    theApp.GetDocTemplate()->ShowDocument(document);
}

void closeIfOpenedForMake(CMrvQuelleDoc& document)
{
    if (!document.GetPath().IsAlreadyOpen())
        closeLater(document);
}

} // namespace request_steps

bool AutomationWindow::printNow(CMrvQuelleDoc&)
{
    // Without windows there is no printer.
    request_steps::logObjectFailure();
    return false;
}

std::vector<std::string_view> blankSeparatedWords(std::string_view text)
{
    std::vector<std::string_view> words;
    for (size_t start = text.find_first_not_of(' '); start != std::string_view::npos;) {
        const size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(' ', end);
    }
    return words;
}

AutomationRecord& automation()
{
    static AutomationRecord record;
    return record;
}

void setAutomationWindow(AutomationWindow* window)
{
    theWindow = window ? window : &plainWindow;
}

CMrvQuelleDoc* openRequestedObject(const Identity& object, std::string_view pathText)
{
    // Another program asked for the source: the browsers start where the person last chose in them.
    const BrowsingPlaceGuard browsingPlace;
    CPath& path = *theApp.GetCurrentPath();
    path.SetObjectId(object.ObjType, object.ObjID, object.UnitType, object.UnitID, object.EnvType, object.EnvID);
    path.SetParentPath(std::string(pathText));
    path.SetHiddenOpen(false);
    path.SetAlreadyOpen(false);
    const host::ScopedValue opening(theApp.state.requestOpens, true);
    CMrvQuelleDoc* document = theApp.OpenCurrentObject();
    if (!document)
        return nullptr;
    if (document->IsOpenedHidden())
        document->SetHiddenOpen(false);
    document->SetRequestDone();
    return document;
}

void closeLater(CMrvQuelleDoc& document)
{
    document.SetRequestDocument(true);
    static const uint32_t kCloseDocument = host::registerMessage("MrvCloseRequestDocument");
    host::postMessage(
        closer(), {.number = kCloseDocument, .payload = std::make_shared<Identity>(document.GetPath().GetIdentity())});
}

} // namespace workbench
