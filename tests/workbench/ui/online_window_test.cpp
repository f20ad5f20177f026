// The online test in the program's windows, against a controller in the test's own process.
#include "online_fixture.h"
#include "workbench/app/ui/help_viewer.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "controller/address_text.h"
#include "controller/machine/machine.h"
#include "controls/calltree/call_tree.h"
#include "controls/editor/control.h"
#include "controls/editor/markers.h"
#include "controls/editor/value_pane.h"
#include "host/code_page.h"
#include "host/files.h"
#include "host/home.h"
#include "host/local_socket.h"
#include "host/scope_guard.h"
#include "langres/langres.h"
#include "suite/compif/online.h"
#include "suite/compif/online/controller_service.h"
#include "suite/compif/online_link.h"
#include "suite/compif/status.h"
#include "support/child_process.h"
#include "support/monitored_programs.h"
#include "support/test_home.h"
#include "workbench/app/application.h"
#include "workbench/app/path.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/check_list_box.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/single_instance.h"
#include "workbench/app/ui/status_bar.h"
#include "workbench/app/ui/view_window.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"
#include "workbench/source/ui/block_selection.h"
#include "workbench/source/ui/breakpoint_page.h"
#include "workbench/source/ui/call_environment.h"
#include "workbench/source/ui/call_path_dialog.h"
#include "workbench/source/ui/find_replace.h"
#include "workbench/source/ui/source_view.h"

#include <QImage>
#include <QPainter>

using namespace workbench;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::Not;

namespace {
/// Whether a refusal of a block's load opens with the words of its number, before what helps in its case.
bool opensWithTextOf(const std::string& told, langres::TextId id, const std::string& block)
{
    const std::string inserts[] = {block, ""};
    return told.starts_with(langres::fill(langres::text(id), inserts));
}

/// A valve block in a source of its own, and a caller that calls it between two moves.
constexpr std::string_view kValve = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; END_VAR
BEGIN
  y := x + 1;
END_FUNCTION_BLOCK
)";
constexpr std::string_view kCallerOfTheValve = R"(ORGANIZATION_BLOCK OB1
BEGIN
  MW0 := INT_TO_WORD(WORD_TO_INT(MW4) + 1);
  FB10.DB10(x := WORD_TO_INT(MW4));
  MW2 := MW0;
END_ORGANIZATION_BLOCK
)";

/// The valve and its call, in one source.
const std::string kPlant = std::string(kValve) + R"(ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := WORD_TO_INT(MW4));
END_ORGANIZATION_BLOCK
)";

/// A case of a table of cases prints as its name.
template <typename Case>
requires requires(const Case& each)
{
    std::string_view(each.name);
}
void PrintTo(const Case& each, std::ostream* out)
{
    *out << each.name;
}

/// The names of a suite's two cases, the one of true first.
std::function<std::string(const testing::TestParamInfo<bool>&)> namedByTheCase(const char* whenTrue,
                                                                               const char* whenFalse)
{
    return [whenTrue, whenFalse](const testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? whenTrue : whenFalse);
    };
}

/// Three moves, a line each, after which a run to a line of the block's end has nothing to run to.
constexpr std::string_view kThreeMoves =
    "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n  MW2 := MW0;\n  MW6 := MW2;\nEND_ORGANIZATION_BLOCK\n";

/// The status bar's words of a halt at that line of OB1, with the keys that go on from it.
std::string haltedAt(int line)
{
    return fmt::format("Halted at line {} of OB1: F10 (Next Statement) or F11 (Step Into) steps on, F5 (Resume) runs "
                       "to the next breakpoint, which may be this one in the next cycle; Debug > End Test, or Delete "
                       "All Breakpoints and then F5, lets the controller run.",
                       line);
}

/// The text of a message box, or "?" for another dialog.
std::string boxText(QDialog& dialog)
{
    const auto* box = qobject_cast<QMessageBox*>(&dialog);
    return box ? box->text().toStdString() : std::string("?");
}

/// Draws the test view's values into a picture, in the editor's font.
class PictureCanvas final : public ValueCanvas {
public:
    PictureCanvas() : picture_(720, 60, QImage::Format_RGB32), metrics_(toQFont(theSettings.GetEditorFont()))
    {
        picture_.fill(Qt::white);
        painter_.begin(&picture_);
        painter_.setFont(toQFont(theSettings.GetEditorFont()));
    }
    ValueRect clientRect() const override { return {0, 0, picture_.width(), picture_.height()}; }
    Extent measure(std::string_view text) const override
    {
        const QRect bounds = metrics_.boundingRect(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
        return {bounds.width(), metrics_.height()};
    }
    void fillBackground(const ValueRect& area) override { painter_.fillRect(rectOf(area), Qt::white); }
    void drawText(const ValueRect& area, std::string_view text, bool current) override
    {
        painter_.setPen(current ? Qt::black : Qt::darkGray);
        painter_.drawText(rectOf(area), Qt::AlignBottom | Qt::AlignLeft | Qt::TextSingleLine,
                          QString::fromLatin1(text.data(), static_cast<int>(text.size())));
    }
    QImage finished()
    {
        painter_.end();
        return picture_;
    }

private:
    static QRect rectOf(const ValueRect& area)
    {
        return QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1));
    }

    QImage picture_;
    QFontMetrics metrics_;
    QPainter painter_;
};

/// The refusal to close over a breakpoint test names the window whose test holds it and the way to end it, in words
/// that hold for a source's close, Close All and the program's close alike.
const std::string kBreakpointsHoldMain =
    "A test with breakpoints is running in the window of main. End the test first: "
    "Debug > End Test there, then close again.";

class OnlineWindow : public test::OnlineTest {
protected:
    /// The plant compiled with test information and running in the controller, the caret on line 5 of its source.
    CMrvQuelleDoc& runPlantWithCaretOnLineFive()
    {
        theSettings.SetDebugInfo(true);
        CMrvQuelleDoc& document = openSource(kPlant);
        EXPECT_TRUE(run(command::kCompile));
        downloadToController();
        controller->service().handle(0, {{"op", "run"}});
        editorOf(document).SetCaretPos({5, 1});
        return document;
    }

    /// The text pane of the source's window, that window made the size given.
    QPlainTextEdit& paneOfWindowSized(CMrvQuelleDoc& document, int width, int height)
    {
        frame->mdiArea().subWindowList().front()->resize(width, height);
        settle();
        return *editorOf(document).findChild<QPlainTextEdit*>();
    }

    /// Monitor at the caret, with its values beside the text.
    void monitorAtTheCaret(CMrvQuelleDoc& document)
    {
        ASSERT_TRUE(run(command::kMonitor));
        advance(300);
        settle();
        ASSERT_EQ(document.testSession().GetTestState(), TestState::Monitoring);
    }

    /// End Test, its question answered Yes; the values beside the text close with the test.
    void endTheTest(CMrvQuelleDoc& document)
    {
        answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
        ASSERT_TRUE(run(command::kEndTest));
        settle();
        ASSERT_EQ(document.testSession().testView(), nullptr);
    }

    /// Halted at a breakpoint on line 5.
    CMrvQuelleDoc& haltPlantAtLineFive()
    {
        CMrvQuelleDoc& document = runPlantWithCaretOnLineFive();
        EXPECT_TRUE(run(command::kToggleBreakpoint));
        EXPECT_TRUE(run(command::kBreakpointTest));
        advance(100);
        EXPECT_EQ(document.testSession().GetTestState(), TestState::BreakpointTest);
        return document;
    }

    /// The text compiled with test information, running in the controller and halted at a breakpoint on that line.
    CMrvQuelleDoc& haltAtLine(std::string_view text, int32_t line)
    {
        theSettings.SetDebugInfo(true);
        CMrvQuelleDoc& document = openSource(text);
        EXPECT_TRUE(run(command::kCompile));
        downloadToController();
        controller->service().handle(0, {{"op", "run"}});
        editorOf(document).SetCaretPos({line, 1});
        EXPECT_TRUE(run(command::kToggleBreakpoint));
        EXPECT_TRUE(run(command::kBreakpointTest));
        advance(100);
        EXPECT_EQ(document.testSession().onlinePosition().firstLine, line);
        return document;
    }

    /// The closing is refused with the debugger's one warning, which the person reads and closes.
    void expectRefusalOverBreakpoints(const std::function<void()>& closing,
                                      const std::string& refusal = kBreakpointsHoldMain)
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        std::string text;
        std::string helpSection;
        answerDialogs({[&](QDialog& dialog) {
            icon = static_cast<QMessageBox&>(dialog).icon();
            text = static_cast<QMessageBox&>(dialog).text().toStdString();
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
            if (const HelpViewer* viewer = HelpViewer::current())
                helpSection = viewer->page().toStdString() + " > " + viewer->section().toStdString();
            dialog.reject();
        }});
        dialogTitles.clear();
        closing();
        settle();
        EXPECT_EQ(dialogTitles, std::vector<std::string>{"MRV debugger"});
        EXPECT_EQ(text, refusal);
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(helpSection, "testing_online.md > Ending a test and closing its window")
            << "F1 at the box explains how to end the test and close, whichever way asked for the close";
        if (HelpViewer* viewer = HelpViewer::current())
            viewer->close();
    }
};

// A download that no controller served says that the controller loads its blocks when it starts; once a Monitor has
// reached a controller, which loaded them when it started, the status bar no longer says so.
TEST_F(OnlineWindow, TheWordsOfALoadAtStartGoOnceATestReachesTheStartedController)
{
    theSettings.SetDebugInfo(true);
    openSource(kPlant);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    const std::string atStart = frame->statusBar()->currentMessage().toStdString();
    ASSERT_THAT(atStart, testing::EndsWith("its controller loads them when it starts."));
    controller.emplace(project.cpu);
    controller->service().handle(0, {{"op", "run"}});

    editorOf(*theSourceDocuments.front()).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(100);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "Monitor shows the values of FB10 called with DB10.")
        << "the words of the values in place of the load's";
    ASSERT_TRUE(run(command::kEndTest));
    advance(100);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "Ready") << "the window's own line is gone too";
}

// Under test a greyed Download gives the reason that holds then: a window that compiled nothing itself would otherwise
// send the person to a compile that is greyed too.
TEST_F(OnlineWindow, UnderTestTheGreyedDownloadAsksFirstToEndTheTest)
{
    theSettings.SetDebugInfo(true);
    const HObject source = openSource(kPlant).GetPath().GetObject();
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "run"}});
    ASSERT_TRUE(run(command::kFileClose));
    CMrvQuelleDoc& reopened = open(source);
    const auto downloadWhy = [this] { return frame->action(command::kDownload)->statusTip().toStdString(); };
    ASSERT_FALSE(isEnabled(command::kDownload));
    EXPECT_EQ(downloadWhy(),
              "Download sends the blocks that a compile in this window made: compile the source here first.");

    editorOf(reopened).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_EQ(reopened.testSession().GetTestState(), TestState::Monitoring);
    const std::string underTest = "The source is under test: end the test first with Debug > End Test.";
    EXPECT_EQ(frame->action(command::kCompile)->statusTip().toStdString(), underTest);
    EXPECT_EQ(downloadWhy(), underTest);
    EXPECT_EQ(frame->action(command::kDownloadSelection)->statusTip().toStdString(), underTest);
}

// Monitor or Breakpoints Active in a window whose project was moved or deleted behind it, while its controller runs
// on: one box names the missing folder and the way on, in the compile's words, and the status bar says that no test
// started.
TEST_F(OnlineWindow, ATestWithoutItsProjectNamesTheMissingFolderInOneBox)
{
    CMrvQuelleDoc& document = startOn(kPlant);
    editorOf(document).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    const std::filesystem::path file = document.GetPathName();
    const std::filesystem::path folder = project.folder();
    const std::filesystem::path away = folder.string() + ".away";
    std::filesystem::rename(folder, away);
    const auto back = qScopeGuard([&] { std::filesystem::rename(away, folder); });
    for (const CommandId start : {command::kMonitor, command::kBreakpointTest}) {
        std::vector<std::string> told;
        const auto readBox = [&told](QDialog& dialog) {
            told.push_back(static_cast<QMessageBox&>(dialog).text().toStdString());
            shoot(dialog, "test_without_its_project");
            dialog.accept();
        };
        answerDialogs({readBox, readBox, readBox});
        ASSERT_TRUE(run(start));
        advance(300);
        EXPECT_THAT(told, testing::ElementsAre("The test of the source " + file.string() +
                                               " did not start: its folder " + folder.string() +
                                               " is missing, as when another program has moved or removed the "
                                               "project, and its controller can be reached only through the project. "
                                               "The window keeps its text: put the folder back and start the test "
                                               "again, or save the text with File > Save As into another project, and "
                                               "compile, download and test it there."))
            << start;
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "The test of main did not start.") << start;
        EXPECT_EQ(document.testSession().GetTestState(), TestState::Off) << start;
    }
}

// The project's folder is moved during a halt: the test goes on with the blocks in the controller. The first step
// names the missing folder and the way on in one box, in the words of the other commands, where each state that the
// controller reported brought a box that no program was found; the halt's words stand on the status bar. Later steps
// and End Test, which lets the controller run, put up none; End Test's line says that the controller goes on and why
// its state is not known, where a plain "Ready" would pass for an end as any other.
TEST_F(OnlineWindow, StepsWithoutTheProjectsFolderTellItInOneBoxAndKeepTheHaltsWords)
{
    CMrvQuelleDoc& document = haltAtLine(kThreeMoves, 3);
    const std::filesystem::path file = document.GetPathName();
    const std::filesystem::path folder = project.folder();
    const std::filesystem::path away = folder.string() + ".away";
    std::filesystem::rename(folder, away);
    const auto back = qScopeGuard([&] { std::filesystem::rename(away, folder); });
    std::vector<std::string> told;
    const auto readBox = [&told](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    };
    answerDialogs(std::vector<std::function<void(QDialog&)>>(20, readBox));
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    EXPECT_EQ(document.testSession().onlinePosition().firstLine, 4);
    EXPECT_THAT(told, testing::ElementsAre("The test of the source " + file.string() +
                                           " goes on with the blocks that the controller holds, though its folder " +
                                           folder.string() +
                                           " is missing, as when another program has moved or removed the project; "
                                           "the status line tells each halt. Put the folder back before the source is "
                                           "compiled, downloaded or tested again, or save the text with File > Save "
                                           "As into another project."));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), haltedAt(4));

    told.clear();
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    EXPECT_EQ(document.testSession().onlinePosition().firstLine, 5);
    EXPECT_THAT(told, testing::IsEmpty()) << "told once";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), haltedAt(5));

    answerDialogs({[](QDialog& question) { question.done(QMessageBox::Yes); }, readBox, readBox, readBox});
    ASSERT_TRUE(run(command::kEndTest));
    advance(300);
    EXPECT_THAT(told, testing::IsEmpty());
    EXPECT_EQ(controller->service().handle(0, {{"op", "state"}})["state"], 3) << "running";
    settle();
    frame->refreshCommandStates();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The test of main has ended, and its controller goes on with the blocks that it holds; its run state is "
              "not known here while the project's folder " +
                  folder.string() +
                  " is missing, as when another program has moved or removed the project: put the folder back to see "
                  "it, and before the source is compiled, downloaded or tested again.");
    EXPECT_EQ(static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane)->text(), "UNKNOWN");
    shoot(*frame, "test_ended_without_its_project");
}

/// A function block of two statements after its declarations, called with DB10.
constexpr std::string_view kTwoSteps = "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\n"
                                       "BEGIN\n  y := x + 1;\n  y := y + 1;\nEND_FUNCTION_BLOCK\n"
                                       "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := WORD_TO_INT(MW4));\n"
                                       "END_ORGANIZATION_BLOCK\n";

// A step at a halt in a function block, once the project's folder has gone, keeps the whole words of the halt: the
// instance data block that the halted call runs with is still asked of the controller that the test reaches.
TEST_F(OnlineWindow, AStepWithoutTheProjectsFolderKeepsTheInstanceOfTheHaltedCall)
{
    const auto haltedInFb10At = [](int line) {
        return fmt::format("Halted at line {} of FB10, called with DB10: F10 (Next Statement) or F11 (Step Into) "
                           "steps on, F5 (Resume) runs to the next breakpoint, which may be this one in the next "
                           "cycle; Debug > End Test, or Delete All Breakpoints and then F5, lets the controller run.",
                           line);
    };
    CMrvQuelleDoc& document = haltAtLine(kTwoSteps, 5);
    ASSERT_EQ(frame->statusBar()->currentMessage().toStdString(), haltedInFb10At(5));
    const std::filesystem::path folder = project.folder();
    const std::filesystem::path away = folder.string() + ".away";
    std::filesystem::rename(folder, away);
    const auto back = qScopeGuard([&] { std::filesystem::rename(away, folder); });
    answerDialogs(std::vector<std::function<void(QDialog&)>>(5, [](QDialog& dialog) { dialog.accept(); }));
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    ASSERT_EQ(document.testSession().onlinePosition().firstLine, 6);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), haltedInFb10At(6));
    shoot(*frame, "step_without_its_project_in_a_call");
}

// F9 on a line that holds no statement, a declaration's, puts the breakpoint on the statement that follows: the dot
// stands on another line than the caret, so the status line says where it went.
TEST_F(OnlineWindow, ABreakpointSetOnALineWithoutAStatementSaysWhereItWent)
{
    CMrvQuelleDoc& document = haltAtLine(kTwoSteps, 6);
    editorOf(document).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    settle();
    EXPECT_EQ(breakpointDots(document), (std::vector<int>{5, 6}));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Line 3 holds no statement: the breakpoint is on line 5, the next statement.");
    shoot(*frame, "breakpoint_on_the_next_statement");
    // On a statement's own line it is where the caret is, and nothing is said of it.
    editorOf(document).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    settle();
    EXPECT_EQ(breakpointDots(document), std::vector<int>{6});
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::Not(testing::HasSubstr("no statement")));
}

TEST_F(OnlineWindow, TheTestMenuMonitorsHaltsAndEndsWithTheControllerRunning)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    CRaVizControl& editor = editorOf(document);
    EXPECT_FALSE(isEnabled(command::kStepOver));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "run"}});
    controller->service().handle(0, {{"op", "set"}, {"values", {"MW4=3"}}});

    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(5)), "y = 4     , x = 3     ");
    EXPECT_TRUE(editor.GetReadOnly());
    EXPECT_FALSE(isEnabled(command::kCompile)) << "the text stays as it was compiled";
    shoot(*frame, "monitoring");
    // A key that the text refuses says why, and what gives the text back; a paste by its key says so too.
    constexpr std::string_view kRefusedKey =
        "The source is read-only while its test runs: Debug > End Test gives it back.";
    const std::u16string compiledText = editor.GetText();
    ASSERT_NE(frame->statusBar()->currentMessage().toStdString(), kRefusedKey);
    QApplication::clipboard()->setText("x");
    QTest::keyClick(editor.focusProxy(), Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(editor.GetText(), compiledText);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), kRefusedKey) << "pasted";
    test::typeInto(*editor.focusProxy(), "x");
    settle();
    EXPECT_EQ(editor.GetText(), compiledText);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), kRefusedKey);

    EXPECT_TRUE(frame->action(command::kMonitor)->isChecked());
    // The greyed breakpoint commands name the step that gives them back: Monitor off, not the end of the test.
    for (const CommandId breakpoints : {command::kBreakpointTest, command::kToggleBreakpoint}) {
        EXPECT_FALSE(isEnabled(breakpoints));
        EXPECT_EQ(frame->action(breakpoints)->statusTip().toStdString(),
                  "Breakpoints are off while Monitor runs: switch Monitor off first (Debug > Monitor).");
    }

    // Monitoring follows the caret into the next block.
    for (int line = 5; line < 9; ++line)
        QTest::keyClick(editor.focusProxy(), Qt::Key_Down);
    advance(300);
    EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(9)), "MW4 = 16#0003");
    EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(5)), "");
    editor.SetCaretPos({5, 1});

    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(isEnabled(command::kEndTest)) << "the test goes on";
    EXPECT_EQ(frame->action(command::kToggleBreakpoint)->text().toStdString(), "Set &Breakpoint");
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    EXPECT_EQ(frame->action(command::kToggleBreakpoint)->text().toStdString(), "Delete &Breakpoint");
    editor.SetCaretPos({9, 1});
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(100);
    EXPECT_TRUE(isEnabled(command::kStepOver));
    EXPECT_EQ(document.testSession().onlinePosition().firstLine, 5);
    EXPECT_EQ(editor.GetCaretPos().line, 5) << "the caret goes to the halt";
    EXPECT_EQ(frame->router().stateOf(command::kModePane).text, "HOLD") << "the status bar says so";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Halted at line 5 of FB10, called with DB10: F10 (Next Statement) or F11 (Step Into) steps on, F5 "
              "(Resume) runs to the next breakpoint, which may be this one in the next cycle; Debug > End Test, or "
              "Delete All Breakpoints and then F5, lets the controller run.")
        << "what was said of a key refused while monitoring is over";
    shoot(*frame, "halted");

    // A breakpoint set while halted leaves the caret where the user put it.
    editor.SetCaretPos({9, 1});
    settle();
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    settle();
    EXPECT_EQ(editor.GetCaretPos().line, 9);
    EXPECT_EQ(document.testSession().GetBreakPointCount(), 2);
    EXPECT_TRUE(isEnabled(command::kTestPaneEntry)) << "the test pane's own entry is always there";

    // Halted, the end asks first; No leaves the test as it is, with the values beside the text.
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_NE(document.testSession().testView(), nullptr);
    const auto* values = dynamic_cast<QWidget*>(&editor.GetDebugView());
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(values->isVisible());
    QMessageBox::Icon endQuestionIcon = QMessageBox::NoIcon;
    answerDialogs({[&](QDialog& dialog) {
        endQuestionIcon = static_cast<QMessageBox&>(dialog).icon();
        dialog.done(QMessageBox::Yes);
    }});
    ASSERT_TRUE(run(command::kEndTest));
    advance(20);
    EXPECT_EQ(endQuestionIcon, QMessageBox::Warning) << "a halted controller is warned of";
    EXPECT_EQ(document.testSession().testView(), nullptr);
    EXPECT_EQ(editor.GetCaretPos().line, 9) << "the caret stays where the user put it, away from the halt";
    EXPECT_FALSE(editor.GetReadOnly());
    EXPECT_NE(frame->statusBar()->currentMessage().toStdString(), kRefusedKey) << "the text takes keys again";
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    controller->service().handle(0, {{"op", "set"}, {"values", {"MW4=7"}}});
    advance(50);
    EXPECT_EQ(controller->machine().read(controller::parseAddress("DB10.DBW2")).value(), 8U) << "the controller runs";
}

// Each halt of a step says where it is on the status line, also when its window comes to the front again after
// another, or after Exit's refusal; the controller let run takes the words back.
TEST_F(OnlineWindow, EachHaltSaysItsLineAndTheKeysThatGoOnUntilTheControllerRuns)
{
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    CMrvQuelleDoc& document =
        haltAtLine("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n  MW2 := MW0;\nEND_ORGANIZATION_BLOCK\n", 3);
    EXPECT_EQ(status(), haltedAt(3));
    ASSERT_TRUE(run(command::kStepOver));
    advance(100);
    ASSERT_EQ(document.testSession().onlinePosition().firstLine, 4);
    EXPECT_EQ(status(), haltedAt(4));

    CMrvQuelleDoc& other = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "other");
    settle();
    EXPECT_NE(status(), haltedAt(4)) << "the other window says nothing of the halt";
    viewOf(document).frame()->activateFrame();
    settle();
    EXPECT_EQ(status(), haltedAt(4)) << "back in front";
    viewOf(other).frame()->activateFrame();
    settle();
    answerDialogs({[](QDialog& box) { box.done(QMessageBox::Ok); }});
    dialogTitles.clear();
    EXPECT_FALSE(run(command::kExit) && !frame->isVisible());
    settle();
    EXPECT_THAT(dialogTitles, testing::SizeIs(1)) << "Exit is refused over the breakpoint";
    EXPECT_EQ(frame->activeDocument(), &document);
    EXPECT_EQ(status(), haltedAt(4)) << "after Exit's refusal";

    // Resume runs to the next breakpoint, as the words say: here the same one, in the next cycle. Without the
    // breakpoint it lets the controller run.
    ASSERT_TRUE(run(command::kResume));
    advance(100);
    ASSERT_EQ(document.testSession().onlinePosition().firstLine, 3);
    EXPECT_EQ(status(), haltedAt(3));
    editorOf(document).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kResume));
    advance(100);
    EXPECT_FALSE(isEnabled(command::kStepOver)) << "no halt any more";
    EXPECT_EQ(status(), "Ready");
}

/// The lines of the editor that carry a marker of the kind, as its margin draws them.
std::vector<int> linesMarked(CRaVizControl& editor, editor::MarkerKind kind)
{
    std::vector<int> lines;
    const auto* markers = dynamic_cast<const editor::Markers*>(&editor.GetMarkerView());
    for (int line = 1; markers && line <= editor.GetLineCount(); ++line) {
        if (std::ranges::any_of(markers->onLine(line),
                                [kind](const editor::Marker& marker) { return marker.look.kind == kind; }))
            lines.push_back(line);
    }
    return lines;
}

// Greyed while the test runs, Replace says why in the words of a refused key, with what gives the text back; the words
// go with the test.
TEST_F(OnlineWindow, AGreyedReplaceDuringATestNamesTheTestAndEndTest)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "run"}});
    editorOf(document).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_TRUE(run(command::kFindReplace));
    CMrvDlgSuchenErsetzen& dialog = *CMrvDlgSuchenErsetzen::current();
    dialog.searchField().setEditText("y");
    dialog.replaceField().setEditText("z");
    const auto buttons = dialog.findChildren<QPushButton*>();
    const auto replace =
        std::ranges::find_if(buttons, [](const QPushButton* button) { return button->text() == "&Replace"; });
    ASSERT_NE(replace, buttons.end());
    ASSERT_FALSE((*replace)->isEnabled());
    dialog.activateWindow();
    dialog.searchField().lineEdit()->setFocus();
    QTest::keyClick(dialog.searchField().lineEdit(), Qt::Key_R, Qt::AltModifier);
    const std::string underTest = "The source is read-only while its test runs: Debug > End Test gives it back.";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), underTest);
    shoot(*frame, "replace_under_test");

    ASSERT_TRUE(run(command::kEndTest));
    settle();
    EXPECT_NE(frame->statusBar()->currentMessage().toStdString(), underTest);
    QTest::keyClick(dialog.searchField().lineEdit(), Qt::Key_Escape);
    settle();
}

// A breakpoint test left with its breakpoints released and no test pane still ends by the two commands offered
// there: Resume ends it, and Monitor starts monitoring at the first press instead of posting itself for ever.
TEST_F(OnlineWindow, ReleasedBreakpointsWithoutATestPaneEndWithResumeOrMonitor)
{
    CMrvQuelleDoc& document = runPlantWithCaretOnLineFive();
    controller->service().handle(0, {{"op", "set"}, {"values", {"MW4=3"}}});
    CRaVizControl& editor = editorOf(document);
    TestSession& session = document.testSession();
    for (const CommandId ending : {command::kResume, command::kMonitor}) {
        SCOPED_TRACE(ending == command::kResume ? "Resume" : "Monitor");
        session.SetTestState(TestState::BreakpointsReleased);
        settle();
        ASSERT_EQ(session.testView(), nullptr);
        ASSERT_TRUE(frame->action(ending)->isEnabled());
        ASSERT_TRUE(run(ending));
        advance(300);
        EXPECT_FALSE(frame->action(command::kResume)->isEnabled());
        EXPECT_FALSE(frame->action(command::kBreakpointTest)->isChecked());
        EXPECT_EQ(frame->action(command::kMonitor)->isChecked(), ending == command::kMonitor);
        EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(5)),
                  ending == command::kMonitor ? "y = 4     , x = 3     " : "");
    }
    ASSERT_TRUE(run(command::kEndTest));
}

// Monitoring from the caret reaches the end of a small block: the marked range takes in the block's last line, which
// the job covers, as it takes in every other line that it covers.
TEST_F(OnlineWindow, MonitoringToTheEndOfABlockMarksItsLastLine)
{
    CMrvQuelleDoc& document = runPlantWithCaretOnLineFive();
    CRaVizControl& editor = editorOf(document);
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    EXPECT_EQ(linesMarked(editor, editor::MarkerKind::MonitoredRange), (std::vector<int>{5, 6}));
    EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(5)), "y = 1     , x = 0     ");
}

// Halted with a breakpoint, the program would leave the controller waiting: its window stays, with a warning.
/// Keeps the rectangle of each monitored value that the document's views are told of.
struct ValueHints final : DocumentView {
    ViewClass viewClass() const override { return ViewClass::Debug; }
    void OnUpdate(DocumentView*, Hint hint, const HintValue& value) override
    {
        if (hint == Hint::StaleValueUpdated || hint == Hint::CurrentValueUpdated)
            rects.push_back(std::holds_alternative<ValueRect>(value) ? std::get<ValueRect>(value) : ValueRect{-1, -1});
    }
    DocumentFrame* frame() const override { return nullptr; }
    void closeView() override {}
    std::vector<ValueRect> rects;
};

/// Notes the cursor that the person sees each time a block is loaded into the debugger.
class CursorAtLoad final : public TestHost {
public:
    CursorAtLoad() : next_(TestSession::host()) { TestSession::setHost(this); }
    ~CursorAtLoad() { TestSession::setHost(next_); }
    CursorAtLoad(const CursorAtLoad&) = delete;
    CursorAtLoad& operator=(const CursorAtLoad&) = delete;

    HWND loadDebugger() override
    {
        const QCursor* shown = QApplication::overrideCursor();
        shapes.push_back(shown ? shown->shape() : Qt::ArrowCursor);
        return next_->loadDebugger();
    }

    std::vector<Qt::CursorShape> shapes;

private:
    TestHost* next_;
};

// The arrow of a message that the person went to stays in the margin while a test begins and ends: the debugger's
// block windows going take only the test's own marks.
TEST_F(OnlineWindow, TheArrowOfAMessageOutlivesTheBlockWindowsOfATest)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document =
        openSource("FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR i, y : INT; END_VAR\n"
                   "BEGIN\n  y := x + 1;\n  FOR i := 5 TO 1 DO y := 0; END_FOR;\nEND_FUNCTION_BLOCK\n"
                   "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := WORD_TO_INT(MW4));\n"
                   "END_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    ASSERT_EQ(document.messages().outcome().warnings, 1);
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "run"}});

    CToolError& list = frame->outputBar().messageList();
    const int warningRow = messageRowOfLine(6);
    ASSERT_GE(warningRow, 0);
    QApplication::setActiveWindow(frame.get());
    const QPoint at = list.visualItemRect(list.item(warningRow)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    settle();
    CRaVizControl& editor = editorOf(document);
    const auto arrowLines = [&editor] { return linesMarked(editor, editor::MarkerKind::MarkedLine); };
    ASSERT_EQ(arrowLines(), std::vector<int>{6});

    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_EQ(document.testSession().GetTestState(), TestState::Monitoring);
    ASSERT_TRUE(run(command::kMonitor));
    advance(100);
    EXPECT_EQ(document.testSession().GetTestState(), TestState::Stopped);
    EXPECT_EQ(arrowLines(), std::vector<int>{6}) << "after Monitor again";
    ASSERT_TRUE(run(command::kEndTest));
    advance(100);
    EXPECT_EQ(document.testSession().testView(), nullptr);
    EXPECT_EQ(arrowLines(), std::vector<int>{6}) << "after End Test";
    shoot(*frame, "message_arrow_after_a_test");
}

TEST_F(OnlineWindow, LoadingABlockShowsTheWaitCursorAndAQuestionMeanwhileTheArrow)
{
    CMrvQuelleDoc& document = runPlantWithCaretOnLineFive();
    CRaVizControl& editor = editorOf(document);
    const CursorAtLoad cursors;
    ASSERT_TRUE(run(command::kMonitor));
    advance(100);
    // Monitoring that follows the caret into the next block loads it without a command around it.
    for (int line = 5; line < 9; ++line)
        QTest::keyClick(editor.focusProxy(), Qt::Key_Down);
    advance(100);
    ASSERT_EQ(document.testSession().positionBlock()->blockName, "OB1");
    EXPECT_EQ(cursors.shapes, (std::vector{Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    std::optional<Qt::CursorShape> overBox;
    answerDialogs({[&overBox](QDialog& dialog) {
        const QCursor* shown = QApplication::overrideCursor();
        overBox = shown ? shown->shape() : Qt::ArrowCursor;
        dialog.accept();
    }});
    {
        const WaitCursor wait;
        user().tell("MRV", "A question while the work waits");
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(overBox, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OnlineWindow, TheTestViewMeasuresItsValuesInTheEditorsFont)
{
    CMrvQuelleDoc& document = runPlantWithCaretOnLineFive();
    controller->service().handle(0, {{"op", "set"}, {"values", {"MW4=3"}}});
    ValueHints hints;
    document.AddView(hints);
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    shoot(*frame, "monitoring-measured");
    const CMrvTestView& view = *document.testSession().testView();
    ASSERT_EQ(view.results().size(), 1U);
    const auto& values = view.results().front()->values();
    ASSERT_EQ(values.size(), 2U);
    const QFontMetrics editorFont(toEditorQFont(theSettings.GetEditorLogFont()));
    int32_t right = 0;
    for (const auto& value : values) {
        const ValueRect& rect = value->rect();
        EXPECT_EQ(rect.left, right) << value->displayText();
        EXPECT_EQ(rect.right - rect.left, editorFont.horizontalAdvance(QString::fromStdString(value->displayText())))
            << value->displayText();
        EXPECT_EQ(rect.bottom - rect.top, editorFont.height()) << value->displayText();
        right = rect.right;
    }
    EXPECT_GT(right, 0);
    EXPECT_EQ(view.extent().right, right) << "the view's extent covers the widest line";
    // Each later block of values tells the views where the line's last value lies.
    ASSERT_FALSE(hints.rects.empty());
    EXPECT_EQ(hints.rects.back(), values.back()->rect());

    ASSERT_TRUE(run(command::kMonitor));
    document.RemoveView(hints);
}

TEST_F(OnlineWindow, TheProgramRefusesToCloseOverABreakpointAndAsksBeforeItLetsAHaltRun)
{
    CMrvQuelleDoc& document = haltPlantAtLineFive();
    ASSERT_EQ(TestSession::activeTestDocument(), &document);

    // The source's window and the program's refuse alike, in the same words.
    QMdiSubWindow& sourceWindow = *frame->mdiArea().subWindowList().front();
    for (QWidget* window : {static_cast<QWidget*>(&sourceWindow), static_cast<QWidget*>(frame.get())}) {
        expectRefusalOverBreakpoints([window] { window->close(); }, kBreakpointsHoldMain);
        EXPECT_TRUE(window->isVisible());
        EXPECT_NE(document.testSession().testView(), nullptr) << "the test goes on";
    }

    // Still halted, but without a breakpoint: a close would let the machine run on, so the source's window and the
    // program ask first, as End Test does. No keeps them open and the controller halted; Yes closes the program.
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_EQ(document.testSession().GetBreakPointCount(), 0);
    ASSERT_EQ(document.testSession().GetTestState(), TestState::BreakpointTest);
    for (QWidget* window : {static_cast<QWidget*>(&sourceWindow), static_cast<QWidget*>(frame.get())}) {
        std::string asked;
        answerDialogs({[&asked](QDialog& dialog) {
            asked = static_cast<QMessageBox&>(dialog).text().toStdString();
            dialog.done(QMessageBox::No);
        }});
        window->close();
        settle();
        EXPECT_EQ(
            asked,
            "The controller is halted in this test, and no breakpoint is set. End the test and let the controller run?")
            << "no breakpoint is left to delete";
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(document.testSession().testView() && document.testSession().testView()->isHalted());
    }
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    EXPECT_TRUE(frame->close());
}

// Exit over a halt in a minimized window, with another source in front: the box stands over the window of the test,
// restored, so that the person sees which source holds it.
TEST_F(OnlineWindow, ExitRefusedOverAHaltShowsTheMinimizedWindowThatHoldsIt)
{
    CMrvQuelleDoc& document = haltPlantAtLineFive();
    QMdiSubWindow& halted = *frame->mdiArea().subWindowList().front();
    frame->show();
    halted.showMinimized();
    open(addSource("notes", "FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n"));
    settle();
    ASSERT_NE(frame->mdiArea().activeSubWindow(), &halted);

    const QMdiSubWindow* front = nullptr;
    bool isMinimized = true;
    std::string text;
    answerDialogs({[&](QDialog& dialog) {
        front = frame->mdiArea().activeSubWindow();
        isMinimized = halted.isMinimized();
        text = static_cast<QMessageBox&>(dialog).text().toStdString();
        dialog.reject();
    }});
    EXPECT_FALSE(frame->close());
    settle();
    EXPECT_EQ(text, kBreakpointsHoldMain);
    EXPECT_EQ(front, &halted);
    EXPECT_FALSE(isMinimized);
    EXPECT_NE(document.testSession().testView(), nullptr) << "the test goes on";
}

// Close All over a halted breakpoint test is refused with the box of the halted window, and closes no source; once the
// test has ended it closes them all.
TEST_F(OnlineWindow, CloseAllRefusesAsTheHaltedWindowDoesAndClosesNothing)
{
    open(addSource("notes", "FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n"));
    CMrvQuelleDoc& document = haltPlantAtLineFive();
    ASSERT_EQ(theSourceDocuments.size(), 2u);
    expectRefusalOverBreakpoints([this] { EXPECT_TRUE(run(command::kCloseAll)); });
    EXPECT_EQ(theSourceDocuments.size(), 2u);
    EXPECT_EQ(frame->mdiArea().subWindowList().size(), 2);
    EXPECT_NE(document.testSession().testView(), nullptr) << "the test goes on";
    EXPECT_EQ(document.testSession().GetTestState(), TestState::BreakpointTest);
    shoot(*frame, "close_all_refused");

    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kEndTest));
    settle();
    ASSERT_EQ(document.testSession().testView(), nullptr);
    ASSERT_TRUE(run(command::kCloseAll));
    settle();
    EXPECT_TRUE(theSourceDocuments.empty());
}

// Save As to another name ends the window's test as its close does, and so asks as the close does: over a breakpoint it
// is refused in the same words, halted without one it asks first, and a refusal or No keeps the halt, the breakpoints,
// the test and the window's name, with nothing saved. After Yes the window shows the new source, says that the test
// ended, and the controller runs on.
TEST_F(OnlineWindow, SaveAsToAnotherNameAsksAsTheWindowsCloseBeforeItEndsAHaltedTest)
{
    CMrvQuelleDoc& document = haltPlantAtLineFive();
    const std::filesystem::path copyFile = objapi::fileOf(document.GetPath().GetObject()).parent_path() / "copy.mrv";
    const auto expectTheHaltKept = [&](int32_t breakpoints) {
        ASSERT_EQ(theSourceDocuments.size(), 1u);
        ASSERT_EQ(theSourceDocuments.front(), &document);
        EXPECT_TRUE(frame->mdiArea().currentSubWindow()->windowTitle().startsWith("main "));
        EXPECT_TRUE(document.testSession().testView() && document.testSession().testView()->isHalted());
        EXPECT_EQ(frame->router().stateOf(command::kModePane).text, "HOLD");
        EXPECT_EQ(document.testSession().GetBreakPointCount(), breakpoints);
        EXPECT_FALSE(std::filesystem::exists(copyFile)) << "nothing saved";
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        EXPECT_EQ(objapi::findNamed(objapi::type::kSource, fresh.enter(project.sources), "copy"), 0);
    };
    const auto saveAsCopyAnswering = [&](QMessageBox::StandardButton button) {
        std::string told;
        dialogTitles.clear();
        answerDialogs({saveAsNew("copy"), [&told, button](QDialog& box) {
                           told = boxText(box);
                           box.done(button);
                       }});
        EXPECT_TRUE(run(command::kFileSaveAs));
        settle();
        EXPECT_EQ(dialogTitles, (std::vector<std::string>{"Save As", "MRV debugger"}));
        return told;
    };

    EXPECT_EQ(saveAsCopyAnswering(QMessageBox::Ok), kBreakpointsHoldMain);
    ASSERT_NO_FATAL_FAILURE(expectTheHaltKept(1));

    // Onto a source that is there, the refusal comes first: nothing asks whether to replace that source.
    const HObject notes = addSource("notes", "FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n");
    std::string replaceAsked;
    QTimer replaceWatch;
    QObject::connect(&replaceWatch, &QTimer::timeout, [&replaceAsked] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            replaceAsked = box->text().toStdString();
            box->done(QMessageBox::No);
        }
    });
    replaceWatch.start(10);
    std::string told;
    answerDialogs({saveAsNew("notes"), [&told](QDialog& box) {
                       told = boxText(box);
                       box.done(QMessageBox::Ok);
                   }});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    replaceWatch.stop();
    EXPECT_EQ(told, kBreakpointsHoldMain);
    EXPECT_EQ(replaceAsked, "");
    ASSERT_NO_FATAL_FAILURE(expectTheHaltKept(1));
    EXPECT_EQ(host::readFile(objapi::fileOf(notes)), "FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n");

    ASSERT_TRUE(run(command::kToggleBreakpoint));
    const std::string halted =
        "The controller is halted in this test, and no breakpoint is set. End the test and let the controller run?";
    EXPECT_EQ(saveAsCopyAnswering(QMessageBox::No), halted);
    ASSERT_NO_FATAL_FAILURE(expectTheHaltKept(0));

    EXPECT_EQ(saveAsCopyAnswering(QMessageBox::Yes), halted);
    advance(20);
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    CMrvQuelleDoc& copy = *theSourceDocuments.front();
    EXPECT_EQ(copy.GetObjectName(), "copy");
    EXPECT_EQ(copy.testSession().testView(), nullptr);
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The test of main has ended: this window now shows copy.");
    shoot(*frame, "save_as_ended_the_halted_test");
    controller->service().handle(0, {{"op", "set"}, {"values", {"MW4=7"}}});
    advance(50);
    EXPECT_EQ(controller->machine().read(controller::parseAddress("DB10.DBW2")).value(), 8U) << "the controller runs";
}

// Save As from another window onto a source whose window is halted closes that window only as its close would: over a
// breakpoint it is refused, halted without one it asks, in words that name the window; a refusal or No leaves it halted
// and its file as it was.
TEST_F(OnlineWindow, SaveAsOntoASourceHaltedInItsWindowAsksAsThatWindowsClose)
{
    CMrvQuelleDoc& halted = haltPlantAtLineFive();
    const std::filesystem::path haltedFile = objapi::fileOf(halted.GetPath().GetObject());
    const objapi::Identity haltedSource = halted.GetPath().GetIdentity();
    const CMrvQuelleDoc& notes = open(addSource("notes", "FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n"));
    const auto saveAsMainAnswering = [&](QMessageBox::StandardButton button) {
        std::string told;
        answerDialogs({[](QDialog& dialog) {
                           auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                           ASSERT_TRUE(browser.selectNamed("Sources"));
                           browser.nameField().setText("main");
                           QTimer::singleShot(0, [] {
                               if (auto* replace = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                                   replace->button(QMessageBox::Yes)->click();
                           });
                           browser.accept();
                           if (browser.isVisible())
                               browser.reject();
                       },
                       [&told, button](QDialog& box) {
                           told = boxText(box);
                           box.done(button);
                       }});
        EXPECT_TRUE(run(command::kFileSaveAs));
        settle();
        return told;
    };
    const auto expectTheHaltKept = [&] {
        ASSERT_EQ(theSourceDocuments.size(), 2u);
        ASSERT_EQ(theApp.FindDocumentOf(haltedSource), &halted);
        EXPECT_TRUE(halted.testSession().testView() && halted.testSession().testView()->isHalted());
        EXPECT_EQ(host::readFile(haltedFile), kPlant);
    };

    EXPECT_EQ(saveAsMainAnswering(QMessageBox::Ok),
              "main is open in another window, which closes when it is replaced. That window says: " +
                  kBreakpointsHoldMain);
    ASSERT_NO_FATAL_FAILURE(expectTheHaltKept());

    viewOf(halted).frame()->activateFrame();
    settle();
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_EQ(halted.testSession().GetBreakPointCount(), 0);
    viewOf(notes).frame()->activateFrame();
    settle();
    const std::string question =
        "main is open in another window, which closes when it is replaced. That window says: "
        "The controller is halted in this test, and no breakpoint is set. End the test and let the controller run?";
    EXPECT_EQ(saveAsMainAnswering(QMessageBox::No), question);
    ASSERT_NO_FATAL_FAILURE(expectTheHaltKept());

    EXPECT_EQ(saveAsMainAnswering(QMessageBox::Yes), question);
    advance(20);
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(theSourceDocuments.front()->GetObjectName(), "main");
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    EXPECT_NE(host::readFile(haltedFile), kPlant) << "the notes' text replaced it";
    controller->service().handle(0, {{"op", "set"}, {"values", {"MW4=7"}}});
    advance(50);
    EXPECT_EQ(controller->machine().read(controller::parseAddress("DB10.DBW2")).value(), 8U) << "the controller runs";
}

// Under Monitor nothing holds the controller, and Save As goes on without a question, as the window's close does; the
// window then says which test ended, rather than let its values go without a word.
TEST_F(OnlineWindow, SaveAsDuringMonitorSaysWhichTestEnded)
{
    CMrvQuelleDoc& document = runPlantWithCaretOnLineFive();
    ASSERT_TRUE(run(command::kMonitor));
    advance(100);
    ASSERT_NE(document.testSession().testView(), nullptr);
    dialogTitles.clear();
    answerDialogs({saveAsNew("copy")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    advance(20);
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"Save As"}) << "no question";
    ASSERT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(theSourceDocuments.front()->GetObjectName(), "copy");
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    const std::string said = "The test of main has ended: this window now shows copy.";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), said);
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(), said);
    shoot(*frame, "save_as_during_monitor");
}

// Halted in one block with the caret in another block of the same source, Run to Cursor is greyed for the caret,
// not for the halt; once the controller runs on, the halt is what it waits for again.
TEST_F(OnlineWindow, AGreyedRunToCursorSaysWhetherTheCaretOrTheHaltIsMissing)
{
    const std::string text = "FUNCTION FC1 : INT\n" // 1
                             "BEGIN\n"              // 2
                             "  FC1 := 3;\n"        // 3
                             "END_FUNCTION\n" +     // 4
                             std::string(test::kTwoStatements);
    CRaVizControl& editor = editorOf(haltAtLine(text, 9));
    QAction& runToCursor = *frame->action(command::kRunToCaret);
    const auto reasonAtLine = [&](int32_t line) {
        editor.SetCaretPos({line, 1});
        settle();
        return runToCursor.isEnabled() ? QString() : runToCursor.statusTip();
    };
    EXPECT_EQ(reasonAtLine(10), "") << "in the halted block";
    EXPECT_EQ(reasonAtLine(3),
              "The caret is outside the block where the controller is halted: put it into that block first.");
    shoot(*frame, "run_to_cursor_caret_outside");

    editor.SetCaretPos({9, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint)) << "no halt comes back";
    ASSERT_TRUE(run(command::kResume));
    advance(100);
    EXPECT_EQ(reasonAtLine(10), "The controller is not halted at a breakpoint of this source.");
}

// Run to Cursor with the caret on the halted line runs nothing: the halt stays, and the status line says why and
// where to put the caret.
TEST_F(OnlineWindow, RunToCursorOnTheHaltedLineSaysWhyNothingRan)
{
    CMrvQuelleDoc& document = haltAtLine(test::kTwoStatements, 5);
    editorOf(document).SetCaretPos({5, 1});
    settle();
    ASSERT_TRUE(frame->action(command::kRunToCaret)->isEnabled());
    ASSERT_TRUE(run(command::kRunToCaret));
    advance(100);
    EXPECT_EQ(document.testSession().onlinePosition().firstLine, 5);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The caret is on line 5, where the controller halts, so Run to Cursor has nothing to run: put the caret "
              "on another line of the block, then Run to Cursor again.");
}

// Run to the caret goes to the caret of the window in front: leaving that window for another source calls it off,
// and the controller halts at the breakpoint again.
TEST_F(OnlineWindow, LeavingTheWindowCallsOffARunToItsCaret)
{
    CMrvQuelleDoc& document = haltAtLine(test::kTwoStatements, 5);
    CRaVizControl& editor = editorOf(document);

    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "left" : "stayed");
        editor.SetCaretPos({6, 1});
        settle();
        ASSERT_TRUE(run(command::kRunToCaret));
        if (leaves)
            openSource("FUNCTION FC3 : INT\nBEGIN\n  FC3 := 3;\nEND_FUNCTION\n", "other");
        advance(100);
        EXPECT_EQ(document.testSession().onlinePosition().firstLine, leaves ? 5 : 6)
            << (leaves ? "called off in the window left" : "run to the caret");
        EXPECT_EQ(frame->activeDocument(), &document) << "the halt shows its source";
        if (!leaves) {
            // The arrow stands at the caret, and Resume halts at the breakpoint in the next cycle again.
            settle();
            EXPECT_EQ(linesMarked(editor, editor::MarkerKind::CurrentStatement), std::vector<int>{6});
            ASSERT_TRUE(run(command::kResume));
            advance(100);
            ASSERT_EQ(document.testSession().onlinePosition().firstLine, 5);
        }
    }
}

// Each halt of the breakpoint test takes the caret to the start of its statement's line, also from elsewhere on that
// line, where the person left it after the halt before; and so does each change of the test's state while halted.
TEST_F(OnlineWindow, EachHaltTakesTheCaretToTheStartOfItsLine)
{
    CMrvQuelleDoc& document = haltAtLine(test::kTwoStatements, 5);
    CRaVizControl& editor = editorOf(document);
    EXPECT_EQ(editor.GetCaretPos().column, 1);
    editor.SetCaretPos({5, 6});
    settle();
    ASSERT_TRUE(run(command::kResume));
    advance(100);
    ASSERT_EQ(document.testSession().onlinePosition().firstLine, 5) << "the next cycle halts there again";
    EXPECT_EQ(editor.GetCaretPos().line, 5);
    EXPECT_EQ(editor.GetCaretPos().column, 1);

    // So does a change of the test's state at the same halt, such as the one that deleting the breakpoints makes.
    editor.SetCaretPos({5, 6});
    settle();
    ASSERT_TRUE(run(command::kDeleteAllBreakpoints));
    settle();
    ASSERT_TRUE(document.testSession().testView()->isHalted());
    EXPECT_EQ(document.testSession().GetTestState(), TestState::BreakpointTest);
    EXPECT_EQ(editor.GetCaretPos().line, 5);
    EXPECT_EQ(editor.GetCaretPos().column, 1);
}

// A breakpoint keeps its one marker: a change of its state greys or shows the marker it has, and makes none anew.
TEST_F(OnlineWindow, ABreakpointKeepsItsMarkerThroughTheChangesOfItsState)
{
    CMrvQuelleDoc& document = openSource(test::kTwoStatements);
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    auto& markers = dynamic_cast<editor::Markers&>(editor.GetMarkerView());
    const auto dotsOnLine = [&](int32_t line) {
        std::vector<bool> disabled;
        for (const editor::Marker& marker : markers.onLine(line))
            if (marker.look.kind == editor::MarkerKind::Breakpoint)
                disabled.push_back(marker.disabled);
        return disabled;
    };
    // Markers are numbered as they are made: a probe's number tells how many were made since the last probe.
    const auto probe = [&] {
        const editor::MarkerId made = markers.AddMarker(1, {1, 1});
        markers.RemoveMarker(made);
        return made;
    };
    ASSERT_EQ(dotsOnLine(5), std::vector<bool>{false});
    CMrvBrkPointInfo* breakpoint = document.testSession().GetBreakPoint(0, false);
    ASSERT_NE(breakpoint, nullptr);
    for (const TI_BRK_STATUS state : {TI_BRK_STATUS::Inactive, TI_BRK_STATUS::Active}) {
        const editor::MarkerId before = probe();
        breakpoint->SetActive(state);
        document.UpdateAllViews(nullptr, Hint::BreakpointStateChanged, breakpoint);
        EXPECT_EQ(dotsOnLine(5), std::vector<bool>{state == TI_BRK_STATUS::Inactive});
        EXPECT_EQ(probe(), before + 1) << "no marker made anew";
    }
}

/// The Debug menu of the menu bar, opened with its key.
QMenu* openDebugMenu(QMenuBar& bar)
{
    QTest::keyClick(&bar, Qt::Key_D, Qt::AltModifier);
    QAction* title = test::actionTitled(bar, "&Debug");
    return title ? title->menu() : nullptr;
}

TEST_F(OnlineWindow, AltDAndEEndTheTestFromTheKeyboard)
{
    CMrvQuelleDoc& document = runPlantWithCaretOnLineFive();
    ASSERT_TRUE(run(command::kMonitor));
    advance(100);
    ASSERT_NE(document.testSession().testView(), nullptr);

    QMenu* debug = openDebugMenu(*frame->menuBar());
    ASSERT_TRUE(debug && debug->isVisible());
    QTest::keyClick(debug, Qt::Key_E);
    advance(20);
    EXPECT_EQ(document.testSession().testView(), nullptr);
    EXPECT_FALSE(debug->isVisible());
}

// A window that takes its file's text from another program keeps each breakpoint whose line the text still holds as it
// was, where the lines before it moved too; one whose line changed goes, and the output window and the status line
// name it.
TEST_F(OnlineWindow, AWindowThatTakesItsFilesTextKeepsTheBreakpointsOfItsUnchangedLines)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    ASSERT_TRUE(run(command::kCompile));
    for (const int line : {5, 9}) {
        editorOf(document).SetCaretPos({line, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
    }
    CMrvQuelleDoc& other = openSource("FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n", "other");
    const auto listed = [&] {
        std::vector<std::string> entries;
        answerDialogs({[&](QDialog& dialog) {
            const auto& list = dynamic_cast<CMrvDlgBrkpCode&>(dialog).list();
            for (int row = 0; row < list.count(); ++row)
                entries.push_back(list.item(row)->text().toStdString());
            dialog.reject();
        }});
        EXPECT_TRUE(run(command::kEditBreakpoints));
        return entries;
    };
    const auto takeTheFile = [&](const std::string& onDisk) { takeTheFileFromDisk(document, other, onDisk); };
    const auto entry = [](std::string_view block, int line) {
        return fmt::format("{} \t{} \tmain -- Plant\\Program", block, line);
    };
    ASSERT_EQ(listed(), (std::vector{entry("FB10", 5), entry("OB1", 9)}));
    const std::string reloaded =
        "main had been changed on disk by another program: the window now shows the text of the file.";

    std::string text = kPlant + "// field note\n";
    ASSERT_NO_FATAL_FAILURE(takeTheFile(text));
    EXPECT_EQ(breakpointDots(document), (std::vector<int>{5, 9}));
    EXPECT_EQ(listed(), (std::vector{entry("FB10", 5), entry("OB1", 9)}));
    EXPECT_EQ(lastOutputLine(), reloaded);

    text = "// a note\n" + text;
    ASSERT_NO_FATAL_FAILURE(takeTheFile(text));
    EXPECT_EQ(breakpointDots(document), (std::vector<int>{6, 10}));
    EXPECT_EQ(listed(), (std::vector{entry("FB10", 6), entry("OB1", 10)}));

    // The line of the first changes, and a line comes before the second.
    text.replace(text.find("y := x + 1;"), 11, "y := x + 2;");
    text.insert(text.find("  FB10.DB10"), "  MW0 := MW2;\n");
    ASSERT_NO_FATAL_FAILURE(takeTheFile(text));
    settle();
    shoot(*frame, "taken_file_keeps_unchanged_breakpoints");
    EXPECT_EQ(breakpointDots(document), std::vector<int>{11});
    EXPECT_EQ(listed(), std::vector{entry("OB1", 11)});
    const std::string said =
        "main: the breakpoint on line 6 was removed, as the file's text no longer holds that line as it was.";
    EXPECT_EQ(lastOutputLine(), said);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), said);

    ASSERT_TRUE(run(command::kCompile));
    editorOf(document).SetCaretPos({6, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    text.replace(text.find("y := x + 2;"), 11, "y := x + 3;");
    text.replace(text.find("(x := WORD_TO_INT(MW4))"), 23, "(x := 1)");
    ASSERT_NO_FATAL_FAILURE(takeTheFile(text));
    settle();
    EXPECT_TRUE(breakpointDots(document).empty());
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(lastOutputLine(), "main: the breakpoints on lines 6 and 11 were removed, as the file's text no longer "
                                "holds those lines as they were.");
}

TEST_F(OnlineWindow, TheBreakpointsOfEverySourceAreEditedAndDeletedFromAnyWindowOrNone)
{
    const QString deleteAll = "Delete &All Breakpoints";
    QMenu* debug = openDebugMenu(*frame->menuBar());
    ASSERT_TRUE(debug && debug->isVisible());
    EXPECT_FALSE(test::actionTitled(*debug, deleteAll)->isEnabled());
    int listed = -1;
    answerDialogs({[&](QDialog& dialog) {
        listed = dynamic_cast<CMrvDlgBrkpCode&>(dialog).list().count();
        shoot(dialog, "breakpoints_without_source");
        dialog.reject();
    }});
    debug->hide();
    ASSERT_TRUE(run(command::kEditBreakpoints));
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"Debug"});
    EXPECT_EQ(listed, 0);

    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& first = openSource(kPlant, "first");
    ASSERT_TRUE(run(command::kCompile));
    editorOf(first).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    CMrvQuelleDoc& second = openSource("FUNCTION FC20 : INT\nBEGIN\n  FC20 := 1;\nEND_FUNCTION\n", "second");
    ASSERT_TRUE(run(command::kCompile));
    editorOf(second).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    settle();

    // From a third window, whose source has none.
    openSource("", "third");
    debug = openDebugMenu(*frame->menuBar());
    ASSERT_TRUE(debug && debug->isVisible());
    QAction* entry = test::actionTitled(*debug, deleteAll);
    ASSERT_TRUE(entry && entry->isEnabled());
    shoot(*frame, "delete_all_breakpoints_from_another_window");
    entry->trigger();
    settle();
    EXPECT_FALSE(first.testSession().hasBreakpoints());
    EXPECT_FALSE(second.testSession().hasBreakpoints());
    debug = openDebugMenu(*frame->menuBar());
    EXPECT_FALSE(test::actionTitled(*debug, deleteAll)->isEnabled());
    debug->hide();
}

// Each breakpoint's call environment is chosen in the calls of its own program, whichever window was opened last.
TEST_F(OnlineWindow, EditBreakpointsShowsTheCallsOfTheProgramOfEachBreakpoint)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& first = openSource(kPlant, "first");
    ASSERT_TRUE(run(command::kCompile));
    editorOf(first).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    const test::TestProject other("Other");
    const HObject source = other.addSource("second", R"(FUNCTION FC20 : INT
BEGIN
  FC20 := 1;
END_FUNCTION
ORGANIZATION_BLOCK OB35
VAR_TEMP v : INT; END_VAR
BEGIN
  v := FC20();
END_ORGANIZATION_BLOCK
)");
    other.save();
    CMrvQuelleDoc& second = open(source);
    ASSERT_TRUE(run(command::kCompile));
    editorOf(second).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    first.GetSourceView()->frame()->activateFrame();
    settle();
    ASSERT_EQ(frame->activeDocument(), &first);

    const auto blocksOf = [](controls::CKXXRefTree& tree) {
        std::vector<std::string> names;
        for (QTreeWidgetItemIterator item(&tree); *item; ++item)
            names.push_back((*item)->text(0).toStdString());
        return names;
    };
    std::vector<std::string> firstCalls, secondCalls;
    answerDialogs({[&](QDialog& dialog) {
        auto& page = dynamic_cast<CMrvDlgBrkpCode&>(dialog);
        EXPECT_EQ(page.list().count(), 2);
        page.list().setCurrentRow(0);
        firstCalls = blocksOf(page.editor().tree());
        shoot(dialog, "breakpoints_of_two_projects");
        page.list().setCurrentRow(1);
        secondCalls = blocksOf(page.editor().tree());
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kEditBreakpoints));
    EXPECT_THAT(firstCalls, AllOf(Contains("FB10"), Contains("OB1"), Not(Contains("OB35"))));
    EXPECT_THAT(secondCalls, AllOf(Contains("FC20"), Contains("OB35"), Not(Contains("OB1"))));
}

TEST_F(OnlineWindow, TheDebugViewOfASourceIsItsTestPaneInItsOwnWindow)
{
    CMrvQuelleDoc& document = openSource(kPlant);
    const int windows = static_cast<int>(frame->mdiArea().subWindowList().size());
    CMrvMultiViewDocTemplate& documents = *theApp.GetDocTemplate();
    DocumentView* view = documents.CreateViewFrame(document, nullptr, 1, true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->viewClass(), ViewClass::Debug);
    EXPECT_EQ(view, document.testSession().testView());
    EXPECT_EQ(documents.CreateViewFrame(document, viewOf(document).frame(), 1, true), view);
    settle();
    EXPECT_EQ(frame->mdiArea().subWindowList().size(), windows);
    EXPECT_TRUE(frame->mdiArea().currentSubWindow()->isVisible());
    document.testSession().CloseTestSession();
    settle();
    EXPECT_EQ(document.testSession().testView(), nullptr);
}

// The values that a test shows beside the text make its pane narrower, and a scroll bar may come under it: the line at
// the caret, where the program halts, stays in sight.
TEST_F(OnlineWindow, TheHaltedLineStaysInSightWhenTheValuesNarrowTheText)
{
    std::string text = "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n"
                       "  y := x + 1; (* " +
                       std::string(40, '-') + " *)\n";
    for (int i = 0; i < 25; ++i)
        text += "  y := y + 1;\n";
    text += "END_FUNCTION_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := WORD_TO_INT(MW4));\n"
            "END_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc& document = startOn(text);
    QMdiSubWindow& window = *frame->mdiArea().subWindowList().front();
    window.resize(640, 260);
    settle();
    CRaVizControl& editor = editorOf(document);
    auto& pane = *editor.findChild<QPlainTextEdit*>();
    const auto inSight = [&pane] { return pane.viewport()->rect().contains(pane.cursorRect()); };
    editor.SetCaretPos({20, 1});
    // Scrolled so that the caret's line is the last one in sight.
    const int lineHeight = pane.cursorRect().height();
    pane.verticalScrollBar()->setValue(20 - pane.viewport()->height() / lineHeight);
    settle();
    ASSERT_FALSE(pane.horizontalScrollBar()->isVisible());
    ASSERT_TRUE(inSight());
    ASSERT_FALSE(pane.viewport()->rect().contains(pane.cursorRect().translated(0, pane.cursorRect().height())))
        << "the caret's line is the last one in sight";

    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(100);
    ASSERT_EQ(document.testSession().onlinePosition().firstLine, 20);
    settle();
    shoot(*frame, "halt_in_sight");
    EXPECT_TRUE(inSight()) << "the halted line is under the scroll bar";
}

// The values that open beside the text leave the beginnings of the lines in sight, though the caret stands at the end
// of a line that the narrower text no longer shows whole; as they close with the test, the text is as it was.
TEST_F(OnlineWindow, TheTextKeepsItsLeftEdgeAsTheValuesOpenAndClose)
{
    const std::string text = "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n"
                             "  y := x + 1; (* " +
                             std::string(30, '-') +
                             " *)\nEND_FUNCTION_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n"
                             "  FB10.DB10(x := WORD_TO_INT(MW4));\nEND_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc& document = startOn(text);
    QPlainTextEdit& pane = paneOfWindowSized(document, 510, 300);
    editorOf(document).SetCaretPos({5, 50});
    settle();
    ASSERT_TRUE(pane.viewport()->rect().contains(pane.cursorRect())) << "the whole line is in sight";
    ASSERT_EQ(pane.horizontalScrollBar()->value(), 0);

    ASSERT_NO_FATAL_FAILURE(monitorAtTheCaret(document));
    shoot(*frame, "monitor_keeps_the_left_edge");
    EXPECT_EQ(pane.horizontalScrollBar()->value(), 0) << "the beginnings of the lines are in sight";
    const QRect caret = pane.cursorRect();
    EXPECT_TRUE(caret.top() >= 0 && caret.bottom() < pane.viewport()->height()) << "the caret's line is in sight";

    // Scrolled to the caret while the values show, the text comes back to its left edge as they close.
    pane.ensureCursorVisible();
    ASSERT_GT(pane.horizontalScrollBar()->value(), 0);
    ASSERT_NO_FATAL_FAILURE(endTheTest(document));
    EXPECT_EQ(pane.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.cursorRect()));
}

// The first line in sight stays where it is as the values open beside the text and as they close, with the caret on a
// line near the end of the text: on the way the pane's scroll range was cut for a moment, and the text slid a line.
TEST_F(OnlineWindow, TheTextKeepsItsFirstLineAsTheValuesOpenAndClose)
{
    const std::string text =
        "// The trend: the last hundred levels, one a cycle, for the shift report of the night.\n\n"
        "DATA_BLOCK DB31\nSTRUCT\n    index : INT;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n\n"
        "DATA_BLOCK DB30\nSTRUCT\n    samples : ARRAY[0..99] OF INT;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n\n"
        "FUNCTION FC30 : VOID\nVAR_INPUT\n    level : INT;\nEND_VAR\nBEGIN\n    DB31.index := DB31.index + 1;\n"
        "    IF DB31.index > 99 THEN\n        DB31.index := 0;\n    END_IF;\n    DB30.samples[DB31.index] := level;\n"
        "END_FUNCTION\nORGANIZATION_BLOCK OB1\nBEGIN\n    FC30(level := 420);\nEND_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc& document = startOn(text);
    QPlainTextEdit& pane = paneOfWindowSized(document, 640, 300);
    editorOf(document).SetCaretPos({26, 1});
    pane.centerCursor();
    settle();
    const auto firstLineInSight = [&] { return pane.cursorForPosition(QPoint(0, 0)).blockNumber() + 1; };
    const int first = firstLineInSight();
    ASSERT_GT(first, 1) << "the text is scrolled";

    ASSERT_NO_FATAL_FAILURE(monitorAtTheCaret(document));
    EXPECT_EQ(firstLineInSight(), first) << "as the values open";
    ASSERT_NO_FATAL_FAILURE(endTheTest(document));
    EXPECT_EQ(firstLineInSight(), first) << "as the values close";
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.cursorRect()));
}

/// FB10 of 116 statements of one line each, from line 5, and the OB1 that calls it.
std::string longBlockAndItsCall()
{
    std::string text = "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n";
    for (int i = 0; i < 116; ++i)
        text += "  y := y + 1;\n";
    return text + "END_FUNCTION_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := WORD_TO_INT(MW4));\n"
                  "END_ORGANIZATION_BLOCK\n";
}

// In a small main window a source that is halted comes back to the front, when the window in front of it closes, with
// its halted line in sight. A person who scrolled away from that line to read the block keeps their place, whether
// they bring the window forward themselves or the window in front closes.
TEST_F(OnlineWindow, TheHaltedLineIsInSightWhenItsWindowComesBackToTheFront)
{
    const std::string text = longBlockAndItsCall();
    constexpr int kHaltLine = 100;
    frame->resize(640, 440);
    settle();
    CMrvQuelleDoc& halted = haltAtLine(text, kHaltLine);
    // Placed for a larger main window: taller than the room that the small one leaves it.
    QMdiSubWindow& window = *frame->mdiArea().activeSubWindow();
    window.resize(600, 700);
    settle();
    auto& pane = *editorOf(halted).findChild<QPlainTextEdit*>();
    const auto haltInSight = [&] {
        const QRect line = pane.cursorRect(QTextCursor(pane.document()->findBlockByNumber(kHaltLine - 1)));
        const QWidget& area = *frame->mdiArea().viewport();
        const QRect inArea(pane.viewport()->mapTo(&area, line.topLeft()), line.size());
        return pane.isVisible() && pane.viewport()->rect().contains(line) && area.rect().contains(inArea);
    };
    ASSERT_FALSE(haltInSight()) << "the area shows the halted line already";

    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "other");
    settle();
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    ASSERT_EQ(frame->activeDocument(), &halted);
    shoot(*frame, "halt_in_sight_again");
    EXPECT_TRUE(haltInSight());

    // Scrolled to the block's start, then another window in front, then this one again.
    QScrollBar& lines = *pane.verticalScrollBar();
    QScrollBar& areaDown = *frame->mdiArea().verticalScrollBar();
    lines.setValue(0);
    settle();
    const int areaKept = areaDown.value();
    CMrvQuelleDoc& other = openSource("FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n", "lookup");
    settle();
    ASSERT_EQ(frame->activeDocument(), &other);
    halted.GetSourceView()->frame()->activateFrame();
    settle();
    ASSERT_EQ(frame->activeDocument(), &halted);
    shoot(*frame, "halt_scrolled_away_kept");
    EXPECT_EQ(lines.value(), 0) << "brought forward by the person";
    EXPECT_EQ(areaDown.value(), areaKept) << "brought forward by the person";

    other.GetSourceView()->frame()->activateFrame();
    settle();
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    ASSERT_EQ(frame->activeDocument(), &halted);
    EXPECT_EQ(lines.value(), 0) << "back in front after a close";
}

// Window > Tile makes the halted window shorter: a halted line that was in its sight stays in sight; one that the
// person had scrolled out of sight stays out.
TEST_F(OnlineWindow, TheHaltedLineInSightStaysInSightWhenTileMakesItsWindowShorter)
{
    const std::string text = longBlockAndItsCall();
    constexpr int kHaltLine = 30;
    frame->resize(1000, 1000);
    settle();
    CMrvQuelleDoc& halted = haltAtLine(text, kHaltLine);
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "other");
    openSource("FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n", "third");
    auto& pane = *editorOf(halted).findChild<QPlainTextEdit*>();
    const auto haltInSight = [&] {
        const QRect line = pane.cursorRect(QTextCursor(pane.document()->findBlockByNumber(kHaltLine - 1)));
        return pane.viewport()->rect().contains(line);
    };
    for (const bool scrolledAway : {false, true}) {
        SCOPED_TRACE(scrolledAway ? "scrolled away" : "in sight");
        halted.GetSourceView()->frame()->activateFrame();
        QMdiSubWindow& window = *frame->mdiArea().activeSubWindow();
        window.showNormal();
        window.setGeometry(0, 0, 800, 800);
        halted.GetSourceView()->frame()->activateFrame();
        settle();
        // The caret stands elsewhere, as after a Run to Cursor and two steps.
        editorOf(halted).SetCaretPos({5, 1});
        pane.verticalScrollBar()->setValue(scrolledAway ? 60 : 0);
        settle();
        ASSERT_EQ(haltInSight(), !scrolledAway);
        ASSERT_TRUE(run(command::kTileHorizontally));
        settle();
        settle();
        ASSERT_LT(window.height(), 400);
        shoot(*frame, scrolledAway ? "tiled_halt_scrolled_away" : "tiled_halt_in_sight");
        EXPECT_EQ(haltInSight(), !scrolledAway);
    }
}

// While a test runs, the right pane of the source's window holds the test view: a window at the right edge that
// paints nothing, carries its own text and names the source on its pane. It is not closed under a running test, and
// without a test its close only takes the debugger's position away. The pane is a plain window again after the test.
TEST_F(OnlineWindow, TheTestViewLivesInTheRightPaneOfItsSourcesWindowWhileTheTestRuns)
{
    CMrvQuelleDoc& document = runPlantWithCaretOnLineFive();
    set({"MW4=3"});
    TestSession& session = document.testSession();
    auto* window = dynamic_cast<CMrvMdiWnd*>(viewOf(document).frame());
    ASSERT_NE(window, nullptr);
    auto* splitter = qobject_cast<QSplitter*>(window->widget());
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->count(), 2);
    const auto rightPane = [splitter] { return dynamic_cast<ViewWindow*>(splitter->widget(1)); };
    const auto marks = [&] { return host::fromWide(editorOf(document).GetDebugView().GetLineText(5)); };
    EXPECT_EQ(rightPane(), nullptr) << "a plain window before the test";
    // A right pane that holds the focus hands it over to the source, not to a window that has no width.
    QApplication::setActiveWindow(frame.get());
    splitter->widget(1)->setFocus();
    ASSERT_TRUE(splitter->widget(1)->hasFocus());

    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ViewWindow* pane = rightPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(splitter->widget(0)->isAncestorOf(QApplication::focusWidget()) || splitter->widget(0)->hasFocus());
    EXPECT_EQ(&pane->documentView(), session.testView());
    EXPECT_EQ(window->testView(), pane);
    EXPECT_EQ(pane->windowTitle().toStdString(), "Statusview");
    EXPECT_EQ(splitter->windowTitle().toStdString(), "Test of main");
    EXPECT_EQ(splitter->sizes().value(1), 0) << "the source keeps the whole width";
    const int narrower = splitter->width();
    window->resize(window->width() + 120, window->height());
    settle();
    ASSERT_GT(splitter->width(), narrower);
    EXPECT_EQ(splitter->sizes().value(1), 0) << "also when its window grows";
    EXPECT_EQ(splitter->widget(0)->width() + splitter->handleWidth(), splitter->width());
    EXPECT_FALSE(splitter->handle(1)->isEnabled()) << "and the pane is not dragged open";
    EXPECT_EQ(marks(), "y = 4     , x = 3     ") << "the values stay beside the lines";
    shoot(*frame, "test_pane_monitoring");
    // The pane's window paints nothing of its own, even where it is given room: the values are the editor's to show.
    pane->resize(400, splitter->height());
    QImage painted(pane->size(), QImage::Format_RGB32);
    painted.fill(Qt::white);
    pane->render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
    QImage blank(pane->size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(painted == blank) << "the pane drew into its room";
    settle();

    // Asked again for the pane that it holds, the window does nothing: the view keeps the window it measures with.
    EXPECT_EQ(window->ShowTestPane(ViewClass::Debug), nullptr);
    EXPECT_EQ(rightPane(), pane);
    set({"MW4=4"});
    advance(300);
    ASSERT_EQ(marks(), "y = 5     , x = 4     ");
    ASSERT_FALSE(session.testView()->results().empty());
    EXPECT_GT(session.testView()->results().front()->values().front()->rect().right, 0) << "the values keep a width";

    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(0, 0), pane->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(pane, &rightClick);
    settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "a right click opens the value pane's menu";
    EXPECT_EQ(menu->actions().value(1)->text().toStdString(), "&End Test");
    menu->close();

    pane->close();
    set({"MW4=5"});
    advance(300);
    EXPECT_EQ(rightPane(), pane) << "refused while monitoring";
    EXPECT_EQ(session.GetTestState(), TestState::Monitoring);
    EXPECT_EQ(marks(), "y = 6     , x = 5     ");

    pane->setFocus();
    ASSERT_TRUE(pane->hasFocus());
    ASSERT_TRUE(run(command::kEndTest));
    advance(20);
    EXPECT_EQ(session.testView(), nullptr);
    EXPECT_EQ(window->testView(), nullptr);
    EXPECT_TRUE(splitter->widget(0)->isAncestorOf(QApplication::focusWidget()) || splitter->widget(0)->hasFocus());
    EXPECT_EQ(rightPane(), nullptr);
    ASSERT_EQ(splitter->count(), 2) << "the placeholder is back";

    // A pane without a test lets its close through to the debugger's position, and stays.
    DocumentView* view = theApp.GetDocTemplate()->CreateViewFrame(document, window, 1, true);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(session.GetTestState(), TestState::Off);
    pane = rightPane();
    ASSERT_NE(pane, nullptr);
    pane->close();
    settle();
    EXPECT_EQ(rightPane(), pane);
    EXPECT_EQ(session.GetTestState(), TestState::Stopped);
    session.CloseTestSession();
    settle();
    EXPECT_EQ(rightPane(), nullptr);
}

// The active test document follows the window that the user activates, so that the steps act on the window in front.
// The halted source still owns the test: the program does not close over its breakpoints, and once it has none, closing
// the program from another source's window lets its controller run on.
TEST_F(OnlineWindow, TheActiveTestDocumentFollowsTheWindowsWhileTheHaltedSourceKeepsItsTest)
{
    CMrvQuelleDoc& halted = haltPlantAtLineFive();
    ASSERT_TRUE(isEnabled(command::kStepOver));
    // The run-state pane, like the steps, belongs to the source in front.
    const QLabel* runState = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane);
    settle();
    EXPECT_EQ(runState->text(), "HOLD");

    CMrvQuelleDoc& other = openSource("FUNCTION FC3 : INT\nBEGIN\n  FC3 := 3;\nEND_FUNCTION\n", "other");
    settle();
    EXPECT_EQ(TestSession::activeTestDocument(), &other);
    EXPECT_EQ(TestSession::debugDocument(), &halted);
    EXPECT_FALSE(isEnabled(command::kStepOver));
    EXPECT_EQ(runState->text(), "") << "a source without a test has no run state";
    answerDialogs({[](QDialog& dialog) { dialog.reject(); }});
    dialogTitles.clear();
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"MRV debugger"}) << "the halted source's breakpoint holds";

    viewOf(halted).frame()->activateFrame();
    settle();
    EXPECT_EQ(TestSession::activeTestDocument(), &halted);
    EXPECT_TRUE(isEnabled(command::kStepOver));
    EXPECT_EQ(runState->text(), "HOLD");
    editorOf(halted).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_EQ(halted.testSession().GetBreakPointCount(), 0);
    ASSERT_EQ(halted.testSession().GetTestState(), TestState::BreakpointTest);

    viewOf(other).frame()->activateFrame();
    settle();
    ASSERT_EQ(TestSession::activeTestDocument(), &other);
    set({"MW4=7"});
    advance(50);
    ASSERT_NE(controller->machine().read(controller::parseAddress("DB10.DBW2")).value(), 8U) << "still halted";
    // No breakpoint holds the close any more, but the halt does: asked, as End Test asks, and let run.
    dialogTitles.clear();
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    EXPECT_TRUE(frame->close());
    settle();
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"MRV debugger"});
    advance(50);
    EXPECT_EQ(controller->machine().read(controller::parseAddress("DB10.DBW2")).value(), 8U) << "the controller runs";
}

TEST_F(OnlineWindow, TheTestOptionsAndTheDebuggersStopRequestActOnTheRunningTest)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    CRaVizControl& editor = editorOf(document);
    TestSession& session = document.testSession();
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "run"}});
    const auto setInput = [&](const char* value) {
        controller->service().handle(0, {{"op", "set"}, {"values", {std::string("MW4=") + value}}});
    };
    const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(5)); };

    setInput("3");
    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_EQ(marks(), "y = 4     , x = 3     ");

    // The two test options are radio items, the second one chosen at first; either keeps the values coming.
    EXPECT_TRUE(frame->action(command::kTestOption2)->isChecked());
    ASSERT_TRUE(run(command::kTestOption1));
    settle();
    EXPECT_EQ(session.testOption(), 1);
    EXPECT_TRUE(frame->action(command::kTestOption1)->isChecked());
    EXPECT_FALSE(frame->action(command::kTestOption2)->isChecked());
    setInput("5");
    advance(300);
    EXPECT_EQ(marks(), "y = 6     , x = 5     ");
    ASSERT_TRUE(run(command::kTestOption2));
    settle();
    EXPECT_EQ(session.testOption(), 2);
    EXPECT_TRUE(frame->action(command::kTestOption2)->isChecked());

    EXPECT_TRUE(session.displayOption());
    ASSERT_TRUE(run(command::kDisplayOption));
    settle();
    EXPECT_FALSE(session.displayOption());
    EXPECT_FALSE(frame->action(command::kDisplayOption)->isChecked());
    ASSERT_TRUE(run(command::kDisplayOption));
    settle();
    EXPECT_TRUE(session.displayOption());

    // Options taken while monitoring restyle the values in place; the monitoring goes on.
    answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
    ASSERT_TRUE(run(command::kOptions));
    settle();
    EXPECT_EQ(marks(), "y = 6     , x = 5     ");
    setInput("7");
    advance(300);
    EXPECT_EQ(marks(), "y = 8     , x = 7     ");

    // While monitoring, the debugger's stop request switches the status off, and the next one on again.
    const HWND testView = session.testView()->handle();
    host::sendMessage(testView, {.number = WM_DBG_TIMER});
    setInput("9");
    advance(300);
    EXPECT_EQ(marks(), "y = 8     , x = 7     ") << "no values while the status is off";
    host::sendMessage(testView, {.number = WM_DBG_TIMER});
    advance(300);
    EXPECT_EQ(marks(), "y = 10    , x = 9     ");
    EXPECT_EQ(session.GetTestState(), TestState::Monitoring);

    // At a breakpoint it ends the breakpoint test and lets the controller run on.
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(100);
    ASSERT_TRUE(session.testView() && session.testView()->isHalted());
    EXPECT_FALSE(isEnabled(command::kCompile));
    EXPECT_EQ(frame->action(command::kCompile)->statusTip().toStdString(),
              "The source is under test: end the test first with Debug > End Test.");
    host::sendMessage(session.testView()->handle(), {.number = WM_DBG_TIMER});
    advance(50);
    EXPECT_EQ(session.GetTestState(), TestState::Off);
    setInput("20");
    advance(50);
    EXPECT_EQ(controller->machine().read(controller::parseAddress("DB10.DBW2")).value(), 21U) << "the controller runs";
    // The test is off, but its block window still holds the connection: the suite hears that the source is online.
    const uint32_t online = host::registerMessage("AUT_ONLINE");
    EXPECT_EQ(host::sendMessage(frame->handle(), {online}), 1);

    // Its pane stays, but nothing of the source is under test any more: Compile is offered again, as Compile
    // Selection is, and replaces the blocks as any compile does, with the person's leave.
    ASSERT_NE(session.testView(), nullptr);
    EXPECT_TRUE(isEnabled(command::kCompile)) << frame->action(command::kCompile)->statusTip().toStdString();
    EXPECT_TRUE(isEnabled(command::kCompileSelection));
    EXPECT_FALSE(isEnabled(command::kFileSave)) << "the text stays as it was compiled while its pane is open";
    answerDialogs({[](QDialog& dialog) {
        if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
            all->click();
    }});
    dialogTitles.clear();
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"Block exists"});
    EXPECT_EQ(document.messages().outcome().errors, 0);
    EXPECT_FALSE(document.blockInfos().all().empty());

    ASSERT_TRUE(run(command::kEndTest));
    settle();
    EXPECT_EQ(session.GetTestState(), TestState::Off);
    EXPECT_EQ(host::sendMessage(frame->handle(), {online}), 0);
}

// The caret goes from a monitored block to another one and back: the first block's window lives on, stopped, and its
// monitoring starts again there rather than in the window of the block that the caret has left.
TEST_F(OnlineWindow, MonitoringFollowsTheCaretBackIntoABlockWatchedBefore)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; END_VAR
BEGIN
  y := x + 1;
END_FUNCTION_BLOCK
FUNCTION FC1 : INT
VAR_INPUT a : INT; END_VAR
BEGIN
  FC1 := a * 2;
END_FUNCTION
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := WORD_TO_INT(MW4));
  MW6 := INT_TO_WORD(FC1(a := WORD_TO_INT(MW4)));
END_ORGANIZATION_BLOCK
)");
    CRaVizControl& editor = editorOf(document);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    set({"MW4=3"});
    controller->service().handle(0, {{"op", "run"}});
    const auto marksOf = [&](int32_t line) { return host::fromWide(editor.GetDebugView().GetLineText(line)); };
    const auto caretTo = [&](int32_t line) {
        const int32_t from = editor.GetCaretPos().line;
        for (int32_t step = from; step != line; step += line > from ? 1 : -1)
            QTest::keyClick(editor.focusProxy(), line > from ? Qt::Key_Down : Qt::Key_Up);
        settle();
    };

    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_THAT(marksOf(5), ::testing::StartsWith("y = 4"));
    caretTo(10);
    advance(300);
    ASSERT_THAT(marksOf(10), ::testing::StartsWith("FC1 = 6"));

    set({"MW4=7"});
    caretTo(5);
    advance(300);
    EXPECT_THAT(marksOf(5), ::testing::StartsWith("y = 8"));
}

// A monitor left on for a shift holds its memory: while the values follow the controller, the workbench keeps one
// wake-up for its messages pending, not one more for every result.
TEST_F(OnlineWindow, AMonitorLeftOnKeepsOneWakeUpPendingWhileItsValuesFollowTheController)
{
    CMrvQuelleDoc& document = runPlantWithCaretOnLineFive();
    CRaVizControl& editor = editorOf(document);
    // Single shots that tests before this one left pending are not the monitor's.
    const auto pendingSingleShots = [] {
        const QObjectList& timers = QAbstractEventDispatcher::instance()->children();
        return std::ranges::count_if(timers, [](const QObject* timer) { return timer->inherits("QSingleShotTimer"); });
    };
    const auto before = pendingSingleShots();
    ASSERT_TRUE(run(command::kMonitor));
    for (int value = 1; value <= 5; ++value) {
        set({fmt::format("MW4={}", value)});
        advance(400);
        EXPECT_THAT(host::fromWide(editor.GetDebugView().GetLineText(5)),
                    ::testing::StartsWith(fmt::format("y = {} ", value + 1)));
    }
    EXPECT_LE(pendingSingleShots() - before, 1);
}

// A source opens with Symbolic Operands on: an address that the source names by its symbol is shown by that symbol
// until the option is switched off.
TEST_F(OnlineWindow, MonitoringShowsTheSymbolsOfTheSourceUntilSymbolicOperandsIsSwitchedOff)
{
    theSettings.SetDebugInfo(true);
    project.addSymbol("Speed", "MW4");
    CMrvQuelleDoc& document =
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW2 := \"Speed\";\nEND_ORGANIZATION_BLOCK\n");
    CRaVizControl& editor = editorOf(document);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    set({"MW4=7"});
    controller->service().handle(0, {{"op", "run"}});
    EXPECT_TRUE(frame->action(command::kDisplayOption)->isChecked());

    const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(3)); };
    editor.SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    EXPECT_EQ(marks(), "MW2 = 16#0007, Speed = 16#0007");

    ASSERT_TRUE(run(command::kDisplayOption));
    settle();
    EXPECT_FALSE(frame->action(command::kDisplayOption)->isChecked());
    set({"MW4=8"});
    advance(300);
    EXPECT_EQ(marks(), "MW2 = 16#0008, MW4 = 16#0008");
}

TEST_F(OnlineWindow, StepIntoABlockOfAnotherSourceOpensItAndSteppingOnReturnsToTheCaller)
{
    theSettings.SetDebugInfo(true);
    // The caret of the opened source stands in a block that cannot be tested; the step goes into FB10 all the same.
    const HObject valve = addSource("valve", R"({ MRV_CreateDebugInfo := 'no' }
FUNCTION FC30 : INT
BEGIN
  FC30 := 1;
END_FUNCTION
{ MRV_CreateDebugInfo := 'yes' }
)" + std::string(kValve));
    open(valve);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kFileClose));
    CMrvQuelleDoc& main = openSource(kCallerOfTheValve);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "set"}, {"values", {"MW4=3"}}});
    controller->service().handle(0, {{"op", "run"}});

    CRaVizControl& mainEditor = editorOf(main);
    mainEditor.SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(100);
    ASSERT_EQ(main.testSession().onlinePosition().firstLine, 4);

    ASSERT_TRUE(run(command::kStepInto));
    advance(100);
    ASSERT_EQ(theSourceDocuments.size(), 2u) << "the callee's source opens";
    CMrvQuelleDoc& callee = *theSourceDocuments.back();
    EXPECT_EQ(callee.GetObjectName(), "valve");
    EXPECT_EQ(callee.testSession().onlinePosition().firstLine, 11) << "at the block's first statement";
    EXPECT_TRUE(editorOf(callee).GetReadOnly());
    shoot(*frame, "step_into");

    ASSERT_TRUE(run(command::kStepOver));
    advance(100);
    EXPECT_EQ(host::fromWide(editorOf(callee).GetDebugView().GetLineText(11)), "y = 4     , x = 3     ");
    ASSERT_TRUE(run(command::kStepOver));
    advance(100);
    EXPECT_EQ(main.testSession().onlinePosition().firstLine, 5) << "back in the caller";
    EXPECT_EQ(host::fromWide(mainEditor.GetDebugView().GetLineText(4)), "MW4 = 16#0003") << "with the call's values";
}

// The source of a called block that no longer declares it opens and stays open beside the caller, in which the step
// goes on.
TEST_F(OnlineWindow, StepIntoABlockThatItsSourceNoLongerDeclaresLeavesTheSourceOpen)
{
    theSettings.SetDebugInfo(true);
    const HObject valve = addSource("valve", kValve);
    open(valve);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kFileClose));
    constexpr std::string_view kRenamed = "FUNCTION_BLOCK FB11\nBEGIN\nEND_FUNCTION_BLOCK\n";
    ASSERT_FALSE(host::replaceFile(objapi::fileOf(valve), kRenamed));
    CMrvQuelleDoc& main = openSource(kCallerOfTheValve);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "run"}});
    editorOf(main).SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(100);
    ASSERT_EQ(main.testSession().onlinePosition().firstLine, 4);

    ASSERT_TRUE(run(command::kStepInto));
    advance(100);
    settle();
    ASSERT_EQ(theSourceDocuments.size(), 2u) << "the callee's source was closed again";
    CMrvQuelleDoc& callee = *theSourceDocuments.back();
    EXPECT_EQ(callee.GetObjectName(), "valve");
    EXPECT_TRUE(viewOf(callee).isVisible());
    EXPECT_EQ(host::fromWide(callee.GetText()), kRenamed);
    EXPECT_EQ(main.testSession().onlinePosition().firstLine, 5) << "the step goes on in the caller";
    shoot(*frame, "step_into_undeclared");
}

std::string exampleText(const char* name)
{
    std::ifstream file(std::string(MRV_TANK_EXAMPLE) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A compile beside the test (a make's, say) gives the source new blocks: the debugger's windows of the old ones go
// with them, and take their status jobs out of the controller.
// A make may compile the source under test: the test goes on with the windows of the blocks that the controller
// holds, and the records of the old blocks go once it has ended.
TEST_F(OnlineWindow, NewBlocksReplaceTheOldOnesOnceTheirTestHasEnded)
{
    CMrvQuelleDoc& document = runPlantWithCaretOnLineFive();
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_EQ(controller->service().jobCount(), 1U);

    document.blockInfos().clear();
    EXPECT_FALSE(document.testSession().blockInfoArray().empty());
    advance(100);
    EXPECT_EQ(controller->service().jobCount(), 1U) << "the test still watches its block";

    ASSERT_TRUE(run(command::kEndTest));
    advance(100);
    EXPECT_EQ(controller->service().jobCount(), 0U);
    EXPECT_TRUE(document.testSession().blockInfoArray().empty());
}

// The question about a block that a running controller holds names the source that compiled it when that is another
// than the one whose download replaces it.
TEST_F(OnlineWindow, TheQuestionToReplaceTheControllersBlockNamesTheOtherSourceThatCompiledIt)
{
    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\nEND_ORGANIZATION_BLOCK\n", "two");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "run"}});
    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW2 := MW4;\nEND_ORGANIZATION_BLOCK\n", "one");
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> asked;
    answerDialogs({[&asked](QDialog& dialog) {
        asked.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
        dialog.done(QMessageBox::Yes);
    }});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(asked, std::vector<std::string>{"The controller holds OB1 already. Replace it?\nThe controller's OB1 was "
                                              "compiled from the source two, not from one."});
}

TEST_F(OnlineWindow, TheTankHaltsInItsLevelControllerWithTheValuesOfTheLine)
{
    theSettings.SetDebugInfo(true);
    std::istringstream symbols(exampleText("symbols.txt"));
    for (std::string name, address; symbols >> name;) {
        if (name.starts_with('#')) {
            std::getline(symbols, name);
            continue;
        }
        symbols >> address;
        project.addSymbol(name, address);
    }
    // The window of level stays open for the test.
    CMrvQuelleDoc* opened = nullptr;
    for (const char* name : {"types", "valve", "pump", "level", "main"}) {
        CMrvQuelleDoc& document = open(addSource(name, exampleText((std::string(name) + ".mrv").c_str())));
        ASSERT_TRUE(run(command::kCompile)) << name;
        if (std::string_view(name) == "level")
            opened = &document;
        else
            ASSERT_TRUE(run(command::kFileClose));
    }
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "set"}, {"values", {"I0.0=TRUE", "I0.3=TRUE", "I0.4=TRUE", "IW2=420"}}});
    controller->service().handle(0, {{"op", "run"}});

    CMrvQuelleDoc& level = *opened;
    level.GetSourceView()->frame()->activateFrame();
    frame->resize(960, 640);
    frame->mdiArea().activeSubWindow()->showMaximized();
    CRaVizControl& editor = editorOf(level);
    editor.SetCaretPos({44, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(300);
    EXPECT_EQ(level.testSession().onlinePosition().firstLine, 44);

    // A step runs the line, and shows what it read and wrote: the level of 420 mm lies below the band.
    PictureCanvas canvas;
    level.testSession().testView()->setCanvas(&canvas);
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    EXPECT_EQ(level.testSession().onlinePosition().firstLine, 45);
    EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(44)),
              "demand =  TRUE, running =  TRUE, filling =  TRUE, overflow = FALSE");
    shoot(*frame, "breakpoint");

    // The view's own drawing lays the same values side by side.
    CMrvTestView& view = *level.testSession().testView();
    ASSERT_EQ(view.results().size(), 1U);
    int32_t right = 0;
    for (const auto& value : view.results().front()->values()) {
        EXPECT_EQ(value->rect().left, right) << value->displayText();
        EXPECT_GT(value->rect().right, value->rect().left) << value->displayText();
        right = value->rect().right;
    }
    view.Draw(canvas);
    view.setCanvas(nullptr);
    if (const QByteArray folder = qgetenv("MRV_SCREENSHOTS"); !folder.isEmpty())
        canvas.finished().save(QString::fromLocal8Bit(folder) + "/test-view-values.png");
}

/// The whole road in real time, through the program kxcpu, which tarvo starts.
/// An FB10 of a source of its own, beside that of cycle.
constexpr const char* kOtherFb10 = "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n"
                                   "  y := x + 100;\nEND_FUNCTION_BLOCK\n";

/// An FB10 whose line 6 runs only for an input above 100: its breakpoint there waits without a halt.
constexpr const char* kWaitingPlant = "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n"
                                      "  IF x > 100 THEN\n    y := x + 1;\n  END_IF;\nEND_FUNCTION_BLOCK\n"
                                      "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := WORD_TO_INT(MW4));\n"
                                      "END_ORGANIZATION_BLOCK\n";

/// The process of a project's controller; where none runs, `stop` starts one, in STOP, with the blocks of the station,
/// since a question such as `info` starts none.
pid_t controllerOf(const std::string& project)
{
    const auto cpu = [&project](const char* action) { return test::runProgram({"tarvo", "cpu", project, action}); };
    test::ProgramResult info = cpu("info");
    if (info.status != 0) {
        cpu("stop");
        info = cpu("info");
    }
    return std::stoi(info.out);
}

/// A function whose one statement stands on line 4, called by OB1 on line 9.
constexpr std::string_view kScaleCalledByOB1 = R"(FUNCTION "Scale" : INT
VAR_INPUT x : INT; END_VAR
BEGIN
  Scale := x * 2;
END_FUNCTION
ORGANIZATION_BLOCK OB1
VAR_TEMP v : INT; END_VAR
BEGIN
  v := "Scale"(x := 21);
  MW0 := INT_TO_WORD(v);
END_ORGANIZATION_BLOCK
)";

/// An OB1 that counts MW0 up on line 3 and copies it on line 4.
constexpr const char* kMotor = "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := INT_TO_WORD(WORD_TO_INT(MW0) + 1);\n"
                               "  MW2 := MW0;\nEND_ORGANIZATION_BLOCK\n";

/// The next step that the box of a test ended by another source's download names: the window's own block is tested
/// again once this window has compiled and downloaded it.
constexpr std::string_view kTestAgain =
    " To test this window's FB10 again, compile it here and download it from this window.";

class OnlineWithKxcpu : public test::WindowTest {
protected:
    /// What the status bar says once the plant's blocks are downloaded to a controller that runs.
    static constexpr std::string_view kPlantLoaded =
        "Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them.";

    /// Opens the plant, compiles it and downloads it to its controller, which runs.
    CMrvQuelleDoc& downloadThePlantToARunningController()
    {
        CMrvQuelleDoc& document = openSource(kPlant);
        pid = controllerOf(project.folder().string());
        EXPECT_EQ(tarvo({"run"}).status, 0);
        EXPECT_TRUE(run(command::kCompile));
        EXPECT_TRUE(run(command::kDownload));
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), kPlantLoaded);
        return document;
    }

    /// The plant downloaded to its controller, which is then switched off: back in the plant's window, with another
    /// window opened and left in between, the status bar says that the controller has gone.
    CMrvQuelleDoc& switchOffTheControllerOfTheDownloadedPlant()
    {
        CMrvQuelleDoc& plant = downloadThePlantToARunningController();
        EXPECT_EQ(tarvo({"off"}).status, 0);
        pid = 0;
        openSource("FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n", "notes");
        plant.GetSourceView()->frame()->activateFrame();
        settle();
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), kControllerGone);
        return plant;
    }

    static constexpr std::string_view kControllerGone =
        "The controller has gone since: it was switched off, or its program ended. The download's words no longer "
        "hold.";

    /// The plant, compiled with debug information and downloaded to its controller, which runs, monitored from line 5
    /// until its values come.
    CMrvQuelleDoc& monitorThePlantOnARunningController()
    {
        theSettings.SetDebugInfo(true);
        CMrvQuelleDoc& document = downloadThePlantToARunningController();
        editorOf(document).SetCaretPos({5, 1});
        EXPECT_TRUE(run(command::kMonitor));
        EXPECT_TRUE(waitFor([&] { return !valuesAt(document, 5).empty(); }));
        return document;
    }

    /// The active window's source compiled with debug information and downloaded to its controller, which runs.
    void compileWithDebugInformationAndRun()
    {
        theSettings.SetDebugInfo(true);
        pid = controllerOf(project.folder().string());
        ASSERT_EQ(tarvo({"run"}).status, 0);
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
    }

    void TearDown() override
    {
        for (const pid_t controller : {pid, otherPid})
            test::signalOwnController(controller);
    }

    /// motor compiled and run, its window closed, and the project's folder renamed while its controller runs on: the
    /// old folder, where that controller stays; then motor of the moved project, opened in a window.
    std::string renameTheFolderWhileItRuns(const std::filesystem::path& newFolder)
    {
        openSource(kMotor, "motor");
        compileWithDebugInformationAndRun();
        const std::string oldFolder = std::filesystem::canonical(project.folder()).string();
        EXPECT_TRUE(run(command::kFileClose));
        std::filesystem::rename(project.folder(), newFolder);
        return oldFolder;
    }
    CMrvQuelleDoc& openMotorIn(const std::filesystem::path& folder)
    {
        const HObject moved = objapi::openProject(folder);
        EXPECT_NE(moved, 0U);
        return open(objapi::findNamed(objapi::type::kSource, objapi::programObjectsOf(moved).sources, "motor"));
    }

    test::ProgramResult tarvo(std::vector<std::string> words) const
    {
        words.insert(words.begin(), {"tarvo", "cpu", project.folder().string()});
        return test::runProgram(words);
    }

    /// FB10 compiled into this project's source north and downloaded; then the same from the source south of another
    /// project, whose controller runs: the status bar's words of that download.
    std::string downloadBesideAnotherProject(test::TestProject& other)
    {
        constexpr std::string_view kBlock = "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\n"
                                            "BEGIN\n  y := x + 1;\nEND_FUNCTION_BLOCK\n";
        openSource(kBlock, "north");
        EXPECT_TRUE(run(command::kCompile));
        EXPECT_TRUE(run(command::kDownload));
        firstDownload = frame->statusBar()->currentMessage().toStdString();
        const HObject south = other.addSource("south", kBlock);
        other.save();
        EXPECT_EQ(test::runProgram({"tarvo", "cpu", other.folder().string(), "run"}).status, 0);
        otherPid = std::stoi(test::runProgram({"tarvo", "cpu", other.folder().string(), "info"}).out);
        open(south);
        EXPECT_TRUE(run(command::kCompile));
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
        EXPECT_TRUE(run(command::kDownload));
        return frame->statusBar()->currentMessage().toStdString();
    }
    std::string firstDownload;

    /// Kills the controller and waits until its process has ended, and with it its socket.
    bool killController()
    {
        const int killed = std::exchange(pid, 0);
        if (::kill(killed, SIGKILL) != 0)
            return false;
        const std::string stat = fmt::format("/proc/{}/stat", killed);
        return waitFor([&] {
            std::ifstream file(stat);
            std::string fields;
            // Past the command in parentheses comes the state; a zombie has closed its files.
            return !std::getline(file, fields) || fields.substr(fields.rfind(')') + 2, 1) == "Z";
        });
    }

    /// The workbench's loop runs in real time until the condition holds, for five seconds at most.
    bool waitFor(const std::function<bool()>& condition)
    {
        for (int tries = 0; tries < 500 && !condition(); ++tries) {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    /// Monitor begun at the line of the source: true once the status bar says `words`, and the window is shot then.
    bool monitorSays(CMrvQuelleDoc& source, int line, const std::string& words, const char* shot)
    {
        editorOf(source).SetCaretPos({line, 1});
        if (!run(command::kMonitor))
            return false;
        const bool said = waitFor([&] { return frame->statusBar()->currentMessage().toStdString() == words; });
        frame->show();
        settle();
        shoot(*frame, shot);
        return said;
    }

    /// The source's test holds the controller halted at the line, and offers its steps there.
    bool haltsAt(const TestSession& session, int32_t line)
    {
        return waitFor([&] { return isEnabled(command::kStepOver) && session.onlinePosition().firstLine == line; });
    }

    /// A breakpoint on that line of the active source and its breakpoint test begun: true once the controller halts
    /// there.
    bool haltAtANewBreakpoint(CRaVizControl& editor, const TestSession& session, int32_t line)
    {
        editor.SetCaretPos({line, 1});
        return run(command::kToggleBreakpoint) && run(command::kBreakpointTest) && haltsAt(session, line);
    }

    /// FB10 of the branch called twice, compiled and downloaded by the workbench, running in a controller that tarvo
    /// starts afterwards: on DB11 with 20, which takes the first branch, and on DB12 with 3, which takes the second.
    CMrvQuelleDoc& runTheBranchCalledTwice()
    {
        CMrvQuelleDoc& document = openSource(test::kBranchCalledTwice);
        EXPECT_TRUE(run(command::kCompile));
        EXPECT_TRUE(run(command::kDownload));
        pid = controllerOf(project.folder().string());
        EXPECT_EQ(tarvo({"set", "MW4=20,MW6=3"}).status, 0);
        EXPECT_EQ(tarvo({"run"}).status, 0);
        return document;
    }

    /// The source of the active window, compiled and downloaded by the workbench, running with MW4 = 3 in a
    /// controller that tarvo starts afterwards.
    /// As compileAndRunWithInput3, each of the questions on the way answered Yes.
    void compileAndRunWithInput3AnsweringYes(int questions)
    {
        answerDialogs(std::vector<std::function<void(QDialog&)>>(
            questions, [](QDialog& dialog) { dialog.done(QMessageBox::Yes); }));
        compileAndRunWithInput3();
    }

    /// motor compiled, downloaded and running, halted by a test that has gone, its window closed; `source` is motor.
    void closeAtAHaltOfAGoneTest(HObject& source);

    void compileAndRunWithInput3()
    {
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
        pid = controllerOf(project.folder().string());
        ASSERT_EQ(tarvo({"set", "MW4=3"}).status, 0);
        ASSERT_EQ(tarvo({"run"}).status, 0);
    }

    /// FB10 keeps a count in its instance DB10, which OB1 calls with MW4: compiled, downloaded and running with MW4 =
    /// 3; then the window's text gives DB10 a start value of x, which each call sets, uncompiled.
    void runWithTheInstanceChangedInTheText()
    {
        constexpr std::string_view kSource =
            "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR kept : INT; END_VAR\nBEGIN\n"
            "  MW6 := INT_TO_WORD(kept + x);\nEND_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n"
            "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := WORD_TO_INT(MW4));\nEND_ORGANIZATION_BLOCK\n";
        CMrvQuelleDoc& document = openSource(kSource);
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        std::string changed(kSource);
        changed.replace(changed.find("DB10 FB10\nBEGIN\n"), 16, "DB10 FB10\nBEGIN\n  x := 1;\n");
        editorOf(document).SetText(host::toWide(changed));
    }

    /// The question before DB10 of FB10 takes its start values, in a download of more blocks.
    static inline const std::string kAboutInstance =
        "The controller holds DB10, the instance data block of FB10, already. Replaced, DB10 takes its start values "
        "again, and so does the state of the running calls of FB10 with it. Replace it? No: nothing is downloaded. To "
        "keep DB10 and download the others, use PLC > Download Selection.";

    /// FB1, whose instances count, compiled in the source station, then its instance data blocks in cells.
    void compileCountersIn(std::string_view cellsText, CMrvQuelleDoc*& cells)
    {
        openSource("FUNCTION_BLOCK FB1\nVAR n : INT; lim : INT := 100; END_VAR\nBEGIN\n  n := n + 1;\n"
                   "END_FUNCTION_BLOCK\n",
                   "station");
        ASSERT_TRUE(run(command::kCompile));
        cells = &openSource(cellsText, "cells");
        ASSERT_TRUE(run(command::kCompile));
    }

    /// The controller's word at the address, as tarvo reads it.
    int wordAt(const char* address) const
    {
        const std::string text = tarvo({"get", address}).out;
        return std::stoi(text.substr(text.find("16#") + 3), nullptr, 16);
    }

    /// The source's line 3, which reads MW4 from its 12th column, made to read MW6, compiled and downloaded.
    void downloadMW6OnLine3(CMrvQuelleDoc& document)
    {
        CRaVizControl& editor = editorOf(document);
        editor.SetSelection({{3, 12}, {3, 13}});
        QTest::keyClicks(editor.focusProxy(), "6");
        answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
        ASSERT_TRUE(run(command::kDownload));
        settle();
    }

    /// From a halt whose breakpoint is gone again, Run to Cursor onto line 4, which runs only once MW4 is 7.
    void runToALineThatDoesNotRunYet(CMrvQuelleDoc*& document)
    {
        theSettings.SetDebugInfo(true);
        document = &openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  IF MW4 = 7 THEN\n    MW2 := MW4;\n"
                               "  END_IF;\n  MW6 := MW4;\nEND_ORGANIZATION_BLOCK\n");
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        CRaVizControl& editor = editorOf(*document);
        ASSERT_TRUE(haltAtANewBreakpoint(editor, document->testSession(), 6));
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        settle();
        editor.SetCaretPos({4, 1});
        ASSERT_TRUE(run(command::kRunToCaret));
    }

    /// tarvo cpu off; the box of the lost controller, which comes once the window hears of it, is read into `told`
    /// and closed.
    test::ProgramResult switchOff(std::string& told)
    {
        answerDialogs({[&told](QDialog& dialog) {
            told = boxText(dialog);
            dialog.accept();
        }});
        test::ProgramResult off = tarvo({"off"});
        pid = 0;
        return off;
    }

    /// The source motor, whose OB1 counts MW0 up, compiled with debug information and running as above, halted by its
    /// breakpoint test at line 4; in `motor_`.
    void haltMotorAtItsBreakpoint()
    {
        theSettings.SetDebugInfo(true);
        motor_ = &openSource(kMotor, "motor");
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        ASSERT_TRUE(haltAtANewBreakpoint(editorOf(*motor_), motor_->testSession(), 4));
    }
    CMrvQuelleDoc* motor_ = nullptr;

    /// `kScaleCalledByOB1` open as `document`, compiled with debug information and running as above.
    void runScaleCalledByOB1(CMrvQuelleDoc*& document)
    {
        theSettings.SetDebugInfo(true);
        project.addSymbol("Scale", "FC1");
        document = &openSource(kScaleCalledByOB1);
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    }

    /// FB10 of the source conv, called with DB20 by main, both compiled with debug information and running as above;
    /// then FB10 given a new interface, compiled again and downloaded from conv, which leaves it out: DB20 was made for
    /// the old one. Each box is answered Yes and noted in `told`.
    void leaveOutFB10ForItsNewInterface(CMrvQuelleDoc*& conv, CMrvQuelleDoc*& main, std::vector<std::string>& told)
    {
        theSettings.SetDebugInfo(true);
        constexpr std::string_view kConv = "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\n"
                                           "BEGIN\n  y := x + 1;\nEND_FUNCTION_BLOCK\n";
        answerDialogs(std::vector(6, yesNoting(told)));
        conv = &openSource(kConv, "conv");
        ASSERT_TRUE(run(command::kCompile));
        main = &openSource("DATA_BLOCK DB20 FB10\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n"
                           "  FB10.DB20(x := WORD_TO_INT(MW4));\nEND_ORGANIZATION_BLOCK\n",
                           "main");
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());

        conv->GetSourceView()->frame()->activateFrame();
        std::string changed(kConv);
        changed.replace(changed.find("y : INT;"), 0, "extra : INT; ");
        editorOf(*conv).SetText(host::toWide(changed));
        answerDialogs(std::vector(6, yesNoting(told)));
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(conv->messages().outcome().errors, 0);
        answerDialogs(std::vector(6, yesNoting(told)));
        run(command::kDownload);
        settle();
    }

    /// The source, compiled with debug information and running as above, halted at a new breakpoint on line 3 and
    /// then run to the cursor on line 5, where the controller halts again. With `withoutTheBreakpoint`, line 3's
    /// breakpoint is taken out before the run to the cursor.
    void haltByRunToCursorAtLine5(const CMrvQuelleDoc& source, bool withoutTheBreakpoint)
    {
        theSettings.SetDebugInfo(true);
        CRaVizControl& editor = editorOf(source);
        const TestSession& session = source.testSession();
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        ASSERT_TRUE(haltAtANewBreakpoint(editor, session, 3));
        if (withoutTheBreakpoint) {
            ASSERT_TRUE(run(command::kToggleBreakpoint));
        }
        editor.SetCaretPos({5, 1});
        ASSERT_TRUE(run(command::kRunToCaret));
        ASSERT_TRUE(haltsAt(session, 5));
        settle();
    }

    /// The plant open as `cycle`, compiled with debug information and running as `compileAndRunWithInput3` leaves it,
    /// then its FB10 compiled again without a download, as below.
    void runPlantWithFB10CompiledAgain(CMrvQuelleDoc*& cycle)
    {
        theSettings.SetDebugInfo(true);
        cycle = &openSource(kPlant, "cycle");
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        ASSERT_NO_FATAL_FAILURE(compileFB10AgainWithoutADownload(*cycle));
    }

    /// The plant's FB10 changed in the source's window and compiled again, with the block's question answered Yes,
    /// and not downloaded: the controller still runs the FB10 compiled before.
    void compileFB10AgainWithoutADownload(const CMrvQuelleDoc& plant)
    {
        std::string changed(kPlant);
        changed.replace(changed.find("x + 1"), 5, "x + 2");
        editorOf(plant).SetText(host::toWide(changed));
        std::vector<std::string> told;
        answerDialogs({yesNoting(told)});
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(plant.messages().outcome().errors, 0);
    }

    /// The plant of `source` open, compiled with debug information and running as above; then a line typed below
    /// FB10's statement, not saved, which moves OB1 one line down.
    void runThePlantWithALineTypedIntoFB10(HObject source, CMrvQuelleDoc*& cycle)
    {
        theSettings.SetDebugInfo(true);
        cycle = &open(source);
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        giveTheKeysTo(*cycle);
        editorOf(*cycle).SetCaretPos({5, 14});
        test::typeInto(*frame, "\n  y := y + 0;");
        settle();
    }

    /// The source, compiled and running as above, monitored at its line 5 until that line shows y = 4 and x = 3.
    void monitorLine5WithInput3(const CMrvQuelleDoc& source)
    {
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        CRaVizControl& editor = editorOf(source);
        const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(5)); };
        editor.SetCaretPos({5, 1});
        ASSERT_TRUE(run(command::kMonitor));
        ASSERT_TRUE(waitFor([&] { return marks() == "y = 4     , x = 3     "; })) << marks();
    }

    /// The plant open as "cycle", monitored as above until `lose` takes its controller away: the test ends with a box,
    /// noted in `told`, and the run-state pane shows UNKNOWN.
    void loseTheControllerOfTheMonitoredPlant(const std::function<void()>& lose, std::vector<std::string>& told)
    {
        theSettings.SetDebugInfo(true);
        CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
        ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
        answerDialogs({[&told](QDialog& dialog) {
            told.push_back(boxText(dialog));
            dialog.accept();
        }});
        lose();
        ASSERT_TRUE(waitFor([&] { return cycle.testSession().testView() == nullptr; }));
        ASSERT_EQ(runStateShown(), "UNKNOWN");
    }

    /// What the run-state pane shows once the command states are brought up to date.
    std::string runStateShown()
    {
        settle();
        frame->refreshCommandStates();
        return static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane)->text().toStdString();
    }

    /// What the value pane shows beside the line of the source.
    std::string valuesAt(const CMrvQuelleDoc& source, int line) const
    {
        return host::fromWide(editorOf(source).GetDebugView().GetLineText(line));
    }

    /// Monitor at the line of the running program, until its values begin as before; then I0.7 takes the index to 4,
    /// beyond an ARRAY[0..3], and the controller stops on the fault: what the line shows then, drawn into the picture.
    std::string valuesOnceFaulted(CMrvQuelleDoc& document, int line, const std::string& before, const char* picture)
    {
        editorOf(document).SetCaretPos({line, 1});
        EXPECT_TRUE(run(command::kMonitor));
        if (!waitFor([&] { return valuesAt(document, line).starts_with(before); }))
            return "before the fault: " + valuesAt(document, line);
        EXPECT_EQ(tarvo({"set", "I0.7=TRUE"}).status, 0);
        const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
        EXPECT_TRUE(waitFor([&] { return status().starts_with("The controller stopped on a fault"); })) << status();
        settle();
        EXPECT_TRUE(waitFor([&] { return valuesAt(document, line).find("[4]") != std::string::npos; }));
        frame->show();
        settle();
        shoot(*frame, picture);
        return valuesAt(document, line);
    }

    /// What the boxes said when Monitor at the line of the source was refused, its window drawn under the first.
    std::vector<std::string> boxesOfMonitorAt(const CMrvQuelleDoc& source, int line, const char* shot)
    {
        std::vector<std::string> told;
        answerDialogs({[&](QDialog& dialog) {
            told.push_back(boxText(dialog));
            shoot(*frame, shot);
            dialog.accept();
        }});
        editorOf(source).SetCaretPos({line, 1});
        EXPECT_TRUE(run(command::kMonitor));
        EXPECT_TRUE(waitFor([&] { return !told.empty(); }));
        settle();
        return told;
    }

    /// Closes a box, noting what it said and which source's window stood in front of it.
    std::function<void(QDialog&)> notingTheWindowInFront(std::vector<std::string>& told, const CMrvQuelleDoc*& inFront,
                                                         const char* shot)
    {
        return [this, &told, &inFront, shot](QDialog& dialog) {
            told.push_back(boxText(dialog));
            inFront = frame->activeDocument();
            shoot(*frame, shot);
            dialog.accept();
        };
    }

    /// Answers each box Yes, and a question about replacing blocks Yes to All, noting what each box said.
    static std::function<void(QDialog&)> yesNoting(std::vector<std::string>& told)
    {
        return [&told](QDialog& dialog) {
            if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
                return all->click();
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                told.push_back(box->text().toStdString());
            dialog.done(QMessageBox::Yes);
        };
    }

    /// The source compiled in a window of its own, which closes again.
    void compileInItsWindow(HObject source)
    {
        open(source);
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kFileClose));
    }

    /// With debug information, each of the called sources compiled in its own window, which closes again; then a
    /// source of the caller's text, compiled and running as above.
    void runCallerOf(std::initializer_list<HObject> called, std::string_view text, CMrvQuelleDoc*& caller)
    {
        theSettings.SetDebugInfo(true);
        for (const HObject source : called)
            ASSERT_NO_FATAL_FAILURE(compileInItsWindow(source));
        caller = &openSource(text);
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    }

    /// A source whose OB1 calls FB10 of the source valve, both compiled and running as above.
    void runCallerOfValve(CMrvQuelleDoc*& caller)
    {
        valveSource =
            addSource("valve", "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n"
                               "  y := x + 1;\nEND_FUNCTION_BLOCK\n");
        runCallerOf({valveSource},
                    "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n  FB10.DB10(x := WORD_TO_INT(MW4));\n"
                    "  MW2 := MW0;\nEND_ORGANIZATION_BLOCK\n",
                    caller);
    }

    /// The caller running as above, the valve's breakpoint test halted at its line 5 (in `haltedValve`), and a new text
    /// of the caller (`newCaller`) that writes MW6 too compiled in its window, which is in front.
    void haltTheValveAndCompileANewCaller()
    {
        ASSERT_NO_FATAL_FAILURE(runCallerOfValve(newCaller));
        CMrvQuelleDoc& main = *newCaller;
        CMrvQuelleDoc* const valve = haltedValve = &open(valveSource);
        editorOf(*valve).SetCaretPos({5, 1});
        ASSERT_TRUE(run(command::kBreakpointTest));
        settle();
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        ASSERT_TRUE(waitFor([&] { return valve->testSession().onlinePosition().firstLine == 5; }));
        settle();

        main.GetSourceView()->frame()->activateFrame();
        settle();
        editorOf(main).SetText(u"ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n  FB10.DB10(x := WORD_TO_INT(MW4));\n"
                               u"  MW2 := MW0;\n  MW6 := MW0;\nEND_ORGANIZATION_BLOCK\n");
        settle();
        answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
        ASSERT_EQ(frame->activeDocument(), &main);
        ASSERT_TRUE(run(command::kCompile)) << frame->action(command::kCompile)->statusTip().toStdString();
        ASSERT_EQ(main.messages().outcome().errors, 0);
    }

    /// The caller running as above, its breakpoint test switched on and then its breakpoint set on the call, as a
    /// person at the window does, and the controller halted there.
    void haltCallerAtItsCall(CMrvQuelleDoc*& caller)
    {
        ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
        ASSERT_NO_FATAL_FAILURE(haltAtTheCall(*caller));
    }

    /// The caller halted at its call as above, and then a step into the valve's block, whose source the step opens
    /// and halts at its first statement.
    void stepIntoTheValve(CMrvQuelleDoc*& caller, CMrvQuelleDoc*& valve)
    {
        ASSERT_NO_FATAL_FAILURE(haltCallerAtItsCall(caller));
        ASSERT_TRUE(run(command::kStepInto));
        ASSERT_TRUE(waitFor([&] { return theSourceDocuments.size() == 2; }));
        valve = theSourceDocuments.back();
        ASSERT_TRUE(waitFor([&] { return valve->testSession().onlinePosition().firstLine == 5; }));
    }

    /// The caller's breakpoint test switched on and then its breakpoint set on the call, and the controller halted
    /// there.
    void haltAtTheCall(const CMrvQuelleDoc& main)
    {
        editorOf(main).SetCaretPos({4, 1});
        ASSERT_TRUE(run(command::kBreakpointTest));
        settle();
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        ASSERT_TRUE(waitFor(
            [&] { return isEnabled(command::kStepInto) && main.testSession().onlinePosition().firstLine == 4; }));
    }

    /// End Test in the window, Yes at its question about the halt, and the controller running on.
    void endTestLettingItRun(CMrvQuelleDoc& window)
    {
        window.GetSourceView()->frame()->activateFrame();
        settle();
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
        ASSERT_TRUE(run(command::kEndTest));
        settle();
        ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; }));
    }

    /// A make file "all" that lists the source cycle, opened, compiled and downloaded.
    void compileAndDownloadTheMakeOfCycle()
    {
        const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
        project.save();
        ASSERT_FALSE(host::replaceFile(objapi::fileOf(makeFile), "cycle\n"));
        open(makeFile);
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
    }

    /// Halted in the valve after a step into it: the caller's breakpoint on the call deleted, and Resume in the valve's
    /// window.
    void resumeInValveAfterDeletingTheCallersBreakpoint(CMrvQuelleDoc& caller, CMrvQuelleDoc& valve)
    {
        viewOf(caller).frame()->activateFrame();
        editorOf(caller).SetCaretPos({4, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        ASSERT_EQ(caller.testSession().GetBreakPointCount(), 0);
        viewOf(valve).frame()->activateFrame();
        settle();
        ASSERT_TRUE(run(command::kResume));
    }

    /// As above, until the controller runs.
    void resumeInValveWithoutTheCallersBreakpoint(CMrvQuelleDoc& caller, CMrvQuelleDoc& valve)
    {
        ASSERT_NO_FATAL_FAILURE(resumeInValveAfterDeletingTheCallersBreakpoint(caller, valve));
        ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; })) << tarvo({"state"}).out;
        for (int tick = 0; tick < 30; ++tick)
            settle();
    }

    /// Both tests of the caller and valve ended by the download of a make of the sources listed, compiled and
    /// downloaded with Yes to every question: one box, over the window whose test heard first, that names the other
    /// window's test by its source.
    void expectAMakesDownloadToEndBothInOneBox(const CMrvQuelleDoc& caller, const CMrvQuelleDoc& valve,
                                               std::string_view sources, const char* shot)
    {
        std::vector<std::string> told;
        const CMrvQuelleDoc* inFront = nullptr;
        std::vector<std::function<void(QDialog&)>> answers(8, yesNoting(told));
        open(addMakeFile(sources));
        answerDialogs(answers);
        ASSERT_TRUE(run(command::kCompile));
        answers.assign(8, [&](QDialog& dialog) {
            if (boxText(dialog).find("has ended") != std::string::npos)
                return notingTheWindowInFront(told, inFront, shot)(dialog);
            yesNoting(told)(dialog);
        });
        answerDialogs(answers);
        told.clear();
        ASSERT_TRUE(run(command::kDownload));
        EXPECT_TRUE(waitFor([&] { return !valve.testSession().testView() && !caller.testSession().testView(); }));
        for (int tick = 0; tick < 30; ++tick)
            settle();
        std::erase_if(told, [](const std::string& box) { return box.find("has ended") == std::string::npos; });
        // The make compiled the windows' own texts: a test takes them up again with no compile.
        const std::string testAgain = " That download sent what the saved text of this window compiles to: Monitor "
                                      "or Debug > Breakpoints Active tests it again here, with no compile and no "
                                      "download.";
        const std::string callerFirst = "OB1 on the controller was replaced by a download from the make file all. The "
                                        "test of OB1 in this window has ended. The same holds for FB10: its test in "
                                        "the window of valve has ended." +
                                        testAgain;
        const std::string valveFirst = "FB10 on the controller was replaced by a download from the make file all. The "
                                       "test of FB10 in this window has ended. The same holds for OB1: its test in "
                                       "the window of main has ended." +
                                       testAgain;
        EXPECT_EQ(told, std::vector<std::string>{inFront == &valve ? valveFirst : callerFirst});
        EXPECT_TRUE(inFront == &caller || inFront == &valve);
    }

    /// The source valve opened with the caret on the line of its one statement.
    CMrvQuelleDoc& openValveAtItsStatement()
    {
        CMrvQuelleDoc& valve = open(valveSource);
        editorOf(valve).SetCaretPos({5, 1});
        return valve;
    }

    /// The source's window brought to the front; the next box is answered Yes and its text noted in `asked`.
    void answerYesInFrontOf(CMrvQuelleDoc& source, std::string& asked)
    {
        viewOf(source).frame()->activateFrame();
        settle();
        answerDialogs({[&asked](QDialog& box) {
            asked = static_cast<QMessageBox&>(box).text().toStdString();
            box.done(QMessageBox::Yes);
        }});
    }

    /// The source valve opened, its breakpoint test switched on and a breakpoint set on its statement.
    CMrvQuelleDoc& breakpointInValveAtItsStatement()
    {
        CMrvQuelleDoc& valve = openValveAtItsStatement();
        EXPECT_TRUE(run(command::kBreakpointTest));
        EXPECT_TRUE(run(command::kToggleBreakpoint));
        return valve;
    }

    /// The caller of valve running as above, valve monitored at its statement, and the caller's window in front.
    void monitorValveBesideItsCaller(CMrvQuelleDoc*& caller, CMrvQuelleDoc*& valve)
    {
        ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
        valve = &openValveAtItsStatement();
        ASSERT_TRUE(run(command::kMonitor));
        ASSERT_TRUE(waitFor([&] { return !valuesAt(*valve, 5).empty(); }));
        viewOf(*caller).frame()->activateFrame();
    }

    /// Another program compiles valve's saved text and downloads it, which ends valve's test: its box says that a test
    /// takes FB10 up again as it is, and Monitor there then shows values with no compile. Gives what tarvo said.
    std::string replaceValveAsShownAndMonitorItAgain(CMrvQuelleDoc& valve)
    {
        std::vector<std::string> told;
        answerDialogs(std::vector(4, yesNoting(told)));
        EXPECT_EQ(test::runProgram({"tarvo", "compile", "--debug-info", project.folder().string(), "valve"}).status, 0);
        const test::ProgramResult downloaded = tarvo({"download"});
        EXPECT_EQ(downloaded.status, 0);
        EXPECT_TRUE(waitFor([&] { return valve.testSession().testView() == nullptr; }));
        for (int tick = 0; tick < 30; ++tick)
            settle();
        EXPECT_EQ(told, std::vector<std::string>{"FB10 on the controller was replaced by another program's download of "
                                                 "the source valve. The test of FB10 in this window has ended. That "
                                                 "download sent what the saved text of this window compiles to: "
                                                 "Monitor or Debug > Breakpoints Active tests it again here, with no "
                                                 "compile and no download."});
        viewOf(valve).frame()->activateFrame();
        editorOf(valve).SetCaretPos({5, 1});
        EXPECT_TRUE(run(command::kMonitor));
        EXPECT_TRUE(waitFor([&] { return !valuesAt(valve, 5).empty(); }));
        return downloaded.err;
    }

    /// The source valve opened, and a comment line typed at its start, not saved.
    CMrvQuelleDoc& valveWithALineTypedAtItsStart()
    {
        CMrvQuelleDoc& valve = open(valveSource);
        editorOf(valve).SetCaretPos({1, 1});
        test::typeInto(*frame, "// a note");
        QTest::keyClick(editorOf(valve).focusProxy(), Qt::Key_Return);
        settle();
        return valve;
    }

    /// The caller brought to the front, its breakpoint set on the call and the test halted there; then Step Into,
    /// each box that it brings noted in `told`.
    void stepIntoFromTheCall(CMrvQuelleDoc& caller, std::vector<std::string>& told)
    {
        caller.GetSourceView()->frame()->activateFrame();
        editorOf(caller).SetCaretPos({4, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        ASSERT_TRUE(run(command::kBreakpointTest));
        ASSERT_TRUE(waitFor(
            [&] { return isEnabled(command::kStepInto) && caller.testSession().onlinePosition().firstLine == 4; }));
        answerDialogs({[&told](QDialog& dialog) {
            told.push_back(boxText(dialog));
            dialog.accept();
        }});
        ASSERT_TRUE(run(command::kStepInto));
    }

    /// The caller, in front, halted at its breakpoint on the call (set when it has none); a step into opens valve
    /// halted in FB10, and Resume halts at the call again.
    void haltInCallerAgainAfterAStepIntoValve(CMrvQuelleDoc& caller, CMrvQuelleDoc*& valve)
    {
        editorOf(caller).SetCaretPos({4, 1});
        if (caller.testSession().GetBreakPointCount() == 0) {
            ASSERT_TRUE(run(command::kToggleBreakpoint));
        }
        ASSERT_TRUE(run(command::kBreakpointTest));
        ASSERT_TRUE(waitFor(
            [&] { return isEnabled(command::kStepInto) && caller.testSession().onlinePosition().firstLine == 4; }));
        ASSERT_TRUE(run(command::kStepInto));
        ASSERT_TRUE(waitFor([&] { return theSourceDocuments.size() == 2; }));
        valve = theSourceDocuments.back();
        ASSERT_TRUE(waitFor([&] { return valve->testSession().onlinePosition().firstLine == 5; }));
        ASSERT_TRUE(run(command::kResume));
        ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver); })) << "halted at the call again";
    }

    /// A source fault2 compiles an OB1 of its own over the one `window` compiled, and Download runs from `window`: it
    /// asks nothing.
    void downloadAfterFault2CompiledItsOb1(CMrvQuelleDoc& window)
    {
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW6 := 16#0006;\nEND_ORGANIZATION_BLOCK\n", "fault2");
        answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice11")->click(); }});
        ASSERT_TRUE(run(command::kCompile));

        std::vector<std::string> told;
        answerDialogs({yesNoting(told), yesNoting(told)});
        window.GetSourceView()->frame()->activateFrame();
        ASSERT_TRUE(run(command::kDownload));
        EXPECT_TRUE(told.empty()) << told.front();
    }

    /// `tarvo cpu` on the controller of the second project.
    std::string mixerCpu(std::vector<std::string> words) const
    {
        words.insert(words.begin(), {"tarvo", "cpu", mixer->folder().string()});
        return test::runProgram(words).out;
    }

    /// The plant's `cycle` compiled with its debug information, run with MW4 = 3 and halted at a breakpoint on line 5.
    void haltCycleAtLine5(CMrvQuelleDoc*& cycle)
    {
        theSettings.SetDebugInfo(true);
        cycle = &openSource(kPlant, "cycle");
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        editorOf(*cycle).SetCaretPos({5, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        ASSERT_TRUE(run(command::kBreakpointTest));
        ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver); }));
    }

    /// The plant's `cycle` halted at line 5 on its controller, then a second project's source `counter`, the same
    /// program with MW4 = 7, halted at line 5 on a controller of its own.
    void haltOnTwoControllers(CMrvQuelleDoc*& cycle, CMrvQuelleDoc*& counter)
    {
        theSettings.SetDebugInfo(true);
        ASSERT_NO_FATAL_FAILURE(haltCycleAtLine5(cycle));

        mixer.emplace("Mixer");
        const HObject counterSource = mixer->addSource("counter", kPlant);
        mixer->save();
        otherPid = controllerOf(mixer->folder().string());
        counter = &open(counterSource);
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
        mixerCpu({"set", "MW4=7"});
        mixerCpu({"run"});
        editorOf(*counter).SetCaretPos({5, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        ASSERT_TRUE(run(command::kBreakpointTest));
        ASSERT_TRUE(waitFor([&] { return mixerCpu({"state"}) == "halted\n" && isEnabled(command::kStepOver); }));
        ASSERT_EQ(tarvo({"state"}).out, "halted\n");
    }

    /// The source, compiled and running as above, with a breakpoint test on at its line 6, which never runs.
    void waitAtABreakpointThatNeverHalts(const CMrvQuelleDoc& source)
    {
        theSettings.SetDebugInfo(true);
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        editorOf(source).SetCaretPos({6, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        ASSERT_TRUE(run(command::kBreakpointTest));
        settle();
        ASSERT_TRUE(frame->action(command::kBreakpointTest)->isChecked());
        ASSERT_EQ(tarvo({"state"}).out, "run\n");
    }

    /// `cycle` under a breakpoint test that waits on the running controller, then fb10b's FB10 compiled and downloaded
    /// over its FB10, asked (and answered Yes) or overwriting without asking: the test ends with the box.
    void replaceTheBlockOfAWaitingBreakpointTest(bool isAsked)
    {
        theSettings.SetOverwrite(!isAsked);
        CMrvQuelleDoc& cycle = openSource(kWaitingPlant, "cycle");
        ASSERT_NO_FATAL_FAILURE(waitAtABreakpointThatNeverHalts(cycle));

        openSource(kOtherFb10, "fb10b");
        std::vector<std::string> told;
        const CMrvQuelleDoc* inFront = nullptr;
        const auto ended = notingTheWindowInFront(told, inFront, "waiting_breakpoint_test_replaced");
        if (isAsked) {
            answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice11")->click(); },
                           [&](QDialog& dialog) {
                               told.push_back(boxText(dialog));
                               dialog.done(QMessageBox::Yes);
                           },
                           ended});
        } else {
            answerDialogs({ended});
        }
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
        EXPECT_TRUE(waitFor([&] { return cycle.testSession().testView() == nullptr; }));
        ASSERT_EQ(told.size(), isAsked ? 2u : 1u);
        EXPECT_EQ(told.back(), "FB10 on the controller was replaced by a download from the source fb10b. The test of "
                               "FB10 in this window has ended." +
                                   std::string(kTestAgain));
        EXPECT_EQ(inFront, &cycle) << "the box stands over the window whose test ended";
        EXPECT_EQ(tarvo({"state"}).out, "run\n") << "the controller runs on with fb10b's FB10";
        cycle.GetSourceView()->frame()->activateFrame();
        settle();
        EXPECT_FALSE(frame->action(command::kBreakpointTest)->isChecked());
    }

    /// PLC > CPU Status: what each of its boxes said, and the state that its dialog then shows. The controller that it
    /// reached is the one that the test kills.
    std::vector<std::string> saidByCpuStatus()
    {
        std::vector<std::string> said;
        const auto record = [&said](QDialog& dialog) {
            const QLabel* state = dialog.findChild<QLabel*>("state");
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            said.push_back(box ? box->text().toStdString() : state ? state->text().toStdString() : "?");
            shoot(dialog, "controller_started_after_loss");
            dialog.accept();
        };
        answerDialogs({record, record});
        EXPECT_TRUE(run(command::kCpuStatus));
        pid = std::stoi(tarvo({"info"}).out);
        return said;
    }

    /// In the source's window in front: its breakpoint test begun, a breakpoint set on the line, and Resume, which lets
    /// the controller run on from the halt of another source's test; true once it halts at that line.
    bool resumeToANewBreakpoint(const CMrvQuelleDoc& source, int32_t line)
    {
        editorOf(source).SetCaretPos({line, 1});
        if (!run(command::kBreakpointTest))
            return false;
        settle();
        if (!run(command::kToggleBreakpoint))
            return false;
        settle();
        return run(command::kResume) && haltsAt(source.testSession(), line);
    }

    /// End Test in the window of the source, in front, each question it asks answered Yes: what they said.
    std::vector<std::string> questionsOfEndTest(const CMrvQuelleDoc& source)
    {
        std::vector<std::string> asked;
        answerDialogs({[&asked](QDialog& box) {
            asked.push_back(boxText(box));
            box.done(QMessageBox::Yes);
        }});
        EXPECT_TRUE(run(command::kEndTest));
        EXPECT_TRUE(waitFor([&] { return source.testSession().testView() == nullptr; }));
        for (int tick = 0; tick < 30; ++tick)
            settle();
        return asked;
    }

    /// Valve's FB10 and calc's FB30, which calls an FB10 of its own, each compiled in its own window, which closes
    /// again; then main's OB1, which calls both after a move on line 3, compiled and running with MW4 = 3.
    void runMainWithValveAndCalc(CMrvQuelleDoc*& main, HObject& calcSource)
    {
        valveSource = addSource("valve", kValve);
        calcSource = addSource("calc", "FUNCTION_BLOCK FB30\nVAR_INPUT x : INT; END_VAR\nVAR inner : FB10; "
                                       "END_VAR\nBEGIN\n  inner(x := x);\nEND_FUNCTION_BLOCK\n");
        runCallerOf({valveSource, calcSource},
                    "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n  FB10.DB10(x := WORD_TO_INT(MW4));\n"
                    "  FB30.DB30(x := WORD_TO_INT(MW4));\nEND_ORGANIZATION_BLOCK\n",
                    main);
    }

    pid_t pid = 0;
    /// The controller of another project.
    pid_t otherPid = 0;
    HObject valveSource = 0;
    CMrvQuelleDoc* newCaller = nullptr;
    CMrvQuelleDoc* haltedValve = nullptr;
    std::optional<test::TestProject> mixer;
};

TEST_F(OnlineWithKxcpu, CompileDownloadMonitorHaltStepAndEndWithTheControllerRunning)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(test::kTwoStatements);
    CRaVizControl& editor = editorOf(document);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    TestSession& session = document.testSession();
    const auto marksOf = [&](int32_t line) { return host::fromWide(editor.GetDebugView().GetLineText(line)); };

    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(waitFor([&] { return marksOf(5) == "y = 4     , x = 3     "; })) << marksOf(5);
    ASSERT_EQ(tarvo({"set", "MW4=-1"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return marksOf(5) == "y = 0     , x = -1    "; })) << marksOf(5);
    // A message too long for the bar, such as that of the download, leaves the run state in sight.
    frame->show();
    frame->resize(640, 420);
    frame->statusBar()->showMessage(QString(200, u'x'));
    settle();
    const QLabel* runState = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane);
    EXPECT_TRUE(runState->isVisible());
    EXPECT_EQ(runState->text(), "RUN");
    shoot(*frame, "run_state_beside_a_long_message");
    ASSERT_TRUE(run(command::kMonitor));

    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver); }));
    EXPECT_EQ(session.onlinePosition().firstLine, 5);
    ASSERT_TRUE(run(command::kStepOver));
    EXPECT_TRUE(waitFor([&] { return isEnabled(command::kStepOver) && session.onlinePosition().firstLine == 6; }));
    EXPECT_EQ(marksOf(5), "y = 0     , x = -1    ");

    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_TRUE(waitFor([&] { return session.testView() == nullptr; }));
    EXPECT_FALSE(editor.GetReadOnly());
    ASSERT_EQ(tarvo({"set", "MW4=7"}).status, 0);
    EXPECT_TRUE(waitFor([&] {
        return tarvo({"get", "DB10.DBW2"}).out == "DB10.DBW2 = 16#0010\n";
    })) << "the controller runs: "
        << tarvo({"get", "DB10.DBW2"}).out;
}

// FB10 runs twice a cycle, on DB11 with 20 and on DB12 with 3, which take the two branches; `tarvo cpu stop` ends the
// cycles. The greyed lines keep the first call, which they showed while it ran, with what it left in the controller.
TEST_F(OnlineWithKxcpu, AfterAStopAFunctionBlockCalledTwiceKeepsTheValuesOfOneCall)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = runTheBranchCalledTwice();
    ASSERT_FALSE(HasFailure());
    const std::string both = "out = 20    , inp = 20    ";
    const std::string firstCalls = "out = 40    , inp = 20    ";
    editorOf(document).SetSelection({{test::kBothCallsLine, 1}, {test::kSecondBranchLine + 1, 1}});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] {
        return valuesAt(document, test::kBothCallsLine) == both &&
               valuesAt(document, test::kFirstBranchLine) == firstCalls;
    })) << valuesAt(document, test::kBothCallsLine)
        << " | " << valuesAt(document, test::kFirstBranchLine);

    ASSERT_EQ(tarvo({"stop"}).status, 0);
    const auto modePane = [&] { return frame->router().stateOf(command::kModePane).text.value_or(""); };
    ASSERT_TRUE(waitFor([&] { return modePane() == "STOP"; })) << modePane();
    // The result that a stopped controller still delivers comes within a tenth of a second.
    QTest::qWait(400);
    settle();
    EXPECT_EQ(valuesAt(document, test::kBothCallsLine), both);
    EXPECT_EQ(valuesAt(document, test::kFirstBranchLine), firstCalls);
    EXPECT_THAT(valuesAt(document, test::kSecondBranchLine), testing::Not(testing::HasSubstr("= 3"))) << "DB12's call";
    shoot(*frame, "one_call_after_tarvo_stop");
}

// FB10 runs twice a cycle, on DB11 and on DB12 ("CountB"); the branch of line 9 runs only in DB12's call. The halt's
// line names the instance data block of the halted call, by its symbol too, as the controller tells it.
TEST_F(OnlineWithKxcpu, AHaltInAFunctionBlockNamesTheInstanceOfTheHaltedCall)
{
    theSettings.SetDebugInfo(true);
    project.addSymbol("CountB", "DB12");
    CMrvQuelleDoc& document = runTheBranchCalledTwice();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(document), document.testSession(), test::kSecondBranchLine));
    settle();
    shoot(*frame, "halt_names_its_instance");
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Halted at line 9 of FB10, called with DB12 (CountB): F10 (Next Statement) or F11 (Step Into) steps "
              "on, F5 (Resume) runs to the next breakpoint, which may be this one in the next cycle; Debug > End "
              "Test, or Delete All Breakpoints and then F5, lets the controller run.");
}

// FB10 runs on DB11 and on DB12 ("CountB") each cycle, and its lines show one call's values: the status line names
// that call's instance, the first one of the cycle, and the one that the call environment chooses once it is chosen.
TEST_F(OnlineWithKxcpu, MonitorNamesTheInstanceWhoseCallItShows)
{
    theSettings.SetDebugInfo(true);
    project.addSymbol("CountB", "DB12");
    CMrvQuelleDoc& document = runTheBranchCalledTwice();
    ASSERT_FALSE(HasFailure());
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    editorOf(document).SetCaretPos({test::kBothCallsLine, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return valuesAt(document, test::kBothCallsLine) == "out = 20    , inp = 20    "; }));
    EXPECT_TRUE(waitFor([&] { return status() == "Monitor shows the values of FB10 called with DB11."; })) << status();

    answerDialogs({[](QDialog& shown) {
        auto& dialog = dynamic_cast<CMrvDlgAufrufpfad&>(shown);
        dialog.editor().conditionBox().click();
        dialog.editor().instanceDbField().setText("12");
        dialog.okButton().click();
    }});
    ASSERT_TRUE(run(command::kCallEnvironment));
    EXPECT_TRUE(waitFor([&] {
        return valuesAt(document, test::kBothCallsLine) == "out = 3     , inp = 3     " &&
               status() == "Monitor shows the values of FB10 called with DB12 (CountB).";
    })) << valuesAt(document, test::kBothCallsLine)
        << " | " << status();
    frame->show();
    settle();
    shoot(*frame, "monitor_names_the_instance");

    // A STOP's word stands in its place, and once the controller runs again the values and their instance come back.
    ASSERT_EQ(tarvo({"stop"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return status().starts_with("The controller is in STOP, so Monitor"); })) << status();
    ASSERT_EQ(tarvo({"run"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return status() == "Monitor shows the values of FB10 called with DB12 (CountB)."; }))
        << status();

    ASSERT_TRUE(run(command::kMonitor));
    settle();
    EXPECT_EQ(status(), "Monitor of main has ended: Debug > Monitor watches again.") << "the word goes with the test";
}

// A selection of lines monitors those lines, whichever way it was made; a selection that ends at the start of a line
// leaves that line out, as the editor shows it.
TEST_F(OnlineWithKxcpu, ASelectionMonitorsItsLinesWhicheverWayItWasMade)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; z : INT; END_VAR
BEGIN
  y := x + 1;
  y := y * 2;
  z := y - x;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := WORD_TO_INT(MW4));
END_ORGANIZATION_BLOCK
)");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    CRaVizControl& editor = editorOf(document);
    const auto marksOf = [&](int32_t line) { return host::fromWide(editor.GetDebugView().GetLineText(line)); };
    const std::vector<std::string> values{"y = 4     , x = 3     ", "y = 8     , y = 4     ",
                                          "z = 5     , y = 8     , x = 3     "};
    const auto showsTheSelectedLines = [&] {
        return marksOf(5) == values[0] && marksOf(6) == values[1] && marksOf(7) == values[2];
    };
    struct Selection {
        const char* name;
        editor::Position caret;
        Qt::Key towards;
    };
    for (const Selection& selection :
         {Selection{"top-down", {5, 1}, Qt::Key_Down}, Selection{"bottom-up", {8, 1}, Qt::Key_Up}}) {
        SCOPED_TRACE(selection.name);
        editor.SetCaretPos(selection.caret);
        for (int press = 0; press < 3; ++press)
            QTest::keyClick(editor.focusProxy(), selection.towards, Qt::ShiftModifier);
        settle();
        ASSERT_EQ(editor.GetSelection(), (editor::Range{{5, 1}, {8, 1}}));
        ASSERT_TRUE(run(command::kMonitor));
        EXPECT_TRUE(waitFor(showsTheSelectedLines)) << marksOf(5) << " | " << marksOf(6) << " | " << marksOf(7);
        EXPECT_EQ(monitoredLines(document), (std::vector<int>{5, 6, 7}));
        shoot(*frame, "monitored_selection");
        ASSERT_TRUE(run(command::kEndTest));
        ASSERT_TRUE(waitFor([&] { return document.testSession().testView() == nullptr; }));
    }
}

// A step out into a caller that the controller runs otherwise than compiled cannot halt there: the box says so, and
// that the controller runs on to the next breakpoint, where it then halts.
TEST_F(OnlineWithKxcpu, AStepOutIntoACallerThatCannotBeTestedSaysThatTheControllerRunsOn)
{
    CMrvQuelleDoc* main = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOfValve(main));
    std::string changed = host::fromWide(editorOf(*main).GetText());
    changed.replace(changed.find("MW2 := MW0"), 10, "MW2 := MW4");
    editorOf(*main).SetText(host::toWide(changed));
    std::vector<std::string> told;
    answerDialogs({yesNoting(told)});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(main->messages().outcome().errors, 0);

    CMrvQuelleDoc& valve = open(valveSource);
    const TestSession& session = valve.testSession();
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(valve), session, 5));
    ASSERT_TRUE(run(command::kStepOver));
    ASSERT_TRUE(haltsAt(session, 6)) << "at the block's end";

    told.clear();
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        shoot(*frame, "step_out_into_a_caller_that_cannot_be_tested");
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kStepOver));
    ASSERT_TRUE(waitFor([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<std::string>{"OB1 was compiled again since its last download: the test needs the OB1 "
                                             "compiled last in the controller. Download it "
                                             "again; where Download is greyed, compile this source first. The step "
                                             "does not halt in OB1: the controller runs on to the next breakpoint."});
    valve.GetSourceView()->frame()->activateFrame();
    EXPECT_TRUE(haltsAt(session, 5)) << "at the breakpoint of the next cycle";
}

// A function entered by a step into shows, at the next step, what its statement read and wrote, as a function
// block does; the step that leaves it ends the caller's statement too, whose line then shows its values.
TEST_F(OnlineWithKxcpu, AStepInAFunctionEnteredByStepIntoShowsItsValues)
{
    CMrvQuelleDoc* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(runScaleCalledByOB1(opened));
    CMrvQuelleDoc& document = *opened;
    const TestSession& session = document.testSession();
    const auto isHaltedAt = [&](CommandId offered, int32_t line) {
        return waitFor([&] { return isEnabled(offered) && session.onlinePosition().firstLine == line; });
    };
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({9, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(isHaltedAt(command::kStepInto, 9));

    ASSERT_TRUE(run(command::kStepInto));
    ASSERT_TRUE(isHaltedAt(command::kStepOver, 4)) << "at the function's statement";
    ASSERT_TRUE(run(command::kStepOver));
    EXPECT_TRUE(isHaltedAt(command::kStepOver, 5)) << "at the function's end";
    const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(4)); };
    EXPECT_TRUE(waitFor([&] { return marks() == "Scale = 42    , x = 21    "; })) << marks();
    shoot(*frame, "step_in_a_function");

    ASSERT_TRUE(run(command::kStepOver));
    EXPECT_TRUE(isHaltedAt(command::kStepOver, 10)) << "back in the caller";
    const auto callersMarks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(9)); };
    EXPECT_TRUE(waitFor([&] { return callersMarks() == "v = 42    "; })) << callersMarks();
    shoot(*frame, "step_out_of_a_function");
}

// A step into that halts at a statement which holds a breakpoint halts there once: the next step runs that statement,
// and does not halt again at the breakpoint of the line it stands on.
TEST_F(OnlineWithKxcpu, AStepAfterAStepIntoOntoABreakpointRunsItsStatement)
{
    CMrvQuelleDoc* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(runScaleCalledByOB1(opened));
    CMrvQuelleDoc& document = *opened;
    const TestSession& session = document.testSession();
    CRaVizControl& editor = editorOf(document);
    ASSERT_TRUE(haltAtANewBreakpoint(editor, session, 9));
    editor.SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));

    ASSERT_TRUE(run(command::kStepInto));
    ASSERT_TRUE(haltsAt(session, 4)) << "at the function's statement";
    ASSERT_TRUE(run(command::kStepOver));
    EXPECT_TRUE(haltsAt(session, 5)) << "the first step runs the statement";
    const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(4)); };
    EXPECT_TRUE(waitFor([&] { return marks() == "Scale = 42    , x = 21    "; })) << marks();
}

// A halt that began in a called function, in its own source or in another, steps out into the caller: the caller's
// line shows what it wrote after the call, also where the caller's window had no test before the step. What it read
// before the call the controller ran before the halt, and gave no value for: that operand stands with its name alone.
class AStepOutOfAFunctionWhereTheHaltBegan : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {};

TEST_P(AStepOutOfAFunctionWhereTheHaltBegan, ShowsTheValuesOfTheCallersLine)
{
    const bool isAnotherSource = GetParam();
    theSettings.SetDebugInfo(true);
    project.addSymbol("Scale", "FC1");
    constexpr std::string_view kScale = "FUNCTION \"Scale\" : INT\nVAR_INPUT x : INT; END_VAR\nBEGIN\n"
                                        "  Scale := x * 2;\nEND_FUNCTION\n";
    constexpr std::string_view kCaller = "ORGANIZATION_BLOCK OB1\nVAR_TEMP v : INT; END_VAR\nBEGIN\n"
                                         "  v := \"Scale\"(x := WORD_TO_INT(MW4));\n  MW0 := INT_TO_WORD(v);\n"
                                         "END_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* scale = nullptr;
    // The caller's lines, counted in the window that shows them.
    int32_t callLine = 4;
    if (isAnotherSource) {
        scale = &openSource(std::string(kScale), "calc");
        ASSERT_TRUE(run(command::kCompile));
        caller = &openSource(std::string(kCaller), "main");
    } else {
        caller = scale = &openSource(std::string(kScale) + std::string(kCaller));
        callLine += 5;
    }
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    viewOf(*scale).frame()->activateFrame();
    settle();
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(*scale), scale->testSession(), 4));
    ASSERT_TRUE(run(command::kStepOver));
    ASSERT_TRUE(haltsAt(scale->testSession(), 5)) << "at the function's end";
    ASSERT_TRUE(run(command::kStepOver));
    ASSERT_TRUE(haltsAt(caller->testSession(), callLine + 1)) << "back in the caller";
    EXPECT_TRUE(waitFor([&] { return valuesAt(*caller, callLine).starts_with("v = 6 "); }))
        << valuesAt(*caller, callLine);
    EXPECT_THAT(valuesAt(*caller, callLine), testing::MatchesRegex("v = 6 *, MW4 = *"));
    shoot(*frame, isAnotherSource ? "step_out_into_another_source" : "step_out_into_the_same_source");
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, AStepOutOfAFunctionWhereTheHaltBegan, testing::Bool(),
                         namedByTheCase("IntoAnotherSource", "InTheSameSource"));

// What a download said of the controller holding its blocks goes once that is no longer true: after Reset Memory, and
// after a switch-off that a new controller took the place of. The window of the download and another one, brought to
// the front again, show it no more.
class DownloadWordsUndoneLater : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {};

TEST_P(DownloadWordsUndoneLater, AreNotShownAgain)
{
    const bool isSwitchedOff = GetParam();
    CMrvQuelleDoc& other = openSource("FUNCTION FC7 : VOID\nBEGIN\n    MW8 := 16#0001;\nEND_FUNCTION\n", "other");
    CMrvQuelleDoc& document = downloadThePlantToARunningController();
    ASSERT_FALSE(HasFailure());
    const std::string downloaded(kPlantLoaded);

    const auto yes = [](QDialog& dialog) { dialog.done(QMessageBox::Yes); };
    answerDialogs({yes, yes});
    if (isSwitchedOff) {
        ASSERT_EQ(tarvo({"off"}).status, 0);
        pid = 0;
        ASSERT_TRUE(run(command::kCpuStatus));
        pid = std::stoi(tarvo({"info"}).out);
    } else {
        ASSERT_TRUE(run(command::kCpuReset));
    }
    settle();
    for (CMrvQuelleDoc* front : {&other, &document}) {
        front->GetSourceView()->frame()->activateFrame();
        settle();
        EXPECT_NE(frame->statusBar()->currentMessage().toStdString(), downloaded) << front->GetObjectName();
    }
    shoot(*frame, isSwitchedOff ? "download_words_gone_after_switch_off" : "download_words_gone_after_reset");
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, DownloadWordsUndoneLater, testing::Bool(),
                         namedByTheCase("AfterASwitchOff", "AfterResetMemory"));

// What another program does to the controller after a download makes the download's words untrue: a reset of its
// memory, a switch-off, a new controller in its place, or the start of one that loads the blocks that waited for it.
// The output says so below the line, and the status bar in words that stand alone, where no line is above, once the
// window comes to the front again, or as soon as a monitored block shows the new state.
struct ShellChange {
    const char* name;
    std::vector<std::vector<std::string>> commands;
    bool isMonitored = false;
    bool isDownloadedWhileOff = false;
    /// The reason; the output adds "the download line above no longer holds", the status bar "the download's words no
    /// longer hold".
    std::string why;
    /// What the status bar says instead, when the monitor's own word of the change says more.
    std::string saidByTheMonitor;
    /// The notes in full, where the change leaves the download's blocks loaded and says so in the place of "no longer
    /// holds": below the line, and alone (a reset, a start that loaded them).
    std::string belowLine;
    std::string alone;
};

/// A reset keeps the blocks that the controller had loaded.
constexpr std::string_view kResetNote = "The controller's memory has been reset since, by another program, which left "
                                        "it in STOP with each data block at its start values:";
const std::string kResetBelowLine = std::string(kResetNote) + " the blocks of the download line above stay loaded.";
const std::string kResetAlone = std::string(kResetNote) + " the download's blocks stay loaded.";

/// The note of the output, below the line, and that of the status bar, which stands alone.
std::pair<std::string, std::string> notesOf(const std::string& why)
{
    const bool isSentence = why.ends_with('.');
    return {
        why + (isSentence ? " The download line above no longer holds." : ": the download line above no longer holds."),
        why + (isSentence ? " The download's words no longer hold." : ": the download's words no longer hold.")};
}

class DownloadWordsAfterAnotherProgramsCommand : public OnlineWithKxcpu,
                                                 public testing::WithParamInterface<ShellChange> {};

TEST_P(DownloadWordsAfterAnotherProgramsCommand, AreTakenBackWithANoteBelowThem)
{
    CMrvQuelleDoc& other = openSource("FUNCTION FC7 : VOID\nBEGIN\n    MW8 := 16#0001;\nEND_FUNCTION\n", "other");
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    const ShellChange& change = GetParam();
    if (!change.isDownloadedWhileOff) {
        pid = controllerOf(project.folder().string());
        ASSERT_EQ(tarvo({"run"}).status, 0);
    }
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_EQ(frame->statusBar()->currentMessage().toStdString(),
              std::string("Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller ") +
                  (change.isDownloadedWhileOff ? "loads them when it starts." : "has loaded them."));
    if (change.isMonitored) {
        editorOf(document).SetCaretPos({5, 1});
        ASSERT_TRUE(run(command::kMonitor));
        ASSERT_TRUE(waitFor([&] { return !valuesAt(document, 5).empty(); }));
    }

    for (const std::vector<std::string>& command : change.commands) {
        ASSERT_EQ(tarvo(command).status, 0) << command.front();
        if (command.front() == "off")
            pid = 0;
        if (command.front() == "run")
            pid = std::stoi(tarvo({"info"}).out);
    }
    const auto statusText = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    auto [belowLine, alone] = notesOf(change.why);
    if (!change.belowLine.empty())
        std::tie(belowLine, alone) = std::pair(change.belowLine, change.alone);
    if (!change.saidByTheMonitor.empty())
        alone = change.saidByTheMonitor;
    if (change.isMonitored) {
        EXPECT_TRUE(waitFor([&] { return statusText() == alone; })) << statusText();
    } else {
        other.GetSourceView()->frame()->activateFrame();
        settle();
        document.GetSourceView()->frame()->activateFrame();
        settle();
    }
    shoot(*frame, change.name);
    EXPECT_EQ(statusText(), alone);
    const CToolError& output = frame->outputBar().messageList();
    ASSERT_GT(output.count(), 0);
    EXPECT_EQ(output.item(output.count() - 1)->text().toStdString(), belowLine);
}

INSTANTIATE_TEST_SUITE_P(
    OnlineWithKxcpu, DownloadWordsAfterAnotherProgramsCommand,
    testing::Values(
        ShellChange{.name = "reset_while_monitored",
                    .commands = {{"reset"}},
                    .isMonitored = true,
                    .saidByTheMonitor = "The memory of CPU 'CPU' was reset by another program, its inputs "
                                        "too, which left its controller in STOP: the values beside the "
                                        "lines went with it. PLC > Operating Mode, Run, runs it.",
                    .belowLine = kResetBelowLine,
                    .alone = kResetAlone},
        ShellChange{.name = "reset", .commands = {{"reset"}}, .belowLine = kResetBelowLine, .alone = kResetAlone},
        ShellChange{.name = "switched_off",
                    .commands = {{"off"}},
                    .why = "The controller has gone since: it was switched off, or its program ended."},
        ShellChange{.name = "switched_off_and_on",
                    .commands = {{"off"}, {"run"}},
                    .why = "A new controller has started since, by another program"},
        ShellChange{.name = "started_after_the_download",
                    .commands = {{"run"}},
                    .isDownloadedWhileOff = true,
                    .belowLine = "The controller has started since and loaded the blocks of the download line "
                                 "above: they are in its memory now.",
                    .alone = "The controller has started since and loaded the downloaded blocks: they are in its "
                             "memory now."}),
    [](const testing::TestParamInfo<ShellChange>& info) { return std::string(info.param.name); });

// A switch-off by another program that ends a monitored test is seen by the test first: the output says below the
// download's line that it holds no longer, as when the workbench finds the controller gone later, and the status bar
// no longer says that the controller has loaded the blocks.
TEST_F(OnlineWithKxcpu, ASwitchOffThatEndsAMonitoredTestIsNotedBelowTheDownloadsLine)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = downloadThePlantToARunningController();
    ASSERT_FALSE(HasFailure());
    const std::string loaded(kPlantLoaded);
    const auto statusText = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    editorOf(document).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return !valuesAt(document, 5).empty(); }));

    answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
    ASSERT_EQ(tarvo({"off"}).status, 0);
    pid = 0;
    ASSERT_TRUE(waitFor([&] { return document.testSession().testView() == nullptr; }));
    settle();
    shoot(*frame, "switched_off_while_monitored");

    std::vector<std::string> lines;
    const CToolError& output = frame->outputBar().messageList();
    for (int i = 0; i < output.count(); ++i)
        lines.push_back(output.item(i)->text().toStdString());
    const auto line = std::ranges::find(lines, loaded);
    ASSERT_NE(line, lines.end()) << testing::PrintToString(lines);
    ASSERT_NE(line + 1, lines.end()) << "no note below the download's line";
    EXPECT_EQ(line[1], "The controller has gone since: it was switched off, or its program ended. The download line "
                       "above no longer holds.");
    EXPECT_NE(statusText(), loaded);
}

// The controller that loaded the download is killed, and another program starts a new one, which this window's
// breakpoint test then halts. The note of the old one's loss stays below the download's line, but the status bar,
// beside the live test, does not say that the controller has gone, also when the window comes to the front again.
TEST_F(OnlineWithKxcpu, TheLossOfTheControllerThatLoadedADownloadIsNotToldBesideATestOfANewOne)
{
    CMrvQuelleDoc& other = openSource("FUNCTION FC7 : VOID\nBEGIN\n    MW8 := 16#0001;\nEND_FUNCTION\n", "other");
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = downloadThePlantToARunningController();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(killController());
    const auto statusText = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string gone = "The controller has gone since: it was switched off, or its program ended.";
    const auto toFrontAgain = [&] {
        other.GetSourceView()->frame()->activateFrame();
        settle();
        document.GetSourceView()->frame()->activateFrame();
        settle();
    };
    toFrontAgain();
    ASSERT_EQ(statusText(), gone + " The download's words no longer hold.") << "the loss is told while it is news";

    // The first command after the loss says so, and does its work on the new controller.
    const test::ProgramResult first = tarvo({"set", "MW4=3"});
    ASSERT_EQ(first.status, 0);
    ASSERT_THAT(first.err, testing::HasSubstr("the controller was lost"));
    pid = std::stoi(tarvo({"info"}).out);
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(document), document.testSession(), 5));
    settle();
    EXPECT_THAT(statusText(), testing::Not(testing::HasSubstr("has gone")));
    toFrontAgain();
    shoot(*frame, "loss_of_an_old_controller_beside_a_test_of_a_new_one");
    EXPECT_THAT(statusText(), testing::Not(testing::HasSubstr("has gone")));
    const CToolError& output = frame->outputBar().messageList();
    std::vector<std::string> lines;
    for (int i = 0; i < output.count(); ++i)
        lines.push_back(output.item(i)->text().toStdString());
    const auto line = std::ranges::find(lines, std::string(kPlantLoaded));
    ASSERT_NE(line, lines.end()) << testing::PrintToString(lines);
    ASSERT_NE(line + 1, lines.end()) << "no note below the download's line";
    EXPECT_EQ(line[1], gone + " The download line above no longer holds.");
}

// The controller is switched off and started again by another program while a block is monitored. The box, told while
// the new one runs, does not send the person to start one; the run-state pane shows UNKNOWN until CPU Status has found
// the new one, and is empty from then on, as before the first test.
TEST_F(OnlineWithKxcpu, AControllerThatAnotherProgramStartedAgainIsNamedByTheLossBoxAndFollowedByThePane)
{
    std::vector<std::string> told;
    ASSERT_NO_FATAL_FAILURE(loseTheControllerOfTheMonitoredPlant(
        [this] {
            ASSERT_EQ(tarvo({"off"}).status, 0);
            pid = 0;
            ASSERT_EQ(tarvo({"run"}).status, 0);
            pid = std::stoi(tarvo({"info"}).out);
        },
        told));
    EXPECT_EQ(told, std::vector<std::string>{"The connection to the controller was lost: it was switched off, or its "
                                             "program ended. The test of FB10 has ended. Another program has started "
                                             "a new controller since, with the blocks of the station: PLC > CPU "
                                             "Status shows its state."});

    answerDialogs({[](QDialog& dialog) { dialog.reject(); }});
    ASSERT_TRUE(run(command::kCpuStatus));
    EXPECT_EQ(runStateShown(), "");
    EXPECT_EQ(tarvo({"state"}).out, "run\n") << "the new controller runs on";
}

// The settings folder is removed while a monitored block runs, and with it the controller's socket; the controller's
// program runs on, out of reach. Operating Mode says so instead of telling it as switched off, starts no second
// controller beside it, and names the way on, which leads to a new controller.
TEST_F(OnlineWithKxcpu, AControllerOutOfReachOfARemovedSettingsFolderIsNotToldAsSwitchedOff)
{
    CMrvQuelleDoc& document = monitorThePlantOnARunningController();
    ASSERT_FALSE(HasFailure());

    const std::string home = host::homeFolder().string();
    std::filesystem::remove_all(home);
    std::vector<std::string> told;
    const auto note = [&told](QDialog& dialog) {
        const auto* state = dialog.findChild<QLabel*>("state");
        told.push_back(state ? "state " + state->text().toStdString() : boxText(dialog));
        dialog.reject();
    };
    answerDialogs({note, note, note});
    ASSERT_TRUE(run(command::kCpuMode));
    settle();
    shoot(*frame, "home_removed_under_a_running_controller");
    EXPECT_EQ(told,
              std::vector<std::string>{fmt::format(
                  "The controller cannot be reached: the settings folder {} was removed while the workbench ran, "
                  "and with it the socket through which the controller answers; its program (process {}) still "
                  "runs the blocks it holds. End that process, then choose the command again: a new controller "
                  "starts, with the blocks of the station, its data blocks at their start values and the rest of the "
                  "memory zero.",
                  home, pid)});
    EXPECT_EQ(test::controllersOfHome(home), std::vector<int>{pid}) << "no second controller was started";

    // The way on; the test learns of the loss first.
    told.clear();
    answerDialogs({note});
    ASSERT_TRUE(killController());
    ASSERT_TRUE(waitFor([&] { return document.testSession().testView() == nullptr; }));
    told.clear();
    answerDialogs({note, note, note});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_EQ(told, (std::vector<std::string>{"The controller had been switched off. A new one has started, with the "
                                              "blocks of the station, its data blocks at their start values and the "
                                              "rest of the memory zero; it stands in STOP: PLC > Operating Mode, Run, "
                                              "runs it.",
                                              "state stop"}));
}

// The controller's socket alone is removed while a monitored block runs; the lock beside it stays with the program,
// which runs on, out of reach. Monitor, CPU Status and tarvo name the socket, the process and the way on, and nothing
// starts a second controller beside it.
TEST_F(OnlineWithKxcpu, AControllerWhoseSocketWasRemovedIsNamedOutOfReachByTheWindowAndByTarvo)
{
    CMrvQuelleDoc& document = monitorThePlantOnARunningController();
    ASSERT_FALSE(HasFailure());
    answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
    ASSERT_TRUE(run(command::kEndTest));
    settle();
    ASSERT_EQ(document.testSession().testView(), nullptr);

    const std::filesystem::path sockets = host::homeFolder() / "sockets";
    for (const auto& entry : std::filesystem::directory_iterator(sockets)) {
        if (entry.path().extension() != ".lock")
            std::filesystem::remove(entry.path());
    }
    const std::string outOfReach =
        fmt::format("The controller cannot be reached: its socket in {0} was removed, while its program (process {1}) "
                    "still runs the blocks it holds, so no second controller is started beside it. End that process "
                    "(kill {1}), then choose the command again: a new controller starts, with the blocks of the "
                    "station, its data blocks at their start values and the rest of the memory zero.",
                    sockets.string(), pid);
    std::vector<std::string> told;
    const auto note = [&told](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.reject();
    };
    answerDialogs({note, note});
    ASSERT_TRUE(run(command::kMonitor));
    settle();
    shoot(*frame, "monitor_of_a_controller_without_its_socket");
    EXPECT_EQ(told, std::vector<std::string>{outOfReach});
    told.clear();
    answerDialogs({note, note});
    ASSERT_TRUE(run(command::kCpuStatus));
    EXPECT_EQ(told, std::vector<std::string>{outOfReach});
    // A download does not say that a controller loads the blocks when it starts: none starts while this one runs.
    told.clear();
    answerDialogs({note, note});
    run(command::kDownload);
    EXPECT_EQ(told, std::vector<std::string>{"The blocks are in the station, but the controller cannot be reached and "
                                             "may still run the old ones. " +
                                             outOfReach});

    const std::string fromTarvo =
        fmt::format("tarvo: the controller cannot be reached: its socket in {0} was removed, while its program "
                    "(process {1}) still runs the blocks it holds, so no second controller is started beside it and "
                    "its state is unknown here; 'kill {1}' ends it, and then 'tarvo cpu {2} run' or 'download' starts "
                    "a new one, with the blocks of the station, its data blocks at their start values and the rest of "
                    "the memory zero\n",
                    sockets.string(), pid, project.folder().string());
    for (const char* action : {"state", "info", "set", "off"}) {
        SCOPED_TRACE(action);
        const test::ProgramResult refused =
            std::string_view(action) == "set" ? tarvo({action, "I0.1=FALSE"}) : tarvo({action});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, fromTarvo);
    }
    EXPECT_EQ(test::controllersOfHome(host::homeFolder().string()), std::vector<int>{pid})
        << "no second controller was started";
}

// A controller that runs already takes what the workbench downloads at once: the first blocks, and the blocks that
// replace them after an edit.
TEST_F(OnlineWithKxcpu, DownloadLoadsTheBlocksIntoTheControllerThatRuns)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    CRaVizControl& editor = editorOf(document);
    pid = controllerOf(project.folder().string());
    ASSERT_EQ(tarvo({"set", "MW4=3"}).status, 0);
    ASSERT_EQ(tarvo({"run"}).status, 0);
    const auto y = [&] { return tarvo({"get", "DB10.DBW2"}).out; };
    const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(5)); };

    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_TRUE(dialogTitles.empty());
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them.");
    EXPECT_TRUE(waitFor([&] { return y() == "DB10.DBW2 = 16#0004\n"; })) << y();
    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(waitFor([&] { return marks() == "y = 4     , x = 3     "; })) << marks();
    ASSERT_TRUE(run(command::kEndTest));
    ASSERT_TRUE(waitFor([&] { return document.testSession().testView() == nullptr; }));

    editor.SetSelection({{5, 12}, {5, 13}});
    QTest::keyClicks(editor.focusProxy(), "9");
    // Yes to every question: to overwrite the compiled blocks, and to replace those in the station.
    std::vector<std::string> questions;
    const auto yes = [&questions](QDialog& dialog) {
        if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
            return all->click();
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            questions.push_back(box->text().toStdString());
        dialog.done(QMessageBox::Yes);
    };
    answerDialogs({yes, yes, yes, yes});
    ASSERT_TRUE(run(command::kFileSave));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    ASSERT_TRUE(run(command::kDownload));
    // DB10's form did not change with the edit: the station holds it as the compile left it, so nobody is asked.
    const std::vector<std::string> replaced = {
        "The controller holds FB10 already. Replace it? No: nothing is downloaded. To keep FB10 and download the "
        "others, use PLC > Download Selection.",
        "The controller holds OB1 already. Replace it? No: nothing is downloaded. To keep OB1 and download the "
        "others, use PLC > Download Selection."};
    EXPECT_EQ(questions, replaced);
    EXPECT_TRUE(waitFor([&] { return y() == "DB10.DBW2 = 16#000C\n"; })) << y();
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(waitFor([&] { return marks() == "y = 12    , x = 3     "; })) << marks();
    shoot(*frame, "download_to_running_controller");
}

// A download into the controller that runs loads again only what changed: the data blocks of a compile of chosen
// blocks keep their values. A data block that is loaded again starts from its start values, and the download says so.
TEST_F(OnlineWithKxcpu, ADownloadKeepsTheValuesOfTheDataBlocksThatItDoesNotReplaceAndNamesThoseItResets)
{
    constexpr std::string_view kSource =
        "FUNCTION_BLOCK FB20\nVAR n : INT; END_VAR\nBEGIN\n  n := n + 1;\nEND_FUNCTION_BLOCK\n"
        "DATA_BLOCK DB20 FB20\nBEGIN\nEND_DATA_BLOCK\n"
        "DATA_BLOCK DB40\nSTRUCT\n  count : INT := 5;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n"
        "FUNCTION FC1 : VOID\nBEGIN\n  MW0 := INT_TO_WORD(DB40.count);\nEND_FUNCTION\n"
        "ORGANIZATION_BLOCK OB1\nBEGIN\n  DB40.count := DB40.count + 1;\n  FB20.DB20();\n  FC1();\n"
        "END_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc& document = openSource(kSource);
    pid = controllerOf(project.folder().string());
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    const auto count = [&] {
        const std::string text = tarvo({"get", "DB40.DBW0"}).out;
        return std::stoi(text.substr(text.find("16#") + 3), nullptr, 16);
    };
    ASSERT_TRUE(waitFor([&] { return count() > 30; })) << count();

    // FC1 alone, chosen in the list of blocks; Yes to replacing what was compiled and what the controller holds.
    const auto answer = [](QDialog& dialog) {
        if (auto* delta = dynamic_cast<CMrvDlgDelta*>(&dialog)) {
            delta->list().setCurrentRow(3);
            QTest::keyClick(&delta->list(), Qt::Key_Space);
            return QTest::mouseClick(&delta->okButton(), Qt::LeftButton);
        }
        if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
            return all->click();
        dialog.done(QMessageBox::Yes);
    };
    answerDialogs({answer, answer, answer});
    ASSERT_TRUE(run(command::kCompileSelection));
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded FC1 to CPU 'CPU' in 'Station'; its controller has loaded it. DB40 is in the station and on "
              "the controller as compiled already.");
    EXPECT_GT(count(), 30) << "DB40 kept its values";
    EXPECT_NE(tarvo({"get", "DB20.DBW0"}).out, "DB20.DBW0 = 16#0000\n");

    // The count goes on as the controller runs; loaded again with new start values, it starts from 6, below where it
    // stood.
    const int before = count();
    std::string changed(kSource);
    changed.replace(changed.find("count : INT := 5"), 16, "count : INT := 6");
    changed.replace(changed.find("DB20 FB20\nBEGIN\n"), 16, "DB20 FB20\nBEGIN\n  n := 2;\n");
    editorOf(document).SetText(host::toWide(changed));
    // The question about a data block says, before the answer, that its values go back.
    std::vector<std::string> asked;
    const auto noting = [&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog); box && box->text().startsWith("The controller holds"))
            asked.push_back(box->text().toStdString());
        answer(dialog);
    };
    answerDialogs({noting, noting, noting, noting, noting, noting, noting, noting, noting, noting});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded FB20, FC1, DB20, DB40 and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them. "
              "DB20 and DB40 were loaded again: their values are the start values. DB20 is the instance data block of "
              "FB20: the state of the running calls of FB20 with it is back at the start values too.");
    EXPECT_LT(count(), before);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "The controller holds FB20 already. Replace it? No: nothing is downloaded. To keep FB20 "
                             "and download the others, use PLC > Download Selection.");
    EXPECT_THAT(asked, testing::Contains("The controller holds DB20, the instance data block of FB20, already. "
                                         "Replaced, DB20 takes its start values again, and so does the state of the "
                                         "running calls of FB20 with it. Replace it? Yes to All answers for DB40 "
                                         "too: DB20 and DB40 take their start values again. No: nothing is "
                                         "downloaded. To keep DB20 and download the others, use PLC > Download "
                                         "Selection."));
}

// The question whose Yes sets a data block of the running machine back to its start values has No as its default,
// so Enter, or a Return typed a moment late, keeps the block and its values; F1 there shows the part of the help on
// replacing the controller's blocks, not the top of the long page on downloading.
TEST_F(OnlineWithKxcpu, TheQuestionThatSetsARunningDataBlockBackKeepsItOnEnter)
{
    constexpr std::string_view kCells = "DATA_BLOCK DB2 FB1\nBEGIN\n  lim := 20;\nEND_DATA_BLOCK\n";
    CMrvQuelleDoc* counters = nullptr;
    ASSERT_NO_FATAL_FAILURE(compileCountersIn(kCells, counters));
    CMrvQuelleDoc& cells = *counters;
    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  FB1.DB2();\nEND_ORGANIZATION_BLOCK\n", "main");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const auto count = [&] { return wordAt("DB2.DBW0"); };
    ASSERT_TRUE(waitFor([&] { return count() > 30; }));

    cells.GetSourceView()->frame()->activateFrame();
    std::string changed(kCells);
    changed.replace(changed.find("lim := 20"), 9, "lim := 25");
    editorOf(cells).SetText(host::toWide(changed));
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    const int before = count();
    std::string asked;
    std::string defaultButton;
    QString section;
    answerDialogs({[&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        asked = boxText(dialog);
        defaultButton = box.defaultButton() ? box.defaultButton()->text().toStdString() : "";
        QApplication::setActiveWindow(&box);
        QWidget* focus = box.focusWidget() ? box.focusWidget() : &box;
        QTest::keyClick(focus, Qt::Key_F1);
        if (QTest::qWaitFor([] { return HelpViewer::current() != nullptr; }))
            section = HelpViewer::current()->section();
        QTest::keyClick(focus, Qt::Key_Return);
    }});
    run(command::kDownload);
    settle();
    EXPECT_THAT(asked, testing::StartsWith("The controller holds DB2, the instance data block of FB1, already. "
                                           "Replaced, DB2 takes its start values again, and so does the state of the "
                                           "running calls of FB1 with it. Replace it?"));
    EXPECT_EQ(defaultButton, "&No");
    EXPECT_EQ(section.toStdString(), "Replacing the blocks that the controller holds");
    ASSERT_NE(HelpViewer::current(), nullptr);
    EXPECT_TRUE(HelpViewer::current()->browser().toPlainText().contains("takes its start values again"));
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::HasSubstr("keeps its DB2"));
    EXPECT_EQ(tarvo({"get", "DB2.DBW2"}).out, "DB2.DBW2 = 16#0014\n") << "the start value the controller runs with";
    EXPECT_GE(count(), before) << "DB2 keeps its values";
}

// FB1 of the source station runs with DB1 and DB2 of the source cells, called by OB1 of main. Compiled again, a data
// block with the start values and layout that the controller holds is that block: no download asks about it, sends it
// or names it, also when the last compile of its source was cancelled, and its running values stay. Only a data
// block whose start values changed is asked about, and loaded again; one whose changed source a cancelled compile did
// not reach is named as cancelled.
TEST_F(OnlineWithKxcpu, ADownloadAsksOnlyAboutTheDataBlocksWhoseStartValuesOrLayoutTheControllerLacks)
{
    constexpr std::string_view kCells = "DATA_BLOCK DB1 FB1\nBEGIN\n  lim := 10;\nEND_DATA_BLOCK\n"
                                        "DATA_BLOCK DB2 FB1\nBEGIN\n  lim := 20;\nEND_DATA_BLOCK\n";
    constexpr std::string_view kMain = "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB1.DB1();\n  FB1.DB2();\n"
                                       "END_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc* counters = nullptr;
    ASSERT_NO_FATAL_FAILURE(compileCountersIn(kCells, counters));
    CMrvQuelleDoc& cells = *counters;
    CMrvQuelleDoc& main = openSource(kMain, "main");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const auto count = [&](const char* address) { return wordAt(address); };
    ASSERT_TRUE(waitFor([&] { return count("DB1.DBW0") > 30 && count("DB2.DBW0") > 30; }));
    std::vector<std::string> asked;
    const auto answering = [&asked](QMessageBox::StandardButton answer) {
        return [&asked, answer](QDialog& dialog) {
            asked.push_back(boxText(dialog));
            dialog.done(answer);
        };
    };

    // The text with `from` replaced by `to`, compiled in its window with Yes to All.
    const auto compileChanged = [&](CMrvQuelleDoc& document, std::string_view text, std::string_view from,
                                    std::string_view to) {
        document.GetSourceView()->frame()->activateFrame();
        std::string changed(text);
        changed.replace(changed.find(from), from.size(), to);
        editorOf(document).SetText(host::toWide(changed));
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(document.messages().outcome().errors, 0);
    };

    // One start value of DB2 changed; DB1 compiled again as it was.
    ASSERT_NO_FATAL_FAILURE(compileChanged(cells, kCells, "lim := 20", "lim := 25"));
    int before = count("DB1.DBW0");
    answerDialogs({answering(QMessageBox::Yes), answering(QMessageBox::Yes)});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(asked, std::vector<std::string>{"The controller holds DB2, the instance data block of FB1, already. "
                                              "Replaced, DB2 takes its start values again, and so does the state of "
                                              "the running calls of FB1 with it. Replace it?"});
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded DB2 to CPU 'CPU' in 'Station'; its controller has loaded it. DB1 is in the station and on "
              "the controller as compiled already. DB2, the instance data block of FB1, was loaded again: its values "
              "are the start values, and so is the state of the running calls of FB1 with it.");
    EXPECT_GE(count("DB1.DBW0"), before) << "DB1 keeps its values";
    EXPECT_EQ(tarvo({"get", "DB2.DBW2"}).out, "DB2.DBW2 = 16#0019\n");

    // cells compiled again and cancelled at its first question, which keeps DB1 as stored and leaves DB2 uncompiled;
    // then an edit of OB1 alone.
    answerDialogs({});
    run(command::kCompile);
    ASSERT_NO_FATAL_FAILURE(compileChanged(main, kMain, "END_ORG", "  MW0 := 1;\nEND_ORG"));
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::No ? "No" : "Yes");
        asked.clear();
        before = count("DB1.DBW0");
        answerDialogs({answering(answer), answering(answer)});
        run(command::kDownload);
        EXPECT_EQ(asked, std::vector<std::string>{"The controller holds OB1 already. Replace it?"});
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
                  answer == QMessageBox::No
                      ? "Nothing was downloaded: the controller keeps its OB1, as chosen."
                      : "Downloaded OB1 to CPU 'CPU' in 'Station'; its controller has loaded it. FB1 is in the "
                        "station and on the controller as compiled already.");
        EXPECT_GE(count("DB1.DBW0"), before) << "DB1 keeps its values";
    }
    EXPECT_TRUE(waitFor([&] { return tarvo({"get", "MW0"}).out == "MW0 = 16#0001\n"; }));

    // A start value of DB2 changed and saved, and the compile cancelled again before DB2: the cancel kept the change
    // from the controller, and the download of main says so.
    cells.GetSourceView()->frame()->activateFrame();
    editorOf(cells).SetSelection({{7, 10}, {7, 12}});
    QTest::keyClicks(editorOf(cells).focusProxy(), "30");
    ASSERT_TRUE(run(command::kFileSave));
    answerDialogs({});
    run(command::kCompile);
    main.GetSourceView()->frame()->activateFrame();
    answerDialogs({answering(QMessageBox::Yes), answering(QMessageBox::Yes)});
    run(command::kDownload);
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                testing::StartsWith("DB1 and DB2 were not downloaded: their last compile was cancelled."));
    EXPECT_EQ(tarvo({"get", "DB2.DBW2"}).out, "DB2.DBW2 = 16#0019\n");
}

// The window and tarvo leave out the same blocks, for the same reasons: a function whose last compile failed, a data
// block whose source changed since, and a function that its source no longer declares; what is as its source says
// goes to the controller.
TEST_F(OnlineWithKxcpu, TheWindowAndTarvoLeaveOutTheSameBlocksAndSayWhy)
{
    const std::filesystem::path incoming = project.folder() / "incoming";
    std::filesystem::create_directories(incoming);
    const auto store = [&](const char* name, std::string_view text, int compiled) {
        const std::filesystem::path file = incoming / (std::string(name) + ".mrv");
        ASSERT_FALSE(host::replaceFile(file, text));
        ASSERT_EQ(test::runProgram({"tarvo", "import", project.folder().string(), file.string()}).status, 0);
        if (compiled >= 0) {
            ASSERT_EQ(test::runProgram({"tarvo", "compile", project.folder().string(), name}).status, compiled);
        }
    };
    const auto function = [](const char* name, const char* assignment) {
        return fmt::format("FUNCTION {} : VOID\nBEGIN\n  {};\nEND_FUNCTION\n", name, assignment);
    };
    const auto data = [](int start) {
        return fmt::format("DATA_BLOCK DB3\nSTRUCT\n  a : INT := {};\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n", start);
    };
    for (const auto& [name, text] : {std::pair{"lib", function("FC5", "MW4 := 16#0005")},
                                     std::pair{"old", function("FC6", "MW6 := 16#0006")}, std::pair{"data", data(7)}})
        ASSERT_NO_FATAL_FAILURE(store(name, text, 0));
    ASSERT_EQ(tarvo({"download"}).status, 0);
    pid = std::stoi(tarvo({"info"}).out);
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_NO_FATAL_FAILURE(store("lib", function("FC5", "MW4 := five"), 1));
    ASSERT_NO_FATAL_FAILURE(store("old", function("FC8", "MW6 := 16#0008"), -1));
    ASSERT_NO_FATAL_FAILURE(store("data", data(8), -1));

    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  FC5();\n  FC6();\n  MW0 := INT_TO_WORD(DB3.a);\n"
               "  MW2 := 16#0009;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    // The window downloads what its compile made or needs, DB3 that OB1 reads among them.
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "FC5 was not downloaded: its last compile failed. DB3 is in the station as its last compile made it, "
              "which came before the last save of the source data: to test DB3, or to download a change of it made "
              "since, compile the whole source data and download it. FC6 was not downloaded: its source no longer "
              "declares it. "
              "Downloaded OB1 to CPU 'CPU' "
              "in 'Station'; its controller has loaded it.");
    EXPECT_EQ(theSourceDocuments.size(), 1u) << "the source read for FC6 is closed again";
    EXPECT_EQ(frame->mdiArea().subWindowList().size(), 1);
    const std::string values = "MW0 = 16#0007\nMW2 = 16#0009\nMW4 = 16#0005\nMW6 = 16#0006\n";
    EXPECT_TRUE(waitFor([&] {
        return tarvo({"get", "MW0,MW2,MW4,MW6"}).out == values;
    })) << "the blocks downloaded before run with the new OB1";

    // The window sent the rest already, so tarvo has nothing to send.
    const test::ProgramResult downloaded = tarvo({"download"});
    EXPECT_EQ(downloaded.status, 1);
    EXPECT_EQ(downloaded.err, "tarvo: FC5 was not downloaded: its last compile failed.\n"
                              "tarvo: DB3 is in the station as its last compile made it, which came before the last "
                              "save of the source data: to test DB3, or to download a change of it made since, "
                              "compile the whole source data and download it.\n"
                              "tarvo: FC6 was not downloaded: its source no longer declares it.\n"
                              "tarvo: nothing was downloaded\n");
    EXPECT_EQ(tarvo({"get", "MW0,MW2,MW4,MW6"}).out, values);
}

// A compile that failed in its only block made nothing to download: the blocks that the failed block calls, which
// another source compiled, are not this window's to send. Download is greyed and says why, and the controller gets
// nothing; once the block compiles, Download sends it with what it calls.
TEST_F(OnlineWithKxcpu, ACompileThatMadeNoBlockGreysDownloadAndSendsNothingItCalls)
{
    open(addSource("motor", "FUNCTION_BLOCK FB30\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n"
                            "  y := x + 1;\nEND_FUNCTION_BLOCK\nDATA_BLOCK DB31 FB30\nBEGIN\nEND_DATA_BLOCK\n"));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kFileClose));
    pid = controllerOf(project.folder().string());
    ASSERT_EQ(tarvo({"run"}).status, 0);

    CMrvQuelleDoc& fault = openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  FB30.DB31(x := 'on');\n"
                                      "END_ORGANIZATION_BLOCK\n",
                                      "fault");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_GT(fault.messages().outcome().errors, 0);
    settle();
    QAction& download = *frame->action(command::kDownload);
    EXPECT_FALSE(download.isEnabled());
    EXPECT_FALSE(isEnabled(command::kDownloadSelection));
    // The pointer on the entry of the open PLC menu, as the system reports it.
    QMenuBar& bar = *frame->menuBar();
    const QList<QAction*> titles = bar.actions();
    const auto title = std::ranges::find_if(
        titles, [&](QAction* entry) { return entry->menu() && entry->menu()->actions().contains(&download); });
    ASSERT_NE(title, titles.end());
    QMenu& plc = *(*title)->menu();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(*title).center());
    ASSERT_TRUE(plc.isVisible());
    const QPoint entry = plc.actionGeometry(&download).center();
    QMouseEvent move(QEvent::MouseMove, entry, plc.mapToGlobal(entry), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&plc, &move);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The last compile in this window made no block: there is nothing to download until a compile succeeds.");
    shoot(*frame, "download_after_failed_compile");
    plc.close();
    settle();
    EXPECT_FALSE(run(command::kDownload)) << frame->statusBar()->currentMessage().toStdString();
    EXPECT_NE(tarvo({"get", "DB31.DBW2"}).status, 0) << "the controller holds no DB31";

    CRaVizControl& editor = editorOf(fault);
    editor.SetSelection({{3, 18}, {3, 22}});
    QTest::keyClicks(editor.focusProxy(), "4");
    settle();
    std::vector<std::string> told;
    answerDialogs({yesNoting(told), yesNoting(told), yesNoting(told), yesNoting(told)});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(fault.messages().outcome().errors, 0);
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded FB30, DB31 and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them.");
    EXPECT_TRUE(waitFor([&] { return tarvo({"get", "DB31.DBW2"}).out == "DB31.DBW2 = 16#0005\n"; }));
}

// A halted controller loads nothing. The download says so before it asks anything else, and asks whether the blocks,
// which it names, go into the station to wait there; nothing is asked about replacing them on the controller, which it
// does not. Once the test lets the controller run on, the status line says that they wait there still.
TEST_F(OnlineWithKxcpu, ADownloadToAHaltedControllerSaysSoFirstAndAsksWhetherTheBlocksWaitInTheStation)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& plant = openSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    editorOf(plant).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver); }));

    // The copy replaces plant's FB10 and OB1 in the station, which the controller holds and runs; its DB10 is the one
    // that the controller holds, which the question does not name.
    openSource(kPlant, "copy");
    std::vector<std::string> overwrites;
    answerDialogs({yesNoting(overwrites)});
    ASSERT_TRUE(run(command::kCompile));
    const std::string question = "The controller is halted at a breakpoint and loads no block until it runs on: it "
                                 "keeps the old ones, and no data block takes its start values now. Put FB10 and "
                                 "OB1 into the station, where they wait for a later download to load them?";
    const CToolError& list = frame->outputBar().messageList();
    const auto lastLine = [&] { return list.item(list.count() - 1)->text().toStdString(); };
    struct Case {
        QMessageBox::StandardButton answer;
        const char* line;
    };
    for (const Case& each :
         {Case{QMessageBox::No, "Nothing was downloaded: the controller is halted at a breakpoint and keeps its "
                                "blocks. Download again when it runs on."},
          Case{QMessageBox::Yes, "The blocks are in the station, but the controller is halted at a breakpoint and "
                                 "still runs the old ones. Download again when it runs on."}}) {
        std::vector<std::string> told;
        answerDialogs(std::vector<std::function<void(QDialog&)>>(6, [&](QDialog& dialog) {
            told.push_back(boxText(dialog));
            shoot(dialog, "download_to_halted_controller");
            dialog.done(each.answer);
        }));
        ASSERT_TRUE(run(command::kDownload));
        settle();
        EXPECT_EQ(told, std::vector<std::string>{question}) << each.answer;
        ASSERT_GT(list.count(), 0);
        EXPECT_EQ(lastLine(), each.line);
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), each.line);
        EXPECT_EQ(tarvo({"state"}).out, "halted\n");
        EXPECT_NE(plant.testSession().testView(), nullptr) << "the halt holds";
    }

    ASSERT_NO_FATAL_FAILURE(endTestLettingItRun(plant));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "FB10 and OB1 wait in the station, put there by the download from the source copy: the controller runs "
              "on with the ones it had. Download again to load them.");
}

// Halted in the valve's window, a download from the caller's window, whose called FB10 and DB10 the controller holds
// as compiled, asks about putting its new OB1 alone into the station. Once End Test lets the controller run, the
// output says below the halt's line that OB1 waits in the station, and the next download names its own window's
// download as the one that put it there.
TEST_F(OnlineWithKxcpu, AHaltedDownloadNamesOnlyTheBlocksNewToTheControllerAndItsLineChangesOnceItRuns)
{
    ASSERT_NO_FATAL_FAILURE(haltTheValveAndCompileANewCaller());
    CMrvQuelleDoc& main = *newCaller;
    CMrvQuelleDoc& valve = *haltedValve;
    std::vector<std::string> told;
    answerDialogs(std::vector<std::function<void(QDialog&)>>(4, [&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.done(QMessageBox::Yes);
    }));
    ASSERT_TRUE(run(command::kDownload));
    settle();
    EXPECT_EQ(told,
              std::vector<std::string>{"The controller is halted at a breakpoint and loads no block until it runs "
                                       "on: it keeps the old ones, and no data block takes its start values "
                                       "now. Put OB1 into the station, where it waits for a later download to "
                                       "load it?"});
    const std::string halted = "The blocks are in the station, but the controller is halted at a breakpoint and "
                               "still runs the old ones. Download again when it runs on.";
    ASSERT_EQ(lastOutputLine(), halted);

    ASSERT_NO_FATAL_FAILURE(endTestLettingItRun(valve));
    const std::string waits = "OB1 waits in the station, put there by the download from the source main: the "
                              "controller runs on with the one it had. Download again to load it.";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), waits);
    main.GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_EQ(lastOutputLine(), waits) << "the halt's line holds no longer";

    told.clear();
    answerDialogs(std::vector<std::function<void(QDialog&)>>(4, [&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.done(QMessageBox::Yes);
    }));
    ASSERT_TRUE(run(command::kDownload));
    settle();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), "OB1 waits in the station: the download from the source main in this workbench put it "
                            "there, and the controller did not load it. This download loads it too. Download?");
    EXPECT_TRUE(waitFor([&] { return tarvo({"get", "MW6"}).out == "MW6 = 16#0003\n"; }));
}

// No at the halted controller's question sends nothing: once End Test in the valve's window lets the controller run,
// the caller's output says below the halt's line that it runs on with the blocks it had, so that the line no longer
// reads as if it were still halted.
TEST_F(OnlineWithKxcpu, NoAtTheHaltedDownloadsQuestionIsFollowedByTheWordThatTheControllerRunsOnWithoutThem)
{
    ASSERT_NO_FATAL_FAILURE(haltTheValveAndCompileANewCaller());
    CMrvQuelleDoc& main = *newCaller;
    CMrvQuelleDoc& valve = *haltedValve;
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::No); }});
    ASSERT_TRUE(run(command::kDownload));
    settle();
    const std::string halted =
        "Nothing was downloaded: the controller is halted at a breakpoint and keeps its blocks. Download again when "
        "it runs on.";
    ASSERT_EQ(lastOutputLine(), halted);

    ASSERT_NO_FATAL_FAILURE(endTestLettingItRun(valve));
    main.GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_EQ(
        lastOutputLine(),
        "The controller runs on with the blocks it had: that download sent it none. Download again to send them.");
    EXPECT_EQ(tarvo({"get", "MW6"}).out, "MW6 = 16#0000\n") << "nothing was sent";
}

// A start-up that faults leaves the controller in STOP: Run says so in the controller's words, and tarvo fails.
TEST_F(OnlineWithKxcpu, RunThatAFaultStopsSaysWhyAndTheControllerStaysInStop)
{
    openSource("ORGANIZATION_BLOCK OB100\nBEGIN\n    DB10.DBW100 := 1;\nEND_ORGANIZATION_BLOCK\n"
               "ORGANIZATION_BLOCK OB1\nBEGIN\n    MW0 := 16#0005;\nEND_ORGANIZATION_BLOCK\n"
               "DATA_BLOCK DB10\nSTRUCT a : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(tarvo({"download"}).status, 0) << "DB10 holds one word, so OB100 writes past its end";
    pid = std::stoi(tarvo({"info"}).out);
    const std::string fault = "OB100, offset 18: access outside the memory area or data block";

    std::string state, shownFault, told;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    answerDialogs({[&](QDialog& dialog) {
                       dialog.findChild<QPushButton*>("run")->click();
                       state = dialog.findChild<QLabel*>("state")->text().toStdString();
                       shownFault = dialog.findChild<QLabel*>("fault")->text().toStdString();
                       shoot(dialog, "controller_stopped_on_fault");
                   },
                   [&](QDialog& dialog) {
                       auto& box = dynamic_cast<QMessageBox&>(dialog);
                       told = box.text().toStdString();
                       icon = box.icon();
                       shoot(dialog, "run_stopped_on_fault");
                   }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_EQ(told, "The controller did not go to RUN: a fault stopped it, and it stays in STOP.\n\n" + fault +
                        "\n\nMend its cause, then Run again.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(state, "stop");
    EXPECT_EQ(shownFault, fault);

    // Opened on the stopped controller, the dialog shows the fault's wrapped lines whole, above the buttons.
    answerDialogs({[&](QDialog& dialog) {
        QApplication::processEvents();
        const QLabel& label = *dialog.findChild<QLabel*>("fault");
        EXPECT_EQ(label.text().toStdString(), fault);
        EXPECT_LE(label.heightForWidth(label.width()), label.height());
        EXPECT_LT(label.geometry().bottom(), dialog.findChild<QDialogButtonBox*>()->geometry().top());
        shoot(dialog, "controller_mode_shows_the_fault");
    }});
    ASSERT_TRUE(run(command::kCpuMode));

    const test::ProgramResult started = tarvo({"run"});
    EXPECT_EQ(started.status, 3);
    EXPECT_EQ(started.err,
              "tarvo: the controller did not go to RUN: a fault stopped it, and it stays in STOP: " + fault + "\n");
    EXPECT_EQ(tarvo({"state"}).out, "stop\n" + fault + "\n");
}

// A controller that stops answering holds the window up for one request's time-out, once: CPU Status then says in
// tarvo's words that its state is not known, Run from Operating Mode says that it does not answer, and Monitor greys
// its values and no longer shows RUN, until the controller answers again.
TEST_F(OnlineWithKxcpu, AControllerThatStopsAnsweringIsGivenUpOnceAndShownAsNotKnown)
{
    CMrvQuelleDoc& document = monitorThePlantOnARunningController();
    const QLabel* runState = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane);
    ASSERT_EQ(runState->text(), "RUN");
    const auto areValuesCurrent = [&] {
        const auto& lines = document.testSession().testView()->results();
        return !lines.empty() &&
               std::ranges::all_of(lines.front()->values(), [](const auto& value) { return value->isCurrent(); });
    };
    ASSERT_TRUE(areValuesCurrent());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const auto goesOn = qScopeGuard([&] { ::kill(pid, SIGCONT); });

    std::string state, fault, told;
    answerDialogs({[&](QDialog& dialog) {
        state = dialog.findChild<QLabel*>("state")->text().toStdString();
        fault = dialog.findChild<QLabel*>("fault")->text().toStdString();
        shoot(dialog, "controller_does_not_answer");
    }});
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(run(command::kCpuStatus));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(12))
        << "one time-out, not one for each request";
    EXPECT_EQ(state, "not known: the controller does not answer");
    EXPECT_EQ(fault, state);
    EXPECT_TRUE(waitFor([&] { return runState->text() == "UNKNOWN" && !areValuesCurrent(); }))
        << runState->text().toStdString();

    answerDialogs({[&](QDialog& dialog) { dialog.findChild<QPushButton*>("run")->click(); },
                   [&](QDialog& dialog) { told = boxText(dialog); }});
    started = std::chrono::steady_clock::now();
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << "given up once already";
    EXPECT_EQ(told, "The controller does not answer; what was asked may still be done once it answers again.");

    ::kill(pid, SIGCONT);
    EXPECT_TRUE(waitFor([&] { return runState->text() == "RUN" && areValuesCurrent(); }))
        << runState->text().toStdString();
}

// A halt belongs to the test that made it: Run from Operating Mode, or from tarvo, leaves the controller halted and
// says why and what lets it run on, where it used to let it go on behind the test's back and halt again unseen. A
// download from tarvo says the same, and that the blocks went nowhere; a reset from tarvo, which used to end the halt
// unsaid, is refused the same way.
TEST_F(OnlineWithKxcpu, RunDownloadOrResetOnAHaltedControllerSaysThatTheTestHoldsItAndLeavesItHalted)
{
    ASSERT_NO_FATAL_FAILURE(haltMotorAtItsBreakpoint());
    const std::string count = tarvo({"get", "MW0"}).out;

    std::string state, told;
    answerDialogs({[&](QDialog& dialog) {
                       dialog.findChild<QPushButton*>("run")->click();
                       state = dialog.findChild<QLabel*>("state")->text().toStdString();
                   },
                   [&](QDialog& dialog) {
                       told = boxText(dialog);
                       shoot(dialog, "run_while_halted");
                   }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_EQ(told,
              "The controller of CPU 'CPU' is halted at a breakpoint of the test of motor, and Run does not let "
              "it go on.\n\nDebug > Resume (F5) runs it to the next breakpoint, which may be this one in the next "
              "cycle; Debug > End Test, or Debug > Delete All Breakpoints and then Resume, lets it run.");
    EXPECT_EQ(state, "halted");
    EXPECT_TRUE(isEnabled(command::kStepOver)) << "the halt is still shown";

    const std::string stops = "'tarvo cpu " + project.folder().string() + " stop' stops it";
    const auto isRefusedAtTheHalt = [&](const char* action, const std::string& said) {
        const test::ProgramResult refused = tarvo({action});
        EXPECT_EQ(refused.status, 1) << action;
        EXPECT_EQ(refused.err, said);
        EXPECT_EQ(tarvo({"state"}).out, "halted\n") << action;
    };
    isRefusedAtTheHalt("run", "tarvo: the controller is halted at a breakpoint, and run does not let it go on: the "
                              "test that halted it lets it run on with Resume or End Test, and " +
                                  stops + "\n");
    EXPECT_EQ(tarvo({"get", "MW0"}).out, count) << "no cycle ran on";

    isRefusedAtTheHalt("download", "tarvo: nothing was downloaded: the controller is halted at a breakpoint and keeps "
                                   "its blocks, and the station keeps its own; the test that halted it lets it run on "
                                   "with Resume or End Test, and " +
                                       stops + "; download again once it runs on\n");
    EXPECT_TRUE(isEnabled(command::kStepOver)) << "the halt is still shown";

    // The refusal says why: the halt is the window's test's, whose own Reset Memory resets it after a question.
    isRefusedAtTheHalt("reset", "tarvo: the controller is halted at a breakpoint of the test in the workbench's window "
                                "of motor, and reset leaves that halt to that test: Resume or End Test in its window "
                                "lets it run on, and PLC > Reset Memory there resets it after a question; " +
                                    stops + "; reset it from here once it runs on or has stopped\n");
    EXPECT_EQ(tarvo({"get", "MW0"}).out, count) << "the memory is kept";
    EXPECT_TRUE(isEnabled(command::kStepOver)) << "the halt is still shown";
}

// Stop and off are the ways out of a halt that a person always has, so they end it, where run, download and reset are
// refused; but both sides say whose halt it was, where they used to end the test's halt with no word. tarvo says it on
// stderr, and the window's status line names the other program's stop; a stop from Operating Mode is the person's own.
TEST_F(OnlineWithKxcpu, StopOrOffAtAHaltEndsItAndBothSidesSayWhoseHaltItWas)
{
    ASSERT_NO_FATAL_FAILURE(haltMotorAtItsBreakpoint());
    CMrvQuelleDoc& motor = *motor_;
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string heldByTheWorkbench =
        "tarvo: the controller was halted at a breakpoint in OB1, of the test in the workbench's window of motor: ";
    const std::string breakpointTestStays =
        " The breakpoint test of motor stays on, and PLC > Operating Mode, Run, halts the controller again at the "
        "first "
        "of its breakpoints that it reaches: to let the machine run, turn Debug > Breakpoints Active off in motor, or "
        "end the test there with Debug > End Test, then choose Run.";
    const std::string stoppedElsewhere = "The controller of CPU 'CPU' was stopped by another program, such as 'tarvo "
                                         "cpu stop', which ended the halt of the test of motor." +
                                         breakpointTestStays;

    const test::ProgramResult stopped = tarvo({"stop"});
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.err, heldByTheWorkbench + "stop has ended that halt, and the controller is in STOP; 'tarvo cpu " +
                               project.folder().string() + " run' runs it\n");
    EXPECT_EQ(tarvo({"state"}).out, "stop\n");
    EXPECT_TRUE(waitFor([&] { return status() == stoppedElsewhere; })) << status();
    EXPECT_FALSE(isEnabled(command::kStepOver)) << "the halt has ended";
    frame->show();
    settle();
    shoot(*frame, "tarvo_stop_at_a_halt");

    // The step keys give the reason that Resume gives: the controller is in STOP, not halted in another source.
    const std::string stepsInStop = "The controller is in STOP, so there is no halt to step from: PLC > Operating "
                                    "Mode, Run, starts it, and a breakpoint then halts it again.";
    for (const auto& [key, modifiers] : {std::pair(Qt::Key_F10, Qt::NoModifier), std::pair(Qt::Key_F11, Qt::NoModifier),
                                         std::pair(Qt::Key_F10, Qt::ControlModifier)}) {
        frame->statusBar()->clearMessage();
        QTest::keyClick(giveTheKeysTo(motor), key, modifiers);
        settle();
        EXPECT_EQ(status(), stepsInStop) << QKeySequence(key | modifiers).toString().toStdString();
    }

    // Run again, the breakpoint halts it again, which the shell is told with the ways on, and the words of the stop
    // are over.
    const test::ProgramResult ran = tarvo({"run"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "tarvo: the controller was started and halted again at once at a breakpoint in OB1, of the test "
                       "in the workbench's window of motor: that breakpoint test stays on; Resume in its window runs "
                       "the controller to the next breakpoint, and Debug > End Test there, or Debug > Delete All "
                       "Breakpoints and then Resume, lets the machine run; 'tarvo cpu " +
                           project.folder().string() + " stop' stops it\n");
    ASSERT_TRUE(haltsAt(motor.testSession(), 4));
    EXPECT_NE(status(), stoppedElsewhere);

    // The person's own Stop names no other program: it says that it ended the halt.
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("stop")->click(); }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_TRUE(waitFor([&] { return !isEnabled(command::kStepOver); }));
    for (int tick = 0; tick < 20; ++tick)
        settle();
    EXPECT_EQ(status(), "The controller of CPU 'CPU' was stopped by PLC > Operating Mode, Stop, which ended the halt "
                        "of the test of motor." +
                            breakpointTestStays);
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_TRUE(haltsAt(motor.testSession(), 4));

    std::string told;
    const test::ProgramResult off = switchOff(told);
    EXPECT_EQ(off.status, 0);
    EXPECT_EQ(off.err, heldByTheWorkbench + "off has ended that halt, and that test with it\n");
    EXPECT_TRUE(waitFor([&] { return motor.testSession().testView() == nullptr; }));
    EXPECT_THAT(told, testing::HasSubstr("The test of OB1 has ended"));
}

// A greyed key's reason covers the halt's words only until the person works on: once the caret moves, the words that
// name the halt and its keys are back, for the halt lasts.
TEST_F(OnlineWithKxcpu, TheHaltsWordsComeBackFromUnderAGreyedKeysReasonAsTheCaretMoves)
{
    ASSERT_NO_FATAL_FAILURE(haltMotorAtItsBreakpoint());
    CMrvQuelleDoc& motor = *motor_;
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    ASSERT_TRUE(waitFor([&] { return status().starts_with("Halted at line 4 of OB1"); })) << status();
    const std::string halt = status();
    QTest::keyClick(giveTheKeysTo(motor), Qt::Key_B, Qt::ControlModifier);
    settle();
    EXPECT_EQ(status(), "The source is under test: end the test first with Debug > End Test.");
    QTest::keyClick(giveTheKeysTo(motor), Qt::Key_Up);
    settle();
    EXPECT_EQ(status(), halt);
    frame->show();
    settle();
    shoot(*frame, "halt_words_after_a_greyed_key");
}

// In STOP a step or Run to Cursor has no halt to go on from; where the test has no breakpoint, Run alone would never
// halt it either, so the words name the breakpoint to set first.
TEST_F(OnlineWithKxcpu, AStepInStopWithoutABreakpointNamesTheBreakpointToSet)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& motor = openSource(kMotor, "motor");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_EQ(tarvo({"stop"}).status, 0);
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return motor.testSession().GetTestValue() == TestSession::kStopText; }));
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string noBreakpoint = "The controller is in STOP, so there is no halt to step from, and the test has no "
                                     "breakpoint to halt it: set one with F9 on the line where it is to halt, and PLC "
                                     "> Operating Mode, Run, starts the controller.";
    for (const auto& [key, modifiers] :
         {std::pair(Qt::Key_F10, Qt::ControlModifier), std::pair(Qt::Key_F10, Qt::NoModifier)}) {
        frame->statusBar()->clearMessage();
        QTest::keyClick(giveTheKeysTo(motor), key, modifiers);
        settle();
        EXPECT_EQ(status(), noBreakpoint) << QKeySequence(key | modifiers).toString().toStdString();
    }
    frame->show();
    settle();
    shoot(*frame, "step_in_stop_without_breakpoint");
}

// Operating Mode, Stop, at a halt ends the halt, not the breakpoint test: Run alone would halt the controller at the
// same breakpoint in its first cycle. The words say what stays and the way to let the machine run, and that way runs
// it, the breakpoint test turned off or the test ended.
class AStopAtAHalt : public OnlineWithKxcpu, public testing::WithParamInterface<CommandId> {};

TEST_P(AStopAtAHalt, SaysThatTheBreakpointTestStaysAndTheWayToLetTheMachineRun)
{
    ASSERT_NO_FATAL_FAILURE(haltMotorAtItsBreakpoint());
    CMrvQuelleDoc& motor = *motor_;
    const auto press = [&](const char* button) {
        answerDialogs({[button](QDialog& dialog) { dialog.findChild<QPushButton*>(button)->click(); }});
        ASSERT_TRUE(run(command::kCpuMode));
        for (int tick = 0; tick < 20; ++tick)
            settle();
    };
    press("stop");
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The controller of CPU 'CPU' was stopped by PLC > Operating Mode, Stop, which ended the halt of the test "
              "of motor. The breakpoint test of motor stays on, and PLC > Operating Mode, Run, halts the controller "
              "again at the first of its breakpoints that it reaches: to let the machine run, turn Debug > Breakpoints "
              "Active off in motor, or end the test there with Debug > End Test, then choose Run.");
    activate(motor);
    ASSERT_TRUE(run(GetParam()));
    settle();
    press("run");
    const std::string count = tarvo({"get", "MW0"}).out;
    EXPECT_TRUE(waitFor([&] { return tarvo({"get", "MW0"}).out != count; })) << "the machine runs";
    EXPECT_EQ(tarvo({"state"}).out, "run\n");
    EXPECT_FALSE(motor.testSession().isHaltedHere());
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, AStopAtAHalt, testing::Values(command::kBreakpointTest, command::kEndTest),
                         [](const testing::TestParamInfo<CommandId>& info) {
                             return info.param == command::kEndTest ? "ThenEndTest" : "ThenBreakpointsActiveOff";
                         });

// Off during a Monitor says in the shell whose test it ended, as off at a halt does; before, it ended with no word.
TEST_F(OnlineWithKxcpu, OffDuringAMonitorSaysWhoseTestItEnded)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& motor = openSource(kMotor, "motor");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    editorOf(motor).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return !host::fromWide(editorOf(motor).GetDebugView().GetLineText(3)).empty(); }));

    std::string told;
    const test::ProgramResult off = switchOff(told);
    EXPECT_EQ(off.status, 0);
    EXPECT_EQ(off.err, "tarvo: the controller was switched off, which ended the test of OB1 in the workbench's window "
                       "of motor\n");
    EXPECT_TRUE(waitFor([&] { return motor.testSession().testView() == nullptr; }));
    EXPECT_THAT(told, testing::HasSubstr("The test of OB1 has ended"));
}

// tarvo make beside a window that a breakpoint test holds puts the way that lets that window close first: End Test
// there. Before, it said only to close the windows, and the halted one refused to close.
TEST_F(OnlineWithKxcpu, AMakeBesideAHaltedTestNamesEndTestBeforeTheClose)
{
    ASSERT_NO_FATAL_FAILURE(haltMotorAtItsBreakpoint());
    open(addSource("valve", "FUNCTION FC5 : INT\nBEGIN\n  FC5 := 5;\nEND_FUNCTION\n"));
    addSource("pump", "FUNCTION FC6 : INT\nBEGIN\n  FC6 := 6;\nEND_FUNCTION\n");
    project.save();
    SingleInstance automation;
    ASSERT_TRUE(automation.acquire());
    automation.listen([] {});

    const std::filesystem::path errors = std::filesystem::temp_directory_path() / fmt::format("make-{}.err", getpid());
    const test::ProgramCommand program({test::programPath("tarvo"), "make", project.folder().string(), "pump"});
    test::ChildProcess making([&] {
        const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        return test::becomeProgram(program);
    });
    ASSERT_TRUE(waitFor([&] { return making.hasEnded(); }));
    EXPECT_EQ(making.wait(), 1);
    EXPECT_EQ(host::readFile(errors).value_or(""),
              "tarvo: the workbench has other sources open: motor and valve; a make runs beside one open source at "
              "most: motor is under a breakpoint test, and its window closes only once that test has ended: end it "
              "there first (Debug > End Test); then close them in the workbench (saving first what is to be kept), "
              "then make again\n");
    std::filesystem::remove(errors);
    EXPECT_TRUE(isEnabled(command::kStepOver) || motor_->testSession().testView()) << "the test goes on";
}

/// The name of the socket of the source's controller, for a client of its own, as another workbench is.
std::string controllerSocketOf(CMrvQuelleDoc& source)
{
    const workbench::ObjectSetBracket inPathSet(source.GetPath());
    const std::string path = compif::onlinePathOf(source.GetPath().GetCpuObject()).value();
    return compif::socketNameOf(compif::cpuOfOnlinePath(path).value());
}

/// The words of a halt that no test holds any more, and its ways on.
constexpr std::string_view kEndedHalt =
    "CPU 'CPU' is halted at a breakpoint of a test that has ended: Debug > Breakpoints Active, then Debug > Resume "
    "(F5), "
    "lets it run on from where it halted, without a stop; PLC > Operating Mode, Stop, then Run, starts it again.";

/// The controller halted at OB1 by a client of its own that then goes, as the test of a killed workbench does.
void haltByAGoneTest(CMrvQuelleDoc& source)
{
    using compif::online::Json;
    host::LineConnection gone = host::LineConnection::connect(controllerSocketOf(source));
    const auto answerOf = [&](const Json& request) {
        return gone.send(request.dump()) ? Json::parse(gone.receive(std::chrono::seconds(5)).value_or("{}")) : Json{};
    };
    const uint32_t ob = static_cast<uint32_t>(objapi::blockType(objapi::BlockKind::Ob));
    const Json created = answerOf({{"op", "bp_create"}, {"address", {ob, 1, 0}}});
    ASSERT_EQ(answerOf({{"op", "bp_install"}, {"job", created.value("job", 0)}}).value("status", -1), 0);
    ASSERT_EQ(answerOf({{"op", "bp_release"}, {"jobs", {created.value("job", 0)}}}).value("status", -1), 0);
    ASSERT_THAT(gone.receive(std::chrono::seconds(5)).value_or(""), ::testing::HasSubstr("\"break\""));
}

void OnlineWithKxcpu::closeAtAHaltOfAGoneTest(HObject& source)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& first = openSource(kMotor, "motor");
    source = first.GetPath().GetObject();
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_NO_FATAL_FAILURE(haltByAGoneTest(first));
    ASSERT_TRUE(run(command::kFileClose));
}

// A source opened while its controller stands at the halt of a test that has ended, as after a restart of a workbench
// killed at a halt, says so at once with the ways on. The first of them is sound: a breakpoint test's Resume lets the
// controller run on where it halted, the outputs working on, and the breakpoint of the test that has gone halts it no
// more.
TEST_F(OnlineWithKxcpu, ASourceOpenedAtAHaltOfAnEndedTestSaysSoAndResumeLetsTheControllerRunOn)
{
    HObject source = 0;
    ASSERT_NO_FATAL_FAILURE(closeAtAHaltOfAGoneTest(source));
    ASSERT_EQ(tarvo({"state"}).out, "halted\n");

    CMrvQuelleDoc& motor = open(source);
    settle();
    shoot(*frame, "source_opened_at_a_halt_of_an_ended_test");
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), kEndedHalt);
    const CToolError& output = frame->outputBar().messageList();
    ASSERT_GT(output.count(), 0);
    EXPECT_EQ(output.item(output.count() - 1)->text().toStdString(), kEndedHalt);

    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return isEnabled(command::kResume); }));
    ASSERT_TRUE(run(command::kResume));
    EXPECT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; })) << tarvo({"state"}).out;
    const std::string before = tarvo({"get", "MW2"}).out;
    EXPECT_TRUE(waitFor([&] { return tarvo({"get", "MW2"}).out != before; })) << "the program works on";
    EXPECT_EQ(tarvo({"state"}).out, "run\n") << "the breakpoint of the test that has gone halts no more";
    EXPECT_TRUE(isEnabled(command::kBreakpointTest) || motor.testSession().testView());
}

// After a workbench killed at the halt, the source's blocks compiled again since by another program, the window of
// the source names Breakpoints Active, then Resume, as the way on; its breakpoint test cannot take the halt over with
// blocks that the controller does not run, so its refusal offers to let the controller run on at once: Cancel leaves
// it halted, OK lets it run on, where the box had named the same way again and left only Stop, then Run.
TEST_F(OnlineWithKxcpu, ARefusedTestAtAHaltOfAnEndedTestOffersToLetTheControllerRunOn)
{
    HObject source = 0;
    ASSERT_NO_FATAL_FAILURE(closeAtAHaltOfAGoneTest(source));
    ASSERT_EQ(test::runProgram({"tarvo", "compile", "--debug-info", project.folder().string(), "motor"}).status, 0);
    CMrvQuelleDoc& motor = open(source);
    settle();
    ASSERT_EQ(frame->statusBar()->currentMessage().toStdString(), kEndedHalt);

    const std::string refused = "OB1 was compiled again since its last download: the test needs the OB1 compiled "
                                "last in the controller, and a download loads nothing now. " +
                                std::string(kEndedHalt) +
                                " Then download it again; where Download is greyed, compile this source first. The "
                                "test of this window cannot let it run on: OK lets the controller run on from where it "
                                "halted now, without a stop, as that Resume would; Cancel leaves it halted.";
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        std::string told;
        answerDialogs({[&](QDialog& dialog) {
            told = boxText(dialog);
            shoot(dialog, "refused_test_at_an_ended_halt_offers_to_run_on");
            dialog.done(answer);
        }});
        editorOf(motor).SetCaretPos({3, 1});
        ASSERT_TRUE(run(command::kBreakpointTest));
        ASSERT_TRUE(waitFor([&] { return !told.empty() && motor.testSession().testView() == nullptr; })) << told;
        EXPECT_EQ(told, refused);
        const std::string state = answer == QMessageBox::Ok ? "run\n" : "halted\n";
        EXPECT_TRUE(waitFor([&] { return tarvo({"state"}).out == state; })) << tarvo({"state"}).out;
    }
    const std::string before = tarvo({"get", "MW2"}).out;
    EXPECT_TRUE(waitFor([&] { return tarvo({"get", "MW2"}).out != before; })) << "the program works on";
}

// The words of such a halt hold only while it lasts: once a Resume has let the controller run on, no window that said
// them as it opened says them again when it comes back to the front; their output bars keep the line.
TEST_F(OnlineWithKxcpu, TheWordsOfAnEndedHaltComeBackWithNoWindowOnceTheControllerRunsOn)
{
    HObject source = 0;
    ASSERT_NO_FATAL_FAILURE(closeAtAHaltOfAGoneTest(source));
    CMrvQuelleDoc& motor = open(source);
    CMrvQuelleDoc& other = open(addSource("other", "FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n"));
    settle();
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    ASSERT_EQ(status(), kEndedHalt);

    activate(motor);
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return isEnabled(command::kResume); }));
    ASSERT_TRUE(run(command::kResume));
    ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; })) << tarvo({"state"}).out;
    ASSERT_TRUE(run(command::kEndTest));
    for (const CMrvQuelleDoc* document : {&other, &motor, &other, &motor}) {
        activate(*document);
        settle();
        EXPECT_NE(status(), kEndedHalt) << document->GetObjectName();
    }
    shoot(*frame, "ended_halt_words_gone_once_it_runs_on");
    const CToolError& output = frame->outputBar().messageList();
    bool keepsTheLine = false;
    for (int row = 0; row < output.count(); ++row)
        keepsTheLine = keepsTheLine || output.item(row)->text().toStdString() == kEndedHalt;
    EXPECT_TRUE(keepsTheLine);
    EXPECT_EQ(tarvo({"state"}).out, "run\n");
}

// A halt made by a client that has gone, as by the test of a workbench that was killed, is named as such: Monitor
// says so on the status bar, where it showed empty values under "Ready", and Run says that no test can let it go on
// any more, where it said that the test lets it run on. A halt of another workbench's test that is still there is that
// test's to end.
TEST_F(OnlineWithKxcpu, AHaltWhoseTestHasGoneIsNamedAsSuchByMonitorAndByRun)
{
    using compif::online::Json;
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& motor = openSource(kMotor, "motor");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    auto other = std::make_unique<host::LineConnection>(host::LineConnection::connect(controllerSocketOf(motor)));
    const auto answerOf = [&](const Json& request) {
        return other->send(request.dump()) ? Json::parse(other->receive(std::chrono::seconds(5)).value_or("{}"))
                                           : Json{};
    };
    const uint32_t ob = static_cast<uint32_t>(objapi::blockType(objapi::BlockKind::Ob));
    const Json created = answerOf({{"op", "bp_create"}, {"address", {ob, 1, 0}}});
    ASSERT_EQ(answerOf({{"op", "bp_install"}, {"job", created.value("job", 0)}}).value("status", -1), 0);
    ASSERT_EQ(answerOf({{"op", "bp_release"}, {"jobs", {created.value("job", 0)}}}).value("status", -1), 0);
    ASSERT_THAT(other->receive(std::chrono::seconds(5)).value_or(""), ::testing::HasSubstr("\"break\""));

    const auto runFromOperatingMode = [&] {
        std::string told;
        answerDialogs({[&](QDialog& dialog) { dialog.findChild<QPushButton*>("run")->click(); },
                       [&](QDialog& dialog) {
                           told = boxText(dialog);
                           shoot(dialog, "run_at_a_halt_of_a_gone_test");
                       }});
        EXPECT_TRUE(run(command::kCpuMode));
        return told;
    };
    EXPECT_EQ(runFromOperatingMode(),
              "The controller of CPU 'CPU' is halted at a breakpoint of a test that this workbench does not hold, and "
              "Run does not let it go on.\n\nThat test lets it run on; Stop stops the controller, and Run then starts "
              "it again.");

    other.reset();
    const std::string ended{kEndedHalt};
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    EXPECT_TRUE(monitorSays(motor, 4, ended, "monitor_at_a_halt_of_a_gone_test")) << status();
    EXPECT_EQ(runFromOperatingMode(),
              "The controller of CPU 'CPU' is halted at a breakpoint of a test that has ended, and Run does not let it "
              "go on.\n\nA new breakpoint test lets it run on from where it halted, without a stop: Debug > "
              "Breakpoints Active, then Debug > Resume (F5). Stop stops the controller, and Run then starts it again.");
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");

    const test::ProgramResult stopped = tarvo({"stop"});
    ASSERT_EQ(stopped.status, 0);
    EXPECT_THAT(stopped.err, testing::StartsWith("tarvo: the controller was halted at a breakpoint in OB1, of a test "
                                                 "that had ended: stop has ended that halt, and the controller is in "
                                                 "STOP"));
    ASSERT_EQ(tarvo({"run"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return status() != ended; })) << "the word goes with the halt";
    EXPECT_TRUE(waitFor([&] { return valuesAt(motor, 4).starts_with("MW2 = "); })) << valuesAt(motor, 4);
}

// The same halt of a test that has gone stops what a download would do: Monitor's refusal of a block compiled since,
// the download's question, its No and `tarvo cpu download` say that no test lets it run on and name Stop, then Run,
// where they sent the person to a test that would let it run on.
TEST_F(OnlineWithKxcpu, AHaltWhoseTestHasGoneIsNamedAsSuchByTheDownloadAndByMonitor)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& motor = openSource(kMotor, "motor");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_NO_FATAL_FAILURE(haltByAGoneTest(motor));
    editorOf(motor).SetSelection({{4, 12}, {4, 13}});
    QTest::keyClicks(editorOf(motor).focusProxy(), "6");
    ASSERT_TRUE(run(command::kFileSave));
    // The compile overwrites the OB1 that the project holds.
    std::vector<std::string> told;
    answerDialogs(std::vector(2, yesNoting(told)));
    ASSERT_TRUE(run(command::kCompile));
    told.clear();
    const std::string ended{kEndedHalt};

    answerDialogs({[&told](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.done(QMessageBox::Cancel);
    }});
    editorOf(motor).SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return !told.empty() && motor.testSession().testView() == nullptr; }));
    EXPECT_EQ(told, std::vector<std::string>{"OB1 was compiled again since its last download: the test needs the OB1 "
                                             "compiled last in the controller, and a download "
                                             "loads nothing now. " +
                                             ended +
                                             " Then download it again; where Download is greyed, compile this source "
                                             "first. The test of this window cannot let it run on: OK lets the "
                                             "controller run on from where it halted now, without a stop, as that "
                                             "Resume would; Cancel leaves it halted."});
    EXPECT_TRUE(opensWithTextOf(told.front(), 40021, "OB1")) << told.front();

    told.clear();
    answerDialogs({[&told](QDialog& dialog) {
        told.push_back(boxText(dialog));
        shoot(dialog, "download_at_a_halt_of_a_gone_test");
        dialog.done(QMessageBox::No);
    }});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(told, std::vector<std::string>{ended + " It loads no block until then: it keeps the old ones, and no "
                                                     "data block takes its start values now. Put OB1 into the station, "
                                                     "where it waits for a later download to load it?"});
    const std::string nothing =
        "Nothing was downloaded, and the controller keeps its blocks. " + ended + " Then download again.";
    const CToolError& output = frame->outputBar().messageList();
    ASSERT_GT(output.count(), 0);
    EXPECT_EQ(output.item(output.count() - 1)->text().toStdString(), nothing);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), nothing);

    const test::ProgramResult downloaded = tarvo({"download"});
    EXPECT_EQ(downloaded.status, 1);
    const std::string folder = project.folder().string();
    EXPECT_EQ(downloaded.err,
              "tarvo: nothing was downloaded: the controller is halted at a breakpoint and keeps its blocks, and the "
              "station keeps its own; the test that halted it has ended: a new breakpoint test in the workbench "
              "lets it run on from there, without a stop (Debug > Breakpoints Active, then Debug > Resume); 'tarvo "
              "cpu " +
                  folder + " stop' stops it, and 'tarvo cpu " + folder +
                  " run' then starts it again; download again then\n");
    EXPECT_THAT(tarvo({"run"}).err, testing::HasSubstr("the test that halted it has ended: a new breakpoint test"));
    EXPECT_THAT(tarvo({"reset"}).err,
                testing::HasSubstr("halted at a breakpoint of a test that has ended, and reset leaves that halt as it "
                                   "is: the test that halted it has ended"));

    // A Yes puts the block into the station, where it waits, and the line says what starts the controller again.
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(output.item(output.count() - 1)->text().toStdString(),
              "The blocks are in the station, but the controller still runs the old ones. " + ended +
                  " Then download again.");
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
}

// valve's breakpoint test holds the controller halted while main is monitored: main's status bar and its greyed
// Resume say whose halt it is and what ends it. End Test in valve's window lets the controller run on; the word goes,
// and main shows values again.
TEST_F(OnlineWithKxcpu, MonitorAtAHaltOfAnotherWindowsTestSaysWhoseHaltItIs)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& valve = open(addSource("valve", "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR n : INT; "
                                                   "END_VAR\nBEGIN\n  n := n + x;\nEND_FUNCTION_BLOCK\n"));
    ASSERT_TRUE(run(command::kCompile));
    CMrvQuelleDoc& main = openSource("DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n"
                                     "  FB10.DB10(x := WORD_TO_INT(MW4));\n  MW2 := MW4;\nEND_ORGANIZATION_BLOCK\n",
                                     "main");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    valve.GetSourceView()->frame()->activateFrame();
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(valve), valve.testSession(), 5));

    main.GetSourceView()->frame()->activateFrame();
    editorOf(main).SetCaretPos({7, 1});
    ASSERT_TRUE(run(command::kMonitor));
    const std::string word = "CPU 'CPU' is halted at a breakpoint of the test of valve: Debug > Resume or End Test in "
                             "the window of valve lets it run on, and Monitor here shows values again.";
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    EXPECT_TRUE(waitFor([&] { return status() == word; })) << status();
    frame->refreshCommandStates();
    EXPECT_FALSE(isEnabled(command::kResume));
    EXPECT_EQ(frame->action(command::kResume)->statusTip().toStdString(),
              "The controller is halted at a breakpoint of the test of valve: Debug > Resume or End Test in its window "
              "lets it run on.");
    shoot(*frame, "monitor_at_a_halt_of_another_window");

    valve.GetSourceView()->frame()->activateFrame();
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kEndTest));
    main.GetSourceView()->frame()->activateFrame();
    EXPECT_TRUE(waitFor([&] { return valuesAt(main, 7).starts_with("MW2 = "); })) << valuesAt(main, 7);
    EXPECT_NE(status(), word) << "the word goes with the halt";

    // A halt that comes while main is monitored is told alike, once main's window is in front: the halted window's
    // status bar does not speak of main.
    valve.GetSourceView()->frame()->activateFrame();
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(valve), valve.testSession(), 5));
    settle();
    EXPECT_NE(status(), word);
    main.GetSourceView()->frame()->activateFrame();
    EXPECT_TRUE(waitFor([&] { return status() == word; })) << status();
}

/// The start of the status bar's message that is drawn: what fits left of the first pane in sight.
std::string shownMessage(const QStatusBar& bar)
{
    constexpr int kMessageLeft = 6;
    int right = bar.contentsRect().right();
    for (const QLabel* pane : bar.findChildren<QLabel*>()) {
        if (pane->isVisible())
            right = std::min(right, pane->geometry().left());
    }
    const QString message = bar.currentMessage();
    qsizetype length = message.size();
    while (length > 0 && kMessageLeft + bar.fontMetrics().horizontalAdvance(message.left(length)) > right)
        --length;
    return message.left(length).toStdString();
}

// A block that faults in its first cycle stops the controller that a download loaded it into: the download says so
// in the controller's words, at once and in the output line, and tarvo fails as for a fault at Run.
class DownloadIntoRun : public OnlineWithKxcpu {
protected:
    /// The controller runs FC2 as first compiled; then FC2 reads `read` in place of a constant, by default past the end
    /// of a data block of one word.
    CMrvQuelleDoc& compileAFaultIntoTheRunningController(const char* read = "DB77.DBW100")
    {
        CMrvQuelleDoc& document = openSource("FUNCTION FC2 : VOID\nBEGIN\n    MW30 := 16#0001;\nEND_FUNCTION\n"
                                             "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC2();\nEND_ORGANIZATION_BLOCK\n"
                                             "DATA_BLOCK DB77\nSTRUCT a : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n");
        EXPECT_TRUE(run(command::kCompile));
        EXPECT_EQ(tarvo({"download"}).status, 0);
        pid = controllerOf(project.folder().string());
        EXPECT_EQ(tarvo({"run"}).status, 0);
        CRaVizControl& editor = editorOf(document);
        editor.SetSelection({{3, 13}, {3, 20}});
        QTest::keyClicks(editor.focusProxy(), read);
        answerDialogs({yes, yes, yes});
        EXPECT_TRUE(run(command::kFileSave));
        EXPECT_TRUE(run(command::kCompile));
        EXPECT_EQ(document.messages().outcome().errors, 0);
        return document;
    }

    /// Yes to every question; the text of the box that tells.
    std::function<void(QDialog&)> yes = [this](QDialog& dialog) {
        if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
            return all->click();
        if (auto* box = qobject_cast<QMessageBox*>(&dialog); box && box->icon() == QMessageBox::Critical) {
            told = box->text().toStdString();
            shoot(dialog, "download_stopped_on_fault");
        }
        dialog.done(QMessageBox::Yes);
    };
    std::string told;

    /// What `tarvo cpu state` says of the fault, which starts with the faulting block.
    std::string faultOfState()
    {
        const std::string state = tarvo({"state"}).out;
        EXPECT_TRUE(state.starts_with("stop\nFC2, offset ")) << state;
        return state.substr(std::string("stop\n").size(), state.size() - std::string("stop\n\n").size());
    }
};

TEST_F(DownloadIntoRun, TheWindowSaysThatTheControllerStoppedOnAFault)
{
    ASSERT_NO_FATAL_FAILURE(compileAFaultIntoTheRunningController());
    // The questions whether to replace FC2 and OB1, then the box.
    answerDialogs({yes, yes, yes});
    ASSERT_TRUE(run(command::kDownload));
    const std::string fault = faultOfState();
    const std::string stopped = "The controller stopped on a fault after the download: " + fault;
    EXPECT_EQ(told, stopped);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              stopped + ". Downloaded FC2 and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them. DB77 is "
                        "in the station and on the controller as compiled already.");
    // The main window's size by default on a screen 1280 pixels wide shows where the fault stands beside the panes, the
    // whole screen all of the controller's words; the bar's tip holds the whole line.
    const std::string line = frame->statusBar()->currentMessage().toStdString();
    for (const auto& [wide, shown] :
         {std::pair(960, stopped.substr(0, stopped.find(':', stopped.find(fault)))), std::pair(1280, stopped)}) {
        SCOPED_TRACE(wide);
        frame->resize(wide, frame->height());
        frame->show();
        settle();
        EXPECT_THAT(shownMessage(*frame->statusBar()), ::testing::StartsWith(shown));
        EXPECT_EQ(frame->statusBar()->toolTip().toStdString(), line);
    }
    shoot(*frame, "download_fault_in_the_status_bar");
}

TEST_F(DownloadIntoRun, TarvoEndsWithTheStatusOfAFault)
{
    ASSERT_NO_FATAL_FAILURE(compileAFaultIntoTheRunningController());
    const test::ProgramResult downloaded = tarvo({"download"});
    const std::string fault = faultOfState();
    EXPECT_EQ(downloaded.status, 3);
    EXPECT_EQ(downloaded.err, "tarvo: the controller stopped on a fault after the download: " + fault + "\n");
}

// A block that opens a data block by number, which neither the controller holds nor the download sends, would stop the
// running controller at its first cycle: the window and tarvo leave it out before anything is sent, as for a call.
TEST_F(DownloadIntoRun, LeavesOutABlockThatOpensADataBlockThatNoCompileMade)
{
    ASSERT_NO_FATAL_FAILURE(compileAFaultIntoTheRunningController("DB99.DBW0"));
    const std::string refused = "DB99 was not downloaded: no compile has made it. FC2 was not downloaded: it needs "
                                "DB99, which the controller does not hold and this download does not send.";
    answerDialogs({yes, yes, yes});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(told, "");
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), ::testing::HasSubstr(refused));
    EXPECT_EQ(tarvo({"state"}).out, "run\n");

    const test::ProgramResult downloaded = tarvo({"download"});
    EXPECT_NE(downloaded.status, 0);
    EXPECT_THAT(downloaded.out + downloaded.err, ::testing::HasSubstr("FC2 was not downloaded: it needs DB99"));
    EXPECT_EQ(tarvo({"state"}).out, "run\n");
    shoot(*frame, "download_needs_an_unmade_data_block");
}

// A fault that stops the controller while a block is monitored is told on the status line at once, by the line of the
// source where the debug information gives it, the way to that line and the next step; CPU Status, Operating Mode and
// its Run name the same line and the same way.
TEST_F(OnlineWithKxcpu, AFaultDuringMonitorIsToldByItsSourceLineWithTheNextStep)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource("FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\n"
                                         "BEGIN\n  y := x + 1;\nEND_FUNCTION_BLOCK\n"
                                         "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := WORD_TO_INT(MW4));\n"
                                         "  IF I0.7 THEN\n    MW50 := DB99.DBW100;\n  END_IF;\n"
                                         "END_ORGANIZATION_BLOCK\n"
                                         "DATA_BLOCK DB99\nSTRUCT a : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3AnsweringYes(4));
    editorOf(document).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return valuesAt(document, 5) == "y = 4     , x = 3     "; })) << valuesAt(document, 5);

    ASSERT_EQ(tarvo({"set", "I0.7=TRUE"}).status, 0);
    const std::string cause = "access outside the memory area or data block";
    const std::string way = "To see that line, go to line 11 of main (Edit > Go To Line, Ctrl+G).";
    const std::string told = "The controller stopped on a fault: OB1, line 11 of main: " + cause + ". " + way +
                             " PLC > CPU Status shows it; once its cause is mended, PLC > Operating Mode, Run, starts "
                             "the controller again.";
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    EXPECT_TRUE(waitFor([&] { return status() == told; })) << status();
    EXPECT_THAT(tarvo({"state"}).out, ::testing::StartsWith("stop\nOB1, offset "));
    frame->show();
    settle();
    shoot(*frame, "fault_during_monitor");

    // The dialogs' last fault names the line that the status line names.
    std::string lastFault;
    std::string lastFaultOfMode;
    std::string refusal;
    const auto noteFault = [](std::string& into) {
        return [&into](QDialog& dialog) {
            into = dialog.findChild<QLabel*>("fault")->text().toStdString();
            dialog.reject();
        };
    };
    answerDialogs({noteFault(lastFault)});
    ASSERT_TRUE(run(command::kCpuStatus));
    answerDialogs({[&](QDialog& dialog) {
                       lastFaultOfMode = dialog.findChild<QLabel*>("fault")->text().toStdString();
                       dialog.findChild<QPushButton*>("run")->click();
                   },
                   [&](QDialog& dialog) { refusal = dynamic_cast<QMessageBox&>(dialog).text().toStdString(); }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_EQ(lastFault, "OB1, line 11 of main: " + cause + "\n\n" + way);
    EXPECT_EQ(lastFaultOfMode, lastFault);
    EXPECT_EQ(refusal, "The controller did not go to RUN: a fault stopped it, and it stays in STOP.\n\nOB1, line 11 "
                       "of main: " +
                           cause + "\n\n" + way + "\n\nMend its cause, then Run again.");
}

// A Reset Memory starts the controller afresh: the fault from before it is no longer its last one, so that CPU Status
// at a later halt or run does not read as a fault.
TEST_F(OnlineWithKxcpu, AResetMemoryClearsTheLastFaultThatCpuStatusShows)
{
    openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  IF I0.7 THEN\n    MW50 := DB99.DBW100;\n  END_IF;\n"
               "END_ORGANIZATION_BLOCK\n"
               "DATA_BLOCK DB99\nSTRUCT a : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_EQ(tarvo({"set", "I0.7=TRUE"}).status, 0);
    ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out.starts_with("stop\n"); }));
    const auto lastFault = [&] {
        std::string shown;
        answerDialogs({[&shown](QDialog& dialog) {
            shown = dialog.findChild<QLabel*>("fault")->text().toStdString();
            shoot(dialog, "cpu_status_after_reset_memory");
            dialog.reject();
        }});
        EXPECT_TRUE(run(command::kCpuStatus));
        return shown;
    };
    ASSERT_THAT(lastFault(), testing::HasSubstr("access outside the memory area or data block"));
    ASSERT_EQ(tarvo({"reset"}).status, 0);
    ASSERT_EQ(tarvo({"run"}).status, 0);
    EXPECT_EQ(lastFault(), "none");
}

/// DB30, four samples that an index outside 0 to 3 misses.
constexpr std::string_view kFourSamples =
    "DATA_BLOCK DB30\nSTRUCT\n  samples : ARRAY[0..3] OF INT;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n";

// The statement whose access stopped the controller stored nothing: its written element shows no value, what it read
// shows as read.
TEST_F(OnlineWithKxcpu, TheElementWhoseWriteFaultedShowsNoValueBesideWhatTheStatementRead)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document =
        openSource(std::string(kFourSamples) + "ORGANIZATION_BLOCK OB1\nVAR_TEMP i : INT; END_VAR\nBEGIN\n"
                                               "  i := WORD_TO_INT(MW4);\n  IF I0.7 THEN\n    i := i + 1;\n  END_IF;\n"
                                               "  DB30.samples[i] := i;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3AnsweringYes(4));
    EXPECT_EQ(valuesOnceFaulted(document, 14, "DB30.samples[3] = 3", "fault_under_monitor_shows_no_stored_value"),
              "DB30.samples[4] =       , i = 4     ");
}

// A read that faulted leaves the rest of its statement unread by the faulting call: beside its element, which shows
// no value, the operands after it show none either rather than an earlier call's, which memory no longer holds.
TEST_F(OnlineWithKxcpu, TheOperandsAfterAFaultedReadShowNoEarlierCallsValueBesideIt)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(std::string(kFourSamples) +
                                         "DATA_BLOCK DB31\nSTRUCT\n  index : INT;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n"
                                         "ORGANIZATION_BLOCK OB1\nBEGIN\n"
                                         "  DB31.index := WORD_TO_INT(MW4);\n  IF I0.7 THEN\n"
                                         "    DB31.index := DB31.index + 1;\n  END_IF;\n"
                                         "  DB31.index := DB30.samples[DB31.index] + DB31.index;\n"
                                         "END_ORGANIZATION_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3AnsweringYes(5));
    EXPECT_EQ(valuesOnceFaulted(document, 19, "DB31.index = 3", "fault_in_a_read_under_monitor"),
              "DB31.index =       , DB30.samples[4] =       , DB31.index =       ");
    EXPECT_EQ(tarvo({"get", "DB31.DBW0"}).out, "DB31.DBW0 = 16#0004\n") << "what the memory holds";
}

// The statements after the one that faulted last ran in the cycle before the fault, however few cycles lay between
// that and the last result: their greyed values are that run's, which the memory holds. The fault comes at whatever
// point of the results' interval the input changes, so it is caused several times.
TEST_F(OnlineWithKxcpu, TheLinesAfterAFaultShowTheirLastRunAsTheMemoryHoldsIt)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document =
        openSource("DATA_BLOCK DB30\nSTRUCT\n  total : INT;\n  samples : ARRAY[0..3] OF INT;\nEND_STRUCT\n"
                   "BEGIN\nEND_DATA_BLOCK\n"
                   "ORGANIZATION_BLOCK OB1\nVAR_TEMP i : INT; END_VAR\nBEGIN\n"
                   "  i := WORD_TO_INT(MW4);\n  IF I0.7 THEN\n    i := i + 1;\n  END_IF;\n"
                   "  DB30.samples[i] := i;\n  DB30.total := DB30.total + 1;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3AnsweringYes(4));
    editorOf(document).SetCaretPos({11, 1});
    ASSERT_TRUE(run(command::kMonitor));
    const auto total = [&] {
        const std::string word = tarvo({"get", "DB30.DBW0"}).out;
        return std::stoi(word.substr(word.find("16#") + 3), nullptr, 16);
    };
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    for (int fault = 1; fault <= 6; ++fault) {
        SCOPED_TRACE(fault);
        ASSERT_TRUE(waitFor([&] { return valuesAt(document, 15).starts_with("DB30.samples[3] = 3"); }))
            << valuesAt(document, 15);
        ASSERT_EQ(tarvo({"set", "I0.7=TRUE"}).status, 0);
        ASSERT_TRUE(waitFor([&] { return status().starts_with("The controller stopped on a fault"); })) << status();
        ASSERT_TRUE(waitFor([&] { return valuesAt(document, 15).starts_with("DB30.samples[4] =  "); }))
            << valuesAt(document, 15);
        settle();
        const int stored = total();
        EXPECT_THAT(valuesAt(document, 16), ::testing::StartsWith(fmt::format("DB30.total = {} ", stored)))
            << "the memory holds " << stored;
        ASSERT_EQ(tarvo({"set", "I0.7=FALSE"}).status, 0);
        ASSERT_EQ(tarvo({"run"}).status, 0);
    }
}

// The fault that stopped the controller stays its last fault once it runs again, in CPU Status as in Operating Mode;
// the way to its line opens the source only once no window shows it.
TEST_F(OnlineWithKxcpu, TheLastFaultStaysOnceTheControllerRunsAgain)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  IF I0.7 THEN\n    MW50 := DB99.DBW100;\n"
                                         "  END_IF;\nEND_ORGANIZATION_BLOCK\n"
                                         "DATA_BLOCK DB99\nSTRUCT a : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n");
    answerDialogs({answerYesToAll, answerYesToAll});
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_EQ(tarvo({"set", "I0.7=TRUE"}).status, 0);
    ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out.starts_with("stop\n"); }));
    ASSERT_EQ(tarvo({"set", "I0.7=FALSE"}).status, 0);
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_EQ(tarvo({"state"}).out, "run\n");

    const std::string fault = "OB1, line 4 of main: access outside the memory area or data block";
    const auto lastFaultOf = [&](CommandId dialogOf) {
        std::string state, lastFault;
        answerDialogs({[&](QDialog& dialog) {
            state = dialog.findChild<QLabel*>("state")->text().toStdString();
            lastFault = dialog.findChild<QLabel*>("fault")->text().toStdString();
            shoot(dialog, "last_fault_after_run");
            dialog.reject();
        }});
        EXPECT_TRUE(run(dialogOf));
        EXPECT_EQ(state, "run");
        return lastFault;
    };
    for (const CommandId dialogOf : {command::kCpuStatus, command::kCpuMode})
        EXPECT_EQ(lastFaultOf(dialogOf),
                  fault + "\n\nTo see that line, go to line 4 of main (Edit > Go To Line, Ctrl+G).");
    openSource("FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n", "other");
    activate(document);
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    EXPECT_EQ(lastFaultOf(command::kCpuStatus),
              fault + "\n\nTo see that line, open main and go to line 4 with Edit > Go To Line (Ctrl+G).");
}

// Monitor of a block that nothing on the controller calls says why it shows no values: the station holds no OB1, or no
// organisation block calls the block, however deep; a block that one calls through a function is monitored unremarked.
// An organisation block that the controller never runs, and a block that only such a one calls, are named as such.
TEST_F(OnlineWithKxcpu, MonitorOfABlockThatNoOrganisationBlockCallsSaysWhyItShowsNoValues)
{
    theSettings.SetDebugInfo(true);
    theSettings.SetOverwrite(true);
    const std::string blocks = "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\n"
                               "BEGIN\n  y := x + 1;\nEND_FUNCTION_BLOCK\n"
                               "FUNCTION_BLOCK FB11\nVAR y : INT; END_VAR\n"
                               "BEGIN\n  y := y + 1;\nEND_FUNCTION_BLOCK\n";
    const std::string calls = "FUNCTION FC1 : VOID\nBEGIN\n  FB10.DB10(x := WORD_TO_INT(MW4));\nEND_FUNCTION\n"
                              "ORGANIZATION_BLOCK OB1\nBEGIN\n  FC1();\nEND_ORGANIZATION_BLOCK\n";
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    /// The status bar's words once Monitor has begun at the line of the active source, which then ends again.
    const auto monitorAt = [&](CMrvQuelleDoc& document, int line, const char* picture) {
        editorOf(document).SetCaretPos({line, 1});
        EXPECT_TRUE(run(command::kMonitor));
        settle();
        const std::string told = status();
        frame->show();
        settle();
        shoot(*frame, picture);
        EXPECT_TRUE(run(command::kMonitor));
        return told;
    };
    const auto downloaded = [&](const std::string& text, std::string_view name) -> CMrvQuelleDoc& {
        CMrvQuelleDoc& document = openSource(text, name);
        answerDialogs(
            std::vector<std::function<void(QDialog&)>>(4, [](QDialog& dialog) { dialog.done(QMessageBox::Yes); }));
        compileAndRunWithInput3();
        return document;
    };

    CMrvQuelleDoc& bare = downloaded(blocks, "bare");
    ASSERT_FALSE(HasFatalFailure());
    const std::string noCycle = "The controller holds no OB1, so it runs no cycle and FB10 shows no values: download "
                                "the source that holds OB1.";
    EXPECT_EQ(monitorAt(bare, 5, "monitor_without_ob1"), noCycle);
    EXPECT_NE(status(), noCycle) << "the word goes with the test";

    CMrvQuelleDoc& plant = downloaded(blocks + calls, "plant");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(monitorAt(plant, 10, "monitor_of_an_uncalled_block"),
              "No OB calls FB11 on this controller, so it shows no values: download the block that calls it.");
    EXPECT_THAT(monitorAt(plant, 5, "monitor_of_a_block_called_through_a_function"),
                ::testing::Not(::testing::HasSubstr("calls")));

    // An organisation block other than OB1 and OB100 is loaded but never runs: the download's line says so, and so
    // does Monitor, of that block and of a block that only it calls.
    const CToolError& output = frame->outputBar().messageList();
    CMrvQuelleDoc& interrupt = downloaded(blocks +
                                              "ORGANIZATION_BLOCK OB35\nBEGIN\n  FB11.DB11();\n"
                                              "END_ORGANIZATION_BLOCK\n" +
                                              "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := 1);\n"
                                              "END_ORGANIZATION_BLOCK\n",
                                          "interrupt");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(output.count(), 0);
    EXPECT_THAT(output.item(output.count() - 1)->text().toStdString(),
                ::testing::EndsWith("This controller runs OB100 at its start and OB1 in every cycle, and never OB35: "
                                    "call its code from OB1 for it to run."));
    EXPECT_EQ(monitorAt(interrupt, 14, "monitor_of_an_ob_never_run"),
              "This controller runs OB100 at its start and OB1 in every cycle, and never OB35: call its code from OB1 "
              "for it to run.");
    EXPECT_EQ(monitorAt(interrupt, 10, "monitor_of_a_block_called_by_an_ob_never_run"),
              "OB35 calls FB11 on this controller, but the controller runs OB100 at its start and OB1 in every cycle, "
              "and never OB35, so FB11 shows no values: call it from OB1 for it to run.");
    EXPECT_THAT(monitorAt(interrupt, 5, "monitor_of_a_block_that_ob1_calls"),
                ::testing::Not(::testing::HasSubstr("never")));
}

// Monitor begun while the controller stands in STOP shows the names without values: the status bar says why, and the
// way on, until the controller runs and the values come; a stop during the Monitor says so again, and the words go
// with the test.
TEST_F(OnlineWithKxcpu, MonitorOfAControllerInStopSaysThatTheValuesComeOnceItRuns)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& motor = openSource(kMotor, "motor");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_EQ(tarvo({"stop"}).status, 0);
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string inStop = "The controller is in STOP, so Monitor reads no values from it: PLC > Operating Mode, "
                               "Run, runs it, and the values come then.";
    const auto hasValue = [&] { return valuesAt(motor, 4).find("16#") != std::string::npos; };
    EXPECT_TRUE(monitorSays(motor, 4, inStop, "monitor_in_stop")) << status();
    EXPECT_FALSE(hasValue()) << valuesAt(motor, 4);

    ASSERT_EQ(tarvo({"run"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return hasValue() && status() != inStop; })) << status();
    ASSERT_EQ(tarvo({"stop"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return status() == inStop; })) << status();
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_NE(status(), inStop);
}

// Where no controller runs in this home, the first Monitor starts one, in STOP: the status bar names the home and says
// that it is not the controller of another home, which may run the machine, until it runs. A Monitor of the
// controller that this workbench has reached since says only that it is in STOP.
TEST_F(OnlineWithKxcpu, AMonitorThatStartsTheFirstControllerOfTheHomeSaysWhoseItIs)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& motor = openSource(kMotor, "motor");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    const std::string home = host::homeFolder().string();
    ASSERT_TRUE(test::controllersOfHome(home).empty());
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string started = fmt::format(
        "No controller ran for this project in the home {} (TARVO_HOME), so the test of motor started one there, in "
        "STOP: it is this home's controller, not that of another home, such as one that runs the machine for a "
        "workbench with another TARVO_HOME. To test that one, open the project in a workbench of its home; PLC > "
        "Operating Mode, Run, runs this one.",
        home);
    std::vector<std::string> told;
    answerDialogs({[&told](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.reject();
    }});
    EXPECT_TRUE(monitorSays(motor, 4, started, "monitor_that_starts_the_first_controller")) << status();
    EXPECT_EQ(told, std::vector<std::string>{}) << "the status bar tells it, no box";
    pid = controllerOf(project.folder().string());
    EXPECT_EQ(test::controllersOfHome(home), std::vector<int>{pid});

    ASSERT_EQ(tarvo({"run"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return status() != started; })) << status();
    ASSERT_EQ(tarvo({"stop"}).status, 0);
    const std::string inStop = "The controller is in STOP, so Monitor reads no values from it: PLC > Operating Mode, "
                               "Run, runs it, and the values come then.";
    EXPECT_TRUE(waitFor([&] { return status() == inStop; })) << status();
    answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
    ASSERT_TRUE(run(command::kEndTest));
    settle();
    editorOf(motor).SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(waitFor([&] { return status().starts_with("The controller is in STOP, so Monitor"); })) << status();
}

// A copy of the project, kept beside it before tuning, has windows that look like the original's. The first Monitor in
// the copy starts the copy's own controller, in STOP, while the original's runs the machine on: the words name the
// copy's folder and say that its controller is not the one of the project in the other folder; so do the words of its
// STOP.
TEST_F(OnlineWithKxcpu, AMonitorInACopyOfTheProjectNamesTheCopysFolderAndItsOwnController)
{
    namespace fs = std::filesystem;
    openSource(kMotor, "motor");
    ASSERT_NO_FATAL_FAILURE(compileWithDebugInformationAndRun());
    const fs::path copyFolder = test::scratchFolder() / "\xC3\x9C"
                                                        "bung kopie";
    CMrvQuelleDoc& copy = openTheCopyOf("motor", copyFolder);
    const std::string original = fs::canonical(project.folder()).string();
    const std::string copied = fs::canonical(copyFolder).string();
    const std::string started =
        fmt::format("No controller ran for Plant in {1}, so the test of motor started one for it, in STOP: it is this "
                    "copy's own controller, not the one of Plant in {0}, which may run the machine. To test that one, "
                    "use Monitor in a window of Plant in {0}; PLC > Operating Mode, Run, runs this one.",
                    original, copied);
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    EXPECT_TRUE(monitorSays(copy, 4, started, "monitor_in_a_copy")) << status();
    otherPid = controllerOf(copied);
    EXPECT_NE(otherPid, pid);
    EXPECT_EQ(tarvo({"state"}).out, "run\n") << "the machine's controller runs on";

    const auto copysCpu = [&](const char* action) { return test::runProgram({"tarvo", "cpu", copied, action}); };
    ASSERT_EQ(copysCpu("run").status, 0);
    EXPECT_TRUE(waitFor([&] { return status() != started; })) << status();
    ASSERT_EQ(copysCpu("stop").status, 0);
    const std::string inStop = fmt::format("The controller of Plant in {1} is in STOP, so Monitor of motor reads no "
                                           "values from it: PLC > Operating Mode, Run, runs it, and the values come "
                                           "then. It is this copy's own, not the one of Plant in {0}.",
                                           original, copied);
    EXPECT_TRUE(waitFor([&] { return status() == inStop; })) << status();
}

// The project's folder is renamed while its controller runs the machine. The moved project gets a number of its own in
// the home's list, so its first Monitor starts a second controller, in STOP: the words name the old folder, whose
// controller still runs the old blocks out of reach of this folder, and the way to switch it off.
TEST_F(OnlineWithKxcpu, AMonitorInARenamedProjectFolderNamesTheControllerLeftRunningForTheOldFolder)
{
    namespace fs = std::filesystem;
    const fs::path newFolder = test::scratchFolder() / "Plant alt";
    const std::string oldFolder = renameTheFolderWhileItRuns(newFolder);
    ASSERT_FALSE(HasFatalFailure());
    CMrvQuelleDoc& motor = openMotorIn(newFolder);
    std::vector<std::string> told;
    answerDialogs(std::vector(2, yesNoting(told)));
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs(std::vector(2, yesNoting(told)));
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                testing::EndsWith(fmt::format("A controller started from {0}, where no project is now, still runs: if "
                                              "this project was moved from there, that controller runs the machine "
                                              "with the blocks it had, and this download did not reach it. 'tarvo cpu "
                                              "\"{0}\" off' switches it off.",
                                              oldFolder)));

    const std::string started = fmt::format(
        "A controller started from {0}, where no project is now, still runs: if this project was moved from there, "
        "that controller is the one that runs the machine, with the blocks it had, and this folder's windows do not "
        "reach it. The test of motor started this folder's own controller beside it, in STOP. 'tarvo cpu \"{0}\" "
        "off' switches the old one off; PLC > Operating Mode, Run, runs this one.",
        oldFolder);
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    EXPECT_TRUE(monitorSays(motor, 4, started, "monitor_in_a_renamed_folder")) << status();
    otherPid = controllerOf(fs::canonical(newFolder).string());
    EXPECT_NE(otherPid, pid);
    EXPECT_EQ(test::runProgram({"tarvo", "cpu", oldFolder, "off"}).status, 0) << "the way that the words name";
    pid = 0;
}

// The same move, and then PLC > CPU Status, the first command to reach this folder's controller: before its dialog
// says "stop" of the controller that it started, a box names the old folder's, which still runs the machine.
// Operating Mode and Module Information, reaching that controller next, have nothing more to say of it.
TEST_F(OnlineWithKxcpu, TheFirstControllerDialogOfARenamedProjectFolderNamesTheControllerLeftRunning)
{
    namespace fs = std::filesystem;
    const fs::path newFolder = test::scratchFolder() / "Plant S\xC3\xBC"
                                                       "d";
    const std::string oldFolder = renameTheFolderWhileItRuns(newFolder);
    ASSERT_FALSE(HasFatalFailure());
    openMotorIn(newFolder);
    frame->show();
    for (const CommandId id : {command::kCpuStatus, command::kCpuMode, command::kModuleState}) {
        SCOPED_TRACE(id);
        std::vector<std::string> told;
        std::string state;
        // The box about the old controller comes before the dialog, for the first command alone.
        const auto answer = [&](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                told.push_back(box->text().toStdString());
                shoot(*box, "controller_left_running_for_a_renamed_folder");
                return box->accept();
            }
            state = dialog.findChild<QLabel*>("state")->text().toStdString();
            dialog.reject();
        };
        answerDialogs(std::vector<std::function<void(QDialog&)>>(id == command::kCpuStatus ? 2 : 1, answer));
        ASSERT_TRUE(run(id));
        settle();
        if (id == command::kCpuStatus) {
            EXPECT_EQ(told, std::vector<std::string>{fmt::format(
                                "A controller started from {0}, where no project is now, still runs: if this project "
                                "was moved from there, that controller is the one that runs the machine, with the "
                                "blocks it had, and this folder's windows do not reach it. This folder's own "
                                "controller has started beside it, in STOP. 'tarvo cpu \"{0}\" off' switches the old "
                                "one off; PLC > Operating Mode, Run, runs this one.",
                                oldFolder)});
            otherPid = controllerOf(fs::canonical(newFolder).string());
        } else {
            EXPECT_EQ(told, std::vector<std::string>{});
        }
        EXPECT_EQ(state, "stop") << "this folder's own controller";
    }
    EXPECT_NE(otherPid, pid);
    EXPECT_EQ(kill(pid, 0), 0) << "the old folder's controller runs on";
    EXPECT_EQ(test::runProgram({"tarvo", "cpu", oldFolder, "off"}).status, 0);
    pid = 0;
}

// A controller left running for a renamed folder holds the station of Plant: the first download of another project,
// which was never in that folder, does not reach it and says nothing of it.
TEST_F(OnlineWithKxcpu, TheDownloadOfAnotherProjectSaysNothingOfAControllerLeftRunningForARenamedFolder)
{
    const std::string oldFolder = renameTheFolderWhileItRuns(test::scratchFolder() / "Plant alt");
    ASSERT_FALSE(HasFatalFailure());
    test::TestProject press("Press");
    const HObject punch = press.addSource("punch", "FUNCTION FC7 : VOID\nBEGIN\n  MW0 := 7;\nEND_FUNCTION\n");
    press.save();
    open(punch);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded FC7 to CPU 'CPU' in 'Station'; its controller loads it when it starts.");
    EXPECT_EQ(test::runProgram({"tarvo", "cpu", oldFolder, "off"}).status, 0);
    pid = 0;
}

// The stop met while another source's window is in front: the words stand on that window's bar, so they name the
// source that monitors, not the one in front, which has no test.
TEST_F(OnlineWithKxcpu, AStopWhileAnotherWindowIsInFrontNamesTheSourceThatMonitors)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& motor = openSource(kMotor, "motor");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    editorOf(motor).SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return valuesAt(motor, 4).find("16#") != std::string::npos; }));
    CMrvQuelleDoc& other = openSource("FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n", "other");
    ASSERT_EQ(other.testSession().GetTestState(), TestState::Off);
    settle();
    ASSERT_EQ(tarvo({"stop"}).status, 0);
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    EXPECT_TRUE(waitFor([&] {
        return status() == "The controller is in STOP, so Monitor of motor reads no values from it: PLC > Operating "
                           "Mode, Run, runs it, and the values come then.";
    })) << status();
}

/// FB1 runs with DB1 and then with DB2 in each cycle.
constexpr std::string_view kFb1InTwoCalls =
    "FUNCTION_BLOCK FB1\nVAR_INPUT x : INT; END_VAR\nVAR n : INT; END_VAR\nBEGIN\n  n := n + x;\n"
    "  MW6 := INT_TO_WORD(n);\nEND_FUNCTION_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n  FB1.DB1(x := 1);\n"
    "  FB1.DB2(x := 2);\nEND_ORGANIZATION_BLOCK\n";

/// Through Debug > Edit Breakpoints, as a person types it: the breakpoint keeps to the calls with that instance.
void keepBreakpointToInstance(test::WindowTest& test, const char* number)
{
    test.answerDialogs({[number](QDialog& dialog) {
        auto& page = dynamic_cast<CMrvDlgBrkpCode&>(dialog);
        QCheckBox& useCondition = page.editor().conditionBox();
        if (!useCondition.isChecked())
            QTest::mouseClick(&useCondition, Qt::LeftButton, {}, QPoint(4, useCondition.height() / 2));
        QTest::keyClicks(&page.editor().instanceDbField(), number);
        QTest::mouseClick(&page.okButton(), Qt::LeftButton);
    }});
    ASSERT_TRUE(test.run(command::kEditBreakpoints));
}

// FB1 runs with DB1 and then with DB2 in each cycle; its breakpoint keeps to DB1. Run to Cursor from that halt to an
// earlier line of FB1 halts in the next call that reaches it, DB2's: the status bar says so, and that the values are
// DB2's; a step on in the same call takes those words back, and shows DB2's values.
TEST_F(OnlineWithKxcpu, RunToCursorThatHaltsInTheCallOfAnotherInstanceSaysSo)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kFb1InTwoCalls);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({6, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_NO_FATAL_FAILURE(keepBreakpointToInstance(*this, "1"));
    ASSERT_TRUE(run(command::kBreakpointTest));
    const TestSession& session = document.testSession();
    ASSERT_TRUE(haltsAt(session, 6));
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string inDB2 = "This halt of FB1 is in its call with DB2, not in the call with DB1 of the halt before: "
                              "the test goes on in whichever call reaches the line first, and the values are those of "
                              "DB2.";
    EXPECT_NE(status(), inDB2);

    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kRunToCaret));
    ASSERT_TRUE(haltsAt(session, 5));
    EXPECT_TRUE(waitFor([&] { return status() == inDB2; })) << status();
    frame->show();
    settle();
    shoot(*frame, "run_to_cursor_in_another_instance");
    ASSERT_TRUE(run(command::kStepOver));
    ASSERT_TRUE(haltsAt(session, 6));
    EXPECT_NE(status(), inDB2);
    EXPECT_TRUE(waitFor([&] { return valuesAt(document, 5).find("x = 2") != std::string::npos; }))
        << "DB2's values: " << valuesAt(document, 5);
}

// A breakpoint whose condition keeps to DB2 halts only in DB2's call, whatever call the halt before was in: the status
// bar says the halt's place and its keys, not that the test goes on in whichever call comes first.
TEST_F(OnlineWithKxcpu, AHaltThatTheConditionChoseInAnotherCallSaysItsPlaceAndKeys)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kFb1InTwoCalls);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const TestSession& session = document.testSession();
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(document), session, 6)) << "in the call with DB1, the first";
    ASSERT_NO_FATAL_FAILURE(keepBreakpointToInstance(*this, "2"));
    ASSERT_TRUE(run(command::kResume));
    ASSERT_TRUE(haltsAt(session, 6));
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    EXPECT_TRUE(waitFor([&] {
        return status() ==
               "Halted at line 6 of FB1, called with DB2: F10 (Next Statement) or F11 (Step Into) steps "
               "on, F5 (Resume) runs to the next breakpoint, which may be this one in the next cycle; Debug "
               "> End Test, or Delete All Breakpoints and then F5, lets the controller run.";
    })) << status();
    frame->show();
    settle();
    shoot(*frame, "condition_halt_in_another_call");
}

// Two sources with an FB10 each: the controller holds the one that was downloaded last, and says when it replaces one.
TEST_F(OnlineWithKxcpu, ABlockReplacedByAnotherSourceEndsItsTestAndRefusesItsMonitoringWithThatSourcesName)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    CRaVizControl& editor = editorOf(cycle);
    const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(5)); };

    openSource(kOtherFb10, "fb10b");
    std::vector<std::string> told;
    const CMrvQuelleDoc* inFront = nullptr;
    answerDialogs({[](QDialog& dialog) {
                       if (QPushButton* overwrite = dialog.findChild<QPushButton*>("choice11"))
                           overwrite->click();
                   },
                   [&](QDialog& dialog) {
                       told.push_back(boxText(dialog));
                       dialog.done(QMessageBox::Yes);
                   },
                   notingTheWindowInFront(told, inFront, "replaced_block_test_ended")});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_TRUE(waitFor([&] { return cycle.testSession().testView() == nullptr; }));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], "The controller holds FB10 already, and FB10 is under test in the window of cycle: that test "
                       "ends when it is replaced. Replace it?\nThe controller's FB10 was compiled from the source "
                       "cycle, not from fb10b.");
    EXPECT_EQ(told[1], "FB10 on the controller was replaced by a download from the source fb10b. The test of FB10 in "
                       "this window has ended." +
                           std::string(kTestAgain));
    EXPECT_EQ(inFront, &cycle) << "the box stands over the window whose test ended";
    EXPECT_EQ(dialogTitles.size(), 3u) << "the compile's question, the download's and the box, nothing more";
    EXPECT_EQ(marks(), "");

    // The controller's FB10 is fb10b's now: cycle does not monitor it as its own.
    told.clear();
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    }});
    cycle.GetSourceView()->frame()->activateFrame();
    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    settle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "FB10 was compiled last from the source fb10b, not from cycle. Compile and download cycle to "
                       "test its FB10.");
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
    EXPECT_FALSE(editor.GetReadOnly());
}

// Compiled again from the very text that was downloaded: the controller's FB10 is of the earlier compile, with the same
// code. The box says that it was compiled again, and claims no difference.
TEST_F(OnlineWithKxcpu, MonitorAfterACompileOfTheSameTextSaysTheBlockWasCompiledAgain)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(cycle.messages().outcome().errors, 0);

    EXPECT_EQ(boxesOfMonitorAt(cycle, 5, "block_compiled_again_from_the_same_text"),
              std::vector<std::string>{"FB10 was compiled again since its last download: the test needs the FB10 "
                                       "compiled last in the controller. Download it again; where Download is greyed, "
                                       "compile this source first."});
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
}

// Compiled again but not downloaded: the controller still runs the earlier FB10, and the box says which block it is.
TEST_F(OnlineWithKxcpu, MonitoringABlockThatWasCompiledAgainButNotDownloadedNamesTheBlock)
{
    CMrvQuelleDoc* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(runPlantWithFB10CompiledAgain(opened));
    CMrvQuelleDoc& cycle = *opened;
    CRaVizControl& editor = editorOf(cycle);

    EXPECT_EQ(boxesOfMonitorAt(cycle, 5, "block_differs_from_compiled"),
              std::vector<std::string>{"FB10 was compiled again since its last download: the test needs the FB10 "
                                       "compiled last in the controller. Download it "
                                       "again; where Download is greyed, compile this source first."});
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
    EXPECT_FALSE(editor.GetReadOnly());
}

// Edits compiled and downloaded, never saved, then a power cut: the project and the controller hold an FB10 that no
// file and no window holds. Monitor says so, and shows no values beside lines that are not its code.
TEST_F(OnlineWithKxcpu, MonitorOfABlockCompiledFromATextLostWithItsWindowSaysSo)
{
    theSettings.SetDebugInfo(true);
    const HObject source = addSource("cycle", kPlant);
    CMrvQuelleDoc& cycle = open(source);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_NO_FATAL_FAILURE(compileFB10AgainWithoutADownload(cycle));
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kDownload));
    restartAfterCrash();

    CMrvQuelleDoc& again = open(source);
    EXPECT_EQ(boxesOfMonitorAt(again, 5, "monitor_of_a_block_of_a_lost_text"),
              std::vector<std::string>{"FB10 was compiled from a text of cycle that no file holds any more, not from "
                                       "the text that this window shows. A compile of cycle makes FB10 follow its "
                                       "file again: compile and download cycle to test its FB10."});
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
    EXPECT_EQ(valuesAt(again, 5), "");
}

// A line added to FB10 in the window, unsaved, while another program compiles and downloads the file without it; then
// the save. OB1's code is in the saved text, but one line lower than its compile read it: the test refuses it as it
// refuses FB10, whose code changed, and draws no value beside the lines.
TEST_F(OnlineWithKxcpu, ABlockWhoseLinesASaveMovedAfterAnotherProgramsCompileIsRefused)
{
    CMrvQuelleDoc* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(runThePlantWithALineTypedIntoFB10(addSource("cycle", kPlant), opened));
    CMrvQuelleDoc& cycle = *opened;
    ASSERT_EQ(test::runProgram({"tarvo", "compile", project.folder().string(), "cycle", "--debug-info"}).status, 0);
    ASSERT_EQ(tarvo({"download"}).status, 0);
    ASSERT_TRUE(run(command::kFileSave));
    ASSERT_FALSE(cycle.IsModified());

    const auto refusal = [](const char* block) {
        return fmt::format("{0} was compiled from a text of cycle that no file holds any more, not from the text that "
                           "this window shows. A compile of cycle makes {0} follow its file again: compile and "
                           "download cycle to test its {0}.",
                           block);
    };
    EXPECT_EQ(boxesOfMonitorAt(cycle, 10, "monitor_of_a_caller_whose_lines_a_save_moved"),
              std::vector<std::string>{refusal("OB1")});
    EXPECT_EQ(valuesAt(cycle, 9), "");
    EXPECT_EQ(boxesOfMonitorAt(cycle, 6, "monitor_of_a_block_compiled_before_the_save"),
              std::vector<std::string>{refusal("FB10")});
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
}

// A line added to FB10 in the window, compiled and downloaded unsaved, then a power cut. OB1's code is in the file,
// but one line higher than its compile read it: the opening names it beside FB10, and Monitor and the breakpoint test
// refuse it, with no value beside the lines and no halt.
TEST_F(OnlineWithKxcpu, ABlockWhoseLinesALostTextMovedIsToldAtTheOpeningAndRefusedByTheTest)
{
    const HObject source = addSource("cycle", kPlant);
    CMrvQuelleDoc* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(runThePlantWithALineTypedIntoFB10(source, opened));
    CMrvQuelleDoc& cycle = *opened;
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(cycle.messages().outcome().errors, 0);
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kDownload));
    restartAfterCrash();

    CMrvQuelleDoc& again = open(source);
    frame->show();
    settle();
    EXPECT_EQ(lastOutputLine(), "FB10 and OB1 were compiled from a text of cycle that no file holds any more: a "
                                "compile of cycle makes them follow its file again.");
    const std::string refusal = "OB1 was compiled from a text of cycle that no file holds any more, not from the text "
                                "that this window shows. A compile of cycle makes OB1 follow its file again: compile "
                                "and download cycle to test its OB1.";
    EXPECT_EQ(boxesOfMonitorAt(again, 9, "monitor_of_a_caller_whose_lines_a_lost_text_moved"),
              std::vector<std::string>{refusal});
    EXPECT_EQ(valuesAt(again, 8), "");
    if (frame->action(command::kMonitor)->isChecked()) {
        ASSERT_TRUE(run(command::kMonitor));
    }

    std::vector<std::string> told;
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    }});
    editorOf(again).SetCaretPos({9, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    EXPECT_TRUE(waitFor([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<std::string>{refusal});
    EXPECT_EQ(tarvo({"state"}).out, "run\n") << "no halt on lines that are not OB1's";
}

// Where no controller runs in this home, Monitor starts the home's first one; a block that the load then refuses
// leaves none running for nothing, and the next Monitor starts it as the first again.
TEST_F(OnlineWithKxcpu, AMonitorRefusedOnTheControllerThatItStartedLeavesNoneRunning)
{
    const auto runningController = [this] {
        const test::ProgramResult info = tarvo({"info"});
        return info.status == 0 ? std::stoi(info.out) : 0;
    };
    const host::ScopeGuard switchedOffAtTheEnd([&] { pid = runningController(); });
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_TRUE(run(command::kCompile));
    // Another program downloads the blocks and switches its controller off, as the workbench of another home does.
    ASSERT_EQ(tarvo({"download"}).status, 0);
    ASSERT_EQ(tarvo({"off"}).status, 0);
    ASSERT_NO_FATAL_FAILURE(compileFB10AgainWithoutADownload(cycle));

    for (const char* shot : {"monitor_refused_on_the_controller_it_started", "monitor_refused_again"}) {
        const size_t boxes = dialogTitles.size();
        EXPECT_EQ(boxesOfMonitorAt(cycle, 5, shot),
                  std::vector<std::string>{"FB10 was compiled again since its last download: the test needs the FB10 "
                                           "compiled last in the controller. Download it "
                                           "again; where Download is greyed, compile this source first."});
        ASSERT_TRUE(waitFor([&] { return cycle.testSession().testView() == nullptr; }));
        EXPECT_EQ(dialogTitles.size(), boxes + 1) << shot;
        EXPECT_EQ(runningController(), 0) << shot;
        EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), Not(::testing::HasSubstr("started one")));
    }
}

// Compiled and never downloaded: the box names the block and the way on, and the status line adds nothing.
TEST_F(OnlineWithKxcpu, MonitorOfABlockThatNoDownloadSentNamesItAndTheWayOnInItsBox)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& plant = openSource(kPlant);
    pid = controllerOf(project.folder().string());
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_TRUE(run(command::kCompile));

    EXPECT_EQ(boxesOfMonitorAt(plant, 5, "block_never_downloaded"),
              std::vector<std::string>{"FB10 has not been downloaded to the controller: download it with PLC > "
                                       "Download (where Download is greyed, compile this source first), then start "
                                       "the test again."});
    ASSERT_TRUE(waitFor([&] { return plant.testSession().testView() == nullptr; }));
    settle();
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), Not(::testing::HasSubstr("downloaded")));
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
}

// A test refused before it starts leaves the run-state pane as it was, also while its box is up: the pane never shows
// the state of a controller that no test watches.
TEST_F(OnlineWithKxcpu, ATestRefusedBeforeItStartsLeavesTheRunStatePaneAsItWasBehindItsBox)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    CRaVizControl& editor = editorOf(cycle);
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    ASSERT_TRUE(run(command::kEndTest));
    const QLabel* runState = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane);
    settle();
    const std::string before = runState->text().toStdString();
    ASSERT_EQ(before, "UNKNOWN");
    ASSERT_NO_FATAL_FAILURE(compileFB10AgainWithoutADownload(cycle));

    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    std::vector<std::string> told;
    // Last over a controller in STOP, which a pane that took the opened pane for a running test would show as RUN.
    for (const auto& [start, inStop] : {std::pair{command::kMonitor, false}, std::pair{command::kBreakpointTest, false},
                                        std::pair{command::kMonitor, true}}) {
        if (inStop) {
            ASSERT_EQ(tarvo({"stop"}).status, 0);
        }
        told.clear();
        std::string behindTheBox;
        answerDialogs({[&](QDialog& dialog) {
            told.push_back(boxText(dialog));
            // The panes follow the states whenever the activation moves, as it does under a window manager when the
            // box comes up.
            settle();
            frame->refreshCommandStates();
            behindTheBox = runState->text().toStdString();
            shoot(*frame, start == command::kMonitor ? "run_state_behind_a_refused_monitor"
                                                     : "run_state_behind_a_refused_breakpoint_test");
            dialog.accept();
        }});
        ASSERT_TRUE(run(start));
        ASSERT_TRUE(waitFor([&] { return !told.empty() && cycle.testSession().testView() == nullptr; }));
        settle();
        ASSERT_EQ(told.size(), 1u) << start;
        EXPECT_TRUE(told[0].starts_with("FB10 was compiled again since its last download")) << told[0];
        EXPECT_EQ(behindTheBox, before) << start << (inStop ? " in STOP" : "");
        EXPECT_EQ(runState->text().toStdString(), before) << start;
    }
    EXPECT_EQ(tarvo({"state"}).out, "stop\n");
}

// A breakpoint test refused before it starts leaves the user's breakpoints as they were: once the block is downloaded,
// the same command halts where they were set.
TEST_F(OnlineWithKxcpu, ARefusedBreakpointTestKeepsTheBreakpoints)
{
    CMrvQuelleDoc* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(runPlantWithFB10CompiledAgain(opened));
    CMrvQuelleDoc& cycle = *opened;
    CRaVizControl& editor = editorOf(cycle);
    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_EQ(breakpointDots(cycle), std::vector<int>{5});

    std::vector<std::string> told;
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return !told.empty() && cycle.testSession().testView() == nullptr; }));
    settle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("FB10 was compiled again since its last download")) << told[0];
    EXPECT_FALSE(frame->action(command::kBreakpointTest)->isChecked());
    EXPECT_EQ(breakpointDots(cycle), std::vector<int>{5});

    answerDialogs(std::vector(2, yesNoting(told)));
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_TRUE(run(command::kBreakpointTest));
    EXPECT_TRUE(haltsAt(cycle.testSession(), 5));
}

// The same when a make compiled the block last: the source's window, which has not compiled it, offers no Download,
// and the box names the way that it does offer, which then monitors the block.
TEST_F(OnlineWithKxcpu, MonitoringABlockThatAMakeCompiledAgainNamesWhatTheSourcesWindowOffers)
{
    theSettings.SetDebugInfo(true);
    theSettings.SetOverwrite(true);
    const HObject source = addSource("cycle", kPlant);
    ASSERT_NO_FATAL_FAILURE(compileAndDownloadTheMakeOfCycle());
    pid = controllerOf(project.folder().string());
    ASSERT_EQ(tarvo({"set", "MW4=3"}).status, 0);
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_TRUE(run(command::kCompile));

    CMrvQuelleDoc& cycle = open(source);
    ASSERT_FALSE(isEnabled(command::kDownload));
    EXPECT_EQ(boxesOfMonitorAt(cycle, 5, "block_differs_from_the_make_compiled"),
              std::vector<std::string>{"FB10 was compiled again since its last download: the test needs the FB10 "
                                       "compiled last in the controller. Download it "
                                       "again; where Download is greyed, compile this source first."});
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());

    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(isEnabled(command::kDownload));
    ASSERT_TRUE(run(command::kDownload));
    editorOf(cycle).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(waitFor([&] { return valuesAt(cycle, 5) == "y = 4     , x = 3     "; })) << valuesAt(cycle, 5);
}

// With "Overwrite existing blocks without asking", neither the compile nor the download asks: the box of the window
// under test is then the one word of its block's replacement.
TEST_F(OnlineWithKxcpu, ABlockUnderTestReplacedWithoutAskingIsToldByTheBoxOfItsWindow)
{
    theSettings.SetDebugInfo(true);
    theSettings.SetOverwrite(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    openSource(kOtherFb10, "fb10b");
    std::vector<std::string> told;
    const CMrvQuelleDoc* inFront = nullptr;
    dialogTitles.clear();
    answerDialogs({notingTheWindowInFront(told, inFront, "replaced_without_asking_test_ended")});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_TRUE(waitFor([&] { return cycle.testSession().testView() == nullptr; }));
    EXPECT_EQ(told, std::vector<std::string>{"FB10 on the controller was replaced by a download from the source fb10b. "
                                             "The test of FB10 in this window has ended." +
                                             std::string(kTestAgain)});
    EXPECT_EQ(inFront, &cycle);
    EXPECT_EQ(dialogTitles.size(), 1u) << "no question before the box";
}

// A breakpoint test that waits, the controller running on, ends with the box when another source's download replaces
// its block, asked or not; its breakpoint would never halt again.
TEST_F(OnlineWithKxcpu, AWaitingBreakpointTestEndsWithTheBoxWhenAnotherSourceReplacesItsBlock)
{
    replaceTheBlockOfAWaitingBreakpointTest(true);
}

TEST_F(OnlineWithKxcpu, AWaitingBreakpointTestEndsWithTheBoxWhenItsBlockIsReplacedWithoutAsking)
{
    replaceTheBlockOfAWaitingBreakpointTest(false);
}

// A Monitor that ended with a lost controller leaves the run-state pane at UNKNOWN; once a download has reached the new
// controller, which no test watches, the pane is empty again as before the first test.
TEST_F(OnlineWithKxcpu, TheRunStatePaneForgetsTheLostControllerOnceADownloadReachesTheNewOne)
{
    std::vector<std::string> told;
    ASSERT_NO_FATAL_FAILURE(loseTheControllerOfTheMonitoredPlant([this] { ASSERT_TRUE(killController()); }, told));

    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(runStateShown(), "");
    EXPECT_EQ(
        told.back(),
        "The controller was lost. A new one has started, with the blocks of the station, its data blocks at their "
        "start values and the rest of the memory zero; it stands in STOP: PLC > Operating Mode, Run, runs it.");
    pid = std::stoi(tarvo({"info"}).out);
    EXPECT_EQ(tarvo({"state"}).out, "stop\n");
}

// Monitor again after a lost controller starts a new one, in STOP, with the box that says so; the names stand without
// values, and the status bar says why and the way on, as after a stop by another program.
TEST_F(OnlineWithKxcpu, AMonitorThatReplacesALostControllerSaysThatTheNewOneStandsInStop)
{
    std::vector<std::string> told;
    ASSERT_NO_FATAL_FAILURE(loseTheControllerOfTheMonitoredPlant([this] { ASSERT_TRUE(killController()); }, told));
    CMrvQuelleDoc& cycle = *theSourceDocuments.front();
    // The box is read for a while: what the new controller tells meanwhile comes while it is up.
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        QTest::qWait(1500);
        dialog.accept();
    }});
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const auto saysStop = [&] { return status().starts_with("The controller is in STOP, so Monitor"); };
    editorOf(cycle).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(waitFor(saysStop)) << status();
    shoot(*frame, "monitor_after_a_lost_controller");
    EXPECT_THAT(told.back(), testing::StartsWith("The controller was lost. A new one has started"));
    EXPECT_EQ(valuesAt(cycle, 5).find("16#"), std::string::npos) << valuesAt(cycle, 5);
    pid = std::stoi(tarvo({"info"}).out);
    ASSERT_EQ(tarvo({"run"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return !saysStop(); })) << status();
}

// A download into a controller that was lost replaces it, as the other commands do, and says so in a box; the new one
// starts with the station's blocks, the download's among them, and the output line says that too.
TEST_F(OnlineWithKxcpu, ADownloadIntoALostControllerSaysSoAndTheNewOneHoldsTheBlocks)
{
    openSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_TRUE(killController());
    std::vector<std::string> told;
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        shoot(dialog, "download_into_lost_controller");
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(told,
              std::vector<std::string>{
                  "The controller was lost. A new one has started, with the blocks of the station, its data blocks at "
                  "their start values and the rest of the memory zero; it stands in STOP: PLC > Operating Mode, "
                  "Run, runs it."});
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them. The controller "
              "stays in STOP and runs them once it is started: PLC > Operating Mode, Run.");
    pid = std::stoi(tarvo({"info"}).out);
    EXPECT_EQ(tarvo({"state"}).out, "stop\n");
    ASSERT_EQ(tarvo({"set", "MW4=3"}).status, 0);
    ASSERT_EQ(tarvo({"run"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return tarvo({"get", "DB10.DBW2"}).out == "DB10.DBW2 = 16#0004\n"; }));
}

// A make file's compile of an open source, downloaded by the make, is the block that monitoring in the source's window
// then watches: its values follow the controller.
TEST_F(OnlineWithKxcpu, MonitoringAfterAMakesDownloadFollowsTheController)
{
    theSettings.SetDebugInfo(true);
    theSettings.SetOverwrite(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_NO_FATAL_FAILURE(compileAndDownloadTheMakeOfCycle());

    cycle.GetSourceView()->frame()->activateFrame();
    const auto marks = [&] { return valuesAt(cycle, 5); };
    editorOf(cycle).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return marks() == "y = 4     , x = 3     "; })) << marks();
    ASSERT_EQ(tarvo({"set", "MW4=5"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return marks() == "y = 6     , x = 5     "; })) << marks();
}

// A make compiles the source under test as the source's own Compile would not: the test goes on against what the
// controller holds, and the make's download that replaces the block ends it, asked first and told after, with the
// make file named as the download's origin, and no value stays beside the lines as if it were live.
/// The window, without edits, shows the text that the download's compile read, its own or the one that another program
/// wrote into its file: a test takes it up as it is.
constexpr const char* kTestsAgainAsTheFileHoldsIt =
    " That download sent what the saved text of this window compiles to: Monitor or Debug > Breakpoints Active tests "
    "it again here, with no compile and no download.";

// Asked or not: with "Overwrite existing blocks without asking" on, the box names the make file all the same. The make
// compiled the text that the window shows, so the box names Monitor as the way back to the test, and Monitor then
// watches the block again with no compile and no download.
class AMakeThatReplacesTheBlockUnderTest : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {};

TEST_P(AMakeThatReplacesTheBlockUnderTest, EndsItsTestWithTheBoxThatNamesTheMakeFile)
{
    const bool withoutAsking = GetParam();
    theSettings.SetDebugInfo(true);
    addSource("broken", "FUNCTION FC5 : VOID\nBEGIN\n    MW0 := undeclared;\nEND_FUNCTION\n");
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    ASSERT_FALSE(host::replaceFile(objapi::fileOf(makeFile), "cycle\nbroken\n"));
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    const auto marks = [&] { return valuesAt(cycle, 5); };

    CMrvQuelleDoc& make = open(makeFile);
    std::vector<std::string> told;
    const auto yes = yesNoting(told);
    answerDialogs({yes, yes, yes, yes, yes, yes});
    for (int compile = 0; compile < 2; ++compile) {
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_GT(make.messages().outcome().errors, 0);
    }
    ASSERT_EQ(tarvo({"set", "MW4=5"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return marks() == "y = 6     , x = 5     "; })) << marks();

    theSettings.SetOverwrite(withoutAsking);
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_TRUE(waitFor([&] { return cycle.testSession().testView() == nullptr; }));
    ASSERT_FALSE(told.empty());
    if (!withoutAsking)
        EXPECT_EQ(told.front(), "The controller holds FB10 already, and FB10 is under test in the window of cycle: "
                                "that test ends when it is replaced. Replace it? No: nothing is downloaded. To keep "
                                "FB10 and download the others, use PLC > Download Selection.");
    else
        EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back(), std::string("FB10 on the controller was replaced by a download from the make file all. "
                                       "The test of FB10 in this window has ended.") +
                               kTestsAgainAsTheFileHoldsIt);

    ASSERT_EQ(tarvo({"set", "MW4=7"}).status, 0);
    for (int i = 0; i < 30; ++i)
        settle();
    EXPECT_EQ(marks(), "");
    EXPECT_FALSE(editorOf(cycle).GetReadOnly());
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
    shoot(*frame, "make_replaced_block_test_ended");

    told.clear();
    viewOf(cycle).frame()->activateFrame();
    settle();
    editorOf(cycle).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(waitFor([&] { return marks() == "y = 8     , x = 7     "; })) << marks();
    EXPECT_EQ(told, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, AMakeThatReplacesTheBlockUnderTest, testing::Bool(),
                         namedByTheCase("WithoutAsking", "AfterTheQuestion"));

// Another program writes the file of a source under test; the window keeps its text while the test runs, and takes
// the file's text as the test ends, before the person edits the old one.
TEST_F(OnlineWithKxcpu, EndTestTakesTheTextThatAnotherProgramWroteDuringTheTest)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    const std::string file = cycle.GetPath().GetName();
    const std::string written = "// another program's line\n" + std::string(kPlant);
    cycle.file().ReleaseFileLock();
    host::replaceFile(file, written);
    viewOf(cycle).frame()->activateFrame();
    settle();
    ASSERT_EQ(host::fromWide(editorOf(cycle).GetText()), kPlant) << "kept while the test runs";
    ASSERT_TRUE(run(command::kEndTest));
    settle();
    EXPECT_EQ(host::fromWide(editorOf(cycle).GetText()), written);
    EXPECT_FALSE(editorOf(cycle).GetReadOnly());
    EXPECT_FALSE(cycle.IsModified());
}

// A source that another workbench holds for writing opens read-only here; its test, ended, leaves it read-only, so that
// nothing is typed into a text that could only be saved under another name.
TEST_F(OnlineWithKxcpu, EndTestLeavesReadOnlyAWindowThatMayNotWriteItsSource)
{
    theSettings.SetDebugInfo(true);
    const HObject source = addSource("cycle", kPlant);
    const host::FileDescriptor otherWorkbench = host::lockFile(objapi::fileOf(source), host::LockWait::FailIfHeld);
    ASSERT_TRUE(otherWorkbench);
    answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
    CMrvQuelleDoc& cycle = open(source);
    settle();
    ASSERT_TRUE(editorOf(cycle).GetReadOnly());
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    ASSERT_TRUE(run(command::kEndTest));
    settle();
    EXPECT_TRUE(editorOf(cycle).GetReadOnly());
    editorOf(cycle).SetCaretPos({1, 1});
    test::typeInto(*frame, "x");
    settle();
    EXPECT_FALSE(cycle.IsModified());
    EXPECT_EQ(host::fromWide(editorOf(cycle).GetText()), kPlant);
}

// Another program changes the file of a source under test, and a make lists it: the window keeps the text that its
// values stand beside, and the make leaves the source out with its reason until the test has ended.
TEST_F(OnlineWithKxcpu, AMakeLeavesTheChangedFileOfASourceUnderTestUntilTheTestEnds)
{
    theSettings.SetDebugInfo(true);
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    ASSERT_FALSE(host::replaceFile(objapi::fileOf(makeFile), "cycle\n"));
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    const std::string shownBefore = host::fromWide(editorOf(cycle).GetText());
    const std::string file = cycle.GetPath().GetName();
    constexpr std::string_view kInserted = "// another program's line\n";
    cycle.file().ReleaseFileLock();
    host::replaceFile(file, std::string(kInserted) + host::readFile(file).value_or(""));

    CMrvQuelleDoc& make = open(makeFile);
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    const CToolError& list = frame->outputBar().messageList();
    std::vector<std::string> shown;
    for (int row = 0; row < list.count(); ++row)
        shown.push_back(list.item(row)->text().toStdString());
    EXPECT_THAT(shown, testing::Contains(testing::HasSubstr(
                           "cycle was not compiled: another program changed its file while the source is under test")));
    EXPECT_EQ(make.messages().outcome().errors, 1);
    EXPECT_EQ(host::fromWide(editorOf(cycle).GetText()), shownBefore);
    ASSERT_EQ(tarvo({"set", "MW4=5"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return valuesAt(cycle, 5) == "y = 6     , x = 5     "; })) << valuesAt(cycle, 5);
    shoot(*frame, "make_leaves_file_of_source_under_test");

    viewOf(cycle).frame()->activateFrame();
    ASSERT_TRUE(run(command::kEndTest));
    viewOf(make).frame()->activateFrame();
    answerDialogs({answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(make.messages().outcome().errors, 0);
    EXPECT_TRUE(host::fromWide(editorOf(cycle).GetText()).starts_with(kInserted));
}

// The same for a waiting breakpoint test: the make's download after Yes to All ends it with the box.
TEST_F(OnlineWithKxcpu, AMakeThatReplacesTheBlockOfAWaitingBreakpointTestEndsItWithTheBox)
{
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    ASSERT_FALSE(host::replaceFile(objapi::fileOf(makeFile), "cycle\n"));
    CMrvQuelleDoc& cycle = openSource(kWaitingPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(waitAtABreakpointThatNeverHalts(cycle));

    open(makeFile);
    std::vector<std::string> told;
    const auto yes = yesNoting(told);
    answerDialogs({yes, yes, yes, yes, yes, yes});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_TRUE(waitFor([&] { return cycle.testSession().testView() == nullptr; }));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), std::string("FB10 on the controller was replaced by a download from the make file all. "
                                       "The test of FB10 in this window has ended.") +
                               kTestsAgainAsTheFileHoldsIt);
}

/// A breakpoint test without a breakpoint has nothing on the controller that hears of a replacement: it ends with the
/// box all the same, whether another program replaces its block, a breakpoint is set just after that, or a make's
/// download replaces it after Yes to All.
class ReplacedUnderAnEmptyBreakpointTest : public OnlineWithKxcpu {
protected:
    void SetUp() override
    {
        OnlineWithKxcpu::SetUp();
        theSettings.SetDebugInfo(true);
        cycle = &openSource(kWaitingPlant, "cycle");
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        ASSERT_TRUE(run(command::kBreakpointTest));
        settle();
        ASSERT_TRUE(frame->action(command::kBreakpointTest)->isChecked());
        answerDialogs({yesNoting(told), yesNoting(told), yesNoting(told)});
    }

    /// Another program puts statements at the head of FB10's body, compiles the source and downloads it.
    void replaceByTarvo()
    {
        std::string text = kWaitingPlant;
        text.insert(text.find("  IF"), "  y := 0;\n  y := 1;\n");
        ASSERT_FALSE(host::replaceFile(cycle->GetPath().GetName(), text));
        ASSERT_EQ(test::runProgram({"tarvo", "compile", "--debug-info", project.folder().string(), "cycle"}).status, 0);
        ASSERT_EQ(tarvo({"download"}).status, 0);
    }

    /// `by` names who made the download, as the box says it: another program, of this window's own source, unless
    /// another window did. Either compiled the text that the window shows.
    void expectEndedWithTheBox(const std::string& by = "another program's download of the source cycle")
    {
        EXPECT_TRUE(waitFor([&] { return cycle->testSession().testView() == nullptr; }));
        EXPECT_THAT(told, Contains("FB10 on the controller was replaced by " + by +
                                   ". The test of FB10 in this window has ended." + kTestsAgainAsTheFileHoldsIt));
        cycle->GetSourceView()->frame()->activateFrame();
        settle();
        EXPECT_FALSE(frame->action(command::kBreakpointTest)->isChecked());
        EXPECT_FALSE(isEnabled(command::kEndTest));
    }

    CMrvQuelleDoc* cycle = nullptr;
    std::vector<std::string> told;
};

TEST_F(ReplacedUnderAnEmptyBreakpointTest, ByAnotherProgram)
{
    ASSERT_NO_FATAL_FAILURE(replaceByTarvo());
    expectEndedWithTheBox();
}

TEST_F(ReplacedUnderAnEmptyBreakpointTest, ByAnotherProgramJustBeforeABreakpointIsSet)
{
    ASSERT_NO_FATAL_FAILURE(replaceByTarvo());
    editorOf(*cycle).SetCaretPos({6, 1});
    run(command::kToggleBreakpoint);
    expectEndedWithTheBox();
}

TEST_F(ReplacedUnderAnEmptyBreakpointTest, ByAMakeAfterYesToAll)
{
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    ASSERT_FALSE(host::replaceFile(objapi::fileOf(makeFile), "cycle\n"));
    open(makeFile);
    answerDialogs({yesNoting(told), yesNoting(told), yesNoting(told), yesNoting(told), yesNoting(told)});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    expectEndedWithTheBox("a download from the make file all");
}

constexpr std::string_view kCallsTwoFunctions = R"(FUNCTION FC10 : INT
VAR_INPUT a : INT; END_VAR
BEGIN
  FC10 := a + 1;
END_FUNCTION
FUNCTION FC11 : INT
VAR_INPUT a : INT; END_VAR
BEGIN
  FC11 := a * 2;
END_FUNCTION
FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; z : INT; END_VAR
BEGIN
  y := FC10(a := x);
  z := FC11(a := x);
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := WORD_TO_INT(MW4));
END_ORGANIZATION_BLOCK
)";

/// The breakpoint test of FB10 stepped into FC10 and FC11, which opened their block windows in the same test view; its
/// breakpoint deleted, the controller runs on. One download replaces all three blocks, by another program or by a
/// make: the test ends with one box that names each, not one box per block.
class ReplacedAfterStepsIntoTwoFunctionsTest : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {};

TEST_P(ReplacedAfterStepsIntoTwoFunctionsTest, EndsWithOneBoxNamingEachBlock)
{
    const bool byMake = GetParam();
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& conv = openSource(kCallsTwoFunctions, "conv");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const TestSession& session = conv.testSession();
    CRaVizControl& editor = editorOf(conv);
    ASSERT_TRUE(haltAtANewBreakpoint(editor, session, 15));
    const auto stepTo = [&](CommandId step, int32_t line) { return run(step) && haltsAt(session, line); };
    ASSERT_TRUE(stepTo(command::kStepInto, 4));
    ASSERT_TRUE(stepTo(command::kStepOver, 5));
    ASSERT_TRUE(stepTo(command::kStepOver, 16));
    ASSERT_TRUE(stepTo(command::kStepInto, 9));
    ASSERT_TRUE(stepTo(command::kStepOver, 10));
    ASSERT_TRUE(stepTo(command::kStepOver, 17));
    editor.SetCaretPos({15, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kResume));
    ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; })) << tarvo({"state"}).out;
    for (int tick = 0; tick < 30; ++tick)
        settle();

    // The pointer rests on the greyed Undo button, whose prompt says why it is greyed.
    QWidget* undo = nullptr;
    for (QObject* shown : frame->action(command::kUndo)->associatedObjects()) {
        if (auto* button = qobject_cast<QToolButton*>(shown))
            undo = button;
    }
    ASSERT_NE(undo, nullptr);
    const std::string underTest = "The source is under test: end the test first with Debug > End Test.";
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    if (!byMake) {
        QTest::mouseMove(undo);
        ASSERT_TRUE(waitFor([&] { return status() == underTest; })) << status();
    }

    std::vector<std::string> told;
    answerDialogs(std::vector(8, yesNoting(told)));
    std::string text(kCallsTwoFunctions);
    text.replace(text.find("a + 1"), 5, "a + 2");
    if (byMake) {
        // A window under test keeps its text, and a make leaves out its changed file: the make compiles a copy.
        addSource("conv2", text);
        open(addMakeFile("conv2\n"));
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
    } else {
        ASSERT_FALSE(host::replaceFile(conv.GetPath().GetName(), text));
        ASSERT_EQ(test::runProgram({"tarvo", "compile", "--debug-info", project.folder().string(), "conv"}).status, 0);
        ASSERT_EQ(tarvo({"download"}).status, 0);
    }
    EXPECT_TRUE(waitFor([&] { return session.testView() == nullptr; }));
    for (int tick = 0; tick < 30; ++tick)
        settle();
    const std::string by =
        byMake ? "a download from the make file all" : "another program's download of the source conv";
    const std::string ended = "FB10, FC10 and FC11 on the controller were replaced by " + by +
                              ". The test of FB10, FC10 and FC11 in this window has ended." +
                              (byMake ? "" : kTestsAgainAsTheFileHoldsIt);
    std::erase_if(told, [](const std::string& box) { return box.find("has ended") == std::string::npos; });
    EXPECT_EQ(told, std::vector<std::string>{ended});
    if (!byMake) {
        conv.GetSourceView()->frame()->activateFrame();
        // The bar says why Undo is greyed now, unless the window's taking of the file's new text, as the test ended,
        // is what it tells last; never another command's prompt.
        const std::string reloaded = "conv had been changed on disk by another program: the window now shows the text "
                                     "of the file.";
        EXPECT_TRUE(waitFor([&] { return status() == "There is no edit to undo." || status() == reloaded; }))
            << status();
    }
}

INSTANTIATE_TEST_SUITE_P(ByAnotherProgramOrAMake, ReplacedAfterStepsIntoTwoFunctionsTest, testing::Bool());

/// The caller's breakpoint test stepped into FB10 of the source valve, which the step opened; the caller's breakpoint
/// deleted, the controller runs on from valve's window. Another program's download then replaces FB10, and OB1 with
/// it or not: valve's test ends at once, and one box names each replaced block of the two windows' test, and the
/// window of each.
class ReplacedAfterAStepIntoAnotherSourceTest : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {};

TEST_P(ReplacedAfterAStepIntoAnotherSourceTest, EndsTheCalleesTestInTheSameBox)
{
    const bool callerToo = GetParam();
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valve = nullptr;
    ASSERT_NO_FATAL_FAILURE(stepIntoTheValve(caller, valve));
    ASSERT_NO_FATAL_FAILURE(resumeInValveWithoutTheCallersBreakpoint(*caller, *valve));
    std::vector<std::string> told;
    answerDialogs(std::vector(4, yesNoting(told)));
    std::vector<std::string> args{"tarvo", "compile", "--debug-info", project.folder().string(), "valve"};
    if (callerToo)
        args.push_back("main");
    ASSERT_EQ(test::runProgram(args).status, 0);
    ASSERT_EQ(tarvo({"download"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return valve->testSession().testView() == nullptr; }));
    EXPECT_EQ(caller->testSession().testView() == nullptr, callerToo);
    for (int tick = 0; tick < 30; ++tick)
        settle();
    const std::string valveFirst = "FB10 on the controller was replaced by another program's download of the source "
                                   "valve. The test of FB10 in this window has ended.";
    // The download sent what the windows' own texts compile to: a test takes it up again with no compile.
    const std::string testAgain = " That download sent what the saved text of this window compiles to: Monitor or "
                                  "Debug > Breakpoints Active tests it again here, with no compile and no download.";
    // With both replaced, the one box stands over the window that heard of the download first, which the timing
    // decides, and names the other window's test after its own.
    const std::string callerFirst = "OB1 on the controller was replaced by another program's download of the source "
                                    "main. The test of OB1 in this window has ended. The same holds for FB10: its "
                                    "test in the window of valve has ended." +
                                    testAgain;
    const std::string bothValveFirst =
        valveFirst + " The same holds for OB1: its test in the window of main has ended." + testAgain;
    ASSERT_EQ(told.size(), 1u);
    if (callerToo)
        EXPECT_TRUE(told.front() == callerFirst || told.front() == bothValveFirst) << told.front();
    else
        EXPECT_EQ(told.front(), valveFirst + testAgain);
    viewOf(*valve).frame()->activateFrame();
    settle();
    EXPECT_FALSE(frame->action(command::kBreakpointTest)->isChecked());
    EXPECT_FALSE(isEnabled(command::kResume));
    shoot(*frame, callerToo ? "callee_replaced_with_its_caller" : "callee_replaced_alone");
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, ReplacedAfterAStepIntoAnotherSourceTest, testing::Bool(),
                         namedByTheCase("WithItsCaller", "Alone"));

// Another program's download that replaces the block under Monitor ends the test with the box in the window; tarvo
// says so on the shell too, naming the block and the window, and the window's status line no longer says that the
// controller holds what this window downloaded. Before, tarvo said nothing, and the status line kept the claim. The
// source's name is converted for the shell, as tarvo's other lines are.
TEST_F(OnlineWithKxcpu, AnotherProgramsDownloadThatEndsAMonitorSaysSoOnTheShellAndInTheStatusLine)
{
    theSettings.SetDebugInfo(true);
    theSettings.SetOverwrite(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "Pumpe N\xF6rd");
    const std::string name = "Pumpe N\u00F6rd";
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    const std::string downloaded = frame->statusBar()->currentMessage().toStdString();
    ASSERT_THAT(downloaded, testing::HasSubstr("its controller has loaded them"));
    const auto marks = [&] { return valuesAt(cycle, 5); };
    editorOf(cycle).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return marks() == "y = 4     , x = 3     "; })) << marks();

    std::vector<std::string> told;
    answerDialogs({yesNoting(told)});
    ASSERT_EQ(test::runProgram({"tarvo", "compile", "--debug-info", project.folder().string(), name}).status, 0);
    const test::ProgramResult replaced = tarvo({"download"});
    EXPECT_EQ(replaced.status, 0);
    EXPECT_THAT(replaced.err, testing::HasSubstr("tarvo: the download replaced FB10 on the controller, which ended its "
                                                 "test in the workbench's window of " +
                                                 name + "; it was compiled from the saved text of " + name +
                                                 ", so where that window shows that text, Monitor there tests it "
                                                 "again with no compile and no download; else compile it there and "
                                                 "download it from that window\n"));
    EXPECT_TRUE(waitFor([&] { return cycle.testSession().testView() == nullptr; }));
    EXPECT_THAT(told, Contains(testing::HasSubstr("replaced by another program's download of the source " + name)));
    cycle.GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_NE(frame->statusBar()->currentMessage().toStdString(), downloaded);
    shoot(*frame, "download_words_gone_after_another_programs_download");

    // A download that ends no test says nothing of one.
    ASSERT_EQ(test::runProgram({"tarvo", "compile", "--debug-info", project.folder().string(), name}).status, 0);
    EXPECT_THAT(tarvo({"download"}).err, testing::Not(testing::HasSubstr("ended")));
}

// The caller and valve are monitored each in its own window, the caller in front; a make's download replaces the
// blocks of both, asked with Yes to All or, with "Overwrite existing blocks without asking" on, not asked. Both tests
// end, told once: one box over the window that heard first, which names the test in the other window by that
// window's source. Before, each window brought a box of its own that said "in this window".
class AMakesDownloadThatEndsTwoTests : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {};

TEST_P(AMakesDownloadThatEndsTwoTests, SaysSoInOneBoxOverTheWindowThatHeardFirst)
{
    const bool withoutAsking = GetParam();
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valve = nullptr;
    ASSERT_NO_FATAL_FAILURE(monitorValveBesideItsCaller(caller, valve));
    editorOf(*caller).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return !valuesAt(*caller, 3).empty(); }));

    theSettings.SetOverwrite(withoutAsking);
    expectAMakesDownloadToEndBothInOneBox(*caller, *valve, "main\nvalve\n", "make_ended_two_tests");
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, AMakesDownloadThatEndsTwoTests, testing::Bool(),
                         namedByTheCase("WithoutAsking", "AfterYesToAll"));

// However narrow the values pane, what it shows of a line is the line's start up to a whole name or value, then a mark
// that it goes on: never a value cut between its digits, which reads as another number.
TEST_F(OnlineWithKxcpu, ANarrowValuesPaneNeverCutsAValueBetweenItsDigits)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valve = nullptr;
    ASSERT_NO_FATAL_FAILURE(monitorValveBesideItsCaller(caller, valve));
    viewOf(*valve).frame()->activateFrame();
    const std::u16string whole = editorOf(*valve).GetDebugView().GetLineText(5);
    ASSERT_NE(whole.find(u" = "), std::u16string::npos);
    auto& pane = dynamic_cast<editor::ValuePane&>(editorOf(*valve).GetDebugView());
    auto& split = dynamic_cast<QSplitter&>(editorOf(*valve));
    bool cut = false;
    for (int wide = 80; wide < 600; wide += 5) {
        const int all = split.width();
        split.setSizes({all - wide, wide});
        settle();
        const std::u16string shown = pane.ShownLineText(5);
        SCOPED_TRACE(fmt::format("{} pixels: {}", pane.width(), host::fromWide(shown)));
        if (shown == whole)
            continue;
        if (!cut)
            shoot(*frame, "narrow_values_pane");
        cut = true;
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(shown.back(), u'\u2026');
        const std::u16string start = shown.substr(0, shown.size() - 1);
        ASSERT_TRUE(whole.starts_with(start));
        EXPECT_TRUE(start.empty() || start.back() == u' ' || whole[start.size()] == u' ');
    }
    EXPECT_TRUE(cut);
}

// The same test, its callee's window opened by the step, ended by a make's download of both sources: the box names
// each block with the window it was tested in, not both "in this window".
TEST_F(OnlineWithKxcpu, AMakeThatReplacesACallerAndTheCalleeItSteppedIntoNamesTheWindowOfEach)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valve = nullptr;
    ASSERT_NO_FATAL_FAILURE(stepIntoTheValve(caller, valve));
    ASSERT_NO_FATAL_FAILURE(resumeInValveWithoutTheCallersBreakpoint(*caller, *valve));
    expectAMakesDownloadToEndBothInOneBox(*caller, *valve, "valve\nmain\n", "make_replaced_callee_and_caller");
}

// A step into a monitored source ends its monitoring: the test that the step took it into still hears, after Resume,
// of a download that replaces its block, and Monitor takes the block up again.
TEST_F(OnlineWithKxcpu, ABlockSteppedIntoWhileMonitoredStillEndsItsTestWhenReplaced)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valve = nullptr;
    ASSERT_NO_FATAL_FAILURE(monitorValveBesideItsCaller(caller, valve));
    ASSERT_NO_FATAL_FAILURE(haltAtTheCall(*caller));
    ASSERT_TRUE(run(command::kStepInto));
    ASSERT_TRUE(waitFor([&] { return valve->testSession().onlinePosition().firstLine == 5; }));
    ASSERT_NO_FATAL_FAILURE(resumeInValveWithoutTheCallersBreakpoint(*caller, *valve));
    replaceValveAsShownAndMonitorItAgain(*valve);
}

// Another program compiles the text that a monitored window shows and downloads it: the test ends, and both the box and
// tarvo say that Monitor tests the block again with no compile and no download, which it does.
TEST_F(OnlineWithKxcpu, AnotherProgramsDownloadOfTheTextShownSaysThatMonitorTestsItAgain)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valve = nullptr;
    ASSERT_NO_FATAL_FAILURE(monitorValveBesideItsCaller(caller, valve));
    EXPECT_THAT(replaceValveAsShownAndMonitorItAgain(*valve),
                testing::HasSubstr("tarvo: the download replaced FB10 on the controller, which ended its test in the "
                                   "workbench's window of valve; it was compiled from the saved text of valve, so "
                                   "where that window shows that text, Monitor there tests it again with no compile "
                                   "and no download; else compile it there and download it from that window\n"));
}

// Another program writes a new text into the file of the monitored window, compiles and downloads it: the window,
// without edits of its own, takes that text up as the test ends, so the box says that Monitor tests it again, and it
// does, with no compile and no download here.
TEST_F(OnlineWithKxcpu, AnotherProgramsDownloadOfTheFilesNewTextSaysThatMonitorTestsItAgain)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valve = nullptr;
    ASSERT_NO_FATAL_FAILURE(monitorValveBesideItsCaller(caller, valve));
    const std::string file = valve->GetPath().GetName();
    const std::string written = host::fromWide(editorOf(*valve).GetText());
    const size_t plusOne = written.find("x + 1");
    ASSERT_NE(plusOne, std::string::npos);
    valve->file().ReleaseFileLock();
    ASSERT_FALSE(host::replaceFile(file, std::string(written).replace(plusOne, 5, "x + 2")));
    std::vector<std::string> told;
    answerDialogs(std::vector(4, yesNoting(told)));
    ASSERT_EQ(test::runProgram({"tarvo", "compile", "--debug-info", project.folder().string(), "valve"}).status, 0);
    ASSERT_EQ(tarvo({"download"}).status, 0);
    ASSERT_TRUE(waitFor([&] { return valve->testSession().testView() == nullptr; }));
    for (int tick = 0; tick < 30; ++tick)
        settle();
    EXPECT_EQ(told, std::vector<std::string>{"FB10 on the controller was replaced by another program's download of the "
                                             "source valve. The test of FB10 in this window has ended. That download "
                                             "sent what the saved text of this window compiles to: Monitor or Debug > "
                                             "Breakpoints Active tests it again here, with no compile and no "
                                             "download."});
    viewOf(*valve).frame()->activateFrame();
    settle();
    ASSERT_THAT(host::fromWide(editorOf(*valve).GetText()), testing::HasSubstr("x + 2"));
    editorOf(*valve).SetCaretPos({5, 1});
    EXPECT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(waitFor([&] { return !valuesAt(*valve, 5).empty(); }));
}

// The same text compiled by the other program without debug information is no block that Monitor takes up: box and
// tarvo send the person to a compile in the window, as for any other program's download.
TEST_F(OnlineWithKxcpu, AnotherProgramsDownloadOfTheTextShownWithoutDebugInformationSendsToACompileHere)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valve = nullptr;
    ASSERT_NO_FATAL_FAILURE(monitorValveBesideItsCaller(caller, valve));
    std::vector<std::string> told;
    answerDialogs(std::vector(4, yesNoting(told)));
    ASSERT_EQ(test::runProgram({"tarvo", "compile", project.folder().string(), "valve"}).status, 0);
    const test::ProgramResult downloaded = tarvo({"download"});
    ASSERT_EQ(downloaded.status, 0);
    EXPECT_THAT(downloaded.err,
                testing::HasSubstr("tarvo: the download replaced FB10 on the controller, which ended its test in the "
                                   "workbench's window of valve; to test it again, compile it there and download it "
                                   "from that window\n"));
    EXPECT_TRUE(waitFor([&] { return valve->testSession().testView() == nullptr; }));
    for (int tick = 0; tick < 30; ++tick)
        settle();
    EXPECT_EQ(told, std::vector<std::string>{"FB10 on the controller was replaced by another program's download of the "
                                             "source valve. The test of FB10 in this window has ended. To test again, "
                                             "compile here and download from this window."});
}

// A source that kept a breakpoint from a released breakpoint test and went over to monitoring: a step into its block
// takes it into the breakpoint test, whose menu says Breakpoints Active. Its breakpoint, drawn, halts the controller
// once it runs on.
TEST_F(OnlineWithKxcpu, ABreakpointKeptByAMonitoredSourceHaltsOnceAStepTookItIntoTheTest)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
    CMrvQuelleDoc& valve = breakpointInValveAtItsStatement();
    ASSERT_TRUE(haltsAt(valve.testSession(), 5));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; })) << "released";
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return !valuesAt(valve, 5).empty(); }));
    ASSERT_EQ(valve.testSession().GetBreakPointCount(), 1);

    viewOf(*caller).frame()->activateFrame();
    ASSERT_NO_FATAL_FAILURE(haltAtTheCall(*caller));
    ASSERT_TRUE(run(command::kStepInto));
    ASSERT_TRUE(waitFor([&] { return valve.testSession().onlinePosition().firstLine == 5; }));
    ASSERT_NO_FATAL_FAILURE(resumeInValveAfterDeletingTheCallersBreakpoint(*caller, valve));
    for (int tick = 0; tick < 30; ++tick)
        settle();
    shoot(*frame, "kept_breakpoint_after_a_step_into");
    EXPECT_EQ(tarvo({"state"}).out, "halted\n") << "the breakpoint drawn halts the controller";
    EXPECT_TRUE(haltsAt(valve.testSession(), 5));
    EXPECT_TRUE(frame->action(command::kBreakpointTest)->isChecked());
}

// FB10 took a new interface, and its download left it out: its instance data block DB20, of another source, was made
// for the old one. Breakpoints Active refuses with the download's own words, which name the step that helps; a
// download alone would leave FB10 out again.
TEST_F(OnlineWithKxcpu, ATestOfABlockThatTheDownloadLeavesOutSaysWhatHelps)
{
    CMrvQuelleDoc* conv = nullptr;
    CMrvQuelleDoc* main = nullptr;
    std::vector<std::string> told;
    ASSERT_NO_FATAL_FAILURE(leaveOutFB10ForItsNewInterface(conv, main, told));

    told.clear();
    answerDialogs({yesNoting(told)});
    editorOf(*conv).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return !told.empty(); }));
    EXPECT_EQ(told.front(),
              "FB10 was compiled again since its last download: the test needs the FB10 compiled last in the "
              "controller, and Download would leave it out. "
              "FB10 was not downloaded: its instance data block DB20 was made for another interface of it; "
              "compile main, the source that declares DB20, again.");
    EXPECT_TRUE(opensWithTextOf(told.front(), 40021, "FB10")) << told.front();
}

// Another program's compile of the unchanged text gives the project blocks of its own compile, while the controller
// runs the ones that this window compiled and downloaded: Monitor refuses with words that say which compile each
// holds, and not that the block was not downloaded.
TEST_F(OnlineWithKxcpu, MonitorAfterAnotherProgramsCompileSaysThatTheProjectHoldsThatCompile)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = downloadThePlantToARunningController();
    const test::ProgramResult compiled =
        test::runProgram({"tarvo", "compile", project.folder().string(), "main", "--debug-info"});
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    std::vector<std::string> told;
    answerDialogs({yesNoting(told)});
    editorOf(document).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return !told.empty(); }));
    EXPECT_EQ(told.front(), "FB10 was compiled again since its last download: the test needs the FB10 compiled last in "
                            "the controller, and Download would leave it "
                            "out. FB10 was compiled again since this window's compile, by another program or window: "
                            "the project holds that compile, and the controller runs another. Compile here again and "
                            "download, then start the test again.");
    EXPECT_TRUE(opensWithTextOf(told.front(), 40021, "FB10")) << told.front();
}

// The same refusal in conv's status bar goes once main, compiled again, has downloaded FB10 with DB20: the
// controller runs the very FB10 that the line says was not downloaded. Conv's output keeps the line, with a note
// below it that it no longer holds, as after another program's download; the note names conv as the source that FB10
// was compiled from, not as the window that downloaded it.
TEST_F(OnlineWithKxcpu, ALaterDownloadOfTheBlockTakesBackTheLineThatItWasNotDownloaded)
{
    CMrvQuelleDoc* conv = nullptr;
    CMrvQuelleDoc* main = nullptr;
    std::vector<std::string> told;
    ASSERT_NO_FATAL_FAILURE(leaveOutFB10ForItsNewInterface(conv, main, told));
    ASSERT_THAT(frame->statusBar()->currentMessage().toStdString(),
                testing::HasSubstr("FB10 was not downloaded: its instance data block DB20"));

    main->GetSourceView()->frame()->activateFrame();
    answerDialogs(std::vector(6, yesNoting(told)));
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs(std::vector(6, yesNoting(told)));
    ASSERT_TRUE(run(command::kDownload));
    settle();
    ASSERT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::StartsWith("Downloaded "));
    conv->GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                testing::Not(testing::HasSubstr("was not downloaded")));
    const std::string changed = "FB10 was downloaded since, as compiled from conv: the station holds that FB10 now";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), changed + ".");
    const CToolError& output = frame->outputBar().messageList();
    ASSERT_GE(output.count(), 2);
    EXPECT_THAT(output.item(output.count() - 2)->text().toStdString(),
                testing::HasSubstr("FB10 was not downloaded: its instance data block DB20"));
    EXPECT_EQ(output.item(output.count() - 1)->text().toStdString(),
              changed + ", and the download line above no longer holds.");
    // Main's own line names no other download.
    main->GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::StartsWith("Downloaded "));
}

// The same refusal when another program downloads FB10 with main's blocks: conv, brought to the front again, no longer
// says that FB10 was not downloaded, and its output says below that line that it no longer holds. Main's line of its
// own download, that the controller loads its blocks when it starts, went once tarvo had started the controller, and
// does not come back.
TEST_F(OnlineWithKxcpu, AnotherProgramsDownloadTakesBackTheWordsThatItMadeUntrue)
{
    CMrvQuelleDoc* conv = nullptr;
    CMrvQuelleDoc* main = nullptr;
    std::vector<std::string> told;
    ASSERT_NO_FATAL_FAILURE(leaveOutFB10ForItsNewInterface(conv, main, told));
    const std::string refusal = frame->statusBar()->currentMessage().toStdString();
    ASSERT_THAT(refusal, testing::HasSubstr("FB10 was not downloaded: its instance data block DB20"));
    ASSERT_TRUE(run(command::kFileSave));
    main->GetSourceView()->frame()->activateFrame();
    settle();
    // The controller that tarvo started after main's download has loaded main's blocks.
    const std::string started =
        "The controller has started since and loaded the downloaded blocks: they are in its memory now.";
    ASSERT_EQ(frame->statusBar()->currentMessage().toStdString(), started);

    const test::ProgramResult compiled = test::runProgram({"tarvo", "compile", project.folder().string(), "main"});
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    const test::ProgramResult downloaded = tarvo({"download"});
    ASSERT_EQ(downloaded.status, 0) << downloaded.err;
    const std::string changed = "FB10 was downloaded since, as compiled from conv: the station holds that FB10 now";
    conv->GetSourceView()->frame()->activateFrame();
    settle();
    shoot(*frame, "refusal_taken_back_after_another_programs_download");
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), changed + ".");
    EXPECT_EQ(lastOutputLine(), changed + ", and the download line above no longer holds.");
    main->GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), started);
}

// A window that downloads the same blocks again says what it said before, and its earlier words, which this download
// made untrue, go with it: its own line does not call itself changed by another download.
TEST_F(OnlineWithKxcpu, AWindowsOwnDownloadAgainKeepsItsLine)
{
    CMrvQuelleDoc& plant = openSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    std::vector<std::string> lines;
    for (int download = 0; download < 2; ++download) {
        answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll});
        ASSERT_TRUE(run(command::kDownload));
        settle();
        lines.push_back(frame->statusBar()->currentMessage().toStdString());
    }
    ASSERT_THAT(lines[0], testing::HasSubstr("its controller has loaded them"));
    ASSERT_EQ(lines[1], lines[0]);
    // Away to another window and back, as a person looks elsewhere.
    openSource("FUNCTION FC7 : VOID\nBEGIN\nEND_FUNCTION\n", "other");
    settle();
    plant.GetSourceView()->frame()->activateFrame();
    settle();
    const CToolError& output = frame->outputBar().messageList();
    ASSERT_GT(output.count(), 0);
    EXPECT_EQ(output.item(output.count() - 1)->text().toStdString(), lines[0]);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), lines[0]);
}

// An edit, an Undo among them, that takes the text away from the compile that the window downloaded is told on the
// status bar with the way to send the text shown; the edit back gives the download's line again.
TEST_F(OnlineWithKxcpu, AnUndoAfterADownloadSaysThatTheControllerRunsTheDownloadedCompile)
{
    CMrvQuelleDoc& document = openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW2 := MW4;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_NO_FATAL_FAILURE(downloadMW6OnLine3(document));
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string downloaded = "Downloaded OB1 to CPU 'CPU' in 'Station'; its controller has loaded it.";
    ASSERT_EQ(status(), downloaded);

    ASSERT_TRUE(run(command::kUndo));
    settle();
    ASSERT_EQ(host::fromWide(document.shownText()),
              "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW2 := MW4;\nEND_ORGANIZATION_BLOCK\n");
    EXPECT_EQ(status(), "The text shown is not the one that this window last compiled and downloaded, whose OB1 the "
                        "controller holds: File > Compile, then PLC > Download, sends the text shown.");
    shoot(*frame, "undo_after_download");
    // Away to another window and back, the words stand.
    openSource("FUNCTION FC7 : VOID\nBEGIN\nEND_FUNCTION\n", "other");
    settle();
    document.GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_THAT(status(), testing::StartsWith("The text shown is not the one that this window last compiled"));

    ASSERT_TRUE(run(command::kRedo));
    settle();
    EXPECT_EQ(status(), downloaded);
}

// FB1 of the source station runs with its instance DB2 of cells, called by the blocks of main, whose line 3 reads MW4.
class OwnAndCalledBlocks : public OnlineWithKxcpu {
protected:
    void runMain(std::string_view text)
    {
        openSource("FUNCTION_BLOCK FB1\nVAR n : INT; END_VAR\nBEGIN\n  n := n + 1;\nEND_FUNCTION_BLOCK\n", "station");
        ASSERT_TRUE(run(command::kCompile));
        openSource("DATA_BLOCK DB2 FB1\nBEGIN\nEND_DATA_BLOCK\n", "cells");
        ASSERT_TRUE(run(command::kCompile));
        main_ = &openSource(text, "main");
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    }

    std::string status() const { return frame->statusBar()->currentMessage().toStdString(); }

    CMrvQuelleDoc* main_ = nullptr;
};

// The words after an Undo name only the blocks of the window's own compile, which its text gives: the function block
// and the data block that FC1 calls came from other sources, and no edit here changes them.
TEST_F(OwnAndCalledBlocks, AnUndoAfterADownloadNamesOnlyTheBlocksThatTheWindowCompiled)
{
    ASSERT_NO_FATAL_FAILURE(runMain("FUNCTION FC1 : VOID\nBEGIN\n  MW2 := MW4;\n  FB1.DB2();\nEND_FUNCTION\n"
                                    "ORGANIZATION_BLOCK OB1\nBEGIN\n  FC1();\nEND_ORGANIZATION_BLOCK\n"));
    ASSERT_NO_FATAL_FAILURE(downloadMW6OnLine3(*main_));
    ASSERT_THAT(status(), testing::HasSubstr("are in the station and on the controller as compiled already"));

    ASSERT_TRUE(run(command::kUndo));
    settle();
    EXPECT_EQ(status(), "The text shown is not the one that this window last compiled and downloaded, whose FC1 and "
                        "OB1 the controller holds: File > Compile, then PLC > Download, sends the text shown.");
    ASSERT_TRUE(run(command::kRedo));
    settle();

    // A block pasted below the others leaves their lines as they were: the words do not say that the controller runs
    // them otherwise than the text shows them.
    CMrvQuelleDoc& main = *main_;
    QTest::keyClick(editorOf(main).focusProxy(), Qt::Key_End, Qt::ControlModifier);
    for (const char* line : {"FUNCTION FC30 : VOID", "BEGIN", "END_FUNCTION"}) {
        QTest::keyClicks(editorOf(main).focusProxy(), line);
        QTest::keyClick(editorOf(main).focusProxy(), Qt::Key_Return);
    }
    settle();
    ASSERT_THAT(host::fromWide(main.shownText()), testing::HasSubstr("FUNCTION FC30 : VOID\nBEGIN\nEND_FUNCTION"));
    EXPECT_EQ(status(), "The text shown is not the one that this window last compiled and downloaded, whose FC1 and "
                        "OB1 the controller holds: File > Compile, then PLC > Download, sends the text shown.");
}

// A download into a controller in STOP says that it stays stopped and how it is started, until it is started; its
// lists of blocks go by kind and number, not by the order in which the compile came to them.
TEST_F(OwnAndCalledBlocks, ADownloadIntoAStoppedControllerSaysThatItRunsTheBlocksOnceStarted)
{
    ASSERT_NO_FATAL_FAILURE(
        runMain("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW2 := MW4;\n  FB1.DB2();\nEND_ORGANIZATION_BLOCK\n"));
    ASSERT_EQ(tarvo({"stop"}).status, 0);
    ASSERT_NO_FATAL_FAILURE(downloadMW6OnLine3(*main_));
    EXPECT_EQ(status(),
              "Downloaded OB1 to CPU 'CPU' in 'Station'; its controller has loaded it. FB1 and DB2 are in the "
              "station and on the controller as compiled already. The controller stays in STOP and runs it "
              "once it is started: PLC > Operating Mode, Run.");
    EXPECT_EQ(tarvo({"state"}).out, "stop\n");

    // Once it runs, the words of the STOP are untrue and go; the rest of the line holds.
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("run")->click(); }});
    ASSERT_TRUE(run(command::kCpuMode));
    settle();
    EXPECT_EQ(tarvo({"state"}).out, "run\n");
    const std::string started = "Downloaded OB1 to CPU 'CPU' in 'Station'; its controller has loaded it. FB1 and DB2 "
                                "are in the station and on the controller as compiled already.";
    EXPECT_EQ(status(), started);
    // An undo and a redo that give the text of the download back give its line back as it holds now.
    ASSERT_TRUE(run(command::kUndo));
    settle();
    ASSERT_THAT(status(), testing::StartsWith("The text shown is not the one that this window last compiled"));
    ASSERT_TRUE(run(command::kRedo));
    settle();
    EXPECT_EQ(status(), started);
}

// A data block kept at the overwrite question, whose stored compile the station and the controller hold, is named as
// held already, not as a block that did not go.
TEST_F(OnlineWithKxcpu, AKeptBlockThatTheControllerHoldsAsStoredIsNamedAsHeldAlready)
{
    CMrvQuelleDoc& document = openSource("DATA_BLOCK DB30\nSTRUCT n : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n"
                                         "FUNCTION FC30 : VOID\nBEGIN\n  DB30.n := DB30.n + 1;\nEND_FUNCTION\n"
                                         "ORGANIZATION_BLOCK OB1\nBEGIN\n  FC30();\nEND_ORGANIZATION_BLOCK\n");
    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{7, 22}, {7, 23}});
    QTest::keyClicks(editor.focusProxy(), "2");
    ASSERT_NE(host::fromWide(document.shownText()).find("DB30.n + 2"), std::string::npos);
    const auto keep = [](QDialog& dialog) { dialog.findChild<QPushButton*>("choice33")->click(); };
    const auto overwrite = [](QDialog& dialog) { dialog.findChild<QPushButton*>("choice11")->click(); };
    answerDialogs({keep, overwrite, overwrite});
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> questions;
    const auto yes = [&questions](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            questions.push_back(box->text().toStdString());
        dialog.done(QMessageBox::Yes);
    };
    answerDialogs({yes, yes, yes, yes});
    ASSERT_TRUE(run(command::kDownload));
    settle();
    EXPECT_EQ(questions, (std::vector<std::string>{
                             "The controller holds FC30 already. Replace it? No: nothing is downloaded. To keep FC30 "
                             "and download the others, use PLC > Download Selection.",
                             "The controller holds OB1 already. Replace it? No: nothing is downloaded. To keep OB1 and "
                             "download the others, use PLC > Download Selection."}));
    // No reset of DB30 is named: the controller runs on with its values.
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded FC30 and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them. DB30 is in the "
              "station and on the controller as compiled already.");
}

/// A test that halted once at its only breakpoint, deleted it (by the same toggle or by Delete All Breakpoints while
/// halted) and let the controller run on, by Resume or by Stop and Run, waits with no breakpoint: a make's download
/// that replaces its block ends it.
class ReplacedAfterTheHaltsBreakpointWentTest : public OnlineWithKxcpu,
                                                public testing::WithParamInterface<std::pair<CommandId, bool>> {};

TEST_P(ReplacedAfterTheHaltsBreakpointWentTest, EndsWithTheBox)
{
    const auto [deletion, byStopAndRun] = GetParam();
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    ASSERT_FALSE(host::replaceFile(objapi::fileOf(makeFile), "cycle\n"));
    CMrvQuelleDoc* cycle = nullptr;
    ASSERT_NO_FATAL_FAILURE(haltCycleAtLine5(cycle));
    ASSERT_TRUE(run(deletion));
    if (byStopAndRun) {
        ASSERT_EQ(tarvo({"stop"}).status, 0);
        ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out == "stop\n"; })) << tarvo({"state"}).out;
        ASSERT_EQ(tarvo({"run"}).status, 0);
    } else {
        ASSERT_TRUE(run(command::kResume));
    }
    ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; })) << tarvo({"state"}).out;
    // The window hears of the controller's state before the make.
    for (int tick = 0; tick < 30; ++tick)
        settle();

    open(makeFile);
    std::vector<std::string> told;
    answerDialogs({yesNoting(told), yesNoting(told), yesNoting(told), yesNoting(told), yesNoting(told)});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_TRUE(waitFor([&] { return cycle->testSession().testView() == nullptr; }));
    EXPECT_THAT(told, Contains(std::string("FB10 on the controller was replaced by a download from the make file all. "
                                           "The test of FB10 in this window has ended.") +
                               kTestsAgainAsTheFileHoldsIt));
    cycle->GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_FALSE(frame->action(command::kBreakpointTest)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(ByItsToggleOrDeleteAll, ReplacedAfterTheHaltsBreakpointWentTest,
                         testing::Values(std::pair{command::kToggleBreakpoint, false},
                                         std::pair{command::kDeleteAllBreakpoints, false},
                                         std::pair{command::kDeleteAllBreakpoints, true}));

/// The source cycle running, halted at its breakpoint on line 5, and then a make file over it compiled with Overwrite
/// All, as a person does while the test holds the halt.
class MakeOverAHalt : public OnlineWithKxcpu {
protected:
    void SetUp() override
    {
        OnlineWithKxcpu::SetUp();
        theSettings.SetDebugInfo(true);
        const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
        project.save();
        ASSERT_FALSE(host::replaceFile(objapi::fileOf(makeFile), "cycle\n"));
        ASSERT_NO_FATAL_FAILURE(haltCycleAtLine5(cycle));
        ASSERT_EQ(tarvo({"state"}).out, "halted\n");

        open(makeFile);
        answerDialogs({yesNoting(told)});
        ASSERT_TRUE(run(command::kCompile));
        told.clear();
        dialogTitles.clear();
        cycle->GetSourceView()->frame()->activateFrame();
        settle();
    }

    /// FB10's output, which rises with its input only while the controller runs.
    std::string outputWithInput(int input)
    {
        EXPECT_EQ(tarvo({"set", fmt::format("MW4={}", input)}).status, 0);
        return tarvo({"get", "DB10.DBW2"}).out;
    }

    CMrvQuelleDoc* cycle = nullptr;
    std::vector<std::string> told;
};

// The make's compile leaves the test on the block that the controller holds: End Test asks, as it does without the
// make, and then lets the controller run on.
TEST_F(MakeOverAHalt, EndTestAsksAndThenLetsTheControllerRun)
{
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
    answerDialogs({yesNoting(told)});
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_THAT(told, Contains("The controller is halted at a breakpoint. End the test, delete the breakpoints and let "
                               "the controller run?"));
    EXPECT_TRUE(waitFor([&] { return cycle->testSession().testView() == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; })) << tarvo({"state"}).out;
    EXPECT_TRUE(waitFor([&] { return outputWithInput(7) == "DB10.DBW2 = 16#0008\n"; }));
}

// No keeps the halt, and Resume halts at the breakpoint again, with the arrow on its line.
TEST_F(MakeOverAHalt, NoKeepsTheHaltAndResumeHaltsAtTheBreakpointAgain)
{
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::No); }});
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_EQ(dialogTitles.size(), 1u) << "End Test asks";
    EXPECT_NE(cycle->testSession().testView(), nullptr);
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");

    ASSERT_EQ(tarvo({"set", "MW4=9"}).status, 0);
    ASSERT_TRUE(run(command::kResume));
    EXPECT_TRUE(waitFor([&] { return isEnabled(command::kStepOver); })) << "halted at the breakpoint again";
    EXPECT_EQ(cycle->testSession().onlinePosition().firstLine, 5);
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
    EXPECT_EQ(tarvo({"get", "DB10.DBW2"}).out, "DB10.DBW2 = 16#0004\n") << "FB10 ran no cycle with the new input";
}

// A make's download while the caller holds the halt puts the blocks into the station, and the halted controller runs
// the old ones. The person reads the download's refusal first; the test of the called FB10, which a step into opened
// and a step left, ends after it with a box that says what happened: the station holds another FB10 than the tested
// one, which the controller did not load. Nothing says that the controller's FB10 was replaced, and the caller stays
// halted.
TEST_F(OnlineWithKxcpu, AMakesDownloadThatTheHaltedControllerRefusesEndsTheTestOfACalledBlockInTrueWords)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
    ASSERT_NO_FATAL_FAILURE(haltAtTheCall(*caller));
    ASSERT_TRUE(run(command::kStepInto));
    ASSERT_TRUE(waitFor([&] { return theSourceDocuments.size() == 2; }));
    CMrvQuelleDoc& valve = *theSourceDocuments.back();
    ASSERT_TRUE(waitFor([&] { return valve.testSession().onlinePosition().firstLine == 5; }));
    for (int step = 0; step < 2; ++step) {
        ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver); }));
        ASSERT_TRUE(run(command::kStepOver));
    }
    ASSERT_TRUE(waitFor([&] { return caller->testSession().onlinePosition().firstLine == 5; }));
    ASSERT_NE(valve.testSession().testView(), nullptr);

    // Each box stays open a while, as the person reads it, and the workbench's loop runs on under it. The texts are
    // noted as the boxes close: a box that opens over another is read, and closed, first.
    std::vector<std::string> told;
    const auto reads = [&](QDialog& dialog) {
        if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
            return all->click();
        if (auto* box = qobject_cast<QMessageBox*>(&dialog); box && box->button(QMessageBox::YesToAll)) {
            told.push_back(boxText(dialog));
            return box->button(QMessageBox::YesToAll)->click();
        }
        for (int tick = 0; tick < 100; ++tick) {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        told.push_back(boxText(dialog));
        dialog.done(QMessageBox::Yes);
    };
    open(addMakeFile("valve\nmain\n"));
    answerDialogs({reads, reads, reads, reads, reads, reads, reads, reads});
    ASSERT_TRUE(run(command::kCompile));
    told.clear();
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_TRUE(waitFor([&] { return valve.testSession().testView() == nullptr; }));
    settle();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told, (std::vector<std::string>{
                        "The controller is halted at a breakpoint and loads no block until it runs on: it keeps the "
                        "old ones, and no data block takes its start values now. Put FB10 and OB1 into the station, "
                        "where they wait for a later download to load them? FB10 is under test in the window of valve, "
                        "which holds no breakpoint: that test ends when FB10 goes into the station.",
                        "The download from the make file all put another FB10 into the station than the one tested "
                        "in this window, and the controller did not load it. The test of FB10 in this window has "
                        "ended."}));
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
    caller->GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_TRUE(isEnabled(command::kStepOver)) << "the caller holds its halt";
}

// A make's download that the halted controller refused leaves its blocks waiting in the station, while OB1 is
// monitored in the window of main and keeps in DB10 a count that the machine needs. A later download from another
// source loads them with its own blocks.
class WaitingInStation : public OnlineWithKxcpu {
protected:
    void SetUp() override
    {
        theSettings.SetDebugInfo(true);
        valve = &open(addSource("valve", "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR n : INT; END_VAR\n"
                                         "BEGIN\n  n := n + x;\nEND_FUNCTION_BLOCK\n"));
        ASSERT_TRUE(run(command::kCompile));
        main = &openSource("DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n"
                           "  FB10.DB10(x := WORD_TO_INT(MW4));\n  MW2 := MW0;\nEND_ORGANIZATION_BLOCK\n");
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        ASSERT_EQ(tarvo({"set", "MW4=0,DB10.DBW2=1234"}).status, 0);
        editorOf(*main).SetCaretPos({6, 1});
        ASSERT_TRUE(run(command::kMonitor));
        ASSERT_TRUE(waitFor([&] { return !valuesAt(*main, 6).empty(); }));

        valve->GetSourceView()->frame()->activateFrame();
        ASSERT_TRUE(haltAtANewBreakpoint(editorOf(*valve), valve->testSession(), 5));
        std::vector<std::string> told;
        answerDialogs(std::vector(12, yesNoting(told)));
        make = &open(addMakeFile("valve\nmain\n"));
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
        ASSERT_EQ(told.size(), 1u) << "asked once, before anything else";
        const CToolError& list = frame->outputBar().messageList();
        ASSERT_GT(list.count(), 0);
        ASSERT_EQ(list.item(list.count() - 1)->text().toStdString(),
                  "The blocks are in the station, but the controller is halted at a breakpoint and still runs the old "
                  "ones. Download again when it runs on.");

        valve->GetSourceView()->frame()->activateFrame();
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
        ASSERT_TRUE(run(command::kEndTest));
        ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; }));
        ASSERT_NE(main->testSession().testView(), nullptr);

        extra = &openSource("FUNCTION FC20 : INT\nBEGIN\n  FC20 := 1;\nEND_FUNCTION\n", "extra");
        ASSERT_TRUE(run(command::kCompile));
    }

    // The make compiled DB10 again as it was: the station keeps the one that the controller holds, which does not wait.
    static constexpr const char* kQuestion =
        "FB10 and OB1 wait in the station: the download from the make file all in this workbench put them there, and "
        "the controller did not load them. This download loads them too. OB1 is under test in the window of main: "
        "that test ends when it is loaded. Download?";

    static constexpr const char* kRefusedForHalt = "The blocks are in the station, but the controller is halted at a "
                                                   "breakpoint and still runs the old ones. Download again when it "
                                                   "runs on.";

    CMrvQuelleDoc* valve = nullptr;
    CMrvQuelleDoc* main = nullptr;
    CMrvQuelleDoc* extra = nullptr;
    CMrvQuelleDoc* make = nullptr;
};

// What the make's download said of the halt is over once the test of valve has ended and the controller runs: the
// status bar no longer says it, nor does it come back with the make file's window; its line stays in the output bar,
// with the words of the blocks that wait below it.
TEST_F(WaitingInStation, TheDownloadsWordsOfTheHaltGoWhenTheTestEnds)
{
    const auto statusBar = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    EXPECT_NE(statusBar(), kRefusedForHalt);
    for (CMrvQuelleDoc* document : {make, valve}) {
        document->GetSourceView()->frame()->activateFrame();
        settle();
        EXPECT_NE(statusBar(), kRefusedForHalt) << document->GetObjectName();
    }
    make->GetSourceView()->frame()->activateFrame();
    settle();
    shoot(*frame, "halt_words_gone_with_the_test");
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 1);
    EXPECT_EQ(list.item(list.count() - 2)->text().toStdString(), kRefusedForHalt);
    EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(),
              "FB10 and OB1 wait in the station, put there by the download from the make file all: the controller "
              "runs on with the ones it had. Download again to load them.");
}

// No sends nothing: the controller keeps its count and the test of its OB1, and the output line says so.
TEST_F(WaitingInStation, ADownloadAsksBeforeItLoadsThemAndNoLeavesTheControllerAsItIs)
{
    std::vector<std::string> told;
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        shoot(*frame, "waiting_in_station");
        dialog.done(QMessageBox::No);
    }});
    ASSERT_TRUE(run(command::kDownload));
    settle();
    EXPECT_EQ(told, std::vector<std::string>{kQuestion});
    const std::string kept = "Nothing was downloaded: the controller keeps its FB10 and OB1, as chosen.";
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(), kept);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), kept);
    EXPECT_EQ(tarvo({"get", "DB10.DBW2"}).out, "DB10.DBW2 = 16#04D2\n");
    EXPECT_NE(main->testSession().testView(), nullptr);
}

// Reset Memory after that No loads none of them either: the controller's own blocks take their start values, and the
// next download asks about the waiting ones again.
TEST_F(WaitingInStation, AResetAfterNoLoadsNoneOfThemAndTheNextDownloadAsksAgain)
{
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::No); }});
    ASSERT_TRUE(run(command::kDownload));
    std::vector<std::string> told;
    answerDialogs({yesNoting(told)});
    ASSERT_TRUE(run(command::kCpuReset));
    settle();
    shoot(*frame, "reset_leaves_the_station_waiting");
    // Named with its project, as the dialogs of the PLC menu name it.
    EXPECT_EQ(told, std::vector<std::string>{"Reset the controller of CPU 'CPU' of Plant? Its memory is cleared, its "
                                             "inputs too, and it stops."});
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The memory of CPU 'CPU' was reset, its inputs too, which left its controller in STOP: PLC > Operating "
              "Mode, Run, runs it.");
    EXPECT_EQ(tarvo({"get", "DB10.DBW2"}).out, "DB10.DBW2 = 16#0000\n") << "the start value of the DB10 it held";

    told.clear();
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.done(QMessageBox::No);
    }});
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told.front(), testing::StartsWith("FB10 and OB1 wait in the station: the download from the make file "
                                                  "all in this workbench put them there, and the controller did not "
                                                  "load them."));
}

// Yes loads them all, as it said; the box that ends the test of OB1 names the two downloads of this workbench.
TEST_F(WaitingInStation, YesLoadsThemAndTheEndedTestNamesBothDownloads)
{
    std::vector<std::string> told;
    const CMrvQuelleDoc* inFront = nullptr;
    answerDialogs({yesNoting(told), notingTheWindowInFront(told, inFront, "waiting_loaded")});
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_TRUE(waitFor([&] { return main->testSession().testView() == nullptr; }));
    settle();
    EXPECT_EQ(told, (std::vector<std::string>{
                        kQuestion, "OB1 on the controller was replaced: the download from the source extra in this "
                                   "workbench loaded the OB1 that waited in the station, put there by the download "
                                   "from the make file all. The test of OB1 in this window has ended."}));
    EXPECT_EQ(inFront, main);
    EXPECT_EQ(tarvo({"get", "DB10.DBW2"}).out, "DB10.DBW2 = 16#04D2\n") << "DB10 keeps its values";
}

// The make's own download again: nothing of it is sent anew, its blocks go from the station, and the line names each
// block once.
TEST_F(WaitingInStation, TheirOwnWindowsDownloadNamesThemOnceAsLoadedFromTheStation)
{
    make->GetSourceView()->frame()->activateFrame();
    settle();
    std::vector<std::string> told;
    answerDialogs(std::vector(3, yesNoting(told)));
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_TRUE(waitFor([&] { return main->testSession().testView() == nullptr; }));
    settle();
    const std::string loaded = "FB10 and OB1 waited in the station as this compile made them, and went from there to "
                               "CPU 'CPU' in 'Station'; its controller has loaded them. DB10 is in the station and on "
                               "the controller as compiled already.";
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(), loaded);
    EXPECT_EQ(tarvo({"get", "DB10.DBW2"}).out, "DB10.DBW2 = 16#04D2\n") << "DB10 keeps its values";
}

// Another program's download loads them: the box that ends the test of OB1 names what it loaded and who put it there.
TEST_F(WaitingInStation, AnotherProgramsDownloadLoadsThemAndTheEndedTestSaysSo)
{
    std::vector<std::string> told;
    const CMrvQuelleDoc* inFront = nullptr;
    answerDialogs({notingTheWindowInFront(told, inFront, "waiting_loaded_by_another_program")});
    ASSERT_EQ(tarvo({"download"}).status, 0);
    ASSERT_TRUE(waitFor([&] { return main->testSession().testView() == nullptr; }));
    settle();
    EXPECT_EQ(told, std::vector<std::string>{"OB1 on the controller was replaced: another program's download loaded "
                                             "the OB1 that waited in the station, put there by the download from the "
                                             "make file all. The test of OB1 in this window has ended."});
    EXPECT_EQ(inFront, main);
}

// A block that a download put into the station while the controller was halted waits there: the controller runs the
// one it had. Its test would draw the old code's values beside the new text, so Monitor, a breakpoint test and a step
// into it refuse it, saying that it waits and that the next download loads it; no value is drawn.
TEST_F(OnlineWithKxcpu, ABlockThatWaitsInTheStationIsNotTestedAgainstItsNewText)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& calc = open(addSource("calc", "FUNCTION FC20 : INT\nVAR_INPUT raw : INT; END_VAR\nBEGIN\n"
                                                 "  FC20 := raw + 1;\nEND_FUNCTION\n"));
    ASSERT_TRUE(run(command::kCompile));
    CMrvQuelleDoc& main =
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW2 := INT_TO_WORD(FC20(raw := WORD_TO_INT(MW4)));"
                   "\n  MW6 := MW2;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    activate(calc);
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_TRUE(waitFor([&] { return tarvo({"get", "MW6"}).out == "MW6 = 16#0004\n"; })) << tarvo({"get", "MW6"}).out;

    activate(main);
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(main), main.testSession(), 3));
    activate(calc);
    editorOf(calc).SetSelection({{4, 17}, {4, 18}});
    QTest::keyClicks(editorOf(calc).focusProxy(), "2");
    ASSERT_THAT(host::fromWide(editorOf(calc).GetText()), testing::HasSubstr("FC20 := raw + 2;"));
    ASSERT_TRUE(run(command::kFileSave));
    std::vector<std::string> told;
    answerDialogs(std::vector(4, yesNoting(told)));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_EQ(tarvo({"state"}).out, "halted\n");
    const std::string waits = "FC20 waits in the station: the controller runs the FC20 that it had, not the one that "
                              "this text was compiled to, so the test would show that one's values beside this text. "
                              "The next download loads it: PLC > Download.";
    const std::string atTheHalt = " The controller is halted at a breakpoint and loads no block until it runs on: "
                                  "download once it does.";
    const auto refusalOf = [&](workbench::CommandId command, const char* shot) {
        std::string box;
        answerDialogs({[&](QDialog& dialog) {
            box = boxText(dialog);
            shoot(dialog, shot);
            dialog.accept();
        }});
        editorOf(calc).SetCaretPos({4, 1});
        EXPECT_TRUE(run(command));
        EXPECT_TRUE(waitFor([&] { return !box.empty() && calc.testSession().testView() == nullptr; })) << box;
        EXPECT_EQ(valuesAt(calc, 4), "");
        return box;
    };

    // A step into FC20 from the halt goes over its call, as into any block that cannot be tested.
    activate(main);
    std::string stepped;
    answerDialogs({[&](QDialog& dialog) {
        stepped = boxText(dialog);
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kStepInto));
    EXPECT_TRUE(waitFor([&] { return !stepped.empty(); }));
    EXPECT_EQ(stepped, waits + atTheHalt + " The step goes over the call in OB1 instead, as Debug > Step Over does.")
        << stepped;
    EXPECT_TRUE(haltsAt(main.testSession(), 4)) << "halted over the call, in main";
    EXPECT_EQ(valuesAt(calc, 4), "");

    activate(calc);
    EXPECT_EQ(refusalOf(command::kBreakpointTest, "breakpoints_refused_of_a_block_waiting_in_the_station"),
              waits + atTheHalt);
    activate(main);
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kEndTest));
    ASSERT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; }));
    activate(calc);
    EXPECT_EQ(refusalOf(command::kMonitor, "monitor_refused_of_a_block_waiting_in_the_station"), waits);
    EXPECT_EQ(tarvo({"get", "MW6"}).out, "MW6 = 16#0004\n") << "the old FC20 runs";
}

// The halted controller did not load valve's new FB10, which waits in the station once the test of caller has let it
// run on. Another program's download loads it: back in the workbench, the status bar's words that FB10 waits are taken
// back, and so is valve's line of its download, with a note below it.
TEST_F(OnlineWithKxcpu, AnotherProgramsLoadTakesBackTheWordsThatBlocksWaitInTheStation)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& valve = openSource(kValve, "valve");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    CMrvQuelleDoc& caller = openSource(kCallerOfTheValve, "caller");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(caller), caller.testSession(), 3));

    valve.GetSourceView()->frame()->activateFrame();
    std::string changed(kValve);
    changed.replace(changed.find("x + 1"), 5, "x + 2");
    editorOf(valve).SetText(host::toWide(changed));
    answerDialogs({answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kDownload));
    const std::string refused = "The blocks are in the station, but the controller is halted at a breakpoint and still "
                                "runs the old ones. Download again when it runs on.";
    ASSERT_EQ(lastOutputLine(), refused);

    ASSERT_NO_FATAL_FAILURE(endTestLettingItRun(caller));
    const auto statusBar = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    ASSERT_EQ(statusBar(), "FB10 waits in the station, put there by the download from the source valve: the "
                           "controller runs on with the one it had. Download again to load it.");

    // The person goes to a shell, downloads there and comes back.
    QWidget shell;
    shell.show();
    QApplication::setActiveWindow(&shell);
    settle();
    const test::ProgramResult downloaded = tarvo({"download"});
    ASSERT_EQ(downloaded.status, 0) << downloaded.err;
    QApplication::setActiveWindow(frame.get());
    settle();
    const std::string loaded = "The controller has loaded FB10 since: ";
    EXPECT_EQ(statusBar(), loaded + "the download's words no longer hold.");
    valve.GetSourceView()->frame()->activateFrame();
    settle();
    shoot(*frame, "waiting_words_taken_back_after_another_programs_load");
    EXPECT_EQ(lastOutputLine(), loaded + "the download line above no longer holds.");
    EXPECT_NE(statusBar(), refused);
}

// A compile with "Create debug information" off that replaces a block stored with it says so below its messages, with
// the way on, before anyone downloads the block; one that takes nothing that could be tested says nothing of it.
TEST_F(OnlineWithKxcpu, ACompileThatTakesTheDebugInformationOutOfAStoredBlockSaysSo)
{
    struct Case {
        const char* name;
        bool before;
        bool after;
        std::string lastLine;
    };
    const std::string lost = "FB10 is stored without the debug information that it had, so it cannot be tested: to "
                             "test it, turn \"Create debug information\" on (Options > Customize, Compiler page) and "
                             "compile again before you download it.";
    const Case cases[] = {
        {"without, then without", false, false, "0 error(s), 0 warning(s)"},
        {"with, then with", true, true, "0 error(s), 0 warning(s)"},
        {"with, then without", true, false, lost},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        CMrvQuelleDoc& valve = openSource(kValve, fmt::format("valve{}", each.before * 2 + each.after));
        theSettings.SetDebugInfo(each.before);
        // The case before stored FB10 from a source of its own.
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(frame->statusBar()->currentMessage().toStdString(), "0 error(s), 0 warning(s)");
        theSettings.SetDebugInfo(each.after);
        std::string changed(kValve);
        changed.replace(changed.find("x + 1"), 5, "x + 2");
        editorOf(valve).SetText(host::toWide(changed));
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        settle();
        EXPECT_EQ(lastOutputLine(), each.lastLine);
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), each.lastLine);
        const HObject source = valve.GetPath().GetObject();
        ASSERT_TRUE(run(command::kFileClose));
        // The next case's source alone declares FB10: two that declare it get a warning of their own.
        ASSERT_EQ(host::replaceFile(objapi::fileOf(source), ""), std::error_code());
    }
}

// A download of blocks that the station and the controller hold as their compile made them changes nothing: in RUN
// and at a halt alike it asks nothing and says so, and no line tells the person to download again.
TEST_F(OnlineWithKxcpu, ADownloadThatChangesNothingSaysSoHaltedOrNot)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& funcs =
        openSource("FUNCTION FC2 : INT\nVAR_INPUT x : INT; END_VAR\nBEGIN\n  FC2 := x;\nEND_FUNCTION\n"
                   "FUNCTION_BLOCK FB1\nVAR cycles : INT; END_VAR\nBEGIN\n  cycles := FC2(x := 7);\n"
                   "END_FUNCTION_BLOCK\nDATA_BLOCK DB1 FB1\nBEGIN\nEND_DATA_BLOCK\n",
                   "funcs");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    CMrvQuelleDoc& motor =
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n  FB1.DB1();\nEND_ORGANIZATION_BLOCK\n", "motor");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const auto downloadAgain = [&](const std::string& said, const char* shot) {
        funcs.GetSourceView()->frame()->activateFrame();
        std::vector<std::string> told;
        answerDialogs(std::vector(3, yesNoting(told)));
        ASSERT_TRUE(run(command::kDownload));
        settle();
        shoot(*frame, shot);
        EXPECT_EQ(told, std::vector<std::string>{});
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), said);
        const CToolError& list = frame->outputBar().messageList();
        ASSERT_GT(list.count(), 0);
        EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(), said);
    };
    ASSERT_NO_FATAL_FAILURE(downloadAgain("FB1, FC2 and DB1 are in the station and on the controller as compiled "
                                          "already: the download changed nothing.",
                                          "unchanged_download_in_run"));
    motor.GetSourceView()->frame()->activateFrame();
    settle();
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(motor), motor.testSession(), 3));
    ASSERT_NO_FATAL_FAILURE(
        downloadAgain("FB1, FC2 and DB1 are in the station as compiled already: the download changed nothing.",
                      "unchanged_download_at_a_halt"));
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
}

// FB1 of funcs, changed and downloaded while the controller halts in motor, waits in the station with its instance.
// The next download from motor, whose compile knows the older FB1, loads them with its OB1: with Overwrite existing
// blocks without asking on, it still asks first, as a download's question about a data block does, with No for Enter,
// and the output line names them as loaded, and no longer as not downloaded.
TEST_F(OnlineWithKxcpu, ADownloadThatLoadsWaitingBlocksNamesThemAsLoaded)
{
    theSettings.SetDebugInfo(true);
    const auto funcsText = [](const char* step) {
        return fmt::format("FUNCTION FC2 : INT\nVAR_INPUT x : INT; END_VAR\nBEGIN\n  FC2 := x;\nEND_FUNCTION\n"
                           "FUNCTION_BLOCK FB1\nVAR cycles : INT; END_VAR\nBEGIN\n  cycles := FC2(x := cycles + {0});\n"
                           "END_FUNCTION_BLOCK\nDATA_BLOCK DB1 FB1\nBEGIN\n  cycles := {0};\nEND_DATA_BLOCK\n",
                           step);
    };
    CMrvQuelleDoc& funcs = openSource(funcsText("6"), "funcs");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    CMrvQuelleDoc& motor =
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n  FB1.DB1();\nEND_ORGANIZATION_BLOCK\n", "motor");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(motor), motor.testSession(), 3));

    funcs.GetSourceView()->frame()->activateFrame();
    editorOf(funcs).SetText(host::toWide(funcsText("7")));
    std::vector<std::string> told;
    answerDialogs(std::vector(8, yesNoting(told)));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_NO_FATAL_FAILURE(endTestLettingItRun(motor));

    told.clear();
    theSettings.SetOverwrite(true);
    bool enterDeclines = false;
    answerDialogs({[&told, &enterDeclines, yes = yesNoting(told)](QDialog& dialog) {
        shoot(dialog, "waiting_instance_question");
        const auto& box = dynamic_cast<QMessageBox&>(dialog);
        enterDeclines = box.defaultButton() == box.button(QMessageBox::No);
        yes(dialog);
    }});
    ASSERT_TRUE(run(command::kDownload));
    settle();
    ASSERT_EQ(told.size(), 1U);
    // Asked all the same, since DB1 would take its start values, and named with FB1, whose running calls start again.
    EXPECT_EQ(told.front(), "FB1, FC2 and DB1 wait in the station: the download from the source funcs in this "
                            "workbench put them there, and the controller did not load them. This download loads them "
                            "too. Loaded, DB1, the instance data block of FB1, takes its start values again, and so "
                            "does the state of the running calls of FB1 with it. Download?");
    EXPECT_TRUE(enterDeclines) << "Enter alone sets no data block back";
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 0);
    const std::string line = list.item(list.count() - 1)->text().toStdString();
    EXPECT_EQ(line, "Downloaded OB1 to CPU 'CPU' in 'Station'; its controller has loaded it. FB1 and FC2, which waited "
                    "in the station, were loaded from there too. DB1, which this download did not send, differed in "
                    "the station from the controller's and was loaded from there: its values are the start values.");
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), line);
    // The controller runs the FB1 that waited: its count grows by 7 a cycle.
    const auto cycles = [&] { return std::stoi(tarvo({"get", "DB1.DBW0"}).out.substr(14), nullptr, 16); };
    const int before = cycles();
    ASSERT_TRUE(waitFor([&] { return cycles() != before; }));
    EXPECT_EQ((cycles() - before) % 7, 0);
}

// The other source holds the very same FB10: the controller's code does not change, but the block is another
// compile's now, and the test of it ends as the question before the download says.
TEST_F(OnlineWithKxcpu, ABlockReplacedByTheSameCodeOfAnotherSourceEndsItsTestAtTheWindow)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    CRaVizControl& editor = editorOf(cycle);
    const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(5)); };

    openSource(kPlant, "copy");
    std::vector<std::string> told;
    const auto yes = yesNoting(told);
    answerDialogs({yes, yes, yes, yes, yes});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    // FB10 and OB1 are asked about; this compile makes DB10 just as the station holds it.
    EXPECT_TRUE(waitFor([&] { return told.size() == 3; }));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), "The controller holds FB10 already, and FB10 is under test in the window of cycle: that "
                            "test ends when it is replaced. Replace it?\nThe controller's FB10 was compiled from the "
                            "source cycle, not from copy. No: nothing is downloaded. To keep FB10 and download the "
                            "others, use PLC > Download Selection.");
    EXPECT_EQ(told.back(), "FB10 on the controller was replaced by a download from the source copy. The test of FB10 "
                           "in this window has ended." +
                               std::string(kTestAgain));

    // In cycle's window: no test, no values, the text free to edit.
    cycle.GetSourceView()->frame()->activateFrame();
    settle();
    ASSERT_EQ(tarvo({"set", "MW4=5"}).status, 0);
    for (int i = 0; i < 30; ++i) {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
    EXPECT_FALSE(isEnabled(command::kEndTest));
    EXPECT_EQ(marks(), "");
    EXPECT_FALSE(editor.GetReadOnly());
    EXPECT_TRUE(isEnabled(command::kCompile));
    shoot(*frame, "same_code_replaced");
}

// Answering No to replacing a block under test keeps the controller's blocks as they are: that is the user's choice,
// no failure, and the output line and the status bar say that nothing went.
TEST_F(OnlineWithKxcpu, DecliningToReplaceABlockUnderTestSaysNothingWasDownloaded)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    openSource(kPlant, "copy");
    std::vector<std::string> told;
    const auto yes = yesNoting(told);
    const auto no = [&told](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            told.push_back(box->text().toStdString());
        dialog.done(QMessageBox::No);
    };
    answerDialogs({yes, no, yes, yes});
    ASSERT_TRUE(run(command::kCompile));
    told.clear();
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_EQ(told.size(), 1u) << told.back();
    EXPECT_EQ(told.front(), "The controller holds FB10 already, and FB10 is under test in the window of cycle: that "
                            "test ends when it is replaced. Replace it?\nThe controller's FB10 was compiled from the "
                            "source cycle, not from copy. No: nothing is downloaded. To keep FB10 and download the "
                            "others, use PLC > Download Selection.");
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Nothing was downloaded: the controller keeps its FB10, as chosen. OB1 was not sent either: a download "
              "sends all of its blocks or none.");
    EXPECT_NE(cycle.testSession().testView(), nullptr) << "the test goes on";
    shoot(*frame, "declined_replacement");
}

/// FB10 with its instance DB10 and FC20 above OB1, which calls them; OB1 ends on line 18.
constexpr std::string_view kAboveOB1 = "FUNCTION_BLOCK FB10\nVAR count : INT; END_VAR\nBEGIN\n  count := count + 1;\n"
                                       "END_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n"
                                       "FUNCTION FC20 : INT\nVAR_INPUT a : INT; END_VAR\nBEGIN\n  FC20 := a + 1;\n"
                                       "END_FUNCTION\nORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\n"
                                       "  MW0 := INT_TO_WORD(FC20(a := 1));\nEND_ORGANIZATION_BLOCK\n";

// After a save and a compile of OB1 alone, the blocks above it are on the controller as their last compile made them:
// the window's download and tarvo say so, and that their test, or a change of them made since, needs a compile of the
// whole source, not that they were missing. Monitor of FB10 refuses it in the same words, naming it.
TEST_F(OnlineWithKxcpu, AfterACompileOfOneBlockTheOthersAreNamedAsHeldAndTheirTestAsksForAWholeCompile)
{
    CMrvQuelleDoc& document = openSource(kAboveOB1);
    ASSERT_NO_FATAL_FAILURE(compileWithDebugInformationAndRun());
    // A line typed at the end of OB1, which leaves the lines above it where they were.
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({18, 1});
    test::typeInto(*frame, "MW2 := 16#0002;");
    QTest::keyClick(editor.focusProxy(), Qt::Key_Return);
    ASSERT_TRUE(run(command::kFileSave));
    std::vector<std::string> told;
    answerDialogs({[](QDialog& dialog) {
                       auto& delta = dynamic_cast<CMrvDlgDelta&>(dialog);
                       delta.list().setCurrentRow(3);
                       QTest::keyClick(&delta.list(), Qt::Key_Space);
                       QTest::mouseClick(&delta.okButton(), Qt::LeftButton);
                   },
                   yesNoting(told)});
    ASSERT_TRUE(run(command::kCompileSelection));
    answerDialogs({yesNoting(told)});
    ASSERT_TRUE(run(command::kDownload));
    const std::string held = "FB10, FC20 and DB10 are in the station as their last compile made them, which came "
                             "before the last save of the source main: to test them, or to download a change of them "
                             "made since, compile the whole source main and download it.";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded OB1 to CPU 'CPU' in 'Station'; its controller has loaded it. " + held);
    EXPECT_TRUE(waitFor([&] { return tarvo({"get", "MW2"}).out == "MW2 = 16#0002\n"; }));
    const test::ProgramResult downloaded = tarvo({"download"});
    EXPECT_EQ(downloaded.err, "tarvo: " + held + "\ntarvo: nothing was downloaded\n");

    EXPECT_EQ(boxesOfMonitorAt(document, 4, "monitor_of_a_block_compiled_before_the_save"),
              std::vector<std::string>{"FB10 cannot be tested: it was compiled before the last save of its source, "
                                       "and no compile has made it since, as when Compile Selection compiles other "
                                       "blocks. Compile the whole source and download it, then test it."});
}

// A compile that fails in FB10 leaves the project's FB10 older than the source: Monitor of it names that compile as the
// reason, and the way on, not a change of the source that the person did not make.
TEST_F(OnlineWithKxcpu, MonitorOfABlockWhoseLastCompileFailedSaysSo)
{
    CMrvQuelleDoc& document = openSource(kAboveOB1);
    ASSERT_NO_FATAL_FAILURE(compileWithDebugInformationAndRun());
    // The 1 of "count := count + 1;" deleted.
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{4, 20}, {4, 21}});
    QTest::keyClick(editor.focusProxy(), Qt::Key_Delete);
    ASSERT_NE(host::fromWide(editor.GetText()).find("  count := count + ;\n"), std::string::npos);
    ASSERT_TRUE(run(command::kFileSave));
    std::vector<std::string> told;
    answerDialogs(std::vector(4, yesNoting(told)));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_GT(document.messages().outcome().errors, 0);
    run(command::kDownload);
    settle();
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                testing::StartsWith("FB10 was not downloaded: its last compile failed."));

    EXPECT_EQ(boxesOfMonitorAt(document, 4, "monitor_of_a_block_whose_compile_failed"),
              std::vector<std::string>{"FB10 cannot be tested: its last compile failed, so the project holds the FB10 "
                                       "of an earlier compile. Mend the errors that the output window lists, compile "
                                       "and download, then test it."});
}

// A No, or Escape, to one block's question sends none of the download's blocks, also not a data block whose own
// question was answered Yes: every question of a download of several blocks says so, a code block's too, and the line
// names as kept by choice the block answered No, and apart from it the others that were not sent. DB10, which the
// controller holds as compiled, had nothing to send and is not named.
TEST_F(OnlineWithKxcpu, ANoToOneBlockSaysBeforeAndAfterThatNoneOfTheOthersWasSent)
{
    constexpr std::string_view kConveyor =
        "DATA_BLOCK DB5\nSTRUCT\n  setpoint : INT;\nEND_STRUCT\nBEGIN\n  setpoint := 10;\nEND_DATA_BLOCK\n"
        "FUNCTION_BLOCK FB10\nVAR count : INT; END_VAR\nBEGIN\n  count := count + 1;\nEND_FUNCTION_BLOCK\n"
        "DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n"
        "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10();\n  MW0 := INT_TO_WORD(DB5.setpoint);\nEND_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc& document = openSource(kConveyor);
    pid = controllerOf(project.folder().string());
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    std::string changed(kConveyor);
    changed.replace(changed.find("setpoint := 10"), 14, "setpoint := 15");
    editorOf(document).SetText(host::toWide(changed));
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));

    for (const auto no : {QMessageBox::No, QMessageBox::Escape}) {
        SCOPED_TRACE(no == QMessageBox::No ? "No" : "Escape");
        std::vector<std::string> asked;
        const auto answer = [&asked, no](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            asked.push_back(box.text().toStdString());
            if (!box.text().contains("FB10"))
                box.done(QMessageBox::Yes);
            else if (no == QMessageBox::No)
                QTest::keyClick(&box, Qt::Key_N, Qt::AltModifier);
            else
                QTest::keyClick(&box, Qt::Key_Escape);
        };
        answerDialogs({answer, answer, answer});
        run(command::kDownload);
        settle();
        EXPECT_EQ(asked, (std::vector<std::string>{
                             "The controller holds DB5 already. Replaced, DB5 takes its start values again. Replace "
                             "it? No: nothing is downloaded. To keep DB5 and download the others, use PLC > Download "
                             "Selection.",
                             "The controller holds FB10 already. Replace it? No: nothing is downloaded. To keep FB10 "
                             "and download the others, use PLC > Download Selection."}));
        const std::string kept = "Nothing was downloaded: the controller keeps its FB10, as chosen. DB5 and OB1 were "
                                 "not sent either: a download sends all of its blocks or none.";
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), kept);
        const CToolError& list = frame->outputBar().messageList();
        ASSERT_GT(list.count(), 0);
        EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(), kept);
        EXPECT_EQ(tarvo({"get", "DB5.DBW0"}).out, "DB5.DBW0 = 16#000A\n") << "DB5 was not sent";
    }
    shoot(*frame, "no_to_one_block");
}

// Another project's controller has a block of the same name: replacing it there is no business of the test here, which
// the question does not mention and which goes on with live values.
TEST_F(OnlineWithKxcpu, ReplacingTheSameNamedBlockOnAnotherControllerLeavesTheTestAlone)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    const auto marks = [&] { return valuesAt(cycle, 5); };

    const test::TestProject mixer("Mixer");
    const HObject counterSource = mixer.addSource(
        "counter", "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n  y := x + 100;\n"
                   "END_FUNCTION_BLOCK\n");
    mixer.save();
    otherPid = controllerOf(mixer.folder().string());
    CMrvQuelleDoc& counter = open(counterSource);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    CRaVizControl& editor = editorOf(counter);
    editor.SetSelection({{5, 12}, {5, 13}});
    QTest::keyClicks(editor.focusProxy(), "2");
    std::vector<std::string> told;
    const auto yes = yesNoting(told);
    answerDialogs({yes, yes, yes, yes});
    ASSERT_TRUE(run(command::kFileSave));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(counter.messages().outcome().errors, 0);
    told.clear();
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(told, std::vector<std::string>{"The controller holds FB10 already. Replace it?"});
    shoot(*frame, "same_name_replaced_on_another_controller");

    ASSERT_EQ(tarvo({"set", "MW4=5"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return marks() == "y = 6     , x = 5     "; })) << marks();
    EXPECT_NE(cycle.testSession().testView(), nullptr);
    cycle.GetSourceView()->frame()->activateFrame();
    settle();
    EXPECT_TRUE(frame->action(command::kMonitor)->isChecked());
    EXPECT_TRUE(editorOf(cycle).GetReadOnly());
}

// Two projects whose CPUs have the same names: the words of a download and of a reset, its question too, name the
// project of the one they reached, while a source of the other is open; with one project's sources alone they stay as
// they were.
TEST_F(OnlineWithKxcpu, DownloadAndResetNameTheProjectBesideANamesakeCpuOfAnother)
{
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    test::TestProject mixer("Mixer");
    EXPECT_EQ(downloadBesideAnotherProject(mixer),
              "Downloaded FB10 to CPU 'CPU' in 'Station' of Mixer; its controller has loaded it.");
    EXPECT_EQ(firstDownload, "Downloaded FB10 to CPU 'CPU' in 'Station'; its controller loads it when it starts.");
    frame->show();
    settle();
    shoot(*frame, "download_names_the_project");

    std::string asked;
    answerDialogs({[&asked](QDialog& dialog) {
        asked = dynamic_cast<QMessageBox&>(dialog).text().toStdString();
        dialog.done(QMessageBox::Yes);
    }});
    ASSERT_TRUE(run(command::kCpuReset));
    settle();
    EXPECT_EQ(asked,
              "Reset the controller of CPU 'CPU' of Mixer? Its memory is cleared, its inputs too, and it stops.");
    EXPECT_EQ(status(), "The memory of CPU 'CPU' of Mixer was reset, its inputs too, which left its controller in "
                        "STOP: PLC > Operating Mode, Run, runs it.");

    // The boxes of CPU Status and Module Information name the project too, so that one is not read as the other's; each
    // is wide enough for the whole caption, which a window manager draws in bold beside the window's buttons.
    for (const auto& [command, named] :
         {std::pair{command::kCpuStatus, "CPU Status"}, std::pair{command::kModuleState, "Module Information"},
          std::pair{command::kCpuMode, "Operating Mode"}}) {
        QString caption;
        int room = 0;
        answerDialogs({[&](QDialog& dialog) {
            caption = dialog.windowTitle();
            QFont bold = dialog.font();
            bold.setBold(true);
            room = dialog.width() - QFontMetrics(bold).horizontalAdvance(caption);
            dialog.reject();
        }});
        ASSERT_TRUE(run(command));
        EXPECT_EQ(caption.toStdString(), std::string(named) + " - Controller CPU of Mixer") << command;
        EXPECT_GE(room, 100) << command;
    }
}

// Beside a project of the same name, as a copied folder gives, the name tells the CPUs apart no more: the words name
// the folder of the project too, the download's, the reset's question and the captions of the PLC menu's boxes, with
// the folder's letters beyond ASCII as the file system has them.
TEST_F(OnlineWithKxcpu, DownloadNamesTheFolderBesideANamesakeProject)
{
    const std::string copy = "\xC3\x9C"
                             "bung kopie";
    std::filesystem::create_directories(test::scratchFolder() / copy);
    test::TestProject twin(copy + "/Plant");
    ASSERT_EQ(objapi::nameOf(twin.project()), objapi::nameOf(project.project()));
    const std::string named = "Plant (" + twin.folder().string() + ")";
    EXPECT_EQ(downloadBesideAnotherProject(twin),
              "Downloaded FB10 to CPU 'CPU' in 'Station' of " + named + "; its controller has loaded it.");

    std::string asked;
    answerDialogs({[&asked](QDialog& dialog) {
        asked = dynamic_cast<QMessageBox&>(dialog).text().toStdString();
        dialog.done(QMessageBox::No);
    }});
    ASSERT_TRUE(run(command::kCpuReset));
    EXPECT_EQ(asked, "Reset the controller of CPU 'CPU' of " + named +
                         "? Its memory is cleared, its inputs too, and it stops.");
    for (const CommandId command : {command::kCpuStatus, command::kModuleState, command::kCpuClock}) {
        std::string caption;
        answerDialogs({[&caption](QDialog& dialog) {
            caption = dialog.windowTitle().toStdString();
            dialog.reject();
        }});
        ASSERT_TRUE(run(command));
        EXPECT_THAT(caption, testing::EndsWith(" - Controller CPU of " + named)) << command;
    }
}

// A halt on one controller holds nothing of another's: ending the test halted on its own controller lets that one run,
// and the other project's source stays halted on its own.
TEST_F(OnlineWithKxcpu, EndingATestHaltedOnOneControllerLetsItRunWhileAnotherControllerStaysHalted)
{
    CMrvQuelleDoc* cycle = nullptr;
    CMrvQuelleDoc* counter = nullptr;
    ASSERT_NO_FATAL_FAILURE(haltOnTwoControllers(cycle, counter));

    std::vector<std::string> told;
    answerDialogs({yesNoting(told)});
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_TRUE(waitFor([&] { return mixerCpu({"state"}) == "run\n"; })) << mixerCpu({"state"});
    EXPECT_EQ(tarvo({"state"}).out, "halted\n") << "the other controller keeps its halt";
    EXPECT_NE(cycle->testSession().testView(), nullptr);
}

// Two projects' controllers, each halted in its own source's test: the window in front steps its own controller, shows
// the values of the step, and leaves the other controller halted at its arrow, whichever of the two halted first.
TEST_F(OnlineWithKxcpu, EachOfTwoSourcesHaltedOnTheirOwnControllersStepsOnlyItsOwn)
{
    CMrvQuelleDoc* cycle = nullptr;
    CMrvQuelleDoc* counter = nullptr;
    ASSERT_NO_FATAL_FAILURE(haltOnTwoControllers(cycle, counter));

    const auto showsHaltAt = [&](const CMrvQuelleDoc& source, int32_t line) {
        const auto* markers = dynamic_cast<const editor::Markers*>(&editorOf(source).GetMarkerView());
        return markers && std::ranges::any_of(markers->onLine(line), [](const editor::Marker& marker) {
                   return marker.look.kind == editor::MarkerKind::CurrentStatement;
               });
    };
    struct Window {
        std::string name;
        CMrvQuelleDoc& source;
        std::function<std::string()> state;
        std::string values;
    };
    const Window line{"line", *cycle, [&] { return tarvo({"state"}).out; }, "y = 4     , x = 3     "};
    const Window press{"press", *counter, [&] { return mixerCpu({"state"}); }, "y = 8     , x = 7     "};
    for (const auto& [front, other] : {std::pair{&line, &press}, std::pair{&press, &line}}) {
        SCOPED_TRACE(front->name);
        front->source.GetSourceView()->frame()->activateFrame();
        editorOf(front->source).SetCaretPos({5, 1});
        settle();
        ASSERT_EQ(frame->activeDocument(), &front->source);
        for (const CommandId id : {command::kStepOver, command::kStepInto, command::kRunToCaret, command::kResume}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(frame->action(id)->isEnabled()) << frame->action(id)->statusTip().toStdString();
        }
        ASSERT_TRUE(run(command::kStepOver));
        EXPECT_TRUE(waitFor([&] {
            return isEnabled(command::kStepOver) && front->source.testSession().onlinePosition().firstLine == 6;
        })) << front->source.testSession().onlinePosition().firstLine;
        EXPECT_TRUE(showsHaltAt(front->source, 6));
        EXPECT_EQ(valuesAt(front->source, 5), front->values);
        EXPECT_EQ(front->state(), "halted\n");
        EXPECT_EQ(other->state(), "halted\n");
        EXPECT_TRUE(showsHaltAt(other->source, other == &line ? 6 : 5)) << "the other controller keeps its halt";
        shoot(*frame, (front->name + "_stepped_beside_a_halted_" + other->name).c_str());
    }
}

// A comment typed into the first block, compiled and downloaded, then No at the close: the close question says what
// follows, and Monitor of the other block, whose lines the file holds as compiled, refuses it until a new compile.
TEST_F(OnlineWithKxcpu, AfterNoAtTheCloseOfACompiledCommentTheBlocksOfThatCompileWaitForANewCompile)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& plant = openSource(kPlant, "plant");
    const HObject source = plant.GetPath().GetObject();
    editorOf(plant).SetCaretPos({1, 20});
    test::typeInto(*frame, " // edited");
    settle();
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    std::string asked;
    answerDialogs({[&asked](QDialog& dialog) {
        asked = boxText(dialog);
        dynamic_cast<QMessageBox&>(dialog).button(QMessageBox::No)->click();
    }});
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    EXPECT_EQ(asked, "Save the changes to plant? FB10 was compiled from these changes, which differ from the file only "
                     "in comments and spacing: after No, the file holds its code, with other comments, and the blocks "
                     "of that compile can be tested and downloaded only after a new compile.");

    CMrvQuelleDoc& again = open(source);
    editorOf(again).SetCaretPos({9, 3});
    std::vector<std::string> told;
    answerDialogs({[&told](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kMonitor));
    settle();
    EXPECT_EQ(told,
              std::vector<std::string>{"OB1 cannot be tested: it was compiled before the last save of its source, "
                                       "and no compile has made it since, as when Compile Selection compiles "
                                       "other blocks. Compile the whole source and download it, then test "
                                       "it."});
    EXPECT_EQ(again.testSession().testView(), nullptr);
}

// Another source's compile alone leaves the controller with this source's block, but the block that the debugger reads
// is the other's: the refusal says where the block was compiled from, and claims nothing about the controller.
TEST_F(OnlineWithKxcpu, AMonitorRefusedAfterAnotherSourcesCompileNamesThatCompileNotTheController)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    openSource(
        "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n  MW6 := INT_TO_WORD(x);\n"
        "END_FUNCTION_BLOCK\n",
        "fb10b");
    answerDialogs({[](QDialog& dialog) {
        if (QPushButton* overwrite = dialog.findChild<QPushButton*>("choice11"))
            overwrite->click();
    }});
    ASSERT_TRUE(run(command::kCompile));

    std::vector<std::string> told;
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    }});
    cycle.GetSourceView()->frame()->activateFrame();
    editorOf(cycle).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    settle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "FB10 was compiled last from the source fb10b, not from cycle. Compile and download cycle to "
                       "test its FB10.");
    EXPECT_EQ(tarvo({"get", "MW6"}).out, "MW6 = 16#0000\n") << "the controller runs cycle's FB10 still";
}

// Another source compiles its own OB1 over the running one's. Download from the first source's window sends its FB10
// and DB10 and leaves that OB1 out, saying whose it is; the controller runs the first OB1 still. A download of the
// project by tarvo sends the project's last compile of each block, which is the other OB1.
TEST_F(OnlineWithKxcpu, DownloadFromASourcesWindowLeavesOutItsBlockThatAnotherSourceCompiledSince)
{
    CMrvQuelleDoc& conveyor = openSource(kPlant, "conveyor");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_NO_FATAL_FAILURE(downloadAfterFault2CompiledItsOb1(conveyor));
    EXPECT_EQ(
        frame->statusBar()->currentMessage().toStdString(),
        "OB1 was not downloaded: it was compiled last from the source fault2. OB1 is declared in both the sources "
        "fault2 and conveyor, and only one block can have that number: change it in one of them, then compile both "
        "again. FB10 and DB10 are in the station and on the controller as compiled already: the download changed "
        "nothing.");
    const auto values = [&] { return tarvo({"get", "MW6,DB10.DBW2"}).out; };
    // The controller has loaded what it was sent; a few of its cycles later, the first OB1 runs on.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(values(), "MW6 = 16#0000\nDB10.DBW2 = 16#0004\n");

    const test::ProgramResult downloaded = tarvo({"download"});
    EXPECT_EQ(downloaded.status, 0);
    EXPECT_EQ(downloaded.err, "tarvo: the controller has loaded OB1\n");
    EXPECT_TRUE(waitFor([&] { return values() == "MW6 = 16#0006\nDB10.DBW2 = 16#0004\n"; })) << values();
}

// After an edit of the caller alone, its download sends the new OB1; the called FB10 and DB10, which the controller
// held as compiled, are named apart, so that nobody takes DB10 for loaded again.
TEST_F(OnlineWithKxcpu, ADownloadNamesApartWhatTheControllerHeldAsCompiled)
{
    openSource(kValve, "valve");
    ASSERT_TRUE(run(command::kCompile));
    CMrvQuelleDoc& caller = openSource(kCallerOfTheValve, "caller");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    std::string changed(kCallerOfTheValve);
    changed.replace(changed.find("MW2 := MW0;"), 11, "MW2 := MW4;");
    editorOf(caller).SetText(host::toWide(changed));
    std::vector<std::string> told;
    answerDialogs(std::vector(4, yesNoting(told)));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(caller.messages().outcome().errors, 0);
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Downloaded OB1 to CPU 'CPU' in 'Station'; its controller has loaded it. FB10 and DB10 are in the "
              "station and on the controller as compiled already.");
    EXPECT_TRUE(waitFor([&] { return tarvo({"get", "MW2"}).out == "MW2 = 16#0003\n"; }));
}

// The window compiles an unsaved edit, and another program then compiles the saved text of the same source. The
// window's download sends nothing that it did not compile: it says so, and the controller runs the window's earlier
// download still, until the window compiles again.
TEST_F(OnlineWithKxcpu, DownloadFromAWindowLeavesOutWhatAnotherProgramCompiledSinceFromTheSavedText)
{
    theSettings.SetSave(false);
    CMrvQuelleDoc& conveyor = openSource(kPlant, "conveyor");
    CRaVizControl& editor = editorOf(conveyor);
    const auto plantAdding = [](std::string_view addend) {
        std::string text(kPlant);
        text.replace(text.find("x + 1"), 5, "x + " + std::string(addend));
        return host::toWide(text);
    };
    editor.SetText(plantAdding("5"));
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const auto values = [&] { return tarvo({"get", "DB10.DBW2"}).out; };
    ASSERT_TRUE(waitFor([&] { return values() == "DB10.DBW2 = 16#0008\n"; })) << values();

    editor.SetText(plantAdding("2"));
    std::vector<std::string> told;
    // The blocks exist: they are overwritten, all of them.
    answerDialogs({yesNoting(told)});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(conveyor.messages().outcome().errors, 0);
    ASSERT_EQ(host::readFile(conveyor.GetPath().GetName()), kPlant) << "the edit is not saved";
    ASSERT_EQ(test::runProgram({"tarvo", "compile", project.folder().string(), "conveyor"}).status, 0);

    answerDialogs({yesNoting(told), yesNoting(told), yesNoting(told)});
    ASSERT_TRUE(run(command::kDownload));
    // The instance data block stays with its function block, so nothing is left to send.
    const std::string nothing =
        "Nothing was downloaded. FB10 and OB1 were not downloaded: they were compiled again since this window's "
        "compile, by another program or window. Compile here again to download them. DB10 is in the station as "
        "compiled already and stays there with its function block, which was not downloaded.";
    EXPECT_THAT(told, testing::ElementsAre(nothing)) << "nothing that the controller holds is replaced";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), nothing);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(values(), "DB10.DBW2 = 16#0008\n");

    answerDialogs({yesNoting(told)});
    ASSERT_TRUE(run(command::kCompile));
    told.clear();
    answerDialogs({yesNoting(told), yesNoting(told)});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_TRUE(waitFor([&] { return values() == "DB10.DBW2 = 16#0005\n"; })) << values();
}

// The same through a make file: its window sends the blocks that its sources declare only as the make left them, and
// leaves out the OB1 of conveyor that fault2 has compiled since; the controller runs the make's OB1 still.
TEST_F(OnlineWithKxcpu, DownloadFromAMakesWindowLeavesOutABlockOfItsSourceThatAnotherSourceCompiledSince)
{
    addSource("conveyor", kPlant);
    CMrvQuelleDoc& line = open(addMakeFile("conveyor\n"));
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_EQ(line.messages().outcome().errors, 0);
    ASSERT_NO_FATAL_FAILURE(downloadAfterFault2CompiledItsOb1(line));
    EXPECT_EQ(
        frame->statusBar()->currentMessage().toStdString(),
        "OB1 was not downloaded: it was compiled last from the source fault2. OB1 is declared in both the sources "
        "fault2 and conveyor, and only one block can have that number: change it in one of them, then compile both "
        "again. FB10 and DB10 are in the station and on the controller as compiled already: the download changed "
        "nothing.");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(tarvo({"get", "MW6,DB10.DBW2"}).out, "MW6 = 16#0000\nDB10.DBW2 = 16#0004\n");
    shoot(*frame, "download_make_leaves_out_other_sources_block");
}

// The make's window holds the blocks of its last compile as its own after its text drops the source, unsaved: the
// OB1 that fault2 has compiled since is left out still, and the controller runs the make's OB1.
TEST_F(OnlineWithKxcpu, DownloadFromAMakesWindowWhoseTextDroppedItsSourceLeavesOutAnotherSourcesBlock)
{
    addSource("conveyor", kPlant);
    CMrvQuelleDoc& line = open(addMakeFile("conveyor\n"));
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    editorOf(line).SetText(u"");
    ASSERT_NO_FATAL_FAILURE(downloadAfterFault2CompiledItsOb1(line));
    // The make no longer lists conveyor: a compile of it would not make OB1 again.
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                testing::StartsWith("OB1 was not downloaded: it was compiled last from the source fault2. Download it "
                                    "from the window of fault2. "));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(tarvo({"get", "MW6"}).out, "MW6 = 16#0000\n");
}

// Another program puts a line in front of the compiled text; the window's save reloads it. The blocks are no longer
// what the text says, so Monitor is refused rather than showing each value a line off.
TEST_F(OnlineWithKxcpu, AReloadOfAnotherProgramsTextRefusesMonitoringUntilTheNextCompile)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const std::string file = cycle.GetPath().GetName();
    host::replaceFile(file, "// another program's line\n" + host::readFile(file).value_or(""));
    CRaVizControl& editor = editorOf(cycle);
    editor.SetCaretPos({1, 1});
    test::typeInto(*frame, "x");
    settle();
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("Reload")->click(); }});
    ASSERT_TRUE(run(command::kFileSave));
    ASSERT_TRUE(host::fromWide(editor.GetText()).starts_with("// another program's line\n"));

    std::vector<std::string> told;
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    }});
    editor.SetCaretPos({6, 1});
    ASSERT_TRUE(run(command::kMonitor));
    settle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("FB10 cannot be tested: it was compiled before the last save of its source"),
              std::string::npos)
        << told[0];
}

// Another program puts a line in front of the compiled text while the workbench is closed, which leaves the project's
// stamps as they were. Opened again, the text is not the one that the blocks were compiled from: Monitor and the
// breakpoint test are refused rather than showing each value a line off, and a download leaves the blocks out and
// says why.
TEST_F(OnlineWithKxcpu, ATextEditedOnDiskWhileClosedRefusesTheTestUntilTheNextCompile)
{
    theSettings.SetDebugInfo(true);
    const HObject source = addSource("cycle", kPlant);
    open(source);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    restart();
    const std::string file = objapi::fileOf(source);
    ASSERT_FALSE(host::replaceFile(file, "// another program's line\n" + host::readFile(file).value_or("")));
    const test::ProgramResult downloaded = tarvo({"download"});
    EXPECT_EQ(downloaded.status, 1) << "the instance data block stays with its function block";
    EXPECT_EQ(downloaded.err,
              "tarvo: FB10 and OB1 are in the station as their last compile made them, which came before the last "
              "save of the source cycle: to test them, or to download a change of them made since, compile the whole "
              "source cycle and download it.\n"
              "tarvo: DB10 is in the station as compiled already and stays there with its function block, which "
              "was not downloaded.\ntarvo: nothing was downloaded\n");

    CMrvQuelleDoc& cycle = open(source);
    CRaVizControl& editor = editorOf(cycle);
    EXPECT_FALSE(isEnabled(command::kDownload)) << "the window downloads what its own compile made";
    std::vector<std::string> told;
    const auto keep = [&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    };
    answerDialogs({keep, keep});
    // Line 5 of the compiled text holds the statement that line 6 holds now.
    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    settle();
    EXPECT_EQ(cycle.testSession().GetTestState(), TestState::Off);
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    settle();
    EXPECT_FALSE(isBreakpointTest(cycle.testSession().GetTestState()));
    ASSERT_EQ(told.size(), 2u);
    for (const std::string& refusal : told)
        EXPECT_EQ(refusal, "FB10 cannot be tested: it was compiled before the last save of its source, and no compile "
                           "has made it since, as when Compile Selection compiles other blocks. Compile the whole "
                           "source and download it, then test it.");
    EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(5)), "");
    shoot(*frame, "monitor_refused_after_an_edit_on_disk");

    answerDialogs({answerYesToAll, answerYesToAll, answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    answerDialogs({});
    editor.SetCaretPos({6, 1});
    ASSERT_TRUE(run(command::kMonitor));
    const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(6)); };
    EXPECT_TRUE(waitFor([&] { return marks() == "y = 4     , x = 3     "; })) << marks();
}

// Another program writes the compiled text into the file again, byte for byte, as a copy back and forth does: the file
// is newer than the blocks, but its text is theirs. The workbench that runs on, the workbench started again and tarvo
// all take the blocks as current; none asks for a compile and a download, which would load DB10 with its start values.
TEST_F(OnlineWithKxcpu, TheCompiledTextWrittenAgainLeavesTheBlocksCurrent)
{
    theSettings.SetDebugInfo(true);
    const HObject source = addSource("cycle", kPlant);
    CMrvQuelleDoc& cycle = open(source);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const std::string file = objapi::fileOf(source);
    ASSERT_FALSE(host::replaceFile(file, host::readFile(file).value_or("")));
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(2));

    std::vector<std::string> told;
    const auto note = [&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    };
    const auto monitorShowsLine5 = [&](const CMrvQuelleDoc& document) {
        answerDialogs({note});
        editorOf(document).SetCaretPos({5, 1});
        EXPECT_TRUE(run(command::kMonitor));
        EXPECT_TRUE(waitFor([&] { return valuesAt(document, 5) == "y = 4     , x = 3     "; }))
            << valuesAt(document, 5);
        EXPECT_TRUE(run(command::kEndTest));
        settle();
    };
    monitorShowsLine5(cycle);

    const test::ProgramResult downloaded = tarvo({"download"});
    EXPECT_EQ(downloaded.status, 0) << downloaded.err;
    EXPECT_EQ(downloaded.err, "");

    restart();
    CMrvQuelleDoc& reopened = open(source);
    monitorShowsLine5(reopened);
    shoot(*frame, "monitor_after_the_same_text_was_written_again");
    EXPECT_EQ(told, std::vector<std::string>{});
}

// A compile that fails stores nothing: with the slip undone, the window is at the text of the stored and downloaded
// block again, and Monitor runs on it. The block is alone in its source, in a workbench started afresh as at the
// plant, or beside a block that the failed compile stores all the same, in the workbench that compiled both.
class AFailedCompileOfAnUndoneSlip : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {};

TEST_P(AFailedCompileOfAnUndoneSlip, LeavesTheStoredBlockToMonitor)
{
    const bool isBesideAStoredBlock = GetParam();
    theSettings.SetDebugInfo(true);
    const HObject source = addSource("cycle", isBesideAStoredBlock ? kPlant : std::string(kValve));
    CMrvQuelleDoc* compiled = &open(source);
    if (isBesideAStoredBlock) {
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    } else {
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
        openSource(kCallerOfTheValve, "caller");
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        restart();
        compiled = &open(source);
    }
    CMrvQuelleDoc& cycle = *compiled;
    CRaVizControl& editor = editorOf(cycle);
    editor.SetCaretPos({5, 3});
    giveTheKeysTo(cycle);
    test::typeInto(*editor.focusProxy(), "+ ");
    settle();
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    ASSERT_EQ(frame->statusBar()->currentMessage().toStdString(), "2 error(s), 0 warning(s)");
    while (cycle.IsModified() && run(command::kUndo))
        settle();
    ASSERT_FALSE(cycle.IsModified());

    std::vector<std::string> told;
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    }});
    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(waitFor([&] { return valuesAt(cycle, 5) == "y = 4     , x = 3     "; })) << valuesAt(cycle, 5);
    EXPECT_EQ(told, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, AFailedCompileOfAnUndoneSlip, testing::Bool(),
                         namedByTheCase("BesideABlockThatTheCompileStores",
                                        "AloneInItsSourceInAWorkbenchStartedAfresh"));

// A Monitor or a breakpoint test refused once its pane has opened ends as any test does: the run-state pane says
// UNKNOWN, also when the refusal came before the controller had told its state to the pane.
class ARefusedTestStart : public OnlineWithKxcpu, public testing::WithParamInterface<const char*> {};

TEST_P(ARefusedTestStart, LeavesUnknownInTheRunStatePane)
{
    const std::string_view refusal = GetParam();
    // The load reaches the controller before it reads the project, so its refusals come once the controller has
    // answered; another source's block is refused by the test view before any load.
    const bool isWithoutDebugInformation = refusal == "without_debug_information";
    const bool isCompiledElsewhere = refusal == "compiled_elsewhere_without_debug_information";
    const bool isKept = refusal == "kept_at_the_question_with_debug_information_on";
    theSettings.SetDebugInfo(!isWithoutDebugInformation && !isKept);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const QLabel* runState = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane);
    settle();
    ASSERT_EQ(runState->text(), "");

    std::string expected;
    if (refusal == "changed_on_disk") {
        // The window takes the text that another program wrote, and its compile is cancelled at the first question.
        const std::string file = cycle.GetPath().GetName();
        std::string text = host::readFile(file).value_or("");
        text.replace(text.find("x + 1"), 5, "x + 2");
        ASSERT_FALSE(host::replaceFile(file, text));
        answerDialogs({[](QDialog& dialog) { dialog.reject(); }});
        run(command::kCompile);
        settle();
        ASSERT_EQ(host::fromWide(editorOf(cycle).GetText()), text);
        expected = "FB10 cannot be tested: it was compiled before the last save of its source, and no compile has made "
                   "it since, as when Compile Selection compiles other blocks. Compile the whole source and download "
                   "it, then test it.";
    } else if (isCompiledElsewhere) {
        // This window's option is on; the block that the controller runs came from a compile without it.
        ASSERT_EQ(test::runProgram({"tarvo", "compile", project.folder().string(), "cycle"}).status, 0);
        ASSERT_EQ(tarvo({"download"}).status, 0);
        expected = "FB10 has no debug information: a compile outside this window, by another program or window, "
                   "stored it without. Compile it here again and download it.";
    } else if (isKept) {
        // The option is on now, but the compile's question is answered Keep: the controller runs the stored block,
        // made without.
        theSettings.SetDebugInfo(true);
        const auto keep = [](QDialog& dialog) { dialog.findChild<QPushButton*>("choice33")->click(); };
        answerDialogs({keep, keep, keep, keep});
        ASSERT_TRUE(run(command::kCompile));
        expected = "FB10 has no debug information: the last compile kept the stored FB10 at its question. Compile "
                   "again, answer Overwrite, and download it again.";
    } else if (isWithoutDebugInformation) {
        // The box names the block, as a step into another source's block may bring it up, and both switches.
        expected = "FB10 has no debug information: compile it with \"Create debug information\" on (Options > "
                   "Customize, Compiler page; in a make file, the line { MRV_CreateDebugInfo := 'yes' } above its "
                   "source's line), and download it again.";
    } else {
        openSource(kOtherFb10, "fb10b");
        std::vector<std::string> replaced;
        answerDialogs({yesNoting(replaced), yesNoting(replaced)});
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
        cycle.GetSourceView()->frame()->activateFrame();
        settle();
        expected = "FB10 was compiled last from the source fb10b, not from cycle. Compile and download cycle to test "
                   "its FB10.";
    }
    ASSERT_TRUE(isEnabled(command::kMonitor));

    std::vector<std::string> told;
    const auto note = [&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    };
    answerDialogs({note});
    editorOf(cycle).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return cycle.testSession().testView() == nullptr; }));
    settle();
    shoot(*frame, "run_state_after_a_refused_monitor");
    EXPECT_EQ(told, std::vector<std::string>{expected});
    if (isWithoutDebugInformation || isCompiledElsewhere || isKept) {
        EXPECT_TRUE(!told.empty() && opensWithTextOf(told.front(), 40025, "FB10"));
    }
    EXPECT_EQ(runState->text().toStdString(), "UNKNOWN");
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());

    // So does a breakpoint test refused for the same reason.
    told.clear();
    answerDialogs({note});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return cycle.testSession().testView() == nullptr; }));
    settle();
    EXPECT_EQ(told, std::vector<std::string>{expected});
    EXPECT_EQ(runState->text().toStdString(), "UNKNOWN");
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, ARefusedTestStart,
                         testing::Values("changed_on_disk", "another_sources_block", "without_debug_information",
                                         "compiled_elsewhere_without_debug_information",
                                         "kept_at_the_question_with_debug_information_on"),
                         [](const auto& info) { return std::string(info.param); });

// A line put in front of the text is compiled and downloaded without a save; taking it out again, by Undo, by
// deleting it and saving or by closing the window without saving, leaves the window unmodified, with the saved text,
// but the controller runs the blocks of the other. Monitor and the breakpoint test are refused rather than showing each
// value a line off, until the text is compiled again.
class TakingBackACompiledEdit : public OnlineWithKxcpu, public testing::WithParamInterface<const char*> {
protected:
    /// Over the blocks of the compile before and those in the controller; what other boxes said is kept.
    void compileAndDownloadAgain()
    {
        const auto overwriteAll = [this](QDialog& dialog) {
            if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
                return all->click();
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            if (!box || !box->text().startsWith("The controller holds"))
                told.push_back(box ? box->text().toStdString() : "?");
            dialog.done(QMessageBox::Yes);
        };
        answerDialogs({overwriteAll, overwriteAll, overwriteAll, overwriteAll});
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
        answerDialogs({});
    }

    std::vector<std::string> told;
};

TEST_P(TakingBackACompiledEdit, RefusesMonitoringUntilTheNextCompile)
{
    theSettings.SetDebugInfo(true);
    theSettings.SetSave(false);
    const HObject source = addSource("cycle", kPlant);
    CMrvQuelleDoc* cycle = &open(source);
    CRaVizControl* editor = &editorOf(*cycle);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    constexpr std::string_view kAddedLine = "// added\n";
    editor->SetCaretPos({1, 1});
    test::typeInto(*frame, std::string(kAddedLine.substr(0, kAddedLine.size() - 1)).c_str());
    QTest::keyClick(editor->focusProxy(), Qt::Key_Return);
    settle();
    ASSERT_NO_FATAL_FAILURE(compileAndDownloadAgain());
    ASSERT_EQ(host::fromWide(editor->GetText()), std::string(kAddedLine) + std::string(kPlant));

    const std::string_view way = GetParam();
    if (way == "undo") {
        while (cycle->IsModified() && frame->action(command::kUndo)->isEnabled()) {
            ASSERT_TRUE(run(command::kUndo));
            settle();
        }
    } else if (way == "backspace_and_save") {
        editor->SetCaretPos({2, 1});
        for (size_t i = 0; i < kAddedLine.size(); ++i)
            QTest::keyClick(editor->focusProxy(), Qt::Key_Backspace);
        settle();
        ASSERT_TRUE(cycle->IsModified()) << "deleting is an edit of its own";
        ASSERT_TRUE(run(command::kFileSave));
    } else {
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::No); }});
        ASSERT_TRUE(run(command::kFileClose));
        settle();
        cycle = &open(source);
        editor = &editorOf(*cycle);
    }
    ASSERT_EQ(host::fromWide(editor->GetText()), kPlant);
    ASSERT_FALSE(cycle->IsModified());

    editor->SetCaretPos({5, 1});
    for (const CommandId command : {command::kMonitor, command::kBreakpointTest}) {
        told.clear();
        answerDialogs({[&](QDialog& dialog) {
            told.push_back(boxText(dialog));
            dialog.accept();
        }});
        ASSERT_TRUE(run(command));
        settle();
        ASSERT_EQ(told.size(), 1u) << "tested with the blocks of the other text, command " << command;
        EXPECT_NE(told[0].find("FB10 cannot be tested: it was compiled before the last save of its source"),
                  std::string::npos)
            << told[0];
        EXPECT_FALSE(frame->action(command)->isChecked());
    }
    shoot(*frame, (std::string("test_refused_after_") + GetParam()).c_str());

    told.clear();
    ASSERT_NO_FATAL_FAILURE(compileAndDownloadAgain());
    EXPECT_TRUE(told.empty()) << told[0];
    const auto marks = [&] { return host::fromWide(editor->GetDebugView().GetLineText(5)); };
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(waitFor([&] { return marks() == "y = 4     , x = 3     "; })) << marks();
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, TakingBackACompiledEdit,
                         testing::Values("undo", "backspace_and_save", "close_unsaved"),
                         [](const auto& info) { return std::string(info.param); });

// The controller goes while a block is monitored, switched off or its program killed: the person is told so, and its
// state is unknown at once. The next look at it starts a new one, with the blocks of the station, its data blocks at
// their start values and the rest of the memory zero, which the person is told. A lost controller ends every test that
// it held: also that of a source that a step into a called block opened.
TEST_F(OnlineWithKxcpu, ALostControllerEndsTheTestOfTheSourceThatAStepIntoOpened)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
    CMrvQuelleDoc& main = *caller;
    CMrvQuelleDoc* valve = nullptr;
    ASSERT_NO_FATAL_FAILURE(haltInCallerAgainAfterAStepIntoValve(main, valve));
    CMrvQuelleDoc& callee = *valve;

    // The box stands over the window of the halted block, which stays in front while it is read.
    ASSERT_EQ(frame->activeDocument(), &main);
    std::string inFront;
    answerDialogs({[&](QDialog& dialog) {
        settle();
        inFront = frame->activeDocument() ? frame->activeDocument()->GetObjectName() : std::string();
        shoot(*frame, "lost_controller_box_over_the_halted_window");
        dialog.accept();
    }});
    ASSERT_EQ(::kill(std::exchange(pid, 0), SIGKILL), 0);
    EXPECT_TRUE(waitFor([&] { return main.testSession().testView() == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return callee.testSession().testView() == nullptr; }));
    EXPECT_FALSE(editorOf(callee).GetReadOnly());
    EXPECT_EQ(dialogTitles.size(), 1u) << "the loss is told once";
    EXPECT_EQ(inFront, main.GetObjectName());
    EXPECT_EQ(frame->activeDocument(), &main);
}

// Halted in the caller again after steps into the valve and back out of it: the box names the caller's test alone, as
// the valve's test, which the step opened, had no block of its own under test.
TEST_F(OnlineWithKxcpu, ALostControllerDoesNotNameABlockThatAStepOnlyWentThrough)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valve = nullptr;
    ASSERT_NO_FATAL_FAILURE(stepIntoTheValve(caller, valve));
    viewOf(*valve).frame()->activateFrame();
    // To the valve's end, and from there back into the caller.
    for (const int32_t line : {6, 5}) {
        ASSERT_TRUE(run(command::kStepOver));
        const CMrvQuelleDoc& halted = line == 6 ? *valve : *caller;
        viewOf(halted).frame()->activateFrame();
        ASSERT_TRUE(haltsAt(halted.testSession(), line)) << halted.GetObjectName();
    }
    ASSERT_TRUE(run(command::kResume));
    ASSERT_TRUE(haltsAt(caller->testSession(), 4)) << "at the caller's breakpoint again";
    ASSERT_NE(valve->testSession().testView(), nullptr);

    std::vector<std::string> told;
    answerDialogs({[&told](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    }});
    ASSERT_TRUE(killController());
    EXPECT_TRUE(waitFor([&] { return !caller->testSession().testView() && !valve->testSession().testView(); }));
    EXPECT_EQ(told, std::vector<std::string>{
                        "The connection to the controller was lost: it was switched off, or its program ended. The "
                        "test of OB1 has ended, and the controller's state is unknown. A command of the PLC menu, such "
                        "as CPU Status, starts a new one, with the blocks of the station, its data blocks at their "
                        "start values and the rest of the memory zero."});
}

// Two sources test blocks of one controller, one monitoring and the other monitoring too or halted at a breakpoint: the
// loss is told once, naming both tests, over the window in front, which stays there, whichever job hears it first.
class ALostControllerOfTwoSources : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {};

TEST_P(ALostControllerOfTwoSources, IsToldOnceOverTheWindowInFront)
{
    const bool isHalted = GetParam();
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valveSourceDocument = nullptr;
    ASSERT_NO_FATAL_FAILURE(monitorValveBesideItsCaller(caller, valveSourceDocument));
    CMrvQuelleDoc& main = *caller;
    CMrvQuelleDoc& valve = *valveSourceDocument;
    if (isHalted) {
        ASSERT_NO_FATAL_FAILURE(haltAtTheCall(main));
    } else {
        editorOf(main).SetCaretPos({3, 1});
        ASSERT_TRUE(run(command::kMonitor));
        ASSERT_TRUE(waitFor([&] { return !valuesAt(main, 3).empty(); }));
    }
    ASSERT_EQ(frame->activeDocument(), &main);

    std::vector<std::string> told;
    const CMrvQuelleDoc* inFront = nullptr;
    answerDialogs({notingTheWindowInFront(told, inFront, "lost_controller_of_two_monitoring_sources"),
                   notingTheWindowInFront(told, inFront, "lost_controller_told_again")});
    ASSERT_TRUE(killController());
    EXPECT_TRUE(waitFor([&] { return main.testSession().testView() == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return valve.testSession().testView() == nullptr; }));
    // No second box follows.
    for (int tick = 0; tick < 50; ++tick) {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(told, std::vector<std::string>{
                        "The connection to the controller was lost: it was switched off, or its program ended. The "
                        "tests of OB1 and FB10 have ended, and the controller's state is unknown. A command of the PLC "
                        "menu, such as CPU Status, starts a new one, with the blocks of the station, its data blocks "
                        "at their start values and the rest of the memory zero."});
    EXPECT_EQ(inFront, &main);
    EXPECT_EQ(frame->activeDocument(), &main);
    EXPECT_EQ(frame->router().stateOf(command::kModePane).text, "UNKNOWN");
    EXPECT_FALSE(editorOf(valve).GetReadOnly());
    EXPECT_FALSE(editorOf(main).GetReadOnly());
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, ALostControllerOfTwoSources, testing::Bool(),
                         namedByTheCase("OneHalted", "BothMonitoring"));

// Steps that leave a function block for its caller in the same source halt in a second block of that source: a lost
// controller ends the test of the whole source all the same, with one box, and leaves the source editable.
TEST_F(OnlineWithKxcpu, ALostControllerEndsTheWholeTestAfterAStepOutIntoTheCallerOfTheSameSource)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(
        "FUNCTION_BLOCK FB1\nVAR_INPUT start : BOOL; END_VAR\nVAR count : INT; END_VAR\nBEGIN\n"
        "  IF start THEN count := count + 1; END_IF;\nEND_FUNCTION_BLOCK\nDATA_BLOCK DB1 FB1\nBEGIN\nEND_DATA_BLOCK\n"
        "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB1.DB1(start := TRUE);\n  MW0 := MW4;\n  MW2 := MW0;\n"
        "END_ORGANIZATION_BLOCK\n");
    constexpr int32_t kLineInFb1 = 5;
    constexpr int32_t kFirstLineOfOb1 = 10;
    constexpr int kMostSteps = 6;
    TestSession& session = document.testSession();
    const auto line = [&] { return session.onlinePosition().firstLine; };
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    editorOf(document).SetCaretPos({kLineInFb1, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver) && line() == kLineInFb1; })) << line();
    for (int step = 0; step < kMostSteps && line() < kFirstLineOfOb1; ++step) {
        const int32_t before = line();
        ASSERT_TRUE(run(command::kStepOver));
        ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver) && line() != before; })) << before;
    }
    ASSERT_GT(line(), kFirstLineOfOb1) << "halted in OB1 after the steps out of FB1";
    shoot(*frame, "halted_in_the_caller_after_steps_out");

    answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
    const size_t boxesBefore = dialogTitles.size();
    ASSERT_TRUE(killController());
    EXPECT_TRUE(waitFor([&] { return session.testView() == nullptr; }));
    settle();
    EXPECT_FALSE(editorOf(document).GetReadOnly());
    EXPECT_FALSE(isEnabled(command::kEndTest));
    EXPECT_TRUE(isIdle(session.GetTestState()));
    EXPECT_EQ(dialogTitles.size(), boxesBefore + 1) << "the loss is told once";
    shoot(*frame, "lost_after_steps_out");
}

// Breakpoints that the person released in one source stay released, whatever the source that a step into opened does
// afterwards: its End Test or its closing leaves the controller running and the first source out of its halt.
TEST_F(OnlineWithKxcpu, ReleasedBreakpointsStayReleasedWhenTheSourceAStepIntoOpenedEndsItsTest)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
    CMrvQuelleDoc& main = *caller;
    const auto follows = [&](const char* input, const char* shown) {
        return tarvo({"set", fmt::format("MW4={}", input)}).status == 0 && waitFor([&] {
                   return tarvo({"get", "MW2"}).out == fmt::format("MW2 = {}\n", shown);
               });
    };
    for (const CommandId ending : {command::kEndTest, command::kFileClose}) {
        SCOPED_TRACE(ending == command::kEndTest ? "End Test" : "Close");
        main.GetSourceView()->frame()->activateFrame();
        CMrvQuelleDoc* valve = nullptr;
        ASSERT_NO_FATAL_FAILURE(haltInCallerAgainAfterAStepIntoValve(main, valve));
        CMrvQuelleDoc& callee = *valve;

        main.GetSourceView()->frame()->activateFrame();
        settle();
        ASSERT_TRUE(run(command::kBreakpointTest));
        ASSERT_TRUE(follows("5", "16#0005")) << "released, the controller runs";

        callee.GetSourceView()->frame()->activateFrame();
        settle();
        dialogTitles.clear();
        ASSERT_TRUE(run(ending));
        // Closing takes the document with it.
        ASSERT_TRUE(waitFor([&] {
            return ending == command::kFileClose ? theSourceDocuments.size() == 1
                                                 : callee.testSession().testView() == nullptr;
        }));
        EXPECT_TRUE(follows("6", "16#0006")) << "the controller keeps running";
        EXPECT_EQ(dialogTitles, std::vector<std::string>{});

        main.GetSourceView()->frame()->activateFrame();
        settle();
        EXPECT_FALSE(frame->router().stateOf(command::kBreakpointTest).checked);
        EXPECT_NE(frame->router().stateOf(command::kModePane).text, "HOLD");
        EXPECT_NE(main.testSession().GetTestState(), TestState::BreakpointTest);
        EXPECT_TRUE(follows("7", "16#0007")) << "and runs on";
        shoot(*frame, ending == command::kEndTest ? "released_after_end_test" : "released_after_close");
        if (ending == command::kEndTest) {
            callee.GetSourceView()->frame()->activateFrame();
            ASSERT_TRUE(run(command::kFileClose));
        }
        ASSERT_TRUE(waitFor([&] { return theSourceDocuments.size() == 1; }));
    }
}

// End Test in the source that stepped into a block of another source ends the test that the step opened there too:
// the other source is editable again, its Breakpoints Active is off and the controller runs. Had the person set a
// breakpoint there, that test would be theirs, and it would stay.
TEST_F(OnlineWithKxcpu, EndTestEndsTheTestThatAStepIntoOpenedInAnotherSource)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
    CMrvQuelleDoc& main = *caller;
    for (const bool withOwnBreakpoint : {false, true}) {
        SCOPED_TRACE(withOwnBreakpoint ? "with a breakpoint of its own" : "opened by the step alone");
        CMrvQuelleDoc* valve = nullptr;
        ASSERT_NO_FATAL_FAILURE(haltInCallerAgainAfterAStepIntoValve(main, valve));
        CMrvQuelleDoc& callee = *valve;
        if (withOwnBreakpoint) {
            callee.GetSourceView()->frame()->activateFrame();
            editorOf(callee).SetCaretPos({5, 1});
            ASSERT_TRUE(run(command::kToggleBreakpoint));
        }
        main.GetSourceView()->frame()->activateFrame();
        settle();
        std::vector<std::string> told;
        answerDialogs({yesNoting(told)});
        ASSERT_TRUE(run(command::kEndTest));
        ASSERT_TRUE(waitFor([&] { return main.testSession().testView() == nullptr; }));
        settle();
        callee.GetSourceView()->frame()->activateFrame();
        settle();
        shoot(*frame, withOwnBreakpoint ? "callee_with_breakpoint_after_end_test" : "callee_after_end_test");
        EXPECT_EQ(frame->router().stateOf(command::kBreakpointTest).checked, withOwnBreakpoint);
        EXPECT_EQ(isEnabled(command::kEndTest), withOwnBreakpoint);
        EXPECT_EQ(editorOf(callee).GetReadOnly(), withOwnBreakpoint);
        if (withOwnBreakpoint)
            break;
        EXPECT_EQ(callee.testSession().testView(), nullptr);
        editorOf(callee).SetCaretPos({1, 1});
        test::typeInto(*frame, "x");
        settle();
        EXPECT_TRUE(callee.IsModified()) << "the keys go into the text";
        EXPECT_EQ(tarvo({"state"}).out, "run\n");
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::No); }});
        ASSERT_TRUE(run(command::kFileClose));
        ASSERT_TRUE(waitFor([&] { return theSourceDocuments.size() == 1; }));
        main.GetSourceView()->frame()->activateFrame();
        settle();
    }
}

// Resume lets a halted controller run on; one that was stopped meanwhile stays in STOP, with its breakpoints set, and
// the status bar says how it is started.
TEST_F(OnlineWithKxcpu, ResumeOnAStoppedControllerSaysThatItStaysInStop)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(haltCallerAtItsCall(caller));
    const QLabel& runState = *static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane);
    ASSERT_EQ(tarvo({"stop"}).status, 0);
    ASSERT_TRUE(waitFor([&] { return runState.text() == "STOP"; })) << runState.text().toStdString();
    ASSERT_TRUE(isEnabled(command::kResume));
    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F5);
    settle();
    shoot(*frame, "resume_on_a_stopped_controller");
    EXPECT_EQ(
        frame->statusBar()->currentMessage().toStdString(),
        "The controller is in STOP, and Resume does not start it: PLC > Operating Mode starts it. The breakpoints "
        "stay set.");
    EXPECT_EQ(tarvo({"state"}).out, "stop\n");
    ASSERT_EQ(tarvo({"run"}).status, 0);
    EXPECT_TRUE(waitFor([&] {
        return caller->testSession().onlinePosition().firstLine == 4 && runState.text() == "HOLD";
    })) << "halted at its breakpoint again";
    EXPECT_FALSE(frame->statusBar()->currentMessage().contains("STOP")) << "said while it holds";
}

// A step into a block compiled without debug information is refused with a box; the callee's open window is left as
// it was: no test pane, no test of its own to end, and its text still its own to edit.
TEST_F(OnlineWithKxcpu, AStepIntoABlockWithoutDebugInformationLeavesItsOpenWindowAsItWas)
{
    theSettings.SetDebugInfo(false);
    valveSource = addSource("valve", "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n"
                                     "  y := x + 1;\nEND_FUNCTION_BLOCK\n");
    CMrvQuelleDoc& valve = open(valveSource);
    ASSERT_TRUE(run(command::kCompile));
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& main =
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n  FB10.DB10(x := WORD_TO_INT(MW4));\n"
                   "  MW2 := MW0;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    std::vector<std::string> told;
    ASSERT_NO_FATAL_FAILURE(stepIntoFromTheCall(main, told));
    ASSERT_TRUE(waitFor([&] { return !told.empty(); })) << "the refusal is told";
    EXPECT_THAT(told, testing::Contains(testing::HasSubstr(
                          "compile it with \"Create debug information\" on (Options > Customize, Compiler page;")));
    settle();
    valve.GetSourceView()->frame()->activateFrame();
    settle();
    shoot(*frame, "step_into_a_block_without_debug_information");
    EXPECT_EQ(valve.testSession().testView(), nullptr) << "a test pane was left open";
    EXPECT_FALSE(isEnabled(command::kEndTest));
    EXPECT_FALSE(editorOf(valve).GetReadOnly());
}

// The same step with the callee's source closed: the step opens its window for the box and closes it again, and goes
// on in the caller. The halt that follows is the caller's own, which Resume here lets run on: the status line names
// no test of the callee, whose window has gone.
TEST_F(OnlineWithKxcpu, AStepIntoAClosedSourceWithoutDebugInformationLeavesTheHaltToTheCaller)
{
    theSettings.SetDebugInfo(false);
    valveSource = addSource("valve", "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n"
                                     "  y := x + 1;\nEND_FUNCTION_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileInItsWindow(valveSource));
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& level = openSource("FUNCTION_BLOCK FB20\nVAR duty : FB10; standby : FB10; END_VAR\nBEGIN\n"
                                      "  MW0 := MW4;\n  duty(x := WORD_TO_INT(MW4));\n  standby(x := 2);\n"
                                      "  MW2 := MW0;\nEND_FUNCTION_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n"
                                      "  FB20.DB20();\nEND_ORGANIZATION_BLOCK\n",
                                      "level");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    editorOf(level).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(
        waitFor([&] { return isEnabled(command::kStepInto) && level.testSession().onlinePosition().firstLine == 5; }));
    // The box is read as a person does, while the controller's state comes in behind it.
    std::vector<std::string> told;
    const std::string browserBefore = browserStart(command::kFileOpen);
    answerDialogs({[&told](QDialog& dialog) {
        told.push_back(boxText(dialog));
        QTest::qWait(1500);
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kStepInto));
    ASSERT_TRUE(waitFor([&] { return !told.empty(); })) << "the refusal is told";
    EXPECT_EQ(told.front(), "FB10 has no debug information: compile it with \"Create debug information\" on (Options > "
                            "Customize, Compiler page; in a make file, the line { MRV_CreateDebugInfo := 'yes' } above "
                            "its source's line), and download it again. The step goes over the call in FB20 instead, "
                            "as Debug > Step Over does.");
    ASSERT_TRUE(waitFor([&] {
        return level.testSession().onlinePosition().firstLine == 6 && isEnabled(command::kResume);
    })) << "the step goes on in the caller";
    settle();
    shoot(*frame, "step_into_a_closed_source_without_debug_information");
    EXPECT_EQ(theSourceDocuments.size(), 1u) << "the callee's window stays open";
    EXPECT_EQ(browserStart(command::kFileOpen), browserBefore)
        << "File > Open starts where it did, not on the source opened for the box";
    EXPECT_TRUE(isEnabled(command::kStepOver));
    EXPECT_EQ(frame->activeDocument(), &level);
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::Not(testing::HasSubstr("valve")));
    ASSERT_TRUE(run(command::kResume));
    EXPECT_TRUE(waitFor([&] { return level.testSession().onlinePosition().firstLine == 5; })) << "halted at the call";
}

// Steps through main's halt open the windows of group and valve for the step, and step in each of them: each line that
// the halt reaches is the halt of the window in front, whose keys step it, and the status line names no test of another
// window as its holder, such as main's from valve's window or valve's from group's.
TEST_F(OnlineWithKxcpu, StepsThroughWindowsOpenedForThemNameNoOtherWindowsTestAsTheHolderOfTheHalt)
{
    valveSource = addSource("valve", kValve);
    const HObject groupSource =
        addSource("group", "DATA_BLOCK DB11 FB10\nBEGIN\nEND_DATA_BLOCK\nFUNCTION FC1 : VOID\nBEGIN\n  MW6 := MW4;\n"
                           "  FB10.DB11(x := 7);\nEND_FUNCTION\n");
    CMrvQuelleDoc* caller = nullptr;
    runCallerOf({valveSource, groupSource},
                "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n  FB10.DB10(x := WORD_TO_INT(MW4));\n  FC1();\n"
                "  MW2 := MW0;\nEND_ORGANIZATION_BLOCK\n",
                caller);
    CMrvQuelleDoc& main = *caller;
    // The window's download leaves group's blocks to group's window; the shell sends them all.
    ASSERT_EQ(tarvo({"download"}).status, 0);
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_NO_FATAL_FAILURE(haltAtTheCall(main));
    const auto windowOf = [](std::string_view name) -> CMrvQuelleDoc* {
        const auto found = std::ranges::find_if(
            theSourceDocuments, [&](const CMrvQuelleDoc* document) { return document->GetObjectName() == name; });
        return found == theSourceDocuments.end() ? nullptr : *found;
    };
    struct Step {
        int32_t command;
        const char* window;
        int32_t line;
    };
    const Step steps[] = {{command::kStepInto, "valve", 5}, {command::kStepOver, "valve", 6},
                          {command::kStepOver, "main", 5},  {command::kStepInto, "group", 6},
                          {command::kStepOver, "group", 7}, {command::kStepInto, "valve", 5},
                          {command::kStepOver, "valve", 6}, {command::kStepOver, "group", 8}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.window) + ":" + std::to_string(step.line));
        ASSERT_TRUE(run(step.command));
        ASSERT_TRUE(waitFor([&] { return windowOf(step.window) != nullptr; }));
        const CMrvQuelleDoc& halted = *windowOf(step.window);
        ASSERT_TRUE(haltsAt(halted.testSession(), step.line));
        for (int tick = 0; tick < 10; ++tick)
            settle();
        EXPECT_EQ(frame->activeDocument(), &halted);
        EXPECT_TRUE(isEnabled(command::kStepOver) && isEnabled(command::kResume));
        EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                    Not(testing::HasSubstr("halted at a breakpoint of the test of")));
    }
    shoot(*frame, "steps_through_windows_opened_for_them");
    ASSERT_TRUE(run(command::kResume));
    EXPECT_TRUE(haltsAt(main.testSession(), 4)) << "halted at main's breakpoint again";
}

// The same with a window that had a Monitor test of its own before the step reached it, the callee's or the caller's:
// the halt that a step brings there is that window's to step, and no window names another's test as its holder, nor
// says that Monitor shows values again while Monitor is greyed. Back in the caller, the call line shows what it read
// before the call by its name, never nothing.
class StepsIntoAWindowThatWasMonitored : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {};

TEST_P(StepsIntoAWindowThatWasMonitored, NameNoOtherWindowsTestAsTheHolderOfTheHalt)
{
    const bool callerMonitored = GetParam();
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valveWindow = nullptr;
    struct Step {
        int32_t command;
        const CMrvQuelleDoc* window;
        int32_t line;
    };
    std::vector<Step> steps;
    if (callerMonitored) {
        // Main is monitored from the line after the call, and the halt begins at valve's own breakpoint.
        ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
        editorOf(*caller).SetCaretPos({5, 1});
        ASSERT_TRUE(run(command::kMonitor));
        ASSERT_TRUE(waitFor([&] { return !valuesAt(*caller, 5).empty(); }));
        valveWindow = &breakpointInValveAtItsStatement();
        ASSERT_TRUE(haltsAt(valveWindow->testSession(), 5));
        steps = {{command::kStepOver, valveWindow, 6}, {command::kStepOver, caller, 5}};
    } else {
        ASSERT_NO_FATAL_FAILURE(monitorValveBesideItsCaller(caller, valveWindow));
        ASSERT_NO_FATAL_FAILURE(haltAtTheCall(*caller));
        steps = {{command::kStepInto, valveWindow, 5},
                 {command::kStepOver, valveWindow, 6},
                 {command::kStepOver, caller, 5}};
    }
    for (const Step& step : steps) {
        SCOPED_TRACE(step.window->GetObjectName() + ":" + std::to_string(step.line));
        ASSERT_TRUE(run(step.command));
        ASSERT_TRUE(haltsAt(step.window->testSession(), step.line));
        for (int tick = 0; tick < 10; ++tick)
            settle();
        EXPECT_EQ(frame->activeDocument(), step.window);
        EXPECT_TRUE(isEnabled(command::kStepOver) && isEnabled(command::kResume));
        const std::string status = frame->statusBar()->currentMessage().toStdString();
        EXPECT_THAT(status, Not(testing::HasSubstr("halted at a breakpoint of the test of")));
        EXPECT_THAT(status, Not(testing::HasSubstr("Monitor here shows values again")));
    }
    shoot(*frame, callerMonitored ? "step_out_into_a_monitored_caller" : "step_into_a_monitored_callee");
    EXPECT_THAT(valuesAt(*caller, 4), testing::HasSubstr("MW4")) << "the call line shows nothing";
    // Valve, whose test the steps went through, has Monitor greyed while main holds the halt.
    valveWindow->GetSourceView()->frame()->activateFrame();
    for (int tick = 0; tick < 10; ++tick)
        settle();
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                Not(testing::HasSubstr("Monitor here shows values again")));
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, StepsIntoAWindowThatWasMonitored, testing::Bool(),
                         namedByTheCase("CallerMonitored", "CalleeMonitored"));

// The caller calls the valve twice and is monitored from the line after both calls; valve's breakpoint halts in the
// first call and, after Resume, in the second. The second call has nothing left to run after the valve returns, so
// the step out lands on the start of the next statement: the call's line still shows what it read, by its name.
TEST_F(OnlineWithKxcpu, StepOutOfTheSecondCallIntoAMonitoredCallerShowsTheCallLine)
{
    valveSource = addSource("valve", std::string(kValve));
    CMrvQuelleDoc* caller = nullptr;
    runCallerOf({valveSource},
                "DATA_BLOCK DB11 FB10\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n"
                "  FB10.DB10(x := WORD_TO_INT(MW4));\n  FB10.DB11(x := WORD_TO_INT(MW6));\n  MW2 := MW0;\n"
                "END_ORGANIZATION_BLOCK\n",
                caller);
    editorOf(*caller).SetCaretPos({9, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return !valuesAt(*caller, 9).empty(); }));
    CMrvQuelleDoc& valve = breakpointInValveAtItsStatement();
    ASSERT_TRUE(haltsAt(valve.testSession(), 5)) << "halted in the first call";
    ASSERT_TRUE(run(command::kResume));
    for (int tick = 0; tick < 10; ++tick)
        settle();
    ASSERT_TRUE(haltsAt(valve.testSession(), 5)) << "halted in the second call";
    ASSERT_TRUE(run(command::kStepOver));
    ASSERT_TRUE(haltsAt(valve.testSession(), 6));
    ASSERT_TRUE(run(command::kStepOver));
    ASSERT_TRUE(haltsAt(caller->testSession(), 9));
    for (int tick = 0; tick < 10; ++tick)
        settle();
    shoot(*frame, "step_out_of_the_second_call_into_a_monitored_caller");
    EXPECT_THAT(valuesAt(*caller, 8), testing::HasSubstr("MW6")) << "the second call's line shows nothing";
}

// From a halt whose breakpoint is gone again, Run to Cursor onto a line that the controller does not run yet: the
// status line says that the test runs to that line, and the halt there, once the line runs, takes that word back.
TEST_F(OnlineWithKxcpu, RunToCursorOntoALineThatDoesNotRunYetSaysSoUntilItHalts)
{
    CMrvQuelleDoc* runTo = nullptr;
    ASSERT_NO_FATAL_FAILURE(runToALineThatDoesNotRunYet(runTo));
    CMrvQuelleDoc& document = *runTo;
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    for (int tick = 0; tick < 20; ++tick)
        settle();
    EXPECT_EQ(status(), "Running to line 4");
    EXPECT_FALSE(isEnabled(command::kStepOver)) << "no halt yet";
    ASSERT_EQ(tarvo({"set", "MW4=7"}).status, 0);
    ASSERT_TRUE(haltsAt(document.testSession(), 4));
    for (int tick = 0; tick < 10; ++tick)
        settle();
    EXPECT_NE(status(), "Running to line 4");
}

// Monitor on a source that was never compiled: the box says so, not that the block's test information is unreadable,
// and names the way on as the other refusals of Monitor do.
TEST_F(OnlineWithKxcpu, MonitorOfASourceNeverCompiledSaysToCompileIt)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    pid = controllerOf(project.folder().string());
    ASSERT_EQ(tarvo({"run"}).status, 0);
    std::vector<std::string> told;
    answerDialogs({[&](QDialog& dialog) {
        told.push_back(boxText(dialog));
        dialog.accept();
    }});
    editorOf(document).SetCaretPos({5, 1});
    run(command::kMonitor);
    for (int tick = 0; tick < 10; ++tick)
        settle();
    shoot(*frame, "monitor_of_a_source_never_compiled");
    EXPECT_EQ(told, std::vector<std::string>{"The test information of FB10 cannot be read: the project holds no "
                                             "FB10, since its source has not been compiled. Compile that source with "
                                             "\"Create debug information\" on (Options > Customize, Compiler page), "
                                             "download it, and start the test again."});
    EXPECT_NE(document.testSession().GetTestState(), TestState::Monitoring);
}

// Monitor with the caret in a data type or a data block, before the code blocks, between them or after them: their
// lines stay empty, since they have no statements. Above a code block Monitor watches that block, and the status line
// says so; below one nothing is watched, and the status line says where to put the caret. On a code block's line the
// word goes.
TEST_F(OnlineWithKxcpu, MonitorInADataBlockSaysToPutTheCaretIntoACodeBlock)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource("TYPE UDT1\nSTRUCT\n  a : INT;\nEND_STRUCT\nEND_TYPE\n"
                                         "DATA_BLOCK DB20\nSTRUCT n : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n" +
                                         std::string(kValve) + "DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\n" +
                                         "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW2 := MW4;\n  FB10.DB10(x := 1);\n"
                                         "END_ORGANIZATION_BLOCK\n"
                                         "DATA_BLOCK DB30\nSTRUCT m : INT; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    CRaVizControl& editor = editorOf(document);
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    editor.SetCaretPos({7, 1});
    ASSERT_TRUE(run(command::kMonitor));
    const std::string watchesFB10 =
        ": it has no statements to monitor, so Monitor watches FB10 beside it; put the caret "
        "into another code block (OB, FB or FC) to watch that one.";
    const std::string dataBlockWatchesFB10 = " is a data block" + watchesFB10;
    const std::string watchesNothing = " is a data block: it has no statements to monitor. Put the caret into a code "
                                       "block (OB, FB or FC) to watch its values.";
    constexpr int kLineOfFB10 = 14;
    for (const auto& [line, block, word, watchedLine] :
         {std::tuple{25, "DB30", watchesNothing, 0}, std::tuple{7, "DB20", dataBlockWatchesFB10, kLineOfFB10},
          std::tuple{17, "DB10", watchesNothing, 0}, std::tuple{3, "UDT1", " is a data type" + watchesFB10, 0},
          std::tuple{7, "DB20", dataBlockWatchesFB10, kLineOfFB10}}) {
        SCOPED_TRACE(block);
        editor.SetCaretPos({line, 1});
        EXPECT_TRUE(waitFor([&] { return status().starts_with(block); })) << status();
        EXPECT_EQ(status(), std::string(block) + word);
        EXPECT_EQ(valuesAt(document, line), "");
        if (watchedLine) {
            EXPECT_TRUE(waitFor([&] { return !valuesAt(document, watchedLine).empty(); }));
        }
    }
    shoot(*frame, "monitor_in_a_data_block");
    editor.SetCaretPos({21, 1});
    ASSERT_TRUE(waitFor([&] { return !valuesAt(document, 21).empty(); }));
    EXPECT_THAT(status(), Not(testing::HasSubstr("is a data block")));
}

// Monitor in a source of a data type and a data block alone: there is no code block to watch, so the status line says
// what the caret is in and where to put it, and no box names a block that does not exist.
TEST_F(OnlineWithKxcpu, MonitorInASourceWithoutCodeBlocksSaysThatNothingThereHasStatements)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document =
        openSource("TYPE UDT1\nSTRUCT\n  a : INT;\nEND_STRUCT\nEND_TYPE\n"
                   "DATA_BLOCK DB10\nSTRUCT\n  total : DINT;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    std::vector<std::string> told;
    answerDialogs({yesNoting(told)});
    CRaVizControl& editor = editorOf(document);
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    constexpr std::string_view kWayOn =
        ": it has no statements to monitor. Put the caret into a code block (OB, FB or FC) "
        "to watch its values.";
    // Each Monitor names what stands at its own line, not at the line where the one before it looked.
    for (const auto& [line, word] : {std::pair{8, "DB10 is a data block" + std::string(kWayOn)},
                                     std::pair{3, "UDT1 is a data type" + std::string(kWayOn)},
                                     std::pair{8, "DB10 is a data block" + std::string(kWayOn)}}) {
        SCOPED_TRACE(line);
        editor.SetCaretPos({line, 1});
        run(command::kMonitor);
        for (int tick = 0; tick < 10; ++tick)
            settle();
        EXPECT_EQ(status(), word);
        EXPECT_NE(document.testSession().GetTestState(), TestState::Monitoring);
    }
    shoot(*frame, "monitor_in_a_source_without_code_blocks");
    EXPECT_EQ(told, std::vector<std::string>{});
}

// A Run to Cursor that waits for its line while the controller is stopped: the status line says that the controller
// is in STOP and how to run it, and once it runs that the run to the line goes on, until the halt there.
TEST_F(OnlineWithKxcpu, RunToCursorInStopSaysThatItWaitsForTheControllerToRun)
{
    CMrvQuelleDoc* runTo = nullptr;
    ASSERT_NO_FATAL_FAILURE(runToALineThatDoesNotRunYet(runTo));
    CMrvQuelleDoc& document = *runTo;
    const auto status = [&] { return frame->statusBar()->currentMessage().toStdString(); };
    ASSERT_TRUE(waitFor([&] { return status() == "Running to line 4"; })) << status();
    ASSERT_EQ(tarvo({"stop"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return status().starts_with("The controller is in STOP"); })) << status();
    shoot(*frame, "run_to_cursor_in_stop");
    EXPECT_EQ(status(), "The controller is in STOP: the run to line 4 waits until it runs. PLC > Operating Mode, "
                        "Run, runs it, and the test halts at line 4 once that line runs.");
    ASSERT_EQ(tarvo({"run"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return status() == "Running to line 4"; })) << status();
    ASSERT_EQ(tarvo({"set", "MW4=7"}).status, 0);
    ASSERT_TRUE(haltsAt(document.testSession(), 4));
    for (int tick = 0; tick < 10; ++tick)
        settle();
    EXPECT_THAT(status(), Not(testing::HasSubstr("Running to line")));
    EXPECT_THAT(status(), testing::StartsWith("Halted at line 4 of OB1"));
}

// A step into a block whose source is open with an edit made since its compile does not halt in that window: the
// block's lines are not the window's. The person is told, the window stays as it is, and the step goes on in the
// caller.
TEST_F(OnlineWithKxcpu, AStepIntoASourceEditedSinceItsCompileHaltsNotInItsWindow)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
    CMrvQuelleDoc& main = *caller;
    CMrvQuelleDoc& valve = valveWithALineTypedAtItsStart();
    ASSERT_TRUE(valve.IsModified());
    const auto edited = editorOf(valve).GetText();

    std::vector<std::string> told;
    ASSERT_NO_FATAL_FAILURE(stepIntoFromTheCall(main, told));
    ASSERT_TRUE(waitFor([&] { return main.testSession().onlinePosition().firstLine == 5; }))
        << "the step goes on in the caller";
    settle();
    shoot(*frame, "step_into_an_edited_source");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("The source has changed since FB10 was compiled. Compile and download it again."),
              std::string::npos)
        << told[0];
    EXPECT_EQ(valve.testSession().testView(), nullptr) << "no halt shown over the edited lines";
    EXPECT_FALSE(editorOf(valve).GetReadOnly());
    EXPECT_EQ(editorOf(valve).GetText(), edited);
    EXPECT_EQ(frame->activeDocument(), &main);
}

// Another program changes the file of a called block, whose window is closed, after the block's compile: the step
// into it cannot halt over lines that are no longer the block's. Whether the change renames the block or keeps its
// name, the person is told in the words of an edit made in the window, and the step goes on in the caller. The source
// stays open behind it, with the text that the box speaks of.
class StepIntoAFileChangedOnDisk : public OnlineWithKxcpu, public testing::WithParamInterface<const char*> {};

TEST_P(StepIntoAFileChangedOnDisk, TellsWhyTheStepGoesOnInTheCaller)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
    const std::string file = objapi::fileOf(valveSource);
    std::string text = host::readFile(file).value_or("");
    text.replace(0, text.find('\n'), GetParam());
    ASSERT_FALSE(host::replaceFile(file, text));

    std::vector<std::string> told;
    ASSERT_NO_FATAL_FAILURE(stepIntoFromTheCall(*caller, told));
    ASSERT_TRUE(waitFor([&] { return !told.empty(); })) << "the step went on without a word";
    ASSERT_TRUE(waitFor([&] { return caller->testSession().onlinePosition().firstLine == 5; }))
        << "the step goes on in the caller";
    settle();
    shoot(*frame, "step_into_a_file_changed_on_disk");
    EXPECT_EQ(
        told,
        std::vector<std::string>{
            "FB10 cannot be tested: it was compiled before the last save of its source, and no compile has made it "
            "since, as when Compile Selection compiles other blocks. Compile the whole source and "
            "download it, then test it."});
    EXPECT_EQ(frame->activeDocument(), caller);
    ASSERT_EQ(theSourceDocuments.size(), 2u);
    EXPECT_EQ(host::fromWide(theSourceDocuments.back()->GetText()), text);
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, StepIntoAFileChangedOnDisk,
                         testing::Values("FUNCTION_BLOCK FB11", "FUNCTION_BLOCK FB10 // changed"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Renamed" : "SameName"); });

// An edit compiled and downloaded without a save: the step into halts in the window, whose lines are the block's, but
// steps and Resume need the source saved. They are greyed for that, not for a halt that the window shows.
TEST_F(OnlineWithKxcpu, AStepIntoASourceCompiledUnsavedSaysItsStepsNeedItSaved)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
    CMrvQuelleDoc& valve = openValveAtItsStatement();
    editorOf(valve).SetSelection({{5, 12}, {5, 13}});
    QTest::keyClicks(editorOf(valve).focusProxy(), "2");
    std::vector<std::string> told;
    answerDialogs(std::vector(4, yesNoting(told)));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    ASSERT_TRUE(waitFor([&] { return tarvo({"get", "DB10.DBW2"}).out == "DB10.DBW2 = 16#0005\n"; }));
    ASSERT_TRUE(valve.IsModified());

    ASSERT_NO_FATAL_FAILURE(stepIntoFromTheCall(*caller, told));
    ASSERT_TRUE(waitFor([&] { return valve.testSession().onlinePosition().firstLine == 5; }));
    settle();
    EXPECT_EQ(frame->activeDocument(), &valve);
    shoot(*frame, "step_into_a_source_compiled_unsaved");
    const std::string reason = "The source has changes that are not saved, and steps and Resume need it saved: end the "
                               "test, save the source, and test it again.";
    for (const CommandId id : {command::kStepOver, command::kStepInto, command::kResume}) {
        EXPECT_FALSE(isEnabled(id)) << id;
        EXPECT_EQ(frame->action(id)->statusTip().toStdString(), reason) << id;
    }
}

// A source that released its breakpoints and went over to monitoring stays out of the breakpoint test when another
// source ends the test that halts the controller: the controller runs on.
TEST_F(OnlineWithKxcpu, ASourceMonitoringAfterItsReleaseIsNotArmedByAnotherSourcesEndTest)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(haltCallerAtItsCall(caller));
    CMrvQuelleDoc& main = *caller;

    CMrvQuelleDoc& valve = openValveAtItsStatement();
    ASSERT_TRUE(run(command::kBreakpointTest));
    settle();
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    settle();

    main.GetSourceView()->frame()->activateFrame();
    settle();
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return valve.testSession().onlinePosition().firstLine == 5; }))
        << "released, the controller runs on to the other source's breakpoint";
    main.GetSourceView()->frame()->activateFrame();
    settle();
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return main.testSession().GetTestState() == TestState::Monitoring; }));

    valve.GetSourceView()->frame()->activateFrame();
    settle();
    std::vector<std::string> told;
    answerDialogs({yesNoting(told)});
    ASSERT_TRUE(run(command::kEndTest));
    ASSERT_TRUE(waitFor([&] { return valve.testSession().testView() == nullptr; }));
    ASSERT_EQ(tarvo({"set", "MW4=6"}).status, 0);
    EXPECT_TRUE(waitFor([&] { return tarvo({"get", "MW2"}).out == "MW2 = 16#0006\n"; })) << "the controller runs on";
    EXPECT_EQ(tarvo({"state"}).out, "run\n");
    EXPECT_EQ(main.testSession().GetTestState(), TestState::Monitoring);
}

// A source whose test holds no halt of its own leaves the controller halted where another source's breakpoint holds
// it, whether its monitoring or its test ends or its window closes; also after it lost a halted test of its own with
// the controller.
TEST_F(OnlineWithKxcpu, ATestWithoutAHaltOfItsOwnLeavesAnotherSourcesHaltHeld)
{
    theSettings.SetDebugInfo(true);
    // A source is compiled and downloaded again, over the blocks of its first run, without a question.
    theSettings.SetOverwrite(true);
    valveSource = addSource("valve", "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; "
                                     "END_VAR\nBEGIN\n  y := y + 1;\nEND_FUNCTION_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileInItsWindow(valveSource));
    CMrvQuelleDoc& caller = openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := MW4;\n  FB10.DB10(x := "
                                       "WORD_TO_INT(MW4));\n  MW2 := MW0;\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    // The count of the halted statement's runs.
    const auto count = [&] { return tarvo({"get", "DB10.DBW2"}).out; };
    const auto keepsCount = [&](const std::string& before) {
        for (int tick = 0; tick < 60; ++tick) {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return count() == before;
    };
    // The caller's own halted test goes first, with the controller, which starts again.
    editorOf(caller).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver); }));
    answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
    ASSERT_EQ(::kill(std::exchange(pid, 0), SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return caller.testSession().testView() == nullptr; }));
    editorOf(caller).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_EQ(caller.testSession().GetBreakPointCount(), 0);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());

    CMrvQuelleDoc& valve = openValveAtItsStatement();
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver); }));
    ASSERT_EQ(valve.testSession().onlinePosition().firstLine, 5);

    const struct {
        const char* what;
        CommandId start;
        CommandId ending;
    } endings[] = {{"monitoring ended", command::kMonitor, command::kMonitor},
                   {"its breakpoints released", command::kBreakpointTest, command::kBreakpointTest},
                   {"a test without breakpoints ended", command::kBreakpointTest, command::kEndTest},
                   {"closed while monitoring", command::kMonitor, command::kFileClose}};
    for (const auto& [what, start, ending] : endings) {
        SCOPED_TRACE(what);
        viewOf(caller).frame()->activateFrame();
        settle();
        editorOf(caller).SetCaretPos({3, 1});
        ASSERT_TRUE(run(start));
        ASSERT_NE(caller.testSession().testView(), nullptr);
        ASSERT_EQ(TestSession::activeTestDocument(), &caller);
        const std::string before = count();
        ASSERT_TRUE(run(ending));
        ASSERT_TRUE(waitFor([&] {
            return ending == command::kFileClose ? theSourceDocuments.size() == 1
                                                 : caller.testSession().GetTestState() != TestState::Monitoring &&
                                                       !isBreakpointTest(caller.testSession().GetTestState());
        }));
        EXPECT_TRUE(keepsCount(before)) << "the halted statement did not run: " << before << " then " << count();
        viewOf(valve).frame()->activateFrame();
        settle();
        EXPECT_TRUE(isEnabled(command::kStepOver));
        EXPECT_EQ(valve.testSession().onlinePosition().firstLine, 5);
    }
    frame->show();
    frame->resize(900, 600);
    settle();
    shoot(*frame, "halt_kept_after_a_monitor_closed");
}
// Monitor, pressed once after Breakpoints Active was switched off, monitors: the block's window that it takes up
// again is not closed behind it.
TEST_F(OnlineWithKxcpu, MonitorAfterTheBreakpointsWereReleasedMonitorsAtTheFirstPress)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(test::kTwoStatements);
    CRaVizControl& editor = editorOf(document);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_EQ(document.testSession().GetTestState(), TestState::BreakpointsReleased);
    ASSERT_TRUE(run(command::kMonitor));
    const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(5)); };
    EXPECT_TRUE(waitFor([&] { return marks() == "y = 4     , x = 3     "; })) << marks();
    EXPECT_EQ(document.testSession().GetTestState(), TestState::Monitoring);
    EXPECT_TRUE(frame->router().stateOf(command::kMonitor).checked);
    frame->show();
    frame->resize(900, 600);
    settle();
    shoot(*frame, "monitoring_after_released_breakpoints");
}

// The controller goes at a halt that Run to Cursor reached after steps: the person is told so, and the test ends
// without the workbench falling over once the box is closed.
TEST_F(OnlineWithKxcpu, ALostControllerEndsTheTestHaltedByRunToCursorAfterSteps)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kThreeMoves);
    CRaVizControl& editor = editorOf(document);
    TestSession& session = document.testSession();
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_TRUE(haltAtANewBreakpoint(editor, session, 5));
    ASSERT_TRUE(run(command::kStepOver));
    ASSERT_TRUE(haltsAt(session, 6)) << session.onlinePosition().firstLine;
    ASSERT_TRUE(run(command::kStepOver));
    ASSERT_TRUE(haltsAt(session, 5)) << session.onlinePosition().firstLine;
    editor.SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kRunToCaret));
    ASSERT_TRUE(haltsAt(session, 4)) << session.onlinePosition().firstLine;

    // The person reads the box for a while, and the workbench's loop runs on under it: the other windows of the
    // test close, and with the last of them the connection to the controller goes.
    answerDialogs({[&](QDialog& dialog) {
        for (int tick = 0; tick < 50; ++tick) {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        dialog.accept();
    }});
    const size_t boxesBefore = dialogTitles.size();
    ASSERT_EQ(::kill(std::exchange(pid, 0), SIGKILL), 0);
    EXPECT_TRUE(waitFor([&] { return session.testView() == nullptr; }));
    EXPECT_FALSE(editor.GetReadOnly());
    EXPECT_EQ(dialogTitles.size(), boxesBefore + 1) << "the loss is told once";
}

// A breakpoint that a test installed in the controller goes whole once it is deleted after the test: by End Test at
// the halt, or by F9 or Delete All Breakpoints after the controller was lost there. Nothing is left for Delete All
// Breakpoints.
TEST_F(OnlineWithKxcpu, ABreakpointDeletedAfterItsTestLeavesNothingBehind)
{
    theSettings.SetDebugInfo(true);
    // A source is compiled and downloaded again, over the blocks of its first run, without a question.
    theSettings.SetOverwrite(true);
    CMrvQuelleDoc& document = openSource(test::kTwoStatements);
    CRaVizControl& editor = editorOf(document);
    TestSession& session = document.testSession();
    for (const std::string way : {"End Test", "F9 after the loss", "Delete All after the loss"}) {
        SCOPED_TRACE(way);
        ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        editor.SetCaretPos({5, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        ASSERT_TRUE(run(command::kBreakpointTest));
        ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver); }));
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
        if (way != "End Test") {
            ASSERT_EQ(::kill(std::exchange(pid, 0), SIGKILL), 0);
            ASSERT_TRUE(waitFor([&] { return session.testView() == nullptr; }));
            ASSERT_EQ(session.GetBreakPointCount(), 1);
            editor.SetCaretPos({5, 1});
            ASSERT_TRUE(run(way == "F9 after the loss" ? command::kToggleBreakpoint : command::kDeleteAllBreakpoints));
        } else {
            ASSERT_TRUE(run(command::kEndTest));
            ASSERT_TRUE(waitFor([&] { return session.testView() == nullptr; }));
            ASSERT_EQ(::kill(std::exchange(pid, 0), SIGKILL), 0);
        }
        EXPECT_TRUE(waitFor([&] { return session.GetBreakPointCount() == 0; })) << session.GetBreakPointCount();
        EXPECT_FALSE(isEnabled(command::kDeleteAllBreakpoints));
    }
}

// The breakpoint that a run to the caret leaves behind is not the user's: once End Test has deleted the user's,
// Delete All Breakpoints is greyed and says that there are none.
TEST_F(OnlineWithKxcpu, DeleteAllBreakpointsIsGreyedAfterARunToCursorAndEndTest)
{
    CMrvQuelleDoc& document = openSource(kThreeMoves);
    const TestSession& session = document.testSession();
    ASSERT_NO_FATAL_FAILURE(haltByRunToCursorAtLine5(document, false));
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kEndTest));
    ASSERT_TRUE(waitFor([&] { return session.testView() == nullptr; }));

    const QAction& deleteAll = *frame->action(command::kDeleteAllBreakpoints);
    settle();
    EXPECT_FALSE(deleteAll.isEnabled());
    EXPECT_EQ(deleteAll.statusTip(), "The source has no breakpoints.");
}

// Delete All Breakpoints is offered while any source's list holds an entry: halted by Run to Cursor after the user's
// only breakpoint was taken out, it is there for the breakpoints that the debugger still holds, and takes them out.
TEST_F(OnlineWithKxcpu, DeleteAllBreakpointsIsOfferedWhileTheDebuggerStillHoldsABreakpoint)
{
    CMrvQuelleDoc& document = openSource(kThreeMoves);
    const TestSession& session = document.testSession();
    const QAction& deleteAll = *frame->action(command::kDeleteAllBreakpoints);
    ASSERT_NO_FATAL_FAILURE(haltByRunToCursorAtLine5(document, true));
    ASSERT_EQ(breakpointDots(document), std::vector<int>{});
    ASSERT_GT(session.GetBreakPointCount(), 0);
    EXPECT_TRUE(deleteAll.isEnabled());
    if (QMenu* debug = openDebugMenu(*frame->menuBar())) {
        shoot(*debug, "delete_all_offered_while_the_debugger_holds_a_breakpoint");
        debug->hide();
    }

    ASSERT_TRUE(run(command::kDeleteAllBreakpoints));
    ASSERT_TRUE(run(command::kResume));
    EXPECT_TRUE(waitFor([&] { return session.GetBreakPointCount() == 0; })) << session.GetBreakPointCount();
    settle();
    EXPECT_FALSE(deleteAll.isEnabled());
}

// Halted by Run to Cursor, F9 on that line sets a breakpoint at the first press: its dot shows, the menu offers to
// delete it, and the controller halts there again in the next cycle. The next F9 deletes it.
TEST_F(OnlineWithKxcpu, F9OnTheLineThatRunToCursorReachedSetsABreakpointAtTheFirstPress)
{
    CMrvQuelleDoc& document = openSource(kThreeMoves);
    CRaVizControl& editor = editorOf(document);
    const TestSession& session = document.testSession();
    const QAction& toggle = *frame->action(command::kToggleBreakpoint);
    ASSERT_NO_FATAL_FAILURE(haltByRunToCursorAtLine5(document, false));
    ASSERT_EQ(breakpointDots(document), std::vector<int>{3});
    ASSERT_EQ(toggle.text().toStdString(), "Set &Breakpoint");

    ASSERT_TRUE(run(command::kToggleBreakpoint));
    settle();
    EXPECT_EQ(breakpointDots(document), (std::vector<int>{3, 5}));
    EXPECT_EQ(toggle.text().toStdString(), "Delete &Breakpoint");
    ASSERT_TRUE(run(command::kResume));
    ASSERT_TRUE(haltsAt(session, 3)) << session.onlinePosition().firstLine;
    ASSERT_TRUE(run(command::kResume));
    EXPECT_TRUE(haltsAt(session, 5)) << session.onlinePosition().firstLine;

    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    settle();
    EXPECT_EQ(breakpointDots(document), std::vector<int>{3});
    EXPECT_EQ(toggle.text().toStdString(), "Set &Breakpoint");
}

// A breakpoint on a line without code of its own stands on the statement that runs next in the block that holds the
// line. A line before the first block goes to that block's first statement; a line after a block's last statement,
// such as one between two blocks, has no statement to stand on: it is refused, and the status bar says why.
TEST_F(OnlineWithKxcpu, ABreakpointBetweenBlocksStandsOnTheNextStatementOrIsRefusedWithAWord)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource("DATA_BLOCK DB20\nSTRUCT\n    a : INT := 7;\nEND_STRUCT\nBEGIN\n"
                                         "END_DATA_BLOCK\n"         // 6
                                         "\n"                       // 7
                                         "FUNCTION FC1 : INT\n"     // 8
                                         "BEGIN\n"                  // 9
                                         "  FC1 := 3;\n"            // 10
                                         "END_FUNCTION\n"           // 11
                                         "\n"                       // 12
                                         "ORGANIZATION_BLOCK OB1\n" // 13
                                         "BEGIN\n"                  // 14
                                         "  MW0 := MW4;\n"          // 15
                                         "  MW2 := MW0;\n"          // 16
                                         "END_ORGANIZATION_BLOCK\n" // 17
                                         "\n");                     // 18
    CRaVizControl& editor = editorOf(document);
    TestSession& session = document.testSession();
    const auto shownBreakpointLines = [&] {
        settle();
        std::vector<int> lines;
        for (int32_t i = 0; i < session.GetBreakPointCount(); ++i) {
            if (const CMrvBrkPointInfo* breakpoint = session.GetBreakPoint(i, false))
                lines.push_back(breakpoint->GetLine());
        }
        return lines;
    };
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    for (const int32_t line : {7, 12, 18}) {
        editor.SetCaretPos({line, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
    }
    ASSERT_TRUE(run(command::kBreakpointTest));
    EXPECT_EQ(shownBreakpointLines(), std::vector<int>{10}) << "lines 12 and 18 are refused";
    // Each refused breakpoint is told, not only the last.
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "No statement of its block runs at or after each of the lines 12 and 18: the breakpoints there were not "
              "set.");
    shoot(*frame, "breakpoint_between_blocks_refused");

    // Set again while the test runs, it is refused alike; a line in OB1 halts, and the halt says where.
    editor.SetCaretPos({12, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    EXPECT_EQ(shownBreakpointLines(), std::vector<int>{10});
    const std::string refused = "No statement of its block runs at or after line 12: the breakpoint there was not set.";
    ASSERT_EQ(frame->statusBar()->currentMessage().toStdString(), refused);
    editor.SetCaretPos({15, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    EXPECT_TRUE(waitFor([&] { return isEnabled(command::kStepOver) && session.onlinePosition().firstLine == 15; }));
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::StartsWith("Halted at line 15 of OB1: "));

    // The word on the refused breakpoint goes with the test, and does not come back with the next one.
    answerDialogs({[](QDialog& box) { box.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_TRUE(waitFor([&] { return session.GetTestState() == TestState::Off; }));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "Ready");
    ASSERT_TRUE(run(command::kMonitor));
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "Ready");
}

// A run to a line after the block's last statement has nothing to run to: it is refused with a word, and the
// controller, its arrow and its values stay at the halt, from which a step goes on.
TEST_F(OnlineWithKxcpu, RunToCursorAfterTheBlocksLastStatementKeepsTheHaltAndSaysWhy)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(std::string(kThreeMoves) + "\n");
    CRaVizControl& editor = editorOf(document);
    TestSession& session = document.testSession();
    const auto arrowLines = [&] {
        settle();
        return linesMarked(editor, editor::MarkerKind::CurrentStatement);
    };
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    editor.SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver) && session.onlinePosition().firstLine == 4; }));
    const auto shownValues = [&] {
        std::vector<std::string> lines;
        for (int line = 1; line <= editor.GetLineCount(); ++line)
            lines.push_back(valuesAt(document, line));
        return lines;
    };
    const std::vector<std::string> values = shownValues();
    ASSERT_EQ(arrowLines(), std::vector<int>{4});

    editor.SetCaretPos({7, 1});
    settle();
    ASSERT_TRUE(frame->action(command::kRunToCaret)->isEnabled());
    ASSERT_TRUE(run(command::kRunToCaret));
    for (int tick = 0; tick < 30; ++tick) {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "No statement of its block runs at or after line 7: Run to Cursor had nothing to run to and left the "
              "controller halted where it was.");
    EXPECT_EQ(arrowLines(), std::vector<int>{4});
    EXPECT_EQ(shownValues(), values);
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
    EXPECT_TRUE(isEnabled(command::kStepOver));
    frame->show();
    frame->resize(900, 600);
    settle();
    shoot(*frame, "run_to_cursor_after_the_last_statement");

    editor.SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kStepOver));
    EXPECT_TRUE(waitFor([&] { return isEnabled(command::kStepOver) && session.onlinePosition().firstLine == 5; }))
        << session.onlinePosition().firstLine;
    EXPECT_EQ(arrowLines(), std::vector<int>{5});
    // The word on the halt that was kept goes once the controller has left it; the new halt says where it is.
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::StartsWith("Halted at line 5 of OB1: "));

    // So it does when the test ends at the halt, and the controller runs on.
    editor.SetCaretPos({7, 1});
    ASSERT_TRUE(run(command::kRunToCaret));
    settle();
    ASSERT_NE(frame->statusBar()->currentMessage().toStdString(), "Ready");
    answerDialogs({[](QDialog& box) { box.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; }));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "Ready");
    shoot(*frame, "run_to_cursor_word_gone_after_end_test");
}

// End Test in the window of a block that a step into opened asks with true words: that window has no breakpoint of its
// own, and the caller's test keeps its breakpoints, at which the controller halts again.
TEST_F(OnlineWithKxcpu, EndTestInACalleesWindowSaysThatTheCallersBreakpointsStay)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* stepped = nullptr;
    ASSERT_NO_FATAL_FAILURE(stepIntoTheValve(caller, stepped));
    CMrvQuelleDoc& valve = *stepped;
    // End Test first, then, stepped into again, the close of the window, which asks the same.
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes ? "the window's close" : "End Test");
        if (closes) {
            viewOf(*caller).frame()->activateFrame();
            // The steps are offered once the window in front has heard of the halt.
            ASSERT_TRUE(haltsAt(caller->testSession(), 4));
            ASSERT_TRUE(run(command::kStepInto));
            ASSERT_TRUE(waitFor([&] { return valve.testSession().onlinePosition().firstLine == 5; }));
        }
        std::string asked;
        answerYesInFrontOf(valve, asked);
        if (closes)
            frame->mdiArea().activeSubWindow()->close();
        else
            ASSERT_TRUE(run(command::kEndTest));
        settle();
        EXPECT_EQ(asked,
                  "The controller is halted at a breakpoint. End the test of this window and let the controller run? "
                  "The breakpoints of the test of " +
                      caller->GetObjectName() + " stay, and the controller halts at them again.");
        EXPECT_EQ(caller->testSession().GetBreakPointCount(), 1);
        EXPECT_TRUE(waitFor([&] { return caller->testSession().onlinePosition().firstLine == 4; }))
            << "halted at the caller's breakpoint again";
    }
}

// Two breakpoint tests on one controller, neither window from a step: End Test in the halted one says that the other
// test's breakpoints stay, and after Yes the controller halts at them again.
TEST_F(OnlineWithKxcpu, EndTestBesideAnotherBreakpointTestSaysThatItsBreakpointsStay)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(haltCallerAtItsCall(caller));
    CMrvQuelleDoc& valve = breakpointInValveAtItsStatement();
    viewOf(*caller).frame()->activateFrame();
    ASSERT_TRUE(run(command::kResume));
    ASSERT_TRUE(haltsAt(valve.testSession(), 5));

    std::string asked;
    answerYesInFrontOf(valve, asked);
    ASSERT_TRUE(run(command::kEndTest));
    settle();
    EXPECT_EQ(asked,
              "The controller is halted at a breakpoint. End the test of this window, delete its breakpoints and "
              "let the controller run? The breakpoints of the test of " +
                  caller->GetObjectName() + " stay, and the controller halts at them again.");
    EXPECT_EQ(valve.testSession().GetBreakPointCount(), 0);
    EXPECT_TRUE(waitFor([&] { return caller->testSession().onlinePosition().firstLine == 4; }))
        << "halted at the other test's breakpoint again";
}

// Save As in the window that a step into opened asks that window's own question first, as its close does; No keeps the
// halt and the window's name, and Yes ends that test alone: the caller's breakpoint halts the controller again.
TEST_F(OnlineWithKxcpu, SaveAsInACalleesWindowAsksItsOwnQuestionFirst)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* stepped = nullptr;
    ASSERT_NO_FATAL_FAILURE(stepIntoTheValve(caller, stepped));
    viewOf(*stepped).frame()->activateFrame();
    settle();
    const objapi::Identity steppedSource = stepped->GetPath().GetIdentity();
    const std::string question = "The controller is halted at a breakpoint. End the test of this window and let the "
                                 "controller run? The breakpoints of the test of " +
                                 caller->GetObjectName() + " stay, and the controller halts at them again.";
    for (const QMessageBox::StandardButton button : {QMessageBox::No, QMessageBox::Yes}) {
        std::string asked;
        answerDialogs({saveAsNew("valve2"), [&asked, button](QDialog& box) {
                           asked = boxText(box);
                           box.done(button);
                       }});
        ASSERT_TRUE(run(command::kFileSaveAs));
        settle();
        EXPECT_EQ(asked, question);
        if (button == QMessageBox::No) {
            ASSERT_EQ(theApp.FindDocumentOf(steppedSource), stepped);
            EXPECT_EQ(stepped->GetObjectName(), "valve");
            EXPECT_TRUE(stepped->testSession().testView() && stepped->testSession().testView()->isHalted());
            EXPECT_EQ(tarvo({"state"}).out, "halted\n");
        }
    }
    ASSERT_TRUE(waitFor([&] { return theSourceDocuments.size() == 2 && theSourceDocuments.back() != stepped; }));
    // The new window may already have given way to the caller's, which comes forward when the controller halts there.
    EXPECT_EQ(theSourceDocuments.back()->GetObjectName(), "valve2");
    EXPECT_EQ(caller->testSession().GetBreakPointCount(), 1);
    EXPECT_TRUE(waitFor([&] { return caller->testSession().onlinePosition().firstLine == 4; }))
        << "halted at the caller's breakpoint again";
}

// End Test asks before it lets a halted controller run on, wherever the halt of its test now stands: in the caller
// that steps out of the tested block reached, or in the block of another source that a step into opened. No leaves
// the halt as it is; Yes ends both windows' tests and the controller runs. Closing the window asks the same.
class EndTestOverAHaltInAnotherSource : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {
protected:
    /// The valve's own breakpoint test halted at its statement, then stepped over until the controller halts in
    /// the caller.
    void stepOutOfTheValveIntoItsCaller(CMrvQuelleDoc*& caller, CMrvQuelleDoc*& valve)
    {
        ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
        valve = &openValveAtItsStatement();
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        ASSERT_TRUE(run(command::kBreakpointTest));
        const TestSession& stepped = valve->testSession();
        ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver) && stepped.onlinePosition().firstLine == 5; }));
        const TestSession& calling = caller->testSession();
        const auto inCaller = [&] { return calling.testView() && calling.testView()->isHalted(); };
        for (int step = 0; step < 4 && !inCaller(); ++step) {
            const int32_t before = stepped.onlinePosition().firstLine;
            ASSERT_TRUE(run(command::kStepOver));
            ASSERT_TRUE(waitFor([&] {
                return inCaller() || (stepped.testView()->isHalted() && stepped.onlinePosition().firstLine != before);
            }));
        }
        ASSERT_TRUE(inCaller());
    }
};

TEST_P(EndTestOverAHaltInAnotherSource, AsksFirstAndNoKeepsTheHalt)
{
    const bool stepsOut = GetParam();
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* valve = nullptr;
    if (stepsOut) {
        ASSERT_NO_FATAL_FAILURE(stepOutOfTheValveIntoItsCaller(caller, valve));
    } else {
        ASSERT_NO_FATAL_FAILURE(stepIntoTheValve(caller, valve));
    }
    CMrvQuelleDoc& tested = stepsOut ? *valve : *caller;
    CMrvQuelleDoc& halted = stepsOut ? *caller : *valve;
    viewOf(tested).frame()->activateFrame();
    settle();
    ASSERT_EQ(tested.testSession().GetBreakPointCount(), 1);

    std::vector<std::string> asked;
    const auto no = [&](QDialog& box) {
        asked.push_back(boxText(box));
        shoot(*frame, stepsOut ? "end_test_over_the_callers_halt" : "end_test_over_the_callees_halt");
        box.done(QMessageBox::No);
    };
    answerDialogs({no});
    ASSERT_TRUE(run(command::kEndTest));
    settle();
    const std::string question =
        "The controller is halted at a breakpoint. End the test, delete the breakpoints and let the controller run?";
    EXPECT_EQ(asked, std::vector<std::string>{question});
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
    EXPECT_EQ(tested.testSession().GetBreakPointCount(), 1);
    EXPECT_TRUE(frame->router().stateOf(command::kBreakpointTest).checked);
    viewOf(halted).frame()->activateFrame();
    settle();
    EXPECT_TRUE(isEnabled(command::kStepOver)) << "the halt stays where it stood";

    // Without its breakpoint the window may close, and ending its test would let the halt go: it asks the same.
    viewOf(tested).frame()->activateFrame();
    editorOf(tested).SetCaretPos({stepsOut ? 5 : 4, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_EQ(tested.testSession().GetBreakPointCount(), 0);
    const std::string withoutBreakpoints =
        "The controller is halted in this test, and no breakpoint is set. End the test and let the controller run?";
    asked.clear();
    answerDialogs({no});
    auto* window = dynamic_cast<QMdiSubWindow*>(viewOf(tested).frame());
    ASSERT_NE(window, nullptr);
    window->close();
    settle();
    EXPECT_EQ(asked, std::vector<std::string>{withoutBreakpoints});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");

    viewOf(tested).frame()->activateFrame();
    settle();
    asked.clear();
    answerDialogs({[&](QDialog& box) {
        asked.push_back(boxText(box));
        box.done(QMessageBox::Yes);
    }});
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_EQ(asked, std::vector<std::string>{withoutBreakpoints});
    EXPECT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; }));
    EXPECT_TRUE(waitFor([&] { return !tested.testSession().testView() && !halted.testSession().testView(); }));
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, EndTestOverAHaltInAnotherSource, testing::Bool(),
                         namedByTheCase("InTheCallerAfterAStepOut", "InTheCalleeAfterAStepInto"));

// Two breakpoint tests on one controller: calc's test halts at its call of FB10, and its step into FB10 opens valve.
// End Test in main, whose test holds breakpoints but not that halt, ends main's test alone and asks nothing: calc's
// halt stays in valve's window with its arrow and its steps, and it is still calc's test that holds it.
TEST_F(OnlineWithKxcpu, EndTestBesideAHaltThatAnotherTestsStepTookIntoAThirdSourceLeavesItAlone)
{
    CMrvQuelleDoc* caller = nullptr;
    HObject calcSource = 0;
    ASSERT_NO_FATAL_FAILURE(runMainWithValveAndCalc(caller, calcSource));
    CMrvQuelleDoc& main = *caller;
    CMrvQuelleDoc& calc = open(calcSource);
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(calc), calc.testSession(), 5));
    viewOf(main).frame()->activateFrame();
    settle();
    editorOf(main).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    settle();
    ASSERT_EQ(main.testSession().GetTestState(), TestState::BreakpointTest);

    viewOf(calc).frame()->activateFrame();
    settle();
    ASSERT_TRUE(run(command::kStepInto));
    ASSERT_TRUE(waitFor([&] { return theSourceDocuments.size() == 3; }));
    CMrvQuelleDoc& valve = *theSourceDocuments.back();
    ASSERT_TRUE(haltsAt(valve.testSession(), 5));
    const auto arrowLines = [&](const CMrvQuelleDoc& source) {
        settle();
        return linesMarked(editorOf(source), editor::MarkerKind::CurrentStatement);
    };
    ASSERT_EQ(arrowLines(valve), std::vector<int>{5});

    viewOf(main).frame()->activateFrame();
    settle();
    std::vector<std::string> asked;
    const auto noting = [&](QMessageBox::StandardButton answer) {
        return [&asked, answer](QDialog& box) {
            asked.push_back(boxText(box));
            box.done(answer);
        };
    };
    // A question, were it asked, is answered Yes, so that the end goes on as it would for the person.
    answerDialogs({noting(QMessageBox::Yes)});
    ASSERT_TRUE(run(command::kEndTest));
    ASSERT_TRUE(waitFor([&] { return main.testSession().testView() == nullptr; }));
    for (int tick = 0; tick < 30; ++tick)
        settle();
    EXPECT_EQ(asked, std::vector<std::string>{}) << "main's end lets nothing run";
    EXPECT_EQ(main.testSession().GetBreakPointCount(), 0);
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
    EXPECT_NE(valve.testSession().testView(), nullptr) << "valve's test is calc's, and stays";
    EXPECT_EQ(arrowLines(valve), std::vector<int>{5});
    EXPECT_EQ(arrowLines(calc), std::vector<int>{});
    viewOf(valve).frame()->activateFrame();
    settle();
    shoot(*frame, "end_test_beside_another_tests_halt");
    EXPECT_TRUE(isEnabled(command::kStepOver)) << "the halt stays where calc's step took it";

    // The halt is calc's: its End Test asks, and Yes ends valve's test with it and lets the controller run.
    viewOf(calc).frame()->activateFrame();
    settle();
    asked.clear();
    answerDialogs({noting(QMessageBox::Yes)});
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_EQ(asked, std::vector<std::string>{"The controller is halted at a breakpoint. End the test, delete the "
                                              "breakpoints and let the controller run?"});
    EXPECT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; }));
    EXPECT_TRUE(waitFor([&] { return !calc.testSession().testView() && !valve.testSession().testView(); }));
}

// Two breakpoint tests on one controller: Resume in the caller's window lets the controller run on from the halt in
// valve's, and it halts at the caller's breakpoint. Valve's halt has ended: its arrow and values go as after its own
// Resume, its steps are greyed, and its End Test asks nothing and leaves the controller halted at the caller's line.
TEST_F(OnlineWithKxcpu, ResumeInAnotherSourceEndsTheHaltOfThisOneAtItsWindow)
{
    valveSource = addSource("valve", "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n"
                                     "  y := x + 1;\n  y := y * 2;\nEND_FUNCTION_BLOCK\n");
    CMrvQuelleDoc* calling = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOf({valveSource}, kCallerOfTheValve, calling));
    CMrvQuelleDoc& caller = *calling;
    CMrvQuelleDoc& valve = openValveAtItsStatement();
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(valve), valve.testSession(), 5));
    ASSERT_TRUE(run(command::kStepOver));
    ASSERT_TRUE(haltsAt(valve.testSession(), 6));
    ASSERT_TRUE(waitFor([&] { return !valuesAt(valve, 5).empty(); }));
    const auto bringUp = [&](const CMrvQuelleDoc& source) {
        viewOf(source).frame()->activateFrame();
        settle();
    };
    const auto arrowLines = [&](const CMrvQuelleDoc& source) {
        settle();
        return linesMarked(editorOf(source), editor::MarkerKind::CurrentStatement);
    };
    frame->show();

    bringUp(caller);
    ASSERT_TRUE(resumeToANewBreakpoint(caller, 5));
    ASSERT_EQ(tarvo({"state"}).out, "halted\n");

    bringUp(valve);
    for (int tick = 0; tick < 30; ++tick)
        settle();
    shoot(*frame, "halt_ended_by_another_sources_resume");
    EXPECT_EQ(arrowLines(valve), std::vector<int>{});
    EXPECT_EQ(valuesAt(valve, 5), "");
    EXPECT_FALSE(isEnabled(command::kStepOver));
    // The pane shows the controller's state, which the caller's halt holds, as it does after valve's own Resume.
    EXPECT_EQ(static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane)->text(), "HOLD");

    EXPECT_EQ(questionsOfEndTest(valve), std::vector<std::string>{}) << "the halt is the caller's";
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
    EXPECT_EQ(arrowLines(caller), std::vector<int>{5});
    bringUp(caller);
    EXPECT_TRUE(haltsAt(caller.testSession(), 5)) << "the caller keeps its halt and its steps";
}

// Main halted at its breakpoint, then Resume in calc halts at calc's, and a step into opens valve halted there: the
// halt is calc's, so main's End Test asks nothing and leaves the halt and valve's test as they were. The arrow stands
// in the source that the test is worked from: once valve hears the controller's state with main in front it goes,
// and it comes back when valve comes to the front, leaving valve's caret where the person put it.
TEST_F(OnlineWithKxcpu, EndTestAfterAnotherSourcesResumeTookItsHaltLeavesTheHaltOfThatTestsStep)
{
    CMrvQuelleDoc* caller = nullptr;
    HObject calcSource = 0;
    ASSERT_NO_FATAL_FAILURE(runMainWithValveAndCalc(caller, calcSource));
    CMrvQuelleDoc& main = *caller;
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(main), main.testSession(), 3));
    CMrvQuelleDoc& calc = open(calcSource);
    ASSERT_TRUE(resumeToANewBreakpoint(calc, 5));
    ASSERT_TRUE(run(command::kStepInto));
    ASSERT_TRUE(waitFor([&] { return theSourceDocuments.size() == 3; }));
    CMrvQuelleDoc& valve = *theSourceDocuments.back();
    ASSERT_TRUE(haltsAt(valve.testSession(), 5));
    const auto haltMarks = [this](CMrvQuelleDoc& source) {
        return linesMarked(editorOf(source), editor::MarkerKind::CurrentStatement);
    };
    ASSERT_EQ(editorOf(valve).SetCaretPos({2, 1}), S_OK);

    viewOf(main).frame()->activateFrame();
    settle();
    EXPECT_EQ(haltMarks(main), std::vector<int>{}) << "main's line 3 is no longer where the controller holds";
    EXPECT_EQ(questionsOfEndTest(main), std::vector<std::string>{}) << "main's test holds no halt";
    EXPECT_EQ(tarvo({"state"}).out, "halted\n");
    EXPECT_NE(valve.testSession().testView(), nullptr) << "valve's test is calc's, and stays";
    host::postMessage(valve.testSession().testView()->handle(),
                      {.number = WM_DBG_CPUSTATE, .wParam = static_cast<WPARAM>(TisState::Halted), .lParam = 1});
    settle();
    EXPECT_EQ(haltMarks(valve), std::vector<int>{}) << "valve is not the window in front";
    viewOf(valve).frame()->activateFrame();
    settle();
    EXPECT_EQ(haltMarks(valve), std::vector<int>{5});
    EXPECT_EQ(editorOf(valve).GetCaretPos(), (editor::Position{2, 1}));
    EXPECT_TRUE(haltsAt(valve.testSession(), 5));
}

// The program's close asks the debug document alone. Halted in a block that a step into opened, whose source has no
// breakpoints of its own, Exit is not refused over the caller's breakpoints: it asks before it lets the halted
// controller run, and with Yes it closes and the controller runs on.
TEST_F(OnlineWithKxcpu, ExitAsksTheHaltedSourceAloneAboutBreakpoints)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* stepped = nullptr;
    ASSERT_NO_FATAL_FAILURE(stepIntoTheValve(caller, stepped));
    CMrvQuelleDoc& valve = *stepped;
    ASSERT_EQ(TestSession::debugDocument(), &valve);
    ASSERT_EQ(valve.testSession().GetBreakPointCount(), 0);
    ASSERT_EQ(caller->testSession().GetBreakPointCount(), 1);
    frame->show();
    settle();

    std::string asked;
    answerDialogs({[&](QDialog& box) {
        shoot(*frame, "exit_over_the_callers_breakpoints");
        asked = static_cast<QMessageBox&>(box).text().toStdString();
        box.done(QMessageBox::Yes);
    }});
    dialogTitles.clear();
    ASSERT_TRUE(run(command::kExit));
    settle();
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"MRV debugger"});
    EXPECT_EQ(
        asked,
        "The controller is halted at a breakpoint. End the test, delete the breakpoints and let the controller run?");
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(theSourceDocuments.empty());
    EXPECT_TRUE(waitFor([&] { return tarvo({"state"}).out == "run\n"; }));
}

// Behind a dialog that a command opened, Operating Mode or Go To Line, the values stay live and the run-state pane
// follows the controller at once; a box that asks something holds them until it closes.
TEST_F(OnlineWithKxcpu, TheRunStateAndTheValuesStayCurrentBehindACommandsDialog)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(test::kTwoStatements);
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(document));
    frame->show();
    const QLabel* runState = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane);
    const auto shown = [&] { return runState->text().toStdString() + " | " + valuesAt(document, 5); };
    const std::string running = "RUN | y = 4     , x = 3     ";
    ASSERT_TRUE(waitFor([&] { return shown() == running; })) << shown();

    std::vector<std::string> seen;
    const auto noteAfter = [&](const std::string& expected) {
        waitFor([&] { return shown() == expected; });
        seen.push_back(shown());
    };
    const auto setInput = [&](const std::string& value) { ASSERT_EQ(tarvo({"set", "MW4=" + value}).status, 0); };
    answerDialogs({[&](QDialog& mode) {
                       setInput("-1");
                       noteAfter("RUN | y = 0     , x = -1    ");
                       mode.findChild<QPushButton*>("stop")->click();
                       noteAfter("STOP | y = 0     , x = -1    ");
                       shoot(*frame, "stopped_behind_operating_mode");
                       mode.reject();
                   },
                   [&](QDialog& goTo) {
                       ASSERT_EQ(tarvo({"run"}).status, 0);
                       setInput("3");
                       noteAfter(running);
                       goTo.reject();
                   },
                   [&](QDialog& box) {
                       // The result that the last idle time asked for may still come in.
                       const auto runFor = [&](int ticks) {
                           for (int tick = 0; tick < ticks; ++tick) {
                               settle();
                               std::this_thread::sleep_for(std::chrono::milliseconds(10));
                           }
                       };
                       runFor(20);
                       setInput("-1");
                       runFor(50);
                       seen.push_back(shown());
                       box.accept();
                   }});
    ASSERT_TRUE(run(command::kCpuMode));
    ASSERT_TRUE(run(command::kGoToLine));
    frame->windowUser().tell("Question", "asked while a test is handled");
    EXPECT_EQ(seen, (std::vector<std::string>{"RUN | y = 0     , x = -1    ", "STOP | y = 0     , x = -1    ", running,
                                              running}));
    EXPECT_TRUE(waitFor([&] { return shown() == "RUN | y = 0     , x = -1    "; })) << "once the box has closed";
}

// The download's questions and its line name what holds the blocks: the controller while one runs them, else the
// station alone, as when it was switched off or its process has gone.
TEST_F(OnlineWithKxcpu, TheDownloadsQuestionsNameTheStationWhileNoControllerRuns)
{
    constexpr std::string_view kSource =
        "DATA_BLOCK DB20\nSTRUCT\n    a : INT := 7;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n"
        "FUNCTION FC2 : VOID\nBEGIN\n    DB20.a := DB20.a + 1;\nEND_FUNCTION\n"
        "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC2();\nEND_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc& document = openSource(kSource);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    // Compiled with another start value, DB20 is not the one that the station holds.
    std::string changed(kSource);
    changed.replace(changed.find("BEGIN\nEND_DATA"), 6, "BEGIN\n    a := 8;\n");
    editorOf(document).SetText(host::toWide(changed));
    struct Case {
        const char* how;
        std::vector<std::string> asked;
        std::string said;
    };
    const Case cases[] = {
        {"running",
         {"The controller holds DB20 already. Replaced, DB20 takes its start values again. Replace it? No: nothing is "
          "downloaded. To keep DB20 and download the others, use PLC > Download Selection.",
          "The controller holds FC2 already. Replace it? No: nothing is downloaded. To keep FC2 and download the "
          "others, use PLC > Download Selection."},
         "Nothing was downloaded: the controller keeps its FC2, as chosen. DB20 and OB1 were not sent either: a "
         "download sends all of its blocks or none."},
        {"switched off",
         {"The station holds DB20 already; no controller that this workbench reaches runs it now. Replaced, DB20 takes "
          "its start values again "
          "when a controller loads it. Replace it? No: nothing is downloaded. To keep DB20 and download the "
          "others, use PLC > Download Selection.",
          "The station holds FC2 already; no controller that this workbench reaches runs it now. Replace it? No: "
          "nothing is downloaded. To keep FC2 and download the others, use PLC > Download Selection."},
         "Nothing was downloaded: the station keeps its FC2, as chosen. DB20 and OB1 were not sent either: a "
         "download sends all of its blocks or none."},
        {"killed",
         {"The station holds DB20 already; no controller that this workbench reaches runs it now. Replaced, DB20 takes "
          "its start values again "
          "when a controller loads it. Replace it? No: nothing is downloaded. To keep DB20 and download the "
          "others, use PLC > Download Selection.",
          "The station holds FC2 already; no controller that this workbench reaches runs it now. Replace it? No: "
          "nothing is downloaded. To keep FC2 and download the others, use PLC > Download Selection."},
         "Nothing was downloaded: the station keeps its FC2, as chosen. DB20 and OB1 were not sent either: a "
         "download sends all of its blocks or none."},
        // Switched off while the first question is open, which was asked of the controller, and answered No.
        {"switched off at the question",
         {"The controller holds DB20 already. Replaced, DB20 takes its start values again. Replace it? No: nothing is "
          "downloaded. To keep DB20 and download the others, use PLC > Download Selection."},
         "Nothing was downloaded: the station keeps its DB20, as chosen. FC2 and OB1 were not sent either: a "
         "download sends all of its blocks or none."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.how);
        pid = controllerOf(project.folder().string());
        answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice22")->click(); }});
        ASSERT_TRUE(run(command::kCompile));
        if (each.how == std::string_view("switched off")) {
            ASSERT_EQ(tarvo({"off"}).status, 0);
            pid = 0;
        } else if (each.how == std::string_view("killed")) {
            ASSERT_TRUE(killController());
        }
        // Yes for DB20, No for FC2, which ends the download.
        std::vector<std::string> asked;
        const bool isOffAtQuestion = each.how == std::string_view("switched off at the question");
        const auto answer = [&](QDialog& dialog) {
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            asked.push_back(box.text().toStdString());
            if (isOffAtQuestion) {
                EXPECT_EQ(tarvo({"off"}).status, 0);
                pid = 0;
                return dialog.done(QMessageBox::No);
            }
            dialog.done(box.text().contains("FC2") ? QMessageBox::No : QMessageBox::Yes);
        };
        answerDialogs({answer, answer, answer});
        run(command::kDownload);
        settle();
        shoot(*frame, "download_kept_in_station");
        EXPECT_THAT(asked, testing::IsSupersetOf(each.asked));
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), each.said);
    }
}

// A running machine keeps a count in DB10, which the program only reads, and all three blocks are compiled anew.
// Yes to All at the question about FB10 answers
// for the code blocks after it, but DB10 is still asked about, with its start values named, and a No there keeps the
// count; so does a No at the first question. Either No names the block kept by it, and apart from it those not sent.
TEST_F(OnlineWithKxcpu, YesToAllStillAsksAboutEachDataBlockThatWouldTakeItsStartValues)
{
    ASSERT_NO_FATAL_FAILURE(runWithTheInstanceChangedInTheText());
    ASSERT_EQ(tarvo({"set", "DB10.DBW2=16#1234"}).status, 0);
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));

    const std::string aboutFB10 = "The controller holds FB10 already. Replace it? No: nothing is downloaded. To keep "
                                  "FB10 and download the others, use PLC > Download Selection.";
    const std::string notSent = " were not sent either: a download sends all of its blocks or none.";
    const std::string keptFB10 =
        "Nothing was downloaded: the controller keeps its FB10, as chosen. DB10 and OB1" + notSent;
    const std::string keptDB10 =
        "Nothing was downloaded: the controller keeps its DB10, as chosen. FB10 and OB1" + notSent;
    struct Case {
        const char* how;
        std::vector<QMessageBox::StandardButton> answers;
        std::vector<std::string> asked;
        std::string said;
        std::string count;
    };
    const Case cases[] = {
        {"No to FB10", {QMessageBox::No}, {aboutFB10}, keptFB10, "DB10.DBW2 = 16#1234\n"},
        {"Yes to All, then No to DB10",
         {QMessageBox::YesToAll, QMessageBox::No},
         {aboutFB10, kAboutInstance},
         keptDB10,
         "DB10.DBW2 = 16#1234\n"},
        {"Yes to All, then Yes to DB10",
         {QMessageBox::YesToAll, QMessageBox::Yes},
         {aboutFB10, kAboutInstance},
         "Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them. DB10, the "
         "instance data block of FB10, was loaded again: its values are the start values, and so is the state of "
         "the running calls of FB10 with it.",
         "DB10.DBW2 = 16#0000\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.how);
        std::vector<std::string> asked;
        std::vector<std::function<void(QDialog&)>> answers;
        for (const QMessageBox::StandardButton button : each.answers) {
            answers.push_back([&asked, button](QDialog& dialog) {
                asked.push_back(boxText(dialog));
                dialog.done(button);
            });
        }
        answerDialogs(answers);
        run(command::kDownload);
        settle();
        EXPECT_EQ(asked, each.asked);
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), each.said);
        EXPECT_EQ(tarvo({"get", "DB10.DBW2"}).out, each.count);
    }
    shoot(*frame, "yes_to_all_asked_about_the_data_block");
}

// "Overwrite existing blocks without asking" answers for the code blocks of a download, but a running machine's data
// block is still asked about before it takes its start values: No keeps its count, and sends nothing, Yes resets it.
TEST_F(OnlineWithKxcpu, OverwritingWithoutAskingStillAsksBeforeARunningDataBlockTakesItsStartValues)
{
    ASSERT_NO_FATAL_FAILURE(runWithTheInstanceChangedInTheText());
    theSettings.SetOverwrite(true);
    ASSERT_TRUE(run(command::kCompile));

    const struct {
        QMessageBox::StandardButton answer;
        std::string said;
        std::string count;
    } cases[] = {
        {QMessageBox::No,
         "Nothing was downloaded: the controller keeps its DB10, as chosen. FB10 and OB1 were not sent either: a "
         "download sends all of its blocks or none.",
         "DB10.DBW2 = 16#1234\n"},
        {QMessageBox::Yes,
         "Downloaded FB10, DB10 and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them. DB10, the "
         "instance data block of FB10, was loaded again: its values are the start values, and so is the state of "
         "the running calls of FB10 with it.",
         "DB10.DBW2 = 16#0000\n"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.said);
        ASSERT_EQ(tarvo({"set", "DB10.DBW2=16#1234"}).status, 0);
        std::vector<std::string> asked;
        const auto answer = [&asked, &each](QDialog& dialog) {
            asked.push_back(boxText(dialog));
            dialog.done(each.answer);
        };
        answerDialogs({answer, answer});
        run(command::kDownload);
        settle();
        EXPECT_EQ(asked, std::vector<std::string>{kAboutInstance});
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), each.said);
        EXPECT_EQ(tarvo({"get", "DB10.DBW2"}).out, each.count);
    }
}

// A running machine's instance data block holds the state of its function block's calls: the question before it takes
// its start values, and the line after, name the function block whose calls start again; a global data block is named
// alone.
TEST_F(OnlineWithKxcpu, TheResetOfAnInstanceDataBlockNamesTheFunctionBlockWhoseCallsStartAgain)
{
    project.addSymbol("Counter", "FB10");
    project.save();
    const auto source = [](int instance, int global) {
        return fmt::format(
            "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR kept : INT; END_VAR\nBEGIN\n"
            "  kept := kept + x;\nEND_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\n  x := {0};\nEND_DATA_BLOCK\n"
            "DATA_BLOCK DB11 STRUCT n : INT; m : INT; END_STRUCT BEGIN m := {1}; END_DATA_BLOCK\n"
            "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := WORD_TO_INT(MW4));\nEND_ORGANIZATION_BLOCK\n",
            instance, global);
    };
    CMrvQuelleDoc& document = openSource(source(0, 0));
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const std::string aboutDB10 = "The controller holds DB10, the instance data block of FB10 \"Counter\", already. "
                                  "Replaced, DB10 takes its start values again, and so does the state of the running "
                                  "calls of FB10 with it. Replace it?";
    const std::string aboutDB11 = "The controller holds DB11 already. Replaced, DB11 takes its start values again. "
                                  "Replace it?";
    const std::string downloaded = "Downloaded FB10, DB10, DB11 and OB1 to CPU 'CPU' in 'Station'; its controller has "
                                   "loaded them. ";
    const struct {
        int instance;
        int global;
        std::vector<std::string> asked;
        std::string said;
    } cases[] = {
        {1,
         0,
         {aboutDB10},
         "DB10, the instance data block of FB10 \"Counter\", was loaded again: its values are the start values, and "
         "so is the state of the running calls of FB10 with it."},
        {2,
         1,
         {aboutDB10 + " Yes to All answers for DB11 too: DB10 and DB11 take their start values again.", aboutDB11},
         "DB10 and DB11 were loaded again: their values are the start values. DB10 is the instance data block of "
         "FB10 \"Counter\": the state of the running calls of FB10 with it is back at the start values too."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.said);
        editorOf(document).SetText(host::toWide(source(each.instance, each.global)));
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        std::vector<std::string> asked;
        const auto answer = [&asked](QDialog& dialog) {
            const std::string text = boxText(dialog);
            if (text.find("DB1") != std::string::npos)
                asked.push_back(text.substr(0, text.find(" No: ")));
            dialog.done(QMessageBox::Yes);
        };
        answerDialogs({answer, answer, answer, answer});
        run(command::kDownload);
        settle();
        EXPECT_EQ(asked, each.asked);
        EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::EndsWith(each.said));
    }
    shoot(*frame, "reset_instance_named");
}

// A running machine keeps counts in DB10 and DB11, and the source is compiled anew. Yes to All at DB10's own question,
// which named its start values, answers for DB11 as well, and for the code blocks; a Yes there asks about DB11 again.
// So DB10's question names DB11 too, so that the one key is given knowingly; DB11's, the last, names itself alone.
TEST_F(OnlineWithKxcpu, YesToAllAtADataBlocksQuestionAnswersForTheDataBlocksThatFollow)
{
    // Each compile gives both data blocks new start values: of x, which each call sets, and of m.
    const auto source = [](int startValue) {
        return fmt::format(
            "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR kept : INT; END_VAR\nBEGIN\n"
            "  MW6 := INT_TO_WORD(kept + x);\nEND_FUNCTION_BLOCK\nDATA_BLOCK DB10 FB10\nBEGIN\n"
            "  x := {0};\nEND_DATA_BLOCK\n"
            "DATA_BLOCK DB11 STRUCT n : INT; m : INT; END_STRUCT BEGIN m := {0}; END_DATA_BLOCK\n"
            "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := WORD_TO_INT(MW4));\nEND_ORGANIZATION_BLOCK\n",
            startValue);
    };
    int startValue = 0;
    CMrvQuelleDoc& document = openSource(source(startValue));
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const auto aboutData = [](const char* block) {
        return fmt::format("The controller holds {0} already. Replaced, {0} takes its start values again. Replace it? "
                           "No: nothing is downloaded. To keep {0} and download the others, use PLC > Download "
                           "Selection.",
                           block);
    };
    struct Case {
        const char* how;
        QMessageBox::StandardButton atDB10;
        std::vector<std::string> asked;
    };
    const std::string aboutDB10AndDB11 =
        "The controller holds DB10, the instance data block of FB10, already. Replaced, DB10 takes its start values "
        "again, and so does the state of the running calls of FB10 with it. Replace it? Yes to All answers for DB11 "
        "too: DB10 and DB11 take their start values again. No: nothing is downloaded. To keep DB10 and download the "
        "others, use PLC > Download Selection.";
    const Case cases[] = {
        {"Yes to All", QMessageBox::YesToAll, {aboutDB10AndDB11}},
        {"Yes", QMessageBox::Yes, {aboutDB10AndDB11, aboutData("DB11")}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.how);
        ASSERT_EQ(tarvo({"set", "DB10.DBW2=16#1234,DB11.DBW0=16#0042"}).status, 0);
        editorOf(document).SetText(host::toWide(source(++startValue)));
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        // Yes to All at FB10's question, which comes first, leaves each data block to its own.
        std::vector<std::string> asked;
        const auto answer = [&](QDialog& dialog) {
            const std::string text = boxText(dialog);
            if (text.find("FB10 already") != std::string::npos)
                return dialog.done(QMessageBox::YesToAll);
            asked.push_back(text);
            dialog.done(text.find("DB10") != std::string::npos ? each.atDB10 : QMessageBox::Yes);
        };
        answerDialogs({answer, answer, answer, answer});
        run(command::kDownload);
        settle();
        EXPECT_EQ(asked, each.asked);
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
                  "Downloaded FB10, DB10, DB11 and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them. DB10 "
                  "and DB11 were loaded again: their values are the start values. DB10 is the instance data block of "
                  "FB10: the state of the running calls of FB10 with it is back at the start values too.");
        EXPECT_EQ(tarvo({"get", "DB10.DBW2,DB11.DBW0"}).out, "DB10.DBW2 = 16#0000\nDB11.DBW0 = 16#0000\n");
    }
}

// FC2 and FB10 of valve, called by main's OB1, run while valve's window monitors FB10, and a make file downloads both
// sources again. Yes to All at the question about FC2 answers for the code blocks after it, but not for FB10, whose
// replacement would end the test in valve's window: its own question names that test, and a No there keeps it.
TEST_F(OnlineWithKxcpu, YesToAllStillAsksAboutEachBlockWhoseReplacementEndsATestInAnotherWindow)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& valve = open(addSource("valve", "FUNCTION FC2 : VOID\nBEGIN\n  MW8 := MW4;\nEND_FUNCTION\n"
                                                   "FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR n : INT; "
                                                   "END_VAR\nBEGIN\n  n := n + x;\nEND_FUNCTION_BLOCK\n"));
    ASSERT_TRUE(run(command::kCompile));
    openSource("DATA_BLOCK DB10 FB10\nBEGIN\nEND_DATA_BLOCK\nORGANIZATION_BLOCK OB1\nBEGIN\n  FC2();\n"
               "  FB10.DB10(x := WORD_TO_INT(MW4));\nEND_ORGANIZATION_BLOCK\n",
               "main");
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    valve.GetSourceView()->frame()->activateFrame();
    editorOf(valve).SetCaretPos({9, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return !valuesAt(valve, 9).empty(); }));

    std::vector<std::string> told;
    answerDialogs(std::vector(6, yesNoting(told)));
    open(addMakeFile("valve\nmain\n"));
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> asked;
    const auto noting = [&asked](QMessageBox::StandardButton button) {
        return [&asked, button](QDialog& dialog) {
            asked.push_back(boxText(dialog));
            dialog.done(button);
        };
    };
    answerDialogs({noting(QMessageBox::YesToAll), noting(QMessageBox::No)});
    run(command::kDownload);
    settle();
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "The controller holds FC2 already. Replace it? No: nothing is downloaded. To keep FC2 and "
                         "download the others, use PLC > Download Selection.",
                         "The controller holds FB10 already, and FB10 is under test in the window of valve: that test "
                         "ends when it is replaced. Replace it? No: nothing is downloaded. To keep FB10 and download "
                         "the others, use PLC > Download Selection."}));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Nothing was downloaded: the controller keeps its FB10, as chosen. FC2 and OB1 were not sent either: a "
              "download sends all of its blocks or none.");
    EXPECT_NE(valve.testSession().testView(), nullptr) << "the test goes on";
    shoot(*frame, "yes_to_all_asked_about_the_block_under_test");
}

// The controller goes while a window's download question is open, and the lost-controller box of the window that
// watches the plant comes over it. The question then stands over its own window again, and a yes given to its words
// about the gone controller sends nothing: it is asked again of the station, whose No keeps every block there and
// starts no controller. So it is when the question was the one of a controller halted at a breakpoint, whose yes
// would have had the blocks wait in the station.
struct GoneAtTheQuestion {
    const char* name;
    bool isKilled;
    bool isHalted;
};

void PrintTo(const GoneAtTheQuestion& each, std::ostream* out)
{
    *out << each.name;
}

class AControllerGoneAtTheDownloadsQuestion : public OnlineWithKxcpu,
                                              public testing::WithParamInterface<GoneAtTheQuestion> {
protected:
    /// The plant is monitored, or halted at a breakpoint, in its window; another window has compiled FC7 again after
    /// a first download of it, and is in front.
    void compileFC7BesideThePlant()
    {
        const GoneAtTheQuestion& each = GetParam();
        theSettings.SetDebugInfo(true);
        CMrvQuelleDoc& watched = openSource(kPlant);
        if (each.isHalted)
            ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
        else
            ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(watched));
        downloading_ = &openSource("FUNCTION FC7 : VOID\nBEGIN\n    MW8 := 16#0001;\nEND_FUNCTION\n", "other");
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(run(command::kDownload));
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        if (each.isHalted) {
            watched.GetSourceView()->frame()->activateFrame();
            settle();
            ASSERT_TRUE(haltAtANewBreakpoint(editorOf(watched), watched.testSession(), 5));
            downloading_->GetSourceView()->frame()->activateFrame();
            settle();
        }
    }

    /// Ends the controller as the case says, while the question is open, and waits for the lost-controller box.
    void loseTheController(const std::string& lost)
    {
        if (GetParam().isKilled)
            EXPECT_TRUE(killController());
        else
            EXPECT_EQ(tarvo({"off"}).status, 0);
        pid = 0;
        EXPECT_TRUE(waitFor([&] { return !lost.empty(); }));
    }

    /// The lost-controller box, accepted.
    std::function<void(QDialog&)> acceptingTheLoss(std::string& lost)
    {
        return [&lost](QDialog& box) {
            lost = boxText(box);
            box.accept();
        };
    }

    CMrvQuelleDoc* downloading_ = nullptr;
};

TEST_P(AControllerGoneAtTheDownloadsQuestion, AsksAgainOverItsWindowOfTheStation)
{
    const GoneAtTheQuestion& each = GetParam();
    ASSERT_NO_FATAL_FAILURE(compileFC7BesideThePlant());
    CMrvQuelleDoc& downloading = *downloading_;

    struct Asked {
        std::string text;
        const CMrvQuelleDoc* inFront = nullptr;
    };
    std::vector<Asked> asked;
    std::string lost;
    const auto note = [&](QDialog& dialog) { asked.push_back({boxText(dialog), frame->activeDocument()}); };
    answerDialogs({[&](QDialog& question) {
                       note(question);
                       loseTheController(lost);
                       note(question);
                       question.done(each.isHalted ? QMessageBox::Yes : QMessageBox::YesToAll);
                   },
                   acceptingTheLoss(lost),
                   [&](QDialog& question) {
                       note(question);
                       shoot(*frame,
                             each.isKilled ? "question_again_after_a_loss" : "question_again_after_a_switch_off");
                       question.done(QMessageBox::No);
                   },
                   [&](QDialog& box) {
                       asked.push_back({boxText(box), frame->activeDocument()});
                   }});
    run(command::kDownload);
    settle();

    ASSERT_THAT(lost, testing::StartsWith(each.isKilled ? "The connection to the controller was lost"
                                                        : "The controller was switched off."));
    const std::string first =
        each.isHalted
            ? "The controller is halted at a breakpoint and loads no block until it runs on: it keeps the old "
              "ones, and no data block takes its start values now. Put FC7 into the station, where it waits "
              "for a later download to load it?"
            : "The controller holds FC7 already. Replace it?";
    const std::string again =
        std::string(each.isKilled ? "The controller was lost while the question was open."
                                  : "The controller was switched off while the question was open.") +
        " The station holds FC7 already; no controller that this workbench reaches runs it now. "
        "Replace it?";
    ASSERT_EQ(asked.size(), 3U) << "no box after the second question";
    EXPECT_EQ(asked[0].text, first);
    EXPECT_EQ(asked[1].text, first);
    EXPECT_EQ(asked[1].inFront, &downloading) << "after the lost-controller box over the window of main";
    EXPECT_EQ(asked[2].text, again);
    EXPECT_EQ(asked[2].inFront, &downloading);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Nothing was downloaded: the station keeps its FC7, as chosen.");
    EXPECT_NE(tarvo({"info"}).status, 0) << "no controller was started";
}

// A No to the question that stands again after the loss keeps everything out of the station; its words say what holds
// now. Before, the halt's No still said that the controller was halted and kept its blocks.
TEST_P(AControllerGoneAtTheDownloadsQuestion, ANoToItSaysWhatTheStationKeeps)
{
    const GoneAtTheQuestion& each = GetParam();
    ASSERT_NO_FATAL_FAILURE(compileFC7BesideThePlant());
    std::string lost;
    int asked = 0;
    answerDialogs({[&](QDialog& question) {
                       ++asked;
                       loseTheController(lost);
                       question.done(QMessageBox::No);
                   },
                   acceptingTheLoss(lost),
                   [&](QDialog& box) {
                       ++asked;
                       box.accept();
                   }});
    run(command::kDownload);
    settle();

    ASSERT_THAT(lost, testing::StartsWith(each.isKilled ? "The connection to the controller was lost"
                                                        : "The controller was switched off."));
    EXPECT_EQ(asked, 1) << "no box after the No";
    const std::string said =
        each.isHalted ? std::string(each.isKilled ? "The controller was lost while the question was open."
                                                  : "The controller was switched off while the question was open.") +
                            " Nothing was downloaded: the station keeps its blocks, and no controller that this "
                            "workbench reaches runs them."
                      : "Nothing was downloaded: the station keeps its FC7, as chosen.";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), said);
    const CToolError& output = frame->outputBar().messageList();
    ASSERT_GT(output.count(), 0);
    EXPECT_EQ(output.item(output.count() - 1)->text().toStdString(), said);
    EXPECT_NE(tarvo({"info"}).status, 0) << "no controller was started";
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, AControllerGoneAtTheDownloadsQuestion,
                         testing::Values(GoneAtTheQuestion{"Killed", true, false},
                                         GoneAtTheQuestion{"SwitchedOff", false, false},
                                         GoneAtTheQuestion{"KilledAtAHalt", true, true},
                                         GoneAtTheQuestion{"SwitchedOffAtAHalt", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second workbench, with a home and so a controller of its own, compiles another source's DB20 and downloads. The
// shared station holds this window's FC1, compiled against its own DB20, so the other's DB20 stays out of the
// station; this window's download then leaves that DB20 out as compiled since, and names nothing as sent and not
// sent at once.
TEST_F(OnlineWithKxcpu, AnotherWorkbenchsDataBlockStaysOutOfAStationWhoseBlocksItDoesNotFit)
{
    openSource("DATA_BLOCK DB20\nSTRUCT\n    a : INT := 7;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n"
               "FUNCTION FC1 : VOID\nBEGIN\n    DB20.a := DB20.a + 1;\nEND_FUNCTION\n"
               "ORGANIZATION_BLOCK OB1\nBEGIN\n    FC1();\nEND_ORGANIZATION_BLOCK\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    pid = controllerOf(project.folder().string());
    ASSERT_EQ(tarvo({"run"}).status, 0);

    addSource("other", "DATA_BLOCK DB20\nSTRUCT\n    a : INT := 5;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n");
    const std::string ownHome = getenv("TARVO_HOME");
    setenv("TARVO_HOME", (std::filesystem::path(ownHome).parent_path() / "second_home").c_str(), 1);
    const test::ProgramResult compiled = test::runProgram({"tarvo", "compile", project.folder().string(), "other"});
    const test::ProgramResult downloaded = tarvo({"download"});
    otherPid = controllerOf(project.folder().string());
    setenv("TARVO_HOME", ownHome.c_str(), 1);
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    ASSERT_EQ(downloaded.status, 1) << "what it would send the station holds already: " << downloaded.err;
    // The FC1 in the station reaches DB20 as this window's compile made it: the other's DB20 stays out of it.
    EXPECT_THAT(downloaded.err, testing::HasSubstr("tarvo: DB20 was not downloaded: FC1, which the controller holds"));

    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    run(command::kDownload);
    settle();
    shoot(*frame, "download_line_of_a_data_block_loaded_from_the_station");
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "DB20 was not downloaded: it was compiled again since this window's compile, by another program or "
              "window. Compile here again to download it. FC1 and OB1 are in the station and on the controller as "
              "compiled already: the download changed nothing.");
}

// A download puts into the station the user data types that its blocks use, from the window as from tarvo, whose
// download offers every block of the project: the station lays its copy of a data block out with them. So the same
// steps end alike in both: a start value changed and changed back sends nothing and keeps the machine's value, while a
// field of another type is refused as another interface until it is compiled back.
enum class Downloader { Window, Tarvo };

void PrintTo(Downloader downloader, std::ostream* out)
{
    *out << (downloader == Downloader::Window ? "the window" : "tarvo");
}

struct TypeStep {
    const char* name;
    /// The texts of the source types, compiled in turn before the download.
    std::vector<std::string> compiled;
    /// What the download says when it refuses; empty where it goes on.
    std::string refusal;
};

class TheTypesOfADownload : public OnlineWithKxcpu, public testing::WithParamInterface<Downloader> {
protected:
    /// UDT5 with its field x of that kind, and DB10, which holds one, with the start value of its limit.
    static std::string types(int limit, std::string_view kind = "INT")
    {
        return fmt::format("TYPE UDT5\nSTRUCT\n    x : {} := 3;\n    y : REAL;\nEND_STRUCT\nEND_TYPE\n"
                           "DATA_BLOCK DB10\nSTRUCT\n    v : UDT5;\n    total : DINT;\n    limit : DINT := {};\n"
                           "END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n",
                           kind, limit);
    }

    bool isWindow() const { return GetParam() == Downloader::Window; }

    void compile(const std::string& text)
    {
        if (isWindow()) {
            editorOf(*types_).SetText(host::toWide(text));
            ASSERT_TRUE(run(command::kCompile));
            ASSERT_EQ(types_->messages().outcome().errors, 0);
            return;
        }
        ASSERT_FALSE(host::replaceFile(objapi::fileOf(typesSource_), text));
        const test::ProgramResult compiled = test::runProgram({"tarvo", "compile", project.folder().string(), "types"});
        ASSERT_EQ(compiled.status, 0) << compiled.err;
    }

    /// What the window's boxes or tarvo say of a download that sends nothing; empty when it went on.
    std::string download()
    {
        if (!isWindow()) {
            const test::ProgramResult downloaded = tarvo({"download"});
            return downloaded.status == 0 ? std::string() : downloaded.err;
        }
        std::string refusal;
        answerDialogs({[&refusal](QDialog& dialog) {
            if (const std::string text = boxText(dialog); text.starts_with("Nothing was downloaded"))
                refusal = text;
            dialog.done(QMessageBox::Ok);
        }});
        run(command::kDownload);
        settle();
        return refusal;
    }

    /// The names of the blocks that the station holds.
    std::vector<std::string> stationBlocks() const
    {
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        std::vector<std::string> names;
        for (HObject block : objapi::linkedObjects(fresh.enter(project.station), objapi::relation::kBlocks))
            names.push_back(objapi::nameOf(block));
        std::ranges::sort(names);
        return names;
    }

    HObject typesSource_ = 0;
    CMrvQuelleDoc* types_ = nullptr;
};

TEST_P(TheTypesOfADownload, GoToTheStationWithItsBlocksAndTheSameStepsEndAlike)
{
    theSettings.SetOverwrite(true);
    typesSource_ = addSource("types", types(100));
    addSource("main", "ORGANIZATION_BLOCK OB1\nBEGIN\n    DB10.total := DB10.total + DB10.limit;\n"
                      "END_ORGANIZATION_BLOCK\n");
    pid = controllerOf(project.folder().string());
    if (isWindow()) {
        open(addMakeFile("types\nmain\n"));
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_EQ(download(), "");
        types_ = &open(typesSource_);
    } else {
        ASSERT_EQ(test::runProgram({"tarvo", "compile", project.folder().string(), "types", "main"}).status, 0);
        ASSERT_EQ(download(), "");
    }
    EXPECT_EQ(stationBlocks(), (std::vector<std::string>{"DB10", "OB1", "UDT5"}));
    // The controller stays in STOP: the machine's total is what was set.
    ASSERT_EQ(tarvo({"set", "DB10.DBD6=1234"}).status, 0);

    constexpr std::string_view kOtherInterface = "DB10 was not downloaded: OB1, which the controller holds and this "
                                                 "download does not send, was compiled against another interface of it";
    const TypeStep steps[] = {
        {.name = "a start value changed and back", .compiled = {types(50), types(100)}},
        {.name = "a field of another type", .compiled = {types(100, "DINT")}, .refusal = std::string(kOtherInterface)},
        {.name = "that field compiled back", .compiled = {types(100)}},
    };
    for (const TypeStep& step : steps) {
        SCOPED_TRACE(step.name);
        for (const std::string& text : step.compiled)
            ASSERT_NO_FATAL_FAILURE(compile(text));
        const std::string refusal = download();
        if (step.refusal.empty())
            EXPECT_EQ(refusal, "");
        else
            EXPECT_THAT(refusal, testing::HasSubstr(step.refusal));
        EXPECT_EQ(tarvo({"get", "DB10.DBD6"}).out, "DB10.DBD6 = 16#000004D2\n");
        EXPECT_EQ(stationBlocks(), (std::vector<std::string>{"DB10", "OB1", "UDT5"}));
    }
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, TheTypesOfADownload, testing::Values(Downloader::Window, Downloader::Tarvo),
                         [](const testing::TestParamInfo<Downloader>& info) {
                             return std::string(info.param == Downloader::Window ? "FromTheWindow" : "FromTarvo");
                         });

// Behind the box the values are greyed as old ones are, and the status line no longer says that the controller which
// has gone loaded the block.
TEST_F(OnlineWithKxcpu, ALostControllerIsNamedAndItsStateIsUnknownAtOnce)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    CRaVizControl& editor = editorOf(document);
    const auto marks = [&] { return host::fromWide(editor.GetDebugView().GetLineText(5)); };
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "switched off");
        pid = controllerOf(project.folder().string());
        ASSERT_EQ(tarvo({"set", "MW4=3"}).status, 0);
        ASSERT_EQ(tarvo({"run"}).status, 0);
        // Compiled again, the blocks go to the controller, which takes them.
        theSettings.SetOverwrite(true);
        ASSERT_TRUE(run(command::kCompile));
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kDownload));
        settle();
        ASSERT_THAT(frame->statusBar()->currentMessage().toStdString(),
                    testing::HasSubstr("its controller has loaded them."));
        editor.SetCaretPos({5, 1});
        ASSERT_TRUE(run(command::kMonitor));
        ASSERT_TRUE(waitFor([&] { return marks() == "y = 4     , x = 3     "; })) << marks();
        ASSERT_EQ(frame->router().stateOf(command::kModePane).text, "RUN");
        ASSERT_LT(inkOfFirstValue(document, 5), 60) << "a current value is black";

        std::string told;
        std::optional<std::string> stateShown;
        std::string lineShown;
        int inkShown = 0;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        answerDialogs({[&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            ASSERT_NE(box, nullptr);
            told = box->text().toStdString();
            icon = box->icon();
            stateShown = frame->router().stateOf(command::kModePane).text;
            lineShown = frame->statusBar()->currentMessage().toStdString();
            inkShown = inkOfFirstValue(document, 5);
            shoot(*frame, killed ? "controller_killed_box" : "controller_switched_off_box");
            dialog.accept();
        }});
        const size_t boxesBefore = dialogTitles.size();
        if (killed)
            ASSERT_EQ(::kill(std::exchange(pid, 0), SIGKILL), 0);
        else
            ASSERT_EQ(tarvo({"off"}).status, 0);
        EXPECT_TRUE(waitFor([&] { return document.testSession().testView() == nullptr; }));
        // A switch-off is told as one; a killed controller could also have been switched off, for all one knows.
        EXPECT_EQ(told, killed ? "The connection to the controller was lost: it was switched off, or its program "
                                 "ended. The test of FB10 has ended, and the controller's state is unknown. A command "
                                 "of the PLC menu, such as CPU Status, starts a new one, with the blocks of the "
                                 "station, its data blocks at their start values and the rest of the memory zero."
                               : "The controller was switched off. The test of FB10 has ended, and what the "
                                 "controller's memory held is gone. A command of the PLC menu, such as CPU Status, "
                                 "starts a new one, with the blocks of the station, its data blocks at their start "
                                 "values and the rest of the memory zero.");
        EXPECT_EQ(icon, QMessageBox::Critical);
        EXPECT_EQ(dialogTitles.size(), boxesBefore + 1) << "the loss is told once";
        EXPECT_EQ(stateShown, "UNKNOWN") << "while the box is up";
        EXPECT_GT(inkShown, 100) << "greyed while the box is up";
        EXPECT_THAT(lineShown, testing::Not(testing::HasSubstr("loaded"))) << "while the box is up";
        EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::Not(testing::HasSubstr("loaded")));
        EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
        EXPECT_EQ(marks(), "");
        EXPECT_FALSE(editor.GetReadOnly());
    }

    EXPECT_EQ(
        saidByCpuStatus(),
        (std::vector<std::string>{"The controller was lost. A new one has started, with the blocks of the station, its "
                                  "data blocks at their start values and the rest of the memory zero; it stands in "
                                  "STOP: PLC > Operating Mode, Run, runs it.",
                                  "stop"}));
}

// After a lost controller, Monitor on a source saved since its compile reaches the controller before the project's
// checks: a new one starts, its news follows the refusal's box, and the next command that reaches it says nothing
// more of it.
TEST_F(OnlineWithKxcpu, AMonitorRefusedForAChangedSourceAfterALossReachesTheNewControllerFirst)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    CRaVizControl& editor = editorOf(document);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(waitFor([&] { return !valuesAt(document, 5).empty(); }));
    answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
    ASSERT_TRUE(killController());
    ASSERT_TRUE(waitFor([&] { return document.testSession().testView() == nullptr; }));

    editor.SetCaretPos({1, 1});
    test::typeInto(*frame, "// a note");
    QTest::keyClick(editor.focusProxy(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(run(command::kFileSave));
    std::vector<std::string> said;
    answerDialogs({yesNoting(said), yesNoting(said)});
    editor.SetCaretPos({6, 1});
    ASSERT_TRUE(run(command::kMonitor));
    for (int tick = 0; tick < 30; ++tick)
        settle();
    EXPECT_EQ(said, (std::vector<std::string>{
                        "FB10 cannot be tested: it was compiled before the last save of its source, and no compile has "
                        "made it since, as when Compile Selection compiles other blocks. Compile the whole source and "
                        "download it, then test it.",
                        "The controller was lost. A new one has started, with the blocks of the station, its data "
                        "blocks at their start values and the rest of the memory zero; it stands in STOP: PLC > "
                        "Operating Mode, Run, runs it."}));
    EXPECT_EQ(document.testSession().testView(), nullptr);
    EXPECT_EQ(saidByCpuStatus(), std::vector<std::string>{"stop"});
}

// Each source under test on a controller shows how it stands, not only the first: a source that joins the test learns
// the state at once, and a halt or a run in one source shows in the other.
TEST_F(OnlineWithKxcpu, EverySourceUnderTestOnTheControllerShowsItsRunState)
{
    CMrvQuelleDoc* caller = nullptr;
    ASSERT_NO_FATAL_FAILURE(runCallerOfValve(caller));
    const QLabel* runState = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane);
    const auto shows = [&](const QString& text) { return waitFor([&] { return runState->text() == text; }); };
    const auto bringUp = [&](const CMrvQuelleDoc& source) {
        viewOf(source).frame()->activateFrame();
        settle();
    };
    frame->show();
    editorOf(*caller).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(shows("RUN")) << runState->text().toStdString();
    // Until its line shows values the caller's monitoring is still starting: its position, shown once more as it
    // starts, would bring the caller's window back in front of valve's.
    ASSERT_TRUE(waitFor([&] { return valuesAt(*caller, 3) == "MW0 = 16#0003, MW4 = 16#0003"; }))
        << valuesAt(*caller, 3);

    CMrvQuelleDoc& valve = open(valveSource);
    bringUp(valve);
    ASSERT_EQ(frame->activeDocument(), &valve) << "Monitor acts on the source in front";
    CRaVizControl& valveEditor = editorOf(valve);
    valveEditor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    const auto valveMarks = [&] { return host::fromWide(valveEditor.GetDebugView().GetLineText(5)); };
    ASSERT_TRUE(waitFor([&] { return valveMarks() == "y = 4     , x = 3     "; })) << valveMarks();
    EXPECT_TRUE(shows("RUN")) << "the second source: " << runState->text().toStdString();
    shoot(*frame, "run_state_of_a_second_source");

    bringUp(*caller);
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(shows("UNKNOWN")) << "the caller's test has ended";
    ASSERT_TRUE(run(command::kBreakpointTest));
    EXPECT_TRUE(shows("RUN")) << "breakpoints active in the caller while valve is monitored: "
                              << runState->text().toStdString();
    editorOf(*caller).SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(waitFor([&] { return isEnabled(command::kStepOver); }));
    // The halt's position follows the halt as a posted message, and brings the caller's window to the front: it must
    // have come before valve's window is brought up.
    settle();
    EXPECT_TRUE(shows("HOLD"));

    bringUp(valve);
    EXPECT_TRUE(shows("HOLD")) << "valve, while the caller is halted: " << runState->text().toStdString();
    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_TRUE(shows("UNKNOWN"));
    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_TRUE(shows("HOLD")) << "valve monitored again during the halt: " << runState->text().toStdString();
    // Valve's position, too, is shown once more as its monitoring starts: until its operands show (without values in
    // the halt) it could bring valve back in front of the caller.
    ASSERT_TRUE(waitFor([&] { return valuesAt(valve, 5) == "y =       , x =       "; })) << valuesAt(valve, 5);
    shoot(*frame, "run_state_of_a_source_beside_a_halt");

    bringUp(*caller);
    ASSERT_EQ(frame->activeDocument(), caller) << "End Test acts on the source in front";
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kEndTest));
    ASSERT_TRUE(waitFor([&] { return caller->testSession().testView() == nullptr; }));
    bringUp(valve);
    EXPECT_TRUE(shows("RUN")) << "valve, after the caller's test ended: " << runState->text().toStdString();
}

// After Yes the status bar says that the memory was reset; a controller that had gone is not said to be reset, neither
// in the box nor by what the status bar said of the reset before.
TEST_F(OnlineWithKxcpu, ResetMemorySaysWhatBecameOfTheController)
{
    openSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const auto answerYes = [this](QDialog& dialog) {
        shoot(*frame, "reset_memory_question");
        dialog.done(QMessageBox::Yes);
    };
    answerDialogs({answerYes});
    ASSERT_TRUE(run(command::kCpuReset));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The memory of CPU 'CPU' was reset, its inputs too, which left its controller in STOP: PLC > Operating "
              "Mode, Run, runs it.");
    EXPECT_EQ(tarvo({"state"}).out, "stop\n");
    EXPECT_EQ(tarvo({"get", "MW4"}).out, "MW4 = 16#0000\n");
    shoot(*frame, "reset_memory_done");

    ASSERT_TRUE(killController());
    std::string told;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    answerDialogs({answerYes, [&](QDialog& dialog) {
                       const auto& box = dynamic_cast<QMessageBox&>(dialog);
                       told = box.text().toStdString();
                       icon = box.icon();
                       shoot(dialog, "reset_memory_lost");
                       dialog.accept();
                   }});
    ASSERT_TRUE(run(command::kCpuReset));
    pid = std::stoi(tarvo({"info"}).out);
    EXPECT_EQ(told, "The controller was lost, so nothing was reset. A new one has started, with the blocks of the "
                    "station, its data blocks at their start values and the rest of the memory zero; it stands in "
                    "STOP: PLC > Operating Mode, Run, runs it.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "Ready");
}

// A reset of the monitored controller's memory, by Reset Memory here or by another program, takes the values beside
// the lines away, greyed or not, and they stay away in STOP: the memory no longer holds them. Another program's reset
// is told on the status bar with the next step; Reset Memory says its own words. Run shows the values that the program
// makes anew.
TEST_F(OnlineWithKxcpu, AResetDuringMonitorTakesTheValuesAwayAndIsToldWhenAnotherProgramDidIt)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant, "cycle");
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(cycle));
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    struct Case {
        const char* how;
        std::function<void()> reset;
        std::string said;
    };
    const Case cases[] = {
        {"Reset Memory",
         [this] {
             answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
             ASSERT_TRUE(run(command::kCpuReset));
         },
         "The memory of CPU 'CPU' was reset, its inputs too, which left its controller in STOP: PLC > Operating Mode, "
         "Run, runs it."},
        {"tarvo cpu reset", [this] { ASSERT_EQ(tarvo({"reset"}).status, 0); },
         "The memory of CPU 'CPU' was reset by another program, its inputs too, which left its controller in STOP: "
         "the values beside the lines went with it. PLC > Operating Mode, Run, runs it."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.how);
        ASSERT_TRUE(waitFor([&] { return valuesAt(cycle, 5).starts_with("y = "); })) << valuesAt(cycle, 5);
        each.reset();
        EXPECT_TRUE(waitFor([&] { return runStateShown() == "STOP" && valuesAt(cycle, 5).empty(); }))
            << runStateShown() << ": " << valuesAt(cycle, 5);
        EXPECT_TRUE(waitFor([&] { return status() == each.said; })) << status();
        // The results that come in STOP name the operands, and no value that the memory held before the reset.
        EXPECT_TRUE(waitFor([&] { return !valuesAt(cycle, 5).empty(); }));
        EXPECT_EQ(valuesAt(cycle, 5), "y =       , x =       ");
        shoot(*frame, "monitor_after_a_reset");
        ASSERT_EQ(tarvo({"set", "MW4=3"}).status, 0);
        ASSERT_EQ(tarvo({"run"}).status, 0);
        EXPECT_TRUE(waitFor([&] { return valuesAt(cycle, 5) == "y = 4     , x = 3     "; })) << valuesAt(cycle, 5);
        EXPECT_NE(status(), each.said) << "the word goes once the controller runs";
    }
}

// At a halt, Reset Memory names the test that holds it, so that its question says what Yes ends: No keeps the halt, and
// Yes ends it with the controller in STOP, which the status line tells as this reset's, not another program's stop.
TEST_F(OnlineWithKxcpu, ResetMemoryAtAHaltNamesTheTestWhoseHaltItEnds)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& cycle = openSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    ASSERT_TRUE(haltAtANewBreakpoint(editorOf(cycle), cycle.testSession(), 5));
    const std::string question =
        "The controller of CPU 'CPU' is halted at a breakpoint of the test of " + cycle.GetObjectName() +
        ". Reset it? Its memory is cleared, its inputs too, and it stops, which ends that halt.";
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        std::string asked;
        answerDialogs({[&](QDialog& dialog) {
            asked = boxText(dialog);
            shoot(*frame, "reset_memory_at_a_halt");
            dialog.done(answer);
        }});
        ASSERT_TRUE(run(command::kCpuReset));
        EXPECT_EQ(asked, question);
        EXPECT_EQ(tarvo({"state"}).out, answer == QMessageBox::No ? "halted\n" : "stop\n");
    }
    EXPECT_TRUE(waitFor([&] { return !isEnabled(command::kStepOver); })) << "the halt has ended";
    for (int tick = 0; tick < 20; ++tick)
        settle();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "The memory of CPU 'CPU' was reset, its inputs too, which ended the halt of the test of " +
                  cycle.GetObjectName() + " and left its controller in STOP. The breakpoint test of " +
                  cycle.GetObjectName() +
                  " stays on, and PLC > Operating Mode, Run, halts the controller again at the "
                  "first of its breakpoints that it reaches: to let the machine run, turn Debug > Breakpoints Active "
                  "off in " +
                  cycle.GetObjectName() + ", or end the test there with Debug > End Test, then choose Run.");
    // So it does: Run alone halts the controller at that breakpoint again.
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("run")->click(); }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_TRUE(haltsAt(cycle.testSession(), 5));
}

// An open Operating Mode dialog follows its controller: once it is lost or switched off the state says so, and Run
// starts a new one, with one box that says so, as the menu's commands do; the box comes once the new one runs, and says
// that it runs.
TEST_F(OnlineWithKxcpu, OperatingModeOpenWhenTheControllerIsLostSaysSoAndRunStartsANewOne)
{
    openSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    const struct {
        bool isSwitchedOff;
        const char* stateShown;
        const char* told;
    } cases[] = {
        {false, "lost: its program ended",
         "The controller was lost. A new one has started, with the blocks of the station, its data blocks at their "
         "start values and the rest of the memory zero, "
         "its inputs too, and it now runs."},
        {true, "off",
         "The controller had been switched off. A new one has started, with the blocks of the station, its data blocks "
         "at their start values and the rest of the memory zero, its inputs too, and it now runs."}};
    for (const auto& [isSwitchedOff, stateShown, said] : cases) {
        SCOPED_TRACE(stateShown);
        const pid_t lost = pid;
        std::vector<std::string> states, told, statesAtTheBox;
        const auto tellsOf = [&](QDialog& dialog) {
            told.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
            statesAtTheBox.push_back(tarvo({"state"}).out);
            dialog.accept();
        };
        answerDialogs({[&](QDialog& dialog) {
                           const QLabel& state = *dialog.findChild<QLabel*>("state");
                           states.push_back(state.text().toStdString());
                           if (isSwitchedOff)
                               ASSERT_EQ(tarvo({"off"}).status, 0);
                           else
                               ASSERT_TRUE(killController());
                           waitFor([&] { return state.text() != "run"; });
                           states.push_back(state.text().toStdString());
                           shoot(dialog, "operating_mode_lost");
                           dialog.findChild<QPushButton*>("run")->click();
                           states.push_back(state.text().toStdString());
                           dialog.reject();
                       },
                       tellsOf, tellsOf, tellsOf});
        ASSERT_TRUE(run(command::kCpuMode));
        const test::ProgramResult info = tarvo({"info"});
        EXPECT_EQ(info.status, 0) << "no controller ran after the loss: " << info.err;
        if (!info.out.empty())
            pid = std::stoi(info.out);
        EXPECT_NE(pid, lost);
        EXPECT_EQ(states, (std::vector<std::string>{"run", stateShown, "run"}));
        EXPECT_EQ(told, std::vector<std::string>{said});
        EXPECT_EQ(statesAtTheBox, std::vector<std::string>{"run\n"});
        EXPECT_EQ(tarvo({"state"}).out, "run\n");
    }
}

// The state line of an open Operating Mode dialog says "off" once the controller is switched off, and the state of the
// new one that another program starts then.
TEST_F(OnlineWithKxcpu, OperatingModeOpenShowsTheStateOfANewControllerThatAnotherProgramStarted)
{
    openSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    std::vector<std::string> states;
    answerDialogs({[&](QDialog& dialog) {
        const QLabel& state = *dialog.findChild<QLabel*>("state");
        states.push_back(state.text().toStdString());
        ASSERT_EQ(tarvo({"off"}).status, 0);
        pid = 0;
        waitFor([&] { return state.text() != "run"; });
        states.push_back(state.text().toStdString());
        ASSERT_EQ(tarvo({"stop"}).status, 0) << "another program starts a new controller";
        const test::ProgramResult info = tarvo({"info"});
        ASSERT_EQ(info.status, 0) << info.err;
        pid = std::stoi(info.out);
        waitFor([&] { return state.text() != "off"; });
        states.push_back(state.text().toStdString());
        shoot(dialog, "operating_mode_of_a_new_controller");
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_EQ(states, (std::vector<std::string>{"run", "off", "stop"}));
}

// Monitor and Breakpoints Active after a loss reach the controller through the debugger's link, which starts a new one:
// one box says so, and the window shows the new controller as it is, in STOP. A breakpoint test runs nothing unasked,
// so the new controller does not halt. A controller switched off from outside is gone from the test as much as one
// whose program ended, but the box does not call it lost.
class ATestAfterTheControllerWasLost : public OnlineWithKxcpu, public testing::WithParamInterface<bool> {};

TEST_P(ATestAfterTheControllerWasLost, SaysOnceThatANewOneStartedInStop)
{
    const bool isSwitchedOff = GetParam();
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& source = openSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    CRaVizControl& editor = editorOf(source);
    editor.SetCaretPos({5, 1});
    const QLabel& runState = *static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModePane);
    frame->show();
    for (const CommandId testCommand : {command::kMonitor, command::kBreakpointTest}) {
        const bool isBreakpointTest = testCommand == command::kBreakpointTest;
        SCOPED_TRACE(isBreakpointTest ? "breakpoints active" : "monitor");
        if (isBreakpointTest) {
            ASSERT_EQ(tarvo({"run"}).status, 0);
            ASSERT_TRUE(run(command::kToggleBreakpoint));
        }
        ASSERT_TRUE(run(testCommand));
        ASSERT_TRUE(
            waitFor([&] { return isBreakpointTest ? isEnabled(command::kStepOver) : runState.text() == "RUN"; }));
        const pid_t lost = pid;
        std::string lossTold;
        answerDialogs({[&lossTold](QDialog& box) {
            lossTold = dynamic_cast<QMessageBox&>(box).text().toStdString();
            box.accept();
        }});
        if (isSwitchedOff)
            ASSERT_EQ(tarvo({"off"}).status, 0);
        else
            ASSERT_TRUE(killController());
        ASSERT_TRUE(waitFor([&] { return source.testSession().testView() == nullptr; }));

        std::vector<std::string> told;
        const auto note = [&](QDialog& dialog) {
            told.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
            shoot(*frame, isBreakpointTest ? "breakpoint_test_after_loss" : "monitor_after_loss");
            dialog.accept();
        };
        answerDialogs({note, note});
        ASSERT_TRUE(run(testCommand));
        const test::ProgramResult info = tarvo({"info"});
        ASSERT_EQ(info.status, 0) << "no controller runs after the loss: " << info.err;
        pid = std::stoi(info.out);
        EXPECT_NE(pid, lost);
        const std::string started = "A new one has started, with the blocks of the station, its data blocks at their "
                                    "start values and the rest of the memory zero";
        const std::string said =
            (isSwitchedOff ? "The controller had been switched off. " : "The controller was lost. ") + started +
            "; it stands in STOP: PLC > Operating Mode, Run, runs it.";
        EXPECT_EQ(told, std::vector<std::string>{said}) << "the loss was told as: " << lossTold;
        EXPECT_TRUE(waitFor([&] { return runState.text() == "STOP"; })) << runState.text().toStdString();
        EXPECT_EQ(tarvo({"state"}).out, "stop\n");
        EXPECT_FALSE(isEnabled(command::kStepOver)) << "not halted";
        EXPECT_TRUE(frame->action(testCommand)->isChecked());
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
        ASSERT_TRUE(run(command::kEndTest));
        ASSERT_TRUE(waitFor([&] { return source.testSession().testView() == nullptr; }));
    }
}

INSTANTIATE_TEST_SUITE_P(OnlineWithKxcpu, ATestAfterTheControllerWasLost, testing::Bool(),
                         namedByTheCase("SwitchedOff", "ItsProgramEnded"));

// A controller that this workbench reached, and that was switched off from outside while no test watched it, is not
// started again unsaid: each command that starts a new one in its place says so in one box, in the words that a test's
// loss uses, and the next command, which reaches the new one, says nothing more.
struct CommandAfterOff {
    const char* name;
    CommandId command;
    std::string told;
};

class ACommandAfterTheControllerWasSwitchedOff : public OnlineWithKxcpu,
                                                 public testing::WithParamInterface<CommandAfterOff> {};

TEST_P(ACommandAfterTheControllerWasSwitchedOff, SaysOnceThatANewOneStarted)
{
    const CommandAfterOff& after = GetParam();
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& source = openSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(compileAndRunWithInput3());
    editorOf(source).SetCaretPos({5, 1});
    frame->show();
    std::vector<std::string> told;
    std::string resetAsked;
    const auto answer = [&](QDialog& dialog) {
        auto* box = dynamic_cast<QMessageBox*>(&dialog);
        if (box && box->text().contains("Reset it?")) {
            resetAsked = box->text().toStdString();
            dialog.done(QMessageBox::Yes);
            return;
        }
        if (box) {
            told.push_back(box->text().toStdString());
            shoot(*frame, "started_after_switched_off");
        }
        dialog.reject();
    };
    answerDialogs({answer});
    ASSERT_TRUE(run(command::kCpuStatus));
    ASSERT_EQ(told, std::vector<std::string>()) << "the running controller was reached";
    ASSERT_EQ(tarvo({"off"}).status, 0);
    const pid_t off = std::exchange(pid, 0);

    answerDialogs({answer, answer, answer});
    ASSERT_TRUE(run(after.command));
    const test::ProgramResult info = tarvo({"info"});
    ASSERT_EQ(info.status, 0) << "no controller runs after the command: " << info.err;
    pid = std::stoi(info.out);
    EXPECT_NE(pid, off);
    EXPECT_EQ(told, std::vector<std::string>{after.told});
    if (after.command == command::kCpuReset) {
        EXPECT_EQ(resetAsked, "The controller of CPU 'CPU' has been switched off, so it holds nothing to reset. Reset "
                              "it? A new one starts, with the blocks of the station, its data blocks at their start "
                              "values and the rest of the memory zero, and stands "
                              "in STOP.");
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "Ready") << "nothing was reset";
        EXPECT_EQ(tarvo({"state"}).out, "stop\n");
    }

    told.clear();
    answerDialogs({answer, answer});
    ASSERT_TRUE(run(command::kCpuStatus));
    EXPECT_EQ(told, std::vector<std::string>()) << "the new controller was told of already";
    EXPECT_EQ(std::stoi(tarvo({"info"}).out), pid);
}

INSTANTIATE_TEST_SUITE_P(
    OnlineWithKxcpu, ACommandAfterTheControllerWasSwitchedOff,
    testing::Values(CommandAfterOff{"ResetMemory", command::kCpuReset,
                                    "The controller had been switched off, so nothing was reset. A new one has "
                                    "started, with the blocks of the station, its data blocks at their start values "
                                    "and the rest of the memory zero; it stands in STOP: PLC > Operating Mode, Run, "
                                    "runs it."},
                    CommandAfterOff{"CpuStatus", command::kCpuStatus,
                                    "The controller had been switched off. A new one has started, with the blocks of "
                                    "the station, its data blocks at their start values and the rest of the memory "
                                    "zero; it stands in STOP: PLC > Operating Mode, Run, runs it."},
                    CommandAfterOff{"Monitor", command::kMonitor,
                                    "The controller had been switched off. A new one has started, with the blocks of "
                                    "the station, its data blocks at their start values and the rest of the memory "
                                    "zero; it stands in STOP: PLC > Operating Mode, Run, runs it."},
                    CommandAfterOff{"BreakpointsActive", command::kBreakpointTest,
                                    "The controller had been switched off. A new one has started, with the blocks of "
                                    "the station, its data blocks at their start values and the rest of the memory "
                                    "zero; it stands in STOP: PLC > Operating Mode, Run, runs it."}),
    [](const testing::TestParamInfo<CommandAfterOff>& info) { return std::string(info.param.name); });

// Behind the box of a monitor's lost link the open Operating Mode dialog no longer says run.
TEST_F(OnlineWithKxcpu, OperatingModeBehindTheBoxOfAMonitorsLostLinkNoLongerSaysRun)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(document));
    std::string behindTheBox;
    const QLabel* state = nullptr;
    answerDialogs({[&](QDialog& dialog) {
                       state = dialog.findChild<QLabel*>("state");
                       ASSERT_EQ(state->text(), "run");
                       ASSERT_TRUE(killController());
                       waitFor([&] { return document.testSession().testView() == nullptr; });
                       dialog.reject();
                   },
                   [&](QDialog& box) {
                       waitFor([&] { return state->text() != "run"; });
                       behindTheBox = state->text().toStdString();
                       shoot(*frame, "operating_mode_behind_the_lost_link");
                       box.accept();
                   }});
    ASSERT_TRUE(run(command::kCpuMode));
    EXPECT_EQ(behindTheBox, "lost: its program ended");
}

// What Reset Memory says of the stopped controller stands only while it is true: it gives way when Operating Mode runs
// the controller, and beside a test once the run-state pane turns from STOP to another state.
TEST_F(OnlineWithKxcpu, WhatResetMemorySaidOfTheStopGivesWayOnceTheControllerRunsAgain)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& source = openSource(kPlant);
    frame->show();
    ASSERT_NO_FATAL_FAILURE(monitorLine5WithInput3(source));
    auto& bar = static_cast<CMRVStatusBar&>(*frame->statusBar());
    const QLabel& runState = *bar.pane(command::kModePane);
    const auto shows = [&](const QString& text) { return waitFor([&] { return runState.text() == text; }); };
    const auto message = [&] { return bar.currentMessage().toStdString(); };
    const std::string resetSaid = "The memory of CPU 'CPU' was reset, its inputs too, which left its controller in "
                                  "STOP: PLC > Operating Mode, Run, runs it.";
    const auto resetMemory = [&] {
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
        ASSERT_TRUE(run(command::kCpuReset));
        ASSERT_EQ(message(), resetSaid);
    };

    ASSERT_TRUE(shows("RUN")) << runState.text().toStdString();
    ASSERT_NO_FATAL_FAILURE(resetMemory());
    ASSERT_TRUE(shows("STOP")) << runState.text().toStdString();
    EXPECT_EQ(message(), resetSaid) << "beside STOP";
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_TRUE(shows("RUN")) << runState.text().toStdString();
    EXPECT_EQ(message(), "Ready") << "beside RUN";
    shoot(*frame, "reset_message_gone_beside_run");

    ASSERT_TRUE(run(command::kMonitor));
    ASSERT_NO_FATAL_FAILURE(resetMemory());
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("run")->click(); }});
    ASSERT_TRUE(run(command::kCpuMode));
    ASSERT_EQ(tarvo({"state"}).out, "run\n");
    EXPECT_EQ(message(), "Ready") << "after Operating Mode > Run";
}
} // namespace

// After a step into another source's block the controller is halted there: the caller's window, also under test and
// also told that the controller holds, offers neither the steps nor Run to Cursor, which would act on the other block.
TEST_F(OnlineWithKxcpu, OnlyTheWindowOfTheHaltedSourceOffersTheStepsAndRunToCursor)
{
    CMrvQuelleDoc* caller = nullptr;
    CMrvQuelleDoc* stepped = nullptr;
    ASSERT_NO_FATAL_FAILURE(stepIntoTheValve(caller, stepped));
    CMrvQuelleDoc& main = *caller;
    CMrvQuelleDoc& valve = *stepped;

    main.GetSourceView()->frame()->activateFrame();
    editorOf(main).SetCaretPos({5, 1});
    settle();
    ASSERT_EQ(frame->activeDocument(), &main);
    for (const CommandId id : {command::kStepOver, command::kStepInto, command::kRunToCaret}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(isEnabled(id));
    }
    EXPECT_TRUE(isEnabled(command::kResume));
    shoot(*frame, "caller_of_the_halted_block");

    valve.GetSourceView()->frame()->activateFrame();
    settle();
    ASSERT_TRUE(isEnabled(command::kStepOver));
    ASSERT_TRUE(run(command::kStepOver));
    EXPECT_TRUE(waitFor([&] { return valve.testSession().onlinePosition().firstLine == 6; }));
    EXPECT_EQ(main.testSession().onlinePosition().firstLine, 4);
}

// A function block that calls two functions of its source, one of them with a loop.
constexpr std::string_view kConveyor = R"(DATA_BLOCK DB10
STRUCT
  setSpeed : REAL := 2.0;
  total : REAL;
  slots : ARRAY[1..4] OF REAL;
END_STRUCT
BEGIN
END_DATA_BLOCK
FUNCTION FC10 : REAL
VAR_INPUT raw : REAL; factor : REAL; END_VAR
BEGIN
  FC10 := raw * factor;
END_FUNCTION
FUNCTION FC11 : REAL
VAR_INPUT idx : INT; END_VAR
VAR_TEMP i : INT; sum : REAL; END_VAR
BEGIN
  sum := 0.0;
  FOR i := 1 TO idx DO
    sum := sum + DB10.slots[i];
  END_FOR;
  FC11 := sum;
END_FUNCTION
FUNCTION_BLOCK FB10
VAR_INPUT raw : REAL; slot : INT; END_VAR
VAR speed : REAL; END_VAR
BEGIN
  speed := FC10(raw := raw, factor := DB10.setSpeed);
  DB10.total := DB10.total + FC11(idx := slot);
END_FUNCTION_BLOCK
DATA_BLOCK DB20 FB10
BEGIN
END_DATA_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB20(raw := 1.5, slot := 2);
END_ORGANIZATION_BLOCK
)";

// Each halt in a called block makes that block the one whose values are shown and to whose lines Run to Cursor goes,
// also when the block was halted in before and the controller has been in another block since.
TEST_F(OnlineWindow, EachHaltInACalledBlockMakesItTheActiveBlockAgain)
{
    CMrvQuelleDoc& document = haltAtLine(kConveyor, 28);
    const TestSession& session = document.testSession();
    CRaVizControl& editor = editorOf(document);
    QAction& runToCursor = *frame->action(command::kRunToCaret);
    const std::string outside =
        "The caret is outside the block where the controller is halted: put it into that block first.";
    const auto step = [&](CommandId command) {
        EXPECT_TRUE(run(command));
        advance(100);
    };
    const auto breakAtOnly = [&](int32_t line) {
        ASSERT_TRUE(run(command::kDeleteAllBreakpoints));
        editor.SetCaretPos({line, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        step(command::kResume);
        ASSERT_EQ(session.onlinePosition().firstLine, line);
    };
    const auto runToCursorAt = [&](int32_t line) {
        editor.SetCaretPos({line, 1});
        settle();
        return runToCursor.isEnabled() ? std::string() : runToCursor.statusTip().toStdString();
    };
    const auto intoFc10 = [&](const char* pass) {
        SCOPED_TRACE(pass);
        step(command::kStepInto);
        ASSERT_EQ(session.onlinePosition().firstLine, 12);
        step(command::kStepOver);
        ASSERT_EQ(session.onlinePosition().firstLine, 13);
        EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(12)),
                  "FC10 = 3.000000e+00, raw = 1.500000e+00, factor = 2.000000e+00");
        EXPECT_EQ(runToCursorAt(12), "") << "offered in the function halted in";
        EXPECT_EQ(runToCursorAt(29), outside);
    };
    ASSERT_NO_FATAL_FAILURE(intoFc10("the first step into FC10"));
    editor.SetCaretPos({22, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    step(command::kResume);
    ASSERT_EQ(session.onlinePosition().firstLine, 22) << "halted in FC11";
    ASSERT_NO_FATAL_FAILURE(breakAtOnly(28));
    ASSERT_NO_FATAL_FAILURE(intoFc10("after a halt in FC11"));
    shoot(*frame, "step_into_a_function_halted_in_before");
    // A breakpoint set in the caller meanwhile leaves the halt where it is.
    editor.SetCaretPos({29, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    advance(100);
    EXPECT_EQ(runToCursorAt(12), "") << "still offered in the function halted in";
    EXPECT_EQ(runToCursorAt(28), outside) << "greyed in the caller";

    // Run to Cursor in FC11 after a step into it, twice.
    for (const char* pass : {"the first time", "the second time"}) {
        SCOPED_TRACE(pass);
        ASSERT_NO_FATAL_FAILURE(breakAtOnly(29));
        step(command::kStepInto);
        ASSERT_EQ(session.onlinePosition().firstLine, 18);
        EXPECT_EQ(runToCursorAt(29), outside) << "greyed in the caller";
        EXPECT_EQ(runToCursorAt(22), "") << "offered in FC11";
        ASSERT_TRUE(run(command::kRunToCaret));
        advance(100);
        EXPECT_EQ(session.onlinePosition().firstLine, 22);
    }
    ASSERT_NO_FATAL_FAILURE(breakAtOnly(28));
    ASSERT_NO_FATAL_FAILURE(intoFc10("after a run to the cursor in FC11"));
    ASSERT_TRUE(run(command::kDeleteAllBreakpoints));
    advance(100);
    EXPECT_EQ(session.GetBreakPointCount(), 0) << "every deleted breakpoint is freed, that of a run to the cursor too";
}

// Monitor watches the lines from the caret down: on END_FOR after the block's last statement, or on the block's end,
// that is none, and the status bar says so and where to put the caret; on a statement's line the values come and
// the word goes.
TEST_F(OnlineWindow, MonitorBelowTheLastStatementOfABlockSaysWhereToPutTheCaret)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource("FUNCTION_BLOCK FB10\n"                 // 1
                                         "VAR_INPUT x : INT; END_VAR\n"          // 2
                                         "VAR y : INT; i : INT; END_VAR\n"       // 3
                                         "BEGIN\n"                               // 4
                                         "  y := x + 1;\n"                       // 5
                                         "  FOR i := 1 TO 3 DO\n"                // 6
                                         "    y := y + i;\n"                     // 7
                                         "  END_FOR;\n"                          // 8
                                         "END_FUNCTION_BLOCK\n"                  // 9
                                         "ORGANIZATION_BLOCK OB1\nBEGIN\n"       // 10, 11
                                         "  FB10.DB10(x := WORD_TO_INT(MW4));\n" // 12
                                         "END_ORGANIZATION_BLOCK\n");            // 13
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "run"}});
    CRaVizControl& editor = editorOf(document);
    const auto statusText = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const auto below = [](int line) {
        return "Line " + std::to_string(line) +
               " lies below the last statement of FB10, so Monitor shows no values there: Monitor watches the lines "
               "from the caret down, so put the caret on the line of the first statement to watch.";
    };
    editor.SetCaretPos({8, 1});
    ASSERT_TRUE(run(command::kMonitor));
    for (const int line : {8, 9}) {
        SCOPED_TRACE(line);
        editor.SetCaretPos({line, 1});
        advance(300);
        EXPECT_EQ(statusText(), below(line));
    }
    editor.SetCaretPos({7, 1});
    advance(300);
    EXPECT_THAT(host::fromWide(editor.GetDebugView().GetLineText(7)), testing::HasSubstr("i = 1"));
    EXPECT_THAT(statusText(), Not(testing::HasSubstr("lies below")));
}

// A call that hands over constants only is a statement without a value to show: the caret on its line, as the block's
// last statement, is told so, in STOP as well as in RUN, and not that the line lies below the statements.
TEST_F(OnlineWindow, MonitorOnALastCallOfConstantsSaysItHasNoValueToShow)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource("FUNCTION_BLOCK FB1\n"                 // 1
                                         "VAR_INPUT start : BOOL; END_VAR\n"    // 2
                                         "VAR_OUTPUT running : BOOL; END_VAR\n" // 3
                                         "BEGIN\n"                              // 4
                                         "  running := start;\n"                // 5
                                         "END_FUNCTION_BLOCK\n"                 // 6
                                         "ORGANIZATION_BLOCK OB1\nBEGIN\n"      // 7, 8
                                         "IF I0.0 THEN\n"                       // 9
                                         "  FB1.DB1(start := TRUE);\n"          // 10
                                         "END_IF;\n"                            // 11
                                         "END_ORGANIZATION_BLOCK\n");           // 12
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    CRaVizControl& editor = editorOf(document);
    const auto statusText = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string noValues = "Line 10 holds a statement of OB1 that reads and writes no variable, as a call that "
                                 "hands over constants only, and no line below it in the block does: Monitor has no "
                                 "value to show there, so put the caret on a line above to watch its values.";
    editor.SetCaretPos({10, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    EXPECT_THAT(statusText(), testing::HasSubstr(noValues)) << "in STOP";
    controller->service().handle(0, {{"op", "run"}});
    advance(300);
    EXPECT_THAT(statusText(), testing::HasSubstr(noValues)) << "in RUN";
    shoot(*frame, "monitor_on_the_line_of_a_last_call");
    // Its END_IF ends a statement above: it begins none.
    editor.SetCaretPos({11, 1});
    advance(300);
    EXPECT_THAT(statusText(), testing::HasSubstr("Line 11 lies below the last statement of OB1"));
    editor.SetCaretPos({9, 1});
    advance(300);
    EXPECT_THAT(host::fromWide(editor.GetDebugView().GetLineText(9)), testing::HasSubstr("I0.0 = "));
}

// The words of a controller in STOP stand over those of the caret's line; once it runs, the caret's line is told
// again at once, not only after the caret moves.
TEST_F(OnlineWindow, TheCaretsLineInNoBlockIsToldOnceTheStopsWordsGo)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = compiledSource(kPlant);
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    const int32_t below = editorOf(document).GetLineCount();
    editorOf(document).SetCaretPos({below, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    ASSERT_THAT(status(), testing::HasSubstr("STOP"));
    controller->service().handle(0, {{"op", "run"}});
    advance(300);
    EXPECT_EQ(status(), "Line " + std::to_string(below) +
                            " lies in no block, so Monitor shows no values there: put "
                            "the caret on a line of the block to watch.");
}

// Monitor with the caret below the last block watches no statement: the status bar says where to put the caret, and
// the word goes once it stands in the block. A source whose text holds no block, as after its file was emptied, is
// not handed to the debugger at all, and the word names the way on.
TEST_F(OnlineWindow, MonitorOutsideEveryBlockSaysWhereTheBlocksAre)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    const HObject source = document.GetPath().GetObject();
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_NO_FATAL_FAILURE(downloadToController());
    controller->service().handle(0, {{"op", "run"}});
    CRaVizControl& editor = editorOf(document);
    const auto statusText = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const int32_t belowTheBlocks = editor.GetLineCount();
    editor.SetCaretPos({belowTheBlocks, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    EXPECT_EQ(statusText(), "Line " + std::to_string(belowTheBlocks) +
                                " lies in no block, so Monitor shows no values there: put the caret on a line of the "
                                "block to watch.");
    editor.SetCaretPos({5, 1});
    advance(300);
    EXPECT_THAT(statusText(), Not(testing::HasSubstr("lies in no block")));
    ASSERT_TRUE(run(command::kMonitor));
    advance(100);

    const std::string file = document.GetPathName();
    ASSERT_TRUE(run(command::kFileClose));
    std::ofstream(file, std::ios::trunc).close();
    CMrvQuelleDoc& emptied = open(source);
    dialogTitles.clear();
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    EXPECT_THAT(dialogTitles, testing::IsEmpty());
    EXPECT_EQ(statusText(), "This source holds no block, so Monitor has nothing to watch: write a block, compile and "
                            "download it, then Monitor it.");
    EXPECT_EQ(emptied.testSession().GetTestState(), TestState::Off);
}

// The reference lists are closed in every window while a test pane is open: in another window the words name the
// source whose window holds the pane, since End Test is greyed where the person is.
TEST_F(OnlineWindow, TheGreyedReferenceListsNameTheWindowWhoseTestPaneIsOpen)
{
    CMrvQuelleDoc& plant = runPlantWithCaretOnLineFive();
    monitorAtTheCaret(plant);
    open(addSource("notes", "FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n"));
    settle();
    const std::pair<CommandId, QString> reasons[] = {
        {command::kCrossReferences,
         "The test pane of main is open: end its test first, with Debug > End Test in the window of main."},
        {command::kFilterReferences,
         "The test pane of main is open: end its test first, with Debug > End Test in the window of main."},
    };
    for (const auto& [id, why] : reasons) {
        EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
        EXPECT_EQ(frame->action(id)->statusTip(), why) << id;
    }
    viewOf(plant).frame()->activateFrame();
    settle();
    EXPECT_EQ(frame->action(command::kCrossReferences)->statusTip(), "A test pane is open: end its test first.");
}

// The line of a download answered No, which kept the controller's block, is untrue once another download sent that
// block: the window says so, as it says of a block that a download left out.
TEST_F(OnlineWithKxcpu, ALaterDownloadTakesBackTheLineOfABlockKeptByNo)
{
    constexpr std::string_view kValve = "FUNCTION FC20 : INT\nBEGIN\n  FC20 := 1;\nEND_FUNCTION\n";
    CMrvQuelleDoc& valve = openSource(kValve, "valve");
    pid = controllerOf(project.folder().string());
    ASSERT_EQ(tarvo({"run"}).status, 0);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(run(command::kDownload));
    editorOf(valve).SetText(u"FUNCTION FC20 : INT\nBEGIN\n  FC20 := 2;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kFileSave));
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::No); }});
    run(command::kDownload);
    settle();
    const std::string kept = "Nothing was downloaded: the controller keeps its FC20, as chosen.";
    ASSERT_EQ(frame->statusBar()->currentMessage().toStdString(), kept);

    const test::ProgramResult downloaded = tarvo({"download"});
    ASSERT_EQ(downloaded.status, 0) << downloaded.err;
    openSource("FUNCTION FC5 : INT\nBEGIN\n  FC5 := 1;\nEND_FUNCTION\n", "notes");
    valve.GetSourceView()->frame()->activateFrame();
    settle();
    const std::string changed = "FC20 was downloaded since, as compiled from valve: the station holds that FC20 now";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), changed + ".");
    EXPECT_EQ(lastOutputLine(), changed + ", and the download line above no longer holds.");
}

// The controller that loaded a download is switched off, and CPU Status starts a new one: behind the dialog that shows
// it, the status bar no longer says that the controller has gone.
TEST_F(OnlineWithKxcpu, TheWordsOfAGoneControllerLeaveOnceCpuStatusStartsANewOne)
{
    ASSERT_NO_FATAL_FAILURE(switchOffTheControllerOfTheDownloadedPlant());
    const std::string gone(kControllerGone);

    std::vector<std::string> told;
    std::string behindTheDialog;
    answerDialogs({[&](QDialog& dialog) {
                       told.push_back(boxText(dialog));
                       dialog.accept();
                   },
                   [&](QDialog& dialog) {
                       behindTheDialog = frame->statusBar()->currentMessage().toStdString();
                       dialog.reject();
                   }});
    ASSERT_TRUE(run(command::kCpuStatus));
    pid = std::stoi(tarvo({"info"}).out);
    ASSERT_THAT(told, testing::ElementsAre(testing::StartsWith("The controller had been switched off. A new one")));
    EXPECT_NE(behindTheDialog, gone);
}

// Another program starts a new controller while the person stays in the window: the words that the controller has gone
// leave the status bar without a command or a change of window.
TEST_F(OnlineWithKxcpu, TheWordsOfAGoneControllerLeaveOnceAnotherProgramStartsANewOne)
{
    const CMrvQuelleDoc& plant = switchOffTheControllerOfTheDownloadedPlant();
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string gone(kControllerGone);
    ASSERT_EQ(status(), gone);

    ASSERT_EQ(tarvo({"run"}).status, 0);
    pid = std::stoi(tarvo({"info"}).out);
    EXPECT_TRUE(waitFor([&] { return status() != gone; })) << status();
    EXPECT_NE(plant.GetErrorList().GetStatusText(), gone);
}
