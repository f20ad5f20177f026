// Editing through the source view's commands: bookmarks, go to line and the insert templates.
#include "window_fixture.h"

#include <gmock/gmock.h>

#include "controls/editor/control.h"
#include "controls/editor/markers.h"
#include "controls/editor/value_pane.h"
#include "debugger/data/breakpoint.h"
#include "host/code_page.h"
#include "host/files.h"
#include "workbench/app/path.h"
#include "workbench/app/ui/output_bar.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/ui/source_view.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

using namespace workbench;

namespace test {
namespace {

class Editing : public WindowTest {
protected:
    /// Opens a source of that text under that name, with the keys in its editor.
    CRaVizControl& focusedEditorOfNew(const std::string& text, const std::string& name)
    {
        CRaVizControl& editor = editorOf(openSource(text, name));
        QApplication::setActiveWindow(frame.get());
        editor.setFocus();
        return editor;
    }
};

std::string numberedLines(int count)
{
    std::string text;
    for (int line = 1; line <= count; ++line)
        text += "// line " + std::to_string(line) + "\n";
    return text;
}

TEST_F(Editing, BookmarksLeadRoundTheTextAndGoWithTheirLines)
{
    CMrvQuelleDoc& document = openSource(numberedLines(30));
    CRaVizControl& editor = editorOf(document);
    CMrvSourceView& view = viewOf(document);
    for (int32_t line : {20, 5, 9, 12}) {
        editor.SetCaretPos({line, 1});
        ASSERT_TRUE(run(command::kToggleBookmark));
    }
    editor.SetCaretPos({12, 1});
    ASSERT_TRUE(run(command::kToggleBookmark));
    ASSERT_EQ(view.bookmarks().size(), 3u);

    editor.SetCaretPos({20, 1});
    ASSERT_TRUE(run(command::kNextBookmark));
    EXPECT_EQ(editor.GetCaretPos().line, 5);
    editor.SetCaretPos({20, 1});
    ASSERT_TRUE(run(command::kPreviousBookmark));
    EXPECT_EQ(editor.GetCaretPos().line, 9);

    // Deleting line 9 takes its bookmark along; the one below moves up.
    editor.SetSelection({{9, 1}, {10, 1}});
    ASSERT_TRUE(run(command::kDeleteSelection));
    ASSERT_EQ(view.bookmarks().size(), 2u);
    EXPECT_EQ(view.bookmarks()[1].line, 19);

    ASSERT_TRUE(run(command::kRemoveAllBookmarks));
    EXPECT_FALSE(isEnabled(command::kNextBookmark));
}

// Two lines joined by an edit keep one bookmark, so that one toggle there takes the line's mark away.
TEST_F(Editing, TheBookmarksOfTwoJoinedLinesBecomeOne)
{
    CMrvQuelleDoc& document = openSource(numberedLines(10));
    CRaVizControl& editor = editorOf(document);
    const auto markedLines = [&] {
        const auto& markers = dynamic_cast<const editor::Markers&>(editor.GetMarkerView());
        std::vector<int32_t> lines;
        for (int32_t line = 1; line <= editor.GetLineCount(); ++line) {
            if (std::ranges::any_of(markers.onLine(line),
                                    [](const editor::Marker& marker) { return !marker.look.kind; }))
                lines.push_back(line);
        }
        return lines;
    };
    for (int32_t line : {5, 6, 8}) {
        editor.SetCaretPos({line, 1});
        ASSERT_TRUE(run(command::kToggleBookmark));
    }
    editor.SetSelection({{5, 4}, {6, 4}});
    ASSERT_TRUE(run(command::kDeleteSelection));
    EXPECT_EQ(viewOf(document).bookmarks().size(), 2u);
    EXPECT_EQ(markedLines(), (std::vector<int32_t>{5, 7}));

    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kToggleBookmark));
    EXPECT_EQ(markedLines(), std::vector<int32_t>{7});
    editor.SetCaretPos({1, 1});
    ASSERT_TRUE(run(command::kNextBookmark));
    EXPECT_EQ(editor.GetCaretPos().line, 7);
}

