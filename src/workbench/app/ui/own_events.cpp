// Serving one dialog alone while work runs, and holding back the input meant for the other windows.
#include "workbench/app/ui/own_events.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace workbench {
namespace {

struct HeldEvent {
    QPointer<QWidget> target;
    std::unique_ptr<QEvent> event;
};

struct Holding {
    int depth = 0;
    std::vector<HeldEvent> events;
    /// Windows whose repaint was asked for while only a progress was served.
    std::vector<QPointer<QWidget>> unpainted;
};

Holding& holding()
{
    static Holding held;
    return held;
}

bool isUserEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::Close:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

void hold(QWidget& target, QEvent& event)
{
    switch (event.type()) {
    // Taken as a key for the widget, so that the key itself is held; its shortcut runs when the key is delivered.
    case QEvent::ShortcutOverride: event.accept(); return;
    case QEvent::Shortcut: return;
    // Not accepted, so the window stays open; the close is asked again once the work has ended.
    case QEvent::Close: event.ignore(); break;
    default: break;
    }
    HeldInput::holdFor(target, event);
}

void holdPaint(QWidget& window)
{
    std::vector<QPointer<QWidget>>& unpainted = holding().unpainted;
    if (std::find(unpainted.begin(), unpainted.end(), &window) == unpainted.end())
        unpainted.emplace_back(&window);
}

// Posted, not sent: they run from the event loop, after the command that ran the work has returned.
void deliverHeld()
{
    for (const QPointer<QWidget>& window : std::exchange(holding().unpainted, {})) {
        if (window)
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
    std::vector<HeldEvent> events = std::move(holding().events);
    holding().events.clear();
    for (HeldEvent& held : events) {
        if (!held.target)
            continue;
        if (held.event->type() == QEvent::Close) {
            QMetaObject::invokeMethod(held.target, &QWidget::close, Qt::QueuedConnection);
            continue;
        }
        // A window that the work closed is hidden at once and deleted later: its widgets take nothing more.
        if (!held.target->isVisible())
            continue;
        QCoreApplication::postEvent(held.target, held.event.release());
    }
}

bool isFocusEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::FocusIn:
    case QEvent::FocusOut: return true;
    default: return false;
    }
}

} // namespace

HeldInput::HeldInput() : first_(holding().events.size())
{
    ++holding().depth;
}

HeldInput::~HeldInput()
{
    if (--holding().depth == 0)
        deliverHeld();
}

void HeldInput::holdFor(QWidget& target, const QEvent& event)
{
    holding().events.push_back({&target, std::unique_ptr<QEvent>(event.clone())});
}

bool HeldInput::holdsFor(const QWidget& target, const std::function<bool(const QEvent&)>& which) const
{
    const std::vector<HeldEvent>& events = holding().events;
    return std::any_of(events.begin() + static_cast<std::ptrdiff_t>(std::min(first_, events.size())), events.end(),
                       [&](const HeldEvent& held) { return held.target == &target && which(*held.event); });
}

bool HeldInput::isHolding()
{
    return holding().depth > 0;
}

OwnEventsOnly::OwnEventsOnly(QWidget& dialog, OtherWindows others) : dialog_(dialog), others_(others)
{
    qApp->installEventFilter(this);
}

OwnEventsOnly::~OwnEventsOnly()
{
    qApp->removeEventFilter(this);
}

/// A timer of the program's own that the dialog does not own waits: not taken, it stays due and runs at its next
/// round once the loop takes timers again, so that no single shot is lost or run twice. The widgets' own timers,
/// which lay out what they show, still run, so that what is painted of the other windows is what they hold.
bool OwnEventsOnly::isHeldTimer(const QObject& receiver) const
{
    if (receiver.isWidgetType())
        return false;
    for (const QObject* owner = receiver.parent(); owner; owner = owner->parent()) {
        if (owner == &dialog_)
            return false;
    }
    return true;
}

bool OwnEventsOnly::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool paintsLater = others_ != OtherWindows::Painted;
    if (paintsLater && type == QEvent::Expose && watched == static_cast<QObject*>(dialog_.windowHandle()))
        paintsTheOthers_ = true;
    if (paintsLater && type == QEvent::Timer)
        return isHeldTimer(*watched);
    const bool isInput = isUserEvent(type);
    const bool isPaint = paintsLater && type == QEvent::UpdateRequest;
    const bool isFocus = others_ == OtherWindows::PaintedWithTheDialogOrItsFocus && isFocusEvent(type);
    if (!isInput && !isPaint && !isFocus)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    if (widget == &dialog_ || dialog_.isAncestorOf(widget)) {
        paintsTheOthers_ = paintsTheOthers_ || isInput || isPaint || isFocus;
        return false;
    }
    if (isFocus)
        return false;
    if (isInput)
        hold(*widget, *event);
    else
        holdPaint(*widget);
    return true;
}

void serveOnly(QWidget& dialog)
{
    // Served outside any run, what it holds is handed on as soon as it has served.
    const HeldInput span;
    const OwnEventsOnly filter(dialog);
    QApplication::processEvents(QEventLoop::AllEvents);
}

// Sent at once: the toolkit asks for no further repaint of a window until its last request has been served.
void paintWhatWaits()
{
    std::vector<QPointer<QWidget>> windows = std::move(holding().unpainted);
    holding().unpainted.clear();
    for (const QPointer<QWidget>& window : windows) {
        if (window) {
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window, &request);
        }
    }
}

void serveItself(QWidget& dialog, OtherWindows others)
{
    const HeldInput span;
    bool paintsTheOthers = false;
    {
        const OwnEventsOnly filter(dialog, others);
        // Timers of every window stay due: one that is skipped here is not lost, and runs once the loop takes it.
        QApplication::processEvents(QEventLoop::AllEvents);
        paintsTheOthers = filter.paintsTheOthers();
    }
    if (paintsTheOthers)
        paintWhatWaits();
}

} // namespace workbench
