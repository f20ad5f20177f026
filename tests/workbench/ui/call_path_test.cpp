// The dialog in which the user restricts the test of an FB or FC to one call environment.
#include "window_fixture.h"

#include "controls/calltree/call_tree.h"
#include "controls/editor/control.h"
#include "debugger/data/breakpoint.h"
#include "suite/compif/online_link.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/check_list_box.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/ui/breakpoint_page.h"
#include "workbench/source/ui/call_environment.h"
#include "workbench/source/ui/call_path_dialog.h"
#include "workbench/source/ui/source_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>
#include <fmt/format.h>
#include <gmock/gmock.h>

using namespace workbench;

namespace test {
namespace {

using testing::ElementsAre;

/// Answers a box with OK, keeping its text.
std::function<void(QDialog&)> keepingTheBoxText(std::vector<std::string>& told)
{
    // The returned function holds the vector by reference, so the vector must live until the last
    // box has been answered. It expects a QMessageBox, because it reads the text through that
    // cast.
    return [&told](QDialog& box) {
        told.push_back(qobject_cast<QMessageBox*>(&box)->text().toStdString());
        box.accept();
    };
}

/// Typed key by key; letters beyond ASCII come as the keyboard gives them, as text of an unnamed key.
void typeLetters(QLineEdit& field, const QString& letters)
{
    // Each letter goes through the field's own key handling, so it replaces a selection and obeys
    // the field's length limit as real typing does. The key code says nothing about the letter.
    // The field takes it from the event's text, which is how an umlaut gets through.
    for (const QChar letter : letters)
        QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

// FC1 is reached by two paths, OB1 > FB1 > FC1 and OB1 > FB2 > FC1, while FB1 and FB2 have one
// each. The tests rely on the line numbers: 2 and 3 lie in FC1, 8 is the call in FB1, 10 is the
// head of FB2 and 12 lies inside it. They rely on the block order too: index 0 is FC1, 1 is FB1
// and 2 is FB2. A line or block added here shifts those numbers.
constexpr std::string_view kTwoCallers = R"(FUNCTION FC1 : INT
BEGIN
  FC1 := 1;
END_FUNCTION
FUNCTION_BLOCK FB1
VAR_OUTPUT n : INT; END_VAR
BEGIN
  n := FC1();
END_FUNCTION_BLOCK
FUNCTION_BLOCK FB2
VAR_OUTPUT n : INT; END_VAR
BEGIN
  n := FC1();
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
VAR_TEMP info : ARRAY[0..19] OF BYTE; END_VAR
BEGIN
  FB1.DB1();
  FB2.DB2();
END_ORGANIZATION_BLOCK
)";

// Common ground for the tests of both dialogs: the compiled two-caller source, breakpoints at
// known lines and the way to a leaf of the tree. Some tests open a dialog by its command and
// answer it while it runs modally. Others construct it directly and press its buttons without
// running it.
class CallPath : public WindowTest {
protected:
    // The compile is checked with EXPECT because an ASSERT cannot stand in a function that returns
    // a value. A test goes on after a failed compile, with the failure recorded.
    CMrvQuelleDoc& compiled()
    {
        // This must be set before the compile, since it decides what the compile records. With it
        // on, the calls of FB1, FB2 and OB1 are kept even without reference data, and the tree of
        // callers is built from them.
        theSettings.SetDebugInfo(true);
        CMrvQuelleDoc& document = openSource(kTwoCallers);
        EXPECT_TRUE(run(command::kCompile));
        return document;
    }

    /// A breakpoint on line 3 of the compiled source, in FC1.
    CMrvBrkPointInfo* withABreakpointInFC1(CMrvQuelleDoc& document)
    {
        // The toggle acts on the caret's line, so the caret is placed first. Index 0 is the new
        // breakpoint as long as the session had none before. The tests check the returned pointer
        // before they use it.
        editorOf(document).SetCaretPos({3, 1});
        EXPECT_TRUE(run(command::kToggleBreakpoint));
        return document.testSession().GetBreakPoint(0, false);
    }

    /// Compiled, with a breakpoint in FC1 and then one in FB1.
    CMrvQuelleDoc& withTwoBreakpoints()
    {
        CMrvQuelleDoc& document = compiled();
        // The order fixes the indexes that the tests use afterwards: breakpoint 0 is the one in
        // FC1 and breakpoint 1 the one in FB1.
        for (const int32_t line : {3, 8}) {
            editorOf(document).SetCaretPos({line, 1});
            EXPECT_TRUE(run(command::kToggleBreakpoint));
        }
        return document;
    }

