// The whole program on a new project, offscreen: the main window, its documents and the user's dialogs.
#pragma once

#include "support/application.h"
#include "support/test_project.h"
#include "workbench/app/ui/extensions.h"
#include "workbench/app/ui/main_frame.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CRaVizControl;
class CMrvSourceView;
class QAction;
class QDialog;
class QString;
class QToolBar;
class QWidget;

namespace test {

/// The entry of a menu, or the title of a menu bar, by its text with the mnemonic's "&"; null for none.
QAction* actionTitled(const QWidget& owner, const QString& text);

/// Drags the tool bar by its handle out of the main window, as a person floats it.
void floatByItsHandle(QToolBar& bar);

/// Counts how often a window is brought to the top.
class RaiseCounter final : public QObject {
public:
    explicit RaiseCounter(QWidget& window) : window_(window) { window.installEventFilter(this); }
    ~RaiseCounter() override { window_.removeEventFilter(this); }
    operator int() const { return count_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        count_ += watched == &window_ && event->type() == QEvent::ZOrderChange;
        return false;
    }

    QWidget& window_;
    int count_ = 0;
};

class WindowTest : public testing::Test, WithApplication {
public:
    WindowTest();
    ~WindowTest() override;

    /// Makes the main window anew, as a restart does: the settings are saved and loaded again.
    /// With `asTheProgramStarts`: the bars as they were left, shown maximized when it was left so.
    void restart(bool asTheProgramStarts = false);
    /// The same without shutting down: only what was saved before is found.
    void restartAfterCrash();

    HObject addSource(std::string_view name, std::string_view text);
    /// A make file "all" in the project's sources, listing what the text lists.
    HObject addMakeFile(std::string_view text);
    /// Opens it in a window, as the open browser does.
    CMrvQuelleDoc& open(HObject source);
    CMrvQuelleDoc& openSource(std::string_view text, std::string_view name = "main");
    /// The same, compiled in its window without an error.
    CMrvQuelleDoc& compiledSource(std::string_view text, std::string_view name = "main");
    CMrvSourceView& viewOf(const CMrvQuelleDoc& document) const;
    CRaVizControl& editorOf(const CMrvQuelleDoc& document) const;
    /// The darkest grey level of the line's first value as the value pane paints it ("40" of "out = 40, ..."): near 0
    /// for black text, far above for greyed text, 255 for nothing drawn. The words are told apart by the blank columns
    /// between them; only the value's first columns count, since a value without padding runs into the black comma.
    int inkOfFirstValue(const CMrvQuelleDoc& document, int line) const;
    /// Brings the document's window to the front of the workspace, as a click on it does.
    void activate(const CMrvQuelleDoc& document);
    /// The main window shown and active, with the keys in the text of the source; that text.
    QWidget* giveTheKeysTo(const CMrvQuelleDoc& document);
    /// Copies the project's folder to `folder`, as a person keeps a copy, and opens the copy's source of that name.
    CMrvQuelleDoc& openTheCopyOf(std::string_view source, const std::filesystem::path& folder);
    /// For a box that the real window runs, with no answer from answerDialogs: acts on the first box once it is up and
    /// has the keys, as a person at the window does. Whether it came, once the command is over: came().
    class AtTheFirstBox;
    /// The lines that the margin's bar of the monitored range spans.
    std::vector<int> monitoredLines(const CMrvQuelleDoc& document) const;
    /// The lines that carry a breakpoint's dot in the margin.
    std::vector<int> breakpointDots(const CMrvQuelleDoc& document) const;
    /// Another program writes the document's file; the window takes its text as it comes to the front after `other`.
    void takeTheFileFromDisk(const CMrvQuelleDoc& document, const CMrvQuelleDoc& other, const std::string& onDisk);

    /// Lets posted work run, and then the idle time.
    void settle();
    /// Through the router, as the menu entry does. False when it is disabled.
    bool run(workbench::CommandId id);
    /// The row that the browser of File > Open or File > New starts on, read as the command opens it; it is then
    /// cancelled.
    std::string browserStart(workbench::CommandId command);
    bool isEnabled(workbench::CommandId id);
    /// The output bar's last line of messages, which a compile's note also puts on the status bar; empty with none.
    std::string lastOutputLine() const;
    /// The row of the output bar's first message on that line of the source, or -1.
    int messageRowOfLine(int line) const;
    /// Double-clicks that row of the output bar's messages, as a person picks a message; it becomes the current one,
    /// from which the next and previous error commands go on. Row 0, the compile's heading, leads nowhere by itself.
    void doubleClickMessage(int row = 0);
    /// Answers the dialogs that open, in turn; a dialog without an answer is cancelled.
    void answerDialogs(std::vector<std::function<void(QDialog&)>> answers);
    /// Writes the window into the screenshot folder, when one is given in MRV_SCREENSHOTS.
    static void shoot(QWidget& window, const char* name);
    /// Answers a question about replacing blocks with Yes to All, and any other box with Yes.
    static void answerYesToAll(QDialog& dialog);
    /// Cancels a message box, noting its text.
    static std::function<void(QDialog&)> cancelNoting(std::string& text);
    /// Answers the question about replacing a stored block with the button of that name ("choice11" Overwrite,
    /// "choice33" Keep), noting the question's text.
    static std::function<void(QDialog&)> answerOverwriteNoting(std::vector<std::string>& asked, const char* choice);
    /// The answer of the Save As browser that saves under a new name in the folder of the sources.
    static std::function<void(QDialog&)> saveAsNew(std::string name);

    TestProject project;
    workbench::Extensions extensions;
    std::unique_ptr<CMrvMainFrame> frame;
    std::vector<std::string> dialogTitles;

private:
    void makeFrame(bool asTheProgramStarts = false);
    void startAgain(bool asTheProgramStarts = false);
    std::vector<std::function<void(QDialog&)>> answers_;
};

class WindowTest::AtTheFirstBox final {
public:
    explicit AtTheFirstBox(std::function<void(QMessageBox&)> act);
    bool came() const { return !timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace test