class EditingMenus : public WindowTest {
protected:
    /// The entries of the menu that a right click on the pane opens.
    std::vector<std::string> rightClickMenu(QWidget& pane)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), pane.mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(&pane, &event);
        settle();
        std::vector<std::string> entries;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return entries;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                entries.push_back(action->text().toStdString());
        }
        menu->close();
        return entries;
    }
    static QWidget& textOf(CRaVizControl& editor)
    {
        return *qobject_cast<QAbstractScrollArea*>(editor.focusProxy())->viewport();
    }
    std::string modePane() { return frame->router().stateOf(command::kEditModePane).text.value_or("?"); }
    /// The entries whose letter after the '&' an entry above them has already taken.
    static std::vector<std::string> sharingALetter(const std::vector<std::string>& entries)
    {
        std::set<char> taken;
        std::vector<std::string> sharing;
        for (const std::string& entry : entries) {
            const size_t marker = entry.find('&');
            if (marker == std::string::npos || marker + 1 == entry.size())
                continue;
            if (!taken.insert(static_cast<char>(std::toupper(static_cast<unsigned char>(entry[marker + 1])))).second)
                sharing.push_back(entry);
        }
        return sharing;
    }
};

TEST_F(EditingMenus, TheMenusAndTheModePaneFollowTheTestState)
{
    CMrvQuelleDoc& source = openSource(numberedLines(3));
    CRaVizControl& editor = editorOf(source);
    TestSession& session = source.testSession();
    struct Case {
        TestState state;
        const char* entry;
        const char* mode;
    };
    for (const Case& when :
         {Case{TestState::Off, "Co&mpile", "INS"}, Case{TestState::Monitoring, "Res&ume", "READ"},
          Case{TestState::BreakpointPlacing, "Co&mpile", "READ"}, Case{TestState::Stopped, "Res&ume", ""}}) {
        session.SetTestState(when.state);
        const std::vector<std::string> entries = rightClickMenu(textOf(editor));
        EXPECT_NE(std::ranges::find(entries, when.entry), entries.end()) << static_cast<int>(when.state);
        EXPECT_EQ(sharingALetter(entries), std::vector<std::string>{}) << static_cast<int>(when.state);
        EXPECT_EQ(modePane(), when.mode) << static_cast<int>(when.state);
    }
    session.SetTestState(TestState::Off);
    QTest::keyClick(editor.focusProxy(), Qt::Key_Insert);
    settle();
    EXPECT_EQ(modePane(), "OVR");

    const std::vector<std::string> values = rightClickMenu(*editor.findChild<editor::ValuePane*>());
    ASSERT_EQ(values.size(), 2u) << "the value pane's own menu";
    EXPECT_EQ(values[1], "&End Test");

    const HObject makeFile = addMakeFile("main\n");
    const std::vector<std::string> makeEntries = rightClickMenu(textOf(editorOf(open(makeFile))));
    EXPECT_EQ(makeEntries, (std::vector<std::string>{"Cu&t", "&Copy", "&Paste", "&Find and Replace...",
                                                     "&Go To Line...", "T&oggle Bookmark", "Co&mpile"}));

    // A text of the second source type, which a project of ours cannot hold, is treated as a source but has the make
    // file's menu.
    const TOD asSource = source.GetPath().GetIdentity();
    TOD asSecondType = asSource;
    asSecondType.ObjType = kSecondSourceType;
    source.GetPath().SetIdentity(&asSecondType);
    ASSERT_TRUE(source.IsMrvSource());
    EXPECT_EQ(rightClickMenu(textOf(editor)), makeEntries);
    source.GetPath().SetIdentity(&asSource);
}

TEST_F(EditingMenus, TheEditEntriesFollowTheClipboardAndTheKeysTyped)
{
    CMrvQuelleDoc& source = openSource(numberedLines(3));
    CRaVizControl& editor = editorOf(source);
    QClipboard& clipboard = *QApplication::clipboard();
    const QAction& paste = *frame->action(command::kPaste);
    const QAction& undo = *frame->action(command::kUndo);
    for (const char* held : {"", "MW0 := 1;", ""}) {
        if (*held)
            clipboard.setText(held);
        else
            clipboard.clear();
        settle();
        EXPECT_EQ(paste.isEnabled(), *held != 0) << "with \"" << held << "\" on the clipboard";
    }

    ASSERT_FALSE(undo.isEnabled());
    QTest::keyClick(editor.focusProxy(), Qt::Key_X);
    settle();
    EXPECT_TRUE(undo.isEnabled()) << "the states are refreshed after the key is pressed";
}

