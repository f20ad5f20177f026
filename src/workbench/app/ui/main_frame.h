// The main window: the source windows in an MDI area, the menus, three tool bars, the output bar and the status bar.
// It is the program's shell, the factory of source frames and the user's port.
#pragma once

#include "workbench/app/caption_painter.h"
#include "workbench/app/ui/extensions.h"
#include "workbench/app/ui/shell.h"

#include "host/modules.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct VARIANT;
class CMrvMdiWnd;
class CMrvQuelleDoc;
class CMRVStatusBar;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QKeyEvent;
class QMenu;
class QToolBar;

namespace workbench {
class OutputBar;
class WindowUser;
} // namespace workbench

class CMrvMainFrame final : public QMainWindow, public workbench::Shell, public workbench::FrameFactory {
public:
    explicit CMrvMainFrame(workbench::Extensions& extensions);
    ~CMrvMainFrame() override;

    workbench::Extensions& extensions() { return extensions_; }
    QMdiArea& mdiArea() const { return *mdiArea_; }
    /// The room given, less the rows of minimized windows along the bottom of the area.
    QRect roomAboveTheIcons(const QRect& room) const;
    /// The frame that the commands act on: the current one, also while the program has no focus.
    CMrvMdiWnd* activeFrame() const;
    workbench::OutputBar& outputBar() const { return *outputBar_; }
    CMRVStatusBar& statusBarPanes() const { return *statusBar_; }
    workbench::WindowUser& windowUser() const { return *user_; }
    /// Null for a command without an entry.
    QAction* action(workbench::CommandId id) const;
    QToolBar* toolBar(int32_t resource) const;

    /// Runs a command as a click on its entry would: with its state refreshed first.
    bool runCommand(workbench::CommandId id);
    /// While a command runs, also one that waits for an answer in a loop of its own.
    bool isRunningACommand() const { return commandDepth_ > 0; }
    /// Opens the object of a recent entry; one that has gone is reported and dropped.
    void OnRecentObject(size_t index);
    void refreshCommandStates();
    /// A key of a greyed command, which no enabled one shares, says on the status line why the command is greyed, as
    /// its entry does. True when it did.
    bool sayWhyTheKeysCommandIsGreyed(const QKeyEvent& key);
    /// What the program does when it has nothing else to do. Tests call it themselves.
    void onIdle();
    void ShowOutputBar(bool show);
    /// Told when a source's view loses the activation to another one; the frame has nothing to do with it.
    bool NotifyDocument(const CMrvQuelleDoc&, bool /*active*/, const QWidget* /*view*/) { return true; }
    /// Null restores the idle prompt.
    void SetStatusText(const char* text);
    /// A key reached the active window while it is an icon, which takes none: the status line says how to restore it,
    /// until it is restored.
    void sayIconTakesNoKeys(const QMdiSubWindow& icon);
    /// A status text that holds while the controller stays in the mode of `modeId`.
    void SetStateStatusText(const std::string& text, int32_t modeId);
    /// A command changed the controller's state: a status text about its state before gives way.
    void ControllerStateChanged();
    /// False when the debug document's breakpoint test holds breakpoints, a print preview is open, a job runs or a
    /// document stays open. An open preview is closed instead of the program.
    bool queryClose();
    /// True, after telling the person so, when the source's halted breakpoint test keeps it from closing.
    /// With `windowAlone`, the close of the document's window, while the other windows and their tests stay. A
    /// `preface` comes before the words, to say which window is meant when another one is in front.
    bool refusesToCloseOverBreakpoints(CMrvQuelleDoc* document, bool windowAlone = false,
                                       const std::string& preface = {});
    /// The same for the open sources: Close All would close them all.
    bool refusesToCloseAnySource();
    /// The tool bars and the output bar as they were left, in the profile section "BarState\\".
    void restoreBarState();
    void saveBarState() const;
    /// A frame is going; it no longer takes part in the commands.
    void frameDestroyed(CMrvMdiWnd* frame);

    // Shell
    QWidget& window() override { return *this; }
    CMrvQuelleDoc* activeDocument() const override;
    const workbench::CommandRouter& router() const override { return router_; }
    void postCommand(workbench::CommandId id) override;
    void showContextMenu(workbench::ContextMenu menu, const QPoint& point) override;
    void broadcastParametersChanged() override;
    void SetErrorTitleFromCommand(workbench::CommandId id) override;
    void RenameRecentObject(const objapi::Identity& object, std::string_view oldName,
                            std::string_view newName) override;
    void ShowHelpTopic(std::string_view topic) override;
    void WinHelp(uint32_t data, workbench::HelpCommand command) override;
    uint16_t skipNextHelp() const override { return skipNextHelp_; }
    void setSkipNextHelp(uint16_t skip) override { skipNextHelp_ = skip; }
    bool LoadDebugger() override;
    HWND debuggerWindow() const override { return debuggerWindow_; }

