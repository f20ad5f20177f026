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

enum class OtherWindows {
    Painted,
    /// Their repaints wait until the dialog has taken input or been exposed, or until the outermost span ends.
    PaintedAfterInput,
};

/// Lets through only what goes to the dialog, and layout work for everyone; holds the user's input for the other
/// windows.
class OwnEventsOnly final : public QObject {
public:
    explicit OwnEventsOnly(QWidget& dialog, OtherWindows others = OtherWindows::Painted);
    ~OwnEventsOnly() override;

    /// The dialog had a key, a click or a close, or the window system showed it anew.
    bool tookInput() const { return tookInput_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget& dialog_;
    OtherWindows others_;
    bool tookInput_ = false;
};

/// Serves the dialog's own events and the painting of all windows.
void serveOnly(QWidget& dialog);
/// Serves the dialog's own events, its painting among them; the other windows are painted only after the dialog
/// has taken input, and else once the outermost span has ended.
void serveItself(QWidget& dialog);
/// Paints now the windows whose repaint waits for the dialog's input.
void paintWhatWaits();

} // namespace workbench
