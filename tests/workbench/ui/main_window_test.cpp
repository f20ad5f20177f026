// The main window with a source: colouring, compile, the message list and its way back to the text.
#include "window_fixture.h"

#include "file_size_limit.h"

#include "caption_calls.h"
#include "controls/editor/control.h"
#include "controls/editor/markers.h"
#include "debugger/data/protocol.h"
#include "host/code_page.h"
#include "host/files.h"
#include "host/home.h"
#include "langres/menus.h"
#include "suite/objapi/project.h"
#include "support/child_process.h"
#include "support/test_home.h"
#include "workbench/app/application.h"
#include "workbench/app/service_key.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/browsers.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/app/ui/placement.h"
#include "workbench/app/ui/progress_dialog.h"
#include "workbench/app/ui/status_bar.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/commands/command_ids.h"
#include "workbench/compile/progress.h"
#include "workbench/source/automation/command_line_job.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/ui/source_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWhatsThis>
#include <QWindow>
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>

using namespace workbench;
using testing::HasSubstr;

namespace test {
namespace {

constexpr std::string_view kPumpSource = "FUNCTION FC1 : VOID\n"
                                         "VAR_INPUT\n"
                                         "    speed : INT;\n"
                                         "END_VAR\n"
                                         "BEGIN\n"
                                         "    // ramp up\n"
                                         "    IF speed > 16#10 THEN\n"
                                         "        rate := speed;\n"
                                         "    END_IF;\n"
                                         "END_FUNCTION\n";

/// FC7 by its symbol Filler, and DB20.
constexpr std::string_view kFillerSource = "FUNCTION \"Filler\" : INT\nBEGIN\n    \"Filler\" := 1;\nEND_FUNCTION\n"
                                           "DATA_BLOCK DB20\nSTRUCT\n    a : INT;\nEND_STRUCT\nBEGIN\nEND_DATA_BLOCK\n";

class MainWindow : public WindowTest {
protected:
    /// The make of the sources logic and main compiled, and its error in main double-clicked: main's window, in front.
    /// The window of logic is open behind it.
    CMrvQuelleDoc* chooseMakesErrorInMain(CMrvQuelleDoc*& logic)
    {
        logic = &open(addSource("logic", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n"));
        addSource("main", "FUNCTION FC2 : VOID\nBEGIN\n    MW0 := Moor;\nEND_FUNCTION\n");
        open(addMakeFile("logic\nmain"));
        EXPECT_TRUE(run(command::kCompile));
        const int row = messageRowOfLine(3);
        EXPECT_GE(row, 0);
        doubleClickMessage(row);
        CMrvQuelleDoc* main = frame->activeDocument();
        EXPECT_TRUE(main && main->GetObjectName() == "main");
        return main && main->GetObjectName() == "main" ? main : nullptr;
    }
    /// The symbol Filler for FC7, and FC7 and DB20 stored by a compile of the source station.
    void compileFillerInStation()
    {
        project.addSymbol("Filler", "FC7");
        project.save();
        compiledSource(kFillerSource, "station");
    }

    /// Overwrites at each question about a stored block, noting its text and what the status line said meanwhile.
    std::function<void(QDialog&)> overwriteNoting(std::vector<std::pair<std::string, std::string>>& asked)
    {
        return [this, &asked](QDialog& dialog) {
            asked.emplace_back(dialog.findChild<QLabel*>()->text().toStdString(),
                               frame->statusBar()->currentMessage().toStdString());
            dialog.findChild<QPushButton*>("choice11")->click();
        };
    }

    /// The windows of empty sources of these names, opened in a main window of that size, in the order of opening.
    QList<QMdiSubWindow*> openWindows(QSize size, std::initializer_list<const char*> names)
    {
        frame->resize(size);
        for (const char* name : names)
            openSource("", name);
        settle();
        return frame->mdiArea().subWindowList(QMdiArea::CreationOrder);
    }

    /// The windows of the empty sources a, b and c, with the one of that index minimized and the keys in the window
    /// in front.
    QList<QMdiSubWindow*> windowsWithOneMinimized(int minimized)
    {
        const QList<QMdiSubWindow*> windows = openWindows({900, 700}, {"a", "b", "c"});
        windows[minimized]->showMinimized();
        giveTheKeysTo(*frame->activeDocument());
        return windows;
    }

    /// Compiles the active window while the project takes no change, as on a full disk; the output window's lines.
    std::string compiledWhileTheProjectTakesNothing()
    {
        namespace fs = std::filesystem;
        const fs::path database = project.folder() / "project.db";
        fs::permissions(database, fs::perms::owner_write, fs::perm_options::remove);
        run(command::kCompile);
        settle();
        fs::permissions(database, fs::perms::owner_write, fs::perm_options::add);
        const CToolError& list = frame->outputBar().messageList();
        QStringList texts;
        for (int row = 0; row < list.count(); ++row)
            texts += list.item(row)->text();
        return texts.join("\n").toStdString();
    }
};

// The workbench holds the file of a source that it has open: an import over it is refused with the program named and
// the way on.
TEST_F(MainWindow, AnImportOverASourceOpenHereNamesTheWorkbenchAndTheWayOn)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n", "counter");
    const std::filesystem::path file = project.folder().parent_path() / "counter.mrv";
    std::ofstream(file) << "FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0002;\nEND_FUNCTION\n";

    const ProgramResult refused = runProgram({"tarvo", "import", project.folder().string(), file.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, testing::HasSubstr("the source is open in the workbench, or in another program, which "
                                                "holds its file: close the source's window there, saving it first if "
                                                "its edits are to be kept, then import again"));
}

TEST_F(MainWindow, CompilesTheSourceAndLeadsFromAnErrorToItsPlace)
{
    CMrvQuelleDoc& document = openSource(kPumpSource, "pump");
    ASSERT_TRUE(run(command::kCompile));
    CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 1);
    shoot(*frame, "main_window");

    int errorRow = -1;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text().startsWith("Line 8, column "))
            errorRow = row;
    }
    ASSERT_GE(errorRow, 0) << list.item(1)->text().toStdString();
    QListWidgetItem* line = list.item(errorRow);
    const QPoint at = list.visualItemRect(line).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(editorOf(document).GetCaretPos().line, 8);
    EXPECT_EQ(viewOf(document).markedLine(), 8);
    const auto showsArrowAt = [&](int lineNumber) {
        const auto* markers = dynamic_cast<const editor::Markers*>(&editorOf(document).GetMarkerView());
        return markers && std::ranges::any_of(markers->onLine(lineNumber), [](const editor::Marker& marker) {
                   return marker.look.kind == editor::MarkerKind::MarkedLine;
               });
    };
    EXPECT_TRUE(showsArrowAt(8));

    // F1 in the list asks about the selected message, not for the contents.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_F1);
    ASSERT_NE(HelpViewer::current(), nullptr);
    EXPECT_EQ(HelpViewer::current()->page(), "4448");
    list.clearSelection();
    QTest::keyClick(&list, Qt::Key_F1);
    EXPECT_EQ(HelpViewer::current()->section(), "Compiling");

    // Mended and compiled, the error is gone, and so is its arrow in the margin.
    editorOf(document).SetSelection({{8, 9}, {8, 23}});
    QTest::keyClicks(editorOf(document).focusProxy(), ";");
    settle();
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    EXPECT_FALSE(showsArrowAt(8));
}

TEST_F(MainWindow, TheOutputBarNamesAWrongEndKeywordAndACommentLeftOpen)
{
    openSource("FUNCTION_BLOCK FB2\nBEGIN ;\nEND_PROGRAM\nFUNCTION FC5 : VOID\nBEGIN (* open\nEND_FUNCTION\n", "ends");
    ASSERT_TRUE(run(command::kCompile));
    const CToolError& list = frame->outputBar().messageList();
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts += list.item(row)->text();
    shoot(*frame, "block_end_messages");
    const QString shown = texts.join("\n");
    const std::string seen = shown.toStdString();
    EXPECT_TRUE(shown.contains("Line 3, column 1: this END keyword does not belong to the block that is open")) << seen;
    EXPECT_TRUE(shown.contains("Line 7, column 1: the source ends in the middle of a comment")) << seen;
    EXPECT_TRUE(shown.contains("Line 7, column 1: the source ends in the middle of a block")) << seen;
}

// Under each block that needs a block whose compile has just failed, the output bar names that block, not the order.
TEST_F(MainWindow, TheOutputBarNamesTheFailedBlockThatADataBlockAndACallNeed)
{
    openSource("FUNCTION_BLOCK FB16\nVAR x : INT; END_VAR\nBEGIN\n    x := missing;\nEND_FUNCTION_BLOCK\n"
               "DATA_BLOCK DB17 FB16\nBEGIN\nEND_DATA_BLOCK\n"
               "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB16.DB17();\nEND_ORGANIZATION_BLOCK\n"
               "FUNCTION FC3 : INT\nBEGIN\n    FC3 := DB17.x;\nEND_FUNCTION\n",
               "failed");
    ASSERT_TRUE(run(command::kCompile));
    const CToolError& list = frame->outputBar().messageList();
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts += list.item(row)->text();
    const std::string seen = texts.join("\n").toStdString();
    const std::string failed = "'FB16' has errors, and this compile did not store it; mend them first";
    EXPECT_THAT(seen, HasSubstr("Block DB17\nLine 6, column 17: " + failed +
                                "\nBlock OB1\nno code was generated for the block\nLine 11, column 5: " + failed +
                                "\nBlock FC3\nno code was generated for the block\nLine 15, column 12: " + failed));
    EXPECT_THAT(seen, testing::Not(HasSubstr("compile it before the blocks that use it")));
    EXPECT_THAT(seen, testing::Not(HasSubstr("'DB17' has errors")));
    EXPECT_THAT(seen, testing::Not(HasSubstr("the data block does not exist")));

    // F4 goes on from the line picked in the list, here its first.
    doubleClickMessage();
    // F4 to each: the status bar tells the place of every one as it tells that of any message with a place.
    const QRegularExpression placed("^Line (\\d+), column (\\d+): (.*)$");
    std::vector<std::string> statuses;
    for (int step = 0, lastRow = -1; step < 8; ++step) {
        QApplication::setActiveWindow(frame.get());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F4);
        settle();
        ASSERT_EQ(list.selectedItems().size(), 1);
        if (std::exchange(lastRow, list.currentRow()) == list.currentRow())
            break;
        const QRegularExpressionMatch match = placed.match(list.selectedItems().front()->text());
        if (match.hasMatch() && match.captured(3).toStdString() == failed)
            statuses.push_back(frame->statusBar()->currentMessage().toStdString());
    }
    EXPECT_THAT(statuses, testing::ElementsAre("Line 6, column 17: " + failed, "Line 11, column 5: " + failed,
                                               "Line 15, column 12: " + failed));
}

// A block that the project could not take has no error to mend: the blocks that need it say that it was not stored.
TEST_F(MainWindow, TheBlocksThatNeedABlockTheProjectDidNotTakeSaySoNotThatItHasErrors)
{
    const std::string text = "FUNCTION_BLOCK FB1\nVAR x : INT; END_VAR\nBEGIN\n    x := x + 1;\nEND_FUNCTION_BLOCK\n"
                             "DATA_BLOCK DB1 FB1\nBEGIN\nEND_DATA_BLOCK\n"
                             "FUNCTION FC2 : INT\nBEGIN\n    FC2 := 2;\nEND_FUNCTION\n"
                             "ORGANIZATION_BLOCK OB1\nVAR_TEMP r : INT; END_VAR\nBEGIN\n"
                             "    FB1.DB1();\n    r := FC2();\nEND_ORGANIZATION_BLOCK\n"
                             "TYPE UDT20\nSTRUCT a : INT; END_STRUCT\nEND_TYPE\n"
                             "DATA_BLOCK DB3\nSTRUCT u : UDT20; END_STRUCT\nBEGIN\nEND_DATA_BLOCK\n";
    CMrvQuelleDoc& document = openSource(text, "m");
    namespace fs = std::filesystem;
    const fs::path file = project.folder() / "sources" / "m.mrv";
    const std::optional<std::string> fileBefore = host::readFile(file);
    ASSERT_EQ(fileBefore, text);

    const std::string seen = compiledWhileTheProjectTakesNothing();
    shoot(*frame, "block_not_taken");
    const auto notTaken = [](std::string_view name) {
        return fmt::format("'{}' has no error, but the project did not take it in this compile; compile again once "
                           "the project takes changes",
                           name);
    };
    EXPECT_THAT(seen, HasSubstr("Block FB1\nthe block cannot be opened or written in the project: "));
    EXPECT_THAT(seen, HasSubstr("Block DB1\nLine 6, column 16: " + notTaken("FB1") + "\nBlock FC2\n"));
    EXPECT_THAT(seen, HasSubstr("Block OB1\nno code was generated for the block\nLine 16, column 5: " +
                                notTaken("FB1") + "\nLine 17, column 10: " + notTaken("FC2")));
    EXPECT_THAT(seen, HasSubstr("Block DB3\nLine 23, column 12: " + notTaken("UDT20")));
    EXPECT_THAT(seen, testing::Not(HasSubstr("has errors"))) << seen;
    EXPECT_EQ(host::readFile(file), fileBefore);

    // Once the project takes changes again, the same compile stores every block.
    answerDialogs({});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(document.messages().outcome().errors, 0);
    EXPECT_EQ(host::readFile(file), fileBefore);
}

// Over a project that takes no change the overwrite question is still put: Keep needs no write and keeps the block as
// stored, while Overwrite ends in the project's refusal with its words.
TEST_F(MainWindow, ACompileIntoAProjectThatTakesNoBlockAsksAndKeepsOrEndsInItsRefusal)
{
    CMrvQuelleDoc& document =
        openSource("FUNCTION_BLOCK FB1\nVAR x : INT; END_VAR\nBEGIN\n    x := x + 1;\nEND_FUNCTION_BLOCK\n", "m");
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> asked;

    answerDialogs({answerOverwriteNoting(asked, "choice33")});
    std::string seen = compiledWhileTheProjectTakesNothing();
    EXPECT_THAT(asked, testing::ElementsAre("The block FB1 exists already. Overwrite it?"));
    EXPECT_THAT(seen, HasSubstr("Block FB1\nFB1 was kept as it was stored: this compile did not store it.")) << seen;
    EXPECT_EQ(document.messages().outcome().errors, 0) << seen;

    asked.clear();
    answerDialogs({answerOverwriteNoting(asked, "choice11")});
    seen = compiledWhileTheProjectTakesNothing();
    EXPECT_THAT(asked, testing::ElementsAre("The block FB1 exists already. Overwrite it?"));
    EXPECT_THAT(seen, HasSubstr("Block FB1\nthe block cannot be opened or written in the project: ")) << seen;
    EXPECT_GT(document.messages().outcome().errors, 0);
}

// A make goes on after a source whose block the project did not take: a later source that needs it says so too, and
// does not ask for another order of the sources.
TEST_F(MainWindow, ALaterSourceOfAMakeSaysThatTheProjectDidNotTakeTheBlockItNeeds)
{
    addSource("blocks", "FUNCTION_BLOCK FB1\nVAR x : INT; END_VAR\nBEGIN\n    x := x + 1;\nEND_FUNCTION_BLOCK\n");
    addSource("cycle", "ORGANIZATION_BLOCK OB1\nBEGIN\n    FB1.DB1();\nEND_ORGANIZATION_BLOCK\n");
    open(addMakeFile("blocks\ncycle\n"));
    const std::string seen = compiledWhileTheProjectTakesNothing();
    EXPECT_THAT(seen, HasSubstr("Block FB1\nthe block cannot be opened or written in the project: ")) << seen;
    EXPECT_THAT(seen, HasSubstr("Line 3, column 5: 'FB1' has no error, but the project did not take it in this "
                                "compile; compile again once the project takes changes"))
        << seen;
    EXPECT_THAT(seen, testing::Not(HasSubstr("compile it before the blocks that use it"))) << seen;
}

TEST_F(MainWindow, InHelpModeAClickOnAMessageShowsItsHelp)
{
    openSource(kPumpSource, "pump");
    ASSERT_TRUE(run(command::kCompile));
    CToolError& list = frame->outputBar().messageList();
    const int errorRow = messageRowOfLine(8);
    ASSERT_GE(errorRow, 0);
    list.clearSelection();
    const auto clickInHelpMode = [&](QWidget& where, QPoint at) {
        QApplication::setActiveWindow(frame.get());
        QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        QTest::mouseClick(&where, Qt::LeftButton, {}, at);
        settle();
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    };

    // The message under the click, though another line or none is selected.
    clickInHelpMode(*list.viewport(), list.visualItemRect(list.item(errorRow)).center());
    ASSERT_NE(HelpViewer::current(), nullptr);
    EXPECT_EQ(HelpViewer::current()->page(), "4448");
    shoot(*HelpViewer::current(), "help_mode_message");
    // Below the lines the list's own help, the part that tells of the messages; elsewhere in the window the contents.
    const QPoint belowTheLines(5, list.viewport()->height() - 2);
    ASSERT_FALSE(list.indexAt(belowTheLines).isValid());
    clickInHelpMode(*list.viewport(), belowTheLines);
    EXPECT_EQ(HelpViewer::current()->section(), "Compiling");
    HelpViewer::current()->showMessage(4448);
    clickInHelpMode(*frame->statusBar(), QPoint(5, 5));
    EXPECT_TRUE(HelpViewer::current()->page().isEmpty());

    // Removing an entry takes its line and leaves the others.
    const int lines = list.count();
    const CErrEntry* error = list.entryAt(errorRow);
    const CErrEntry* next = list.entryAt(errorRow + 1);
    EXPECT_TRUE(list.RemoveEntry(*error));
    EXPECT_EQ(list.count(), lines - 1);
    EXPECT_EQ(list.entryAt(errorRow), next);
}

// A listed source whose file has gone is one more line of the make's list, with its reason; no box holds the make up,
// and the sources after it are compiled.
TEST_F(MainWindow, AMakeListsASourceWhoseFileIsMissingAndGoesOn)
{
    const HObject gone = addSource("valve", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
    addSource("motor", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const std::filesystem::path file = objapi::fileOf(gone);
    std::filesystem::remove(file);
    CMrvQuelleDoc& make = open(addMakeFile("valve\nmotor"));
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(dialogTitles, std::vector<std::string>()) << "no box during the make";
    const CToolError& list = frame->outputBar().messageList();
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("The file " + file.string() + " is missing")));
    EXPECT_THAT(lines, testing::Not(testing::Contains(testing::HasSubstr("'valve' was not found"))))
        << "the source is there; only its file is missing";
    EXPECT_EQ(make.messages().outcome().errors, 1);
    EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("Block FC1")));
}

// A source that the project does not hold is one error of the make, with the make file's line and the way on on the
// line below it, which stays there when the list is sorted again.
TEST_F(MainWindow, AMakeNamesTheLineOfASourceThatTheProjectDoesNotHold)
{
    addSource("motor", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    CMrvQuelleDoc& make = open(addMakeFile("motor\nmixer"));
    ASSERT_TRUE(run(command::kCompile));
    const auto shownLines = [&] {
        const CToolError& list = frame->outputBar().messageList();
        std::vector<std::string> lines;
        for (int i = 0; i < list.count(); ++i)
            lines.push_back(list.item(i)->text().toStdString());
        return lines;
    };
    const auto followsItsError = [](const std::vector<std::string>& lines) {
        const auto error = std::ranges::find(lines, "MRV source: the source 'mixer' was not found");
        return error != lines.end() && std::next(error) != lines.end() &&
               *std::next(error) ==
                   "line 2 of the make file names it. Make the source with File > New, or bring its file into the "
                   "project with tarvo import; or change that line.";
    };
    EXPECT_PRED1(followsItsError, shownLines());
    EXPECT_EQ(make.messages().outcome().errors, 1);
    shoot(*frame, "make_with_a_missing_source");

    make.GetErrorList().Resort();
    EXPECT_PRED1(followsItsError, shownLines());

    // The error leads to the make file's line that names the source, by a double click and by F4.
    CToolError& list = frame->outputBar().messageList();
    const auto errorRow = [&] {
        const std::vector<std::string> lines = shownLines();
        return static_cast<int>(std::ranges::find(lines, "MRV source: the source 'mixer' was not found") -
                                lines.begin());
    };
    editorOf(make).SetCaretPos({1, 1});
    const QPoint at = list.visualItemRect(list.item(errorRow())).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_EQ(editorOf(make).GetCaretPos().line, 2);
    EXPECT_EQ(viewOf(make).markedLine(), 2);
    EXPECT_EQ(list.currentRow(), errorRow());
    // The make file's own message, though it stands below motor's lines, is no message of motor.
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "MRV source: the source 'mixer' was not found");

    make.GetErrorList().SetCurrentEntry(make.GetErrorList().GetEntries().front().get(), false);
    editorOf(make).SetCaretPos({1, 1});
    ASSERT_TRUE(run(command::kNextError));
    settle();
    EXPECT_EQ(editorOf(make).GetCaretPos().line, 2);
}

// A make opens its closed sources without a window: File > Open and File > New start where they did before it, not
// on the last source that the make compiled.
TEST_F(MainWindow, AMakesClosedSourcesLeaveTheBrowsersWhereTheyWere)
{
    addSource("motor", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    addSource("mixer", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
    open(addMakeFile("motor\nmixer"));
    const std::string beforeOpen = browserStart(command::kFileOpen);
    const std::string beforeNew = browserStart(command::kFileNew);
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_EQ(browserStart(command::kFileOpen), beforeOpen);
    EXPECT_EQ(browserStart(command::kFileNew), beforeNew);
}

// The words added where both sources declare the block: each compile takes its number from the other.
std::string declaredInBothSentence(const std::string& block, const std::string& other)
{
    return " " + block + " is declared in both the sources station and " + other +
           ", and only one block can have that number: change it in one of them, then compile both again.";
}

// The question about a stored block names it as the store does. While it is open, the status line names the block
// by its symbol too, as the output's heading does, and the source that compiled the stored one when that is another:
// the answer replaces that source's block, so the question names that source too. A data block, which links to no
// source, is known by the note of the compile that stored it.
TEST_F(MainWindow, WhileTheOverwriteQuestionIsOpenTheStatusLineNamesTheSymbolAndTheSourceOfTheStoredBlock)
{
    compileFillerInStation();
    CMrvQuelleDoc& copy = openSource(kFillerSource, "station copy");
    const std::string fc7Twice = declaredInBothSentence("FC7", "station copy");
    const std::string db20Twice = declaredInBothSentence("DB20", "station copy");
    std::vector<std::pair<std::string, std::string>> asked;
    const auto overwrite = overwriteNoting(asked);
    answerDialogs({overwrite, overwrite});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    ASSERT_EQ(copy.messages().outcome().errors, 0);
    EXPECT_EQ(asked,
              (std::vector<std::pair<std::string, std::string>>{
                  {"The block FC7 exists already. Overwrite it?\nFC7 is the block Filler of this source; the "
                   "stored FC7 was compiled last from the source station, not from this one." +
                       fc7Twice,
                   "FC7 is the block Filler of this source; the stored FC7 was compiled last from the source "
                   "station, not from this one." +
                       fc7Twice},
                  {"The block DB20 exists already. Overwrite it?\nThe stored DB20 was compiled last from the "
                   "source station, not from this one." +
                       db20Twice,
                   "The stored DB20 was compiled last from the source station, not from this one." + db20Twice}}));
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::Not(testing::HasSubstr("stored")));

    asked.clear();
    answerDialogs({overwrite, overwrite});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[0].first, "The block FC7 exists already. Overwrite it?") << "the block is the source's own now";
    EXPECT_EQ(asked[0].second, "FC7 is the block Filler of this source.");
    EXPECT_THAT(asked[1].second, testing::Not(testing::HasSubstr("DB20")));
}

// The question of a block that two sources declare holds long words: they wrap, and the question with its buttons
// fits on the screen.
TEST_F(MainWindow, TheOverwriteQuestionOfABlockDeclaredTwiceFitsOnTheScreen)
{
    compileFillerInStation();
    openSource(kFillerSource, "station copy");
    std::vector<std::pair<int, int>> widthAndRoom;
    const auto measuring = [&](QDialog& dialog) {
        dialog.adjustSize();
        widthAndRoom.emplace_back(dialog.frameGeometry().width(), dialog.screen()->availableGeometry().width());
        dialog.findChild<QPushButton*>("choice11")->click();
    };
    answerDialogs({measuring, measuring});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    ASSERT_EQ(widthAndRoom.size(), 2U);
    for (const auto& [width, room] : widthAndRoom)
        EXPECT_LE(width, room);
}

// In a make the make file's window is in front, where "this source" would read as the make file: the words name the
// source whose block is asked about.
TEST_F(MainWindow, DuringAMakeTheWordsAboutTheStoredBlockNameTheSource)
{
    compileFillerInStation();
    addSource("copy", kFillerSource);
    CMrvQuelleDoc& make = open(addMakeFile("station\ncopy"));
    const std::string fc7Twice = declaredInBothSentence("FC7", "copy");
    const std::string db20Twice = declaredInBothSentence("DB20", "copy");
    std::vector<std::pair<std::string, std::string>> asked;
    const auto overwrite = overwriteNoting(asked);
    answerDialogs({overwrite, overwrite, overwrite, overwrite});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    ASSERT_EQ(make.messages().outcome().errors, 0);
    EXPECT_EQ(asked,
              (std::vector<std::pair<std::string, std::string>>{
                  {"The block FC7 exists already. Overwrite it?", "FC7 is the block Filler of the source station."},
                  {"The block DB20 exists already. Overwrite it?", "Ready"},
                  {"The block FC7 exists already. Overwrite it?\nFC7 is the block Filler of the source copy; the "
                   "stored FC7 was compiled last from the source station, not from copy." +
                       fc7Twice,
                   "FC7 is the block Filler of the source copy; the stored FC7 was compiled last from the source "
                   "station, not from copy." +
                       fc7Twice},
                  {"The block DB20 exists already. Overwrite it?\nThe stored DB20 was compiled last from the "
                   "source station, not from copy." +
                       db20Twice,
                   "The stored DB20 was compiled last from the source station, not from copy." + db20Twice}}));
}

// Where two sources of a make declare one block, the later compile takes the number from the other. Whatever the answer
// at its question, and also where an answer of all asked none, the make's list says below the block which of the two
// the project holds, as a warning that the summary counts.
TEST_F(MainWindow, AMakesListSaysWhichOfTwoSourcesDeclaringABlockTheProjectHolds)
{
    compiledSource("FUNCTION FC1 : INT\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\n", "first");
    compiledSource("FUNCTION FC4 : BOOL\nBEGIN\n    FC4 := TRUE;\nEND_FUNCTION\n", "left");
    addSource("right", "FUNCTION FC4 : INT\nBEGIN\n    FC4 := 4;\nEND_FUNCTION\n");
    open(addMakeFile("first\nleft\nright"));
    const auto answer = [](const char* choice) {
        return [choice](QDialog& dialog) { dialog.findChild<QPushButton*>(choice)->click(); };
    };
    const auto declaredInBoth = [](const std::string& sources, const std::string& holds) {
        return "Line 1, column 1: FC4 is declared in both the sources " + sources +
               ", and only one block can have that number: the project " + holds +
               ". Change the number in one of them, then compile both again.";
    };
    const struct {
        const char* answers;
        std::vector<std::function<void(QDialog&)>> choices;
        std::vector<std::string> lastLines;
    } runs[] = {
        {"Overwrite All at FC1",
         {answer("choice22")},
         {"MRV source: left", "Block FC4", "MRV source: right", "Block FC4",
          declaredInBoth("right and left", "now holds the FC4 of right, which replaced the one compiled from left"),
          "0 error(s), 1 warning(s)"}},
        {"Overwrite, Overwrite, Keep",
         {answer("choice11"), answer("choice11"), answer("choice33")},
         {"MRV source: left", "Block FC4",
          declaredInBoth("left and right", "now holds the FC4 of left, which replaced the one compiled from right"),
          "MRV source: right", "Block FC4", "FC4 was kept as it was stored: this compile did not store it.",
          declaredInBoth("right and left", "still holds the FC4 compiled from left"), "0 error(s), 2 warning(s)"}},
    };
    for (const auto& made : runs) {
        SCOPED_TRACE(made.answers);
        answerDialogs(made.choices);
        ASSERT_TRUE(run(command::kCompile));
        settle();
        const CToolError& list = frame->outputBar().messageList();
        std::vector<std::string> lines;
        for (int row = 0; row < list.count(); ++row)
            lines.push_back(list.item(row)->text().toStdString());
        ASSERT_GE(lines.size(), made.lastLines.size());
        EXPECT_EQ(std::vector(lines.end() - std::ssize(made.lastLines), lines.end()), made.lastLines);
        shoot(*frame, "make_of_two_sources_declaring_one_block");
    }
}

