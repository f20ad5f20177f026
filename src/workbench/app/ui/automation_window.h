// The main window in an automated run: how the requests show it, and a user who is not there to answer.
#pragma once

#include "workbench/app/user_interface.h"
#include "workbench/source/automation.h"

#include <string>
#include <vector>

class CMrvMainFrame;

namespace workbench {

enum class StartMode { Interactive, Automation, Job };

/// "Embedding" or "Automation", with a leading - or /, starts for automation; the word "Ferrow" starts a job.
StartMode startModeOf(const std::vector<std::string>& arguments);
/// The five fields behind "Ferrow".
std::vector<std::string> jobArgumentsOf(const std::vector<std::string>& arguments);
/// Without a display a job or an automated start runs on the offscreen platform. Call it before the application.
void chooseOffscreenUnlessDisplayed(int argc, char** argv);

class MainWindowForAutomation final : public AutomationWindow {
public:
    explicit MainWindowForAutomation(CMrvMainFrame& frame) : frame_(frame) {}

    void ShowMainWindow() override;
    void minimizeMainWindow() override;
    bool printNow(CMrvQuelleDoc& document, bool preview) override;
    void parametersChanged() override;

private:
    CMrvMainFrame& frame_;
};

/// Without a display, or in a job: a question is answered with Cancel, or No where there is none, and a box with
/// only OK goes to stderr. All else goes to the windows.
class UnattendedUser final : public UserInterface {
public:
    explicit UnattendedUser(UserInterface& windows) : windows_(windows) {}

    // ask, askOverwrite, tell and saveAs are the plain form's.
    void raiseMainWindow() override { windows_.raiseMainWindow(); }
    void showMessagePane() override { windows_.showMessagePane(); }
    MessageListBox* messageListBox() override { return windows_.messageListBox(); }
    void setStatusText(std::string_view text) override { windows_.setStatusText(text); }
    void refreshCaptions() override { windows_.refreshCaptions(); }
    void addToRecentList(std::string_view pathName) override { windows_.addToRecentList(pathName); }
    void beginWait() override { windows_.beginWait(); }
    void endWait() override { windows_.endWait(); }

private:
    UserInterface& windows_;
};

} // namespace workbench
