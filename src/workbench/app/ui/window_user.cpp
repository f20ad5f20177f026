// The user's port in windows.
#include "workbench/app/ui/window_user.h"

#include "host/code_page.h"
#include "host/scope_guard.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/message_box.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/own_events.h"
#include "workbench/app/ui/progress_dialog.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/question_keys.h"
#include "workbench/app/ui/status_bar.h"
#include "workbench/compile/progress.h"
#include "workbench/source/automation/attendance.h"
#include "workbench/source/document/document.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace workbench {
namespace {

constexpr langres::TextId kOverwriteCaption = 32041;
constexpr langres::TextId kOverwriteQuestion = 32042;
constexpr langres::TextId kOverwrite = 32043;
constexpr langres::TextId kOverwriteAll = 32044;
constexpr langres::TextId kKeep = 32045;
constexpr langres::TextId kReload = 32228;
constexpr langres::TextId kSaveOver = 32231;
constexpr langres::TextId kCancelWithLetter = 32232;
constexpr langres::TextId kWaitingForProjectOf = 43480;
constexpr langres::TextId kWaitingForProject = 43481;
constexpr langres::TextId kTypedOnIntoCompileQuestion = 49015;
constexpr langres::TextId kTypedOnIntoMakeQuestion = 49016;
constexpr langres::TextId kTypedOnIntoQuestion = 49017;
constexpr char kBesideIdleWork[] = "besideIdleWork";

/// The modal question before a block is replaced.
class OverwriteQuestion final : public QDialog {
public:
    OverwriteQuestion(QWidget* parent, std::string_view blockName, std::string_view aboutStored) : QDialog(parent)
    {
        setObjectName(QStringLiteral("OverwriteQuestion"));
        setWindowTitle(qtText(kOverwriteCaption));
        auto* layout = new QVBoxLayout(this);
        std::string question = langres::format(kOverwriteQuestion, blockName);
        if (!aboutStored.empty())
            question += "\n" + std::string(aboutStored);
        // The words about the stored block can be long: they wrap, so that the question and its buttons stay on the
        // screen.
        auto* text = new QLabel(toQt(question));
        text->setWordWrap(true);
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox;
        const std::pair<langres::TextId, OverwriteChoice> choices[] = {{kOverwrite, OverwriteChoice::Overwrite},
                                                                       {kKeep, OverwriteChoice::Keep},
                                                                       {kOverwriteAll, OverwriteChoice::OverwriteAll},
                                                                       {kCancelWithLetter, OverwriteChoice::Cancel}};
        for (const auto& [text, choice] : choices) {
            QPushButton* button = buttons->addButton(qtText(text), QDialogButtonBox::ActionRole);
            button->setObjectName(QStringLiteral("choice%1").arg(static_cast<int>(choice)));
            connect(button, &QPushButton::clicked, this, [this, choice] { done(static_cast<int>(choice)); });
        }
        qobject_cast<QPushButton*>(buttons->buttons().front())->setDefault(true);
        layout->addWidget(buttons);
    }
};

/// A dialog that asks, and is answered by one of its buttons.
bool isQuestion(const QDialog& dialog)
{
    return qobject_cast<const QMessageBox*>(&dialog) || dialog.objectName() == QLatin1String("OverwriteQuestion");
}

QMessageBox::Icon iconOf(Severity severity)
{
    switch (severity) {
    case Severity::Error: return QMessageBox::Critical;
    case Severity::Warning: return QMessageBox::Warning;
    case Severity::Plain: return QMessageBox::NoIcon;
    default: return QMessageBox::Question;
    }
}

QMessageBox::StandardButtons buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoDestructive: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::SaveReloadCancel: return QMessageBox::Save | QMessageBox::Cancel;
    case Buttons::YesAllNo:
    case Buttons::YesAllNoDestructive: return QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No;
    default: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
}

Answer answerOf(int result)
{
    switch (result) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::YesToAll: return Answer::YesToAll;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Save: return Answer::Save;
    default: return Answer::Cancel;
    }
}

/// Paints the window with all that it holds, at once, where the events cannot run: its repaint alone leaves out what
/// its children cover, such as the place of a question that has just gone.
void paintNow(QWidget& window)
{
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isVisible())
            child->update();
    }
    window.repaint();
}

} // namespace