// A make compiles the text of a source's window, saved or not: where that text is unsaved, the question says so in the
// words of the make's list.
TEST_F(MainWindow, DuringAMakeTheWordsAboutTheStoredBlockNameTheUnsavedTextOfTheSourcesWindow)
{
    compileFillerInStation();
    CMrvQuelleDoc& copy = open(addSource("copy", kFillerSource));
    CRaVizControl& editor = editorOf(copy);
    editor.SetSelection({{3, 17}, {3, 18}});
    QTest::keyClicks(editor.focusProxy(), "2");
    settle();
    ASSERT_TRUE(copy.IsModified());
    ASSERT_NE(host::fromWide(editor.GetText()).find("\"Filler\" := 2;"), std::string::npos);
    CMrvQuelleDoc& make = open(addMakeFile("copy"));
    const std::string unsaved = "copy (the unsaved text of its window in the workbench, which no file holds)";
    std::vector<std::pair<std::string, std::string>> asked;
    const auto overwrite = overwriteNoting(asked);
    answerDialogs({overwrite, overwrite, overwrite});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    shoot(*frame, "make_of_an_unsaved_window_asked_about_the_stored_block");
    ASSERT_EQ(make.messages().outcome().errors, 0);
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[0].first, "The block FC7 exists already. Overwrite it?\nFC7 is the block Filler of the source " +
                                  unsaved + "; the stored FC7 was compiled last from the source station, not from " +
                                  unsaved + "." + declaredInBothSentence("FC7", "copy"));
    EXPECT_EQ(asked[1].first,
              "The block DB20 exists already. Overwrite it?\nThe stored DB20 was compiled last from the "
              "source station, not from " +
                  unsaved + "." + declaredInBothSentence("DB20", "copy"));
}

// Cancel at the question about a stored block ends that source of the make only; each source so ended says it under
// its own header, also when an earlier source of the make was cancelled too. The blocks after the cancelled one are
// not listed, as in the source's own compile: a bare header would read as a compiled block.
TEST_F(MainWindow, EachSourceOfAMakeCancelledAtAQuestionSaysSo)
{
    addSource("valve", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\nFUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n");
    addSource("motor", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    ASSERT_EQ(test::runProgram({"tarvo", "compile", project.folder().string(), "valve", "motor"}).status, 0);
    CMrvQuelleDoc& make = open(addMakeFile("valve\nmotor"));
    std::vector<std::string> asked;
    const auto cancel = [&asked](QDialog& dialog) {
        asked.push_back(dialog.findChild<QLabel*>()->text().toStdString());
        dialog.findChild<QPushButton*>("choice44")->click();
    };
    answerDialogs({cancel, cancel});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_EQ(asked, (std::vector<std::string>{"The block FC2 exists already. Overwrite it?",
                                               "The block FC1 exists already. Overwrite it?"}));
    const CToolError& list = frame->outputBar().messageList();
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    const auto motor =
        std::ranges::find_if(lines, [](const std::string& line) { return line.find("motor") != std::string::npos; });
    ASSERT_NE(motor, lines.end()) << testing::PrintToString(lines);
    const auto cancelled = [](const std::string& line) {
        return line.find("You cancelled the compile at the question") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(lines.begin(), motor, cancelled), 1) << testing::PrintToString(lines);
    EXPECT_EQ(std::count_if(motor, lines.end(), cancelled), 1) << testing::PrintToString(lines);
    EXPECT_THAT(lines, testing::Not(testing::Contains(testing::HasSubstr("FC3")))) << "FC3 was not compiled";
    EXPECT_EQ(make.messages().outcome().errors, 2);
    shoot(*frame, "make_cancelled_twice");
}

// The question about a stored block closed with its title bar's X cancels the compile: the list says so in one
// sentence, which tells that the one error counted is that cancel, followed by the blocks that the stop left out and
// the count, and the status bar says the same.
TEST_F(MainWindow, ACompileCancelledAtAQuestionSaysSoOnce)
{
    const HObject valve =
        addSource("valve", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\nFUNCTION FC3 : VOID\nBEGIN\nEND_FUNCTION\n");
    ASSERT_EQ(test::runProgram({"tarvo", "compile", project.folder().string(), "valve"}).status, 0);
    open(valve);
    std::vector<std::string> buttons;
    answerDialogs({[&buttons](QDialog& dialog) {
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons.push_back(button->text().remove('&').toStdString());
        dialog.close();
    }});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    const CToolError& list = frame->outputBar().messageList();
    std::vector<std::string> lines;
    for (int i = 1; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    EXPECT_EQ(lines, (std::vector<std::string>{"Block FC2",
                                               "You cancelled the compile at the question whether to overwrite a "
                                               "block: that cancel is the error counted below, and the block was not "
                                               "compiled. Compile again and answer Overwrite to compile it.",
                                               "FC3 is not compiled: the compile stopped before it. Compile again to "
                                               "compile it.",
                                               "1 error(s), 0 warning(s)"}));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "You cancelled the compile at the question whether to overwrite a block: that cancel is the error "
              "counted below, and the block was not compiled. Compile again and answer Overwrite to compile it. 1 "
              "error(s), 0 warning(s)");
    EXPECT_THAT(buttons, testing::Contains("Overwrite")) << "the answer that the words name";
}

// The make's chosen message stands on the status bar of each of its sources' windows: it names the source whose line
// it gives, so that it is not taken for a line of the source in front.
TEST_F(MainWindow, AMakesChosenMessageOnTheStatusBarNamesItsSource)
{
    CMrvQuelleDoc* logic = nullptr;
    CMrvQuelleDoc* main = chooseMakesErrorInMain(logic);
    ASSERT_NE(main, nullptr);
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    EXPECT_THAT(status(), testing::StartsWith("main: Line 3, column "));
    EXPECT_THAT(status(), testing::HasSubstr("'Moor'"));
    viewOf(*logic).frame()->activateFrame();
    settle();
    EXPECT_THAT(status(), testing::StartsWith("main: Line 3, column ")) << "not a line of logic";
    shoot(*frame, "make_message_names_its_source");
}

// Once the source of the make's chosen error is mended and compiled clean in its own window, the error holds no longer:
// the status bar of the make's other sources' windows no longer says it.
TEST_F(MainWindow, AMakesErrorLeavesTheStatusBarOnceItsSourceCompilesClean)
{
    CMrvQuelleDoc* logic = nullptr;
    CMrvQuelleDoc* main = chooseMakesErrorInMain(logic);
    ASSERT_NE(main, nullptr);
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    ASSERT_THAT(status(), testing::StartsWith("main: Line 3, column "));

    editorOf(*main).SetText(host::toWide("FUNCTION FC2 : VOID\nBEGIN\n    MW0 := 16#0002;\nEND_FUNCTION\n"));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(main->messages().outcome().errors, 0);
    EXPECT_EQ(status(), "0 error(s), 0 warning(s)");
    viewOf(*logic).frame()->activateFrame();
    settle();
    EXPECT_THAT(status(), testing::Not(testing::HasSubstr("Moor")));
    EXPECT_THAT(status(), testing::Not(testing::StartsWith("main: Line 3")));
}

TEST_F(MainWindow, TheListFollowsTheActiveSourceAndAMakeOpensTheRightOne)
{
    addSource("a", "\nstray");
    addSource("b", "\n\nstray");
    const HObject makeFile = addMakeFile("a\nb");
    CMrvQuelleDoc& make = open(makeFile);
    ASSERT_TRUE(run(command::kCompile));
    CToolError& list = frame->outputBar().messageList();
    const int makeLines = list.count();
    ASSERT_GT(makeLines, 3);

    doubleClickMessage();
    // The first error lies in a; its source opens with the caret on the line.
    ASSERT_TRUE(run(command::kNextError));
    CMrvQuelleDoc* source = frame->activeDocument();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetObjectName(), "a");
    EXPECT_EQ(editorOf(*source).GetCaretPos().line, 2);

    // A source of its own shows its own list, and the make's comes back with the make's window.
    CMrvQuelleDoc& other = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "c");
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_NE(list.count(), makeLines);
    viewOf(make).frame()->activateFrame();
    settle();
    EXPECT_EQ(list.count(), makeLines);

    // The status bar says what the list of the active window says: the source's own, or the make's.
    const QString makeSays = frame->statusBar()->currentMessage();
    EXPECT_NE(makeSays, "Ready");
    viewOf(other).frame()->activateFrame();
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage(), "0 error(s), 0 warning(s)");
    viewOf(*source).frame()->activateFrame();
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage(), makeSays);
}

TEST_F(MainWindow, ASourceOpenedAfterItsMakeShowsTheMakesOutcomeWhileTheMakeIsOpen)
{
    theSettings.SetOverwrite(true);
    const HObject faulty = addSource("a", "\nstray");
    const HObject good = addSource("b", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    const HObject makeFile = addMakeFile("a\nb");
    CMrvQuelleDoc& make = open(makeFile);
    ASSERT_TRUE(run(command::kCompile));
    const CToolError& list = frame->outputBar().messageList();
    const auto shown = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const int makeLines = list.count();
    const std::string makeSays = shown();
    ASSERT_GT(makeLines, 3);
    ASSERT_NE(makeSays, "Ready");

    // The make closed the sources that it opened; opened again, each shows the make's list and outcome.
    CMrvQuelleDoc& source = open(good);
    EXPECT_EQ(shown(), makeSays);
    EXPECT_EQ(list.count(), makeLines);
    shoot(*frame, "source_opened_after_make");
    // Its own compile stands for it from then on, also when it is opened again.
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(shown(), "0 error(s), 0 warning(s)");
    source.OnCloseDocument();
    settle();
    open(good);
    EXPECT_EQ(shown(), "Ready");
    EXPECT_EQ(list.count(), 0);

    // Without the make file's window nothing is left of what the make said.
    make.OnCloseDocument();
    settle();
    open(faulty);
    EXPECT_EQ(shown(), "Ready");
    EXPECT_EQ(list.count(), 0);
}

// A source in front that shows its make's list keeps what the make said of it when the make file's window goes: closed
// from the front, by the close button of its own title bar while the source stays in front, or minimized so. The output
// bar and the status bar say the same.
TEST_F(MainWindow, ASourceKeepsTheOutcomeOfItsMakeWhenTheMakesWindowCloses)
{
    enum class Closing { FromTheFront, ByItsButton, MinimizedByItsButton };
    for (const Closing closing : {Closing::FromTheFront, Closing::ByItsButton, Closing::MinimizedByItsButton}) {
        SCOPED_TRACE(static_cast<int>(closing));
        theSettings.SetOverwrite(true);
        const std::string name = fmt::format("a{}", static_cast<int>(closing));
        const HObject faulty = addSource(name, "\nstray");
        const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all" + name);
        project.save();
        ASSERT_FALSE(host::replaceFile(objapi::fileOf(makeFile), name));
        CMrvQuelleDoc& source = open(faulty);
        CMrvQuelleDoc& make = open(makeFile);
        ASSERT_TRUE(run(command::kCompile));
        auto* makeWindow = dynamic_cast<QMdiSubWindow*>(viewOf(make).frame());
        ASSERT_NE(makeWindow, nullptr);
        if (closing == Closing::MinimizedByItsButton)
            makeWindow->showMinimized();
        viewOf(source).frame()->activateFrame();
        settle();
        const CToolError& list = frame->outputBar().messageList();
        ASSERT_GT(list.count(), 1) << "the make's list";

        if (closing == Closing::FromTheFront) {
            viewOf(make).frame()->activateFrame();
            settle();
            ASSERT_TRUE(run(command::kFileClose));
        } else {
            makeWindow->close();
        }
        settle();
        ASSERT_EQ(frame->activeDocument(), &source);
        const std::string said =
            name + " was compiled last by the make file all" + name + ": 1 error(s), 0 warning(s).";
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.item(0)->text().toStdString(), said);
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), said);
        source.OnCloseDocument();
        settle();
    }
}

// A make that saves an edited source before it compiles it leaves the make file's window in front, and the make's list
// in the bar, while it runs and when it ends: there the list stands scrolled to its summary.
TEST_F(MainWindow, AMakeThatSavesAnOpenSourceKeepsItsOwnWindowAndListInFront)
{
    theSettings.SetSave(true);
    theSettings.SetSaveDlg(false);
    const HObject motor = addSource("motor", "FUNCTION FC5 : INT\nBEGIN\n    FC5 := 2;\nEND_FUNCTION\n");
    std::string listed = "motor\n";
    for (int each = 0; each < 12; ++each) {
        addSource(fmt::format("s{}", each),
                  fmt::format("FUNCTION FC{0} : INT\nBEGIN\n    FC{0} := 1;\nEND_FUNCTION\n", 20 + each));
        listed += fmt::format("s{}\n", each);
    }
    const HObject makeFile = addMakeFile(listed + "motor\n");
    CMrvQuelleDoc& source = open(motor);
    ASSERT_TRUE(run(command::kCompile));
    editorOf(source).SetCaretPos({3, 1});
    test::typeInto(*frame, "MW0 := 1; ");
    settle();
    ASSERT_TRUE(source.IsModified());
    CMrvQuelleDoc& make = open(makeFile);
    CToolError& list = frame->outputBar().messageList();
    std::string inFront;
    std::string listHead;
    bool focusInSource = false;
    answerDialogs({[&](QDialog& dialog) {
        const QMdiSubWindow* current = frame->mdiArea().currentSubWindow();
        inFront = current ? current->windowTitle().toStdString() : "";
        // The main window's own focus, which it gives back when the box goes.
        const QWidget* focus = frame->focusWidget();
        focusInSource = focus && (focus == &editorOf(source) || editorOf(source).isAncestorOf(focus));
        listHead = list.count() > 0 ? list.item(0)->text().toStdString() : "";
        WindowTest::shoot(*frame, "make_asks_with_its_own_window_in_front");
        dialog.findChild<QPushButton*>("choice22")->click();
    }});
    // As a person's Ctrl+B, with the main window active: a text that takes the focus then takes the front too.
    QApplication::setActiveWindow(frame.get());
    QTest::keySequence(QApplication::focusWidget(), QKeySequence("Ctrl+B"));
    settle();
    EXPECT_FALSE(source.IsModified()) << "the make saved it";
    EXPECT_THAT(inFront, testing::StartsWith("all "));
    EXPECT_FALSE(focusInSource) << "the saved source takes neither the caret nor the front";
    EXPECT_THAT(listHead, HasSubstr("Sources\\all")) << "the make's list, not motor's own";
    EXPECT_EQ(frame->activeDocument(), &make);
    const QWidget* focus = QApplication::focusWidget();
    EXPECT_FALSE(focus && (focus == &editorOf(source) || editorOf(source).isAncestorOf(focus)))
        << "the caret stays out of the saved source";
    ASSERT_GT(list.count(), 20);
    EXPECT_THAT(list.item(0)->text().toStdString(), HasSubstr("Sources\\all"));
    const QListWidgetItem* summary = list.item(list.count() - 1);
    EXPECT_THAT(summary->text().toStdString(), HasSubstr("error(s)"));
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(summary))) << "scrolled to its end";
    shoot(*frame, "make_ended_with_its_summary_in_view");
}

TEST_F(MainWindow, FollowsAMakesMessagesFromSourceToSourceWithItsListShown)
{
    addSource("good", "FUNCTION FC1 : INT\nBEGIN\n    FC1 := 5;\nEND_FUNCTION\n");
    addSource("faulty", "FUNCTION FC2 : INT\nBEGIN\n    FC2 := speed;\nEND_FUNCTION\n");
    addSource("worse", "FUNCTION FC3 : INT\nBEGIN\n\n    FC3 := rate;\nEND_FUNCTION\n");
    const HObject makeFile = addMakeFile("good\nfaulty\nworse");
    open(makeFile);
    const auto press = [this](QKeySequence keys) {
        // The offscreen platform gives the window no activation back when the progress dialog goes.
        QApplication::setActiveWindow(frame.get());
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), keys);
        settle();
    };
    press(QKeySequence("Ctrl+B"));
    const CToolError& list = frame->outputBar().messageList();
    const int makeLines = list.count();
    ASSERT_GT(makeLines, 3);

    doubleClickMessage();

    // Each F4 leads to the next error, in whichever source it lies; the make's list stays in the bar meanwhile, with
    // the error selected. Before each undeclared name comes the block's own error, which has no line: it opens the
    // source with the caret where it was.
    const struct {
        const char* source;
        int line;
        const char* message;
    } steps[] = {{"faulty", 1, "no code"},
                 {"faulty", 3, "Line 3, column 12: 'speed'"},
                 {"worse", 1, "no code"},
                 {"worse", 4, "Line 4, column 12: 'rate'"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message);
        press(QKeySequence(Qt::Key_F4));
        CMrvQuelleDoc* source = frame->activeDocument();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetObjectName(), step.source);
        EXPECT_EQ(editorOf(*source).GetCaretPos().line, step.line);
        EXPECT_TRUE(frame->mdiArea().viewport()->rect().contains(frame->mdiArea().currentSubWindow()->geometry()));
        ASSERT_EQ(list.count(), makeLines);
        ASSERT_EQ(list.selectedItems().size(), 1);
        EXPECT_TRUE(list.selectedItems().front()->text().startsWith(step.message));
    }
    shoot(*frame, "make_messages_followed");
}

TEST_F(MainWindow, AMakesMessageShowsItsSourceAndKeepsTheFocusInTheList)
{
    addSource("faulty", "FUNCTION FC2 : INT\nBEGIN\n    FC2 := speed;\nEND_FUNCTION\n");
    const HObject makeFile = addMakeFile("faulty");
    open(makeFile);
    ASSERT_TRUE(run(command::kCompile));
    CToolError& list = frame->outputBar().messageList();
    const auto enterOn = [&](int row) {
        QApplication::setActiveWindow(frame.get());
        list.setFocus();
        list.setCurrentRow(row);
        QTest::keyClick(&list, Qt::Key_Return);
        settle();
    };
    enterOn(messageRowOfLine(3));
    CMrvQuelleDoc* source = frame->activeDocument();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetObjectName(), "faulty");
    EXPECT_EQ(editorOf(*source).GetCaretPos().line, 3);
    EXPECT_EQ(source->GetMakeErrorWindow(), &list);
    EXPECT_EQ(QApplication::focusWidget(), &list);

    // A source's own messages lead into its text.
    CMrvQuelleDoc& own = openSource("FUNCTION FC3 : INT\nBEGIN\n    FC3 := rate;\nEND_FUNCTION\n", "own");
    ASSERT_TRUE(run(command::kCompile));
    enterOn(messageRowOfLine(3));
    EXPECT_EQ(own.GetMakeErrorWindow(), nullptr);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == &editorOf(own) || editorOf(own).isAncestorOf(focus));
}

/// The lines among the first four that the arrow of a message marks in the margin.
std::vector<int> arrowLinesOf(CRaVizControl& editor)
{
    std::vector<int> lines;
    const auto* markers = dynamic_cast<const editor::Markers*>(&editor.GetMarkerView());
    for (int line = 1; markers && line <= 4; ++line) {
        if (std::ranges::any_of(markers->onLine(line), [](const editor::Marker& marker) {
                return marker.look.kind == editor::MarkerKind::MarkedLine;
            }))
            lines.push_back(line);
    }
    return lines;
}

// F4 goes to every error in turn, also to the block's own one, which has no line and comes first: the caret stays,
// the arrow of the error shown before goes, and the status bar shows the message as it shows any other.
TEST_F(MainWindow, F4SelectsAnErrorWithoutALineAndShowsItsText)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC2 : INT\nBEGIN\n    FC2 := speed;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    const CToolError& list = frame->outputBar().messageList();
    const auto arrowLines = [&] { return arrowLinesOf(editorOf(document)); };
    const struct {
        Qt::KeyboardModifiers keys;
        const char* selected;
        std::vector<int> arrows;
        const char* status;
    } steps[] = {
        {Qt::NoModifier, "no code", {}, "no code was generated for the block"},
        {Qt::NoModifier, "Line 3, column 12: 'speed'", {3}, "Line 3, column 12: 'speed' is not declared"},
        {Qt::ShiftModifier, "no code", {}, "no code was generated for the block"},
    };
    doubleClickMessage();
    editorOf(document).SetCaretPos({3, 1});
    for (const auto& step : steps) {
        SCOPED_TRACE(step.selected);
        QApplication::setActiveWindow(frame.get());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F4, step.keys);
        settle();
        EXPECT_EQ(editorOf(document).GetCaretPos().line, 3);
        EXPECT_EQ(arrowLines(), step.arrows);
        ASSERT_EQ(list.selectedItems().size(), 1);
        EXPECT_TRUE(list.selectedItems().front()->text().startsWith(step.selected));
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), step.status);
    }
    shoot(*frame, "next_error_without_a_line");
}

// F4 and Shift+F4 go to a message's line and column as they stand. Once the text has changed since the compile, the
// status bar says after the message that its place is that of the compiled text; with the compiled text back, it no
// longer does. A message without a line has no place to say it of.
TEST_F(MainWindow, F4AfterAnEditSaysThatThePlacesAreThoseOfTheCompiledText)
{
    const std::string text = "FUNCTION FC1 : INT\nBEGIN\n    FC1 := p;\n    FC1 := q;\nEND_FUNCTION\n";
    CMrvQuelleDoc& document = openSource(text, "edited");
    ASSERT_TRUE(run(command::kCompile));
    CRaVizControl& editor = editorOf(document);
    const CToolError& list = frame->outputBar().messageList();
    const auto key = [this](QKeySequence keys) {
        QApplication::setActiveWindow(frame.get());
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), keys);
        settle();
    };
    const auto shown = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const auto selected = [&] { return list.selectedItems().front()->text().toStdString(); };
    const std::string changed = " (the text has changed since the compile: the line and column are those of the "
                                "text compiled; compile again to find the places as the text stands)";
    doubleClickMessage(messageRowOfLine(3));
    ASSERT_THAT(selected(), testing::StartsWith("Line 3, column 12: "));
    EXPECT_EQ(shown(), selected());

    editor.SetCaretPos({1, 1});
    test::typeInto(*frame, "(* edit *)\n");
    ASSERT_EQ(editor.GetCaretPos().line, 2);
    key(QKeySequence(Qt::Key_F4));
    ASSERT_THAT(selected(), testing::StartsWith("Line 4, column 12: "));
    EXPECT_EQ(editor.GetCaretPos(), (editor::Position{4, 12})) << "the place as it stands";
    EXPECT_EQ(shown(), selected() + changed);
    shoot(*frame, "next_error_after_an_edit");
    key(QKeySequence(Qt::SHIFT | Qt::Key_F4));
    ASSERT_THAT(selected(), testing::StartsWith("Line 3, column 12: "));
    EXPECT_EQ(shown(), selected() + changed);
    key(QKeySequence(Qt::SHIFT | Qt::Key_F4));
    ASSERT_THAT(selected(), testing::StartsWith("no code"));
    EXPECT_EQ(shown(), selected());

    while (host::fromWide(editor.GetText()) != text && frame->router().stateOf(command::kUndo).enabled)
        ASSERT_TRUE(run(command::kUndo));
    ASSERT_EQ(host::fromWide(editor.GetText()), text);
    key(QKeySequence(Qt::Key_F4));
    ASSERT_THAT(selected(), testing::StartsWith("Line 3, column 12: "));
    EXPECT_EQ(shown(), selected());
}

// A make whose only error is a source it cannot find: F4 goes to it, selects it and puts the caret on the make file's
// line that names the source; the status bar shows it, and no error is left after it.
TEST_F(MainWindow, F4GoesToAMakesErrorAboutAMissingSourceOnTheLineThatNamesIt)
{
    const HObject makeFile = addMakeFile("// the plant\nnosuch");
    CMrvQuelleDoc& make = open(makeFile);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(make.messages().outcome().errors, 1);
    const CToolError& list = frame->outputBar().messageList();
    doubleClickMessage();
    ASSERT_EQ(list.selectedItems().size(), 1);
    ASSERT_TRUE(frame->router().stateOf(command::kNextError).enabled);
    editorOf(make).SetCaretPos({1, 1});

    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F4);
    settle();
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.selectedItems().front()->text().toStdString(), "MRV source: the source 'nosuch' was not found");
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::HasSubstr("'nosuch' was not found"));
    EXPECT_EQ(editorOf(make).GetCaretPos().line, 2);
    EXPECT_FALSE(frame->router().stateOf(command::kNextError).enabled);
    EXPECT_EQ(frame->activeDocument(), &make);
    shoot(*frame, "make_error_without_a_source");
}

// A make cancelled at a source's overwrite question: F4 selects the message of the cancel, which has no line, and
// brings up the source it stands under, as any message of that source does; its caret stays where it was.
TEST_F(MainWindow, F4OnAMakesMessageWithoutALineOpensItsSource)
{
    addSource("types", "TYPE UDT1\nSTRUCT\n  a : INT;\nEND_STRUCT\nEND_TYPE\n");
    ASSERT_EQ(runProgram({"tarvo", "compile", project.folder().string(), "types"}).status, 0);
    CMrvQuelleDoc& make = open(addMakeFile("types"));
    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice44")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_GE(make.messages().outcome().errors, 1);
    ASSERT_EQ(theSourceDocuments.size(), 1u);

    doubleClickMessage();
    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F4);
    settle();
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "types: " + list.selectedItems().front()->text().toStdString());
    ASSERT_EQ(theSourceDocuments.size(), 2u) << "types was not opened for its message";
    CMrvQuelleDoc& types = *theSourceDocuments.back();
    EXPECT_EQ(types.GetObjectName(), "types");
    EXPECT_EQ(frame->activeDocument(), &types);
    EXPECT_EQ(editorOf(types).GetCaretPos().line, 1);
    EXPECT_EQ(arrowLinesOf(editorOf(types)), std::vector<int>());
    shoot(*frame, "make_cancelled_message_without_a_line");
}

// A make file's own message, which stands under no source's header, leads nowhere: F4 selects it and the status bar
// shows it, while the caret of the make file stays where it was and no arrow comes up in its margin.
TEST_F(MainWindow, F4OnAMakeFilesOwnMessageLeavesItsTextAlone)
{
    addSource("motor", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    CMrvQuelleDoc& make = open(addMakeFile("motor\n(* open"));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(make.messages().outcome().errors, 1);
    const CToolError& list = frame->outputBar().messageList();

    doubleClickMessage();
    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F4);
    settle();
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_TRUE(list.selectedItems().front()->text().startsWith("Line 2, column "))
        << list.selectedItems().front()->text().toStdString();
    EXPECT_EQ(frame->activeDocument(), &make);
    EXPECT_EQ(editorOf(make).GetCaretPos(), (editor::Position{1, 1}));
    EXPECT_EQ(arrowLinesOf(editorOf(make)), std::vector<int>());
    EXPECT_EQ(theSourceDocuments.size(), 1u);
    shoot(*frame, "make_files_own_message");
}

// In a make's list as in a source's, F4 onto a message without a line takes the arrow of the message before out of the
// margin of its source, and leaves the caret there.
TEST_F(MainWindow, F4OnAMakesMessageWithoutALineTakesTheArrowAway)
{
    addSource("motor", "FUNCTION FC2 : INT\nBEGIN\n    FC2 := speed;\nEND_FUNCTION\n");
    open(addMakeFile("motor"));
    ASSERT_TRUE(run(command::kCompile));
    const auto pressF4 = [&] {
        QApplication::setActiveWindow(frame.get());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F4);
        settle();
    };
    doubleClickMessage();
    // The block's own message, which has no line, comes first; Shift+F4 goes back to it from the error on line 3.
    pressF4();
    pressF4();
    ASSERT_EQ(theSourceDocuments.size(), 2u);
    CMrvQuelleDoc& motor = *theSourceDocuments.back();
    const auto arrowLines = [&] { return arrowLinesOf(editorOf(motor)); };
    ASSERT_EQ(arrowLines(), std::vector<int>{3});
    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F4,
                    Qt::ShiftModifier);
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "motor: no code was generated for the block");
    EXPECT_EQ(arrowLines(), std::vector<int>());
    EXPECT_EQ(editorOf(motor).GetCaretPos().line, 3);
    shoot(*frame, "make_message_without_a_line_takes_the_arrow_away");
}

