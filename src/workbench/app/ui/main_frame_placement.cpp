// Where the main window and the source windows are, and the state of the bars: kept between runs.
#include "workbench/app/ui/main_frame.h"

#include "workbench/app/application.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/status_bar.h"
#include "workbench/source/document/document.h"

#include "host/scope_guard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QWindow>

#include <cmath>
#include <functional>
#include <utility>

using namespace workbench;

namespace {

constexpr const char* kBarStateSection = "BarState\\";
constexpr const char* kBarStateEntry = "State";
constexpr const char* kStatusBarEntry = "StatusBar";
/// The output bar's height in thousandths of the main window's: the state itself keeps it in pixels, which a
/// maximized window's height would give to the next start's smaller one.
constexpr const char* kOutputShareEntry = "OutputShare";
constexpr double kShareUnits = 1000.0;

/// Runs the action once, when the window is first on the screen: later, or `atOnce`, as the window comes there, before
/// anything else can be done with it.
void onceExposed(QWindow& window, std::function<void()> action, bool atOnce = false)
{
    class Watch final : public QObject {
    public:
        Watch(QWindow& window, std::function<void()> action, bool atOnce)
            : QObject(&window), action_(std::move(action)), atOnce_(atOnce)
        {
            window.installEventFilter(this);
        }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
                watched->removeEventFilter(this);
                if (atOnce_)
                    action_();
                else
                    QMetaObject::invokeMethod(watched, std::move(action_), Qt::QueuedConnection);
                deleteLater();
            }
            return false;
        }

    private:
        std::function<void()> action_;
        bool atOnce_;
    };
    if (window.isExposed() && atOnce)
        action();
    else if (window.isExposed())
        QMetaObject::invokeMethod(&window, std::move(action), Qt::QueuedConnection);
    else
        new Watch(window, std::move(action), atOnce);
}

/// A window manager may bring the window back from an icon by itself, as one does when the window is made the active
/// one, without reporting a change of its state: the window on the screen would still count as an icon, and an exit
/// would forget that it was maximized. Taken off the screen as an icon and shown there again, it is no icon.
class IconShownAgain final : public QObject {
public:
    explicit IconShownAgain(QMainWindow& frame) : QObject(frame.windowHandle()), frame_(frame)
    {
        frame.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose)
            return false;
        if (!frame_.isMinimized())
            wasTakenOff_ = false;
        else if (!static_cast<QWindow*>(watched)->isExposed())
            wasTakenOff_ = true;
        else if (std::exchange(wasTakenOff_, false))
            QMetaObject::invokeMethod(
                this, [this] { takeBackIcon(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void takeBackIcon()
    {
        if (frame_.isMinimized() && frame_.windowHandle()->isExposed())
            frame_.setWindowState(frame_.windowState() & ~Qt::WindowMinimized);
    }

    QMainWindow& frame_;
    bool wasTakenOff_ = false;
};

} // namespace

void CMrvMainFrame::restoreBarState()
{
    const std::string text = theApp.GetProfileString(kBarStateSection, kBarStateEntry);
    if (!text.empty())
        restoreState(QByteArray::fromHex(QByteArray::fromStdString(text)));
    statusBar_->setVisible(theApp.GetProfileInt(kBarStateSection, kStatusBarEntry, 1) != 0);
    restoredOutputShare_ = theApp.GetProfileInt(kBarStateSection, kOutputShareEntry, 0) / kShareUnits;
    if (isVisible() && restoredOutputShare_ > 0)
        giveOutputBarShare(std::exchange(restoredOutputShare_, 0.0), height());
}

void CMrvMainFrame::saveBarState() const
{
    theApp.WriteProfileString(kBarStateSection, kBarStateEntry, saveState().toHex().toStdString().c_str());
    theApp.WriteProfileInt(kBarStateSection, kStatusBarEntry, statusBar_->isVisibleTo(this) ? 1 : 0);
    if (isOutputBarDockedAcross() && height() > 0) {
        const double share = outputShare_ > 0 ? outputShare_ : static_cast<double>(outputBar_->height()) / height();
        theApp.WriteProfileInt(kBarStateSection, kOutputShareEntry,
                               static_cast<int32_t>(std::lround(share * kShareUnits)));
    }
}

void CMrvMainFrame::rememberPlacement()
{
    if (CMrvMdiWnd* frame = activeFrame(); frame && !frame->isMaximized() && frame->normalPlace().isValid())
        placements().document.rect = frame->normalPlace();
    theApp.SaveDocPlacement();
    theApp.SaveAppPlacement();
}

void CMrvMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A minimized window shows neither way: it keeps whether it was maximized, to come back as it was (a request
    // minimizes it for a make, and the next request shows it again).
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        placements().application.maximized = isMaximized();
    if (event->type() == QEvent::WindowStateChange &&
        static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMaximized) && !isMaximized())
        leavingMaximized_ = true;
    // A menu title that the keys reached and that a dialog now hides is left as Escape leaves it: the keys go back to
    // where they were, not to a mark that the dialog hides and that later takes the letters typed.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && focusWidget() == menuBar() &&
        !QApplication::activePopupWidget()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(menuBar(), &escape);
    }
    // Back from another program, which may have written the file of the window in front, or downloaded.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !QApplication::activeModalWidget()) {
        if (CMrvQuelleDoc* document = activeDocument())
            document->FollowFileOnDisk();
        theApp.TakeBackWordsOfChangedStation();
        theApp.TakeBackWordsOfChangedController();
        theApp.TakeBackWordsOfLoadedBlocks();
    }
}