    // Help
    /// Chooses the help file of a message's service: the high word of the id. The compiler's own messages, and 0,
    /// take the file of compiler messages. False when the suite has no such service; the file stays as it was.
    bool SelectHelpFile(uint32_t messageId);
    /// The text of the message whose help is asked for next, as it was reported; empty for none.
    void setReportedMessage(std::string_view text) { reportedMessage_ = text; }
    /// Brings back the help file from before the first SelectHelpFile that is not undone yet.
    void RestoreHelpFile();
    /// A click in help mode on a part of the window without help of its own: the program's context.
    uint32_t OnHelpHitTest();
    /// F1 outside a part with help of its own. A context of 0 stands for that of a menu entry being tracked, and
    /// then for the finder.
    bool OnCommandHelp(WPARAM wParam, LPARAM lParam);
    /// The menu entry whose prompt is shown, or 0.
    workbench::CommandId trackingId() const { return trackingId_; }

    // FrameFactory
    workbench::DocumentFrame* createFrame() override;
    void openedWithoutFrame(CMrvQuelleDoc& document) override;

    HWND handle() const { return endpoint_.handle(); }
    /// The window of the area that holds the source windows.
    HWND clientHandle() const { return clientEndpoint_.handle(); }

    /// Appends the strings of a one-dimensional array to `texts`, in the application code page. Nothing, and a left
    /// out argument, give none; false for any other value.
    static bool VariantToStringArray(const VARIANT& value, std::vector<std::string>& texts);

private:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    static QString iconTakesNoKeys(const QMdiSubWindow& icon);
    /// The viewer, for the help file in force.
    void showHelpFile(uint32_t context, workbench::HelpCommand command);
    void trackMenu(QMenu& menu);
    /// The same for a source window's own menu, which belongs to no bar: its prompts are shown from here.
    void trackOwnMenu(QMenu& menu);
    void closeEvent(QCloseEvent* event) override;
    /// A test that holds breakpoints refuses, after saying so; a halt that a close would let run on asks first.
    bool refusesToClose(const std::vector<CMrvQuelleDoc*>& documents, bool windowAlone,
                        const std::string& preface = {});
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /// The output bar keeps its share of the window's height when the window changes its size.
    void keepOutputBarShare(int oldHeight, int newHeight);
    void giveOutputBarShare(double share, int windowHeight);
    bool isOutputBarDockedAcross() const;
    /// A height that the output bar gets while the window keeps its own, as from a drag of the separator, is its
    /// share from then on.
    void watchOutputBarHeight();
    void showEvent(QShowEvent* event) override;
    /// The output bar and the tool bars that float as windows of their own and are shown.
    std::vector<QWidget*> floatingBars() const;
    void bringFloatingBarsToFront();
    void contextMenuEvent(QContextMenuEvent* event) override;

    /// The caption of the suite's boxes; empty gives the application's name.
    static void setErrorTitle(std::string_view title);
    void buildMenus();
    QMenu* buildMenu(int32_t resource);
    void buildToolBars();
    QAction* makeAction(workbench::CommandId id);
    void addCommands();
    /// The words that a greyed command's key put on the status line go once they are no longer its reason.
    void takeBackUntrueGreyedKeyWords();
    /// The word that an Exit stopped at an unsaved source holds while that source is unsaved.
    void takeBackUntrueExitWord();
    /// Each tool bar's command shows and hides it.
    void addToolBarCommands();
    void onSubWindowActivated(CMrvMdiWnd* frame);
    /// The window used last before the given one that is in sight, not minimized; none when there is none.
    CMrvMdiWnd* usedBefore(const CMrvMdiWnd* frame) const;
    workbench::CommandRouter::Route route() const;
    LRESULT onMessage(const host::Message& message);
    /// The frame's state as the suite asks for it: 0x20 while the frame or one of its floating bars is the active
    /// window, 0x80 while a modal dialog holds it.
    LRESULT OnAutWinFlag() const;
    void rememberPlacement();
    /// True when one was open.
    bool endPrintPreviews();
    void showAbout();
    void AddRecentObject(std::string_view pathName);
    void fillRecentMenu();
    void fillWindowMenu();
    /// The source windows that a person sees, in the order they were opened.
    QList<QMdiSubWindow*> listedWindows() const;
    /// Brings the next source window of that order to the front, or with a negative step the one before.
    void stepWindow(int step);
    /// F6: the keys go from the source window to the output window, or back.
    void switchPane();
    /// What F6 said of a hidden output window goes once the window is shown again, whichever way.
    void watchOutputBarShown();
    /// The list of every source window, for those that the Window menu has no room for.
    void chooseWindow();
    void trackNormalPlace();
    /// Places the whole window, its frame included, at `place`: the frame's size is known only once the window is on
    /// the screen, and the window is fitted to it then.
    void placeFrame(const QRect& place);
    /// The place of `placeFrame` once the frame is known; false, and the place still to fit, while the window is not
    /// on the screen in its normal state at the size that it was placed with.
    bool fitFrame();