// An error in text outside every block fails no block: the output says under its count that the blocks are stored,
// and says nothing of the kind where a block failed too.
TEST_F(MainWindow, ACompileWhoseErrorsLieOutsideEveryBlockSaysThatItStoredTheBlocks)
{
    const std::string blocks = "FUNCTION FC1 : INT\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\n"
                               "FUNCTION FC2 : INT\nBEGIN\n    FC2 := 2;\nEND_FUNCTION\n";
    openSource("blocks.mrv\n" + blocks, "stray");
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(lastOutputLine(), "FC1 and FC2 are compiled and stored all the same: no error above lies in a block.");

    // A long list is cut short as every other line of blocks is, so that the status bar reaches the sentence's point.
    std::string many;
    for (int number = 21; number <= 33; ++number)
        many += fmt::format("FUNCTION FC{0} : INT\nBEGIN\n    FC{0} := 1;\nEND_FUNCTION\n", number);
    openSource("many.mrv\n" + many, "strays");
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(lastOutputLine(),
              "FC21, FC22, FC23, FC24, FC25, FC26, FC27, FC28, FC29, FC30 and 3 more are compiled and "
              "stored all the same: no error above lies in a block.");
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::HasSubstr("and 3 more are compiled"));

    openSource("blocks.mrv\n" + blocks + "FUNCTION FC3 : INT\nBEGIN\n    FC3 := speed;\nEND_FUNCTION\n", "failing");
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_THAT(lastOutputLine(), testing::EndsWith("error(s), 0 warning(s)"));
}

// A paste of the whole text at its end declares each block twice: the progress box counts each block once, each later
// heading has a warning that names the first and says which is stored, so that the count is not a clean one, and the
// lines under the count name each block once.
TEST_F(MainWindow, ASourceThatDeclaresItsBlocksTwiceWarnsAtEachLaterHeadingAndNamesEachBlockOnce)
{
    const std::string blocks = "FUNCTION FC1 : INT\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\n"
                               "FUNCTION FC2 : INT\nBEGIN\n    FC2 := 2;\nEND_FUNCTION\n";
    theSettings.SetDebugInfo(true);
    theSettings.SetOverwrite(false);
    openSource("blocks.mrv\n" + blocks + blocks, "twice");
    std::string title;
    answerDialogs({[&](QDialog& question) {
        if (const auto* progress = frame->findChild<ProgressDialog*>("CompileProgress"))
            title = progress->windowTitle().toStdString();
        answerYesToAll(question);
    }});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(title, "Compiling twice: 2 block(s)");
    const CToolError& list = frame->outputBar().messageList();
    std::vector<std::string> lines;
    for (int row = 0; row < list.count(); ++row)
        lines.push_back(list.item(row)->text().toStdString());
    const std::string stored = " is declared a second time, first at line {}: the project stores this later "
                               "declaration in place of the first; delete one of the two";
    const std::vector<std::string> expected{
        "Block FC1",
        "Block FC2",
        "Block FC1",
        "Line 10, column 1: FC1" + fmt::format(fmt::runtime(stored), 2),
        "Block FC2",
        "Line 14, column 1: FC2" + fmt::format(fmt::runtime(stored), 6),
        "1 error(s), 2 warning(s)",
        "FC1 and FC2 are compiled and stored all the same: no error above lies in a block.",
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector(lines.end() - std::ssize(expected), lines.end()), expected);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), expected.back());

    theSettings.SetDebugInfo(false);
    answerDialogs({answerYesToAll});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(lastOutputLine(), "FC1 and FC2 are stored without the debug information that they had, so they cannot "
                                "be tested: to test them, turn \"Create debug information\" on (Options > Customize, "
                                "Compiler page) and compile again before you download them.");
}

/// A block with a warning for each of 1000 names, more than the compile's list takes, then a block with an error.
std::string warningsThatFillTheListThenAnError()
{
    std::string text = "FUNCTION FC1 : INT\nVAR_TEMP\n";
    for (int number = 0; number < 1000; ++number)
        text += fmt::format("    v{:04}_name_longer_than_allowed : INT;\n", number);
    return text +
           "END_VAR\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\nFUNCTION FC2 : INT\nBEGIN\n    FC2 := nosuch;\nEND_FUNCTION\n";
}

// Beyond ten blocks declared again one warning tells of the rest, so that the error after them is still listed; a
// compile whose messages fill the list anyway says so on its last line and the status bar, not as a count of no error.
TEST_F(MainWindow, ManyMessagesLeaveTheErrorListedOrSayThatTheListFilledUp)
{
    theSettings.SetOverwrite(true);
    std::string blocks;
    for (int number = 1; number <= 13; ++number)
        blocks += fmt::format("FUNCTION FC{0} : INT\nBEGIN\n    FC{0} := {0};\nEND_FUNCTION\n", number);
    std::string faulty = blocks;
    faulty.replace(faulty.rfind(":= 13"), 5, ":= nosuch");
    openSource(blocks + faulty, "copies");
    ASSERT_TRUE(run(command::kCompile));
    std::vector<std::string> lines;
    const CToolError& list = frame->outputBar().messageList();
    for (int row = 0; row < list.count(); ++row)
        lines.push_back(list.item(row)->text().toStdString());
    EXPECT_EQ(std::ranges::count_if(
                  lines, [](const std::string& line) { return line.find("second time") != std::string::npos; }),
              11);
    EXPECT_THAT(lines, testing::Contains("Line 93, column 1: FC11 is declared a second time, and 2 more heading(s) "
                                         "below it declare a block again, without a warning of their own: where a "
                                         "later declaration compiles, the project stores it in place of the earlier "
                                         "one; keep one declaration of each block"));
    EXPECT_THAT(lines, testing::Contains("Line 103, column 13: 'nosuch' is not declared"));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "2 error(s), 11 warning(s)");

    openSource(warningsThatFillTheListThenAnError(), "full");
    ASSERT_TRUE(run(command::kCompile));
    const std::string filledUp = "The compile failed, and the list of its messages filled up: the first 991 are shown, "
                                 "all of them warnings, and the error that failed it may be among those left out; "
                                 "mend those shown and compile again.";
    EXPECT_EQ(lastOutputLine(), filledUp);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), filledUp);
}

// A make that fills a source's list says so in the make's own summary, with the number of that list, and in the line
// that the source's window shows once the make has closed.
TEST_F(MainWindow, AMakeWhoseSourceFillsItsListSaysSoInBothLists)
{
    CMrvQuelleDoc& document = open(addSource("main", warningsThatFillTheListThenAnError()));
    addSource("other", "FUNCTION FC7 : INT\nBEGIN\n    FC7 := nosuch + other;\nEND_FUNCTION\n");
    open(addMakeFile("other\nmain\n"));
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_THAT(lastOutputLine(), testing::StartsWith("The compile failed, and the list of its messages filled up: "
                                                      "the first 991 are shown, all of them warnings"));
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    activate(document);
    settle();
    const std::string said = "main was compiled last by the make file all, and the list of its messages filled up: "
                             "the first 991 are shown there, all of them warnings, and an error may be among those "
                             "left out; mend those shown and make again.";
    EXPECT_EQ(lastOutputLine(), said);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), said);
}

// An error that F4 put into the status bar goes with the compile that no longer finds it.
TEST_F(MainWindow, TheStatusBarShowsTheLastCompilesOutcomeAndNoEarlierError)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC2 : INT\nBEGIN\n    FC2 := speed;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(frame->statusBar()->currentMessage(), "2 error(s), 0 warning(s)");
    doubleClickMessage();
    ASSERT_TRUE(run(command::kNextError));
    ASSERT_TRUE(run(command::kNextError));
    EXPECT_TRUE(frame->statusBar()->currentMessage().contains("'speed' is not declared"))
        << frame->statusBar()->currentMessage().toStdString();

    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{3, 12}, {3, 17}});
    test::typeInto(*frame, "5");
    settle();
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    EXPECT_EQ(frame->statusBar()->currentMessage(), "0 error(s), 0 warning(s)");
}

TEST_F(MainWindow, TheStatusBarShowsTheActiveSourcesOutcomeAndNoneWhileItCompilesOrWithoutSources)
{
    theSettings.SetOverwrite(false);
    const auto shown = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string ready = "Ready";
    openSource("FUNCTION FC2 : INT\nBEGIN\n    FC2 := speed + rate;\nEND_FUNCTION\n", "a");
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(shown(), "3 error(s), 0 warning(s)");

    // Another source says nothing of the first one's errors, until the first one is active again.
    CMrvQuelleDoc& good = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n", "b");
    settle();
    EXPECT_EQ(shown(), ready);
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(shown(), "0 error(s), 0 warning(s)");
    QList<QMdiSubWindow*> windows = frame->mdiArea().subWindowList(QMdiArea::CreationOrder);
    frame->mdiArea().setActiveSubWindow(windows[0]);
    settle();
    EXPECT_EQ(shown(), "3 error(s), 0 warning(s)");
    frame->mdiArea().setActiveSubWindow(windows[1]);
    settle();
    EXPECT_EQ(shown(), "0 error(s), 0 warning(s)");

    // While the next compile runs, the last one's outcome is gone.
    std::string whileCompiling;
    answerDialogs({[&](QDialog& dialog) {
        whileCompiling = shown();
        dialog.findChild<QPushButton*>("choice33")->click();
    }});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(whileCompiling, ready);
    EXPECT_EQ(good.messages().outcome().errors, 0);

    ASSERT_TRUE(run(command::kCloseAll));
    settle();
    ASSERT_TRUE(frame->mdiArea().subWindowList().isEmpty());
    EXPECT_EQ(shown(), ready);
}

TEST_F(MainWindow, NextErrorFindsAColumnBeyondTheWidthOfAByte)
{
    const std::string blanks(250, ' ');
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : INT\nBEGIN\n" + blanks + "FC1:=q;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(document.messages().outcome().errors, 2) << "4448 and the block's 5423";
    doubleClickMessage();
    // The block's 5423, which has no line, comes first.
    ASSERT_TRUE(run(command::kNextError));
    ASSERT_TRUE(run(command::kNextError));
    EXPECT_EQ(editorOf(document).GetCaretPos(), (editor::Position{3, 256}));
    shoot(*frame, "next_error_wide_line");
}

// Right after a compile no message is the current one, so Next Error has nowhere to go on from: it is greyed and F4
// leaves the caret and the list alone. A message picked in the list is where it goes on from.
TEST_F(MainWindow, NextErrorGoesOnFromTheMessageThatWasPicked)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : INT\nBEGIN\n    FC1 := p;\n    FC1 := q;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    const CToolError& list = frame->outputBar().messageList();
    const int firstRow = messageRowOfLine(3);
    const int secondRow = messageRowOfLine(4);
    ASSERT_GE(firstRow, 0);
    ASSERT_GT(secondRow, firstRow);
    QAction* edit = actionTitled(*frame->menuBar(), "&Edit");
    ASSERT_NE(edit, nullptr);
    QAction* nextError = actionTitled(*edit->menu(), "Ne&xt Error");
    ASSERT_NE(nextError, nullptr);
    const editor::Position caret = editorOf(document).GetCaretPos();

    EXPECT_FALSE(nextError->isEnabled());
    QApplication::setActiveWindow(frame.get());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F4);
    settle();
    EXPECT_EQ(editorOf(document).GetCaretPos(), caret);
    EXPECT_TRUE(list.selectedItems().isEmpty());

    doubleClickMessage(firstRow);
    EXPECT_EQ(editorOf(document).GetCaretPos().line, 3);
    EXPECT_TRUE(nextError->isEnabled());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_F4);
    settle();
    EXPECT_EQ(editorOf(document).GetCaretPos().line, 4);
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.row(list.selectedItems().front()), secondRow);
    shoot(*frame, "next_error_after_a_picked_message");
}

TEST_F(MainWindow, AsksBeforeItOverwritesACompiledBlock)
{
    theSettings.SetOverwrite(false);
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_TRUE(dialogTitles.empty());
    answerDialogs({[](QDialog& dialog) {
        shoot(dialog, "overwrite_question");
        dialog.findChild<QPushButton*>("choice33")->click();
    }});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(document.messages().outcome().errors, 0);
}

// The dialog shows its lines once a frame; a question that comes between two frames found the lines of before.
TEST_F(MainWindow, AQuestionDuringACompileFindsTheProgressAtTheBlockThatItAsksAbout)
{
    theSettings.SetOverwrite(false);
    openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n"
               "FUNCTION FC2 : VOID\nBEGIN\n    MW2 := 16#0002;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    const auto* progress = frame->findChild<ProgressDialog*>("CompileProgress");
    ASSERT_NE(progress, nullptr);
    std::vector<QStringList> shownAtQuestions;
    const auto keep = [&](QDialog& question) {
        QStringList shown;
        for (const QLabel* label : progress->findChildren<QLabel*>())
            shown.push_back(label->text().trimmed());
        shownAtQuestions.push_back(shown);
        question.findChild<QPushButton*>("choice33")->click();
    };
    answerDialogs({keep, keep});
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(shownAtQuestions.size(), 2u);
    for (size_t block = 0; block < 2; ++block) {
        const QStringList& shown = shownAtQuestions[block];
        EXPECT_TRUE(shown.contains("main")) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("FC%1").arg(block + 1))) << shown.join(u'|').toStdString();
    }
}

TEST_F(MainWindow, TheAboutBoxGivesTheVersionsTheCopyrightTheCompanyAndTheUser)
{
    std::map<QString, QString> shown;
    QStringList labels;
    const auto read = [&](QDialog& dialog) {
        shoot(dialog, "about_box");
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->objectName().isEmpty())
                shown[label->objectName()] = label->text();
            if (label->isVisibleTo(&dialog))
                labels.push_back(label->text());
        }
    };
    answerDialogs({read});
    // The setup names no company here: its line is there, empty.
    ASSERT_EQ(theSettings.GetCompany(), "");
    ASSERT_TRUE(run(command::kAbout));
    EXPECT_TRUE(labels.contains("Company:")) << labels.join(u'|').toStdString();
    ASSERT_TRUE(shown.contains("Company"));
    EXPECT_EQ(shown["Company"], "");
    EXPECT_TRUE(labels.contains("Registered to:"));
    EXPECT_EQ(dialogTitles.back(), "About MRV");
    const std::map<QString, std::string> expected = {
        {"Version", theSettings.GetVersionString()},
        {"TechnicalVersion", theSettings.GetTechnVersion()},
        {"Copyright", theSettings.GetProdCopyright()},
        {"UserName", theSettings.GetUserName()},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(shown[name].toStdString(), text) << name.toStdString();
    EXPECT_EQ(shown["TechnicalVersion"], "6.0.0.0");

    // Once the setup names one, it is shown.
    ASSERT_TRUE(ServiceKey::create(HKEY_LOCAL_MACHINE, R"(SOFTWARE\VANDRELL\TARVO\2.0\General\UserInfo)")
                    .setText("Company", "Plant Works"));
    restart();
    shown.clear();
    labels.clear();
    answerDialogs({read});
    ASSERT_TRUE(run(command::kAbout));
    EXPECT_EQ(shown["Company"], "Plant Works");
    EXPECT_TRUE(labels.contains("Company:"));
}

// Without the caption library beside the program the frames keep their plain captions.
TEST_F(MainWindow, WithoutTheCaptionLibraryEveryFrameOpensAndClosesWithItsPlainCaption)
{
    ASSERT_TRUE(host::findModule("caption_lib.dll").empty());
    opensAndClosesWithPlainCaptions(*this);
}

TEST_F(MainWindow, GivesTheCaptionOfTheActiveSourceIntoTheAskersBuffer)
{
    const uint32_t captionText = host::registerMessage("AUT_CAPTIONTEXT");
    char* buffer = static_cast<char*>(std::malloc(4));
    EXPECT_EQ(host::sendMessage(frame->handle(), {captionText, 4, reinterpret_cast<LPARAM>(&buffer)}), 0);
    CMrvQuelleDoc& behind = openSource("", "pump");
    const LRESULT length = host::sendMessage(frame->handle(), {captionText, 4, reinterpret_cast<LPARAM>(&buffer)});
    EXPECT_EQ(std::string(buffer), "pump;;Plant\\Program;");
    EXPECT_EQ(length, 20);

    // Asked of a frame behind, the answers are still the active frame's.
    auto* behindFrame = dynamic_cast<CMrvMdiWnd*>(behind.GetSourceView()->frame());
    ASSERT_NE(behindFrame, nullptr);
    openSource("", "valve");
    ASSERT_NE(frame->activeDocument(), &behind);
    host::sendMessage(behindFrame->handle(), {captionText, 4, reinterpret_cast<LPARAM>(&buffer)});
    EXPECT_EQ(std::string(buffer), "valve;;Plant\\Program;");
    const uint32_t online = host::registerMessage("AUT_ONLINE");
    behind.testSession().SetTestState(TestState::Monitoring);
    EXPECT_EQ(host::sendMessage(behindFrame->handle(), {online}), 0) << "the active source is offline";
    behind.testSession().SetTestState(TestState::Off);
    std::free(buffer);
}

TEST_F(MainWindow, AnswersWhetherTheActiveSourceIsOnlineAndHasTheCaptionRefreshedWhenItsWindowGoes)
{
    const uint32_t online = host::registerMessage("AUT_ONLINE");
    int refreshes = 0;
    extensions.mainWindowMessages[host::registerMessage("AUT_REFRESHCAPTION")] = [&](const host::Message&) {
        ++refreshes;
        return LRESULT{0};
    };
    EXPECT_EQ(host::sendMessage(frame->handle(), {online}), 0);
    CMrvQuelleDoc& document = openSource("", "pump");
    const struct {
        int16_t state;
        LRESULT answer;
    } cases[] = {{0, 0}, {1, 1}, {6, 1}, {7, 0}, {8, 1}, {9, 1}, {10, 0}};
    for (const auto& test : cases) {
        document.testSession().SetTestState(static_cast<TestState>(test.state));
        EXPECT_EQ(host::sendMessage(frame->handle(), {online}), test.answer) << test.state;
    }
    document.testSession().SetTestState(TestState::Off);

    ASSERT_TRUE(run(command::kFileClose));
    settle();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(host::sendMessage(frame->handle(), {online}), 0);
}

// Asked for its state, the main window says whether it, or a bar floating beside it, is the active window, and whether
// a modal dialog holds it.
TEST_F(MainWindow, TellsWhetherItIsActiveAndWhetherAModalDialogHoldsIt)
{
    constexpr LRESULT kActive = 0x20;
    constexpr LRESULT kHeldByDialog = 0x80;
    const uint32_t windowFlags = host::registerMessage("AUT_WINFLAG");
    QApplication::setActiveWindow(frame.get());
    EXPECT_EQ(host::sendMessage(frame->handle(), {windowFlags}), kActive);

    LRESULT whileAbout = -1;
    answerDialogs({[&](QDialog& dialog) {
        QApplication::setActiveWindow(&dialog);
        whileAbout = host::sendMessage(frame->handle(), {windowFlags});
    }});
    ASSERT_TRUE(run(command::kAbout));
    EXPECT_EQ(whileAbout, kHeldByDialog);

    OutputBar& bar = frame->outputBar();
    bar.setFloating(true);
    QApplication::setActiveWindow(&bar);
    ASSERT_EQ(QApplication::activeWindow(), &bar);
    EXPECT_EQ(host::sendMessage(frame->handle(), {windowFlags}), kActive);

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_EQ(host::sendMessage(frame->handle(), {windowFlags}), 0);
}

TEST_F(MainWindow, OpensASourceThatIsChosenInTheProjectTree)
{
    addSource("valve", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
    answerDialogs({[](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        ASSERT_TRUE(browser.selectNamed("valve"));
        shoot(dialog, "open_browser");
        browser.accept();
    }});
    ASSERT_TRUE(run(command::kFileOpen));
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "valve");
    EXPECT_EQ(editorOf(*frame->activeDocument()).GetLineCount(), 4);

    // A cancelled browser opens nothing.
    ASSERT_TRUE(run(command::kFileOpen));
    EXPECT_EQ(theSourceDocuments.size(), 1u);
}

// A program that lost its block folder cannot compile, but the text of its source still opens after the word about it,
// so that the person can read and mend it.
TEST_F(MainWindow, OpensAChosenSourceWhoseProgramHasNoBlockFolderAfterSayingSo)
{
    addSource("valve", "FUNCTION FC2 : VOID\nBEGIN\nEND_FUNCTION\n");
    ASSERT_EQ(AUTDeleteObject(project.blocks), objapi::kOk);
    project.save();
    std::vector<std::string> told;
    answerDialogs({[](QDialog& dialog) {
                       ASSERT_TRUE(dynamic_cast<ProjectBrowser&>(dialog).selectNamed("valve"));
                       dialog.accept();
                   },
                   [&told](QDialog& dialog) {
                       told.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
                       dialog.accept();
                   }});
    ASSERT_TRUE(run(command::kFileOpen));
    EXPECT_THAT(told, testing::ElementsAre(langres::text(32307)));
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "valve");
    EXPECT_EQ(editorOf(*frame->activeDocument()).GetLineCount(), 4);
    shoot(*frame, "open_without_block_folder");

    // Its compile has nowhere to put the block: a box says so, with the way on, and the output bar that nothing was
    // compiled.
    answerDialogs({[&told](QDialog& dialog) {
        told.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kCompile));
    const CToolError& list = frame->outputBar().messageList();
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts += list.item(row)->text();
    EXPECT_TRUE(texts.contains("valve was not compiled.")) << texts.join("\n").toStdString();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_THAT(told[1], testing::HasSubstr("its program Program has no block folder any more"));
    EXPECT_NE(frame->activeDocument(), nullptr);
}

/// Projects that tarvo makes in the scratch folder, each with the source dosing (FC4).
void makeProjectsWithTarvo(const std::filesystem::path& scratch, std::initializer_list<const char*> names)
{
    const std::filesystem::path source = scratch / "dosing.mrv";
    ASSERT_FALSE(host::replaceFile(source, "FUNCTION FC4 : VOID\nBEGIN\nEND_FUNCTION\n"));
    for (const std::string name : names) {
        const std::string folder = (scratch / name).string();
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"tarvo", "new", folder}, {"tarvo", "import", folder, source.string()}})
            ASSERT_EQ(test::runProgram(words).status, 0) << words[1];
    }
}

/// Reads the rows of the open browser and opens dosing in the project named.
std::function<void(QDialog&)> openDosingOf(const char* project, QStringList& rows)
{
    return [project, &rows](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        for (int row = 0; row < browser.tree().topLevelItemCount(); ++row)
            rows << browser.tree().topLevelItem(row)->text(0);
        const QList<QTreeWidgetItem*> found = browser.tree().findItems(project, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTreeWidgetItem* dosing = found.front()->child(0)->child(0)->child(0);
        ASSERT_NE(dosing, nullptr);
        ASSERT_EQ(dosing->text(0), "dosing");
        browser.tree().setCurrentItem(dosing);
        browser.accept();
    };
}

// Projects that tarvo made are listed before the window ever opened them, each with its sources, and can be opened.
TEST_F(MainWindow, TheOpenBrowserListsEveryProjectThatTarvoMade)
{
    makeProjectsWithTarvo(scratchFolder(), {"first", "second"});
    QStringList projects;
    answerDialogs({openDosingOf("first", projects)});
    ASSERT_TRUE(run(command::kFileOpen));
    EXPECT_TRUE(projects.contains("first") && projects.contains("second")) << projects.join(", ").toStdString();
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(objapi::folderOf(frame->activeDocument()->GetPath().GetObject()),
              std::filesystem::canonical(scratchFolder() / "first"));
}

// The projects stand in one order at each opening, whichever source was chosen last: the browser only starts on it,
// in view also below projects that fill the list's height.
TEST_F(MainWindow, TheOpenBrowserListsTheProjectsInOneOrderAndStartsOnTheSourceChosenLast)
{
    makeProjectsWithTarvo(scratchFolder(), {"w/plant", "w/mixer", "r/plant"});
    for (int number = 1; number <= 20; ++number)
        ASSERT_NE(objapi::createProject(scratchFolder() / fmt::format("a{:02}", number)), 0u);
    struct Opening {
        std::vector<std::string> rows;
        std::string start;
    };
    std::vector<Opening> openings;
    // Reads the rows as a person tells them apart, by name and, for namesakes, the folder of the tip; then opens
    // dosing in the project of that folder.
    const auto openDosingIn = [&](const char* folder) {
        return [&openings, folder](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            QTreeWidget& tree = browser.tree();
            Opening& opening = openings.emplace_back();
            if (const QTreeWidgetItem* start = tree.currentItem(); start && start->parent()) {
                const bool inView = tree.viewport()->rect().contains(tree.visualItemRect(start));
                opening.start = fmt::format("{} of {}{}", start->text(0).toStdString(),
                                            start->parent()->parent()->parent()->toolTip(0).toStdString(),
                                            inView ? "" : ", out of view");
            }
            QTreeWidgetItem* chosen = nullptr;
            for (int row = 0; row < tree.topLevelItemCount(); ++row) {
                QTreeWidgetItem* project = tree.topLevelItem(row);
                const std::filesystem::path tip = project->toolTip(0).toStdString();
                opening.rows.push_back(project->text(0).toStdString() + " " + tip.parent_path().filename().string());
                if (tip == std::filesystem::canonical(scratchFolder() / folder))
                    chosen = project->child(0)->child(0)->child(0);
            }
            ASSERT_NE(chosen, nullptr) << folder;
            tree.setCurrentItem(chosen);
            browser.accept();
        };
    };
    for (const char* folder : {"w/mixer", "r/plant", "w/plant"}) {
        answerDialogs({openDosingIn(folder)});
        ASSERT_TRUE(run(command::kFileOpen));
    }

    ASSERT_EQ(openings.size(), 3u);
    EXPECT_EQ(openings[1].rows, openings[0].rows);
    EXPECT_EQ(openings[2].rows, openings[0].rows);
    std::vector<std::string> made;
    std::ranges::copy_if(openings[0].rows, std::back_inserter(made),
                         [](const std::string& row) { return !row.starts_with("a") && !row.ends_with("scratch"); });
    EXPECT_THAT(made, testing::ElementsAre("mixer w", "plant r", "plant w", testing::StartsWith("MRV Library")));
    const std::string scratch = std::filesystem::canonical(scratchFolder()).string();
    EXPECT_EQ(openings[1].start, "dosing of " + scratch + "/w/mixer");
    EXPECT_EQ(openings[2].start, "dosing of " + scratch + "/r/plant");
}

// The browsers of files list a program's sources by name in any case, and then its make files, whatever order the
// project took them in: a source made last stands in its place, not at the end. An umlaut stands beside its base
// letter, as a person looks for it.
TEST_F(MainWindow, TheFileBrowsersListTheSourcesByNameAndThenTheMakeFiles)
{
    for (const char* name : {"valve",
                             "\xFC"
                             "bersicht Halle 2",
                             "Belt",
                             "\xDC"
                             "bersicht",
                             "pump"})
        addSource(name, "");
    addMakeFile("");
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "main");
    addSource("conveyor", "");
    const std::string folder = std::filesystem::canonical(project.folder()).string();
    for (const CommandId command : {command::kFileOpen, command::kFileNew, command::kFileSaveAs}) {
        SCOPED_TRACE(command);
        std::vector<std::string> rows;
        answerDialogs({[&](QDialog& dialog) {
            QTreeWidget& tree = dynamic_cast<ProjectBrowser&>(dialog).tree();
            for (int row = 0; row < tree.topLevelItemCount(); ++row) {
                const QTreeWidgetItem* listed = tree.topLevelItem(row);
                if (listed->toolTip(0).toStdString() != folder)
                    continue;
                const QTreeWidgetItem* sources = listed->child(0)->child(0);
                for (int child = 0; child < sources->childCount(); ++child)
                    rows.push_back(sources->child(child)->text(0).toStdString());
                tree.expandItem(listed->child(0));
                tree.expandItem(sources);
            }
            shoot(dialog, "sources_by_name");
            dialog.reject();
        }});
        run(command);
        EXPECT_THAT(rows, testing::ElementsAre("Belt", "conveyor", "main", "pump", "Übersicht", "übersicht Halle 2",
                                               "valve", "all"));
    }
}

