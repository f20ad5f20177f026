// While work runs on the GUI thread, only one dialog takes input: no command, close or click elsewhere runs inside.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace workbench {

/// Lets through only what goes to the dialog, and paint and layout work for everyone.
class OwnEventsOnly final : public QObject {
public:
    explicit OwnEventsOnly(QWidget& dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
    ~OwnEventsOnly() override { qApp->removeEventFilter(this); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserEvent(event->type()))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget != &dialog_ && !dialog_.isAncestorOf(widget);
    }

    static bool isUserEvent(QEvent::Type type)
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

    QWidget& dialog_;
};

/// Serves the dialog's own events and the painting of all windows.
inline void serveOnly(QWidget& dialog)
{
    const OwnEventsOnly filter(dialog);
    QApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace workbench