    /// The leaf under "OB1 <caller>", in the tree of the dialog's current row.
    static QTreeWidgetItem* leafVia(const controls::CKXXRefTree& tree, const QString& caller)
    {
        // The search looks under the first top-level entry, OB1 in this source, for the child
        // whose text is the caller, and returns that child's first entry. For FC1 and "FB2" that
        // is the FC1 entry at the end of OB1 > FB2 > FC1. Selecting this entry, not the caller
        // above it, chooses the path.
        for (int i = 0; i < tree.topLevelItem(0)->childCount(); ++i)
            if (QTreeWidgetItem* item = tree.topLevelItem(0)->child(i); item->text(0) == caller)
                return item->child(0);
        return nullptr;
    }
};

// The help of the modal dialog, which its Help button's letter opens as the button does, is a window over it on the
// dialog's own words, within reach while it runs, and stays when it closes.
TEST_F(CallPath, HelpStandsInFrontOfTheDialogOnItsTopic)
{
    CMrvQuelleDoc& document = compiled();
    editorOf(document).SetCaretPos({2, 1});
    HelpViewer* viewer = nullptr;
    answerDialogs({[&](QDialog& dialog) {
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        EXPECT_EQ(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->text(), "&Help");
        // A shortcut such as Alt+H is delivered to the active window, so the dialog is made active
        // before the key is sent.
        QApplication::setActiveWindow(&dialog);
        QCheckBox& pathBox = dynamic_cast<CMrvDlgAufrufpfad&>(dialog).editor().pathBox();
        pathBox.setFocus();
        QTest::keyClick(&pathBox, 'h', Qt::AltModifier);
        // The key clicks the button as a click seen, a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return HelpViewer::current() != nullptr; }));
        viewer = HelpViewer::current();
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_TRUE(viewer->isWindow());
        EXPECT_EQ(viewer->parentWidget(), &dialog);
        // The transient parent ties the two native windows together, which keeps the help above
        // the modal dialog instead of behind it.
        EXPECT_EQ(viewer->windowHandle()->transientParent(), dialog.windowHandle());
        EXPECT_EQ(viewer->page(), "testing_online.md");
        EXPECT_EQ(viewer->section(), "Call Environment and Test Environment");
        EXPECT_TRUE(viewer->browser().toPlainText().contains("Call Environment"));
        shoot(*viewer, "help_over_call_environment");
        // The dialog closes while the help is still open, which sets up the checks that follow the
        // command.
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kCallEnvironment));
    settle();
    ASSERT_EQ(HelpViewer::current(), viewer);
    EXPECT_TRUE(viewer->isVisible());
    // Qt deletes a widget's children along with it, so the help outlives the dialog by moving to
    // the main frame.
    EXPECT_EQ(viewer->parentWidget(), frame.get());
}

// Follows one chosen path the whole way: from the tree into the block's stored environment, on to
// the block info of the test session, back into a reopened dialog, and through a breakpoint test
// into monitoring.
TEST_F(CallPath, TheChosenChainRestrictsTheBlockAndIsShownAgain)
{
    CMrvQuelleDoc& document = compiled();
    editorOf(document).SetCaretPos({2, 1});
    ASSERT_TRUE(isEnabled(command::kCallEnvironment));
    // Checks the list and the tree, selects FC1 under FB2, switches the path on and presses OK.
    // The ASSERTs inside leave this lambda alone and not the test.
    const auto choose = [&](QDialog& shown) {
        auto& dialog = dynamic_cast<CMrvDlgAufrufpfad&>(shown);
        // OB1 is compiled as well but does not appear in the list, so the three rows match the
        // block indexes 0 to 2.
        ASSERT_EQ(dialog.list().count(), 3) << "FC1, FB1 and FB2";
        EXPECT_EQ(dialog.currentRow(), 0);
        controls::CKXXRefTree& tree = dialog.editor().tree();
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        QTreeWidgetItem* leaf = leafVia(tree, "FB2");
        ASSERT_NE(leaf, nullptr);
        // FC1 has two paths, so the leaf has to be selected by hand. Selecting it before the box
        // is clicked means that a path is already chosen when OK checks it.
        leaf->setSelected(true);
        dialog.editor().pathBox().click();
        // The check of the block's row follows the box in the editor: switching the path on there
        // checks row 0 too.
        EXPECT_TRUE(dialog.list().isChecked(0));
        shoot(dialog, "call_path");
        dialog.okButton().click();
    };
    answerDialogs({[&](QDialog& shown) {
        choose(shown);
        // If an ASSERT ended choose early, OK was not pressed and the dialog is still open.
        // Rejecting it lets the command return instead of waiting in the modal loop.
        if (shown.isVisible())
            shown.reject();
    }});
    ASSERT_TRUE(run(command::kCallEnvironment));

    const CallEnvironment& environment = document.compiler().blocks().GetBlocks()[0]->Environment;
    EXPECT_TRUE(environment.isPathUsed);
    ASSERT_EQ(environment.path.length, 3);
    // OB1, FB2 and FC1 give 1, 2, 1 and a length of 3. The chain reads the same from either end,
    // so this check does not show the direction. The array has a fourth slot, which stays 0.
    EXPECT_THAT(environment.path.numbers, ElementsAre(1, 2, 1, 0));
    // OK must reach the running side too: the block info of FC1 in the test session holds the same
    // path as the compiled block.
    const CBlkInfo* info = document.testSession().FindBlockInfo(1, TCSRV_FC);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->callPath, environment.path) << "the test uses it";

    // Reopened, the dialog shows the stored chain; Cancel keeps it.
    CMrvDlgAufrufpfad again(document, 0, 1,
                            static_cast<int32_t>(document.compiler().blocks().GetBlocks()[0]->GetObjectType()),
                            frame.get());
    const controls::CKXXRefTree& tree = again.editor().tree();
    int32_t number = 0, type = 0;
    std::string text;
    // The selection is the FC1 leaf, whose own number would be 1 by either path. Its parent tells
    // the paths apart, and 2 means FB2.
    tree.GetItemInfo(tree.GetParentItem(tree.model().selection()), number, type, text);
    EXPECT_EQ(number, 2);
    EXPECT_TRUE(again.editor().pathBox().isChecked());
    again.reject();
    EXPECT_EQ(document.compiler().blocks().GetBlocks()[0]->Environment, environment);

    // A breakpoint test gives the block infos its breakpoints' environments; monitoring takes the chosen one again.
    const compif::InProcessController controller(project.cpu);
    editorOf(document).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    // The two modes run one after the other on purpose. The breakpoint test comes first so that
    // monitoring has to put the block's chosen path back into the block info.
    ASSERT_TRUE(run(command::kBreakpointTest));
    ASSERT_TRUE(run(command::kMonitor));
    // The info is looked up again after the change of mode, so the check reads what the session
    // holds now and not through the earlier pointer.
    const CBlkInfo* monitored = document.testSession().FindBlockInfo(1, TCSRV_FC);
    ASSERT_NE(monitored, nullptr);
    EXPECT_EQ(monitored->callPath, environment.path);
}

// The callers stand by their numbers, not in the order in which they were compiled, so that a person finds the one
// to choose among many.
TEST_F(CallPath, TheTreeListsTheCallersByNumber)
{
    std::string text = "FUNCTION FC1 : INT\nBEGIN\n  FC1 := 1;\nEND_FUNCTION\n";
    for (const int number : {3, 1, 2})
        text += fmt::format("FUNCTION_BLOCK FB{}\nVAR_OUTPUT n : INT; END_VAR\nBEGIN\n  n := FC1();\n"
                            "END_FUNCTION_BLOCK\n",
                            number);
    text += "ORGANIZATION_BLOCK OB1\nVAR_TEMP info : ARRAY[0..19] OF BYTE; END_VAR\nBEGIN\n  FB1.DB1();\n"
            "  FB2.DB2();\n  FB3.DB3();\nEND_ORGANIZATION_BLOCK\n";
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(text);
    ASSERT_TRUE(run(command::kCompile));
    editorOf(document).SetCaretPos({2, 1});
    std::vector<std::string> rows;
    answerDialogs({[&](QDialog& shown) {
        const controls::CKXXRefTree& tree = dynamic_cast<CMrvDlgAufrufpfad&>(shown).editor().tree();
        // Two levels are read, the organization block and the callers under it, and each pair
        // becomes one row such as "OB1 FB1". The FC1 entries below them are left out, since they
        // look alike under each caller.
        for (int top = 0; top < tree.topLevelItemCount(); ++top) {
            const QTreeWidgetItem* caller = tree.topLevelItem(top);
            for (int i = 0; i < caller->childCount(); ++i)
                rows.push_back(caller->text(0).toStdString() + " " + caller->child(i)->text(0).toStdString());
        }
        shown.reject();
    }});
    ASSERT_TRUE(run(command::kCallEnvironment));
    EXPECT_THAT(rows, ElementsAre("OB1 FB1", "OB1 FB2", "OB1 FB3"));
}

// A compile with neither reference data nor debug information takes the calls of its blocks out of the reference
// data: its output says so with the way to keep them, and the dialog, whose tree then misses those callers, says why.
TEST_F(CallPath, ACompileThatTakesTheCallsOutSaysSoAndTheDialogSaysWhyCallersAreMissing)
{
    // Each case compiles the same source twice. debugBefore is the debug setting of the first
    // compile, which runs without reference data. xrefAfter is the reference data setting of the
    // second, which runs without debug information. The other fields are the expected last output
    // line and the callers left in the tree.
    struct Case {
        const char* name;
        bool debugBefore;
        bool xrefAfter;
        std::string lastLine;
        std::vector<std::string> callers;
    };
    const std::string withoutDebug = "FC1, FB1, FB2 and OB1 are stored without the debug information that they had, "
                                     "so they cannot be tested: to test them, turn \"Create debug information\" on "
                                     "(Options > Customize, Compiler page) and compile again before you download them.";
    // In the first case neither compile records calls, so nothing is lost and the plain count ends
    // the output. In the second the debug information goes but the reference data keeps the calls.
    // In the third both are off after calls had been recorded, so they are taken out and the
    // output names FB1, FB2 and OB1. FC1 is not among them, as it calls nothing.
    const Case cases[] = {
        {"no calls recorded before", false, false, "0 error(s), 0 warning(s)", {}},
        {"kept by the reference data", true, true, withoutDebug, {"FB1", "FB2"}},
        {"taken out",
         true,
         false,
         "FB1, FB2 and OB1 are stored without their calls in the reference data, so Debug > Call Environment no "
         "longer shows them as callers: to keep their calls, turn \"Create reference data\" on (Options > Customize, "
         "Application page) and compile again.",
         {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // The two flags add up to a different number in each case, 0, 2 and 1, so each gets a
        // source name of its own. A case added with a sum already in use would share a name with
        // another.
        CMrvQuelleDoc& document = openSource(kTwoCallers, fmt::format("callers{}", each.debugBefore + each.xrefAfter));
        // The first compile sets the starting state. With reference data off, the debug setting
        // alone decides whether the calls are recorded.
        theSettings.SetDebugInfo(each.debugBefore);
        theSettings.SetXref(false);
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        // Both settings change before the second compile, which then works on blocks that the
        // first has already stored. What it takes away from them is what the output reports.
        theSettings.SetDebugInfo(false);
        theSettings.SetXref(each.xrefAfter);
        // The answer is given again for this compile, since the one above belonged to the first.
        answerDialogs({answerYesToAll});
        ASSERT_TRUE(run(command::kCompile));
        settle();
        EXPECT_EQ(lastOutputLine(), each.lastLine);
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), each.lastLine);

        editorOf(document).SetCaretPos({2, 1});
        std::vector<std::string> callers;
        std::string note;
        answerDialogs({[&](QDialog& shown) {
            const CallEnvironmentEditor& editor = dynamic_cast<CMrvDlgAufrufpfad&>(shown).editor();
            const controls::CKXXRefTree& tree = editor.tree();
            // With no callers recorded, these loops add nothing, whether the tree has no top entry
            // or one without children. The expected list is empty in both cases.
            for (int top = 0; top < tree.topLevelItemCount(); ++top)
                for (int i = 0; i < tree.topLevelItem(top)->childCount(); ++i)
                    callers.push_back(tree.topLevelItem(top)->child(i)->text(0).toStdString());
            // The note is recognized by two of its words and has to be visible. If several labels
            // matched, the last one found would be kept, and the comparison with the full text
            // would show it.
            for (const QLabel* label : shown.findChildren<QLabel*>())
                if (label->isVisible() && label->text().contains("reference data"))
                    note = label->text().toStdString();
            shoot(shown, "call_path_without_callers");
            shown.reject();
        }});
        ASSERT_TRUE(run(command::kCallEnvironment));
        EXPECT_EQ(callers, each.callers);
        // The same note is expected in all three cases, also where FB1 and FB2 are listed: it
        // explains the rule and does not depend on a caller being missing.
        EXPECT_EQ(note, "The tree shows the callers whose last compile kept their calls in the reference data, with "
                        "\"Create reference data\" (Options > Customize, Application page) or \"Create debug "
                        "information\" (Compiler page) on; a caller compiled with neither is missing until it is "
                        "compiled so again.");
        // The source is closed before the next case opens its own, so its document and caret play
        // no part there.
        ASSERT_TRUE(run(command::kFileClose));
    }
}

// Show Block works on the dialog's current row and not on the caret. The dialog is therefore
// opened for no particular block, and FB2 is picked in the list.
TEST_F(CallPath, ShowBlockGoesToTheBlockOfTheLineAndMarksIt)
{
    CMrvQuelleDoc& document = compiled();
    CMrvDlgAufrufpfad dialog(document, -1, 0, 0, frame.get());
    dialog.list().setCurrentRow(2);
    // The button is found by its text, which includes the "&" of its underlined letter, so a
    // change of that letter in the dialog has to be made here too.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "&Show Block")
            button->click();
    }
    // The head of FB2 is the tenth line of the source. The caret moves there, and the same line is
    // marked in the view.
    EXPECT_EQ(editorOf(document).GetCaretPos().line, 10) << "FB2";
    EXPECT_EQ(viewOf(document).markedLine(), 10);
}

// A condition number is either empty, which counts as 0, or from 1 to 65535. This tries values
// just outside that range and one that is no number, and then an empty field beside a valid one.
TEST_F(CallPath, BadConditionNumbersAreRefused)
{
    CMrvQuelleDoc& document = compiled();
    CMrvDlgAufrufpfad dialog(document, 0, 1, 0, frame.get());
    dialog.editor().conditionBox().click();
    EXPECT_TRUE(dialog.editor().globalDbField().isEnabled());
    // 0 and 65536 lie directly beside the ends of the range. "12a" starts with digits, so it is
    // refused only if the whole text is read as a number.
    for (const char* bad : {"0", "65536", "12a"}) {
        // The titles are cleared in each turn, so ElementsAre shows that this value raised exactly
        // one box.
        dialogTitles.clear();
        dialog.editor().globalDbField().setText(bad);
        // The instance number is valid, so the one box can come from the global field alone.
        dialog.editor().instanceDbField().setText("7");
        dialog.editor().storeCondition();
        EXPECT_THAT(dialogTitles, ElementsAre("Call Environment")) << bad;
        // The refused text is removed from its field instead of being left there.
        EXPECT_EQ(dialog.editor().globalDbField().text(), "") << bad;
    }
    dialogTitles.clear();
    dialog.editor().globalDbField().setText("");
    // The instance field still holds 7 from the last turn of the loop, and one number is enough
    // for a condition. OK therefore passes without a box and stores 0 for the global and 7 for the
    // instance data block.
    dialog.okButton().click();
    EXPECT_THAT(dialogTitles, testing::IsEmpty()) << "an empty field is 0";

    const CallEnvironment& environment = document.compiler().blocks().GetBlocks()[0]->Environment;
    EXPECT_TRUE(environment.isConditionUsed);
    EXPECT_EQ(environment.condition, (TriggerCondition{0, 7}));
}

// A number typed over the stored one stays in its field when the call path is switched on afterwards, and OK stores
// it.
TEST_F(CallPath, ANumberTypedInTheConditionStaysWhenTheCallPathIsSwitchedOn)
{
    CMrvQuelleDoc& document = compiled();
    // This refers to the stored environment of FC1 itself. It is filled before the dialog is
    // constructed, which reads it then, and read again after OK to see what was written back.
    CallEnvironment& stored = document.compiler().blocks().GetBlocks()[0]->Environment;
    stored.isConditionUsed = true;
    stored.condition = {5, 0};
    CMrvDlgAufrufpfad dialog(document, 0, 1, 0, frame.get());
    CallEnvironmentEditor& editor = dialog.editor();
    ASSERT_EQ(editor.globalDbField().text(), "5");
    // With the old text selected, the typed 7 replaces the 5. Without the selection the two digits
    // would stand together as one number.
    editor.globalDbField().selectAll();
    typeLetters(editor.globalDbField(), QStringLiteral("7"));
    typeLetters(editor.instanceDbField(), QStringLiteral("9"));
    // Switching the path on changes the editor while the fields hold numbers that are not stored
    // yet. If the fields were filled from the stored condition at this point, they would fall back
    // to 5 and to nothing.
    editor.pathBox().click();
    EXPECT_EQ(editor.globalDbField().text(), "7");
    EXPECT_EQ(editor.instanceDbField().text(), "9");
    QTreeWidgetItem* leaf = leafVia(editor.tree(), "FB2");
    ASSERT_NE(leaf, nullptr);
    // FC1 has two callers, so the tree does not pick one. Without this selection OK would refuse
    // the checked path and store nothing.
    leaf->setSelected(true);
    dialog.okButton().click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(stored.isPathUsed);
    EXPECT_EQ(stored.condition, (TriggerCondition{7, 9}));
}

// A path of the block alone is no path: OK refuses a checked one, by the box or by the block's line, with the words
// that say what to click, and stores it only once the path is unchecked.
TEST_F(CallPath, TheCallPathDialogRefusesACheckedCallPathWithNoneChosen)
{
    CMrvQuelleDoc& document = compiled();
    editorOf(document).SetCaretPos({2, 1});
    for (const bool byTheLine : {false, true}) {
        SCOPED_TRACE(byTheLine ? "the block's line checked" : "Use the call path checked");
        // The environment is emptied for each turn, so that the second does not start from what
        // the first one stored.
        document.compiler().blocks().GetBlocks()[0]->Environment = {};
        std::vector<std::string> told;
        bool stillOpen = false;
        answerDialogs({[&](QDialog& shown) {
                           auto& dialog = dynamic_cast<CMrvDlgAufrufpfad&>(shown);
                           if (byTheLine)
                               dialog.list().setChecked(0, true);
                           else
                               dialog.editor().pathBox().click();
                           // OK opens the refusal box, which the second answer closes, before this
                           // call returns. The line after it can therefore see whether the dialog
                           // stayed open.
                           dialog.okButton().click();
                           stillOpen = dialog.isVisible();
                           EXPECT_EQ(dialog.currentRow(), 0);
                           // The same click serves both turns. Where the row was checked, the box
                           // had followed it and was on, so the click switches the path off there
                           // too.
                           dialog.editor().pathBox().click();
                           EXPECT_FALSE(dialog.editor().pathBox().isChecked());
                           dialog.okButton().click();
                           // This is a way out for a failing run: if OK were refused again, the
                           // dialog would stay open and the command would not return.
                           if (dialog.isVisible())
                               dialog.reject();
                       },
                       keepingTheBoxText(told)});
        ASSERT_TRUE(run(command::kCallEnvironment));
        // One text proves two things: the first OK was refused with these words, and the second,
        // with the path unchecked, raised no box.
        EXPECT_THAT(told, ElementsAre("The call environment of FC1 is to keep to a call path, but none is chosen: in "
                                      "the tree, click FC1 at the end of the path that it is to keep to, or uncheck "
                                      "Use the call path."));
        EXPECT_TRUE(stillOpen);
        const CallEnvironment& environment = document.compiler().blocks().GetBlocks()[0]->Environment;
        EXPECT_FALSE(environment.isPathUsed);
        EXPECT_EQ(environment.path.length, 0);
    }
}

// FB2 has one caller: a call path switched on, by its box or by the block's line, takes the tree's only path, shown
// selected, and OK stores it without a refusal. FC1, which two callers reach, still waits for a click in the tree.
TEST_F(CallPath, ACallPathSwitchedOnTakesTheOnlyPathThatTheTreeHolds)
{
    CMrvQuelleDoc& document = compiled();
    editorOf(document).SetCaretPos({12, 1});
    constexpr int kFb2Row = 2;
    for (const bool byTheLine : {false, true}) {
        SCOPED_TRACE(byTheLine ? "the block's line checked" : "Use the call path checked");
        // All blocks are reset, so the path that the first turn stored for FB2 cannot be what the
        // second turn shows as selected.
        for (const auto& block : document.compiler().blocks().GetBlocks())
            block->Environment = {};
        std::vector<std::string> told;
        QString selected;
        bool closed = false;
        answerDialogs({[&](QDialog& shown) {
                           auto& dialog = dynamic_cast<CMrvDlgAufrufpfad&>(shown);
                           ASSERT_EQ(dialog.currentRow(), kFb2Row);
                           if (byTheLine) {
                               dialog.list().setChecked(kFb2Row, true);
                               dialog.editor().conditionBox().click();
                           } else {
                               dialog.editor().pathBox().click();
                           }
                           // Exactly one selected entry with a parent counts. In any other case
                           // the text stays empty and the comparison below fails. For FB2 it reads
                           // "OB1 > FB2".
                           const QList<QTreeWidgetItem*> items = dialog.editor().tree().selectedItems();
                           if (items.size() == 1 && items[0]->parent())
                               selected = items[0]->parent()->text(0) + " > " + items[0]->text(0);
                           dialog.okButton().click();
                           closed = !dialog.isVisible();
                           if (!closed)
                               dialog.reject();
                       },
                       keepingTheBoxText(told)});
        ASSERT_TRUE(run(command::kCallEnvironment));
        EXPECT_THAT(told, testing::IsEmpty());
        EXPECT_TRUE(closed);
        EXPECT_EQ(selected.toStdString(), "OB1 > FB2");
        const CallEnvironment& environment = document.compiler().blocks().GetBlocks()[kFb2Row]->Environment;
        EXPECT_TRUE(environment.isPathUsed);
        // The path counts the block itself: OB1 and FB2 make 2, where FC1 through FB2 makes 3.
        EXPECT_EQ(environment.path.length, 2);
    }
}

// The page works on a copy of the breakpoints of several sources. Three pages are opened in turn:
// the first is cancelled, the second confirmed with Return, and the third empties its list without
// OK. After that the menu command shows the page in its sheet.
TEST_F(CallPath, TheBreakpointPageListsEverySourceAndAppliesOnlyOnOk)
{
    CMrvQuelleDoc& first = withTwoBreakpoints();
    CMrvQuelleDoc& second = openSource("FUNCTION FC7 : INT\nBEGIN\n  FC7 := 7;\nEND_FUNCTION\n", "second");
    ASSERT_TRUE(run(command::kCompile));
    editorOf(second).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    CMrvBrkPointInfo* inFc1 = first.testSession().GetBreakPoint(0, false);
    CMrvBrkPointInfo* inFb1 = first.testSession().GetBreakPoint(1, false);
    ASSERT_NE(inFb1, nullptr);

    // The order of the documents gives the order of the rows: FC1 and FB1 of the first source,
    // then FC7 of the second.
    const std::vector<CMrvQuelleDoc*> both{&first, &second};
    {
        CMrvDlgBrkpCode page(both, frame.get());
        ASSERT_EQ(page.list().count(), 3);
        EXPECT_TRUE(page.list().item(0)->text().startsWith("FC1 \t3"));
        EXPECT_TRUE(page.list().item(2)->text().startsWith("FC7 \t3"));
        // One entry is switched off and one deleted before Cancel, so that both kinds of change
        // are shown to stay in the page.
        page.list().setChecked(0, false);
        page.deleteButton().click();
        page.reject();
    }
    EXPECT_TRUE(inFc1->IsActive()) << "Cancel changes nothing";
    EXPECT_EQ(first.testSession().GetBreakPointCount(), 2);

    CMrvDlgBrkpCode page(both, frame.get());
    page.list().setChecked(0, false);
    // Delete acts on the current row, here FB1's, and not on the unchecked one. FC7 then moves up
    // from row 2 to row 1, while row 0 must keep its unchecked state.
    page.list().setCurrentRow(1);
    page.deleteButton().click();
    ASSERT_EQ(page.list().count(), 2);
    EXPECT_TRUE(page.list().item(1)->text().startsWith("FC7"));
    EXPECT_FALSE(page.list().isChecked(0)) << "the check stays with its row";
    shoot(page, "breakpoints");
    // As in every sheet without an Apply button, OK stands beside Cancel.
    page.show();
    // The positions are measured next, and they are settled once the page has been shown and its
    // events handled.
    QApplication::processEvents();
    const QPushButton* cancel = page.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    // Both edges are converted to the page's coordinates, since each button reports its position
    // relative to its own parent. OK's right edge must lie in the right half, not past Cancel's
    // left edge and less than 24 pixels from it.
    const int okRight = page.okButton().mapTo(&page, QPoint(page.okButton().width(), 0)).x();
    const int cancelLeft = cancel->mapTo(&page, QPoint(0, 0)).x();
    EXPECT_GT(okRight, page.width() / 2);
    EXPECT_LE(okRight, cancelLeft);
    EXPECT_LT(cancelLeft - okRight, 24) << "a gap stands between OK and Cancel";
    QTest::keyClick(&page, Qt::Key_Return);
    EXPECT_EQ(page.result(), QDialog::Accepted) << "Return presses OK";
    EXPECT_TRUE(inFc1->IsInActive());
    // The first source had two breakpoints, so without FB1's there is none at index 1. OK has
    // removed that breakpoint, and inFb1 must not be used from here on.
    EXPECT_EQ(first.testSession().GetBreakPoint(1, false), nullptr) << "FB1's is deleted";

    CMrvDlgBrkpCode last(both, frame.get());
    last.deleteAllButton().click();
    EXPECT_EQ(last.list().count(), 0);
    EXPECT_FALSE(last.deleteButton().isEnabled());
    // OK stays available on an empty list, because confirming it is how the deletion of the last
    // breakpoints takes effect.
    EXPECT_TRUE(last.okButton().isEnabled());

    // Debug > Edit Breakpoints shows the page as the one tab of its sheet, with OK, Cancel and Help and no Apply.
    dialogTitles.clear();
    QStringList tabs;
    QStringList buttons;
    answerDialogs({[&](QDialog& sheet) {
        const QTabWidget* pages = sheet.findChild<QTabWidget*>();
        for (int page = 0; pages && page < pages->count(); ++page)
            tabs << pages->tabText(page);
        // Buttons inside the tabs belong to the page, such as Delete. Those outside belong to the
        // sheet, and these alone are collected, without the "&" of their underlined letters.
        for (const QPushButton* button : sheet.findChildren<QPushButton*>()) {
            if (!pages || !pages->isAncestorOf(button))
                buttons << button->text().remove('&');
        }
        shoot(sheet, "breakpoint_sheet");
        sheet.reject();
    }});
    QMenuBar& bar = *frame->menuBar();
    QAction* debug = actionTitled(bar, "&Debug");
    ASSERT_NE(debug, nullptr);
    // The command is reached by clicks at the places where the menus draw their entries, so this
    // also covers the way through the menu and not just the command itself.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(debug).center());
    QAction* edit = actionTitled(*debug->menu(), "Edit Brea&kpoints...");
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(debug->menu(), Qt::LeftButton, {}, debug->menu()->actionGeometry(edit).center());
    settle();
    EXPECT_THAT(dialogTitles, ElementsAre("Debug"));
    EXPECT_THAT(tabs, ElementsAre("Code Breakpoints"));
    EXPECT_THAT(buttons, testing::UnorderedElementsAre("OK", "Cancel", "Help"));
}

// Once its last entry is deleted the page edits no breakpoint: nothing of a deleted one's environment stays in sight,
// and what is clicked there goes nowhere.
TEST_F(CallPath, TheBreakpointPageShowsNoEnvironmentOnceItsLastEntryIsDeleted)
{
    CMrvQuelleDoc& document = withTwoBreakpoints();
    // Both breakpoints get the same visible environment, so anything left on the page after the
    // deletion would show as a check or a 3.
    for (int32_t i = 0; i < 2; ++i) {
        CallEnvironment& environment = document.testSession().GetBreakPoint(i, false)->environment;
        environment.isPathUsed = environment.isConditionUsed = true;
        environment.condition = {3, 4};
    }
    const std::vector<CMrvQuelleDoc*> one{&document};
    // Each turn ends with Cancel, so both breakpoints are still there when the next turn opens its
    // page.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "Delete All" : "Delete, twice");
        CMrvDlgBrkpCode page(one, frame.get());
        const CallEnvironmentEditor& editor = page.editor();
        ASSERT_EQ(editor.globalDbField().text(), "3");
        if (all) {
            page.deleteAllButton().click();
        } else {
            page.deleteButton().click();
            // After the first Delete the other breakpoint becomes the current one, and its
            // environment is shown. The editor is cleared once no entry is left, not after each
            // deletion.
            EXPECT_EQ(editor.globalDbField().text(), "3") << "the second breakpoint's own";
            page.deleteButton().click();
        }
        ASSERT_EQ(page.list().count(), 0);
        EXPECT_FALSE(editor.pathBox().isChecked());
        EXPECT_FALSE(editor.conditionBox().isChecked());
        EXPECT_EQ(editor.globalDbField().text(), "");
        EXPECT_FALSE(editor.globalDbField().isEnabled());
        EXPECT_EQ(editor.tree().topLevelItemCount(), 0);
        // The box is clicked once more on the empty page and has to stay unchecked, as there is no
        // breakpoint to take the change.
        editor.pathBox().click();
        EXPECT_FALSE(editor.pathBox().isChecked());
        if (all)
            shoot(page, "breakpoints_all_deleted");
        page.reject();
    }
}

