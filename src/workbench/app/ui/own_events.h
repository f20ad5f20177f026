// While work runs on the GUI thread, only one dialog takes input: no command, close or click elsewhere runs inside.
#pragma once

#include <QObject>

#include <cstddef>
#include <functional>

class QEvent;
class QWidget;

namespace workbench {

/// The span of a piece of work that serves only its dialog. Input for other windows that comes during it is held,
/// in order and with its window, and delivered once the outermost such span has ended; input for a window that has
/// gone by then, or is no longer on the screen, is dropped.
class HeldInput final {
public:
    HeldInput();
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    /// Holds a copy of `event` for `target` after the input held so far, as if it had been held on its way there.
    static void holdFor(QWidget& target, const QEvent& event);
    /// Whether input held since this span began waits for `target` and is such as `which` names.
    bool holdsFor(const QWidget& target, const std::function<bool(const QEvent&)>& which) const;
    /// Whether a span stands, so that what is held now is delivered at its end.
    static bool isHolding();

private:
    std::size_t first_;
};

enum class OtherWindows {
    Painted,
    /// Their repaints that were asked for wait until the dialog has painted itself, taken input or been exposed, and
    /// are handed on then; else once the outermost span ends.
    PaintedWithTheDialog,
    /// As PaintedWithTheDialog, and also handed on when the dialog has been activated or taken or lost the focus.
    PaintedWithTheDialogOrItsFocus,
};

/// Lets through only what goes to the dialog, and layout work for everyone; holds the user's input for the other
/// windows.
class OwnEventsOnly final : public QObject {
public:
    explicit OwnEventsOnly(QWidget& dialog, OtherWindows others = OtherWindows::Painted);
    ~OwnEventsOnly() override;

    /// The dialog had what hands on the other windows' waiting repaints.
    bool paintsTheOthers() const { return paintsTheOthers_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool isHeldTimer(const QObject& receiver) const;

    QWidget& dialog_;
    OtherWindows others_;
    bool paintsTheOthers_ = false;
};

/// Serves the dialog's own events and the painting of all windows.
void serveOnly(QWidget& dialog);
/// Serves the dialog's own events, its painting among them; the other windows' repaints wait for what `others`
/// names, and else for the outermost span's end. Timers of the program's own that the dialog does not own do not run
/// inside: they stay due, and run once the event loop takes them again.
void serveItself(QWidget& dialog, OtherWindows others);
/// Paints now the windows whose repaint waits for the dialog.
void paintWhatWaits();

} // namespace workbench