WindowUser::WindowUser(CMrvMainFrame& mainFrame)
    : mainFrame_(mainFrame), compileProgress_(std::make_unique<ProgressDialog>(&mainFrame, theProgress, false)),
      makeProgress_(std::make_unique<ProgressDialog>(&mainFrame, theMakeProgress, true))
{
}

WindowUser::~WindowUser() = default;

int WindowUser::execute(QDialog& dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        wrapLongRuns(*box);
    // What the run has brought so far is on the screen while the person decides.
    paintWhatWaits();
    const int result = answer(dialog);
    // Closed, the question gives the keys to its owner, the main window; while a run goes on they belong to its
    // progress.
    for (ProgressDialog* progress : {makeProgress_.get(), compileProgress_.get()})
        progress->takeBackTheKeys();
    return result;
}

int WindowUser::answer(QDialog& dialog)
{
    // The work waits for the answer: the question shows the arrow.
    const bool isOverWork = waitDepth_ > 0;
    if (isOverWork)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const host::ScopeGuard backToWork([isOverWork] {
        if (isOverWork)
            QApplication::restoreOverrideCursor();
    });
    // The work that follows the answer may keep the events from running for a while: the window behind is painted
    // at once, so that it does not go on showing the question.
    const host::ScopeGuard uncover([&dialog] {
        QWidget* behind = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
        if (behind && behind->isVisible())
            paintNow(*behind);
    });
    if (!onDialog) {
        if (!isQuestion(dialog))
            return dialog.exec();
        // What is typed on into a question that work puts lands once the work is over, with what was typed during it.
        if (isOverWork && !heldOverWork_)
            heldOverWork_.emplace();
        const KeysPastTheQuestion typedOn(dialog, isOverWork ? keysOfTheWork() : QApplication::focusWidget(),
                                          noteOnTypedOn());
        return dialog.exec();
    }
    dialog.setResult(QDialog::Rejected);
    dialog.open();
    onDialog(dialog);
    const int result = dialog.result();
    dialog.close();
    return result;
}

int WindowUser::executeBesideIdleWork(QDialog& dialog)
{
    dialog.setProperty(kBesideIdleWork, true);
    return execute(dialog);
}

bool WindowUser::holdsIdleWorkBack(const QWidget* modal)
{
    return modal && !modal->property(kBesideIdleWork).toBool();
}

bool WindowUser::holdsTypedOnFor(const QWidget& keys) const
{
    return heldOverWork_ && heldOverWork_->holdsFor(keys, [](const QEvent& event) {
        return event.type() == QEvent::KeyPress && isMeantForTheText(static_cast<const QKeyEvent&>(event));
    });
}

// The widget that had the keys when the work began: a run's progress knows it; other work keeps the focus where it was.
QString WindowUser::noteOnTypedOn() const
{
    if (compileProgress_->isVisible())
        return qtText(kTypedOnIntoCompileQuestion);
    return qtText(makeProgress_->isVisible() ? kTypedOnIntoMakeQuestion : kTypedOnIntoQuestion);
}

QWidget* WindowUser::keysOfTheWork() const
{
    for (const ProgressDialog* progress : {compileProgress_.get(), makeProgress_.get()}) {
        if (progress->isVisible() && progress->keysBefore())
            return progress->keysBefore();
    }
    QWidget* focus = QApplication::focusWidget();
    const bool isOfARun =
        focus && (focus->window() == compileProgress_.get() || focus->window() == makeProgress_.get());
    return isOfARun ? nullptr : focus;
}

QWidget* WindowUser::ownerOfBoxes() const
{
    // A box over a dialog belongs to it: the window manager then keeps the dialog above the main window while the
    // box shows, and gives it the keys back when the box closes.
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : &mainFrame_;
}

bool WindowUser::personAnswers() const
{
    return isPersonInControl();
}

Answer WindowUser::ask(std::string_view caption, std::string_view text, Buttons buttons, Severity severity)
{
    if (!isPersonInControl())
        return UserInterface::ask(caption, text, buttons, severity);
    return askWide(caption, host::toWide(text), buttons, severity);
}