// A word typed in the browser finds the first name in the chosen row's folder that begins with it, from the folder's
// top: with B chosen, A is the source above it, not the make file or a library's block below that begins with an A.
TEST_F(MainWindow, ALetterTypedInTheBrowserFindsTheNameInItsFolderFirst)
{
    addSource("A", "");
    addSource("Ab", "");
    addMakeFile("");
    open(addSource("B", ""));
    std::vector<std::string> found;
    answerDialogs({[&](QDialog& dialog) {
        QTreeWidget& tree = dynamic_cast<ProjectBrowser&>(dialog).tree();
        for (const char* typed : {"a", "b", "a"}) {
            QTest::keyClicks(&tree, typed);
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            found.push_back(tree.currentItem() ? tree.currentItem()->text(0).toStdString() : std::string());
        }
        for (const char* typed : {"ab", "aa"}) {
            QTest::keyClicks(&tree, typed);
            found.push_back(tree.currentItem() ? tree.currentItem()->text(0).toStdString() : std::string());
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
        }
        dialog.reject();
    }});
    run(command::kFileOpen);
    // A letter typed again goes on to the next name that begins with it.
    EXPECT_THAT(found, testing::ElementsAre("A", "B", "A", "Ab", "Ab"));
}

// A copied project bears its original's name: the tip of its row names its folder, and the two stand in one order
// at each opening, whichever of them the active source belongs to, so that the one above is always the same.
TEST_F(MainWindow, TheOpenBrowserTellsProjectsOfOneNameApartByTheirFolders)
{
    const std::filesystem::path source = scratchFolder() / "dosing.mrv";
    ASSERT_FALSE(host::replaceFile(source, "FUNCTION FC4 : VOID\nBEGIN\nEND_FUNCTION\n"));
    std::vector<std::string> folders;
    for (const char* place : {"b_copy", "a_original"}) {
        std::filesystem::create_directories(scratchFolder() / place);
        const std::string folder = (scratchFolder() / place / "line").string();
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"tarvo", "new", folder}, {"tarvo", "import", folder, source.string()}})
            ASSERT_EQ(runProgram(words).status, 0) << words[1];
        folders.push_back(std::filesystem::canonical(folder).string());
    }
    // The tips of the rows named "line", top down; then the source of the row of that place is opened.
    const auto openFrom = [&](size_t row) {
        QStringList tips;
        answerDialogs({[&](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            const QList<QTreeWidgetItem*> lines = browser.tree().findItems("line", Qt::MatchExactly);
            ASSERT_EQ(lines.size(), 2);
            for (const QTreeWidgetItem* line : lines)
                tips << line->toolTip(0);
            QTreeWidgetItem* dosing = lines[static_cast<qsizetype>(row)]->child(0)->child(0)->child(0);
            ASSERT_NE(dosing, nullptr);
            browser.tree().setCurrentItem(dosing);
            browser.accept();
        }});
        EXPECT_TRUE(run(command::kFileOpen));
        return tips.join(", ").toStdString();
    };
    const std::string inOrder = folders[1] + ", " + folders[0];
    EXPECT_EQ(openFrom(1), inOrder);
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(objapi::folderOf(frame->activeDocument()->GetPath().GetObject()).string(), folders[0]);
    EXPECT_EQ(openFrom(0), inOrder) << "the copy's source in front";
    EXPECT_EQ(objapi::folderOf(frame->activeDocument()->GetPath().GetObject()).string(), folders[1]);
    EXPECT_EQ(openFrom(0), inOrder) << "the original's source in front";
}

// Two listed projects of one name, as a copied folder gives, would give their windows one title: each window names its
// project's folder then, also the one that was open before the other project was listed. Alone, a name stays alone.
TEST_F(MainWindow, TheWindowsOfProjectsOfOneNameNameTheirFolders)
{
    namespace fs = std::filesystem;
    constexpr std::string_view kText = "ORGANIZATION_BLOCK OB1\nBEGIN\nEND_ORGANIZATION_BLOCK\n";
    CMrvQuelleDoc& original = openSource(kText, "motor");
    const auto titles = [&] {
        QStringList shown;
        for (const QMdiSubWindow* window : frame->mdiArea().subWindowList(QMdiArea::CreationOrder))
            shown << window->windowTitle();
        return shown.join(" | ").toStdString();
    };
    const std::string title = original.GetTitle();
    EXPECT_EQ(titles(), title);

    const fs::path copyFolder = scratchFolder() / "plant kopie";
    CMrvQuelleDoc& copy = openTheCopyOf("motor", copyFolder);
    ASSERT_EQ(copy.GetTitle(), title);
    const std::string originalFolder = fs::canonical(project.folder()).string();
    EXPECT_EQ(titles(),
              title + " (" + originalFolder + ") | " + title + " (" + fs::canonical(copyFolder).string() + ")");
}

// Beside a copy of its project, as a backup gives, Recent Source keeps an entry for each source, each naming its
// folder and opening its own; the questions of New, Save As and the compile name the folder of the project they mean.
TEST_F(MainWindow, TheRecentListAndTheQuestionsNameTheFoldersOfProjectsOfOneName)
{
    namespace fs = std::filesystem;
    constexpr std::string_view kText =
        "FUNCTION_BLOCK FB1\nVAR x : INT; END_VAR\nBEGIN\n    x := x + 1;\nEND_FUNCTION_BLOCK\n";
    CMrvQuelleDoc& original = openSource(kText, "motor");
    const fs::path copyFolder = scratchFolder() / "plant kopie";
    CMrvQuelleDoc& copy = openTheCopyOf("motor", copyFolder);
    const std::string originalFolder = fs::canonical(project.folder()).string();
    const std::string copiedFolder = fs::canonical(copyFolder).string();
    const std::string entry = original.GetPath().GetParentPath();

    const QMenu* recent = frame->findChild<QMenu*>(QStringLiteral("RecentMenu"));
    ASSERT_NE(recent, nullptr);
    std::vector<std::string> entries;
    for (const QAction* action : recent->actions())
        entries.push_back(action->text().toStdString());
    EXPECT_THAT(entries, testing::ElementsAre("&1 " + entry + " (" + copiedFolder + ")",
                                              "&2 " + entry + " (" + originalFolder + ")"));

    // The browsers list the two by their folders: the first Sources is that of the folder named first.
    const std::string firstFolder = std::min(originalFolder, copiedFolder);
    CMrvQuelleDoc& second = firstFolder == originalFolder ? copy : original;
    activate(second);
    std::vector<std::string> asked;
    const auto answerNo = [&asked](QDialog& dialog) {
        asked.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
        dialog.done(QMessageBox::No);
    };
    // New asks through the window's questions, Save As in a box of the browser's own.
    const auto naming = [&answerNo](bool isOwnBox) {
        return [&answerNo, isOwnBox](QDialog& dialog) {
            auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
            ASSERT_TRUE(browser.selectNamed("Sources"));
            browser.nameField().setText("motor");
            if (isOwnBox)
                QTimer::singleShot(
                    0, [&answerNo] { answerNo(*qobject_cast<QDialog*>(QApplication::activeModalWidget())); });
            browser.accept();
            browser.reject();
        };
    };
    answerDialogs({naming(false), answerNo});
    ASSERT_TRUE(run(command::kFileNew));
    answerDialogs({naming(true)});
    ASSERT_TRUE(run(command::kFileSaveAs));
    EXPECT_THAT(asked, testing::ElementsAre("motor (" + firstFolder + ") exists already. Open it?",
                                            "motor (" + firstFolder +
                                                ") is open in a window, which closes when it "
                                                "is replaced. Replace it?"));
    EXPECT_EQ(host::readFile(objapi::fileOf(original.GetPath().GetHObject())), kText);

    asked.clear();
    activate(original);
    ASSERT_TRUE(run(command::kCompile));
    answerDialogs({answerOverwriteNoting(asked, "choice33")});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_THAT(asked, testing::ElementsAre("The block FB1 (" + originalFolder + ") exists already. Overwrite it?"));

    // Each entry opens the source of its own folder.
    copy.OnCloseDocument();
    original.OnCloseDocument();
    settle();
    recent->actions().at(1)->trigger();
    settle();
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(objapi::folderOf(frame->activeDocument()->GetPath().GetHObject()), fs::path(originalFolder));
}

// The home's list of projects removed while the window runs is made again from the projects and the library that the
// window knows: File > Open still lists them, below a row that says so and how any other project comes back.
TEST_F(MainWindow, TheOpenBrowserListsTheKnownProjectsAfterTheirListWasRemoved)
{
    makeProjectsWithTarvo(scratchFolder(), {"first", "second"});
    QStringList before;
    answerDialogs({openDosingOf("first", before)});
    ASSERT_TRUE(run(command::kFileOpen));
    const std::filesystem::path list = host::homeFolder() / "projects.db";
    for (const char* side : {"", "-wal", "-shm"})
        std::filesystem::remove(list.native() + side);

    QStringList after;
    answerDialogs({openDosingOf("second", after)});
    ASSERT_TRUE(run(command::kFileOpen));
    for (const char* listed : {"first", "second", "MRV Library"})
        EXPECT_TRUE(after.contains(listed)) << listed << " in " << after.join(", ").toStdString();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front().toStdString(),
              "The list of projects in " + host::homeFolder().string() +
                  " was removed while the workbench ran, and is made again from the projects open here: Add Project "
                  "enters any other project again.");
    EXPECT_EQ(after.mid(1), before);
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(objapi::folderOf(frame->activeDocument()->GetPath().GetObject()), scratchFolder() / "second");
}

// On a disk that takes nothing more, a project is still listed and its sources open to be read, as long as its file
// can be read as it stands; one whose log holds saves that cannot be read without writing says what to do.
TEST_F(MainWindow, TheOpenBrowserListsAProjectOnAFullDiskAndOpensItsSources)
{
    makeProjectsWithTarvo(scratchFolder(), {"full", "logged"});
    const std::filesystem::path loggedFile = scratchFolder() / "logged" / "project.db";
    ASSERT_FALSE(host::replaceFile(loggedFile.string() + "-wal", std::string(64, 'x')));

    QStringList rows;
    answerDialogs({openDosingOf("full", rows)});
    {
        // Too small for the index that a writer of the project shares with the others.
        const FileSizeLimit full(16 * 1024);
        ASSERT_TRUE(run(command::kFileOpen));
        settle();
    }
    EXPECT_TRUE(rows.contains("full")) << rows.join("\n").toStdString();
    EXPECT_FALSE(rows.contains("logged"));
    EXPECT_TRUE(rows.contains(QString::fromStdString(std::filesystem::canonical(loggedFile).string() +
                                                     ": disk I/O error: the disk is full. Make room on that disk, "
                                                     "then choose File > Open again.")))
        << rows.join("\n").toStdString();
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "dosing");
    EXPECT_EQ(host::fromWide(editorOf(*frame->activeDocument()).GetText()),
              "FUNCTION FC4 : VOID\nBEGIN\nEND_FUNCTION\n");
}

// A project that a full disk left to be read alone refuses a compile's blocks for the full disk, whose words lead on.
TEST_F(MainWindow, ACompileIntoAProjectOpenedOnAFullDiskNamesTheFullDisk)
{
    makeProjectsWithTarvo(scratchFolder(), {"full"});
    QStringList rows;
    answerDialogs({openDosingOf("full", rows)});
    const FileSizeLimit full(16 * 1024);
    ASSERT_TRUE(run(command::kFileOpen));
    settle();
    ASSERT_NE(frame->activeDocument(), nullptr);
    run(command::kCompile);
    settle();
    const std::string nextStep = "The project's disk is full, so the project did not take every block of this compile";
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString().substr(0, nextStep.size()), nextStep);
}

// Zeroes pages in the middle of a project's file, where only the objects that lie there show the damage when read. The
// file stays the same file, as a disk or another program would damage it. What the file holds then.
std::string damageInTheMiddle(const std::filesystem::path& file)
{
    constexpr size_t kPageSize = 4096;
    constexpr size_t kZeroedPages = 4;
    std::string bytes = host::readFile(file).value();
    const size_t pages = bytes.size() / kPageSize;
    EXPECT_GT(pages, 3 * kZeroedPages);
    const size_t start = (pages / 2 - kZeroedPages / 2) * kPageSize;
    std::fill_n(bytes.begin() + start, kZeroedPages * kPageSize, '\0');
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekp(static_cast<std::streamoff>(start));
    stream.write(bytes.data() + start, kZeroedPages * kPageSize);
    EXPECT_TRUE(stream.flush()) << file;
    return bytes;
}

/// A project made and compiled by tarvo, large enough to be damaged in the middle; the identity of its source.
std::string makeProjectOfSixtyFunctions(const std::filesystem::path& folder)
{
    const std::filesystem::path source = scratchFolder() / "functions.mrv";
    std::string functions;
    for (int number = 1; number <= 60; ++number)
        functions += fmt::format("FUNCTION FC{0} : INT\nBEGIN\n    FC{0} := {0};\nEND_FUNCTION\n", number);
    EXPECT_FALSE(host::replaceFile(source, functions));
    for (const std::vector<std::string>& words : {std::vector<std::string>{"tarvo", "new", folder.string()},
                                                  {"tarvo", "import", folder.string(), source.string()},
                                                  {"tarvo", "compile", folder.string(), "functions"}}) {
        const ProgramResult result = runProgram(words);
        EXPECT_EQ(result.status, 0) << words[1] << ": " << result.err;
    }
    const std::string listed = runProgram({"tarvo", "list", folder.string()}).out;
    const size_t line = listed.find("functions.mrv");
    EXPECT_NE(line, std::string::npos) << listed;
    const size_t start = listed.find("0x", line);
    return listed.substr(start, listed.find('\n', start) - start);
}

/// How the store names the damage of the project in that folder, before it says what is wrong.
std::string damageNamed(const std::filesystem::path& folder)
{
    return (folder / "project.db").string() +
           ": the project file is damaged, and nothing is written to it; close the project's windows and put its "
           "folder back from a copy, or make a new project in another folder and import into it the sources in " +
           (folder / "sources").string() + ", which are files of their own";
}

/// What the open browser showed of a damaged project: its rows at the top, the damaged one's text, and the box that
/// choosing it brought.
struct ChoiceOfDamage {
    QStringList rows;
    std::string listed;
    std::string told;
};

/// The answers that choose the row of the damage in the open browser and read the box that refuses it.
std::vector<std::function<void(QDialog&)>> chooseTheDamage(const std::string& damage, const char* shot,
                                                           ChoiceOfDamage& choice)
{
    return {[&choice, damage, shot](QDialog& dialog) {
                auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                for (int row = 0; row < browser.tree().topLevelItemCount(); ++row)
                    choice.rows << browser.tree().topLevelItem(row)->text(0);
                const QList<QTreeWidgetItem*> items =
                    browser.tree().findItems(QString::fromStdString(damage), Qt::MatchStartsWith);
                ASSERT_EQ(items.size(), 1);
                choice.listed = items.front()->text(0).toStdString();
                browser.tree().setCurrentItem(items.front());
                WindowTest::shoot(dialog, shot);
                browser.accept();
                EXPECT_EQ(browser.result(), QDialog::Rejected);
            },
            [&choice](QDialog& dialog) { choice.told = dynamic_cast<QMessageBox&>(dialog).text().toStdString(); }};
}

TEST_F(MainWindow, ADamagedProjectIsNamedInTheOpenBrowserAndByAJobAndNothingIsWrittenToIt)
{
    const std::filesystem::path folder = scratchFolder() / "damaged";
    const std::string identity = makeProjectOfSixtyFunctions(folder);
    const std::string damaged = damageInTheMiddle(folder / "project.db");
    const std::string damage = damageNamed(folder);

    // The browser lists it, and choosing it tells the damage and opens nothing.
    ChoiceOfDamage choice;
    answerDialogs(chooseTheDamage(damage, "open_browser_damaged", choice));
    ASSERT_TRUE(run(command::kFileOpen));
    EXPECT_THAT(choice.listed, HasSubstr(damage + " (Page "));
    EXPECT_EQ(choice.told, choice.listed);
    std::string told;
    EXPECT_TRUE(theSourceDocuments.empty());

    // A job on its source, where a window shows, tells it in a box.
    std::string why;
    const std::optional<CommandLineJob> job = readCommandLineJob({identity}, why);
    ASSERT_TRUE(job) << why;
    told.clear();
    answerDialogs({[&](QDialog& dialog) { told = dynamic_cast<QMessageBox&>(dialog).text().toStdString(); }});
    EXPECT_FALSE(RunFerrowJob(*job));
    EXPECT_THAT(told, HasSubstr(damage + " (Page "));

    // Started from the command line, the workbench says it once on stderr and ends with 1.
    const ProgramResult started = runProgram({"workbench", "Ferrow", identity, "", "", "", ""});
    EXPECT_EQ(started.status, 1);
    EXPECT_THAT(started.err, HasSubstr(damage + " (Page "));
    EXPECT_EQ(started.err.find(damage), started.err.rfind(damage)) << "said once";

    EXPECT_EQ(host::readFile(folder / "project.db").value(), damaged);
}

// A project that the window has read already and that is damaged then is treated as one damaged before: the browser
// lists it by its damage, choosing it says so, and a compile of its open source fails with the damage.
TEST_F(MainWindow, AProjectDamagedAfterTheWindowReadItIsListedByItsDamageAndACompileOfItFails)
{
    const std::filesystem::path folder = scratchFolder() / "later";
    makeProjectOfSixtyFunctions(folder);
    answerDialogs({[&](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        const QList<QTreeWidgetItem*> project = browser.tree().findItems("later", Qt::MatchExactly);
        ASSERT_EQ(project.size(), 1);
        browser.tree().setCurrentItem(project.front()->child(0)->child(0)->child(0));
        browser.accept();
    }});
    ASSERT_TRUE(run(command::kFileOpen));
    ASSERT_NE(frame->activeDocument(), nullptr);
    CMrvQuelleDoc& document = *frame->activeDocument();

    const std::string damaged = damageInTheMiddle(folder / "project.db");
    const std::string damage = damageNamed(folder);
    ChoiceOfDamage choice;
    answerDialogs(chooseTheDamage(damage, "open_browser_damaged_later", choice));
    ASSERT_TRUE(run(command::kFileOpen));
    EXPECT_FALSE(choice.rows.contains(QString())) << "a nameless row: " << choice.rows.join(" | ").toStdString();
    EXPECT_EQ(choice.told, choice.listed);
    EXPECT_THAT(choice.told, HasSubstr(damage + " (Page "));

    std::string told;
    // Over the blocks that tarvo compiled.
    const auto tell = [&](QDialog& dialog) {
        if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
            return all->click();
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            told += box->text().toStdString();
            shoot(*box, "damaged_later_box");
        }
    };
    answerDialogs({tell, tell});
    run(command::kCompile);
    shoot(*frame, "compile_damaged_later");
    std::string listed;
    for (const auto& entry : document.messages().list().GetEntries())
        listed += entry->GetText() + "\n";
    EXPECT_TRUE(document.messages().outcome().failed) << listed;
    EXPECT_THAT(listed + told, HasSubstr(damage)) << listed;
    EXPECT_THAT(listed, testing::Not(HasSubstr("0 error(s)")));

    // A save writes the text, which is the way back, and says that the project took nothing.
    editorOf(document).SetCaretPos({1, 1});
    test::typeInto(*frame, "// kept\n");
    settle();
    ASSERT_TRUE(document.IsModified());
    told.clear();
    answerDialogs({tell});
    run(command::kFileSave);
    EXPECT_THAT(told, HasSubstr(damage));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(host::readFile(folder / "project.db").value(), damaged);
}

/// Opens the first source of the project "later" through the open browser.
CMrvQuelleDoc* openFirstSourceOfLater(MainWindow& test)
{
    test.answerDialogs({[&](QDialog& dialog) {
        auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
        const QList<QTreeWidgetItem*> project = browser.tree().findItems("later", Qt::MatchExactly);
        ASSERT_EQ(project.size(), 1);
        browser.tree().setCurrentItem(project.front()->child(0)->child(0)->child(0));
        browser.accept();
    }});
    test.run(command::kFileOpen);
    return test.frame->activeDocument();
}

/// Compiles the window's source over the blocks that tarvo compiled, and gives what its output lists and its boxes.
std::string compileOver(MainWindow& test, CMrvQuelleDoc& document, const char* shot)
{
    std::string told;
    const auto tell = [&](QDialog& dialog) {
        if (QPushButton* all = dialog.findChild<QPushButton*>("choice22"))
            return all->click();
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            told += box->text().toStdString();
    };
    test.answerDialogs({tell, tell});
    test.run(command::kCompile);
    WindowTest::shoot(*test.frame, shot);
    std::string listed;
    for (const auto& entry : document.messages().list().GetEntries())
        listed += entry->GetText() + "\n";
    return listed + told;
}

/// Opens the first source of the project "later", which tarvo made, and then moves the project's file, with its side
/// files, out of its folder, as another program would. The source's window, if it opened.
CMrvQuelleDoc* openLaterAndMoveItsFileAway(MainWindow& test, const std::filesystem::path& folder)
{
    makeProjectOfSixtyFunctions(folder);
    CMrvQuelleDoc* document = openFirstSourceOfLater(test);
    const std::filesystem::path away = scratchFolder() / "away";
    std::filesystem::create_directories(away);
    for (const char* suffix : {"", "-wal", "-shm"})
        if (const std::filesystem::path file = folder / (std::string("project.db") + suffix); exists(file))
            std::filesystem::rename(file, away / file.filename());
    return document;
}

// A project file that goes from under an open source is named in the compile's output as the cause of its failure.
TEST_F(MainWindow, ACompileWhoseProjectFileHasGoneNamesItAndFails)
{
    const std::filesystem::path folder = scratchFolder() / "later";
    CMrvQuelleDoc* document = openLaterAndMoveItsFileAway(*this, folder);
    ASSERT_NE(document, nullptr);

    const std::string said = compileOver(*this, *document, "compile_project_gone");
    EXPECT_TRUE(document->messages().outcome().failed) << said;
    EXPECT_GE(document->messages().outcome().errors, 1) << said;
    EXPECT_THAT(said, HasSubstr((folder / "project.db").string() + ": the project has been moved or deleted")) << said;
    EXPECT_THAT(said, testing::Not(HasSubstr("0 error(s)"))) << said;
}

// A project whose file has gone from under an open source is listed by the open browser as the store names it, as a
// damaged one is, with what takes the row off the list, which the browser cannot; choosing it says so and opens
// nothing.
TEST_F(MainWindow, AProjectWhoseFileHasGoneIsListedByThatInTheOpenBrowserAndRefused)
{
    const std::filesystem::path folder = scratchFolder() / "later";
    CMrvQuelleDoc* document = openLaterAndMoveItsFileAway(*this, folder);
    ASSERT_NE(document, nullptr);

    const std::string gone = (folder / "project.db").string() + ": the project has been moved or deleted";
    const std::string row = gone +
                            ". The list keeps this row until a sound project is back in that folder, as from a copy; "
                            "a project that was moved is entered from its new folder with Add Project.";
    ChoiceOfDamage choice;
    answerDialogs(chooseTheDamage(gone, "open_browser_gone", choice));
    ASSERT_TRUE(run(command::kFileOpen));
    EXPECT_EQ(choice.listed, row) << choice.rows.join(" | ").toStdString();
    EXPECT_EQ(choice.told, row);
    EXPECT_EQ(theSourceDocuments.size(), 1u);
    EXPECT_EQ(frame->activeDocument(), document);
}

