// The workbench program: start-up, the event loop and shut-down.
#include "workbench/app/ui/automation_window.h"
#include "workbench/app/ui/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    workbench::chooseOffscreenUnlessDisplayed(argc, argv);
    QApplication application(argc, argv);
    return workbench::runWorkbench(application);
}