TEST_F(Editing, DeletingTheLineOfABreakpointDeletesTheBreakpoint)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 1;\n    MW2 := 2;\nEND_FUNCTION\n");
    TestSession& session = document.testSession();
    session.ToggleBreakPointAtLine(3);
    session.ToggleBreakPointAtLine(4);
    settle();
    const auto lines = [&session] {
        std::vector<int> found;
        for (int32_t i = 0; i < session.GetBreakPointCount(); ++i) {
            if (const CMrvBrkPointInfo* breakpoint = session.GetBreakPoint(i, false))
                found.push_back(breakpoint->GetLine());
        }
        return found;
    };
    ASSERT_EQ(lines(), (std::vector<int>{3, 4}));

    // A line inserted above takes the breakpoints down with their statements.
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({1, 1});
    QTest::keyClick(editor.focusProxy(), Qt::Key_Return);
    settle();
    EXPECT_EQ(lines(), (std::vector<int>{4, 5}));

    // The statement below moves up into the deleted line and keeps its own breakpoint.
    editor.SetSelection({{4, 1}, {5, 1}});
    ASSERT_TRUE(run(command::kDeleteSelection));
    settle();
    EXPECT_EQ(lines(), std::vector<int>{4});

    // Undo brings the line back without its breakpoint, which went with the line; the other goes back down with its
    // statement. The margin shows the one dot that is left.
    ASSERT_TRUE(run(command::kUndo));
    settle();
    EXPECT_EQ(editor.GetText(), u"\nFUNCTION FC1 : VOID\nBEGIN\n    MW0 := 1;\n    MW2 := 2;\nEND_FUNCTION\n");
    EXPECT_EQ(lines(), std::vector<int>{5});
    EXPECT_EQ(breakpointDots(document), std::vector<int>{5});
    editor.SetSelection({{4, 1}, {5, 1}});
    ASSERT_TRUE(run(command::kDeleteSelection));
    settle();
    editor.SetSelection({{4, 1}, {5, 1}});
    ASSERT_TRUE(run(command::kDeleteSelection));
    settle();
    EXPECT_EQ(lines(), std::vector<int>{});
}

// The breakpoint goes with its line at once: F9 pressed before the window has done anything else sets one on the
// statement that moved up into that line, rather than taking away the breakpoint that went with it.
TEST_F(Editing, F9RightAfterDeletingTheLineOfABreakpointSetsOneOnTheStatementThatMovedUp)
{
    CMrvQuelleDoc& document = openSource("FUNCTION FC1 : VOID\nBEGIN\n    MW0 := 1;\n    MW2 := 2;\nEND_FUNCTION\n");
    TestSession& session = document.testSession();
    session.ToggleBreakPointAtLine(3);
    settle();
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{3, 1}, {4, 1}});
    QWidget& keys = *editor.focusProxy();
    QTest::keyClick(&keys, Qt::Key_Delete);
    QTest::keyClick(&keys, Qt::Key_F9);
    settle();
    EXPECT_EQ(editor.GetText(), u"FUNCTION FC1 : VOID\nBEGIN\n    MW2 := 2;\nEND_FUNCTION\n");
    EXPECT_EQ(breakpointDots(document), std::vector<int>{3});
    EXPECT_EQ(frame->router().stateOf(command::kToggleBreakpoint).text, "Delete &Breakpoint");
}

