// The user's port in windows: message boxes, the overwrite question, the wait cursor and the progress dialogs.
// A question goes to a box only while a person is in control (source/automation/attendance.h); else it gets the plain
// form's unattended answer.
#pragma once

#include "workbench/app/user_interface.h"
#include "workbench/compile/progress_display.h"

#include "workbench/app/ui/own_events.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CMrvMainFrame;
class QDialog;
class QWidget;

namespace workbench {

class Progress;
class ProgressDialog;

class WindowUser final : public UserInterface {
public:
    explicit WindowUser(CMrvMainFrame& mainFrame);
    ~WindowUser() override;

    bool personAnswers() const override;
    bool hasMenus() const override { return true; }
    Answer ask(std::string_view caption, std::string_view text, Buttons buttons,
               Severity severity = Severity::Question) override;
    Answer askWide(std::string_view caption, std::u16string_view text, Buttons buttons,
                   Severity severity = Severity::Question) override;
    OverwriteChoice askOverwrite(std::string_view blockName, std::string_view aboutStored) override;
    void tell(std::string_view caption, std::string_view text) override;
    bool alert(std::string_view caption, std::string_view text, Severity severity, bool withCancel) override;
    void alertUnowned(std::string_view caption, std::string_view text) override;
    bool saveAs(CMrvQuelleDoc& document) override;
    void raiseMainWindow() override;
    void raiseMainWindowLeavingKeys() override;
    /// For a second start: the main window comes back from an icon, as it was before, and to the front.
    void bringMainWindowBack();
    void showMessagePane() override;
    MessageListBox* messageListBox() override;
    void setStatusText(std::string_view text) override;
    void clearStatusText(std::string_view text) override;
    void replaceStatusText(std::string_view text, std::string_view note) override;
    bool isBoxShown() const override;
    /// A status text that holds while the controller stays in the mode of `modeId`.
    void setStateStatusText(const std::string& text, int32_t modeId);
    /// A command changed the controller's state: a status text about its state before gives way.
    void controllerStateChanged();
    void refreshCaptions() override;
    void addToRecentList(std::string_view pathName) override;
    bool SelectHelpFile(int32_t messageNumber) override;
    void showHelp(uint32_t context) override;
    void showMessageHelp(uint32_t context, std::string_view reported) override;
    void beginWait() override;
    void endWait() override;
    /// While the project is waited for, inside a store's statement where no event may run: the window is painted as
    /// it stands, with the wait cursor and who holds the project, until the events run again.
    void showWaitForProject(const std::string& holder);
    /// A piece of work that holds the events up for a while says what it does on the status line, under the wait
    /// cursor: the window is painted at once, since it repaints only when the work is done. When it ends, the line that
    /// was there before comes back.
    void beginShownWork(std::string_view text);
    void endShownWork(std::string_view text);

    /// Each dialog that opens; tests answer it from here. It is closed when the handler has not.
    std::function<void(QDialog&)> onDialog;
    /// Called with each path name that becomes recent.
    std::function<void(std::string_view)> onRecent;

    /// Runs a modal dialog, or lets onDialog answer it.
    int execute(QDialog& dialog);
    /// The same for a dialog that a command opened and that holds nothing of a test: while it is open, the idle work
    /// goes on, so that the controller's state and the monitored values stay current behind it.
    int executeBesideIdleWork(QDialog& dialog);
    /// Whether the idle work waits for the modal dialog in front, such as a question asked while a test is handled.
    static bool holdsIdleWorkBack(const QWidget* modal);
    /// Whether keys typed on into a question of the running work wait for `keys`, to reach it once the work is over.
    bool holdsTypedOnFor(const QWidget& keys) const;

private:
    int answer(QDialog& dialog);
    QWidget* keysOfTheWork() const;
    /// What a question over the work says once a letter is typed into it: where the letter goes.
    QString noteOnTypedOn() const;
    QWidget* ownerOfBoxes() const;

    CMrvMainFrame& mainFrame_;
    std::unique_ptr<ProgressDialog> compileProgress_;
    std::unique_ptr<ProgressDialog> makeProgress_;
    int waitDepth_ = 0;
    bool isShowingWait_ = false;
    /// From the first question of a piece of work to its end: the keys typed on past the question wait for it.
    std::optional<HeldInput> heldOverWork_;
};

} // namespace workbench