Answer WindowUser::askWide(std::string_view caption, std::u16string_view text, Buttons buttons, Severity severity)
{
    if (!isPersonInControl())
        return UserInterface::askWide(caption, text, buttons, severity);
    QMessageBox box(iconOf(severity), toQt(caption), QString::fromUtf16(text.data(), qsizetype(text.size())),
                    buttonsOf(buttons), ownerOfBoxes());
    box.setObjectName(QStringLiteral("Question"));
    if (const std::optional<CommandId> command = questionExplainedBy())
        setHelpContext(box, helpContextOfCommand(*command));
    else if (const std::optional<uint32_t> context = boxExplainedBy())
        setHelpContext(box, *context);
    QPushButton* reload = nullptr;
    if (buttons == Buttons::SaveReloadCancel) {
        reload = box.addButton(qtText(kReload), QMessageBox::DestructiveRole);
        reload->setObjectName(QStringLiteral("Reload"));
        box.button(QMessageBox::Save)->setText(qtText(kSaveOver));
        box.setDefaultButton(QMessageBox::Cancel);
    }
    // Cancel has its letter beside those of Yes and No.
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(qtText(kCancelWithLetter));
    if (defaultsToNo(buttons))
        box.setDefaultButton(QMessageBox::No);
    const int result = execute(box);
    if (reload && box.clickedButton() == reload)
        return Answer::Reload;
    // A box that was closed counts as its escape button.
    if (result == QDialog::Rejected)
        return closingAnswersNo(buttons) ? Answer::No : Answer::Cancel;
    return answerOf(result);
}

OverwriteChoice WindowUser::askOverwrite(std::string_view blockName, std::string_view aboutStored)
{
    if (!isPersonInControl())
        return UserInterface::askOverwrite(blockName, aboutStored);
    OverwriteQuestion question(ownerOfBoxes(), blockName, aboutStored);
    const int result = execute(question);
    return result == QDialog::Rejected ? OverwriteChoice::Closed : static_cast<OverwriteChoice>(result);
}