    workbench::Extensions& extensions_;
    QMdiArea* mdiArea_;
    workbench::OutputBar* outputBar_;
    CMRVStatusBar* statusBar_;
    /// The output bar's share of the height that the last run left, until the first size of this one takes it.
    double restoredOutputShare_ = 0.0;
    /// The share that the output bar keeps, 0 until it is first known. It is not read back from the bar's height after
    /// a change of the window's: a small window squeezes the bar, and the share would be lost on the way.
    double outputShare_ = 0.0;
    /// The window's height when it last heard of its own new size.
    int heightForOutputShare_ = 0;
    bool givingOutputShare_ = false;
    /// The size that the window last had maximized on the screen.
    QSize maximizedSize_;
    /// It has left the maximized state, and the window manager has not yet given it a size of its own: on the way to
    /// an icon it reports for a moment neither state, with the maximized size at the normal position.
    bool leavingMaximized_ = false;
    /// The saved place of the whole window, until the window has been fitted to it.
    std::optional<QRect> frameToFit_;
    /// Watches the window on the screen once it has been shown; owned by the window's handle.
    QPointer<QObject> iconShownAgain_;
    std::unique_ptr<workbench::WindowUser> user_;
    struct MadeAction {
        QAction* action;
        /// Its own prompt, which a reason why it is disabled may stand in for.
        QString prompt;
    };
    std::map<workbench::CommandId, MadeAction> actions_;
    std::map<int32_t, QToolBar*> toolBars_;
    QMenu* recentMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    /// The entries of the source windows that the window menu lists below its commands.
    std::vector<QAction*> windowEntries_;
    workbench::CommandMap commands_;
    workbench::CommandRouter router_;
    host::Endpoint endpoint_;
    /// Nothing is sent to it; it names the area to those who paint in it.
    host::Endpoint clientEndpoint_{[](const host::Message&) { return LRESULT{0}; }};
    CCaptionPainter captionPainter_;
    CMrvMdiWnd* shownFrame_ = nullptr;
    /// The source windows in the order they were last in front, the latest last.
    std::vector<CMrvMdiWnd*> usedFrames_;
    bool removesFrame_ = false;
    HWND debuggerWindow_ = 0;
    /// Loaded on first use and let go of as the frame goes.
    host::Module debuggerLibrary_;
    /// The idle calls made so far; the debugger hears the count with each one.
    uint32_t idleCount_ = 0;
    bool idleRunning_ = false;
    /// Commands that run inside the one the user gave.
    int commandDepth_ = 0;
    /// Something has happened since the command states were last refreshed that may have changed them.
    bool statesStale_ = true;
    /// The command whose key was pressed while it was greyed, and the reason that the status bar said for it.
    struct GreyedKeyWords {
        workbench::CommandId command = 0;
        QString text;
        /// Where the caret stood as the key was pressed, as its pane says.
        QString caret;
    };
    std::optional<GreyedKeyWords> greyedKeyWords_;
    struct ExitStoppedWord {
        std::string text;
        /// The name of the source that was not saved.
        std::string source;
    };
    std::optional<ExitStoppedWord> exitStoppedWord_;
    std::unique_ptr<QObject> stateWatch_;
    std::string savedHelpPath_;
    bool helpPathSaved_ = false;
    uint16_t skipNextHelp_ = 0;
    std::string reportedMessage_;
    workbench::CommandId trackingId_ = 0;
};

/// Null before the main window is made and after it has gone.
CMrvMainFrame* mainFrame();
