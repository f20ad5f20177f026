// A conveyor of two sources, typed, mended, compiled, downloaded and stepped through in the program's windows, by
// clicks on its menus and by key presses, against a controller in the test's own process.
#include "window_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include "controls/editor/control.h"
#include "host/code_page.h"
#include "suite/compif/online/controller_service.h"
#include "suite/compif/online_link.h"
#include "workbench/app/settings.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"

using namespace workbench;

namespace {

// Each line is typed from its start; the declaration of the counter's words lacks its semicolon, and the counter's
// value goes into an INT.
constexpr std::string_view kBelt = R"(// A conveyor belt: counts the boxes at its light barrier
FUNCTION_BLOCK Belt
VAR_INPUT
start, stop, box : BOOL;
END_VAR
VAR_OUTPUT
motor : BOOL;
boxes : INT;
END_VAR
VAR
lastBox : BOOL;
END_VAR
VAR_TEMP
jv : JVTIME;
count, cv : WORD
END_VAR
BEGIN
motor := (start OR motor) AND NOT stop;
jv := S_ODT(T_NO := T1, S := motor AND NOT box, TV := T#3s);
IF box AND NOT lastBox THEN
boxes := boxes + 1;
END_IF;
lastBox := box;
count := S_CU(C_NO := C1, CU := box, CV := boxes);
END_FUNCTION_BLOCK
)";

// OB1 reaches the block, its data block and the inputs and outputs by name, so it compiles only
// with the symbols that the fixture's constructor enters. MW4 receives the number of boxes
// counted.
constexpr std::string_view kLine = R"(ORGANIZATION_BLOCK OB1
BEGIN
Belt.BeltData(start := Start, stop := Stop, box := Barrier);
Motor := BeltData.motor;
MW4 := INT_TO_WORD(BeltData.boxes);
END_ORGANIZATION_BLOCK
)";

// The controller is absent until a test has downloaded its blocks and creates it. Editing and
// compiling need none, but advance() does.
class NewUser : public test::WindowTest {
protected:
    NewUser()
    {
        // The names that kBelt and kLine use, entered before any source is compiled. Belt.BeltData
        // in OB1 is thus FB5 called on DB5, and a test moves the barrier by setting I0.2.
        for (auto [name, address] : {std::pair{"Belt", "FB5"},
                                     {"BeltData", "DB5"},
                                     {"Start", "I0.0"},
                                     {"Stop", "I0.1"},
                                     {"Barrier", "I0.2"},
                                     {"Motor", "Q0.0"}})
            project.addSymbol(name, address);
        frame->resize(1024, 700);
    }

    // Requires that the controller exists. Time passes in whole steps of 10 ms, so 25 would become
    // 30.
    void advance(int64_t milliseconds)
    {
        for (int64_t passed = 0; passed < milliseconds; passed += 10) {
            controller->advance(10);
            // The window handles its events after each step, so it follows the controller as time
            // passes instead of meeting all the results at the end.
            settle();
        }
    }

    /// Opens the menu of the bar by a click, and clicks its entry; false when the entry is missing or disabled.
    bool click(const QString& menuName, const QString& entryName)
    {
        // Menu texts carry an ampersand before their access key, which the callers' names leave
        // out. The text is taken by value, so the action keeps its own.
        const auto plain = [](QString text) { return text.remove('&'); };
        QMenuBar* bar = frame->menuBar();
        for (QAction* top : bar->actions()) {
            if (plain(top->text()) != menuName)
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
            settle();
            QMenu* menu = top->menu();
            // An entry's state is read only now that its menu is open. A disabled entry is passed
            // over like a missing one, so ASSERT_TRUE on click() also checks that the command is
            // available.
            for (QAction* entry : menu->actions())
                if (plain(entry->text()) == entryName && entry->isEnabled()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
                    settle();
                    return true;
                }
            // An open popup would take the next click or key press, so it is closed before the
            // failure is reported.
            menu->close();
        }
        return false;
    }

    // The text must end with a newline: without one, find() gives npos, end + 1 wraps to 0 and the
    // loop starts over. Keys go to the focus proxy, the widget inside the editor that takes the
    // input.
    void type(CRaVizControl& editor, std::string_view text)
    {
        for (size_t start = 0; start < text.size();) {
            const size_t end = text.find('\n', start);
            QTest::keyClicks(editor.focusProxy(), QString::fromStdString(std::string(text.substr(start, end - start))));
            QTest::keyClick(editor.focusProxy(), Qt::Key_Return);
            // Home undoes any indentation that the editor gives the new line, so columns in the
            // editor match those in the text.
            QTest::keyClick(editor.focusProxy(), Qt::Key_Home);
            start = end + 1;
        }
        settle();
    }

