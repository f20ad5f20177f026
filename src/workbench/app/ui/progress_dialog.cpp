// The progress dialogs.
#include "workbench/app/ui/progress_dialog.h"

#include "workbench/app/ui/own_events.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/compile/progress.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

namespace workbench {
namespace {

constexpr langres::TextId kCancel = 32040;
/// A little more than a frame at 30 per second: the bar still moves smoothly, and a click on cancel is taken at once.
constexpr qint64 kServeEveryMilliseconds = 40;

void setBar(QProgressBar& bar, const ProgressBar& value)
{
    bar.setValue(std::clamp(value.percent, 0, 100));
    bar.setFormat(value.text.empty() ? QString() : toQt(value.text));
    bar.setTextVisible(!value.text.empty());
}

} // namespace

ProgressDialog::ProgressDialog(QWidget* parent, Progress& progress, bool withTotal)
    : QDialog(parent), progress_(progress), source_(new QProgressBar), total_(new QProgressBar),
      cancel_(new QPushButton(qtText(kCancel)))
{
    setObjectName(withTotal ? QStringLiteral("MakeProgress") : QStringLiteral("CompileProgress"));
    setModal(false);
    auto* layout = new QGridLayout(this);
    for (size_t line = 0; line < labels_.size(); ++line) {
        labels_[line] = new QLabel;
        values_[line] = new QLabel;
        values_[line]->setMinimumWidth(260);
        layout->addWidget(labels_[line], static_cast<int>(line), 0);
        layout->addWidget(values_[line], static_cast<int>(line), 1);
    }
    layout->addWidget(source_, 3, 0, 1, 2);
    layout->addWidget(total_, 4, 0, 1, 2);
    total_->setVisible(withTotal);
    for (QProgressBar* bar : {source_, total_})
        bar->setRange(0, 100);
    layout->addWidget(cancel_, 5, 1, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, [this] { progress_.OnCancel(); });
    progress.setDisplay(this);
}

ProgressDialog::~ProgressDialog()
{
    progress_.setDisplay(nullptr);
}

void ProgressDialog::show(const ProgressContent& content)
{
    if (!heldInput_) {
        heldInput_.emplace();
        keysBefore_ = QApplication::focusWidget();
    }
    update(content);
    showContent();
    QDialog::show();
    takeBackTheKeys();
}

void ProgressDialog::update(const ProgressContent& content)
{
    content_ = content;
    hasNewContent_ = true;
}

// A progress bar repaints itself at once when its value changes, so the content waits for the next pump.
void ProgressDialog::showContent()
{
    if (!std::exchange(hasNewContent_, false))
        return;
    setWindowTitle(toQt(content_.title));
    for (size_t line = 0; line < labels_.size(); ++line) {
        labels_[line]->setText(toQt(content_.labels[line]));
        values_[line]->setText(toQt(content_.values[line]));
    }
    setBar(*source_, content_.source);
    setBar(*total_, content_.total);
}

void ProgressDialog::pump()
{
    if (!isVisible() || (sinceServed_.isValid() && sinceServed_.elapsed() < kServeEveryMilliseconds))
        return;
    showContent();
    serveOnly(*this);
    askForTheKeys();
    sinceServed_.start();
}

void ProgressDialog::showPending()
{
    if (isVisible())
        showContent();
}

void ProgressDialog::takeBackTheKeys()
{
    if (!isVisible())
        return;
    raise();
    // In front with the keys, so that Escape cancels the run.
    wantsTheKeys_ = true;
    askForTheKeys();
    // The next pump serves it: the first of a run shows it, the first after a question takes the user's answer.
    sinceServed_.invalidate();
}

// Only once the dialog is on the screen. Asked before, the activation waits for the window to be mapped, and a short
// run has hidden it by then: the keys would then go to a window that has gone, and stay there.
void ProgressDialog::askForTheKeys()
{
    if (!wantsTheKeys_ || !isVisible() || !windowHandle() || !windowHandle()->isExposed())
        return;
    wantsTheKeys_ = false;
    activateWindow();
}

// The keys go back to the widget that had them before the run. A short run can end before the window manager has
// made the dialog active; asked again, the keys do not stay with a dialog that has gone.
void ProgressDialog::hide()
{
    const bool hadTheKeys = isActiveWindow() || !QApplication::activeWindow();
    const bool wasShown = isVisible();
    wantsTheKeys_ = false;
    QDialog::hide();
    QWidget* before = keysBefore_.data();
    keysBefore_ = nullptr;
    if (wasShown && (hadTheKeys || before) && parentWidget()) {
        QWidget* window = before && before->isVisible() ? before->window() : parentWidget()->window();
        window->activateWindow();
        if (before && before->isVisible())
            before->setFocus(Qt::OtherFocusReason);
    }
    heldInput_.reset();
}

void ProgressDialog::reject()
{
    progress_.OnCancel();
}

} // namespace workbench
