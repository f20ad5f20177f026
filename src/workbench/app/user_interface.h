// The port through which the workbench's logic asks and tells the user. The class itself is the plain form, which needs
// no display and never waits; the main window overrides it. Texts are in the application code page.
#pragma once

#include "workbench/commands/command_ids.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class CMrvQuelleDoc;

namespace workbench {

class MessageListBox;

/// SaveReloadCancel asks about a file that another program has changed.
/// YesAllNo asks about one of several: "Yes to All" answers for the rest as well.
/// YesNoDestructive asks before something that cannot be undone: No is the default, so Enter changes nothing.
/// YesAllNoDestructive asks so about one of several.
enum class Buttons { YesNo, YesNoCancel, SaveReloadCancel, YesAllNo, YesNoDestructive, YesAllNoDestructive };
enum class Answer { Yes, No, Cancel, Save, Reload, YesToAll };
/// The icon of a box that reports a failure; a plain box has none.
enum class Severity { Question, Warning, Error, Plain };

/// Whether closing a box with these buttons answers No rather than Cancel.
constexpr bool closingAnswersNo(Buttons buttons)
{
    return buttons == Buttons::YesNo || buttons == Buttons::YesAllNo || buttons == Buttons::YesNoDestructive ||
           buttons == Buttons::YesAllNoDestructive;
}

/// Whether No is the default button, which Enter gives.
constexpr bool defaultsToNo(Buttons buttons)
{
    return buttons == Buttons::YesNoDestructive || buttons == Buttons::YesAllNoDestructive;
}

/// The results of the overwrite question.
enum class OverwriteChoice : int32_t { Closed = 2, Overwrite = 11, OverwriteAll = 22, Keep = 33, Cancel = 44 };

class UserInterface {
public:
    virtual ~UserInterface() = default;

    /// Whether a question goes to a person. The plain form's never does.
    virtual bool personAnswers() const { return false; }
    /// Whether words may advise a window's command, such as File > Save As. The plain form has none: its user runs
    /// the command again.
    virtual bool hasMenus() const { return false; }
    /// The plain form cancels, or declines where it cannot; about a file changed on disk it also tells the text. A
    /// warning shows the warning's icon.
    virtual Answer ask(std::string_view caption, std::string_view text, Buttons buttons,
                       Severity severity = Severity::Question);
    /// As ask, for words that name a letter beyond the application code page: they are wide text. The plain form
    /// asks in the code page, where such a letter is a '?'.
    virtual Answer askWide(std::string_view caption, std::u16string_view text, Buttons buttons,
                           Severity severity = Severity::Question);
    /// About an existing block such as "FB12"; `aboutStored`, when not empty, follows the question on a line of its
    /// own. The plain form overwrites.
    virtual OverwriteChoice askOverwrite(std::string_view blockName, std::string_view aboutStored);
    /// A box with OK only. The plain form writes the text to stderr.
    virtual void tell(std::string_view caption, std::string_view text);
    /// A box with the icon of the severity, with OK, or with OK and Cancel; false when it was cancelled. The plain
    /// form writes the text to stderr and answers OK.
    virtual bool alert(std::string_view caption, std::string_view text, Severity severity, bool withCancel);
    /// As alert with no icon and OK only, in a box of its own that no window owns.
    virtual void alertUnowned(std::string_view caption, std::string_view text)
    {
        alert(caption, text, Severity::Plain, false);
    }
    /// For a document whose file cannot be written in place. True when the text was written somewhere.
    /// The plain form knows no other place: it tries the same file, unless that has changed on disk, and tells why that
    /// fails.
    virtual bool saveAs(CMrvQuelleDoc& document);

    /// Shows the main window, also a hidden one, in front of all others.
    virtual void raiseMainWindow() {}
    /// As raiseMainWindow, for a request that leaves the keys where they are: while a window of the program has them,
    /// none is activated, since the window system may deliver that activation after the request and give the keys to
    /// a window that the person is not in. From another program they go to an open print preview, which stands in
    /// front of the sources, and never to a source that lies hidden behind it.
    virtual void raiseMainWindowLeavingKeys() { raiseMainWindow(); }
    /// A box or dialog waits for the person's answer.
    virtual bool isBoxShown() const { return false; }
    /// Shows the output bar with its messages in front.
    virtual void showMessagePane() {}
    virtual MessageListBox* messageListBox() { return nullptr; }
    /// An empty text gives the status bar its idle prompt back.
    virtual void setStatusText(std::string_view /*text*/) {}
    /// The status line goes back to its prompt if it still says the text.
    virtual void clearStatusText(std::string_view /*text*/) {}
    /// The status line says the note in place of the text, if it still says that.
    virtual void replaceStatusText(std::string_view /*text*/, std::string_view /*note*/) {}
    virtual void refreshCaptions() {}
    /// The document that was opened last enters the recent objects.
    virtual void addToRecentList(std::string_view /*pathName*/) {}
    /// Calls nest.
    virtual void beginWait() {}
    virtual void endWait() {}

    /// Chooses the help file for a message number, or with 0 the default one. False when there is none.
    virtual bool SelectHelpFile(int32_t /*messageNumber*/) { return false; }
    virtual void showHelp(uint32_t /*context*/) {}
    /// The help of a message, which was reported with that text.
    virtual void showMessageHelp(uint32_t context, std::string_view /*reported*/) { showHelp(context); }

    /// As ask, for a question that F1 explains by the help of that command rather than of the one that asks it: a
    /// question asked in one case only is that case's to explain.
    Answer askExplainedBy(CommandId command, std::string_view caption, std::string_view text, Buttons buttons,
                          Severity severity = Severity::Question);

    /// As ask, for a question that F1 explains by a help context of its own, not by the running command's.
    Answer askExplainedByTopic(uint32_t helpContext, std::string_view caption, std::string_view text, Buttons buttons,
                               Severity severity = Severity::Question);

    /// As tell, for a box that F1 explains by a help context of its own, not by the running command's.
    void tellExplainedBy(uint32_t helpContext, std::string_view caption, std::string_view text);

    /// As alert, for a box that F1 explains by a help context of its own, not by the running command's.
    bool alertExplainedBy(uint32_t helpContext, std::string_view caption, std::string_view text, Severity severity,
                          bool withCancel);

    /// What the plain form told last, which no window showed, and forgets it: a client of automation that asked for
    /// what failed hears it instead.
    std::string takeUnseenWords() { return std::exchange(unseenWords_, {}); }

protected:
    /// The command whose help explains the question being asked, when it is not the running one's.
    std::optional<CommandId> questionExplainedBy() const { return explainedBy_; }
    /// The help context that explains the box being shown, when it has one of its own.
    std::optional<uint32_t> boxExplainedBy() const { return boxContext_; }

private:
    std::optional<CommandId> explainedBy_;
    std::optional<uint32_t> boxContext_;
    std::string unseenWords_;
};

UserInterface& user();

/// The suite's failures are worded to follow a "FILE: error N:" prefix; alone in a box they begin a sentence and carry
/// the error icon, as every failure does.
void alertFailure(std::string_view caption, std::string_view failure);

/// Null brings the plain form back. Returns the previous one, or null.
UserInterface* setUserInterface(UserInterface* replacement);

class [[nodiscard]] WaitCursor {
public:
    WaitCursor() { user().beginWait(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { user().endWait(); }
};

} // namespace workbench