TEST_F(Editing, GoToLineKeepsToTheText)
{
    CMrvQuelleDoc& document = openSource(numberedLines(12));
    const auto enter = [](const char* text) {
        return [text](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("line")->setText(text);
            dialog.accept();
        };
    };
    for (const auto& [entry, line] : {std::pair("7", 7),
                                      {"0", 1},
                                      {"-4", 1},
                                      {"", 1},
                                      {"-99999999999", 1},
                                      {"999", 13},
                                      {"2147483648", 13},
                                      {"4294967295", 13},
                                      {"123456789012345678901234", 13},
                                      {"99999999999", 13}}) {
        answerDialogs({enter(entry)});
        ASSERT_TRUE(run(command::kGoToLine));
        EXPECT_EQ(editorOf(document).GetCaretPos().line, line) << entry;
    }
    EXPECT_EQ(viewOf(document).markedLine(), 13);

    // The field opens at 0, all of it selected, so that a typed number replaces it and OK alone goes to line 1.
    editorOf(document).SetCaretPos({7, 1});
    QString offered;
    bool isAllSelected = false;
    answerDialogs({[&](QDialog& dialog) {
        const auto* field = dialog.findChild<QLineEdit*>("line");
        offered = field->text();
        isAllSelected = field->selectedText() == field->text();
        dialog.accept();
    }});
    ASSERT_TRUE(run(command::kGoToLine));
    EXPECT_EQ(offered, "0");
    EXPECT_TRUE(isAllSelected);
    EXPECT_EQ(editorOf(document).GetCaretPos().line, 1);
}

// A slip of the finger beside the digits is no line: OK says so and keeps the dialog open with the entry selected, and
// the caret stays where it was until a number is given.
TEST_F(Editing, GoToLineRefusesAnEntryThatIsNotANumber)
{
    CMrvQuelleDoc& document = openSource(numberedLines(24));
    editorOf(document).SetCaretPos({7, 3});
    std::string told;
    bool keptOpen = false;
    bool isSelected = false;
    answerDialogs({[&](QDialog& dialog) {
                       auto* field = dialog.findChild<QLineEdit*>("line");
                       QApplication::setActiveWindow(&dialog);
                       field->setFocus();
                       QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                       QTest::keyClicks(field, "12a");
                       QTest::keyClick(field, Qt::Key_Return);
                       keptOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
                       isSelected = field->text() == "12a" && field->selectedText() == field->text();
                       QTest::keyClicks(field, "12");
                       QTest::keyClick(field, Qt::Key_Return);
                   },
                   [&told](QDialog& box) {
                       told = dynamic_cast<QMessageBox&>(box).text().toStdString();
                       box.accept();
                   }});
    ASSERT_TRUE(run(command::kGoToLine));
    EXPECT_EQ(told, "'12a' is not a line number. Type the line's number in digits, or 0 for the first line.");
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(isSelected);
    EXPECT_EQ(editorOf(document).GetCaretPos().line, 12);
}

TEST_F(Editing, AClosingWordGoesBackToItsOpenersIndentAsSoonAsItIsTyped)
{
    CMrvQuelleDoc& document = openSource("");
    CRaVizControl& editor = editorOf(document);
    QApplication::setActiveWindow(frame.get());
    editor.setFocus();
    // Before a blank or Return ends it, so that a caret that leaves the line leaves it in place.
    typeInto(*frame, "FUNCTION FC1 : VOID\nBEGIN\nIF MW0 > 1 THEN\nMW2 := 1;\nelse");
    EXPECT_EQ(host::fromWide(editor.GetText()), "FUNCTION FC1 : VOID\nBEGIN\n\tIF MW0 > 1 THEN\n\t\tMW2 := 1;\n\telse");
    typeInto(*frame, " // otherwise\nMW2 := 2;\nend_if;");
    EXPECT_EQ(host::fromWide(editor.GetText()),
              "FUNCTION FC1 : VOID\nBEGIN\n\tIF MW0 > 1 THEN\n\t\tMW2 := 1;\n\tELSE // "
              "otherwise\n\t\tMW2 := 2;\n\tEND_IF;");
    // A closing word behind others on its line leaves the line where it is.
    typeInto(*frame, "\nMW4 := 1; END_IF;");
    EXPECT_TRUE(host::fromWide(editor.GetText()).ends_with("\n\tMW4 := 1; END_IF;"));

    editor.SetText(u"");
    typeInto(*frame, "VAR_TEMP\ny : INT;\nEND_VAR");
    EXPECT_EQ(host::fromWide(editor.GetText()), "VAR_TEMP\n\ty : INT;\nEND_VAR");
    shoot(*frame, "closing_word_typed");
}