// Every project of the home's list that cannot be opened is named in the open browser with the reason, whether this
// window read it before or not: a user would otherwise look for it in vain.
TEST_F(MainWindow, EveryListedProjectThatCannotBeOpenedIsNamedInTheOpenBrowserWithTheReason)
{
    namespace fs = std::filesystem;
    const fs::path root = scratchFolder();
    const struct {
        const char* folder;
        std::function<void(const fs::path&)> spoil;
        const char* said;
        const char* before = "";
        const char* asked = nullptr;
    } cases[] = {
        // A folder that has gone may be on a disk that is not mounted now: the row does not call the project lost,
        // and chosen, it asks whether it leaves the list.
        {"gone", [](const fs::path& folder) { fs::remove_all(folder); },
         " is missing: it was moved or deleted, or its disk is not mounted now", "The project's folder ",
         " is missing. Remove its row from the list of projects?"},
        {"file in its place",
         [](const fs::path& folder) {
             fs::remove_all(folder);
             ASSERT_EQ(host::replaceFile(folder, "text\n"), std::error_code());
         },
         "/project.db: the project has been moved or deleted"},
        {"folder for its file",
         [](const fs::path& folder) {
             fs::remove(folder / "project.db");
             fs::create_directory(folder / "project.db");
         },
         "/project.db: unable to open database file"},
    };
    for (const auto& each : cases) {
        const ProgramResult made = runProgram({"tarvo", "new", (root / each.folder).string()});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    for (const auto& each : cases)
        each.spoil(root / each.folder);

    for (const auto& each : cases) {
        SCOPED_TRACE(each.folder);
        const std::string named = each.before + (root / each.folder).string() + each.said;
        ChoiceOfDamage choice;
        answerDialogs(chooseTheDamage(named, "open_browser_unopenable", choice));
        ASSERT_TRUE(run(command::kFileOpen));
        EXPECT_THAT(choice.listed, testing::StartsWith(named)) << choice.rows.join(" | ").toStdString();
        if (each.asked)
            EXPECT_THAT(choice.told, testing::StartsWith(each.before + (root / each.folder).string() + each.asked));
        else
            EXPECT_EQ(choice.told, choice.listed);
        EXPECT_TRUE(theSourceDocuments.empty());
    }
}

// A question of tarvo about the controller of a moved project enters nothing into the home's list: once the project is
// back in its folder, the open browser shows no row of a folder that nobody opened and that holds no project now.
TEST_F(MainWindow, ATarvoQuestionAboutAMovedProjectLeavesNoRowInTheOpenBrowser)
{
    namespace fs = std::filesystem;
    const fs::path folder = scratchFolder() / "tank";
    const fs::path moved = scratchFolder() / "tank moved";
    ASSERT_EQ(runProgram({"tarvo", "new", folder.string()}).status, 0);
    fs::rename(folder, moved);
    const ProgramResult state = runProgram({"tarvo", "cpu", moved.string(), "state"});
    EXPECT_EQ(state.status, 0) << state.err;
    EXPECT_EQ(state.out, "off\n");
    const ProgramResult value = runProgram({"tarvo", "cpu", moved.string(), "get", "MW0"});
    EXPECT_EQ(value.status, 1);
    EXPECT_EQ(value.err, "tarvo: no controller runs: it was switched off, or none has started yet; 'tarvo cpu \"" +
                             moved.string() +
                             "\" run' or 'download' starts one, with the blocks of the station, its data blocks at "
                             "their start values and the rest of the memory zero\n");
    fs::rename(moved, folder);

    QStringList rows;
    answerDialogs({[&rows](QDialog& dialog) {
        QTreeWidget& tree = dynamic_cast<ProjectBrowser&>(dialog).tree();
        for (int row = 0; row < tree.topLevelItemCount(); ++row)
            rows << tree.topLevelItem(row)->text(0);
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kFileOpen));
    EXPECT_TRUE(rows.contains("tank")) << rows.join(" | ").toStdString();
    EXPECT_FALSE(std::ranges::any_of(rows, [](const QString& row) { return row.contains("is missing"); }))
        << rows.join(" | ").toStdString();
}

// The row of a listed project whose folder is gone for good, as one renamed and renamed back, says how it goes:
// chosen, it asks, No keeps it and Yes takes the folder off the list, and off every browser.
TEST_F(MainWindow, TheRowOfAMissingProjectFolderIsRemovedWhenThePersonSaysSo)
{
    namespace fs = std::filesystem;
    const fs::path folder = scratchFolder() / "tank alt";
    ASSERT_EQ(runProgram({"tarvo", "new", folder.string()}).status, 0);
    fs::rename(folder, scratchFolder() / "tank");
    const QString missing = QString::fromStdString("The project's folder " + folder.string() + " is missing");
    const auto rowsOfIt = [&missing](const ProjectBrowser& browser) {
        std::vector<QTreeWidgetItem*> rows;
        for (int at = 0; at < browser.tree().topLevelItemCount(); ++at) {
            if (browser.tree().topLevelItem(at)->text(0).startsWith(missing))
                rows.push_back(browser.tree().topLevelItem(at));
        }
        return rows;
    };
    // Chooses the row and gives the answer to its question; the rows of it that the browser shows then.
    std::vector<std::string> asked;
    const auto rowsAfterAnswer = [&](std::optional<QMessageBox::StandardButton> answer) {
        size_t left = 99;
        answerDialogs({[&](QDialog& dialog) {
                           auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                           const std::vector<QTreeWidgetItem*> rows = rowsOfIt(browser);
                           if (answer && !rows.empty()) {
                               EXPECT_THAT(rows.front()->toolTip(0).toStdString(),
                                           HasSubstr("or until you choose the row and remove it"));
                               browser.tree().setCurrentItem(rows.front());
                               browser.accept();
                               EXPECT_NE(browser.result(), QDialog::Accepted);
                           }
                           left = rowsOfIt(browser).size();
                           dialog.reject();
                       },
                       [&](QDialog& dialog) {
                           auto& box = dynamic_cast<QMessageBox&>(dialog);
                           asked.push_back(box.text().toStdString());
                           EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
                           shoot(box, "remove_missing_folder_row");
                           box.done(*answer);
                       }});
        EXPECT_TRUE(run(command::kFileOpen));
        return left;
    };
    EXPECT_EQ(rowsAfterAnswer(QMessageBox::No), 1u) << "No keeps the row";
    EXPECT_EQ(rowsAfterAnswer(QMessageBox::Yes), 0u) << "Yes takes it out of the browser at once";
    EXPECT_THAT(asked, testing::Each("The project's folder " + folder.string() +
                                     " is missing. Remove its row from the list of projects? Nothing on the disk is "
                                     "removed, and a project that is back in that folder is entered again with Add "
                                     "Project."));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(rowsAfterAnswer(std::nullopt), 0u) << "and off the list";
    EXPECT_FALSE(objapi::listedEnvironmentOfFolder(folder).has_value());
    EXPECT_TRUE(fs::exists(scratchFolder() / "tank" / "project.db"));
}

// The folder may come back while its question is open, as a disk mounted again: Yes then removes nothing, and the
// browser lists the project that is back instead of a failure without words.
TEST_F(MainWindow, AMissingFolderThatComesBackDuringItsQuestionIsListedAgain)
{
    namespace fs = std::filesystem;
    const fs::path folder = scratchFolder() / "tank alt";
    ASSERT_EQ(runProgram({"tarvo", "new", folder.string()}).status, 0);
    const fs::path moved = scratchFolder() / "tank";
    fs::rename(folder, moved);
    const QString missing = QString::fromStdString("The project's folder " + folder.string() + " is missing");
    std::vector<std::string> alerts;
    bool isMissingAfter = true;
    answerDialogs({[&](QDialog& dialog) {
                       auto& browser = dynamic_cast<ProjectBrowser&>(dialog);
                       for (int at = 0; at < browser.tree().topLevelItemCount(); ++at) {
                           if (browser.tree().topLevelItem(at)->text(0).startsWith(missing))
                               browser.tree().setCurrentItem(browser.tree().topLevelItem(at));
                       }
                       ASSERT_NE(browser.tree().currentItem(), nullptr);
                       browser.accept();
                       isMissingAfter = false;
                       for (int at = 0; at < browser.tree().topLevelItemCount(); ++at)
                           isMissingAfter |= browser.tree().topLevelItem(at)->text(0).startsWith(missing);
                       dialog.reject();
                   },
                   [&](QDialog& dialog) {
                       fs::rename(moved, folder);
                       dialog.done(QMessageBox::Yes);
                   },
                   [&](QDialog& dialog) {
                       alerts.push_back(dynamic_cast<QMessageBox&>(dialog).text().toStdString());
                       dialog.reject();
                   }});
    EXPECT_TRUE(run(command::kFileOpen));
    EXPECT_THAT(alerts, testing::IsEmpty());
    EXPECT_FALSE(isMissingAfter) << "the row of the folder that is back goes";
    EXPECT_TRUE(objapi::listedEnvironmentOfFolder(folder).has_value()) << "and the project stays listed";
    EXPECT_TRUE(fs::exists(folder / "project.db"));
}

// A damaged project file that is put back sound is served again, without a restart.
TEST_F(MainWindow, ADamagedProjectFilePutBackSoundIsServedAgain)
{
    const std::filesystem::path folder = scratchFolder() / "later";
    makeProjectOfSixtyFunctions(folder);
    CMrvQuelleDoc* document = openFirstSourceOfLater(*this);
    ASSERT_NE(document, nullptr);
    const std::filesystem::path database = folder / "project.db";
    const std::filesystem::path copy = scratchFolder() / "project.db.copy";
    std::filesystem::copy_file(database, copy);
    damageInTheMiddle(database);
    EXPECT_THAT(compileOver(*this, *document, "compile_damaged"), HasSubstr(damageNamed(folder)));

    std::filesystem::copy_file(copy, database, std::filesystem::copy_options::overwrite_existing);
    const std::string said = compileOver(*this, *document, "compile_put_back");
    EXPECT_FALSE(document->messages().outcome().failed) << said;
    EXPECT_THAT(said, testing::Not(HasSubstr("damaged"))) << said;
    ASSERT_EQ(openFirstSourceOfLater(*this), document) << "its project listed and its source found";
}

// A save in a window whose project file was damaged meanwhile writes the text into its file, and the box says so and
// names the ways on that work, where it sent the person to save again once the project took changes, which a damaged
// file never does.
TEST_F(MainWindow, ASaveIntoADamagedProjectSaysThatTheFileHoldsTheTextAndNamesTheWaysOn)
{
    const std::filesystem::path folder = scratchFolder() / "later";
    makeProjectOfSixtyFunctions(folder);
    CMrvQuelleDoc* document = openFirstSourceOfLater(*this);
    ASSERT_NE(document, nullptr);
    damageInTheMiddle(folder / "project.db");
    editorOf(*document).SetCaretPos({0, 0});
    test::typeInto(*frame, " ");
    settle();
    std::string told;
    answerDialogs({[&](QDialog& dialog) {
        told = dynamic_cast<QMessageBox&>(dialog).text().toStdString();
        shoot(dialog, "save_into_damaged");
        dialog.done(QMessageBox::Ok);
    }});
    run(command::kFileSave);
    settle();
    EXPECT_THAT(told, testing::StartsWith("The text of " + document->GetObjectName() +
                                          " is saved in its file, but the project did not take its new stamps, so the "
                                          "window keeps it as changed: " +
                                          damageNamed(folder) + " ("));
    EXPECT_THAT(told, testing::EndsWith("). The file holds the text, so closing the window loses nothing."));
    EXPECT_TRUE(document->IsModified());
}

/// Whether tarvo, a process of its own, lists the block in the project of that folder.
bool tarvoListsBlock(const std::filesystem::path& folder, const std::string& block)
{
    const ProgramResult listed = runProgram({"tarvo", "list", folder.string()});
    EXPECT_EQ(listed.status, 0) << listed.err;
    return listed.out.find("\n  " + block + "\n") != std::string::npos;
}

// A project folder put back from a backup while its source is open: the compile that meets it says that what the
// window compiled into the file before is lost with it, and the next compile stores its blocks in the file that is
// there now, where tarvo finds them.
TEST_F(MainWindow, ACompileIntoAProjectFolderPutBackFromABackupNamesWhatWasLostAndTheNextStoresItsBlocks)
{
    namespace fs = std::filesystem;
    const fs::path folder = scratchFolder() / "later";
    const fs::path backup = scratchFolder() / "backup";
    makeProjectOfSixtyFunctions(folder);
    fs::copy(folder, backup, fs::copy_options::recursive);
    CMrvQuelleDoc* document = openFirstSourceOfLater(*this);
    ASSERT_NE(document, nullptr);
    const std::string before = compileOver(*this, *document, "compile_before_backup");
    ASSERT_FALSE(document->messages().outcome().failed) << before;

    fs::remove_all(folder);
    fs::copy(backup, folder, fs::copy_options::recursive);
    editorOf(*document).SetCaretPos({1, 1});
    test::typeInto(*frame, "FUNCTION FC99 : INT\nBEGIN\n    FC99 := 99;\nEND_FUNCTION\n");
    settle();
    const std::string said = compileOver(*this, *document, "compile_into_backup");
    EXPECT_TRUE(document->messages().outcome().failed) << said;
    EXPECT_THAT(said, HasSubstr((folder / "project.db").string() + ": the project file was replaced")) << said;
    EXPECT_THAT(said, HasSubstr("compile again")) << said;
    EXPECT_THAT(said, testing::Not(HasSubstr("0 error(s)"))) << said;

    const std::string again = compileOver(*this, *document, "compile_into_backup_again");
    EXPECT_FALSE(document->messages().outcome().failed) << again;
    EXPECT_TRUE(tarvoListsBlock(folder, "FC99")) << again;
}

// A project file moved away after the window compiled into it keeps what the window saved: the compile that meets its
// absence names it gone and calls nothing lost, and once it is moved back the window compiles into it again.
TEST_F(MainWindow, AProjectFileMovedAwayAfterACompileIsNamedGoneAndWhatItHoldsIsNotCalledLost)
{
    namespace fs = std::filesystem;
    const fs::path folder = scratchFolder() / "later";
    makeProjectOfSixtyFunctions(folder);
    CMrvQuelleDoc* document = openFirstSourceOfLater(*this);
    ASSERT_NE(document, nullptr);
    const std::string before = compileOver(*this, *document, "compile_before_moved");
    ASSERT_FALSE(document->messages().outcome().failed) << before;

    const fs::path away = scratchFolder() / "away";
    fs::create_directories(away);
    const auto moveAll = [](const fs::path& from, const fs::path& to) {
        for (const char* suffix : {"", "-wal", "-shm"})
            if (const fs::path file = from / (std::string("project.db") + suffix); exists(file))
                fs::rename(file, to / file.filename());
    };
    moveAll(folder, away);
    const std::string said = compileOver(*this, *document, "compile_moved_away");
    EXPECT_THAT(said, HasSubstr((folder / "project.db").string() + ": the project has been moved or deleted")) << said;
    EXPECT_THAT(said, testing::Not(HasSubstr("lost"))) << said;

    moveAll(away, folder);
    const std::string again = compileOver(*this, *document, "compile_moved_back");
    EXPECT_FALSE(document->messages().outcome().failed) << again;
}

// A project file emptied from under an open source is no project: a compile says so and stores nothing, never
// "0 error(s)". Put back from a copy, it is listed, opened and compiled into again, without a restart.
TEST_F(MainWindow, AProjectFileEmptiedUnderAnOpenSourceFailsItsCompileAndIsServedAgainOncePutBack)
{
    namespace fs = std::filesystem;
    const fs::path folder = scratchFolder() / "later";
    makeProjectOfSixtyFunctions(folder);
    const fs::path database = folder / "project.db";
    const fs::path copy = scratchFolder() / "project.db.copy";
    fs::copy_file(database, copy);
    CMrvQuelleDoc* document = openFirstSourceOfLater(*this);
    ASSERT_NE(document, nullptr);
    compileOver(*this, *document, "compile_before_emptied");

    for (const char* suffix : {"", "-wal"})
        fs::resize_file(database.string() + suffix, 0);
    // A download of what the window compiled before finds no blocks to send in a file that is no project.
    std::string told;
    answerDialogs({[&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            told += box->text().toStdString();
    }});
    ASSERT_TRUE(run(command::kDownload));
    EXPECT_THAT(told, HasSubstr(database.string() + ": the file is not a project")) << told;
    EXPECT_THAT(told, HasSubstr("Nothing was downloaded: put the project back from a copy")) << told;
    EXPECT_THAT(told, testing::Not(HasSubstr("Downloaded"))) << told;
    const std::string said = compileOver(*this, *document, "compile_emptied");
    EXPECT_TRUE(document->messages().outcome().failed) << said;
    EXPECT_THAT(said, HasSubstr(database.string() + ": the file is not a project")) << said;
    EXPECT_THAT(said, HasSubstr("is lost with it")) << said;
    EXPECT_THAT(said, HasSubstr("functions was not compiled: the file in the project's place is no project. Put the "
                                "project back from a copy"))
        << said;
    EXPECT_THAT(said, testing::Not(HasSubstr("0 error(s)"))) << said;
    EXPECT_EQ(fs::file_size(database), 0u);

    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(database.string() + suffix);
    fs::copy_file(copy, database, fs::copy_options::overwrite_existing);
    run(command::kFileClose);
    ASSERT_TRUE(theSourceDocuments.empty());
    document = openFirstSourceOfLater(*this);
    ASSERT_NE(document, nullptr) << "its project listed and its source found";
    editorOf(*document).SetCaretPos({1, 1});
    test::typeInto(*frame, "FUNCTION FC99 : INT\nBEGIN\n    FC99 := 99;\nEND_FUNCTION\n");
    settle();
    const std::string again = compileOver(*this, *document, "compile_put_back_after_emptied");
    EXPECT_FALSE(document->messages().outcome().failed) << again;
    EXPECT_TRUE(tarvoListsBlock(folder, "FC99")) << again;
}

std::string manyBlocks(int count)
{
    std::string text;
    for (int block = 1; block <= count; ++block)
        text += "FUNCTION FC" + std::to_string(block) + " : VOID\nBEGIN\n    MW0 := 16#0001;\nEND_FUNCTION\n";
    return text;
}

// How many pixels of the output bar's last line are drawn in the failure colour.
int redPixelsOfLastLine(CToolError& list)
{
    list.scrollToBottom();
    QApplication::processEvents();
    const QRect line = list.visualItemRect(list.item(list.count() - 1));
    const QImage shown = list.viewport()->grab().toImage();
    int red = 0;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        for (int x = line.left(); x <= std::min(line.right(), shown.width() - 1); ++x) {
            const QColor colour = shown.pixelColor(x, y);
            red += colour.red() > 200 && colour.green() < 120 && colour.blue() < 120;
        }
    }
    return red;
}

// A stopped compile or make says so to the end: its summary in the failure colour, and in the status bar.
TEST_F(MainWindow, CancelInTheProgressDialogStopsTheCompileAndTheNextOneWorks)
{
    // Both make the same blocks.
    theSettings.SetOverwrite(true);
    for (const bool isMake : {false, true}) {
        SCOPED_TRACE(isMake ? "make" : "compile");
        const std::string name = isMake ? "made" : "compiled";
        CMrvQuelleDoc& document =
            isMake ? (addSource(name, manyBlocks(6)), open(addMakeFile(name))) : openSource(manyBlocks(6), name);
        auto* dialog = frame->findChild<ProgressDialog*>(isMake ? "MakeProgress" : "CompileProgress");
        ASSERT_NE(dialog, nullptr);
        // The first pump of the compile serves the dialog, which is then cancelled.
        QTimer::singleShot(0, dialog, [dialog] {
            shoot(*dialog, "progress");
            dialog->cancelButton().click();
        });
        ASSERT_TRUE(run(command::kCompile));
        settle();
        EXPECT_TRUE(document.messages().outcome().failed);
        EXPECT_FALSE(dialog->isVisible());
        CToolError& list = frame->outputBar().messageList();
        ASSERT_GT(list.count(), 1);
        EXPECT_EQ(list.item(list.count() - 1)->text(), "0 error(s), 0 warning(s)");
        EXPECT_GT(redPixelsOfLastLine(list), 20);
        // The source's own compile counts there the blocks that the stop left out; the make's lines name its sources.
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
                  isMake ? "The compile was stopped. 0 error(s), 0 warning(s)"
                         : "The compile was stopped. 5 blocks are not compiled: compile again to compile them. 0 "
                           "error(s), 0 warning(s)");
        shoot(*frame, isMake ? "make_stopped" : "compile_stopped");

        ASSERT_TRUE(run(command::kCompile));
        settle();
        EXPECT_FALSE(document.messages().outcome().failed);
        EXPECT_EQ(document.messages().outcome().errors, 0);
        EXPECT_EQ(redPixelsOfLastLine(list), 0);
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "0 error(s), 0 warning(s)");
        const HObject source = document.GetPath().GetObject();
        document.OnCloseDocument();
        settle();
        // The make's source alone declares the blocks: two that declare them get a warning of their own.
        ASSERT_EQ(host::replaceFile(objapi::fileOf(source), ""), std::error_code());
    }
}

// What is typed into the source or asked of the main window during a compile waited for its end, and was dropped.
TEST_F(MainWindow, KeysAndACloseForOtherWindowsDuringACompileReachThemAfterIt)
{
    CMrvQuelleDoc& document = openSource(manyBlocks(20));
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({1, 1});
    const auto* progress = frame->findChild<ProgressDialog*>("CompileProgress");
    ASSERT_NE(progress, nullptr);
    bool closedInside = true;
    std::u16string textInside;
    QTimer::singleShot(0, frame.get(), [&] {
        ASSERT_TRUE(progress->isVisible());
        QTest::keyClicks(editor.focusProxy(), "QQQ");
        frame->close();
        textInside = editor.GetText();
        closedInside = !frame->isVisible();
    });
    ASSERT_TRUE(frame->runCommand(command::kCompile));
    EXPECT_FALSE(document.messages().outcome().failed);
    EXPECT_FALSE(closedInside);
    EXPECT_FALSE(textInside.starts_with(u"QQQ"));
    ASSERT_TRUE(frame->isVisible());

    // Then the keys come, in the order they were typed, and the close.
    QApplication::processEvents();
    EXPECT_TRUE(editor.GetText().starts_with(u"QQQFUNCTION FC1"));
    EXPECT_FALSE(frame->isVisible());
}

// Closed, the overwrite question gave the keys to the main window, and Escape no longer cancelled the compile.
TEST_F(MainWindow, AfterAQuestionDuringACompileEscapeCancelsIt)
{
    CMrvQuelleDoc& document = openSource(manyBlocks(20));
    ASSERT_TRUE(run(command::kCompile));
    theSettings.SetOverwrite(false);
    auto* progress = frame->findChild<ProgressDialog*>("CompileProgress");
    ASSERT_NE(progress, nullptr);
    QWidget* keysAfterQuestion = nullptr;
    answerDialogs({[&](QDialog& question) {
        // The person answers the question in front of them: at a real display it comes there in its own time.
        (void)QTest::qWaitFor([&question] { return QApplication::activeWindow() == &question; });
        question.findChild<QPushButton*>("choice33")->click();
        // The next pump of the compile serves the dialog, which then gets the user's Escape.
        QTimer::singleShot(0, progress, [&] {
            // At a real display the window manager hands the activation on in its own time.
            (void)QTest::qWaitFor([progress] { return QApplication::activeWindow() == progress; });
            keysAfterQuestion = QApplication::activeWindow();
            shoot(*progress, "progress_after_question");
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_Escape);
        });
    }});
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(keysAfterQuestion, progress);
    EXPECT_TRUE(document.messages().outcome().failed);
    EXPECT_FALSE(progress->isVisible());
}

/// The line of the progress dialog that names the block being compiled.
QString blockShownBy(const ProgressDialog& dialog)
{
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().startsWith("FC"))
            return label->text();
    }
    return {};
}

void clickLater(QWidget& widget)
{
    const QPointF middle = QRectF(widget.rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QCoreApplication::postEvent(
            &widget, new QMouseEvent(type, middle, widget.mapToGlobal(middle), Qt::LeftButton, held, Qt::NoModifier));
    }
}

// A click on Cancel waited for the dialog's next serve, 40 ms on, while the compile went on through its blocks.
TEST_F(MainWindow, ACancelClickedDuringACompileIsTakenAtTheNextUpdate)
{
    CMrvQuelleDoc& document = openSource(manyBlocks(400));
    auto* dialog = frame->findChild<ProgressDialog*>("CompileProgress");
    ASSERT_NE(dialog, nullptr);
    QString blockAtClick;
    QString blockWhenTaken;
    QObject::connect(&dialog->cancelButton(), &QPushButton::clicked, dialog,
                     [&] { blockWhenTaken = blockShownBy(*dialog); });
    // Clicked once the dialog names a block, in the middle of the run.
    std::function<void()> clickWhenABlockShows = [&] {
        if (blockShownBy(*dialog) < "FC2") {
            QTimer::singleShot(0, dialog, clickWhenABlockShows);
            return;
        }
        blockAtClick = blockShownBy(*dialog);
        clickLater(dialog->cancelButton());
    };
    QTimer::singleShot(0, dialog, clickWhenABlockShows);
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_FALSE(blockAtClick.isEmpty()) << "the dialog never named a block";
    EXPECT_EQ(blockWhenTaken, blockAtClick);
    EXPECT_TRUE(document.messages().outcome().failed);
    EXPECT_FALSE(dialog->isVisible());
}

// Shown again, a make's dialog came up alone and left the main window under the window that covered it.
TEST_F(MainWindow, AMakeDialogShownAgainBringsTheMainWindowUpWithIt)
{
    auto* dialog = frame->findChild<ProgressDialog*>("MakeProgress");
    ASSERT_NE(dialog, nullptr);
    RaiseCounter mainWindowRaised(*frame);
    theMakeProgress.Show("Make one");
    theMakeProgress.SetText1("first");
    settle();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(mainWindowRaised, 0);
    theMakeProgress.Show("Make two");
    settle();
    EXPECT_EQ(mainWindowRaised, 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Make one");
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    EXPECT_TRUE(
        std::any_of(labels.begin(), labels.end(), [](const QLabel* label) { return label->text() == "first"; }));
    theMakeProgress.Hide();
}

/// Where the keys that a person types now go: the focus widget of the active window.
void typeNow(const char* text)
{
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(keys, nullptr) << "no window has the keys";
    QTest::keyClicks(keys, text);
}

// Floated, and again when its button was clicked, a tool bar became the active window and kept the keys: what was
// typed next went nowhere.
TEST_F(MainWindow, AFloatingToolBarLeavesTheKeysWithTheSource)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : INT\nBEGIN\n    FC1 := 1;\nEND_FUNCTION\n");
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({1, 1});
    QToolBar* bar = frame->toolBar(langres::kBookmarkToolBar);
    floatByItsHandle(*bar);
    settle();
    ASSERT_TRUE(bar->isFloating());
    EXPECT_EQ(QApplication::activeWindow(), frame.get());
    typeNow("Z");
    EXPECT_TRUE(editor.GetText().starts_with(u"ZFUNCTION"))
        << QString::fromStdU16String(editor.GetText()).toStdString();

    // The window manager is told that the bar takes no keys, so that a click on it leaves them where they are.
    ASSERT_NE(bar->windowHandle(), nullptr);
    EXPECT_TRUE(bar->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    auto* toggle = qobject_cast<QToolButton*>(bar->widgetForAction(frame->action(command::kToggleBookmark)));
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    settle();
    EXPECT_EQ(viewOf(document).bookmarks().size(), 1u);
    EXPECT_EQ(QApplication::activeWindow(), frame.get());
    typeNow("Q");
    EXPECT_TRUE(editor.GetText().starts_with(u"ZQFUNCTION"))
        << QString::fromStdU16String(editor.GetText()).toStdString();
}

class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget, std::function<void()> onPaint = {}) : onPaint_(std::move(onPaint))
    {
        widget.installEventFilter(this);
    }
    int count = 0;

private:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            if (onPaint_)
                onPaint_();
        }
        return false;
    }

    std::function<void()> onPaint_;
};

// The message list that got its lines during a compile was painted only once the run had ended.
TEST_F(MainWindow, WhileItCompilesTheMessageListIsPaintedWithTheDialogsUpdates)
{
    openSource(manyBlocks(40));
    const CToolError& list = frame->outputBar().messageList();
    std::set<int> linesPainted;
    const PaintCounter paints(*list.viewport(), [&] {
        if (theApp.state.compileRunning)
            linesPainted.insert(list.count());
    });
    ASSERT_TRUE(frame->runCommand(command::kCompile));
    EXPECT_GE(linesPainted.size(), 10u) << "painted during the run with " << linesPainted.size() << " line counts";
}

// A repaint that another window asked for waits for the dialog's own paint, its input, and for a make's dialog its
// activation and focus; else it waits for the run's end.
TEST_F(MainWindow, AProgressDialogHandsOnTheRepaintsOfTheOtherWindowsAtItsOwn)
{
    struct Case {
        bool isMake;
        QEvent::Type served; // QEvent::None: nothing for the dialog; UpdateRequest: a change of its own.
        bool paintsTheOthers;
    };
    for (const Case& item : {Case{false, QEvent::None, false}, Case{false, QEvent::UpdateRequest, true},
                             Case{false, QEvent::FocusIn, false}, Case{true, QEvent::None, false},
                             Case{true, QEvent::UpdateRequest, true}, Case{true, QEvent::FocusIn, true},
                             Case{true, QEvent::FocusOut, true}, Case{true, QEvent::WindowActivate, true}}) {
        SCOPED_TRACE(testing::Message() << (item.isMake ? "make " : "compile ") << item.served);
        Progress& progress = item.isMake ? static_cast<Progress&>(theMakeProgress) : theProgress;
        auto* dialog = frame->findChild<ProgressDialog*>(item.isMake ? "MakeProgress" : "CompileProgress");
        ASSERT_NE(dialog, nullptr);
        progress.Show("Run");
        // At a real display the dialog comes on the screen and takes the keys in its own time; an update after it is
        // on the screen asks for them. Only then is the dialog still, with nothing of its own to serve.
        (void)QTest::qWaitFor([&] {
            progress.SetText1("first");
            return QApplication::activeWindow() == dialog;
        });
        settle();
        const PaintCounter paints(*frame->statusBar());
        const PaintCounter untouched(*frame->menuBar());
        frame->statusBar()->update();
        if (item.served == QEvent::UpdateRequest)
            dialog->QWidget::update();
        else if (item.served == QEvent::FocusIn || item.served == QEvent::FocusOut)
            QCoreApplication::postEvent(dialog, new QFocusEvent(item.served));
        else if (item.served != QEvent::None)
            QCoreApplication::postEvent(dialog, new QEvent(item.served));
        progress.SetPercent(kKeepPercent);
        EXPECT_EQ(paints.count > 0, item.paintsTheOthers);
        EXPECT_EQ(untouched.count, 0) << "only what was asked for is painted";
        progress.Hide();
        settle();
        EXPECT_GT(paints.count, 0) << "painted at the run's end";
    }
}

// A timer of another window ran inside the compile, in the middle of its blocks.
TEST_F(MainWindow, AnotherWindowsTimerWaitsForTheCompileAndRunsOnceAfterIt)
{
    openSource(manyBlocks(40));
    int fired = 0;
    bool firedInside = false;
    QTimer::singleShot(1, frame.get(), [&] {
        ++fired;
        firedInside = firedInside || theApp.state.compileRunning;
    });
    ASSERT_TRUE(run(command::kCompile));
    settle();
    EXPECT_FALSE(firedInside);
    EXPECT_EQ(fired, 1);
}

// The list is told to show its end before it has taken in the lines added since the dialog last served the window.
TEST_F(MainWindow, AfterACompileTheMessageListShowsItsSummary)
{
    openSource(manyBlocks(300));
    ASSERT_TRUE(run(command::kCompile));
    settle();
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GT(list.count(), 300);
    const QListWidgetItem& summary = *list.item(list.count() - 1);
    EXPECT_EQ(summary.text(), "0 error(s), 0 warning(s)");
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualItemRect(&summary)))
        << "the list's top line is " << list.topLine() << " of " << list.count();
}

TEST_F(MainWindow, TilesTheSourceWindowsAsRowsOrColumnsAndLinesUpTheMinimizedOnes)
{
    QList<QMdiSubWindow*> windows = openWindows({900, 700}, {"a", "b", "c", "d"});
    QWidget& area = *frame->mdiArea().viewport();
    ASSERT_EQ(windows.size(), 4);
    windows.back()->showMinimized();
    settle();

    const auto covered = [&](int from) {
        int sum = 0;
        for (int i = from; i < 3; ++i)
            sum += windows[i]->width() * windows[i]->height();
        return sum;
    };
    struct Case {
        CommandId command;
        bool rows;
    };
    for (const Case& tiling : {Case{command::kTileHorizontally, true}, Case{command::kTileVertically, false}}) {
        ASSERT_TRUE(run(tiling.command));
        const QRect icon = windows.back()->geometry();
        EXPECT_EQ(icon.bottom(), area.rect().bottom());
        EXPECT_EQ(icon.left(), 0);
        for (int i = 0; i < 3; ++i) {
            const QRect place = windows[i]->geometry();
            SCOPED_TRACE(i);
            if (tiling.rows) {
                EXPECT_EQ(place.width(), area.width());
                EXPECT_EQ(place.top(), i == 0 ? 0 : windows[i - 1]->geometry().bottom() + 1);
            } else {
                EXPECT_EQ(place.height(), icon.top());
                EXPECT_EQ(place.left(), i == 0 ? 0 : windows[i - 1]->geometry().right() + 1);
            }
        }
        // Together they fill the room above the icon.
        EXPECT_EQ(covered(0), area.width() * icon.top());
    }

    // The icon goes back to the bottom after it was dragged away; the other windows stay.
    windows.back()->move(200, 10);
    const QRect first = windows.front()->geometry();
    ASSERT_TRUE(run(command::kArrangeIcons));
    EXPECT_EQ(windows.back()->geometry().bottomLeft(), QPoint(0, area.rect().bottom()));
    EXPECT_EQ(windows.front()->geometry(), first);
}