// OK switches a checked breakpoint on, and on and changed where a call path was or is set, even one just cleared. A
// checked path without a chosen caller is refused at OK; unchecked again, it leaves the breakpoint as it was.
TEST_F(CallPath, TheBreakpointPageMarksABreakpointChangedWhoseEnvironmentWasOrIsSet)
{
    CMrvQuelleDoc& document = withTwoBreakpoints();
    CMrvBrkPointInfo* inFc1 = document.testSession().GetBreakPoint(0, false);
    CMrvBrkPointInfo* inFb1 = document.testSession().GetBreakPoint(1, false);
    ASSERT_NE(inFb1, nullptr);
    // FB1's breakpoint starts with a path in use, which makes the page show its box checked. A
    // length is enough here, as the test does not read the blocks of the path.
    inFb1->environment.isPathUsed = true;
    inFb1->environment.path.length = 2;

    const std::vector<CMrvQuelleDoc*> one{&document};
    CMrvDlgBrkpCode page(one, frame.get());
    ASSERT_EQ(page.list().count(), 2);
    // FB1's path is cleared first, and then the current row changes. The page has to keep that
    // change for row 1 while row 0 is edited, through the refused OK and up to the accepted one.
    page.list().setCurrentRow(1);
    ASSERT_TRUE(page.editor().pathBox().isChecked());
    page.editor().pathBox().click();
    // FC1 has two callers, so its tree leaves the path to be chosen.
    page.list().setCurrentRow(0);
    page.editor().pathBox().click();
    dialogTitles.clear();
    answerDialogs({[](QDialog& box) { box.accept(); }});
    // FC1's path is checked with no caller chosen, so this OK is refused and nothing is stored for
    // either breakpoint yet.
    page.okButton().click();
    EXPECT_THAT(dialogTitles, ElementsAre("Call Environment"));
    EXPECT_NE(page.result(), QDialog::Accepted);
    page.editor().pathBox().click();
    page.okButton().click();
    ASSERT_EQ(page.result(), QDialog::Accepted);
    // FB1's breakpoint counts as changed because a path was in use before, although none is now.
    // FC1's had none before and has none after, so it is just active.
    EXPECT_TRUE(inFb1->IsActiveandChanged()) << "its path was cleared";
    EXPECT_FALSE(inFb1->environment.isPathUsed);
    EXPECT_TRUE(inFc1->IsActive()) << "no caller was chosen";
    EXPECT_FALSE(inFc1->environment.isPathUsed);
}