// The statements under BEGIN stand one step in, as the block templates have them, and BEGIN and the block's end stand
// with its header: each block template typed line by line, without its indents, comes out as it goes in.
TEST_F(Editing, TypedBlocksIndentTheirStatementsAsTheTemplatesDo)
{
    CMrvQuelleDoc& document = openSource("");
    CRaVizControl& editor = editorOf(document);
    QApplication::setActiveWindow(frame.get());
    editor.setFocus();
    typeInto(*frame, "FUNCTION FC9 : INT\nVAR_TEMP\na : INT;\nEND_VAR\nBEGIN\nIF TRUE THEN\na := 1;\nEND_IF;\nFC9 := "
                     "a;\nEND_FUNCTION\n");
    EXPECT_EQ(host::fromWide(editor.GetText()), "FUNCTION FC9 : INT\nVAR_TEMP\n\ta : INT;\nEND_VAR\nBEGIN\n\tIF TRUE "
                                                "THEN\n\t\ta := 1;\n\tEND_IF;\n\tFC9 := a;\nEND_FUNCTION\n");
    shoot(*frame, "statements_typed_under_begin");

    for (CommandId block : {command::kInsertFc, command::kInsertFb, command::kInsertOb, command::kInsertInstanceDb}) {
        editor.SetText(u"");
        ASSERT_TRUE(run(block));
        const std::string inserted = host::fromWide(editor.GetText());
        std::string typed, expected;
        std::istringstream lines(inserted);
        for (std::string line; std::getline(lines, line);) {
            const size_t indent = std::min(line.find_first_not_of(' '), line.size());
            typed += line.substr(indent) + '\n';
            expected += std::string(indent / 4, '\t') + line.substr(indent) + '\n';
        }
        editor.SetText(u"");
        typeInto(*frame, QString::fromStdString(typed));
        EXPECT_EQ(host::fromWide(editor.GetText()), expected) << block;
    }
}

// A word that only begins like a closing word is a name: its line stays where it was, and stepping out and back in is
// no step of its own to undo.
TEST_F(Editing, ANameThatBeginsWithAClosingWordLeavesItsLineInPlace)
{
    const std::string opened = "FUNCTION FC1 : VOID\nBEGIN\n\tIF MW0 > 1 THEN\n\t\t";
    CMrvQuelleDoc& document = openSource("");
    CRaVizControl& editor = editorOf(document);
    QApplication::setActiveWindow(frame.get());
    editor.setFocus();
    for (const char* name : {"elseCount", "elsewhere", "end_x", "END_IFx", "end_var1", "untilDone", "ELSIF_ok"}) {
        editor.SetText(host::toWide(opened));
        editor.SetCaretPos({4, 3});
        typeInto(*frame, name);
        EXPECT_EQ(host::fromWide(editor.GetText()), opened + name) << name;
        typeInto(*frame, " := 1;");
        ASSERT_TRUE(run(command::kUndo));
        EXPECT_EQ(host::fromWide(editor.GetText()), opened) << name;
        ASSERT_TRUE(run(command::kRedo));
        editor.SetCaretPos({4, 100});
        typeInto(*frame, "\nMW2 := 2;");
        EXPECT_EQ(host::fromWide(editor.GetText()), opened + name + " := 1;\n\t\tMW2 := 2;") << name;
    }
}