namespace {

/// The output bar's edge dragged up by two lines of text, as a person does, which the windows' area gives up; and back
/// down, which gives them back.
void takeTwoLinesFromTheArea(CMrvMainFrame& frame, bool take)
{
    const int lines = 2 * frame.fontMetrics().lineSpacing();
    frame.resizeDocks({&frame.outputBar()}, {frame.outputBar().height() + (take ? lines : -lines)}, Qt::Vertical);
}

} // namespace

// Lines that the output bar takes from the area, before the tiling or after it: the rows fill the area that is left
// exactly, and no scroll bar hides a close button or the last line of the lowest one.
TEST_F(MainWindow, TiledWindowsFillTheAreaWhenTheOutputBarShrinksIt)
{
    const QList<QMdiSubWindow*> windows = openWindows({1270, 990}, {"main", "all", "conv"});
    QMdiArea& mdi = frame->mdiArea();
    const auto expectFilled = [&](const char* when) {
        SCOPED_TRACE(when);
        settle();
        EXPECT_FALSE(mdi.horizontalScrollBar()->isVisible());
        EXPECT_FALSE(mdi.verticalScrollBar()->isVisible());
        const QRect area = mdi.viewport()->rect();
        for (QMdiSubWindow* window : windows)
            EXPECT_EQ(window->width(), area.width());
        EXPECT_EQ(windows.front()->y(), 0);
        EXPECT_EQ(windows.back()->geometry().bottom(), area.bottom());
    };

    ASSERT_TRUE(run(command::kTileHorizontally));
    const int high = mdi.viewport()->height();
    takeTwoLinesFromTheArea(*frame, true);
    settle();
    ASSERT_LT(mdi.viewport()->height(), high) << "the area keeps its height";
    expectFilled("shrunk after the tiling");

    ASSERT_TRUE(run(command::kTileHorizontally));
    expectFilled("tiled with the lines taken");
    takeTwoLinesFromTheArea(*frame, false);
    expectFilled("grown again");

    // A window that the user has placed since keeps its place, and so do the others.
    windows[1]->move(40, 30);
    const QRect placed = windows[1]->geometry();
    const QRect first = windows[0]->geometry();
    takeTwoLinesFromTheArea(*frame, true);
    settle();
    EXPECT_EQ(windows[1]->geometry(), placed);
    EXPECT_EQ(windows[0]->geometry(), first);

    // Tiled, then one window closed, which ends the tiling: the windows that reach the area's edges give up what the
    // output bar takes, and no scroll bar comes.
    takeTwoLinesFromTheArea(*frame, false);
    settle();
    ASSERT_TRUE(run(command::kTileVertically));
    settle();
    windows[1]->close();
    settle();
    takeTwoLinesFromTheArea(*frame, true);
    settle();
    EXPECT_FALSE(mdi.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(mdi.verticalScrollBar()->isVisible());
    for (QMdiSubWindow* window : {windows[0], windows[2]})
        EXPECT_TRUE(mdi.viewport()->rect().contains(window->geometry())) << window->windowTitle().toStdString();
}

// Cascaded windows, as windows never tiled, give up what the output bar takes from the area, so that no scroll bar
// covers the front window's close button and last line, and take it back when the bar gives it back, also where they
// gave up the row of a minimized window too.
TEST_F(MainWindow, CascadedWindowsGiveUpAndTakeBackWhatTheOutputBarTakes)
{
    const QList<QMdiSubWindow*> windows = openWindows({1100, 850}, {"w0", "w1", "w2", "w3", "w4"});
    QMdiArea& mdi = frame->mdiArea();
    for (const bool withAnIcon : {false, true}) {
        SCOPED_TRACE(withAnIcon ? "with a minimized window" : "without");
        if (withAnIcon) {
            windows.back()->showMinimized();
            settle();
        }
        mdi.setActiveSubWindow(windows.front());
        ASSERT_TRUE(run(command::kCascade));
        settle();
        QMdiSubWindow& front = *mdi.activeSubWindow();
        const QRect cascaded = front.geometry();
        ASSERT_EQ(cascaded.bottom(),
                  withAnIcon ? windows.back()->geometry().top() - 1 : mdi.viewport()->rect().bottom());
        const int high = mdi.viewport()->height();
        takeTwoLinesFromTheArea(*frame, true);
        settle();
        settle();
        ASSERT_LT(mdi.viewport()->height(), high - 10) << "the area keeps its height";
        shoot(*frame,
              withAnIcon ? "cascaded_with_an_icon_above_a_taller_output_bar" : "cascaded_above_a_taller_output_bar");
        EXPECT_FALSE(mdi.horizontalScrollBar()->isVisible());
        EXPECT_FALSE(mdi.verticalScrollBar()->isVisible());
        EXPECT_TRUE(mdi.viewport()->rect().contains(front.geometry()));
        if (withAnIcon) {
            EXPECT_FALSE(front.geometry().intersects(windows.back()->geometry())) << "the icon stays in sight";
        }

        takeTwoLinesFromTheArea(*frame, false);
        settle();
        settle();
        EXPECT_EQ(front.geometry(), cascaded) << "the lines given up come back";
    }
}

// The row of minimized windows keeps to the bottom of the area that is left while the output bar takes lines from it,
// and goes back down when they come back; a window tiled down to the bottom gives that row up, so that it covers none
// of them and the user can still see and click each.
TEST_F(MainWindow, MinimizedWindowsKeepToTheBottomOfTheAreaWhileTheOutputBarShrinksIt)
{
    const QList<QMdiSubWindow*> windows = openWindows({1100, 850}, {"big", "motor", "lib1"});
    QMdiArea& mdi = frame->mdiArea();
    ASSERT_TRUE(run(command::kTileVertically));
    settle();
    const int high = mdi.viewport()->height();
    takeTwoLinesFromTheArea(*frame, true);
    settle();
    ASSERT_LT(mdi.viewport()->height(), high) << "the area keeps its height";
    for (QMdiSubWindow* window : {windows[1], windows[2]})
        window->showMinimized();
    settle();
    const auto expectIconsAtTheBottom = [&](const char* when) {
        SCOPED_TRACE(when);
        settle();
        const QRect area = mdi.viewport()->rect();
        for (QMdiSubWindow* icon : {windows[1], windows[2]}) {
            EXPECT_TRUE(area.contains(icon->geometry()))
                << icon->windowTitle().toStdString() << " at " << icon->geometry().y() << ", area " << area.height();
            EXPECT_EQ(icon->geometry().bottom(), area.bottom());
            EXPECT_FALSE(windows[0]->geometry().intersects(icon->geometry()))
                << "big covers " << icon->windowTitle().toStdString();
        }
        EXPECT_GT(windows[0]->height(), area.height() / 2) << "big keeps the rest of its height";
    };
    expectIconsAtTheBottom("minimized above the taller output bar");
    shoot(*frame, "icons_above_taller_output_bar");
    takeTwoLinesFromTheArea(*frame, false);
    expectIconsAtTheBottom("grown");
    takeTwoLinesFromTheArea(*frame, true);
    expectIconsAtTheBottom("shrunk");
}

// A window opened beside a minimized one, as from Recent Source, keeps clear of the row of icons, which the area
// would otherwise fill first as the place that the other windows leave free.
TEST_F(MainWindow, AWindowOpenedBesideAMinimizedOneLeavesItsIconInSight)
{
    const QList<QMdiSubWindow*> windows = openWindows({1100, 850}, {"main", "calc"});
    QMdiArea& mdi = frame->mdiArea();
    windows[0]->showNormal();
    ASSERT_TRUE(run(command::kCascade));
    windows[1]->showMinimized();
    settle();
    const QRect icon = windows[1]->geometry();
    ASSERT_EQ(icon.bottom(), mdi.viewport()->rect().bottom());

    // The size kept from the last window is wider than the area left of the icon's right edge.
    placements().document.rect = QRect(0, 0, mdi.viewport()->width() - icon.width() / 2, 300);
    openSource("", "line");
    settle();
    QMdiSubWindow* opened = mdi.activeSubWindow();
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->windowTitle().toStdString().substr(0, 4), "line");
    shoot(*frame, "opened_beside_an_icon");
    EXPECT_FALSE(opened->geometry().intersects(icon)) << "line covers the icon of calc";
    EXPECT_TRUE(mdi.viewport()->rect().contains(opened->geometry()));
    EXPECT_EQ(windows[1]->geometry(), icon);
}

TEST_F(MainWindow, CascadesTheSourceWindowsOverTheAreaWithTheActiveOneInFront)
{
    const QList<QMdiSubWindow*> windows = openWindows({1200, 700}, {"a", "b", "c"});
    QMdiArea& mdi = frame->mdiArea();
    const QRect area = mdi.viewport()->rect();
    windows[0]->showMaximized();
    mdi.setActiveSubWindow(windows[1]);
    settle();

    ASSERT_TRUE(run(command::kCascade));
    settle();
    const QList<QMdiSubWindow*> stacked = mdi.subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stacked.size(), 3);
    EXPECT_EQ(stacked.back(), windows[1]);
    EXPECT_EQ(mdi.activeSubWindow(), windows[1]);
    const int step = stacked[1]->x() - stacked[0]->x();
    EXPECT_GT(step, 0);
    for (int index = 0; index < 3; ++index) {
        const QRect place = stacked[index]->geometry();
        SCOPED_TRACE(index);
        EXPECT_FALSE(stacked[index]->isMaximized());
        EXPECT_EQ(place.topLeft(), QPoint(index * step, index * step));
        // The last one reaches the area's corner, and the first is as large.
        EXPECT_EQ(place.size(), QSize(area.width() - 2 * step, area.height() - 2 * step));
    }
    shoot(*frame, "cascade");
}

TEST_F(MainWindow, ShowsThePromptOfAPopUpMenuInTheStatusBar)
{
    // The pointer moves there as the system reports it; the offscreen platform has no pointer of its own.
    const auto pointAt = [](QWidget& widget, QPoint point) {
        QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(&widget, &move);
    };
    const auto menuNamed = [](const QList<QAction*>& actions, const QString& label) -> QAction* {
        for (QAction* action : actions) {
            if (action->text() == label)
                return action;
        }
        return nullptr;
    };
    QMenuBar& bar = *frame->menuBar();
    QAction* window = menuNamed(bar.actions(), "&Window");
    ASSERT_NE(window, nullptr);
    pointAt(bar, bar.actionGeometry(window).center());
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Arranges the source windows");

    // Inside a menu that was opened from the bar.
    QAction* insertTitle = menuNamed(bar.actions(), "&Insert");
    QMenu& insert = *insertTitle->menu();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(insertTitle).center());
    ASSERT_TRUE(insert.isVisible());
    QAction* templates = menuNamed(insert.actions(), "Block &Template");
    ASSERT_NE(templates, nullptr);
    pointAt(insert, insert.actionGeometry(templates).center());
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Inserts the skeleton of a block");
    insert.close();
    settle();

    // When the prompt goes, the pane says again what it said before: the idle prompt, or the source's outcome.
    const auto leave = [](QWidget& widget) {
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(&widget, &left);
    };
    pointAt(bar, bar.actionGeometry(window).center());
    leave(bar);
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Ready");
    openSource("FUNCTION FC2 : INT\nBEGIN\n    FC2 := speed;\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    for (const QString& tip : {QString("Arranges the source windows"), QString()}) {
        QStatusTipEvent prompt(tip);
        QApplication::sendEvent(frame.get(), &prompt);
    }
    EXPECT_EQ(frame->statusBar()->currentMessage(), "2 error(s), 0 warning(s)");
    pointAt(bar, bar.actionGeometry(window).center());
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Arranges the source windows");
    leave(bar);
    EXPECT_EQ(frame->statusBar()->currentMessage(), "2 error(s), 0 warning(s)");
}

/// The letter after the & of an entry, in upper case; none for an entry without one.
QChar mnemonicOf(const QString& text)
{
    const qsizetype marker = text.indexOf(u'&');
    return marker >= 0 && marker + 1 < text.size() ? text[marker + 1].toUpper() : QChar();
}

void expectMnemonicsDiffer(const QMenu& menu)
{
    std::map<QChar, QString> taken;
    for (const QAction* entry : menu.actions()) {
        if (entry->isSeparator())
            continue;
        const QChar letter = mnemonicOf(entry->text());
        EXPECT_FALSE(letter.isNull()) << menu.title().toStdString() << ": " << entry->text().toStdString();
        if (!letter.isNull()) {
            const auto [held, isNew] = taken.emplace(letter, entry->text());
            EXPECT_TRUE(isNew) << menu.title().toStdString() << ": " << entry->text().toStdString() << " and "
                               << held->second.toStdString();
        }
        if (entry->menu())
            expectMnemonicsDiffer(*entry->menu());
    }
}

// Also the submenus, such as Recent Source.
TEST_F(MainWindow, EachMenuGivesEachEntryALetterOfItsOwn)
{
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    settle();
    for (const QAction* title : frame->menuBar()->actions()) {
        if (title->menu())
            expectMnemonicsDiffer(*title->menu());
    }
}

// Alt+A, as a person answering "Yes to All" out of habit, typed an "a" into the source and marked it modified.
TEST_F(MainWindow, AnAltLetterOpensItsMenuAndWithoutOneLeavesTheSourceAlone)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    settle();
    CRaVizControl& editor = editorOf(document);
    editor.focusProxy()->setFocus();
    const std::u16string text = editor.GetText();
    const QLabel* modified = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModifiedPane);
    for (const Qt::KeyboardModifiers chord :
         {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier}) {
        QTest::keyClick(editor.focusProxy(), Qt::Key_A, chord);
        settle();
        EXPECT_EQ(editor.GetText(), text);
        EXPECT_FALSE(document.IsModified());
        EXPECT_TRUE(modified->text().isEmpty()) << modified->text().toStdString();
    }

    QTest::keyClick(editor.focusProxy(), Qt::Key_F, Qt::AltModifier);
    settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, frame->menuBar()->actions().front()->menu());
    menu->close();
    EXPECT_EQ(editor.GetText(), text);
}

TEST_F(MainWindow, ALoneAltLeadsTheArrowsIntoTheMenuBarAndLeavesTheSourceAlone)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    QWidget* source = giveTheKeysTo(document);
    CRaVizControl& editor = editorOf(document);
    const std::u16string text = editor.GetText();
    const auto caret = [source] { return source->inputMethodQuery(Qt::ImCursorPosition).toInt(); };
    const int before = caret();
    QMenuBar& bar = *frame->menuBar();
    const auto firstTitle = [&bar] { return bar.grab(bar.actionGeometry(bar.actions().front())).toImage(); };
    const QImage plain = firstTitle();

    QTest::keyClick(source, Qt::Key_Alt, Qt::AltModifier);
    settle();
    EXPECT_EQ(bar.activeAction(), bar.actions().front());
    EXPECT_NE(firstTitle(), plain) << "the title that the keys have reached looks like the others";
    shoot(*frame, "menu_bar_by_alt");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, bar.actions().at(1)->menu()) << menu->title().toStdString();
    menu->close();
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), source);
    EXPECT_EQ(firstTitle(), plain);
    EXPECT_EQ(editor.GetText(), text);
    EXPECT_EQ(caret(), before);
    EXPECT_FALSE(document.IsModified());

    // Alt again leaves the bar as Escape does.
    QTest::keyClick(source, Qt::Key_Alt, Qt::AltModifier);
    settle();
    ASSERT_EQ(bar.activeAction(), bar.actions().front());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    settle();
    EXPECT_EQ(bar.activeAction(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), source);
}

// Escape in a menu closed it and left its title marked, which took the keys: letters went nowhere, a space opened the
// menu again and a digit chose another window, which the rest of the text then went into.
TEST_F(MainWindow, EscapeInAMenuGivesTheKeysBackToTheSourceInFront)
{
    CMrvQuelleDoc& other = openSource("", "drive");
    CMrvQuelleDoc& document = openSource("", "conveyor");
    QWidget* source = giveTheKeysTo(document);
    QMenuBar& bar = *frame->menuBar();
    const auto openMenu = [&](Qt::Key letter) {
        QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
        settle();
        ASSERT_NE(qobject_cast<QMenu*>(QApplication::activePopupWidget()), nullptr);
    };
    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"by its letter", [&] { openMenu(Qt::Key_W); }},
        {"from a title marked by Alt",
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
             settle();
         }},
        {"and moved on to the next menu by the arrow",
         [&] {
             openMenu(Qt::Key_V);
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
             settle();
         }},
        {"and left by a submenu first",
         [&] {
             openMenu(Qt::Key_E);
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_B);
             settle();
             QWidget* submenu = QApplication::activePopupWidget();
             ASSERT_NE(submenu, nullptr);
             // Escape in the submenu goes back to the menu above, which stays open.
             QTest::keyClick(submenu, Qt::Key_Escape);
             settle();
             ASSERT_NE(QApplication::activePopupWidget(), nullptr);
             ASSERT_NE(QApplication::activePopupWidget(), submenu);
         }},
    };
    std::string typed;
    for (const auto& way : ways) {
        ASSERT_NO_FATAL_FAILURE(way.open()) << way.how;
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr) << way.how;
        QTest::keyClick(menu, Qt::Key_Escape);
        settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << way.how;
        EXPECT_EQ(bar.activeAction(), nullptr) << way.how << ": the title stays marked";
        EXPECT_EQ(QApplication::focusWidget(), source) << way.how;
        // A space and a digit among them: the keys that opened the menu again and chose a window.
        QTest::keyClicks(QApplication::focusWidget(), "OB 1;");
        settle();
        typed += "OB 1;";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << way.how;
        EXPECT_EQ(frame->activeDocument(), &document) << way.how;
        EXPECT_EQ(host::fromWide(editorOf(document).GetText()), typed) << way.how;
    }
    shoot(*frame, "typed_after_escape_from_a_menu");
    EXPECT_EQ(editorOf(other).GetText(), u"");
    EXPECT_FALSE(other.IsModified());

    // With a menu open, Alt closes it and gives the keys back as well, and the menu's own letters still choose.
    ASSERT_NO_FATAL_FAILURE(openMenu(Qt::Key_W));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Alt, Qt::AltModifier);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), source);
    ASSERT_NO_FATAL_FAILURE(openMenu(Qt::Key_W));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_1);
    settle();
    EXPECT_EQ(frame->activeDocument(), &other);
}

// A title marked by Alt alone takes the keys for the arrows; a dialog opened by its key from there, and closed, gives
// the keys back to the source, not to a mark that its window no longer shows.
TEST_F(MainWindow, ADialogOpenedAfterAClosedMenuGivesTheKeysBackToTheSource)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    QWidget* source = giveTheKeysTo(document);
    CRaVizControl& editor = editorOf(document);
    QMenuBar& bar = *frame->menuBar();
    const auto markTheBar = [&] {
        QTest::keyClick(source, Qt::Key_Alt, Qt::AltModifier);
        settle();
        ASSERT_NE(bar.activeAction(), nullptr) << "the title is marked";
        ASSERT_EQ(QApplication::focusWidget(), &bar);
    };
    // The window manager gives the main window back its activation when the dialog has gone.
    const auto typeAfterTheDialog = [&](const char* shot) {
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(frame.get());
        settle();
        shoot(*frame, shot);
        EXPECT_EQ(QApplication::focusWidget(), source) << shot;
        EXPECT_EQ(bar.activeAction(), nullptr) << shot;
        QTest::keyClicks(QApplication::focusWidget(), "x");
        settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << shot;
    };

    // Find and Replace, which stays open beside the window.
    ASSERT_NO_FATAL_FAILURE(markTheBar());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    settle();
    (void)QTest::qWaitFor([this] { return QApplication::activeWindow() != frame.get(); });
    ASSERT_NE(QApplication::activeWindow(), frame.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    typeAfterTheDialog("keys_after_find");

    // Go To Line, which holds the window until it is answered.
    ASSERT_NO_FATAL_FAILURE(markTheBar());
    answerDialogs({[](QDialog& dialog) { QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape); }});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    settle();
    EXPECT_EQ(dialogTitles.size(), 1u);
    typeAfterTheDialog("keys_after_go_to");
    EXPECT_EQ(host::fromWide(editor.GetText()).substr(0, 2), "xx");

    // A command that opens no dialog, by its key from there: the keys go back to the source all the same.
    ASSERT_NO_FATAL_FAILURE(markTheBar());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2, Qt::ControlModifier);
    settle();
    typeAfterTheDialog("keys_after_bookmark");
    EXPECT_EQ(host::fromWide(editor.GetText()).substr(0, 3), "xxx");
}

// A menu opened by its letter while a title is marked, and closed by Escape, gives the keys back to the source, as one
// opened from the source does: the toolkit takes the bar as the place the keys came from.
TEST_F(MainWindow, EscapeFromAMenuOpenedOnTheMarkedBarGivesTheKeysBackToTheSource)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    QWidget* source = giveTheKeysTo(document);
    QMenuBar& bar = *frame->menuBar();
    const auto openOnTheMarkedBarAndEscape = [&](Qt::KeyboardModifiers letterModifiers) {
        QTest::keyClick(source, Qt::Key_Alt, Qt::AltModifier);
        settle();
        ASSERT_NE(bar.activeAction(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, letterModifiers);
        settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Escape);
        settle();
    };
    const auto type = [&](const char* typed) {
        EXPECT_EQ(bar.activeAction(), nullptr) << typed;
        EXPECT_EQ(QApplication::focusWidget(), source) << typed;
        QTest::keyClicks(QApplication::focusWidget(), typed);
        settle();
    };
    ASSERT_NO_FATAL_FAILURE(openOnTheMarkedBarAndEscape(Qt::NoModifier));
    type("x");
    ASSERT_NO_FATAL_FAILURE(openOnTheMarkedBarAndEscape(Qt::AltModifier));
    type("y");
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()).substr(0, 2), "xy");
}

// Ctrl+Tab went by the order of activation and so flipped between the last two windows, never reaching a third.
TEST_F(MainWindow, CtrlF6AndCtrlTabGoToTheNextSourceWindowAndWithShiftBack)
{
    openSource("", "a");
    openSource("", "b");
    openSource("", "c");
    frame->show();
    frame->activateWindow();
    settle();
    const auto active = [this] {
        return frame->activeDocument() ? frame->activeDocument()->GetObjectName() : std::string();
    };
    ASSERT_EQ(active(), "c");
    const struct {
        Qt::Key next;
        Qt::Key back;
    } keys[] = {{Qt::Key_F6, Qt::Key_F6}, {Qt::Key_Tab, Qt::Key_Backtab}};
    const struct {
        bool forward;
        const char* comesNext;
    } presses[] = {{true, "a"},  {true, "b"},  {true, "c"},  {true, "a"},
                   {false, "c"}, {false, "b"}, {false, "a"}, {false, "c"}};
    for (const auto& key : keys)
        for (const auto& press : presses) {
            const Qt::KeyboardModifiers chord =
                press.forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier;
            QTest::keyClick(QApplication::focusWidget(), press.forward ? key.next : key.back, chord);
            settle();
            EXPECT_EQ(active(), press.comesNext) << QKeySequence(key.next).toString().toStdString();
        }
}

// A window that comes back to the front shows the lines that it showed when it was left, with the caret among them.
// Before Go To Line the text stood at its end while the pane grew taller, so that its scroll range was cut for a
// moment below the first line in sight; the maximized windows are resized as they take turns in front.
TEST_F(MainWindow, AWindowThatComesBackShowsTheLinesItWasLeftAt)
{
    std::string text;
    for (int line = 1; line <= 2000; ++line)
        text += "// line " + std::to_string(line) + "\n";
    CMrvQuelleDoc& big = openSource(text, "big");
    CMrvQuelleDoc& small = openSource("", "small");
    frame->resize(1024, 768);
    activate(big);
    frame->mdiArea().currentSubWindow()->showMaximized();
    QWidget* keys = giveTheKeysTo(big);
    QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(run(command::kOutputBar));
    settle();
    ASSERT_FALSE(frame->outputBar().isVisible());
    answerDialogs({[](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("line")->setText("500");
        dialog.accept();
    }});
    QTest::keyClick(keys, Qt::Key_G, Qt::ControlModifier);
    settle();
    ASSERT_EQ(editorOf(big).GetCaretPos().line, 500);
    // The window system gives the activation back to the main window once the dialog has gone.
    if (!QApplication::activeWindow())
        QApplication::setActiveWindow(frame.get());
    settle();
    ASSERT_EQ(QApplication::focusWidget(), keys);
    auto& pane = *editorOf(big).findChild<QPlainTextEdit*>();
    const auto firstLineInSight = [&] { return pane.cursorForPosition(QPoint(0, 0)).blockNumber() + 1; };
    const int first = firstLineInSight();
    ASSERT_LT(first, 500);

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers chord;
        const CMrvQuelleDoc& comes;
        const char* name;
    } presses[] = {{Qt::Key_Tab, Qt::ControlModifier, small, "Ctrl+Tab"},
                   {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, big, "Ctrl+Shift+Tab"},
                   {Qt::Key_F6, Qt::ControlModifier, small, "Ctrl+F6"},
                   {Qt::Key_F6, Qt::ControlModifier, big, "Ctrl+F6 again"}};
    for (const auto& press : presses) {
        QTest::keyClick(QApplication::focusWidget(), press.key, press.chord);
        settle();
        ASSERT_EQ(frame->activeDocument(), &press.comes) << press.name;
        if (&press.comes != &big)
            continue;
        EXPECT_EQ(firstLineInSight(), first) << press.name;
        EXPECT_TRUE(pane.viewport()->rect().contains(pane.cursorRect())) << press.name;
    }
}

// A maximized window restored after Go To Line to one of the last lines showed its caret's line below the view: the
// pane is resized while it is hidden, and so the caret was taken for one that had not been in sight.
TEST_F(MainWindow, TheCaretsLineStaysInSightAsTheWindowIsRestoredAndMaximized)
{
    std::string text;
    for (int line = 1; line <= 3000; ++line)
        text += "x := x + " + std::to_string(line) + "; // a line long enough to reach across a restored window\n";
    CMrvQuelleDoc& big = openSource(text, "big");
    frame->resize(1024, 768);
    activate(big);
    QMdiSubWindow& window = *frame->mdiArea().currentSubWindow();
    window.showMaximized();
    QWidget* keys = giveTheKeysTo(big);
    settle();
    auto& pane = *editorOf(big).findChild<QPlainTextEdit*>();
    const auto caretInSight = [&] { return pane.viewport()->rect().contains(pane.cursorRect()); };
    for (const char* line : {"2500", "3000", "2998"}) {
        answerDialogs({[line](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("line")->setText(line);
            dialog.accept();
        }});
        QTest::keyClick(keys, Qt::Key_G, Qt::ControlModifier);
        settle();
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(frame.get());
        settle();
        ASSERT_EQ(editorOf(big).GetCaretPos().line, std::stoi(line));
        ASSERT_TRUE(caretInSight()) << line;
        window.showNormal();
        settle();
        EXPECT_TRUE(caretInSight()) << "restored at " << line;
        window.showMaximized();
        settle();
        EXPECT_TRUE(caretInSight()) << "maximized at " << line;
    }
}