// The tree chooses a path by the block's own entry at its end. Debug > Edit Breakpoints with the call path checked
// and nothing clicked, or a caller's entry clicked, is refused at OK with a word that names the entry to click, over
// the page that stays open; with the block's entry under FB2 clicked OK keeps that path, and the page shows it again
// when it is opened anew.
TEST_F(CallPath, TheBreakpointPageRefusesACheckedCallPathWithNoneChosen)
{
    CMrvQuelleDoc& document = compiled();
    CMrvBrkPointInfo* breakpoint = withABreakpointInFC1(document);
    ASSERT_NE(breakpoint, nullptr);
    // A real mouse click on the tree is used instead of setting the selection. The item's
    // rectangle is given in the viewport's coordinates, so the click goes to the viewport. The
    // ASSERT leaves this lambda alone.
    const auto click = [](controls::CKXXRefTree& tree, QTreeWidgetItem* item) {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    };
    for (const bool clicksTheCaller : {false, true}) {
        SCOPED_TRACE(clicksTheCaller ? "the caller FB2 clicked" : "nothing clicked");
        // The breakpoint gets an empty environment for each turn, or the second would open with
        // the path that the first one stored.
        breakpoint->environment = {};
        std::vector<std::string> told;
        bool stillOpen = false;
        answerDialogs({[&](QDialog& dialog) {
                           auto& page = dynamic_cast<CMrvDlgBrkpCode&>(dialog);
                           controls::CKXXRefTree& tree = page.editor().tree();
                           page.editor().pathBox().click();
                           // The parent of FC1's leaf is the entry of FB2. Clicking it selects
                           // something in the tree, but not the end of a path, so OK must treat it
                           // like no choice at all.
                           if (clicksTheCaller)
                               click(tree, leafVia(tree, "FB2")->parent());
                           page.okButton().click();
                           stillOpen = page.isVisible();
                           shoot(page, "breakpoint_page_no_path_chosen");
                           // The page is still open after the refusal, with its path box checked,
                           // so a click on the right entry and a second OK are enough.
                           click(tree, leafVia(tree, "FB2"));
                           page.okButton().click();
                       },
                       keepingTheBoxText(told)});
        ASSERT_TRUE(run(command::kEditBreakpoints));
        EXPECT_THAT(told, ElementsAre("The breakpoint on line 3 in FC1 is to keep to a call path, but none is chosen: "
                                      "in the tree, click FC1 at the end of the path that it is to keep to, or "
                                      "uncheck Use the call path."));
        EXPECT_TRUE(stillOpen);

        bool checked = false;
        int32_t caller = 0;
        answerDialogs({[&](QDialog& dialog) {
            auto& page = dynamic_cast<CMrvDlgBrkpCode&>(dialog);
            const controls::CKXXRefTree& tree = page.editor().tree();
            checked = page.editor().pathBox().isChecked();
            int32_t type = 0;
            std::string text;
            // The leaf is FC1 by either path, so the number of its parent is read: 2 stands for
            // the path through FB2.
            tree.GetItemInfo(tree.GetParentItem(tree.model().selection()), caller, type, text);
            page.reject();
        }});
        ASSERT_TRUE(run(command::kEditBreakpoints));
        EXPECT_TRUE(checked) << "the path is kept";
        EXPECT_EQ(caller, 2) << "through FB2";
        EXPECT_TRUE(breakpoint->environment.isPathUsed);
        // OB1, FB2 and FC1 make a path of three blocks.
        EXPECT_EQ(breakpoint->environment.path.length, 3);
    }
}