// The capitals that a keyword gets as its word ends belong to the run that typed it: Undo takes them back with the
// run, and never as a step of their own that leaves half a line. A new line still begins a run.
TEST_F(Editing, UndoTakesBackATypedRunWithTheCapitalsOfItsKeywords)
{
    const std::string block = "FUNCTION FC1 : VOID\nBEGIN\n\t";
    const struct Case {
        const char* typed;
        std::vector<std::string> undone; ///< The text after each Undo, behind the block's start.
    } cases[] = {
        {"q := a and b or c;", {""}},
        {"IF present THEN\nticks := 0;\nend_if;",
         {"IF present THEN\n\t\tticks := 0;\n\t\t", "IF present THEN\n\t\tticks := 0;", "IF present THEN\n\t\t",
          "IF present THEN", ""}},
    };
    CMrvQuelleDoc& document = openSource("");
    CRaVizControl& editor = editorOf(document);
    QApplication::setActiveWindow(frame.get());
    editor.setFocus();
    for (const Case& c : cases) {
        editor.SetText(host::toWide(block));
        editor.SetCaretPos({3, 2});
        typeInto(*frame, c.typed);
        const std::string typed = host::fromWide(editor.GetText());
        std::vector<std::string> undone;
        while (isEnabled(command::kUndo) && undone.size() <= c.undone.size()) {
            ASSERT_TRUE(run(command::kUndo));
            undone.push_back(host::fromWide(editor.GetText()).substr(block.size()));
        }
        EXPECT_EQ(undone, c.undone) << c.typed;
        while (isEnabled(command::kRedo))
            ASSERT_TRUE(run(command::kRedo));
        EXPECT_EQ(host::fromWide(editor.GetText()), typed) << c.typed;
    }
}

TEST_F(Editing, UndoTakesBackWhatWasTypedOverTheTextInOneStep)
{
    const std::string original = "FUNCTION_BLOCK FB1\nEND_FUNCTION_BLOCK\n";
    CMrvQuelleDoc& document = openSource(original);
    CRaVizControl& editor = editorOf(document);
    QApplication::setActiveWindow(frame.get());
    editor.setFocus();
    editor.SetCaretPos({1, 1});
    QTest::keyClick(editor.focusProxy(), Qt::Key_Insert);
    typeInto(*frame, "XYZ");
    const std::string typed = "XYZCTION_BLOCK FB1\nEND_FUNCTION_BLOCK\n";
    ASSERT_EQ(host::fromWide(editor.GetText()), typed);

    ASSERT_TRUE(run(command::kUndo));
    EXPECT_EQ(host::fromWide(editor.GetText()), original);
    EXPECT_FALSE(isEnabled(command::kUndo));
    ASSERT_TRUE(run(command::kRedo));
    EXPECT_EQ(host::fromWide(editor.GetText()), typed);
    EXPECT_FALSE(isEnabled(command::kRedo));
}

// A key typed over a selection is one edit with it: one Undo brings the selected text back whole, also for Tab, for a
// whole line selected, and for a run typed on in overwrite mode.
TEST_F(Editing, UndoTakesBackAKeyTypedOverASelectionWithTheSelectionInOneStep)
{
    const std::string original = "VAR\n    running : BOOL;\nEND_VAR\n";
    struct Case {
        const char* what;
        editor::Range selected;
        bool overwrites;
        std::function<void(QWidget&)> keys;
    };
    const Case cases[] = {
        {"tab over a colon", {{2, 13}, {2, 14}}, false, [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Tab); }},
        {"tab over the whole line", {{2, 1}, {2, 20}}, false, [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Tab); }},
        {"a letter over a word", {{2, 15}, {2, 19}}, false, [](QWidget& w) { QTest::keyClicks(&w, "XY"); }},
        {"a run in overwrite mode", {{2, 15}, {2, 19}}, true, [](QWidget& w) { QTest::keyClicks(&w, "XY"); }},
    };
    int opened = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CRaVizControl& editor = focusedEditorOfNew(original, "sel" + std::to_string(++opened));
        if (test.overwrites)
            QTest::keyClick(editor.focusProxy(), Qt::Key_Insert);
        editor.SetSelection(test.selected);
        test.keys(*editor.focusProxy());
        settle();
        ASSERT_NE(host::fromWide(editor.GetText()), original);
        ASSERT_TRUE(run(command::kUndo));
        EXPECT_EQ(host::fromWide(editor.GetText()), original);
        EXPECT_FALSE(isEnabled(command::kUndo)) << "one step";
        if (test.overwrites)
            QTest::keyClick(editor.focusProxy(), Qt::Key_Insert);
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::No); }});
        ASSERT_TRUE(run(command::kFileClose));
        settle();
    }
}

