// The handler only writes the signal's number into a pipe; the event loop reads it and closes the main window, as its
// Exit does. A close that is already asking is the person's to answer: a second signal then does nothing, so that the
// session's end cannot take an answer away from them. A signal while another question is open, or a command runs,
// waits until it is answered and the command has ended, and then closes as Exit does: forgotten, it would leave the
// session manager to end the program by force at its time-out, with the edits that are not saved.
#include "workbench/app/ui/end_of_session.h"

#include "workbench/app/ui/main_frame.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>
#include <utility>

namespace workbench {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};
/// How often a waiting signal looks whether the question has been answered.
constexpr int kWaitingPollMs = 200;

/// The pipe's end that the handler writes to; -1 while no run listens.
volatile std::sig_atomic_t signalWriter = -1;

extern "C" void noteSignal(int number)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    if (signalWriter >= 0 && ::write(signalWriter, &byte, 1) < 0) {
        // A full pipe holds a signal already, which is all that the event loop needs.
    }
    errno = saved;
}

} // namespace

EndOfSession::EndOfSession(QApplication& application, CMrvMainFrame& frame) : frame_(frame)
{
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &frame,
                     [this](QSessionManager& manager) { commitData(manager); });
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::cerr << "workbench: the end of the session cannot be watched: " << std::strerror(errno) << '\n';
        return;
    }
    reader_ = host::FileDescriptor(ends[0]);
    writer_ = host::FileDescriptor(ends[1]);
    notifier_ = std::make_unique<QSocketNotifier>(reader_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { takeSignals(); });
    signalWriter = writer_.get();
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &beforeTerm_);
    sigaction(SIGHUP, &action, &beforeHangUp_);
}

EndOfSession::~EndOfSession()
{
    QObject::disconnect(qApp, &QGuiApplication::commitDataRequest, &frame_, nullptr);
    if (!notifier_)
        return;
    sigaction(SIGTERM, &beforeTerm_, nullptr);
    sigaction(SIGHUP, &beforeHangUp_, nullptr);
    signalWriter = -1;
}

bool EndOfSession::isFreeToAsk() const
{
    return !isClosing_ && !QApplication::activeModalWidget() && !frame_.isRunningACommand();
}

void EndOfSession::takeSignals()
{
    std::array<unsigned char, 64> numbers{};
    int last = 0;
    for (ssize_t count = 0; (count = ::read(reader_.get(), numbers.data(), numbers.size())) > 0;)
        last = numbers[static_cast<size_t>(count) - 1];
    if (std::ranges::find(kSignals, last) == std::end(kSignals))
        return;
    if (isClosing_ || waitingSignal_) {
        std::cerr << "workbench: SIG" << sigabbrev_np(last)
                  << " while a question is open: the answer is left to the person at the window\n";
        return;
    }
    if (!isFreeToAsk()) {
        std::cerr << "workbench: SIG" << sigabbrev_np(last)
                  << " while a question is open: the workbench closes as Exit does once it is answered\n";
        waitingSignal_ = last;
        waiting_ = std::make_unique<QTimer>();
        QObject::connect(waiting_.get(), &QTimer::timeout, [this] { closeWhenFree(); });
        waiting_->start(kWaitingPollMs);
        return;
    }
    closeAsExit(last);
}

void EndOfSession::closeWhenFree()
{
    if (!isFreeToAsk())
        return;
    const int number = std::exchange(waitingSignal_, 0);
    waiting_.release()->deleteLater();
    closeAsExit(number);
}

void EndOfSession::closeAsExit(int number)
{
    std::cerr << "workbench: SIG" << sigabbrev_np(number) << " closes the main window as Exit does\n";
    isClosing_ = true;
    const bool isClosed = frame_.close();
    isClosing_ = false;
    // Not quit(), which another window that stays open could hold up.
    if (isClosed)
        QCoreApplication::exit(0);
}

void EndOfSession::commitData(QSessionManager& manager)
{
    if (!manager.allowsInteraction())
        return;
    // An answer that the person still owes holds the end of the session back, as a refused close does.
    const bool wasClosing = std::exchange(isClosing_, true);
    const bool isAgreed = !wasClosing && !QApplication::activeModalWidget() && frame_.queryClose();
    isClosing_ = wasClosing;
    manager.release();
    if (!isAgreed)
        manager.cancel();
}

} // namespace workbench