// A place is the normal one only once the window manager has given the window a size other than its maximized one.
void CMrvMainFrame::trackNormalPlace()
{
    if (!isVisible() || isMinimized() || isFullScreen())
        return;
    if (isMaximized()) {
        maximizedSize_ = size();
        return;
    }
    if (leavingMaximized_ && size() == maximizedSize_)
        return;
    leavingMaximized_ = false;
    if (!fitFrame())
        placements().application.rect = frameGeometry();
}

void CMrvMainFrame::placeFrame(const QRect& place)
{
    // Before the window is on the screen a move places its frame where the platform can, and its inner part where
    // it cannot.
    move(place.topLeft());
    resize(place.size());
    frameToFit_ = place;
}

bool CMrvMainFrame::fitFrame()
{
    // The frame is known once the window is on the screen.
    if (!frameToFit_ || !isVisible() || !windowHandle()->isExposed() || isMinimized() || isMaximized() ||
        isFullScreen())
        return false;
    // A window of another size is still in the maximized or minimized state, as the window manager may report it
    // a moment late: a Restore gives it the size that it was placed with.
    const QRect inner = geometry();
    if (inner.size() != frameToFit_->size())
        return false;
    const QRect place = *std::exchange(frameToFit_, std::nullopt);
    const QRect frame = frameGeometry();
    const QMargins border(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                          frame.bottom() - inner.bottom());
    placements().application.rect = place;
    setGeometry(place.marginsRemoved(border));
    return true;
}

void CMrvMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    trackNormalPlace();
}

void CMrvMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    trackNormalPlace();
    // The window manager may have given the window another height before this event came, and no event follows for
    // it: the share goes with the height that the window has, from the one that it was last given for.
    const int oldHeight = heightForOutputShare_ > 0 ? heightForOutputShare_ : event->oldSize().height();
    if (restoredOutputShare_ > 0)
        giveOutputBarShare(std::exchange(restoredOutputShare_, 0.0), height());
    else
        keepOutputBarShare(oldHeight, height());
    heightForOutputShare_ = height();
}

bool CMrvMainFrame::isOutputBarDockedAcross() const
{
    return outputBar_->isVisibleTo(this) && !outputBar_->isFloating() &&
           dockWidgetArea(outputBar_) & (Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
}

// The layout is done at once, so that the heights that it gives the bar are known to be the window's.
void CMrvMainFrame::giveOutputBarShare(double share, int windowHeight)
{
    outputShare_ = share;
    if (!isOutputBarDockedAcross())
        return;
    const host::ScopedValue giving(givingOutputShare_, true);
    resizeDocks({outputBar_}, {static_cast<int>(std::lround(share * windowHeight))}, Qt::Vertical);
    layout()->activate();
}

// The dock would keep its height, and a smaller window would leave the sources only what remains of it.
void CMrvMainFrame::keepOutputBarShare(int oldHeight, int newHeight)
{
    if (outputShare_ <= 0 && oldHeight > 0)
        outputShare_ = static_cast<double>(outputBar_->height()) / oldHeight;
    if (outputShare_ > 0 && newHeight != oldHeight)
        giveOutputBarShare(outputShare_, newHeight);
}

void CMrvMainFrame::watchOutputBarHeight()
{
    class Watch final : public QObject {
    public:
        Watch(QObject* owner, std::function<void()> changed) : QObject(owner), changed_(std::move(changed)) {}

        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Resize)
                changed_();
            return false;
        }

    private:
        std::function<void()> changed_;
    };
    // The window's layout resizes the bar before the window hears of its own new size: that is no choice of the
    // person's, and the window's height then differs from the one that the share was last given for.
    outputBar_->installEventFilter(new Watch(outputBar_, [this] {
        if (!givingOutputShare_ && isVisible() && height() > 0 && height() == heightForOutputShare_ &&
            isOutputBarDockedAcross())
            outputShare_ = static_cast<double>(outputBar_->height()) / height();
    }));
}

// A floating bar that the state showed before the main window was on the screen lies behind it: it is shown again
// once the main window is there. Coming back from an icon is no showing of ours.
void CMrvMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!iconShownAgain_)
        iconShownAgain_ = new IconShownAgain(*this);
    if (frameToFit_)
        onceExposed(*windowHandle(), std::bind_front(&CMrvMainFrame::fitFrame, this), true);
    if (!event->spontaneous() && !floatingBars().empty())
        onceExposed(*windowHandle(), [this] { bringFloatingBarsToFront(); });
}

std::vector<QWidget*> CMrvMainFrame::floatingBars() const
{
    std::vector<QWidget*> bars;
    const auto addIfFloating = [this, &bars](QWidget* bar) {
        if (bar->isWindow() && bar->isVisibleTo(this))
            bars.push_back(bar);
    };
    addIfFloating(outputBar_);
    for (const auto& [resource, bar] : toolBars_)
        addIfFloating(bar);
    return bars;
}

void CMrvMainFrame::bringFloatingBarsToFront()
{
    for (QWidget* bar : floatingBars()) {
        bar->hide();
        bar->windowHandle()->setTransientParent(windowHandle());
        if (!screen()->availableGeometry().intersects(bar->frameGeometry()))
            bar->move(geometry().center() - bar->rect().center());
        bar->show();
        bar->raise();
    }
}