// A command between two runs of typing parts them, as a save does: the first Undo after it takes back only what was
// typed since. Before, one Undo took "// noteQ" whole, though only the Q followed the compile or the preview.
TEST_F(Editing, ACommandBetweenTwoRunsOfTypingPartsTheirUndo)
{
    const std::string original = "FUNCTION FC1 : VOID\nBEGIN\nEND_FUNCTION\n";
    struct Case {
        const char* what;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"a compile by its key", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier); }},
        {"a print preview, closed by Escape",
         [this] {
             ASSERT_TRUE(run(command::kPrintPreview));
             auto* preview = frame->findChild<QDialog*>("", Qt::FindDirectChildrenOnly);
             if (preview)
                 QTest::keyClick(preview, Qt::Key_Escape);
             settle();
         }},
    };
    int opened = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CRaVizControl& editor = focusedEditorOfNew(original, "runs" + std::to_string(++opened));
        editor.SetCaretPos({4, 1});
        test::typeInto(*frame, "// note");
        test.command();
        QApplication::setActiveWindow(frame.get());
        editor.setFocus();
        settle();
        test::typeInto(*frame, "Q");
        ASSERT_EQ(host::fromWide(editor.GetText()), original + "// noteQ");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        settle();
        EXPECT_EQ(host::fromWide(editor.GetText()), original + "// note");
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::No); }});
        ASSERT_TRUE(run(command::kFileClose));
        settle();
    }
}

// Lines selected whole stay selected whole when Tab or Shift+Tab moves them, so that a second key or a cut takes the
// whole lines, their new indent with them.
TEST_F(Editing, BlockIndentKeepsTheWholeLinesSelected)
{
    CMrvQuelleDoc& document = openSource("BEGIN\nx := 1;\ny := 2;\nz := 3;\nEND\n", "block");
    CRaVizControl& editor = editorOf(document);
    QApplication::setActiveWindow(frame.get());
    editor.setFocus();
    const editor::Range lines{{2, 1}, {4, 1}};
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab}) {
        editor.SetSelection(lines);
        QTest::keyClick(editor.focusProxy(), key);
        settle();
        EXPECT_EQ(editor.GetSelection(), lines) << static_cast<int>(key);
    }
    const std::string shifted = host::fromWide(editor.GetText());
    EXPECT_THAT(shifted, testing::MatchesRegex("BEGIN\n[ \t]+x := 1;\n[ \t]+y := 2;\nz := 3;\nEND\n")) << shifted;
    ASSERT_TRUE(run(command::kCut));
    EXPECT_EQ(host::fromWide(editor.GetText()), "BEGIN\nz := 3;\nEND\n") << "the cut took the indents with the lines";
}

/// The rows of the output window's message list, a line each.
std::string messagesShown(CMrvMainFrame& frame)
{
    CToolError& list = frame.outputBar().messageList();
    std::string messages;
    for (int row = 0; row < list.count(); ++row)
        messages += list.item(row)->text().toStdString() + "\n";
    return messages;
}

TEST_F(Editing, TheBlockTemplatesCompileAsTheyStand)
{
    CMrvQuelleDoc& document = openSource("");
    for (CommandId block : {command::kInsertFc, command::kInsertFb, command::kInsertInstanceDb, command::kInsertUdt,
                            command::kInsertDb, command::kInsertOb})
        ASSERT_TRUE(run(block));
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(document.messages().outcome().errors, 0) << host::toUtf8(host::fromWide(document.GetText()));
    EXPECT_FALSE(document.messages().outcome().failed);
}

TEST_F(Editing, TheStatementTemplatesCompileOnceTheirPlaceholdersAreDeclared)
{
    CMrvQuelleDoc& document = openSource("FUNCTION_BLOCK FB1\nVAR\n    condition : BOOL;\n    selector : INT;\n"
                                         "    index : INT;\nEND_VAR\nBEGIN\n"
                                         "\nEND_FUNCTION_BLOCK\n");
    CRaVizControl& editor = editorOf(document);
    for (CommandId statement : {command::kInsertIf, command::kInsertCase, command::kInsertFor, command::kInsertWhile,
                                command::kInsertRepeat}) {
        ASSERT_EQ(editor.SetCaretPos({8, 1}), S_OK);
        ASSERT_TRUE(run(statement));
    }
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(document.messages().outcome().errors, 0) << messagesShown(*frame);
    shoot(*frame, "templates");
}