    // The text beside the given line in the values pane, empty where the line has no values. Lines
    // count from 1, as for the caret.
    static std::string valuesOf(CRaVizControl& editor, int32_t line)
    {
        return host::fromWide(editor.GetDebugView().GetLineText(line));
    }

    std::optional<compif::InProcessController> controller;
};

TEST_F(NewUser, WritesMendsDownloadsAndStepsAConveyor)
{
    theSettings.SetDebugInfo(true);
    const HObject beltSource = addSource("belt", "");
    CMrvQuelleDoc& belt = open(beltSource);
    frame->mdiArea().activeSubWindow()->showMaximized();
    CRaVizControl& editor = editorOf(belt);
    type(editor, kBelt);

    // The first error, and the next one once it is mended: from the compile's heading, picked in the list, Next Error
    // puts the caret where each was found, once it has passed the block's own message, which has no line and comes
    // first.
    ASSERT_TRUE(click("File", "Compile"));
    // One mistake counts as two errors: the one found in the text and the block's own message.
    EXPECT_EQ(belt.messages().outcome().errors, 2);
    doubleClickMessage();
    ASSERT_TRUE(click("Edit", "Next Error"));
    ASSERT_TRUE(click("Edit", "Next Error"));
    EXPECT_EQ(editor.GetCaretPos(), (editor::Position{16, 1})) << "the END_VAR that follows the declaration";
    QTest::keyClick(editor.focusProxy(), Qt::Key_Up);
    QTest::keyClick(editor.focusProxy(), Qt::Key_End);
    QTest::keyClicks(editor.focusProxy(), ";");
    ASSERT_TRUE(click("File", "Compile"));
    // The count is 2 again, though for another mistake, so it is the caret below that proves the
    // first one mended.
    EXPECT_EQ(belt.messages().outcome().errors, 2);
    doubleClickMessage();
    ASSERT_TRUE(click("Edit", "Next Error"));
    ASSERT_TRUE(click("Edit", "Next Error"));
    EXPECT_EQ(editor.GetCaretPos(), (editor::Position{24, 44})) << "the INT given to the counter's word";
    QTest::keyClick(editor.focusProxy(), Qt::Key_End);
    // One Backspace for each of the seven characters at the end of the line, which leaves "CV := "
    // for the new ending.
    for (const char* gone = "boxes);"; *gone; ++gone)
        QTest::keyClick(editor.focusProxy(), Qt::Key_Backspace);
    QTest::keyClicks(editor.focusProxy(), "cv);");
    ASSERT_TRUE(click("File", "Compile"));
    EXPECT_EQ(belt.messages().outcome().errors, 0);
    ASSERT_TRUE(click("File", "Save"));

    CMrvQuelleDoc& line = openSource("");
    frame->mdiArea().activeSubWindow()->showMaximized();
    type(editorOf(line), kLine);
    ASSERT_TRUE(click("File", "Compile"));
    EXPECT_EQ(line.messages().outcome().errors, 0);
    ASSERT_TRUE(click("PLC", "Download"));
    test::WindowTest::shoot(*frame, "walk-downloaded");

    // The belt runs, and two boxes pass the barrier.
    controller.emplace(project.cpu);
    auto& service = controller->service();
    // The barrier starts TRUE while lastBox is still FALSE, so the first cycle counts box 1. The
    // FALSE below clears lastBox, and the next TRUE counts box 2. Each level lasts 50 ms, several
    // cycles, so none is missed.
    service.handle(0, {{"op", "set"}, {"values", {"I0.0=TRUE", "I0.2=TRUE"}}});
    service.handle(0, {{"op", "run"}});
    advance(50);
    service.handle(0, {{"op", "set"}, {"values", {"I0.2=FALSE"}}});
    advance(50);
    service.handle(0, {{"op", "set"}, {"values", {"I0.2=TRUE"}}});
    advance(50);

    // OB1's window was opened last and is the active one. The Debug commands act on the active
    // source, so the belt's window is brought forward first.
    for (QMdiSubWindow* window : frame->mdiArea().subWindowList())
        if (window->isAncestorOf(&editor))
            frame->mdiArea().setActiveSubWindow(window);
    settle();
    editor.SetCaretPos({23, 1});
    ASSERT_TRUE(click("Debug", "Monitor"));
    advance(300);
    // The assigned variable comes first, then the actual parameters. Both words hold the two
    // boxes, and box is TRUE because the barrier was left so. The comparison includes the double
    // blank before TRUE.
    EXPECT_EQ(valuesOf(editor, 24), "count = 16#0002, box =  TRUE, cv = 16#0002");
    test::WindowTest::shoot(*frame, "walk-monitoring");
    // The second click leaves monitoring, so that the breakpoint test starts from a source that is
    // not being watched.
    ASSERT_TRUE(click("Debug", "Monitor"));

    editor.SetCaretPos({23, 1});
    ASSERT_TRUE(click("Debug", "Set Breakpoint"));
    ASSERT_TRUE(click("Debug", "Breakpoints Active"));
    advance(100);
    EXPECT_EQ(belt.testSession().onlinePosition().firstLine, 23);
    EXPECT_EQ(frame->router().stateOf(command::kModePane).text, "HOLD");
    ASSERT_TRUE(click("Debug", "Next Statement"));
    advance(100);
    EXPECT_EQ(belt.testSession().onlinePosition().firstLine, 24);
    EXPECT_EQ(valuesOf(editor, 23), "lastBox =  TRUE, box =  TRUE");
    test::WindowTest::shoot(*frame, "walk-stepped");

    // The answer is set up before the click, since End Test at a halt asks a question and the
    // click does not return until it is answered.
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(click("Debug", "End Test"));
    advance(20);
    EXPECT_EQ(belt.testSession().testView(), nullptr);
    EXPECT_FALSE(editor.GetReadOnly());
}

