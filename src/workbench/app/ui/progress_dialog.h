// The modeless dialog that shows the progress of a compile or a make, with its cancel button.
#pragma once

#include "workbench/app/ui/own_events.h"
#include "workbench/compile/progress_display.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <optional>

class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace workbench {

class Progress;

/// Typed on as into the source: a key with a character, or Delete, with neither Ctrl nor Alt. Escape cancels.
bool isMeantForTheText(const QKeyEvent& key);

class ProgressDialog final : public QDialog, public ProgressDisplay {
public:
    /// Becomes the display of `progress`.
    ProgressDialog(QWidget* parent, Progress& progress, bool withTotal);
    ~ProgressDialog() override;

    void show(const ProgressContent& content) override;
    /// Writes the content to the controls.
    void update(const ProgressContent& content) override;
    /// Serves this dialog alone, at every update of the run: input for other windows waits until the run is over.
    void pump() override;
    void hide() override;
    /// After a question during the run, the keys come back here, so that Escape cancels again.
    void takeBackTheKeys();

    QPushButton& cancelButton() const { return *cancel_; }
    /// While the run goes on: the widget that had the keys when it began, which gets what is typed on.
    QWidget* keysBefore() const { return keysBefore_.data(); }

private:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    void askForTheKeys();
    void dropTheFocusLeftBehind();
    void giveBackAFocusLeftBehind();

    Progress& progress_;
    bool isMake_;
    std::array<QLabel*, 3> labels_;
    std::array<QLabel*, 3> values_;
    QProgressBar* source_;
    QProgressBar* total_;
    QPushButton* cancel_;
    /// Shown once a key meant for the text has come to the dialog.
    QLabel* keysNote_;
    /// Asked to take the keys before the window was on the screen.
    bool wantsTheKeys_ = false;
    /// From show to hide: what is typed into the other windows meanwhile reaches them after the run.
    std::optional<HeldInput> heldInput_;
    /// The widget that had the keys when the run began, in a window of the workbench.
    QPointer<QWidget> keysBefore_;
    /// The window that the keys were given back to at the end of the run.
    QPointer<QWidget> keysAfter_;
};

} // namespace workbench