// The constant of the Constants template was named as a standard function, which the compiler refused.
TEST_F(Editing, TheDeclarationTemplatesCompileInABlock)
{
    CMrvQuelleDoc& document = openSource("FUNCTION_BLOCK FB1\n\nBEGIN\n    ;\nEND_FUNCTION_BLOCK\n");
    CRaVizControl& editor = editorOf(document);
    for (CommandId declarations : {command::kInsertConstants, command::kInsertParameters}) {
        ASSERT_EQ(editor.SetCaretPos({2, 1}), S_OK);
        ASSERT_TRUE(run(declarations));
    }
    ASSERT_TRUE(run(command::kCompile));
    EXPECT_EQ(document.messages().outcome().errors, 0) << messagesShown(*frame);
}

TEST_F(Editing, ATemplateGoesInAsItStandsAtTheCaretOrOverTheSelection)
{
    const struct {
        CommandId command;
        std::string_view line;
        editor::Range place;
        std::string_view result;
    } cases[] = {
        // The white space before the caret is not repeated on the template's further lines.
        {command::kInsertFor, "\t\t", {{2, 3}, {2, 3}}, "\t\tFOR index := 1 TO 10 BY 1 DO\n    ;\nEND_FOR;\n"},
        {command::kInsertIf, "        ", {{2, 9}, {2, 9}}, "        IF condition THEN\n    ;\nELSE\n    ;\nEND_IF;\n"},
        {command::kInsertWhile, "old text", {{2, 1}, {2, 9}}, "WHILE condition DO\n    ;\nEND_WHILE;\n"},
    };
    int opened = 0;
    for (const auto& [command, line, place, result] : cases) {
        SCOPED_TRACE(std::string(result));
        CMrvQuelleDoc& document =
            openSource("BEGIN\n" + std::string(line) + "\nEND\n", "template" + std::to_string(++opened));
        CRaVizControl& editor = editorOf(document);
        editor.SetSelection(place);
        ASSERT_TRUE(run(command));
        EXPECT_EQ(host::toUtf8(host::fromWide(editor.GetText())), "BEGIN\n" + std::string(result) + "\nEND\n");
    }
}

// The templates are for an MRV source alone, and a greyed one says why; a source of the other type that the windows
// take (the project store here makes none, so an open source is given that type) still takes a call of a block.
TEST_F(Editing, AMakeFileAndASourceOfTheOtherTypeTakeNoTemplates)
{
    const HObject makeFile = objapi::createNamed(objapi::type::kMakeFile, project.sources, "all");
    project.save();
    open(makeFile);
    const std::initializer_list<CommandId> templates = {command::kInsertFc, command::kInsertIf, command::kInsertRepeat};
    for (const CommandId id : templates)
        EXPECT_FALSE(isEnabled(id)) << id;
    EXPECT_EQ(frame->action(command::kInsertFc)->statusTip().toStdString(),
              "The command works on the blocks of a source, not on a make file.");
    EXPECT_FALSE(isEnabled(command::kInsertCall));
    EXPECT_TRUE(isEnabled(command::kToggleBookmark));
    ASSERT_TRUE(run(command::kFileClose));

    CMrvQuelleDoc& source = openSource("x := 1;\n");
    for (const CommandId id : templates)
        EXPECT_TRUE(isEnabled(id)) << id;
    CPath& path = source.GetPath();
    const TOD identity = path.GetIdentity();
    path.SetObjectId(workbench::kSecondSourceType, identity.ObjID, identity.UnitType, identity.UnitID, identity.EnvType,
                     identity.EnvID);
    frame->refreshCommandStates();
    for (const CommandId id : templates)
        EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
    EXPECT_EQ(frame->action(command::kInsertFc)->statusTip().toStdString(),
              "The templates are written in MRV: this source is of another type.");
    EXPECT_TRUE(frame->action(command::kInsertCall)->isEnabled());
    path.SetIdentity(&identity);
}

} // namespace
} // namespace test
