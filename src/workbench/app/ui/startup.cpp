// Start-up and shut-down of the program. A start that fails ends with 1, a second instance with 2.
#include "workbench/app/ui/startup.h"

#include "langres/langres.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/automation_server.h"
#include "workbench/app/ui/automation_window.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/recent_objects.h"
#include "workbench/app/ui/single_instance.h"
#include "workbench/app/ui/window_user.h"

#include <QApplication>
#include <QMessageBox>

#include <iostream>

namespace workbench {
namespace {

constexpr langres::TextId kApplicationName = 128;
constexpr langres::TextId kAlreadyRunning = 32206;
constexpr const char* kResourceFailure = "Error loading resource DLL.";

std::vector<std::string> argumentsOf(const QApplication& application)
{
    std::vector<std::string> words;
    for (const QString& argument : application.arguments().mid(1))
        words.push_back(argument.toStdString());
    return words;
}

bool loadLanguage()
{
    // A letter without a table falls back to English.
    langres::selectLanguage(theSettings.GetLanguageLetter());
    return !langres::tableOf(langres::kEnglish).empty();
}

} // namespace

int runWorkbench(QApplication& application, const StartUpMessage& tell)
{
    const auto show = [&tell](std::string_view text) {
        if (tell)
            tell(text);
        else
            QMessageBox::critical(nullptr, qtText(kApplicationName), toQt(text));
    };
    application.setApplicationName(QStringLiteral("workbench"));
    const StartMode mode = startModeOf(argumentsOf(application));
    theSettings.Load(pixelsPerInch());
    if (!loadLanguage()) {
        show(kResourceFailure);
        return kExitFailedStart;
    }
    application.setApplicationDisplayName(qtText(kApplicationName));
    // A refused start leaves everything as the running instance has it.
    SingleInstance instance;
    if (!instance.acquire()) {
        show(langres::text(kAlreadyRunning));
        return kExitRefusedSecondInstance;
    }
    theApp.InitCore();

    int status = kExitFailedStart;
    try {
        recentObjects().load();
        Extensions extensions;
        assemble(extensions);
        CMrvMainFrame frame(extensions);
        frame.restoreBarState();
        instance.listen([&frame] { frame.windowUser().raiseMainWindow(); });
        MainWindowForAutomation automationWindow(frame);
        setAutomationWindow(&automationWindow);
        UnattendedUser unattended(frame.windowUser());
        if (mode != StartMode::Interactive || QGuiApplication::platformName() == QLatin1String("offscreen"))
            setUserInterface(&unattended);
        if (mode == StartMode::Interactive) {
            if (placements().application.maximized)
                frame.showMaximized();
            else
                frame.show();
            theApp.state.interactive = true;
        } else {
            // Hidden until a request shows it; it ends when its clients have gone and no document is left.
            automation().automatedRun = true;
            automation().userControl = false;
        }
        status = application.exec() == 0 ? kExitNormal : kExitFailedStart;
        setUserInterface(&frame.windowUser());
        setAutomationWindow(nullptr);
        automation() = {};
    } catch (const std::exception& failure) {
        std::cerr << "workbench: " << failure.what() << '\n';
        status = kExitFailedStart;
    }
    theSettings.Save();
    recentObjects().save();
    theApp.ExitCore();
    return status;
}

} // namespace workbench