// A checked condition with both fields empty names no data block: both dialogs refuse OK with the words that say what
// to type, over the dialog that stays open with the focus in the first field, and take the number once it is typed.
TEST_F(CallPath, BothDialogsRefuseACheckedConditionThatNamesNoDataBlock)
{
    CMrvQuelleDoc& document = compiled();
    CMrvBrkPointInfo* breakpoint = withABreakpointInFC1(document);
    ASSERT_NE(breakpoint, nullptr);
    // The block's environment and the breakpoint's are separate. Each dialog stores into its own,
    // so the cases below refer to both.
    CallEnvironment& ofTheBlock = document.compiler().blocks().GetBlocks()[0]->Environment;
    struct Case {
        const char* name;
        CommandId command;
        // This is a reference, so the checks after the command read what OK has just stored and
        // not a copy from before.
        CallEnvironment& stored;
        std::string said;
    };
    const Case cases[] = {
        {"Edit Breakpoints", command::kEditBreakpoints, breakpoint->environment,
         "The breakpoint on line 3 in FC1 is to keep to a condition, but it names no data block: type the number of "
         "the global or the instance data block that is to be open, or uncheck Use the condition."},
        {"Call Environment", command::kCallEnvironment, ofTheBlock,
         "The call environment of FC1 is to keep to a condition, but it names no data block: type the number of the "
         "global or the instance data block that is to be open, or uncheck Use the condition."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::vector<std::string> told;
        bool stillOpen = false;
        bool focusInTheField = false;
        answerDialogs({[&](QDialog& dialog) {
                           // The two dialogs have different classes but share the type of their
                           // editor, so after this choice one set of steps serves both.
                           workbench::CallEnvironmentEditor& editor =
                               each.command == command::kEditBreakpoints
                                   ? dynamic_cast<CMrvDlgBrkpCode&>(dialog).editor()
                                   : dynamic_cast<CMrvDlgAufrufpfad&>(dialog).editor();
                           QPushButton& ok = each.command == command::kEditBreakpoints
                                                 ? dynamic_cast<CMrvDlgBrkpCode&>(dialog).okButton()
                                                 : dynamic_cast<CMrvDlgAufrufpfad&>(dialog).okButton();
                           editor.conditionBox().click();
                           ok.click();
                           stillOpen = dialog.isVisible();
                           // The focus is read before any field is changed, so it shows where the
                           // refusal itself put it: in the global field, the first of the two.
                           focusInTheField = dialog.focusWidget() == &editor.globalDbField();
                           // One number is enough to name a data block. The global field stays
                           // empty and is stored as 0, which gives the condition 0 and 5.
                           editor.instanceDbField().setText("5");
                           ok.click();
                           if (dialog.isVisible())
                               dialog.reject();
                       },
                       keepingTheBoxText(told)});
        ASSERT_TRUE(run(each.command));
        EXPECT_THAT(told, ElementsAre(each.said));
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(focusInTheField);
        EXPECT_TRUE(each.stored.isConditionUsed);
        EXPECT_EQ(each.stored.condition, (TriggerCondition{0, 5}));
    }
}

// Tab goes through the breakpoint page and the call path dialog as they read: the call path's box, its tree, the
// condition and its fields, then the dialog's buttons, and round to the top again.
TEST_F(CallPath, TabGoesThroughTheEnvironmentDialogsAsTheyRead)
{
    CMrvQuelleDoc& document = compiled();
    editorOf(document).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    // Each list begins and ends with the path box, which shows that the round closes. The call
    // path dialog has 11 names, reached with 10 presses of Tab, and the breakpoint page has 14,
    // reached with 13.
    const struct {
        const char* name;
        CommandId command;
        std::vector<std::string> order;
    } cases[] = {{"call path dialog",
                  command::kCallEnvironment,
                  {"Use the call path", "tree", "Use the condition", "global", "instance", "OK", "Cancel", "Help",
                   "list", "Show Block", "Use the call path"}},
                 {"breakpoint page",
                  command::kEditBreakpoints,
                  {"Use the call path", "tree", "Use the condition", "global", "instance", "OK", "Cancel", "Help",
                   "tab", "list", "Go To", "Delete", "Delete All", "Use the call path"}}};
    for (const auto& [name, command, expected] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> order;
        answerDialogs({[&](QDialog& dialog) {
            // A null pointer here means the other dialog, so this cast also decides which class
            // the editor is taken from.
            auto* page = dynamic_cast<CMrvDlgBrkpCode*>(&dialog);
            const CallEnvironmentEditor& editor =
                page ? page->editor() : dynamic_cast<CMrvDlgAufrufpfad&>(dialog).editor();
            const auto nameOf = [&](const QWidget* widget) -> std::string {
                // The check boxes are abstract buttons as well, so this branch names them by their
                // text together with the push buttons. The remaining widgets have no such text and
                // are told apart by identity or type.
                if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                    return button->text().remove('&').toStdString();
                if (widget == &editor.tree())
                    return "tree";
                if (widget == &editor.globalDbField())
                    return "global";
                if (widget == &editor.instanceDbField())
                    return "instance";
                if (qobject_cast<const QTabBar*>(widget))
                    return "tab";
                if (dynamic_cast<const CMRVCheckListbox*>(widget))
                    return "list";
                // An unexpected stop in the round appears under its class name, so a failed
                // comparison shows which widget took the focus.
                return widget ? widget->metaObject()->className() : "none";
            };
            dialog.show();
            dialog.activateWindow();
            // QApplication::focusWidget() gives the widget of the active window, so no key is sent
            // until the dialog is active.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
            // Both boxes checked, so that the condition's fields take the focus too.
            editor.pathBox().click();
            editor.conditionBox().click();
            // Clicking the boxes may have moved the focus, so it is set to the starting point
            // before the first name is taken.
            editor.pathBox().setFocus();
            order.push_back(nameOf(QApplication::focusWidget()));
            // The first name is already recorded, so the loop starts at 1 and presses Tab once for
            // each of the others.
            for (size_t step = 1; step < expected.size(); ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                order.push_back(nameOf(QApplication::focusWidget()));
            }
            dialog.reject();
        }});
        ASSERT_TRUE(run(command));
        EXPECT_EQ(order, expected);
    }
}

// A refused number leaves the page open, with everything else that was typed, until it is mended or cancelled.
TEST_F(CallPath, OkOnARefusedConditionNumberKeepsTheBreakpointPageOpen)
{
    CMrvQuelleDoc& document = compiled();
    editorOf(document).SetCaretPos({8, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    std::vector<std::string> told;
    bool stillOpen = false;
    QString globalKept;
    answerDialogs({[&](QDialog& dialog) {
                       auto* page = dynamic_cast<CMrvDlgBrkpCode*>(&dialog);
                       ASSERT_NE(page, nullptr);
                       page->editor().conditionBox().click();
                       page->editor().globalDbField().setText("5");
                       // "DB20" is refused because the field takes the number alone. The global 5
                       // is valid, so the refusal concerns one field and the other must keep its
                       // text.
                       page->editor().instanceDbField().setText("DB20");
                       page->okButton().click();
                       stillOpen = page->isVisible();
                       // The text is read before the second OK, while the page still shows what
                       // the refusal left in it.
                       globalKept = page->editor().globalDbField().text();
                       shoot(*page, "breakpoint_page_refused_number");
                       // The refused field alone is corrected. The condition stored afterwards is
                       // 5 and 20, so the 5 must have come through the refusal.
                       page->editor().instanceDbField().setText("20");
                       page->okButton().click();
                   },
                   [&](QDialog& box) {
                       told.push_back(box.windowTitle().toStdString());
                       box.accept();
                   }});
    ASSERT_TRUE(run(command::kEditBreakpoints));
    // One box in all: the first OK raised it, and the second one passed.
    EXPECT_THAT(told, ElementsAre("Call Environment"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(globalKept, "5");
    const CMrvBrkPointInfo* breakpoint = document.testSession().GetBreakPoint(0, false);
    ASSERT_NE(breakpoint, nullptr);
    EXPECT_TRUE(breakpoint->environment.isConditionUsed);
    EXPECT_EQ(breakpoint->environment.condition, (TriggerCondition{5, 20}));
}

// The refusal shows the letters as they were typed, umlauts included, in both fields.
TEST_F(CallPath, ARefusedConditionNumberIsQuotedAsTyped)
{
    CMrvQuelleDoc& document = compiled();
    editorOf(document).SetCaretPos({8, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    std::vector<std::string> told;
    answerDialogs({[&](QDialog& dialog) {
                       auto& page = dynamic_cast<CMrvDlgBrkpCode&>(dialog);
                       page.editor().conditionBox().click();
                       // Seven letters are typed, but the field holds five, so the message quotes
                       // 'DB999'. That is the text the user sees in the field.
                       typeLetters(page.editor().globalDbField(), QStringLiteral("DB99999"));
                       typeLetters(page.editor().instanceDbField(), QStringLiteral("\u00f6"));
                       // A single OK has to report both fields, so two answers follow the page's
                       // own. The instance field is reported first and the global one second, and
                       // the expected texts depend on that order.
                       page.okButton().click();
                       // The refused page is still open. Cancelling it ends the command without
                       // storing a condition.
                       page.reject();
                   },
                   keepingTheBoxText(told), keepingTheBoxText(told)});
    ASSERT_TRUE(run(command::kEditBreakpoints));
    EXPECT_THAT(
        told,
        ElementsAre("'\u00f6' is no instance data block number. Enter the number alone, from 1 to 65535, as 10 for "
                    "DB10, or nothing.",
                    "'DB999' is no global data block number. Enter the number alone, from 1 to 65535, as 10 "
                    "for DB10, or nothing."));
}

} // namespace
} // namespace test