// END_IF has no code of its own: a breakpoint there stands on the statement that runs next, and the halt, the caret,
// the marker and a step agree on it.
TEST_F(NewUser, ABreakpointOnEndIfHaltsWhereTheControllerStands)
{
    theSettings.SetDebugInfo(true);
    std::string mended(kBelt);
    mended.replace(mended.find("WORD\n"), 5, "WORD;\n");
    mended.replace(mended.find("CV := boxes"), 11, "CV := cv");
    CMrvQuelleDoc& belt = open(addSource("belt", mended));
    ASSERT_TRUE(click("File", "Compile"));
    ASSERT_EQ(belt.messages().outcome().errors, 0);
    openSource(kLine);
    ASSERT_TRUE(click("File", "Compile"));
    ASSERT_TRUE(click("PLC", "Download"));
    // Created after the download, from the project's CPU, as in the first test.
    controller.emplace(project.cpu);
    controller->service().handle(0, {{"op", "set"}, {"values", {"I0.0=TRUE", "I0.2=TRUE"}}});
    controller->service().handle(0, {{"op", "run"}});
    CRaVizControl& editor = editorOf(belt);
    for (QMdiSubWindow* window : frame->mdiArea().subWindowList())
        if (window->isAncestorOf(&editor))
            frame->mdiArea().setActiveSubWindow(window);
    settle();

    constexpr int kEndIf = 22;
    constexpr int kNext = kEndIf + 1;
    editor.SetCaretPos({kEndIf, 1});
    ASSERT_TRUE(click("Debug", "Set Breakpoint"));
    ASSERT_TRUE(click("Debug", "Breakpoints Active"));
    advance(100);
    TestSession& session = belt.testSession();
    EXPECT_EQ(session.onlinePosition().firstLine, kNext);
    // The caret was put on END_IF, so finding it one line further down shows that the halt moved
    // it.
    EXPECT_EQ(editor.GetCaretPos().line, kNext);
    ASSERT_EQ(session.GetBreakPointCount(), 1);
    EXPECT_EQ(session.GetBreakPoint(0, false)->GetLine(), kNext) << "the marker stands on it too";

    ASSERT_TRUE(click("Debug", "Next Statement"));
    advance(100);
    EXPECT_EQ(session.onlinePosition().firstLine, kNext + 1);
    EXPECT_EQ(valuesOf(editor, kNext), "lastBox =  TRUE, box =  TRUE") << "the step ran the line of the halt";
    // The line where the breakpoint was asked for shows nothing, as the step ran only the
    // statement after it.
    EXPECT_EQ(valuesOf(editor, kEndIf), "");
}

} // namespace
