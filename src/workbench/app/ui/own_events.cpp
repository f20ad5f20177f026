// Serving one dialog alone while work runs, and holding back the input meant for the other windows.
#include "workbench/app/ui/own_events.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <memory>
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
    holding().events.push_back({&target, std::unique_ptr<QEvent>(event.clone())});
}

// Posted, not sent: they run from the event loop, after the command that ran the work has returned.
void deliverHeld()
{
    std::vector<HeldEvent> events = std::move(holding().events);
    holding().events.clear();
    for (HeldEvent& held : events) {
        if (!held.target)
            continue;
        if (held.event->type() == QEvent::Close) {
            QMetaObject::invokeMethod(held.target, &QWidget::close, Qt::QueuedConnection);
            continue;
        }
        QCoreApplication::postEvent(held.target, held.event.release());
    }
}

} // namespace

HeldInput::HeldInput()
{
    ++holding().depth;
}

HeldInput::~HeldInput()
{
    if (--holding().depth == 0)
        deliverHeld();
}

OwnEventsOnly::OwnEventsOnly(QWidget& dialog) : dialog_(dialog)
{
    qApp->installEventFilter(this);
}

OwnEventsOnly::~OwnEventsOnly()
{
    qApp->removeEventFilter(this);
}

bool OwnEventsOnly::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserEvent(event->type()))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == &dialog_ || dialog_.isAncestorOf(widget))
        return false;
    hold(*widget, *event);
    return true;
}

void serveOnly(QWidget& dialog)
{
    // Served outside any run, what it holds is handed on as soon as it has served.
    const HeldInput span;
    const OwnEventsOnly filter(dialog);
    QApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace workbench
