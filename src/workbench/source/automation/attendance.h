// Who answers the workbench's questions: the person at the window, or nobody. Nobody is there without a screen that
// a person sees, nor while a job runs that has not handed control to the user: a command-line job, a request whose
// client owns the run, or a workbench started for automation before a request hands it to the user. Without a
// person a question gets its unattended answer: Cancel, or No where there is none; a box with only OK goes to stderr.
#pragma once

namespace workbench {

/// The windows are on a screen that a person sees. Off on the offscreen platform; on until it is said.
void setScreenSeen(bool seen);

/// The one place that decides whether a question goes to a person.
bool isPersonInControl();

/// While one lives, a request puts its own question to the person at the window, which it has brought to the front
/// for it, also before a request has handed the run to the user. A client that owns the run is not asked for it.
class AskingThePerson {
public:
    AskingThePerson();
    ~AskingThePerson();
    AskingThePerson(const AskingThePerson&) = delete;
    AskingThePerson& operator=(const AskingThePerson&) = delete;

private:
    bool before_;
};

} // namespace workbench
