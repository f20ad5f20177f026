// Showing the main window for a request.
#include "workbench/app/ui/automation_window.h"

#include "host/ascii.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/placement.h"
#include "workbench/source/automation/automation_client.h"
#include "workbench/source/document/document.h"
#include "workbench/source/print/print_description.h"
#include "workbench/source/ui/source_print.h"
#include "workbench/source/ui/source_view.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <cstdlib>

namespace workbench {

StartMode startModeOf(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        if (argument == "Ferrow")
            return StartMode::Job;
        const std::string_view word =
            std::string_view(argument).substr(argument.starts_with('-') || argument.starts_with('/'));
        if (host::equalsIgnoringCase(word, "Embedding") || host::equalsIgnoringCase(word, "Automation"))
            return StartMode::Automation;
    }
    return StartMode::Interactive;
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
    frame_.restoreBarState();
}

void MainWindowForAutomation::minimizeMainWindow()
{
    if (frame_.isVisible() && !frame_.isMinimized())
        frame_.showMinimized();
}

} // namespace workbench

namespace workbench {

bool MainWindowForAutomation::printNow(CMrvQuelleDoc& document, bool preview)
{
    if (preview) {
        // The preview stays open after the request; its document stays with it.
        // It paints after the request has put back the settings, and each time with those of the request; a
        // source that the user has closed meanwhile paints nothing.
        QPrintPreviewDialog* dialog = newPrintPreview(&frame_);
        QObject::connect(
            dialog, &QPrintPreviewDialog::paintRequested, dialog,
            [source = document.GetPath().GetIdentity(), asked = currentPrintSettings()](QPrinter* printer) {
                CMrvQuelleDoc* shown = theApp.FindDocumentOf(source);
                if (!shown)
                    return;
                const PrintSettings outside = currentPrintSettings();
                applyPrintSettings(asked);
                printSource(*shown, *printer);
                applyPrintSettings(outside);
            });
        dialog->show();
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!automation().printFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(automation().printFile));
    }
    return printSource(document, printer);
}

void MainWindowForAutomation::parametersChanged()
{
    for (CMrvQuelleDoc* document : theSourceDocuments) {
        if (auto* view = dynamic_cast<CMrvSourceView*>(document->GetSourceView()))
            view->OnParametersChanged();
    }
}

} // namespace workbench
