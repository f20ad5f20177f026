// Showing the main window for a request, and the window's part in its prints.
#include "workbench/app/ui/automation_window.h"

#include "host/ascii.h"
#include "host/message_port.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/status_bar.h"
#include "workbench/source/automation/automation_client.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"
#include "workbench/source/ui/source_print.h"
#include "workbench/source/ui/source_view.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QStatusBar>

namespace workbench {

StartMode startModeOf(const std::vector<std::string>& arguments)
{
    // A job runs also when the program was started for automation, whichever word comes first.
    if (std::ranges::find(arguments, "Ferrow") != arguments.end())
        return StartMode::Job;
    return namesAutomation(arguments) ? StartMode::Automation : StartMode::Interactive;
}

bool namesAutomation(const std::vector<std::string>& arguments)
{
    return std::ranges::any_of(arguments, [](const std::string& argument) {
        const std::string_view word =
            std::string_view(argument).substr(argument.starts_with('-') || argument.starts_with('/'));
        return host::equalsIgnoringCase(word, "Embedding") || host::equalsIgnoringCase(word, "Automation");
    });
}

std::vector<std::string> jobArgumentsOf(const std::vector<std::string>& arguments)
{
    const auto marker = std::ranges::find(arguments, "Ferrow");
    return marker == arguments.end() ? std::vector<std::string>()
                                     : std::vector<std::string>(marker + 1, arguments.end());
}

void chooseOffscreenUnlessDisplayed(int argc, char** argv)
{
    if (hasDisplay())
        return;
    if (startModeOf(std::vector<std::string>(argv + std::min(argc, 1), argv + argc)) != StartMode::Interactive)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

void MainWindowForAutomation::ShowMainWindow()
{
    const bool quiet = theApp.state.quietAutomation;
    if (quiet && automation().automatedRun) {
        if (theApp.state.automationState == AutomationState::PrintDescribed)
            frame_.hide();
        else
            frame_.showMinimized();
    } else if (placements().application.maximized) {
        frame_.showMaximized();
    } else if (!quiet) {
        frame_.showNormal();
    }
    // Each request shows the bars as the last exit left them.
    frame_.restoreBarState();
}

void MainWindowForAutomation::minimizeMainWindow()
{
    if (frame_.isVisible() && !frame_.isMinimized())
        frame_.showMinimized();
}

} // namespace workbench

namespace workbench {

namespace {

CMrvSourceView* sourceViewOf(const CMrvQuelleDoc& document)
{
    return dynamic_cast<CMrvSourceView*>(document.GetSourceView());
}

} // namespace

bool MainWindowForAutomation::printNow(CMrvQuelleDoc& document)
{
    return printForRequest(document);
}

void MainWindowForAutomation::setUpPrintServer(CMrvQuelleDoc& document, bool openedNew)
{
    if (CMrvSourceView* view = sourceViewOf(document)) {
        print::CLumiroVWBase& layout = view->printBase();
        layout.SetOpenNewDoc(openedNew);
        layout.CalledByLumiro(true);
        layout.AutoTerminate(true);
    }
}

void MainWindowForAutomation::handOverPrintObject(CMrvQuelleDoc& document, const objapi::Identity& printObject)
{
    if (CMrvSourceView* view = sourceViewOf(document))
        view->printBase().SetTempPrintObj(printObject);
}

bool MainWindowForAutomation::isPreviewAsked(CMrvQuelleDoc& document)
{
    int32_t preview = 0;
    if (CMrvSourceView* view = sourceViewOf(document))
        view->printBase().GetLumiroLongAttribute(print::kPreviewAttribute, &preview);
    return preview != 0;
}

void MainWindowForAutomation::noteActivation()
{
    notedDocument_ = frame_.activeDocument();
    notedStatus_ = frame_.statusBar()->currentMessage();
}

bool MainWindowForAutomation::giveActivationBack(const std::string& said, bool openedSource)
{
    CMrvQuelleDoc* const document = std::exchange(notedDocument_, nullptr);
    if (!document || std::ranges::find(theSourceDocuments, document) == theSourceDocuments.end())
        return false;
    // The words are the request's own: its print's, or what the source that it opened said on opening, as that it
    // opens read-only. A source that was open already shows its own words when it comes forward, and they are no
    // word of the request. Where the request said nothing, the line says again what it said before.
    constexpr langres::TextId kIdlePrompt = 0xE001;
    const QString idle = qtText(kIdlePrompt);
    const QString opening = openedSource ? frame_.statusBar()->currentMessage() : QString();
    const QString requests = !said.empty() ? toQt(said) : opening != idle ? opening : QString();
    theApp.GetDocTemplate()->ShowDocument(*document);
    if (const QString kept = !requests.isEmpty() ? requests : notedStatus_; kept != idle && !kept.isEmpty())
        frame_.statusBarPanes().showLastingMessage(kept);
    if (const SourceEditor* view = document->GetSourceView())
        host::sendMessage(view->windowHandle(), {.number = host::kSetFocusMessage});
    return true;
}

void MainWindowForAutomation::parametersChanged()
{
    for (CMrvQuelleDoc* document : theSourceDocuments) {
        if (auto* view = dynamic_cast<CMrvSourceView*>(document->GetSourceView()))
            view->OnParametersChanged();
    }
}

} // namespace workbench
