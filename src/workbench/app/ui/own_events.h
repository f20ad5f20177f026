// While work runs on the GUI thread, only one dialog takes input: no command, close or click elsewhere runs inside.
#pragma once

#include <QObject>

class QEvent;
class QWidget;

namespace workbench {

/// The span of a piece of work that serves only its dialog. Input for other windows that comes during it is held,
/// in order and with its window, and delivered once the outermost such span has ended; input for a window that has
/// gone by then is dropped.
class HeldInput final {
public:
    HeldInput();
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;
};

/// Lets through only what goes to the dialog, and paint and layout work for everyone; holds the user's input for
/// the other windows.
class OwnEventsOnly final : public QObject {
public:
    explicit OwnEventsOnly(QWidget& dialog);
    ~OwnEventsOnly() override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget& dialog_;
};

/// Serves the dialog's own events and the painting of all windows.
void serveOnly(QWidget& dialog);

} // namespace workbench
