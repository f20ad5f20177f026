// Serving the socket from the event loop.
#include "workbench/app/ui/automation_server.h"

#include "host/message_port.h"
#include "workbench/app/application.h"
#include "workbench/source/automation/automation_protocol.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <thread>
#include <utility>

namespace workbench {
namespace {

constexpr int kRetryMilliseconds = 50;
constexpr int kWatchMilliseconds = 200;

/// What the window asks that holds a request up: a box's text on one line, or a dialog's title.
std::string questionOf(const QWidget& modal)
{
    const auto* box = qobject_cast<const QMessageBox*>(&modal);
    const QString text = box ? box->text() : modal.windowTitle();
    return text.simplified().toStdString();
}

// A box of an error with only OK to close it says why what it stops has failed: its answer changes nothing.
bool isRefusal(const QWidget& modal)
{
    const auto* box = qobject_cast<const QMessageBox*>(&modal);
    return box && box->icon() == QMessageBox::Critical && box->standardButtons() == QMessageBox::Ok;
}

/// Sends the notice without reading from the client. A client that has gone meanwhile keeps its socket until serving
/// it reads to the end: the notifier that watches the socket never watches a closed one, and a client whose request
/// is still being served stays the one that a box holds up.
void sendNotice(host::LineConnection& client, const WaitingNotice& notice)
{
    client.send(waitingNotice(notice));
    while (!client.sendWaiting())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

AutomationServer::AutomationServer(host::LineListener& listener, std::function<void()> raise)
    : listener_(listener), raise_(std::move(raise)),
      listening_(std::make_unique<QSocketNotifier>(listener.descriptor(), QSocketNotifier::Read)),
      watch_(std::make_unique<QTimer>())
{
    QObject::connect(listening_.get(), &QSocketNotifier::activated, [this] { acceptClient(); });
    watch_->setInterval(kWatchMilliseconds);
    QObject::connect(watch_.get(), &QTimer::timeout, [this] {
        noticeWaiting();
        listenBesideABox();
    });
}

AutomationServer::~AutomationServer() = default;

bool AutomationServer::isBusy() const
{
    return isServing_ || theApp.state.compileRunning || QApplication::activeModalWidget() != nullptr;
}

void AutomationServer::retryLater()
{
    reading_->setEnabled(false);
    QTimer::singleShot(kRetryMilliseconds, reading_.get(), [this] {
        reading_->setEnabled(true);
        // The notice of waiting may have read the request from the socket, which then has nothing more to tell.
        if (client_.hasLine())
            serveClient();
    });
}

void AutomationServer::noticeWaiting()
{
    if (!client_ || isNoticed_ || !(isServing_ || isPending_) || !QApplication::activeModalWidget() ||
        client_.hasPeerClosed())
        return;
    isNoticed_ = true;
    // A box that was up before the request came holds it up, whatever the box says.
    const QWidget& modal = *QApplication::activeModalWidget();
    sendNotice(client_, {questionOf(modal), isServing_ && isRefusal(modal)});
}

void AutomationServer::listenBesideABox()
{
    if (client_ && !next_ && QApplication::activeModalWidget())
        listening_->setEnabled(true);
}

void AutomationServer::acceptClient()
{
    // The next waits in the socket's queue until this one has gone; while a box holds this one up, the next is told
    // so at once, as a box that was up before its request came holds that up too.
    if (client_) {
        if (const QWidget* modal = QApplication::activeModalWidget(); modal && !next_) {
            next_ = listener_.accept();
            sendNotice(next_, {questionOf(*modal), false});
        }
        listening_->setEnabled(false);
        return;
    }
    takeClient(listener_.accept());
}

void AutomationServer::takeClient(host::LineConnection client)
{
    client_ = std::move(client);
    if (!client_)
        return;
    connection_ = std::make_unique<AutomationConnection>();
    connection_->raise = raise_;
    reading_ = std::make_unique<QSocketNotifier>(client_.descriptor(), QSocketNotifier::Read);
    QObject::connect(reading_.get(), &QSocketNotifier::activated, [this] { serveClient(); });
    listening_->setEnabled(false);
    watch_->start();
    // A request that came along with the notice of a box has been read already: the socket has nothing more to tell.
    if (client_.hasLine())
        QTimer::singleShot(0, reading_.get(), [this] { serveClient(); });
}

void AutomationServer::serveClient()
{
    // The request that is being served ends first, even when its client has gone.
    if (!isServing_ && client_.hasPeerClosed()) {
        endGoneClient();
        return;
    }
    if (isBusy()) {
        isPending_ = true;
        noticeWaiting();
        retryLater();
        return;
    }
    isServing_ = true;
    while (std::optional<std::string> line = client_.receive()) {
        // A close that an earlier request posted happens before the next request.
        host::drainMessages();
        client_.send(connection_->answer(*line));
        client_.flush(host::kForever);
        isNoticed_ = false;
    }
    isServing_ = isPending_ = false;
    if (!client_)
        endClient();
}

void AutomationServer::endClient()
{
    watch_->stop();
    isNoticed_ = false;
    reading_.reset();
    // Its request document ends an unfinished request and puts back what it changed.
    connection_.reset();
    client_.close();
    host::drainMessages();
    if (next_) {
        takeClient(std::exchange(next_, {}));
        return;
    }
    listening_->setEnabled(true);
    endUnlessUserHasControl();
}

void AutomationServer::endGoneClient()
{
    while (std::optional<std::string> line = client_.receive())
        connection_->takeLeftOver(*line);
    endClient();
}

void endUnlessUserHasControl()
{
    if (!automation().userControl && theSourceDocuments.empty())
        QTimer::singleShot(0, qApp, [] {
            if (!automation().userControl && theSourceDocuments.empty())
                QApplication::quit();
        });
}

} // namespace workbench
