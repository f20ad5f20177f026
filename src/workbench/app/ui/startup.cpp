// Start-up and shut-down of the program. A start that fails ends with 1, a second instance with 2.
#include "workbench/app/ui/startup.h"

#include "langres/langres.h"
#include "workbench/app/application.h"
#include "workbench/app/home_failure.h"
#include "workbench/app/reports.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/automation_server.h"
#include "workbench/app/ui/automation_window.h"
#include "workbench/app/ui/end_of_session.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/message_box.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/recent_objects.h"
#include "workbench/app/ui/single_instance.h"
#include "workbench/app/ui/window_user.h"

#include "host/code_page.h"
#include "host/message_port.h"
#include "host/scope_guard.h"
#include "suite/objapi/objects.h"
#include "suite/objapi/project.h"
#include "workbench/source/automation/attendance.h"
#include "workbench/source/automation/automation_client.h"
#include "workbench/source/automation/command_line_job.h"

#include <QApplication>
#include <QTimer>

#include <iostream>
#include <optional>

namespace workbench {
namespace {

constexpr langres::TextId kApplicationName = 128;
constexpr langres::TextId kAlreadyRunning = 32206;
constexpr const char* kResourceFailure = "Error loading resource DLL.";
constexpr langres::TextId kSettingsUnread = 43297;
constexpr langres::TextId kProjectListKept = 43570;
/// A list of projects that cannot be made; any other reason is told in the store's words.
constexpr HomeFailureTexts kSettingsNotMade = {.readOnly = 47616, .fullDisk = 47615, .other = 0};

/// Every event of the loop goes to the suite first; one that the suite takes counts as handled.
class SuiteFirst final : public QObject {
protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override { return AUTPreTranslateMessage(event) != 0; }
};

std::vector<std::string> argumentsOf(const QApplication& application)
{
    std::vector<std::string> words;
    for (const QString& argument : application.arguments().mid(1))
        words.push_back(argument.toStdString());
    return words;
}

bool loadLanguage()
{
    // A letter without a table falls back to English, and so do the help files.
    theApp.state.englishResources = !langres::selectLanguage(theSettings.GetLanguageLetter());
    return !langres::tableOf(langres::kEnglish).empty();
}

void tellSettingsUnread(CMrvMainFrame& frame, const std::string& problem)
{
    frame.windowUser().alert(langres::text(kApplicationName), langres::format(kSettingsUnread, host::fromUtf8(problem)),
                             Severity::Warning, false);
}

void tellProjectListKept(CMrvMainFrame& frame, const objapi::KeptProjectList& kept)
{
    frame.windowUser().alert(
        langres::text(kApplicationName),
        langres::format(kProjectListKept, host::fromUtf8(kept.file.string()), host::fromUtf8(kept.damage)),
        Severity::Warning, false);
}

} // namespace

int runWorkbench(QApplication& application, const StartUpMessage& tell)
{
    return runWorkbench(application, argumentsOf(application), tell);
}

int runWorkbench(QApplication& application, const std::vector<std::string>& words, const StartUpMessage& tell)
{
    // The suite knows of the run from its start; a refused second start does not unregister, as it touches nothing.
    bool unregisters = true;
    checked(AUTRegisterApp());
    const host::ScopeGuard unregistered([&unregisters] {
        if (unregisters)
            checked(AUTUnregisterApp());
    });
    // The suite's boxes carry the application's name until the main frame names the command at work.
    checked(AUTSetErrorTitle(host::SystemString(langres::text(kApplicationName)).in()));
    const StartMode mode = startModeOf(words);
    // A job beside "Embedding" or "Automation" is automated as well: it runs hidden, and nobody works in it.
    const bool isAutomated = namesAutomation(words);
    // Offscreen stands in for the screen where a display is named; a job never shows its window.
    setScreenSeen(hasDisplay() && mode != StartMode::Job);
    if (mode == StartMode::Automation) {
        // Hidden until a request shows it; it ends when its clients have gone and no document is left.
        automation().automatedRun = true;
        automation().userControl = false;
    }
    const host::ScopeGuard endOfRun([] {
        setScreenSeen(true);
        automation() = {};
    });
    const auto show = [&tell](std::string_view text) {
        if (tell)
            tell(text);
        else if (!isPersonInControl())
            std::cerr << "workbench: " << text << '\n';
        else
            showMessageBox(nullptr, QMessageBox::Critical, qtText(kApplicationName), toQt(text));
    };
    application.setApplicationName(QStringLiteral("workbench"));
    // Without the list of projects, nothing could be opened; a home that is not the user's alone is not used. A
    // damaged list is kept aside and a new one begun, since the projects themselves are sound.
    if (const std::string problem = objapi::projectListProblem(); !problem.empty()) {
        show(tellHomeFailure(kSettingsNotMade, problem));
        return kExitFailedStart;
    }
    // A refused start leaves everything as the running instance has it; once its box is answered, the running one
    // comes to the front. It is refused before the settings are read: reading them writes their keys, which waits for
    // as long as the running instance, or another program, writes the settings. A home that is not used is left
    // before the refusal's socket is made in it.
    SingleInstance instance;
    if (!instance.acquire()) {
        show(langres::text(kAlreadyRunning));
        SingleInstance::raiseTheFirst();
        unregisters = false;
        return kExitRefusedSecondInstance;
    }
    theApp.LoadSettings(pixelsPerInch());
    if (!loadLanguage()) {
        show(kResourceFailure);
        // The settings go back as they were read; the recent list, not read yet, is not written over with nothing.
        theSettings.Save();
        return kExitFailedStart;
    }
    theApp.InitCore();
    // A run for automation asks for the suite's access control only when a request opens a source.
    if (!isAutomated)
        theApp.CreateAccessControlService();

    int status = kExitFailedStart;
    try {
        recentObjects().load();
        Extensions extensions;
        assemble(extensions);
        CMrvMainFrame frame(extensions);
        frame.restoreBarState();
        // A second start brings the window of a run that a person started to the front. A run for automation is
        // not brought forward, also once a request has shown its window, and a job's window stays hidden.
        instance.listen([&frame, mode] {
            if (mode == StartMode::Interactive && frame.isVisible())
                frame.windowUser().bringMainWindowBack();
        });
        // A job has no person to ask; the end of a session asks the person, as the main window's close does.
        std::optional<EndOfSession> endOfSession;
        if (mode != StartMode::Job)
            endOfSession.emplace(application, frame);
        MainWindowForAutomation automationWindow(frame);
        setAutomationWindow(&automationWindow);
        const host::ScopeGuard windowsAgain([] { setAutomationWindow(nullptr); });
        std::optional<CommandLineJob> job;
        if (mode == StartMode::Job) {
            std::string why;
            job = readCommandLineJob(jobArgumentsOf(words), why);
            if (!job)
                throw std::runtime_error(why);
            QTimer::singleShot(0, &frame, [&job] {
                if (!RunFerrowJob(*job))
                    job.reset();
                host::drainMessages();
                QApplication::quit();
            });
        } else if (mode == StartMode::Interactive) {
            if (placements().application.maximized)
                frame.showMaximized();
            else
                frame.show();
            // The settings store took its defaults for what it could not read; a person is told why.
            if (const std::string& problem = theSettings.GetReadProblem(); !problem.empty())
                QTimer::singleShot(0, &frame, [&frame, problem] { tellSettingsUnread(frame, problem); });
            // A damaged list of projects was kept aside at the check above, and a new one begun.
            if (const objapi::KeptProjectList kept = objapi::takeDamagedProjectListKept(); !kept.file.empty())
                QTimer::singleShot(0, &frame, [&frame, kept] { tellProjectListKept(frame, kept); });
        }
        if (!isAutomated)
            theApp.state.interactive = true;
        SuiteFirst suiteFirst;
        application.installEventFilter(&suiteFirst);
        status = application.exec() == 0 ? kExitNormal : kExitFailedStart;
        application.removeEventFilter(&suiteFirst);
        // A job whose source was not found has compiled nothing.
        if (mode == StartMode::Job && !job)
            status = kExitFailedStart;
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
