// The worker of PRINT: the source is printed on the connection's printer, or, for a print server, once the print
// objects with their description have arrived, in a preview when one of them asks for it. The print server's
// requests reach the source view: its page layout takes the print objects, and the view prints on its command.
#include "workbench/source/automation/automation.h"

#include "host/message_port.h"
#include "workbench/app/application.h"
#include "workbench/app/user_interface.h"
#include "workbench/commands/command_ids.h"
#include "workbench/source/automation/automation_steps.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/views.h"
#include "workbench/source/print/print_layout.h"

using namespace objapi;

namespace workbench {
namespace {

namespace result = request_result;
using namespace request_steps;

host::Handle sourceViewOf(const CMrvQuelleDoc& document)
{
    const SourceEditor* view = document.GetSourceView();
    return view ? view->windowHandle() : 0;
}

host::Message commandMessage(CommandId command)
{
    return {.number = host::kCommandMessage, .wParam = static_cast<WPARAM>(command)};
}

} // namespace

int32_t RequestDocument::printWorker(const Identity& object, std::string_view parameter, std::string_view pathText,
                                     int32_t flags)
{
    AutomationRecord& record = automation();
    window().noteActivation();
    record.printWord.clear();
    setOwnership(!(flags & request_flag::kUserKeepsControl));
    const bool forPrintServer = flags & request_flag::kShowWindow;
    printDescription_.reset();
    if (forPrintServer) {
        theApp.state.automationState = AutomationState::PrintDescribed;
        if (!parameter.empty())
            printDescription_ = readPrintDescription(parameter, currentPrintSettings());
    }
    if (!theApp.state.jobRunning)
        user().raiseMainWindowLeavingKeys();

    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    if (record.automatedRun)
        applyOwnership();
    if (!document) {
        setOwnership(false);
        return result::kDone;
    }
    const bool wasOpen = document->GetPath().IsAlreadyOpen();
    // Its window comes to the front, restored from an icon, as for a request to edit it.
    bringForward(*document);
    record.requestDocument = document;
    PrintLayout& next = document->printLayout();
    if (forPrintServer) {
        next.forPrintServer = true;
        next.directPrint = false;
        if (flags & request_flag::kToFront)
            user().raiseMainWindow();
        window().setUpPrintServer(*document, !wasOpen);
    } else {
        next.directPrint = true;
        window().printNow(*document);
        next.directPrint = false;
        // What the request opened goes again, also when the person keeps the control, as after a print server's
        // print: left open, it would stand among the person's windows and hold up the next make.
        if (!wasOpen)
            closeLater(*document);
        else
            record.leftOpen = true;
    }
    setOwnership(false);
    // Another program's print leaves the person where they were: the keys that they type go on into their window.
    // What a source said on opening, as that it opens read-only, stays only while its window does.
    const bool staysOpened = !wasOpen && forPrintServer;
    if (!window().giveActivationBack(record.printWord, staysOpened))
        host::sendMessage(sourceViewOf(*document), {.number = host::kSetFocusMessage});
    return result::kDone;
}

int32_t RequestDocument::printStep(const Identity& printObject)
{
    AutomationRecord& record = automation();
    --record.itemCount;
    CMrvQuelleDoc* document = record.requestDocument;
    if (!document)
        return result::kDone;
    if (printObject.ObjType == type::kPrintObject)
        window().handOverPrintObject(*document, printObject);
    if (record.itemCount > 0)
        return result::kDone;

    const PrintSettings saved = currentPrintSettings();
    if (printDescription_)
        applyPrintSettings(*printDescription_);
    window().parametersChanged();
    const bool preview = window().isPreviewAsked(*document);
    if (preview) {
        // The preview paints once the request is over, with what the request asked for.
        document->printLayout().serverSettings = currentPrintSettings();
        host::postMessage(sourceViewOf(*document), commandMessage(command::kPrintPreview));
    } else {
        host::sendMessage(sourceViewOf(*document), commandMessage(command::kPrint));
    }
    applyPrintSettings(saved);
    if (!preview && !document->GetPath().IsAlreadyOpen()) {
        closeLater(*document);
        theApp.state.automationState = AutomationState::Idle;
        theApp.state.quietAutomation = false;
    }
    return result::kDone;
}

} // namespace workbench