// Alt+- opens the own menu of the source window in front, as a click on its icon does, so that the window is maximized,
// restored and minimized by keys. Its Close names the key of File > Close, the one key that closes the window.
TEST_F(MainWindow, AltMinusOpensTheSourceWindowsOwnMenu)
{
    openSource("", "a");
    CMrvQuelleDoc& document = openSource("", "b");
    giveTheKeysTo(document);
    QMdiSubWindow* window = frame->mdiArea().currentSubWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(frame->activeDocument(), &document);
    const auto openItsMenu = [&] {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_Minus,
                        Qt::AltModifier);
        settle();
        return QApplication::activePopupWidget();
    };

    QWidget* menu = openItsMenu();
    ASSERT_EQ(menu, window->systemMenu()) << "Alt+- opens no menu of the window";
    QStringList entries;
    for (const QAction* entry : window->systemMenu()->actions()) {
        if (entry->isSeparator())
            continue;
        entries << entry->text() + (entry->shortcut().isEmpty() ? "" : " [" + entry->shortcut().toString() + "]");
    }
    shoot(*frame, "source_window_menu");
    EXPECT_TRUE(entries.contains("&Close\tCtrl+F4")) << entries.join(", ").toStdString();
    EXPECT_FALSE(entries.join(",").contains("Ctrl+W")) << entries.join(", ").toStdString();

    const struct {
        Qt::Key letter;
        Qt::WindowState state;
    } steps[] = {{Qt::Key_X, Qt::WindowMaximized}, {Qt::Key_R, Qt::WindowNoState}, {Qt::Key_N, Qt::WindowMinimized}};
    QTest::keyClick(menu, Qt::Key_Escape);
    settle();
    for (const auto& step : steps) {
        ASSERT_EQ(frame->mdiArea().currentSubWindow(), window);
        menu = openItsMenu();
        ASSERT_EQ(menu, window->systemMenu()) << QKeySequence(step.letter).toString().toStdString();
        QTest::keyClick(menu, step.letter);
        settle();
        EXPECT_EQ(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), step.state)
            << QKeySequence(step.letter).toString().toStdString();
    }

    // Ctrl+W, which no menu names, leaves the window open, and Ctrl+F4 closes it.
    window->showNormal();
    giveTheKeysTo(document);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_EQ(frame->activeDocument(), &document);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    settle();
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "a");
}

// At a first start on a small screen, with no layout saved, the empty output window shows a few lines and the sources
// have the rest of the height.
TEST_F(MainWindow, AFirstStartOnASmallScreenGivesTheSourcesMostOfTheHeight)
{
    frame->resize(768, 450);
    frame->show();
    settle();
    openSource(kPumpSource);
    settle();
    const int sources = frame->centralWidget()->height();
    const int list = frame->outputBar().messageList().height();
    shoot(*frame, "first_start_small_screen");
    EXPECT_GT(sources, 3 * list) << "sources " << sources << ", output list " << list;
}

TEST_F(MainWindow, ASmallerWindowTakesItsHeightFromTheOutputBarAndTheSourcesAlike)
{
    openSource(kPumpSource);
    frame->show();
    frame->resize(1024, 768);
    settle();
    // Higher than it first comes, so that the smaller window finds it above its least height.
    frame->resizeDocks({&frame->outputBar()}, {250}, Qt::Vertical);
    settle();
    const auto sourcesShare = [this] {
        const int sources = frame->centralWidget()->height();
        return static_cast<double>(sources) / (sources + frame->outputBar().height());
    };
    const double share = sourcesShare();
    frame->resize(640, 420);
    settle();
    shoot(*frame, "small_main_window");
    EXPECT_NEAR(sourcesShare(), share, 0.05);
    frame->resize(1024, 768);
    settle();
    EXPECT_NEAR(sourcesShare(), share, 0.05);
}

// Trips to the smallest size, where the bar cannot keep its share, and to a small one give the output bar the height
// that it had, however often they are made; a height that the person drags it to is the share kept from then on.
TEST_F(MainWindow, TheOutputBarHasItsHeightAgainWhenTheWindowGrowsBackToItsSize)
{
    openSource(kPumpSource);
    frame->show();
    frame->resize(1100, 850);
    settle();
    const auto tripsKeep = [this](int height) {
        for (const QSize small : {QSize(200, 150), QSize(640, 420), QSize(640, 420), QSize(200, 150)}) {
            frame->resize(small);
            settle();
            frame->resize(1100, 850);
            settle();
            EXPECT_EQ(frame->outputBar().height(), height) << "after " << small.width() << "x" << small.height();
        }
    };
    tripsKeep(frame->outputBar().height());

    // The separator lies between the sources and the bar's title.
    const int separator = (frame->centralWidget()->geometry().bottom() + frame->outputBar().geometry().top()) / 2;
    const QPoint from(frame->width() / 2, separator);
    const int dragged = frame->outputBar().height() + 120;
    QTest::mousePress(frame.get(), Qt::LeftButton, {}, from);
    // The window follows the pointer once its events are done.
    for (const int step : {60, 120}) {
        QTest::mouseMove(frame.get(), from - QPoint(0, step));
        settle();
    }
    QTest::mouseRelease(frame.get(), Qt::LeftButton, {}, from - QPoint(0, 120));
    settle();
    ASSERT_EQ(frame->outputBar().height(), dragged);
    tripsKeep(dragged);
    shoot(*frame, "output_bar_after_trips");
}

namespace {

/// Opens the menu of that title and puts the pointer on the entry, as a person reads its prompt. Null when the menu
/// did not open.
QMenu* pointAtMenuEntry(CMrvMainFrame& frame, const QString& title, QAction& entry)
{
    QMenuBar& bar = *frame.menuBar();
    QAction* titled = actionTitled(bar, title);
    if (!titled || !titled->menu())
        return nullptr;
    QMenu& menu = *titled->menu();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(titled).center());
    if (!menu.isVisible())
        return nullptr;
    const QPoint on = menu.actionGeometry(&entry).center();
    QMouseEvent move(QEvent::MouseMove, on, menu.mapToGlobal(on), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&menu, &move);
    return &menu;
}

} // namespace

// Monitor and Download greyed say why, in their status tips, and so in the status bar while the pointer is on them.
TEST_F(MainWindow, AGreyedMonitorSaysWhyInTheStatusBar)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    QAction* monitor = frame->action(command::kMonitor);
    ASSERT_NE(monitor, nullptr);
    settle();
    EXPECT_FALSE(frame->action(command::kDownload)->isEnabled());
    EXPECT_EQ(frame->action(command::kDownload)->statusTip(),
              "Download sends the blocks that a compile in this window made: compile the source here first.");
    EXPECT_TRUE(monitor->isEnabled());
    EXPECT_EQ(monitor->statusTip(), "Shows the values of the block under test");

    editorOf(document).SetCaretPos({2, 6});
    test::typeInto(*frame, " ;");
    settle();
    ASSERT_FALSE(monitor->isEnabled());
    const QString why = "Monitor needs the source saved: save, compile and download it.";
    EXPECT_EQ(monitor->statusTip(), why);
    // The other test commands greyed beside it name themselves, or the halt that they wait for.
    EXPECT_EQ(frame->action(command::kBreakpointTest)->statusTip(),
              "A breakpoint test needs the source saved: save, compile and download it.");
    for (const CommandId id : {command::kResume, command::kRunToCaret, command::kStepOver, command::kStepInto})
        EXPECT_EQ(frame->action(id)->statusTip(), "The controller is not halted at a breakpoint of this source.") << id;

    QMenu* debug = pointAtMenuEntry(*frame, "&Debug", *monitor);
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(frame->statusBar()->currentMessage(), why);
    shoot(*frame, "monitor_greyed_why");
    debug->close();

    ASSERT_TRUE(run(command::kFileSave));
    settle();
    EXPECT_TRUE(monitor->isEnabled());
    EXPECT_EQ(monitor->statusTip(), "Shows the values of the block under test");
}

// Every command that is greyed for a reason a person should know says it, in the status bar as Monitor does.
TEST_F(MainWindow, GreyedCommandsSayWhyInTheStatusBar)
{
    const QString noSource = "Open a source first: the command works on the source in front.";
    settle();
    QAction* compile = frame->action(command::kCompile);
    ASSERT_NE(compile, nullptr);
    for (const CommandId id : {command::kCompile, command::kFileSave, command::kCopy, command::kDownload,
                               command::kMonitor, command::kEndTest, command::kStepOver}) {
        ASSERT_NE(frame->action(id), nullptr) << id;
        EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
        EXPECT_EQ(frame->action(id)->statusTip(), noSource) << id;
    }
    QMenu* file = pointAtMenuEntry(*frame, "&File", *compile);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(frame->statusBar()->currentMessage(), noSource);
    shoot(*frame, "compile_greyed_why");
    file->close();

    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    settle();
    const std::pair<CommandId, QString> reasons[] = {
        {command::kCopy, "Nothing is selected: select some text first."},
        {command::kEndTest, "No test runs on this source: start Monitor or a breakpoint test first."},
        {command::kDeleteAllBreakpoints, "The source has no breakpoints."},
        {command::kStepOver, "The controller is not halted at a breakpoint of this source."},
        {command::kDownload,
         "Download sends the blocks that a compile in this window made: compile the source here first."},
    };
    for (const auto& [id, why] : reasons) {
        EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
        EXPECT_EQ(frame->action(id)->statusTip(), why) << id;
    }
    // The key of a greyed command, pressed in the source's text, says the same on the status line.
    const std::pair<QKeyCombination, QString> keys[] = {
        {Qt::CTRL | Qt::Key_L, "Download sends the blocks that a compile in this window made: compile the source "
                               "here first."},
        {QKeyCombination(Qt::Key_F10), "The controller is not halted at a breakpoint of this source."},
    };
    for (const auto& [key, why] : keys) {
        frame->statusBar()->clearMessage();
        QWidget* typing = frame->focusWidget();
        ASSERT_NE(typing, nullptr);
        QTest::keyClick(typing, key.key(), key.keyboardModifiers());
        settle();
        EXPECT_EQ(frame->statusBar()->currentMessage(), why) << QKeySequence(key).toString().toStdString();
    }
    // An enabled command has its prompt again.
    EXPECT_TRUE(compile->isEnabled());
    EXPECT_EQ(compile->statusTip(), "Compiles the active source or make file");
}

// A make file's window that compiled nothing yet names the make file, not a source, as what to compile first.
TEST_F(MainWindow, AMakeFileWindowSaysThatTheMakeFileIsToBeCompiledBeforeADownload)
{
    addSource("pump", "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    open(addMakeFile("pump\n"));
    settle();
    EXPECT_FALSE(frame->action(command::kDownload)->isEnabled());
    EXPECT_EQ(frame->action(command::kDownload)->statusTip(),
              "Download sends the blocks that a compile in this window made: compile the make file here first.");
}

// Each greyed entry of the Edit menu says what it lacks, not what it would do, under the pointer or the keys.
TEST_F(MainWindow, GreyedEditEntriesSayWhatTheyLack)
{
    QApplication::clipboard()->clear();
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    settle();
    const QString nothingCompiled = "The output bar holds no message: compile the source first.";
    const QString noBookmarks =
        "The source has no bookmarks: Edit > Bookmarks > Toggle Bookmark (Ctrl+F2) sets one at the caret.";
    const std::pair<CommandId, QString> reasons[] = {
        {command::kDeselect, "Nothing is selected: select some text first."},
        {command::kUndo, "There is no edit to undo."},
        {command::kRedo, "There is no undone edit to redo: Redo takes back an Undo."},
        {command::kPaste, "The clipboard holds no text: cut or copy some text first."},
        {command::kPreviousError, nothingCompiled},
        {command::kNextError, nothingCompiled},
        {command::kNextBookmark, noBookmarks},
        {command::kPreviousBookmark, noBookmarks},
        {command::kRemoveAllBookmarks, noBookmarks},
    };
    for (const auto& [id, why] : reasons) {
        ASSERT_NE(frame->action(id), nullptr) << id;
        EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
        EXPECT_EQ(frame->action(id)->statusTip(), why) << id;
    }
    QMenu* edit = pointAtMenuEntry(*frame, "&Edit", *frame->action(command::kNextError));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(frame->statusBar()->currentMessage(), nothingCompiled);
    edit->close();

    // The moves from error to error say what the output bar holds: no error after a clean compile, and after one with
    // errors, that a message must be picked first; before, F4 then said that no error followed, with errors listed.
    const auto errorMoves = [this] {
        settle();
        return std::pair(frame->action(command::kPreviousError)->statusTip(),
                         frame->action(command::kNextError)->statusTip());
    };
    ASSERT_TRUE(run(command::kCompile));
    const QString noError = "The output bar lists no error to go to.";
    EXPECT_EQ(errorMoves(), std::pair(noError, noError));
    editorOf(document).SetCaretPos({2, 6});
    test::typeInto(*frame, "\nx := 1;");
    run(command::kCompile);
    const QString noneCurrent = "No message is current yet: double-click a message, or pick one with F6 and Enter, "
                                "and F4 or Shift+F4 goes on from it.";
    EXPECT_EQ(errorMoves(), std::pair(noneCurrent, noneCurrent));
    frame->statusBar()->clearMessage();
    QTest::keyClick(giveTheKeysTo(document), Qt::Key_F4);
    settle();
    EXPECT_EQ(frame->statusBar()->currentMessage(), noneCurrent) << "F4 by its key";
    shoot(*frame, "error_moves_greyed_why");

    // Once there is something to take back, Undo has its prompt again and Redo still says why it is greyed.
    test::typeInto(*frame, " ");
    settle();
    EXPECT_TRUE(frame->action(command::kUndo)->isEnabled());
    EXPECT_EQ(frame->action(command::kUndo)->statusTip(), "Undoes the last edit");
    EXPECT_EQ(frame->action(command::kRedo)->statusTip(), "There is no undone edit to redo: Redo takes back an Undo.");

    // By the keys as well: the arrows stop on a greyed entry, which then says why, and its row is marked as an
    // enabled entry's row is, so that the person sees which entry the reason belongs to.
    QTest::keyClick(giveTheKeysTo(document), Qt::Key_E, Qt::AltModifier);
    settle();
    auto* byKeys = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(byKeys, nullptr);
    const auto goTo = [&](const QAction* entry) {
        for (qsizetype step = 0; step < byKeys->actions().size() && byKeys->activeAction() != entry; ++step)
            QTest::keyClick(byKeys, Qt::Key_Down);
        settle();
        return byKeys->activeAction() == entry;
    };
    // The share of an entry's row that is drawn in the colour of the selection.
    const auto markedShare = [&](const QAction* entry) {
        const QImage picture = byKeys->grab().toImage();
        const QRect row = byKeys->actionGeometry(const_cast<QAction*>(entry)).intersected(picture.rect());
        const QRgb marked = byKeys->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                count += (picture.pixel(x, y) & RGB_MASK) == (marked & RGB_MASK);
        return row.isEmpty() ? 0.0 : double(count) / (row.width() * row.height());
    };
    QAction* undo = frame->action(command::kUndo);
    QAction* redo = frame->action(command::kRedo);
    ASSERT_TRUE(goTo(undo));
    const double enabledMarked = markedShare(undo);
    EXPECT_GT(enabledMarked, 0.5) << "the enabled entry under the keys";
    ASSERT_TRUE(goTo(redo));
    EXPECT_EQ(frame->statusBar()->currentMessage(), "There is no undone edit to redo: Redo takes back an Undo.");
    shoot(*byKeys, "greyed_entry_under_the_keys");
    EXPECT_GT(markedShare(redo), enabledMarked * 0.8) << "the greyed entry under the keys";
    EXPECT_LT(markedShare(undo), 0.05) << "the entry that the keys left";
    QTest::keyClick(byKeys, Qt::Key_Up);
    settle();
    EXPECT_LT(markedShare(redo), 0.05) << "the greyed entry that the keys left";
    byKeys->close();
    settle();
}

namespace {

/// The panes of the status bar that are in sight, with their texts.
std::vector<std::string> panesInSight(CMRVStatusBar& bar)
{
    std::vector<std::string> shown;
    for (const CommandId id : {command::kCaretPane, command::kEditModePane, command::kUserPane}) {
        const QLabel& pane = *bar.pane(id);
        if (pane.isVisible() && bar.rect().contains(pane.geometry()))
            shown.push_back(pane.text().toStdString());
    }
    return shown;
}

/// The darkest grey drawn in the bar from its left edge up to that column.
int inkLeftOf(QStatusBar& bar, int right)
{
    const QImage picture = bar.grab().toImage();
    int darkest = 255;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < std::min(right, picture.width()); ++x)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    return darkest;
}

} // namespace

// A compile's line longer than the room beside the panes, as the one after a cancel at the overwrite question, is cut
// there: the caret's place, INS and the user stay where they are, at a large window and at a small one, the bar stays
// one line high, and the whole line is in the output window and in the bar's tip.
TEST_F(MainWindow, TheStatusPanesStayBesideALongLineThatIsCutInTheRoomLeft)
{
    frame->show();
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n", "belt");
    ASSERT_TRUE(run(command::kCompile));
    giveTheKeysTo(document);
    auto& bar = static_cast<CMRVStatusBar&>(*frame->statusBar());
    settle();
    const int oneLine = bar.height();
    const std::vector<std::string> panes = panesInSight(bar);
    ASSERT_EQ(panes.size(), 3u);
    ASSERT_EQ(panes[0], "Ln 1 Col 1");

    answerDialogs({[](QDialog& dialog) { dialog.findChild<QPushButton*>("choice44")->click(); }});
    ASSERT_TRUE(run(command::kCompile));
    settle();
    const QString line = bar.currentMessage();
    const CToolError& list = frame->outputBar().messageList();
    ASSERT_GE(list.count(), 2);
    EXPECT_EQ(line, list.item(list.count() - 2)->text() + " " + list.item(list.count() - 1)->text())
        << "the output window holds the line: its sentence and the count";
    for (const QSize size : {QSize(1280, 1024), QSize(1024, 768), QSize(640, 420)}) {
        SCOPED_TRACE(size.width());
        frame->resize(size);
        settle();
        const int firstPane = bar.pane(command::kCaretPane)->geometry().left();
        ASSERT_GT(bar.fontMetrics().horizontalAdvance(line), firstPane) << "the line fits beside the panes: no test";
        shoot(*frame, size.width() == 1024 ? "long_status_line_beside_the_panes" : "long_status_line_cut");
        EXPECT_EQ(panesInSight(bar), panes);
        EXPECT_EQ(bar.height(), oneLine);
        EXPECT_EQ(bar.toolTip(), line) << "the whole line is at hand";
        EXPECT_LT(inkLeftOf(bar, firstPane / 2), 100) << "the line is not drawn";
        EXPECT_EQ(bar.currentMessage(), line);
    }

    // A line that fits has no tip of its own.
    bar.showMessage("Ready");
    settle();
    EXPECT_EQ(bar.toolTip(), "");
    EXPECT_EQ(panesInSight(bar), panes);
}

// A greyed command's reason longer than the whole bar of a small window is cut beside the panes and is read whole in
// the bar's tip, as is a download's line that names hundreds of blocks; the bar stays one line high.
TEST_F(MainWindow, AMessageLongerThanTheWholeBarIsReadWholeInTheBarsTip)
{
    frame->show();
    frame->resize(640, 420);
    theSettings.SetObjectCode(false);
    openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    settle();
    auto& bar = static_cast<CMRVStatusBar&>(*frame->statusBar());
    const int oneLineHigh = bar.height();
    const std::vector<std::string> panes = panesInSight(bar);
    QMenu* plc = pointAtMenuEntry(*frame, "&PLC", *frame->action(command::kDownload));
    ASSERT_NE(plc, nullptr);
    settle();
    const QString reason = "A compile stores no block while Create object code is off (Options > Customize, Compiler "
                           "page): switch it on and compile here to download.";
    ASSERT_EQ(bar.currentMessage(), reason);
    ASSERT_GT(bar.fontMetrics().horizontalAdvance(reason), bar.width()) << "the reason fits the bar: no test";
    shoot(*frame, "small_window_cut_message");
    EXPECT_EQ(bar.height(), oneLineHigh);
    EXPECT_EQ(bar.toolTip(), reason);
    EXPECT_EQ(panesInSight(bar), panes);
    plc->close();
    settle();

    QString names;
    for (int block = 100; block < 500; ++block)
        names += QStringLiteral("FC%1, ").arg(block);
    bar.showMessage("Downloaded " + names + "and OB1 to CPU 'CPU' in 'Station'; its controller has loaded them.");
    settle();
    EXPECT_EQ(bar.height(), oneLineHigh) << "the windows keep their room";
    EXPECT_TRUE(bar.toolTip().endsWith("its controller has loaded them.")) << "the whole line is at hand";
    bar.clearMessage();
    settle();
}

// The run state is painted on the colour that its text chooses, any other text on the bar's own; without a test the
// pane shows neither text nor colour. It is wide enough for the widest of the run states.
TEST_F(MainWindow, TheModePaneIsPaintedInTheColourOfTheRunState)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : INT\nBEGIN\n  FC1 := 1;\nEND_FUNCTION\n");
    settle();
    auto& bar = static_cast<CMRVStatusBar&>(*frame->statusBar());
    QLabel& pane = *bar.pane(command::kModePane);
    const auto shownColour = [&] {
        frame->refreshCommandStates();
        const QImage image = pane.grab().toImage();
        // Right of the text, inside the pane's frame.
        return image.pixelColor(image.width() - 6, image.height() / 2).name().toStdString();
    };
    const std::string plain = shownColour();
    EXPECT_EQ(pane.text(), "");
    for (const langres::TextId state : {33023, 33024, 33025, 33026, 33027, 33028, 33029})
        EXPECT_GE(pane.contentsRect().width(),
                  pane.fontMetrics().horizontalAdvance(QString::fromStdString(langres::text(state))))
            << state;

    TestSession& session = document.testSession();
    session.SetRunStateFlag(true);
    const struct {
        langres::TextId state;
        std::string colour;
    } cases[] = {{33023, "#ffff00"}, {33024, "#00ff00"}, {33029, "#ff0000"},
                 {33026, plain},     {33028, plain},     {128, plain}};
    for (const auto& test : cases) {
        session.SetTestValue(test.state);
        EXPECT_EQ(shownColour(), test.colour) << test.state;
        EXPECT_EQ(pane.text().toStdString(), langres::text(test.state));
    }

    session.SetRunStateFlag(false);
    EXPECT_EQ(shownColour(), plain);
    EXPECT_EQ(pane.text(), "");
}

// The debugger is loaded once; once it has said that it ended, it is not started again, and the person is told.
TEST_F(MainWindow, ADebuggerThatHasEndedIsNotStartedAgain)
{
    ASSERT_TRUE(frame->LoadDebugger());
    const HWND debugger = frame->debuggerWindow();
    ASSERT_NE(debugger, 0u);
    EXPECT_TRUE(frame->LoadDebugger());
    EXPECT_EQ(frame->debuggerWindow(), debugger);

    host::sendMessage(frame->handle(), {WM_DBG_CLOSED});
    EXPECT_EQ(frame->debuggerWindow(), 0u);
    std::string told;
    answerDialogs({[&told](QDialog& dialog) {
        told = static_cast<QMessageBox&>(dialog).text().toStdString();
        dialog.accept();
    }});
    EXPECT_FALSE(frame->LoadDebugger());
    EXPECT_EQ(told, "Debugger is started.\nInitialisation error");
    EXPECT_EQ(dialogTitles, std::vector<std::string>{"MRV"});
}

// The window entries of the Window menu, as they are drawn: a checked one marked " *", one with an empty check box
// " [ ]".
QStringList windowEntries(const QMenu& menu)
{
    static const QRegularExpression numbered(QStringLiteral("^&[1-9] "));
    QStringList texts;
    for (const QAction* entry : menu.actions()) {
        if (entry->text().contains(numbered))
            texts.push_back(entry->text() + (entry->isChecked() ? " *" : entry->isCheckable() ? " [ ]" : ""));
    }
    return texts;
}

TEST_F(MainWindow, TheWindowMenuListsTheSourceWindowsAndActivatesTheChosenOne)
{
    openSource("", "a");
    openSource("", "b");
    QMenuBar& bar = *frame->menuBar();
    QAction* title = actionTitled(bar, "&Window");
    ASSERT_NE(title, nullptr);
    QMenu& menu = *title->menu();
    const auto listed = [&menu] { return windowEntries(menu); };
    const auto openMenu = [&] {
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(title).center());
        ASSERT_TRUE(menu.isVisible());
    };
    openMenu();
    shoot(menu, "window_menu");
    const QList<QMdiSubWindow*> windows = frame->mdiArea().subWindowList(QMdiArea::CreationOrder);
    EXPECT_EQ(listed(), QStringList({"&1 " + windows[0]->windowTitle(), "&2 " + windows[1]->windowTitle() + " *"}));
    QAction* first = nullptr;
    for (QAction* entry : menu.actions()) {
        if (entry->text().startsWith("&1 "))
            first = entry;
    }
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(first).center());
    settle();
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "a");

    // The list is made anew each time: a closed window is no longer on it.
    ASSERT_TRUE(run(command::kFileClose));
    settle();
    openMenu();
    EXPECT_EQ(listed().size(), 1);
    menu.close();
}

TEST_F(MainWindow, TheWindowMenuAlwaysListsTheActiveWindowAndOffersTheRestBeyondNine)
{
    constexpr int kSources = 11;
    for (int source = 1; source <= kSources; ++source)
        openSource("", "s" + std::to_string(source));
    settle();
    const QList<QMdiSubWindow*> windows = frame->mdiArea().subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), kSources);
    QMenuBar& bar = *frame->menuBar();
    QAction* title = actionTitled(bar, "&Window");
    ASSERT_NE(title, nullptr);
    QMenu& menu = *title->menu();
    const auto openMenu = [&] {
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(title).center());
        ASSERT_TRUE(menu.isVisible());
    };
    const auto listed = [&menu] { return windowEntries(menu); };
    // The first eight, and the active one in the ninth place.
    const auto expected = [&windows](int active) {
        QStringList texts;
        for (int index = 0; index < 8; ++index)
            texts.push_back(QStringLiteral("&%1 %2").arg(index + 1).arg(windows[index]->windowTitle()));
        texts.push_back("&9 " + windows[active]->windowTitle() + " *");
        return texts;
    };
    openMenu();
    shoot(menu, "window_menu_eleven");
    EXPECT_EQ(listed().join('\n').toStdString(), expected(kSources - 1).join('\n').toStdString());
    QAction* more = actionTitled(menu, "&More Windows...");
    ASSERT_NE(more, nullptr);

    QStringList offered;
    QString current;
    answerDialogs({[&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->count(); ++row)
            offered.push_back(list->item(row)->text());
        current = list->currentItem() ? list->currentItem()->text() : QString();
        shoot(dialog, "more_windows");
        list->setCurrentRow(kSources - 2);
        dialog.accept();
    }});
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(more).center());
    settle();
    ASSERT_EQ(offered.size(), kSources);
    for (int index = 0; index < kSources; ++index)
        EXPECT_EQ(offered[index], windows[index]->windowTitle());
    EXPECT_EQ(current, windows[kSources - 1]->windowTitle());
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "s10");
    openMenu();
    EXPECT_EQ(listed().join('\n').toStdString(), expected(kSources - 2).join('\n').toStdString());
    menu.close();
}

// The next-window keys go through every source window, a minimized one too: it becomes the active one, checked in the
// Window menu, and stays an icon until it is restored. A click on the icon makes it the active one as well, and a click
// on its window icon opens its own menu, as on a window that is not minimized. The icon's activation used to hand the
// keys straight back to the window used before it, so that neither the keys nor a click got past it.
TEST_F(MainWindow, TheNextWindowKeysAndAClickMakeAMinimizedWindowTheActiveOne)
{
    const QList<QMdiSubWindow*> windows = windowsWithOneMinimized(1);
    ASSERT_EQ(windows.size(), 3);
    QMdiSubWindow& icon = *windows[1];
    QMenuBar& bar = *frame->menuBar();
    QAction* title = actionTitled(bar, "&Window");
    ASSERT_NE(title, nullptr);
    const auto checkedInTheWindowMenu = [&] {
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(title).center());
        const QStringList checked = windowEntries(*title->menu()).filter(" *");
        QTest::keyClick(title->menu(), Qt::Key_Escape);
        // The window system gives the activation back to the main window once the menu has gone.
        frame->activateWindow();
        settle();
        return checked.join(", ").toStdString();
    };
    const auto expectInFront = [&](int window, const std::string& after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(frame->mdiArea().activeSubWindow(), windows[window]);
        EXPECT_TRUE(windows[window]->windowState() & Qt::WindowActive) << "its title is not drawn as the active one";
        EXPECT_EQ(checkedInTheWindowMenu(),
                  QStringLiteral("&%1 %2 *").arg(window + 1).arg(windows[window]->windowTitle()).toStdString());
        EXPECT_TRUE(icon.isMinimized());
    };

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers chord;
        int comesNext;
    } presses[] = {
        {Qt::Key_F6, Qt::ControlModifier, 0},
        {Qt::Key_F6, Qt::ControlModifier, 1},
        {Qt::Key_F6, Qt::ControlModifier, 2},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    for (const auto& press : presses) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), press.key,
                        press.chord);
        settle();
        expectInFront(press.comesNext, QKeySequence(press.key | press.chord).toString().toStdString());
    }
    shoot(*frame, "minimized_window_reached_by_keys");

    // From the window in front, a click on the icon's title, and then one on its window icon.
    const int middle = icon.height() / 2;
    QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(icon.width() / 3, middle));
    settle();
    expectInFront(1, "a click on its title");
    frame->mdiArea().setActiveSubWindow(windows[0]);
    settle();
    ASSERT_EQ(frame->mdiArea().activeSubWindow(), windows[0]);
    // The pointer goes onto its window icon; the window finds that part of its title from the move that it is sent.
    const QPoint onItsWindowIcon(middle, middle);
    QTest::mouseMove(&icon, onItsWindowIcon);
    // At a real display the pointer's own coming reaches the window through the server, in its own time.
    (void)QTest::qWaitFor([&icon] { return icon.underMouse(); });
    settle();
    QMouseEvent move(QEvent::MouseMove, onItsWindowIcon, icon.mapToGlobal(onItsWindowIcon), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&icon, &move);
    QTest::mouseClick(&icon, Qt::LeftButton, {}, onItsWindowIcon);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), icon.systemMenu()) << "its own menu did not open";
    if (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->close();
    settle();
    expectInFront(1, "a click on its window icon");
}

