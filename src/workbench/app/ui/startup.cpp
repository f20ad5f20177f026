// Start-up and shut-down of the program. A start that fails ends with 1, a second instance with 2.
#include "workbench/app/ui/startup.h"

#include "langres/langres.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/qt_text.h"

#include <QApplication>
#include <QMessageBox>

#include <iostream>

namespace workbench {
namespace {

constexpr langres::TextId kApplicationName = 128;
constexpr const char* kResourceFailure = "Error loading resource DLL.";

bool loadLanguage()
{
    // A letter without a table falls back to English.
    langres::selectLanguage(theSettings.GetLanguageLetter());
    return !langres::tableOf(langres::kEnglish).empty();
}

} // namespace

int runWorkbench(QApplication& application)
{
    application.setApplicationName(QStringLiteral("workbench"));
    theApp.InitCore();
    theSettings.Load(pixelsPerInch());
    if (!loadLanguage()) {
        QMessageBox::critical(nullptr, QString(), QString::fromLatin1(kResourceFailure));
        theApp.ExitCore();
        return kExitFailedStart;
    }
    application.setApplicationDisplayName(qtText(kApplicationName));

    int status = kExitFailedStart;
    try {
        Extensions extensions;
        assemble(extensions);
        CMrvMainFrame frame(extensions);
        if (placements().application.maximized)
            frame.showMaximized();
        else
            frame.show();
        theApp.state.interactive = true;
        status = application.exec() == 0 ? kExitNormal : kExitFailedStart;
    } catch (const std::exception& failure) {
        std::cerr << "workbench: " << failure.what() << '\n';
        status = kExitFailedStart;
    }
    theSettings.Save();
    theApp.ExitCore();
    return status;
}

} // namespace workbench
