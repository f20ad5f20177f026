// The modeless dialog that shows the progress of a compile or a make, with its cancel button.
#pragma once

#include "workbench/app/ui/own_events.h"
#include "workbench/compile/progress_display.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <array>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace workbench {

class Progress;

class ProgressDialog final : public QDialog, public ProgressDisplay {
public:
    /// Becomes the display of `progress`.
    ProgressDialog(QWidget* parent, Progress& progress, bool withTotal);
    ~ProgressDialog() override;

    void show(const ProgressContent& content) override;
    void update(const ProgressContent& content) override;
    /// Serves this dialog alone: input for other windows and posted work wait until the run is over. Once a
    /// frame at most, so that painting costs next to nothing beside the compile, which pumps at every phase.
    void pump() override;
    void hide() override;
    /// Shows what the last updates brought, before a question takes the user's eye: no frame comes while it is open.
    void showPending();
    /// After a question during the run, the keys come back here, so that Escape cancels again.
    void takeBackTheKeys();

    QPushButton& cancelButton() const { return *cancel_; }

private:
    void reject() override;
    void showContent();
    void askForTheKeys();

    Progress& progress_;
    std::array<QLabel*, 3> labels_;
    std::array<QLabel*, 3> values_;
    QProgressBar* source_;
    QProgressBar* total_;
    QPushButton* cancel_;
    ProgressContent content_;
    bool hasNewContent_ = false;
    QElapsedTimer sinceServed_;
    /// Asked to take the keys before the window was on the screen.
    bool wantsTheKeys_ = false;
    /// From show to hide: what is typed into the other windows meanwhile reaches them after the run.
    std::optional<HeldInput> heldInput_;
    /// The widget that had the keys when the run began, in a window of the workbench.
    QPointer<QWidget> keysBefore_;
};

} // namespace workbench
