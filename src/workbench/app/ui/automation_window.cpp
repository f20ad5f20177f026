// Showing the main window for a request.
#include "workbench/app/ui/automation_window.h"

#include "host/ascii.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/placement.h"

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
    const auto isSet = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return;
    if (startModeOf(std::vector<std::string>(argv + std::min(argc, 1), argv + argc)) != StartMode::Interactive)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

void MainWindowForAutomation::showMainWindow()
{
    const bool quiet = theApp.state.quietAutomation;
    if (quiet && automation().automatedRun) {
        if (automation().state == RequestState::PrintDescribed)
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