void WindowUser::tell(std::string_view caption, std::string_view text)
{
    if (!isPersonInControl()) {
        UserInterface::tell(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, toQt(caption), toQt(text), QMessageBox::Ok, ownerOfBoxes());
    box.setObjectName(QStringLiteral("Message"));
    if (const std::optional<uint32_t> context = boxExplainedBy())
        setHelpContext(box, *context);
    execute(box);
}

bool WindowUser::alert(std::string_view caption, std::string_view text, Severity severity, bool withCancel)
{
    if (!isPersonInControl())
        return UserInterface::alert(caption, text, severity, withCancel);
    QMessageBox box(iconOf(severity), toQt(caption), toQt(text),
                    withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, ownerOfBoxes());
    box.setObjectName(QStringLiteral("Alert"));
    if (const std::optional<uint32_t> context = boxExplainedBy())
        setHelpContext(box, *context);
    // A box that was closed counts as its escape button, which is Cancel where there is one.
    const int result = execute(box);
    return !withCancel || (result != QMessageBox::Cancel && result != QDialog::Rejected);
}

void WindowUser::alertUnowned(std::string_view caption, std::string_view text)
{
    if (!isPersonInControl()) {
        UserInterface::alertUnowned(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, toQt(caption), toQt(text), QMessageBox::Ok, nullptr);
    box.setObjectName(QStringLiteral("Alert"));
    execute(box);
}

bool WindowUser::saveAs(CMrvQuelleDoc& document)
{
    const auto& saveAs = mainFrame_.extensions().saveAs;
    return saveAs && isPersonInControl() ? saveAs(document) : UserInterface::saveAs(document);
}

void WindowUser::raiseMainWindow()
{
    mainFrame_.show();
    mainFrame_.raise();
    mainFrame_.activateWindow();
}

void WindowUser::bringMainWindowBack()
{
    if (mainFrame_.isMinimized())
        mainFrame_.setWindowState(mainFrame_.windowState() & ~Qt::WindowMinimized);
    raiseMainWindow();
}

void WindowUser::raiseMainWindowLeavingKeys()
{
    auto* preview = mainFrame_.findChild<QPrintPreviewDialog*>(QStringLiteral("PrintPreview"));
    if (preview && !preview->isVisible())
        preview = nullptr;
    mainFrame_.show();
    mainFrame_.raise();
    if (preview)
        preview->raise();
    // The keys stay in the program's window that has them; from another program they come to the window in front.
    if (QApplication::activeWindow())
        return;
    if (!preview) {
        mainFrame_.activateWindow();
        return;
    }
    preview->activateWindow();
    if (auto* pages = preview->findChild<QGraphicsView*>())
        pages->setFocus();
}

void WindowUser::showMessagePane()
{
    mainFrame_.ShowOutputBar(true);
}

MessageListBox* WindowUser::messageListBox()
{
    return &mainFrame_.outputBar().messageList();
}

bool WindowUser::isBoxShown() const
{
    return QApplication::activeModalWidget() != nullptr;
}

void WindowUser::setStatusText(std::string_view text)
{
    const std::string copy(text);
    mainFrame_.SetStatusText(copy.empty() ? nullptr : copy.c_str());
}

// Compared as the pane shows them: the pane's text as bytes of the toolkit would never match words of the
// application code page that hold an umlaut, such as a source's name.
void WindowUser::clearStatusText(std::string_view text)
{
    if (mainFrame_.statusBar()->currentMessage() == toQt(text)) {
        mainFrame_.SetStatusText(nullptr);
        return;
    }
    constexpr langres::TextId kIdlePrompt = 0xE001;
    if (auto* bar = dynamic_cast<CMRVStatusBar*>(mainFrame_.statusBar()))
        bar->takeBackLastingMessage(toQt(text), qtText(kIdlePrompt));
}

void WindowUser::replaceStatusText(std::string_view text, std::string_view note)
{
    if (mainFrame_.statusBar()->currentMessage() == toQt(text))
        setStatusText(note);
}

void WindowUser::setStateStatusText(const std::string& text, int32_t modeId)
{
    mainFrame_.SetStateStatusText(text, modeId);
}

void WindowUser::controllerStateChanged()
{
    mainFrame_.ControllerStateChanged();
}

void WindowUser::refreshCaptions()
{
    for (QMdiSubWindow* window : mainFrame_.mdiArea().subWindowList()) {
        if (auto* frame = dynamic_cast<CMrvMdiWnd*>(window); frame && frame->GetActiveDocument())
            frame->GetActiveDocument()->UpdateFrameCounts();
    }
}

void WindowUser::addToRecentList(std::string_view pathName)
{
    if (onRecent)
        onRecent(pathName);
}

bool WindowUser::SelectHelpFile(int32_t messageNumber)
{
    return mainFrame_.SelectHelpFile(static_cast<uint32_t>(messageNumber));
}

void WindowUser::showHelp(uint32_t context)
{
    // Idle time is no command that anybody asks about.
    constexpr uint32_t kIdleCommandContext = 0x10000 + command::kIdle;
    if (context != kIdleCommandContext)
        mainFrame_.WinHelp(context, HelpCommand::Context);
}

void WindowUser::showMessageHelp(uint32_t context, std::string_view reported)
{
    mainFrame_.setReportedMessage(reported);
    showHelp(context);
    mainFrame_.setReportedMessage({});
}

void WindowUser::beginWait()
{
    if (waitDepth_++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WindowUser::endWait()
{
    if (waitDepth_ > 0 && --waitDepth_ == 0) {
        QApplication::restoreOverrideCursor();
        heldOverWork_.reset();
    }
}

void WindowUser::showWaitForProject(const std::string& holder)
{
    if (QThread::currentThread() != mainFrame_.thread())
        return;
    const QString text =
        holder.empty() ? qtText(kWaitingForProject) : toQt(langres::format(kWaitingForProjectOf, holder));
    QStatusBar& bar = *mainFrame_.statusBar();
    if (!isShowingWait_) {
        isShowingWait_ = true;
        bar.showMessage(text);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The wait has ended once the events run again.
        QTimer::singleShot(0, &bar, [this, &bar, text] {
            isShowingWait_ = false;
            QApplication::restoreOverrideCursor();
            if (bar.currentMessage() == text)
                bar.clearMessage();
        });
    }
    // Again each time: what the window manager uncovers meanwhile, such as the place of a question just answered, is
    // painted only so.
    paintNow(mainFrame_);
}

void WindowUser::beginShownWork(std::string_view text)
{
    beginWait();
    // Shown as a menu's prompt is: the lasting line comes back once it is taken away.
    mainFrame_.statusBar()->showMessage(toQt(text));
    paintNow(mainFrame_);
}

void WindowUser::endShownWork(std::string_view text)
{
    QStatusBar& bar = *mainFrame_.statusBar();
    if (bar.currentMessage() == toQt(text))
        bar.clearMessage();
    endWait();
}

} // namespace workbench
