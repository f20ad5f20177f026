// The end of a desktop session: the session manager's commit request, then SIGTERM, and SIGHUP when the terminal that
// started the program goes. Each takes the road of the main window's close, with its save questions and its refusals
// over a halted test, so that no edit is lost without a word. SIGKILL cannot be caught.
#pragma once

#include "host/files.h"

#include <csignal>
#include <memory>

class CMrvMainFrame;
class QApplication;
class QSessionManager;
class QSocketNotifier;
class QTimer;

namespace workbench {

class EndOfSession {
public:
    /// Installs the handlers for the run of the event loop; the ones before come back at the end.
    EndOfSession(QApplication& application, CMrvMainFrame& frame);
    EndOfSession(const EndOfSession&) = delete;
    EndOfSession& operator=(const EndOfSession&) = delete;
    ~EndOfSession();

private:
    /// Runs in the event loop, never in the handler, which only writes to the pipe.
    void takeSignals();
    void commitData(QSessionManager& manager);
    /// False while a question or another dialog is open, or a command runs: the person answers it, and the end waits
    /// for them.
    bool isFreeToAsk() const;
    /// The close that a signal asked for while another question was open, once that question is answered.
    void closeWhenFree();
    /// Closes the main window as Exit does, and ends the event loop once it has gone.
    void closeAsExit(int number);

    CMrvMainFrame& frame_;
    host::FileDescriptor reader_;
    host::FileDescriptor writer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    /// Runs while a signal waits for an open question to be answered.
    std::unique_ptr<QTimer> waiting_;
    int waitingSignal_ = 0;
    struct sigaction beforeTerm_ {};
    struct sigaction beforeHangUp_ {};
    bool isClosing_ = false;
};

} // namespace workbench