// A minimized window that the next-window keys made the active one takes no keys, as the toolkit has it. What is typed
// there is not taken silently: the status line names the window and how to restore it, and the text stays as it was.
// Once the window is restored the words go, and the keys go into its text.
TEST_F(MainWindow, AKeyTypedIntoAMinimizedActiveWindowNamesHowToRestoreIt)
{
    const QList<QMdiSubWindow*> windows = windowsWithOneMinimized(0);
    ASSERT_EQ(windows.size(), 3);
    QMdiSubWindow& icon = *windows[0];
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
    settle();
    ASSERT_EQ(frame->mdiArea().activeSubWindow(), &icon);
    ASSERT_TRUE(icon.isMinimized());
    CMrvQuelleDoc& document = *frame->activeDocument();
    const std::u16string text = editorOf(document).GetText();

    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
    QTest::keyClick(keys, Qt::Key_Z, Qt::ShiftModifier);
    settle();
    shoot(*frame, "key_into_a_minimized_window");
    const std::string said = frame->statusBar()->currentMessage().toStdString();
    EXPECT_THAT(said, HasSubstr("minimized"));
    EXPECT_THAT(said, HasSubstr(icon.windowTitle().toStdString()));
    EXPECT_THAT(said, HasSubstr("Alt+-"));
    EXPECT_TRUE(icon.isMinimized());
    EXPECT_EQ(editorOf(document).GetText(), text);
    EXPECT_FALSE(document.IsModified());
    // A folder's letters beyond ASCII stay what they are in the words.
    icon.setWindowTitle(QString::fromUtf8("main -- Linie 3 F\u00fcllerei\\Program"));
    QTest::keyClick(keys, Qt::Key_Z, Qt::ShiftModifier);
    settle();
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                HasSubstr("main -- Linie 3 F\u00fcllerei\\Program"));

    icon.showNormal();
    settle();
    EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(), testing::Not(HasSubstr("minimized")));
    QTest::keyClicks(QApplication::focusWidget(), "Z");
    settle();
    EXPECT_EQ(host::fromWide(editorOf(document).GetText()), "Z");
}

// A source window's own menu holds restore, move, size, minimize, maximize and close, and no entry that keeps the
// window above the others. Each entry shows its prompt on the status line while it is marked, by the keys or the
// pointer; F1 on one shows no help, as for every system command.
TEST_F(MainWindow, TheSourceWindowsOwnMenuHasItsSixEntriesEachWithItsPrompt)
{
    CMrvQuelleDoc& document = openSource("", "a");
    giveTheKeysTo(document);
    QMdiSubWindow* window = frame->mdiArea().currentSubWindow();
    ASSERT_NE(window, nullptr);
    const QString ready = frame->statusBar()->currentMessage();
    ASSERT_EQ(ready, "Ready");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::AltModifier);
    settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, window->systemMenu());
    // The pointer reaches the menu once it is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    const std::pair<QString, QString> expected[] = {
        {"&Restore", "Restores the window to its normal size"},
        {"&Move", "Moves the window by the arrow keys, until Enter"},
        {"&Size", "Changes the window's size by the arrow keys, until Enter"},
        {"Mi&nimize", "Reduces the window to an icon"},
        {"Ma&ximize", "Enlarges the window to fill the area"},
        {"&Close\tCtrl+F4", "Closes the window"},
    };
    std::vector<std::pair<QString, QString>> marked;
    for (size_t entry = 0; entry < std::size(expected); ++entry) {
        QTest::keyClick(menu, Qt::Key_Down);
        settle();
        ASSERT_NE(menu->activeAction(), nullptr);
        marked.emplace_back(menu->activeAction()->text(), frame->statusBar()->currentMessage());
    }
    shoot(*frame, "own_menu_prompt");
    // Down from the last entry comes back to the first: the menu has no other.
    QTest::keyClick(menu, Qt::Key_Down);
    settle();
    EXPECT_EQ(menu->activeAction()->text(), "&Restore");
    for (size_t entry = 0; entry < std::size(expected); ++entry) {
        EXPECT_EQ(marked[entry].first.toStdString(), expected[entry].first.toStdString());
        EXPECT_EQ(marked[entry].second.toStdString(), expected[entry].second.toStdString());
    }
    QStringList texts;
    for (const QAction* entry : menu->actions())
        texts << entry->text();
    EXPECT_FALSE(texts.join(',').contains("Top")) << texts.join(", ").toStdString();

    // The pointer on an entry shows its prompt as well.
    QAction* size = actionTitled(*menu, "&Size");
    ASSERT_NE(size, nullptr);
    QTest::mouseMove(menu, menu->actionGeometry(size).center());
    settle();
    // At a real display the move reaches the menu through the server, in its own time.
    (void)QTest::qWaitFor([&] { return menu->activeAction() == size; });
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Changes the window's size by the arrow keys, until Enter");

    QTest::keyClick(menu, Qt::Key_F1);
    settle();
    EXPECT_FALSE(HelpViewer::current() && HelpViewer::current()->isVisible()) << "F1 on a system command showed help";
    if (QApplication::activePopupWidget())
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(frame->statusBar()->currentMessage(), ready);
}

// Saved under another name, a window is the same window renamed: it keeps the place in the Window menu that its opening
// gave it, also among the first nine, and Ctrl+F6 reaches it there.
TEST_F(MainWindow, SaveAsKeepsTheWindowsPlaceInTheWindowMenu)
{
    constexpr int kSources = 10;
    for (int source = 1; source <= kSources; ++source)
        openSource("", "s" + std::to_string(source));
    settle();
    const QList<QMdiSubWindow*> windows = frame->mdiArea().subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), kSources);
    frame->mdiArea().setActiveSubWindow(windows[8]);
    settle();
    answerDialogs({saveAsNew("renamed")});
    ASSERT_TRUE(run(command::kFileSaveAs));
    settle();
    ASSERT_EQ(frame->activeDocument()->GetObjectName(), "renamed");
    const QString renamed = frame->mdiArea().currentSubWindow()->windowTitle();
    frame->mdiArea().setActiveSubWindow(windows[0]);
    settle();

    QMenuBar& bar = *frame->menuBar();
    QAction* title = actionTitled(bar, "&Window");
    ASSERT_NE(title, nullptr);
    QMenu& menu = *title->menu();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(title).center());
    ASSERT_TRUE(menu.isVisible());
    shoot(menu, "window_menu_after_save_as");
    QStringList expected{"&1 " + windows[0]->windowTitle() + " *"};
    for (int index = 1; index < 8; ++index)
        expected.push_back(QStringLiteral("&%1 %2").arg(index + 1).arg(windows[index]->windowTitle()));
    expected.push_back("&9 " + renamed);
    EXPECT_EQ(windowEntries(menu).join('\n').toStdString(), expected.join('\n').toStdString());
    menu.close();

    // Ctrl+F6 goes from window to window in the same order.
    frame->show();
    frame->activateWindow();
    frame->mdiArea().setActiveSubWindow(windows[7]);
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
    settle();
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->GetObjectName(), "renamed");
}

TEST_F(MainWindow, ClosingASourceLeavesTheNextOneMaximized)
{
    frame->resize(900, 700);
    struct Case {
        const char* way;
        std::function<void(QMdiSubWindow&)> close;
        const char* closed;
        const char* kept;
    };
    const Case cases[] = {
        {"File > Close", [this](QMdiSubWindow&) { ASSERT_TRUE(run(command::kFileClose)); }, "a", "b"},
        {"the close box", [](QMdiSubWindow& window) { window.close(); }, "c", "d"},
    };
    for (const Case& closing : cases) {
        SCOPED_TRACE(closing.way);
        openSource("", closing.closed);
        openSource("", closing.kept);
        settle();
        QMdiArea& area = frame->mdiArea();
        const QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(windows.size(), 2);
        windows[1]->showMaximized();
        settle();
        // Chosen in the Window menu, the other one takes the whole area in its turn.
        area.setActiveSubWindow(windows[0]);
        settle();
        ASSERT_TRUE(windows[0]->isMaximized());
        closing.close(*windows[0]);
        settle();
        ASSERT_EQ(area.subWindowList().size(), 1);
        EXPECT_EQ(area.activeSubWindow(), windows[1]);
        EXPECT_TRUE(windows[1]->isMaximized());
        EXPECT_EQ(windows[1]->geometry(), area.viewport()->rect());
        shoot(*frame, "closed_beside_maximized");
        ASSERT_TRUE(run(command::kCloseAll));
        settle();
    }
}

// Closing the window in front brings back the one used just before it, not the one opened first; maximized through
// File > Close, tiled through its close box.
TEST_F(MainWindow, ClosingAWindowBringsBackTheOneUsedBeforeIt)
{
    frame->resize(900, 700);
    for (const bool maximized : {true, false}) {
        SCOPED_TRACE(maximized ? "maximized" : "tiled");
        const std::string suffix = maximized ? "1" : "2";
        openSource("", "first" + suffix);
        CMrvQuelleDoc& used = openSource("", "used" + suffix);
        openSource("", "last" + suffix);
        settle();
        QMdiArea& area = frame->mdiArea();
        const QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::CreationOrder);
        ASSERT_EQ(windows.size(), 3);
        if (maximized)
            windows[2]->showMaximized();
        else
            area.tileSubWindows();
        settle();
        for (QMdiSubWindow* window : {windows[1], windows[2]}) {
            area.setActiveSubWindow(window);
            settle();
        }
        if (maximized) {
            ASSERT_TRUE(run(command::kFileClose));
        } else {
            windows[2]->close();
        }
        settle();
        EXPECT_EQ(frame->activeDocument(), &used);
        EXPECT_EQ(area.activeSubWindow(), windows[1]);
        shoot(*frame, maximized ? "closed_back_to_the_one_used_maximized" : "closed_back_to_the_one_used_tiled");
        ASSERT_TRUE(run(command::kCloseAll));
        settle();
    }
}

// Windows opened one after the other and closed one after the other come back in the order they were used, each
// close bringing back the one opened before it; a window minimized in front gives the keys to the one used before it.
TEST_F(MainWindow, ClosingOrMinimizingWindowsInTurnBringsThemBackInTheOrderTheyWereUsed)
{
    frame->resize(900, 700);
    std::vector<CMrvQuelleDoc*> opened;
    for (const char* name : {"types", "motor", "main", "valves"})
        opened.push_back(&openSource("", name));
    settle();
    for (int closed = 3; closed > 1; --closed) {
        SCOPED_TRACE(opened[static_cast<size_t>(closed)]->GetObjectName());
        ASSERT_EQ(frame->activeDocument(), opened[static_cast<size_t>(closed)]);
        ASSERT_TRUE(run(command::kFileClose));
        settle();
        EXPECT_EQ(frame->activeDocument(), opened[static_cast<size_t>(closed) - 1]);
    }
    QMdiSubWindow* inFront = frame->mdiArea().activeSubWindow();
    ASSERT_NE(inFront, nullptr);
    inFront->showMinimized();
    settle();
    EXPECT_EQ(frame->activeDocument(), opened[0]) << "the keys go to the window used before";
    EXPECT_TRUE(editorOf(*opened[0]).focusProxy()->hasFocus() || editorOf(*opened[0]).hasFocus());
    shoot(*frame, "minimized_gives_the_keys_to_the_one_used_before");
    ASSERT_TRUE(run(command::kCloseAll));
    settle();
}

TEST_F(MainWindow, CloseAllIsOfferedWithAndWithoutSources)
{
    QAction* closeAll = frame->action(command::kCloseAll);
    ASSERT_NE(closeAll, nullptr);
    settle();
    EXPECT_TRUE(closeAll->isEnabled());
    EXPECT_TRUE(run(command::kCloseAll));

    openSource("", "a");
    openSource("", "b");
    settle();
    EXPECT_TRUE(closeAll->isEnabled());
    ASSERT_TRUE(run(command::kCloseAll));
    settle();
    EXPECT_EQ(theApp.GetOpenDocumentCount(), 0);
    EXPECT_TRUE(frame->mdiArea().subWindowList().isEmpty());
    EXPECT_TRUE(closeAll->isEnabled());
}

TEST(VariantToStringArray, TakesTheStringsOfAOneDimensionalArrayAndNothingElse)
{
    const auto strings = [](std::vector<SAFEARRAYBOUND> bounds, std::vector<std::optional<std::u16string>> items) {
        return std::make_shared<SAFEARRAY>(SAFEARRAY{VT_BSTR, std::move(bounds), std::move(items)});
    };
    HRESULT leftOut = DISP_E_PARAMNOTFOUND;
    HRESULT failed = E_FAIL;
    std::shared_ptr<SAFEARRAY> held = strings({{1, 0}}, {u"M\u00fcller"});
    const struct {
        const char* what;
        VARIANT value;
        bool taken;
        std::vector<std::string> texts;
    } cases[] = {
        {"nothing", {}, true, {}},
        {"a left out argument", {.vt = VT_ERROR, .scode = DISP_E_PARAMNOTFOUND}, true, {}},
        {"another error", {.vt = VT_ERROR, .scode = E_FAIL}, false, {}},
        {"a left out argument by reference", {.vt = VT_ERROR | VT_BYREF, .pscode = &leftOut}, true, {}},
        {"another error by reference", {.vt = VT_ERROR | VT_BYREF, .pscode = &failed}, false, {}},
        {"a null reference", {.vt = VT_ERROR | VT_BYREF}, false, {}},
        {"two strings from index 1",
         {.vt = VT_ARRAY | VT_BSTR, .parray = strings({{2, 1}}, {u"Anna", std::nullopt})},
         true,
         {"Anna", ""}},
        {"an array by reference", {.vt = VT_ARRAY | VT_BSTR | VT_BYREF, .pparray = &held}, true, {"M\xFCller"}},
        {"two dimensions", {.vt = VT_ARRAY | VT_BSTR, .parray = strings({{1, 0}, {1, 0}}, {u"a"})}, false, {}},
        {"a null array", {.vt = VT_ARRAY | VT_BSTR}, false, {}},
        {"numbers",
         {.vt = VT_ARRAY | VT_I4, .parray = std::make_shared<SAFEARRAY>(SAFEARRAY{VT_I4, {{1, 0}}, {}})},
         false,
         {}},
        {"a number", {.vt = VT_I4}, false, {}},
    };
    for (const auto& test : cases) {
        std::vector<std::string> texts;
        EXPECT_EQ(CMrvMainFrame::VariantToStringArray(test.value, texts), test.taken) << test.what;
        EXPECT_EQ(texts, test.texts) << test.what;
    }
}

// The frame's menu belongs to what lies on the frame itself: the empty window area, the status bar and the strip past
// the tool bars. A tool bar's button and the output window lie on their bars, and a right click there opens nothing.
TEST_F(MainWindow, ARightClickOpensTheFramesMenuOnlyOverWhatLiesOnTheFrame)
{
    // All of it on the screen, which the place that the pointer points at must be.
    frame->setGeometry(0, 0, 760, 560);
    settle();
    QToolBar& tools = *frame->toolBar(langres::kStandardToolBar);
    QStatusBar& status = *frame->statusBar();
    QWidget& area = *frame->mdiArea().viewport();
    OutputBar& output = frame->outputBar();
    const int stripHeight = frame->mapFromGlobal(tools.mapToGlobal(tools.rect().center())).y();
    const struct {
        const char* where;
        QWidget& widget;
        QPoint at;
        bool opensTheMenu;
    } clicks[] = {
        {"the empty window area", area, area.rect().center(), true},
        {"the status bar", status, QPoint(20, status.height() / 2), true},
        {"the strip past the tool bars", *frame, QPoint(frame->width() - 4, stripHeight), true},
        {"a tool bar's button", tools, tools.actionGeometry(tools.actions().front()).center(), false},
        {"the output window's title", output, QPoint(output.width() / 2, 4), false},
    };
    for (const auto& click : clicks) {
        const QPoint global = click.widget.mapToGlobal(click.at);
        QWidget* under = QApplication::widgetAt(global);
        ASSERT_NE(under, nullptr) << click.where;
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, under->mapFromGlobal(global), global);
        QApplication::sendEvent(under, &rightClick);
        settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(menu != nullptr, click.opensTheMenu) << click.where;
        if (menu)
            menu->close();
        settle();
    }
}

// The dialog comes in front with the keys: a person's Escape cancels the compile.
TEST_F(MainWindow, EscapeCancelsTheCompileThatTheProgressDialogShows)
{
    CMrvQuelleDoc& document = openSource(manyBlocks(1000));
    auto* dialog = frame->findChild<ProgressDialog*>("CompileProgress");
    ASSERT_NE(dialog, nullptr);
    // The dialog's own: the other windows' timers wait for the compile's end.
    QTimer escape(dialog);
    QObject::connect(&escape, &QTimer::timeout, dialog, [&] {
        if (QApplication::activeWindow() != dialog || !QApplication::focusWidget())
            return;
        escape.stop();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    escape.start(5);
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_FALSE(escape.isActive()) << "the dialog never had the keys";
    EXPECT_TRUE(document.messages().outcome().failed);
    EXPECT_FALSE(dialog->isVisible());
    settle();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == &editorOf(document) || editorOf(document).isAncestorOf(focus)) << "the keys go back to it";
}

/// The lines of the dialog that a person sees.
QStringList linesShownBy(const QDialog& dialog)
{
    QStringList lines;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&dialog) && !label->text().isEmpty())
            lines += label->text();
    }
    return lines;
}

// A person who types on while a compile runs: the Space, or Return, went to the dialog's focused Cancel and stopped
// the compile, and a letter vanished without a word. Only Escape, Alt+C, or Cancel reached by Tab stops it now; a key
// meant for the text waits for the compile's end, and the dialog says so. A make's dialog answers the same.
TEST_F(MainWindow, AKeyMeantForTheTextLeavesTheCompileRunningAndSaysWhatStopsIt)
{
    theSettings.SetOverwrite(true);
    const std::string source = manyBlocks(300);
    CMrvQuelleDoc& compiled = openSource(source);
    struct Case {
        const char* typed;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        bool stops;
        bool isMake = false;
    };
    const Case cases[] = {
        {"Space", {{Qt::Key_Space, Qt::NoModifier}}, false},
        {"Return", {{Qt::Key_Return, Qt::NoModifier}}, false},
        {"a letter", {{Qt::Key_X, Qt::NoModifier}}, false},
        {"Tab, then Space", {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}}, true},
        {"Alt+C", {{Qt::Key_C, Qt::AltModifier}}, true},
        {"a letter and Space in a make", {{Qt::Key_X, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}}, false, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typed);
        CMrvQuelleDoc& document = item.isMake ? (addSource("made", source), open(addMakeFile("made"))) : compiled;
        const std::string text = host::fromWide(editorOf(document).GetText());
        auto* dialog = frame->findChild<ProgressDialog*>(item.isMake ? "MakeProgress" : "CompileProgress");
        ASSERT_NE(dialog, nullptr);
        bool typed = false;
        QStringList shown;
        std::string textWhileTyped;
        // The dialog's own: the other windows' timers wait for the compile's end.
        QTimer typist(dialog);
        QObject::connect(&typist, &QTimer::timeout, dialog, [&] {
            if (QApplication::activeWindow() != dialog || !QApplication::focusWidget())
                return;
            typist.stop();
            for (const auto& [key, modifiers] : item.keys)
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            typed = true;
            shown = linesShownBy(*dialog);
            textWhileTyped = host::fromWide(editorOf(document).GetText());
            if (!item.stops)
                shoot(*dialog, item.isMake ? "make_progress_typed_into" : "progress_typed_into");
        });
        typist.start(5);
        ASSERT_TRUE(run(command::kCompile));
        settle();
        ASSERT_TRUE(typed) << "the dialog never had the keys";
        EXPECT_EQ(document.messages().outcome().failed, item.stops);
        EXPECT_EQ(textWhileTyped, text) << "nothing typed lands in the text while it compiles";
        if (!item.stops) {
            EXPECT_THAT(shown.join('\n').toStdString(),
                        HasSubstr(item.isMake ? "What you type now goes into the text once the make has ended: the "
                                                "make takes the texts as they were before. Escape stops the make."
                                              : "What you type now goes into the text once the compile has ended: "
                                                "the compile takes the text as it was before. Escape stops the "
                                                "compile."));
        }
    }
}

/// Posts the keys of the word to the widget, as the display delivers keys typed while the program is busy.
void postWord(QWidget& widget, const QString& word)
{
    for (const QChar letter : word) {
        const int key = Qt::Key_A + (letter.toLower().unicode() - 'a');
        QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, letter));
        QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, letter));
    }
}

// A word typed at once after Ctrl+B was cut: the keys that came before the progress dialog had the keys landed after
// the compile, and those that came to the dialog went nowhere. Every key typed during the run now lands after it, in
// the order typed, and the status line says that the compile took the text as it was before them. The compile shows
// it: "hello" after the last block would be an error.
TEST_F(MainWindow, AWordTypedDuringACompileLandsWholeAfterItAndTheStatusLineSaysSo)
{
    theSettings.SetOverwrite(true);
    const struct {
        const char* source;
        int blocks;
        /// Typed before the dialog is up; the rest goes to the dialog once it has the keys.
        QString early;
    } cases[] = {{"short", 7, "hello"}, {"long", 300, "he"}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.source);
        CMrvQuelleDoc& document = openSource(manyBlocks(item.blocks), item.source);
        QWidget* text = giveTheKeysTo(document);
        ASSERT_NE(text, nullptr);
        editorOf(document).SetCaretPos({4 * item.blocks + 1, 1});
        const QString late = QStringLiteral("hello").mid(item.early.size());
        auto* dialog = frame->findChild<ProgressDialog*>("CompileProgress");
        ASSERT_NE(dialog, nullptr);
        QStringList shown;
        // The dialog's own: the other windows' timers wait for the compile's end.
        QTimer typist(dialog);
        QObject::connect(&typist, &QTimer::timeout, dialog, [&] {
            if (QApplication::activeWindow() != dialog || !QApplication::focusWidget())
                return;
            typist.stop();
            QTest::keyClicks(QApplication::focusWidget(), late);
            shown = linesShownBy(*dialog);
        });
        if (!late.isEmpty())
            typist.start(5);
        postWord(*text, item.early);
        ASSERT_TRUE(run(command::kCompile));
        settle();
        EXPECT_FALSE(typist.isActive()) << "the dialog never had the keys";
        const std::string after = host::fromWide(editorOf(document).GetText());
        EXPECT_EQ(after.substr(after.rfind("END_FUNCTION")), "END_FUNCTION\nhello");
        EXPECT_EQ(document.messages().outcome().errors, 0) << "the compile took the text as it was before the keys";
        EXPECT_TRUE(document.IsModified());
        const QLabel* modified = static_cast<CMRVStatusBar*>(frame->statusBar())->pane(command::kModifiedPane);
        EXPECT_EQ(modified->text().toStdString(), langres::text(33013));
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
                  "The keys typed during the compile are in the text now, after it: the blocks hold the text as it "
                  "was before them. Compile again to take them in.");
        if (!late.isEmpty()) {
            EXPECT_THAT(shown.join('\n').toStdString(), HasSubstr("What you type now goes into the text once"));
        }
        // Undo takes the keys out again: the words that they are in the text go, and the output says so.
        for (int undo = 0; undo < 10 && host::fromWide(editorOf(document).GetText()).ends_with("hello"); ++undo)
            ASSERT_TRUE(run(command::kUndo));
        settle();
        ASSERT_TRUE(host::fromWide(editorOf(document).GetText()).ends_with("END_FUNCTION\n"));
        EXPECT_THAT(frame->statusBar()->currentMessage().toStdString(),
                    testing::Not(HasSubstr("The keys typed during")));
        const CToolError& output = frame->outputBar().messageList();
        EXPECT_EQ(output.item(output.count() - 1)->text().toStdString(),
                  "The keys typed during the compile are out of the text again: the text is the one compiled.");
    }
}

// The compile's question comes up at once: a word typed on after Ctrl+B reaches it, not the text. What it does not take
// as its answer is typed on, as during the compile: it lands after the compile, whatever the answer, with the line
// that says so, and the question says so itself as the word is typed, since the compile's box lies behind it. A
// letter of one of its buttons is taken as the answer and not typed on.
TEST_F(MainWindow, AWordTypedOnIntoTheCompilesQuestionLandsInTheTextAfterIt)
{
    theSettings.SetOverwrite(false);
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n");
    ASSERT_TRUE(run(command::kCompile));
    const struct {
        const char* name;
        OverwriteChoice answer;
    } cases[] = {{"cancelled", OverwriteChoice::Cancel}, {"overwritten", OverwriteChoice::Overwrite}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        ASSERT_NE(giveTheKeysTo(document), nullptr);
        editorOf(document).SetCaretPos({4, 1});
        const std::string before = host::fromWide(editorOf(document).GetText());
        frame->windowUser().onDialog = nullptr;
        QString question;
        QString note;
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != "OverwriteQuestion")
                return;
            typist.stop();
            question = modal->findChild<QLabel*>()->text();
            // Where the display delivers them: to the question, which has the keys once it is up.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClicks(focus && focus->window() == modal ? focus : modal, "look");
            EXPECT_TRUE(modal->isVisible()) << "a letter of the word answered the question";
            for (const QLabel* label : modal->findChildren<QLabel*>())
                if (label->isVisible() && label->text() != question)
                    note = label->text();
            shoot(*modal, "typed_into_compile_question");
            modal->findChild<QPushButton*>(QStringLiteral("choice%1").arg(static_cast<int>(item.answer)))->click();
        });
        typist.start(5);
        run(command::kCompile);
        settle();
        EXPECT_FALSE(typist.isActive()) << "the question never came";
        EXPECT_EQ(question.toStdString(), "The block FC1 exists already. Overwrite it?");
        EXPECT_EQ(note.toStdString(), "What you type here answers nothing: it goes into the text once the compile "
                                      "has ended, whatever you answer.");
        EXPECT_EQ(host::fromWide(editorOf(document).GetText()), before + "look");
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
                  "The keys typed during the compile are in the text now, after it: the blocks hold the text as it "
                  "was before them. Compile again to take them in.");
        editorOf(document).SetText(host::toWide(before));
    }
}

// A compile that stops at its first error can be over before the window manager has shown its dialog. After each of
// several, the main window is active again and a key that the person types, delivered as the display delivers it to
// the window that has the focus, lands in the source.
TEST_F(MainWindow, TheKeysTypedAfterAShortCompileGoToTheSource)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\nx := 1; //\nEND_FUNCTION\n");
    giveTheKeysTo(document);
    editorOf(document).SetCaretPos({3, 11});
    std::string typed;
    for (int compile = 1; compile <= 5; ++compile) {
        SCOPED_TRACE(compile);
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_TRUE(document.messages().outcome().failed);
        // At a real display the window manager hands the focus back in its own time.
        (void)QTest::qWaitFor([this] { return QApplication::activeWindow() == frame.get(); });
        QWindow* focused = QGuiApplication::focusWindow();
        ASSERT_EQ(focused, frame->windowHandle()) << (focused ? focused->objectName().toStdString() : "no window");
        QTest::keyClick(focused, 'k');
        settle();
        typed += 'k';
        EXPECT_THAT(host::fromWide(editorOf(document).GetText()), testing::HasSubstr("x := 1; //" + typed + "\n"));
    }
}

} // namespace
} // namespace test
