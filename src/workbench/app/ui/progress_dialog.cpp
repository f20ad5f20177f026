// The progress dialogs.
#include "workbench/app/ui/progress_dialog.h"

#include "workbench/app/ui/own_events.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/compile/progress.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace workbench {
namespace {

constexpr langres::TextId kCancel = 32040;
constexpr langres::TextId kSourceKeptWhileCompiling = 47821;
constexpr langres::TextId kSourcesKeptWhileMaking = 47822;
constexpr langres::TextId kTypedIntoSourceAfterCompile = 48166;
constexpr langres::TextId kTypedIntoSourcesAfterMake = 48167;
/// How long the screen may take to move its focus from a dialog that has gone.
constexpr int kFocusChangeWait = 100;

// A bar repaints itself at once when its value moves; held back, its repaint joins the others of the next pump.
void setBar(QProgressBar& bar, const ProgressBar& value)
{
    const int percent = std::clamp(value.percent, 0, 100);
    const QString format = value.text.empty() ? QString() : toQt(value.text);
    if (bar.value() == percent && bar.format() == format && bar.isTextVisible() == !value.text.empty())
        return;
    bar.setUpdatesEnabled(false);
    bar.setValue(percent);
    bar.setFormat(format);
    bar.setTextVisible(!value.text.empty());
    bar.setUpdatesEnabled(true);
}

bool isKeyForTheText(const QEvent& event)
{
    return event.type() == QEvent::KeyPress && isMeantForTheText(static_cast<const QKeyEvent&>(event));
}

} // namespace

bool isMeantForTheText(const QKeyEvent& key)
{
    if (key.matches(QKeySequence::Cancel))
        return false;
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return !key.text().isEmpty() || key.key() == Qt::Key_Delete;
}

ProgressDialog::ProgressDialog(QWidget* parent, Progress& progress, bool withTotal)
    : QDialog(parent), progress_(progress), isMake_(withTotal), source_(new QProgressBar), total_(new QProgressBar),
      cancel_(new QPushButton(qtText(kCancel))), keysNote_(new QLabel)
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
    keysNote_->setWordWrap(true);
    keysNote_->hide();
    layout->addWidget(keysNote_, 6, 0, 1, 2);
    // The dialog itself has the keys, so that a Space or Return that a person types on, meant for the text, does not
    // press Cancel; Tab reaches Cancel for one who means it.
    setFocusPolicy(Qt::StrongFocus);
    cancel_->setFocusPolicy(Qt::TabFocus);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { progress_.OnCancel(); });
    progress.setDisplay(this);
    // The window manager's late answers can still make the hidden dialog the focused window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (focus && focus == windowHandle() && !isVisible())
            QTimer::singleShot(kFocusChangeWait, this, [this] { giveBackAFocusLeftBehind(); });
    });
}

ProgressDialog::~ProgressDialog()
{
    progress_.setDisplay(nullptr);
}

void ProgressDialog::show(const ProgressContent& content)
{
    // A make's dialog shown again brings the main window up with it.
    if (isVisible() && isMake_ && parentWidget())
        parentWidget()->window()->raise();
    if (!heldInput_) {
        heldInput_.emplace();
        keysBefore_ = QApplication::focusWidget();
        if (!keysNote_->isHidden()) {
            keysNote_->hide();
            adjustSize();
        }
        setFocus(Qt::OtherFocusReason);
    }
    update(content);
    QDialog::show();
    takeBackTheKeys();
}

// Only what changed is set: the compile updates at every phase of every block, mostly with the texts it had.
void ProgressDialog::update(const ProgressContent& content)
{
    const QString title = toQt(content.title);
    if (windowTitle() != title)
        setWindowTitle(title);
    for (size_t line = 0; line < labels_.size(); ++line) {
        labels_[line]->setText(toQt(content.labels[line]));
        values_[line]->setText(toQt(content.values[line]));
    }
    setBar(*source_, content.source);
    setBar(*total_, content.total);
}

void ProgressDialog::pump()
{
    if (!isVisible())
        return;
    serveItself(*this, isMake_ ? OtherWindows::PaintedWithTheDialogOrItsFocus : OtherWindows::PaintedWithTheDialog);
    askForTheKeys();
}

void ProgressDialog::takeBackTheKeys()
{
    if (!isVisible())
        return;
    raise();
    // In front with the keys, so that Escape cancels the run.
    wantsTheKeys_ = true;
    askForTheKeys();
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
    dropTheFocusLeftBehind();
    QWidget* before = keysBefore_.data();
    if (before && heldInput_ && heldInput_->holdsFor(*before, isKeyForTheText))
        progress_.TypedOn = true;
    keysBefore_ = nullptr;
    keysAfter_ = nullptr;
    if (wasShown && (hadTheKeys || before) && parentWidget()) {
        QWidget* window = before && before->isVisible() ? before->window() : parentWidget()->window();
        keysAfter_ = window;
        window->activateWindow();
        if (before && before->isVisible())
            before->setFocus(Qt::OtherFocusReason);
    }
    heldInput_.reset();
}

// Asked to take the keys while the window manager was still mapping it, the dialog can become the toolkit's focused
// window with the screen's focus never leaving the main window. Hidden then, it stays the focused window: no focus
// event comes to set that right, the keys typed go to it, and the main window, whose own dialog it is, counts as
// active, so that asking it to activate does nothing. Its window is given up, which ends that focus; the next run makes
// a new one. Hidden before it was on the screen, it never had the screen's focus; else the screen's own focus change
// is awaited for a moment.
void ProgressDialog::dropTheFocusLeftBehind()
{
    if (!windowHandle() || QGuiApplication::focusWindow() != windowHandle())
        return;
    if (!windowHandle()->isExposed())
        destroy();
    else
        QTimer::singleShot(kFocusChangeWait, this, [this] { giveBackAFocusLeftBehind(); });
}

void ProgressDialog::giveBackAFocusLeftBehind()
{
    if (isVisible() || !windowHandle() || QGuiApplication::focusWindow() != windowHandle())
        return;
    destroy();
    if (keysAfter_)
        keysAfter_->activateWindow();
}

// The text does not change while it compiles: the run reads it, and its blocks are stored as it read them. What is
// typed on goes to the widget that had the keys, once the run has ended, in the order typed, with what was typed
// there before this dialog had the keys: a word typed on is not cut by the moment at which the dialog came up.
void ProgressDialog::keyPressEvent(QKeyEvent* event)
{
    QWidget* before = keysBefore_.data();
    const bool isForTheText = isMeantForTheText(*event);
    if (event->matches(QKeySequence::Cancel) || (!before && !isForTheText)) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (before)
        HeldInput::holdFor(*before, *event);
    if (!isForTheText)
        return;
    // Without a widget of this program that had the keys, they were meant for another program, and are not taken.
    const langres::TextId note = before ? (isMake_ ? kTypedIntoSourcesAfterMake : kTypedIntoSourceAfterCompile)
                                        : (isMake_ ? kSourcesKeptWhileMaking : kSourceKeptWhileCompiling);
    if (keysNote_->isHidden() || keysNote_->text() != qtText(note)) {
        keysNote_->setText(qtText(note));
        keysNote_->show();
        adjustSize();
    }
}

void ProgressDialog::reject()
{
    progress_.OnCancel();
}

} // namespace workbench
