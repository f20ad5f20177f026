// Who answers the workbench's questions.
#include "workbench/source/automation/attendance.h"

#include "workbench/app/application.h"
#include "workbench/source/automation/automation.h"

#include <utility>

namespace workbench {
namespace {

bool screenSeen = true;
bool askingThePerson = false;

/// The run's owner is the client of a request, or the command line of a job.
bool isJobRunning()
{
    return theApp.state.jobRunning;
}

/// A workbench started for automation is the client's until a request gives it to the user.
bool isHandedToUser()
{
    return !automation().automatedRun || automation().userControl || askingThePerson;
}

} // namespace

void setScreenSeen(bool seen)
{
    screenSeen = seen;
}

bool isPersonInControl()
{
    return screenSeen && !isJobRunning() && isHandedToUser();
}

AskingThePerson::AskingThePerson() : before_(std::exchange(askingThePerson, true)) {}

AskingThePerson::~AskingThePerson()
{
    askingThePerson = before_;
}

} // namespace workbench
