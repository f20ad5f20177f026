// The main window in an automated run: how the requests show it.
#pragma once

#include "workbench/source/automation/automation.h"

#include <QString>

#include <string>
#include <vector>

class CMrvMainFrame;

namespace workbench {

enum class StartMode { Interactive, Automation, Job };

/// "Embedding" or "Automation", with a leading - or /, starts for automation; the word "Ferrow" starts a job.
StartMode startModeOf(const std::vector<std::string>& arguments);
/// True when the words start for automation, also beside a job.
bool namesAutomation(const std::vector<std::string>& arguments);
/// The five fields behind "Ferrow".
std::vector<std::string> jobArgumentsOf(const std::vector<std::string>& arguments);
/// Without a display a job or an automated start runs on the offscreen platform. Call it before the application.
void chooseOffscreenUnlessDisplayed(int argc, char** argv);

class MainWindowForAutomation final : public AutomationWindow {
public:
    explicit MainWindowForAutomation(CMrvMainFrame& frame) : frame_(frame) {}

    void ShowMainWindow() override;
    void minimizeMainWindow() override;
    bool printNow(CMrvQuelleDoc& document) override;
    void parametersChanged() override;
    void noteActivation() override;
    bool giveActivationBack(const std::string& said, bool openedSource) override;
    void setUpPrintServer(CMrvQuelleDoc& document, bool openedNew) override;
    void handOverPrintObject(CMrvQuelleDoc& document, const objapi::Identity& printObject) override;
    bool isPreviewAsked(CMrvQuelleDoc& document) override;

private:
    CMrvMainFrame& frame_;
    CMrvQuelleDoc* notedDocument_ = nullptr;
    QString notedStatus_;
};

} // namespace workbench
