// The workers of COMPILE and XREF: the source is compiled, with the call's parameters or with the cross-reference
// list, and closed again when the client owns the run.
#include "workbench/source/automation/automation.h"

#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/automation/attendance.h"
#include "workbench/source/automation/automation_steps.h"
#include "workbench/source/automation/call_parameters.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

using namespace objapi;

namespace workbench {
namespace {

namespace result = request_result;
using namespace request_steps;

constexpr langres::TextId kAskXref = 32234;

} // namespace

int32_t RequestDocument::compileWorker(const Identity& object, std::string_view parameter, std::string_view pathText,
                                       int32_t flags)
{
    const bool silent = theApp.state.quietAutomation;
    CallParameters parameters;
    bool applied = false;
    if (silent) {
        if (!automation().leftOpen)
            setOwnership(!(flags & request_flag::kUserKeepsControl));
        applied = parameters.ApplyCallParameters(parameter);
        window().minimizeMainWindow();
    } else {
        setOwnership(false);
        user().raiseMainWindow();
    }

    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    if (automation().automatedRun)
        applyOwnership();
    if (document)
        document->compiler().OnCompile();
    if (applied)
        parameters.RestoreCallParameters();
    // A source that the user had open stays, with what was typed and not saved.
    if (document) {
        if (silent && !document->GetPath().IsAlreadyOpen())
            closeLater(*document);
        else
            automation().leftOpen = true;
    }
    setOwnership(false);
    return result::kDone;
}

int32_t RequestDocument::xrefQuestion(const Identity& object, std::string_view parameter, std::string_view pathText,
                                      int32_t flags)
{
    (void)parameter;
    const std::string name = nameOf(object);
    user().raiseMainWindow();
    // The answer is the person's: a workbench that its client started would otherwise answer No by itself.
    const bool isYes = [&name] {
        const AskingThePerson asking;
        return user().ask(langres::text(kApplicationName), langres::format(kAskXref, name), Buttons::YesNo) ==
               Answer::Yes;
    }();
    if (!isYes) {
        theApp.state.automationState = AutomationState::Idle;
        return result::kDeclined;
    }
    theApp.state.automationState = AutomationState::Xref;
    return xrefWorker(object, pathText, flags);
}

int32_t RequestDocument::xrefWorker(const Identity& object, std::string_view pathText, int32_t)
{
    const bool owned = theApp.state.quietAutomation;
    setOwnership(owned);
    if (!owned)
        user().raiseMainWindow();
    CMrvQuelleDoc* document = openRequestedObject(object, pathText);
    applyOwnership();
    if (document) {
        CMrvCompileOptions& options = *theSettings.GetCompileOptions();
        const bool savedXref = options.Xref;
        theSettings.SetXref(true);
        document->compiler().OnCompile();
        theSettings.SetXref(savedXref);
        if (owned && !document->GetPath().IsAlreadyOpen())
            closeLater(*document);
        else
            automation().leftOpen = true;
    }
    setOwnership(false);
    return result::kDone;
}

} // namespace workbench
