// Find and replace through the dialog: from match to match, the scopes, and replace all within a selection.
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "controls/editor/text_pane.h"
#include "host/code_page.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/find_replace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

using namespace workbench;

namespace test {
namespace {

constexpr std::string_view kText = "a := pump;\n" // 1
                                   "pump := 2;\n" // 2
                                   "b := pump;\n" // 3
                                   "c := 3;\n";   // 4

class FindReplace : public WindowTest {
protected:
    // The options outlive the dialog, so each test starts from those of a fresh start.
    FindReplace() { searchOptions() = {}; }

    CMrvDlgSuchenErsetzen& openDialog(std::string_view search, SearchScope scope)
    {
        EXPECT_TRUE(run(command::kFindReplace));
        CMrvDlgSuchenErsetzen* dialog = CMrvDlgSuchenErsetzen::current();
        dialog->searchField().setEditText(QString::fromUtf8(search.data(), static_cast<int>(search.size())));
        dialog->scopeButton(scope).setChecked(true);
        return *dialog;
    }
    editor::Range selection(const CMrvQuelleDoc& document) { return editorOf(document).GetSelection(); }
    std::string textOf(CMrvQuelleDoc& document)
    {
        document.CommitText();
        return host::toUtf8(host::fromWide(document.GetText()));
    }
    /// The texts of the message boxes that the dialog shows from now.
    void keepMessages()
    {
        answerDialogs(std::vector<std::function<void(QDialog&)>>(8, [this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                messages.push_back(box->text().toStdString());
        }));
    }
    static QPushButton& button(CMrvDlgSuchenErsetzen& dialog, const char* text)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == text)
                return *button;
        ADD_FAILURE() << "no button " << text;
        return *dialog.findChild<QPushButton*>();
    }
    static void click(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
    static void click(CMrvDlgSuchenErsetzen& dialog, const char* text) { click(button(dialog, text)); }
    std::vector<std::string> messages;
};

TEST_F(FindReplace, FindNextGoesFromMatchToMatchAndWrapsOnlyWhenAsked)
{
    CMrvQuelleDoc& document = openSource(kText);
    editorOf(document).SetCaretPos({2, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::ToEnd);
    shoot(dialog, "find_replace");
    dialog.OnFindNext();
    EXPECT_EQ(selection(document), (editor::Range{{2, 1}, {2, 5}}));
    dialog.OnFindNext();
    EXPECT_EQ(selection(document), (editor::Range{{3, 6}, {3, 10}}));

    // Scope 1 ends at the end of the text and says so, and not that there was nothing to find.
    keepMessages();
    dialog.OnFindNext();
    EXPECT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(messages, std::vector<std::string>{"The search for 'pump' has reached the end of its range."});
    EXPECT_EQ(selection(document), (editor::Range{{3, 6}, {3, 10}}));

    // Scope 3 goes on from the start.
    dialog.scopeButton(SearchScope::Wrapping).setChecked(true);
    dialog.OnFindNext();
    EXPECT_EQ(selection(document), (editor::Range{{1, 6}, {1, 10}}));
    EXPECT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(theSettings.searchHistory[0], "pump");
}

// A search towards the end starts at the selection, whatever a search towards the start left before it: one that found
// nothing there must not send the next one to the top of the text.
TEST_F(FindReplace, ASearchTowardsTheEndNeverStartsAboveTheSelection)
{
    CMrvQuelleDoc& document = openSource("FUNCTION_BLOCK FB1\nx := 1;\nEND_CASE;\ny := 2;\nFUNCTION_BLOCK FB2\n"
                                         "FUNCTION_BLOCK FB3\n");
    for (const SearchScope towardsTheEnd : {SearchScope::ToEnd, SearchScope::Wrapping}) {
        editorOf(document).SetCaretPos({4, 1});
        CMrvDlgSuchenErsetzen& dialog = openDialog("END_CASE", SearchScope::ToStart);
        dialog.OnFindNext();
        ASSERT_EQ(selection(document), (editor::Range{{3, 1}, {3, 9}}));
        keepMessages();
        dialog.searchField().setEditText("zzz");
        dialog.OnFindNext();
        ASSERT_EQ(messages.size(), 1u);
        dialog.searchField().setEditText("FUNCTION_BLOCK");
        dialog.scopeButton(towardsTheEnd).setChecked(true);
        dialog.OnFindNext();
        EXPECT_EQ(selection(document), (editor::Range{{5, 1}, {5, 15}})) << static_cast<int>(towardsTheEnd);
        dialog.OnFindNext();
        EXPECT_EQ(selection(document), (editor::Range{{6, 1}, {6, 15}})) << static_cast<int>(towardsTheEnd);
        messages.clear();
        dialog.close();
        settle();
    }
}

// A text that holds the sought text only once is searched again over the whole of it: the match is found again.
TEST_F(FindReplace, TheWholeTextFindsItsOnlyMatchAgain)
{
    CMrvQuelleDoc& document = openSource("a := 1;\nstarts := starts + 1;\nc := 3;\n");
    editorOf(document).SetCaretPos({1, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("starts + 1", SearchScope::ToEnd);
    click(dialog, "&Find Next");
    const editor::Range match{{2, 11}, {2, 21}};
    ASSERT_EQ(selection(document), match);
    keepMessages();
    click(dialog, "&Find Next");
    EXPECT_EQ(messages, std::vector<std::string>{"The search for 'starts + 1' has reached the end of its range."});

    messages.clear();
    dialog.scopeButton(SearchScope::Wrapping).setChecked(true);
    for (int round = 0; round < 2; ++round) {
        click(dialog, "&Find Next");
        EXPECT_EQ(messages, std::vector<std::string>{});
        EXPECT_EQ(selection(document), match);
        EXPECT_TRUE(button(dialog, "&Replace").isEnabled());
    }

    // Replaced, the only match leaves nothing to find: the search that follows tells the end, not that the text it
    // has just replaced was never there.
    dialog.replaceField().setEditText("starts + 2");
    click(dialog, "&Replace");
    EXPECT_EQ(messages, std::vector<std::string>{"The search for 'starts + 1' has reached the end of its range."});
}

TEST_F(FindReplace, ReplaceAllInASelectionTouchesNothingOutsideIt)
{
    CMrvQuelleDoc& document = openSource(kText);
    editorOf(document).SetSelection({{2, 1}, {3, 11}});
    settle();
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::Selection);
    EXPECT_TRUE(dialog.scopeButton(SearchScope::Selection).isChecked());
    dialog.replaceField().setEditText("valve");
    dialog.OnReplaceAll();
    settle();
    document.CommitText();
    EXPECT_EQ(host::toUtf8(host::fromWide(document.GetText())), "a := pump;\nvalve := 2;\nb := valve;\nc := 3;\n");
    EXPECT_EQ(theSettings.replaceHistory[0], "valve");
}

TEST_F(FindReplace, ReplaceTakesTheMatchAndFindsTheNext)
{
    CMrvQuelleDoc& document = openSource(kText);
    editorOf(document).SetCaretPos({1, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::ToEnd);
    dialog.replaceField().setEditText("motor");
    dialog.OnFindNext();
    dialog.OnReplace();
    settle();
    EXPECT_EQ(selection(document), (editor::Range{{2, 1}, {2, 5}}));
    document.CommitText();
    EXPECT_EQ(host::toUtf8(host::fromWide(document.GetText())).substr(0, 11), "a := motor;");
}

// Replace takes the selection only when it is a match of the text to find, under the dialog's options; any other
// selection, the user's own or a match of an earlier text, stays and the next match is selected instead.
TEST_F(FindReplace, ReplaceTakesOnlyAMatchOfTheTextToFind)
{
    const struct {
        const char* search;
        bool matchCase;
        bool wholeWord;
        editor::Range selected;
        const char* text;
        editor::Range then;
    } cases[] = {
        {"pump", false, false, {{2, 1}, {2, 5}}, "a := pump;\nX := pumps;\nb := pump;\n", {{2, 6}, {2, 10}}},
        {"pump", true, false, {{2, 1}, {2, 5}}, "a := pump;\nPump := pumps;\nb := pump;\n", {{2, 9}, {2, 13}}},
        {"pump", false, true, {{2, 9}, {2, 13}}, "a := pump;\nPump := pumps;\nb := pump;\n", {{3, 6}, {3, 10}}},
        {"pump", false, false, {{1, 1}, {1, 2}}, "a := pump;\nPump := pumps;\nb := pump;\n", {{1, 6}, {1, 10}}},
        {"pump", false, false, {{1, 1}, {1, 1}}, "a := pump;\nPump := pumps;\nb := pump;\n", {{1, 6}, {1, 10}}},
    };
    int round = 0;
    for (const auto& example : cases) {
        SCOPED_TRACE(testing::Message() << example.search << " " << example.matchCase << example.wholeWord << " at "
                                        << example.selected.start.line << ":" << example.selected.start.column);
        CMrvQuelleDoc& document =
            openSource("a := pump;\nPump := pumps;\nb := pump;\n", "case" + std::to_string(++round));
        CMrvDlgSuchenErsetzen& dialog = openDialog(example.search, SearchScope::Wrapping);
        dialog.matchCaseBox().setChecked(example.matchCase);
        dialog.wholeWordBox().setChecked(example.wholeWord);
        dialog.replaceField().setEditText("X");
        click(dialog, "&Find Next");
        editorOf(document).SetSelection(example.selected);
        settle();
        click(dialog, "&Replace");
        settle();
        EXPECT_EQ(textOf(document), example.text);
        EXPECT_EQ(selection(document), example.then);
        dialog.OnCancel();
        settle();
    }
}

// After a match, the user changes the text to find, or selects a word of the source: Replace then finds first.
TEST_F(FindReplace, ReplaceAfterTheSearchedTextOrTheSelectionChangedFindsFirst)
{
    CMrvQuelleDoc& document = openSource("running : BOOL;\nx := (MW2) + motor;\nrunning := TRUE;\nmotor := 1;\n");
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({1, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("(MW2)", SearchScope::Wrapping);
    dialog.replaceField().setEditText("motor2");
    click(dialog, "&Find Next");
    ASSERT_EQ(selection(document), (editor::Range{{2, 6}, {2, 11}}));
    dialog.searchField().setEditText("motor");
    click(dialog, "&Replace");
    EXPECT_EQ(textOf(document), "running : BOOL;\nx := (MW2) + motor;\nrunning := TRUE;\nmotor := 1;\n");
    EXPECT_EQ(selection(document), (editor::Range{{2, 14}, {2, 19}}));
    // Now it is a match, and Replace takes it.
    click(dialog, "&Replace");
    EXPECT_EQ(textOf(document), "running : BOOL;\nx := (MW2) + motor2;\nrunning := TRUE;\nmotor := 1;\n");
    EXPECT_EQ(selection(document), (editor::Range{{4, 1}, {4, 6}}));

    dialog.searchField().setEditText("running");
    dialog.replaceField().setEditText("X");
    editor.SetCaretPos({1, 1});
    settle();
    click(dialog, "&Find Next");
    ASSERT_EQ(selection(document), (editor::Range{{1, 1}, {1, 8}}));
    // The user selects BOOL with the keyboard.
    editor.SetCaretPos({1, 11});
    QTest::keyClick(editor.focusProxy(), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    settle();
    ASSERT_EQ(host::toUtf8(host::fromWide(editor.GetSelectedText())).substr(0, 4), "BOOL");
    click(dialog, "&Replace");
    EXPECT_EQ(textOf(document), "running : BOOL;\nx := (MW2) + motor2;\nrunning := TRUE;\nmotor := 1;\n");
    EXPECT_EQ(selection(document), (editor::Range{{3, 1}, {3, 8}}));
}

// The dialog opens centred; a match that it would cover is found with the dialog moved off it, so that it is seen.
TEST_F(FindReplace, TheDialogMovesOffAMatchThatItWouldCover)
{
    std::string text;
    for (int line = 1; line <= 40; ++line)
        text += line == 12 ? std::string(40, ' ') + "count := count + 1;\n" : "    x := 0;\n";
    frame->setGeometry(QRect(40, 30, 900, 700));
    CMrvQuelleDoc& document = openSource(text);
    frame->activeFrame()->showMaximized();
    editorOf(document).SetCaretPos({1, 1});
    settle();
    CMrvDlgSuchenErsetzen& dialog = openDialog("count", SearchScope::ToEnd);
    settle();
    const QPoint opened = dialog.pos();
    const auto* pane = editorOf(document).findChild<editor::TextPane*>();
    const auto matchOnScreen = [pane] {
        QTextCursor start = pane->textCursor();
        start.setPosition(start.selectionStart());
        const QRect match = pane->cursorRect(start).united(pane->cursorRect());
        return QRect(pane->viewport()->mapToGlobal(match.topLeft()), match.size());
    };
    click(dialog, "&Find Next");
    settle();
    ASSERT_EQ(selection(document), (editor::Range{{12, 41}, {12, 46}}));
    shoot(*frame, "find_moves_off_the_match");
    EXPECT_FALSE(dialog.frameGeometry().intersects(matchOnScreen()));
    EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));

    // A match that it leaves in sight does not move it.
    dialog.move(opened);
    settle();
    editorOf(document).SetCaretPos({1, 1});
    dialog.searchField().setEditText("x :=");
    click(dialog, "&Find Next");
    settle();
    ASSERT_FALSE(dialog.frameGeometry().intersects(matchOnScreen()));
    EXPECT_EQ(dialog.pos(), opened);
}

// A search that runs out behind the match that Replace took has found its text: it only says that the end is reached.
TEST_F(FindReplace, ReplacingTheLastMatchSaysOnlyThatTheEndIsReached)
{
    for (SearchScope scope : {SearchScope::ToEnd, SearchScope::ToStart}) {
        SCOPED_TRACE(static_cast<int>(scope));
        CMrvQuelleDoc& document =
            openSource("a := 1;\nb := pump;\nc := 3;\n", scope == SearchScope::ToEnd ? "down" : "up");
        editorOf(document).SetCaretPos(scope == SearchScope::ToEnd ? editor::Position{1, 1} : editor::Position{3, 1});
        CMrvDlgSuchenErsetzen& dialog = openDialog("pump", scope);
        dialog.replaceField().setEditText("MW22");
        click(dialog, "&Find Next");
        ASSERT_EQ(selection(document), (editor::Range{{2, 6}, {2, 10}}));
        messages.clear();
        keepMessages();
        click(dialog, "&Replace");
        EXPECT_EQ(textOf(document), "a := 1;\nb := MW22;\nc := 3;\n");
        EXPECT_EQ(messages, std::vector<std::string>{"The search for 'pump' has reached the end of its range."});
        EXPECT_FALSE(button(dialog, "&Replace").isEnabled());
        dialog.OnCancel();
        settle();
    }
}

// The keys go where a person expects them: back to the dialog after its message, and into Find, replacing its text,
// whenever Find and Replace is asked for, whether the dialog is new or open already, also by Ctrl+F in the dialog.
TEST_F(FindReplace, TheKeysGoToTheDialogAndIntoFind)
{
    CMrvQuelleDoc& document = openSource(kText);
    const auto open = [this] {
        QApplication::setActiveWindow(frame.get());
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(),
                           QKeySequence("Ctrl+F"));
        settle();
        CMrvDlgSuchenErsetzen* dialog = CMrvDlgSuchenErsetzen::current();
        if (dialog)
            QApplication::setActiveWindow(dialog);
        settle();
        return dialog;
    };
    const auto type = [this](const char* text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
        settle();
    };
    // The first search runs out behind a Replace, the second behind a Find Next; Escape then closes the dialog.
    const struct {
        const char* pressed;
        editor::Position from;
    } endings[] = {{"&Replace", {3, 1}}, {"&Find Next", {2, 1}}};
    for (const auto& [pressed, from] : endings) {
        SCOPED_TRACE(pressed);
        editorOf(document).SetCaretPos(from);
        CMrvDlgSuchenErsetzen* dialog = open();
        ASSERT_NE(dialog, nullptr);
        type("pump");
        EXPECT_EQ(dialog->searchField().currentText().toStdString(), "pump");
        dialog->replaceField().setFocus(Qt::TabFocusReason);
        type("motor");
        ASSERT_EQ(dialog->replaceField().currentText().toStdString(), "motor");
        click(*dialog, "&Find Next");
        messages.clear();
        keepMessages();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == pressed)
                button->setFocus(Qt::TabFocusReason);
        click(*dialog, pressed);
        settle();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(QApplication::activeWindow(), dialog);
        // A button greyed by the search hands the keys on to Find Next, so that Return searches again.
        const auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        EXPECT_TRUE(!focused || focused->text() == "&Find Next") << focused->text().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        ASSERT_EQ(CMrvDlgSuchenErsetzen::current(), nullptr);
    }
    CMrvDlgSuchenErsetzen* dialog = open();
    ASSERT_NE(dialog, nullptr);
    shoot(*dialog, "find_replace_reopened");
    type("valve");
    EXPECT_EQ(dialog->searchField().currentText().toStdString(), "valve");
    EXPECT_EQ(dialog->replaceField().currentText().toStdString(), "motor");

    // Asked for again while it is open, with the keys in Replace with and then in the source.
    dialog->replaceField().setFocus(Qt::TabFocusReason);
    ASSERT_EQ(open(), dialog);
    type("tank");
    EXPECT_EQ(dialog->searchField().currentText().toStdString(), "tank");
    EXPECT_EQ(dialog->replaceField().currentText().toStdString(), "motor");
    EXPECT_EQ(textOf(document), "a := pump;\npump := 2;\nb := motor;\nc := 3;\n");

    // Pressed in the dialog itself, from a scope's button.
    dialog->scopeButton(SearchScope::Wrapping).setFocus(Qt::TabFocusReason);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence("Ctrl+F"));
    settle();
    type("valve");
    EXPECT_EQ(dialog->searchField().currentText().toStdString(), "valve");
}

TEST_F(FindReplace, ASelectionThatTheUserMakesBetweenSearchesIsSearchedNext)
{
    CMrvQuelleDoc& document = openSource(kText);
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{1, 1}, {2, 11}});
    settle();
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::Selection);
    dialog.OnFindNext();
    settle();
    EXPECT_EQ(selection(document), (editor::Range{{1, 6}, {1, 10}}));

    // The user selects line 3 with the keyboard.
    editor.SetCaretPos({3, 1});
    QTest::keyClick(editor.focusProxy(), Qt::Key_End, Qt::ShiftModifier);
    settle();
    dialog.OnFindNext();
    EXPECT_EQ(selection(document), (editor::Range{{3, 6}, {3, 10}}));
    EXPECT_TRUE(dialogTitles.empty());
}

TEST_F(FindReplace, TheDialogsOwnMovesEndTheUsersClaimOnTheSearchedSelection)
{
    CMrvQuelleDoc& document = openSource(kText);
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{1, 1}, {3, 11}});
    settle();
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::Selection);

    // The user moves the caret and searches from there to the end; that match is the dialog's, not the user's.
    editor.SetCaretPos({2, 1});
    settle();
    dialog.scopeButton(SearchScope::ToEnd).setChecked(true);
    dialog.OnFindNext();
    settle();
    EXPECT_EQ(selection(document), (editor::Range{{2, 1}, {2, 5}}));

    // So in the scope of the selection again, the lines that were selected are searched.
    dialog.scopeButton(SearchScope::Selection).setChecked(true);
    dialog.OnFindNext();
    EXPECT_EQ(selection(document), (editor::Range{{1, 6}, {1, 10}}));
}

TEST_F(FindReplace, AnEmptySearchAsksForAText)
{
    openSource(kText);
    CMrvDlgSuchenErsetzen& dialog = openDialog("", SearchScope::ToEnd);
    dialog.OnFindNext();
    EXPECT_EQ(dialogTitles.size(), 1u);
}

TEST_F(FindReplace, HelpShowsWhereThePageTellsOfFinding)
{
    openSource(kText);
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::ToEnd);
    QPushButton* help = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "&Help")
            help = button;
    ASSERT_NE(help, nullptr);
    help->click();
    const HelpViewer* viewer = HelpViewer::current();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->page(), "using_the_workbench.md");
    EXPECT_EQ(viewer->section(), "Find, Replace and Go To Line");
}

TEST_F(FindReplace, TheMoreButtonHidesTheReplacePartAndBringsItBack)
{
    CMrvQuelleDoc& document = openSource(kText);
    editorOf(document).SetCaretPos({2, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("", SearchScope::Wrapping);
    QTest::keyClicks(dialog.searchField().lineEdit(), "pump");
    QPushButton& more = dialog.showReplaceButton();
    EXPECT_EQ(more.text(), "&Less <<");
    const int fullHeight = dialog.height();
    QWidget* const part[] = {&dialog.replaceField(), &dialog.matchCaseBox(), &dialog.wholeWordBox(),
                             &dialog.scopeButton(SearchScope::ToEnd), &dialog.scopeButton(SearchScope::Wrapping)};

    click(more);
    shoot(dialog, "find_replace_collapsed");
    EXPECT_EQ(more.text(), "&More >>");
    EXPECT_LT(dialog.height(), fullHeight);
    for (QWidget* widget : part)
        EXPECT_FALSE(widget->isVisible() || widget->isEnabled()) << widget->metaObject()->className();
    // The hidden scope still holds: the search wraps.
    for (int press = 0; press < 3; ++press)
        click(dialog, "&Find Next");
    EXPECT_EQ(selection(document), (editor::Range{{1, 6}, {1, 10}}));
    EXPECT_TRUE(dialogTitles.empty());

    click(more);
    EXPECT_EQ(more.text(), "&Less <<");
    EXPECT_EQ(dialog.height(), fullHeight);
    for (QWidget* widget : part)
        EXPECT_TRUE(widget->isVisible() && widget->isEnabled()) << widget->metaObject()->className();
    EXPECT_TRUE(dialog.scopeButton(SearchScope::Wrapping).isChecked());

    // Grown at the foot of the screen, it moves up into it.
    click(more);
    const QRect screen = dialog.screen()->availableGeometry();
    dialog.move(dialog.x(), screen.bottom() - dialog.frameGeometry().height());
    click(more);
    EXPECT_EQ(dialog.height(), fullHeight);
    EXPECT_LE(dialog.frameGeometry().bottom(), screen.bottom());
    EXPECT_GE(dialog.frameGeometry().top(), screen.top());
}

// Pressed past the last match of its range, each scope, in either direction, tells the end and never that the text it
// has found is missing; the range towards the start begins at the first line, where no match lies here.
TEST_F(FindReplace, RunningOutAfterTheLastMatchSaysOnlyThatTheEndIsReached)
{
    constexpr std::string_view kEndReached = "The search for 'pump' has reached the end of its range.";
    const struct {
        SearchScope scope;
        const char* source;
        editor::Range from;
        editor::Range lastFound;
        std::vector<std::string> messages;
    } cases[] = {
        {SearchScope::ToEnd, "down", {{1, 1}, {1, 1}}, {{3, 6}, {3, 10}}, {std::string(kEndReached)}},
        {SearchScope::ToStart, "up", {{5, 1}, {5, 1}}, {{1, 6}, {1, 10}}, {std::string(kEndReached)}},
        {SearchScope::Wrapping, "round", {{1, 1}, {1, 1}}, {{1, 6}, {1, 10}}, {}},
        {SearchScope::Selection, "within", {{1, 1}, {4, 1}}, {{1, 1}, {4, 1}}, {std::string(kEndReached)}},
    };
    constexpr int kMatches = 3;
    for (const auto& scopeCase : cases) {
        SCOPED_TRACE(static_cast<int>(scopeCase.scope));
        CMrvQuelleDoc& document = openSource(kText, scopeCase.source);
        editorOf(document).SetSelection(scopeCase.from);
        settle();
        CMrvDlgSuchenErsetzen& dialog = openDialog("pump", scopeCase.scope);
        for (int press = 0; press < kMatches; ++press)
            click(dialog, "&Find Next");
        messages.clear();
        keepMessages();
        click(dialog, "&Find Next");
        EXPECT_EQ(messages, scopeCase.messages);
        EXPECT_EQ(selection(document), scopeCase.lastFound);
        dialog.OnCancel();
        settle();
    }
}

// A search towards one end names on the status bar the scopes that search the rest of the text; the next search takes
// those words away.
TEST_F(FindReplace, EachScopeSaysWhyNothingWasFoundAndOffersNoReplace)
{
    const struct {
        SearchScope scope;
        std::string message;
        std::string status;
    } cases[] = {
        {SearchScope::ToEnd, "The search for 'valve' has reached the end of its range.\r'valve' was not found.",
         "Find Next searched from the selection to the end of the text: choose \"The whole text, wrapping\" or \"From "
         "the caret to the start\" to search the rest."},
        {SearchScope::ToStart, "The search for 'valve' has reached the end of its range.\r'valve' was not found.",
         "Find Next searched from the caret to the start of the text: choose \"The whole text, wrapping\" or \"From "
         "the selection to the end\" to search the rest."},
        {SearchScope::Wrapping, "'valve' was not found.", "Ready"},
        {SearchScope::Selection, "The search for 'valve' has reached the end of its range.", "Ready"},
    };
    CMrvQuelleDoc& document = openSource(kText);
    editorOf(document).SetSelection({{2, 1}, {3, 11}});
    settle();
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::Selection);
    click(dialog, "&Find Next");
    for (const auto& scopeCase : cases) {
        SCOPED_TRACE(static_cast<int>(scopeCase.scope));
        editorOf(document).SetSelection({{2, 1}, {2, 5}});
        dialog.searchField().setEditText("pump");
        click(dialog, "&Find Next");
        ASSERT_TRUE(button(dialog, "&Replace").isEnabled());
        dialog.searchField().setEditText("valve");
        dialog.scopeButton(scopeCase.scope).setChecked(true);
        messages.clear();
        keepMessages();
        click(dialog, "&Find Next");
        EXPECT_EQ(messages, std::vector<std::string>{scopeCase.message});
        EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), scopeCase.status);
        EXPECT_FALSE(button(dialog, "&Replace").isEnabled());
        EXPECT_FALSE(button(dialog, "Replace &All").isEnabled());
    }
    // The selection scope gives its selection back, which Replace must not overwrite.
    EXPECT_EQ(selection(document), (editor::Range{{2, 1}, {3, 11}}));
    EXPECT_EQ(textOf(document), kText);
}

// Greyed until a Find Next finds the match that they act on, Replace and Replace All say so on the status bar, as the
// pointer rests on them or their key is pressed; for a read-only text they say that instead.
TEST_F(FindReplace, AGreyedReplaceSaysWhyOnTheStatusBar)
{
    CMrvQuelleDoc& document = openSource(kText);
    editorOf(document).SetCaretPos({2, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::ToEnd);
    dialog.replaceField().setEditText("valve");
    const auto shown = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const auto hover = [](QPushButton& over, QEvent::Type type) {
        QEvent event(type);
        QApplication::sendEvent(&over, &event);
    };
    const std::string findFirst = "Find Next first: Replace and Replace All act on the match that it finds.";
    for (const char* name : {"&Replace", "Replace &All"}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(button(dialog, name).isEnabled());
        hover(button(dialog, name), QEvent::Enter);
        EXPECT_EQ(shown(), findFirst);
        hover(button(dialog, name), QEvent::Leave);
        EXPECT_NE(shown(), findFirst);
    }
    dialog.activateWindow();
    dialog.searchField().lineEdit()->setFocus();
    QTest::keyClick(dialog.searchField().lineEdit(), Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(shown(), findFirst);
    EXPECT_EQ(textOf(document), kText);

    // The key's reason has no Leave: it goes once a match is found, as it no longer holds.
    click(dialog, "&Find Next");
    ASSERT_TRUE(button(dialog, "Replace &All").isEnabled());
    EXPECT_NE(shown(), findFirst);
    document.SetReadOnly(true);
    hover(button(dialog, "Replace &All"), QEvent::Enter);
    const std::string readOnly = "The source is read-only: nothing in it can be replaced.";
    EXPECT_EQ(shown(), readOnly);
    // Nor does it outlast the dialog.
    QTest::keyClick(dialog.searchField().lineEdit(), Qt::Key_Escape);
    settle();
    ASSERT_EQ(CMrvDlgSuchenErsetzen::current(), nullptr);
    EXPECT_NE(shown(), readOnly);
}

TEST_F(FindReplace, AReadOnlyTextOffersNoReplace)
{
    CMrvQuelleDoc& document = openSource(kText);
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::ToEnd);
    click(dialog, "&Find Next");
    ASSERT_TRUE(button(dialog, "&Replace").isEnabled());
    document.SetReadOnly(true);
    EXPECT_FALSE(button(dialog, "&Replace").isEnabled());
    EXPECT_FALSE(button(dialog, "Replace &All").isEnabled());
    click(dialog, "&Find Next");
    EXPECT_FALSE(button(dialog, "&Replace").isEnabled());
    document.SetReadOnly(false);
    EXPECT_TRUE(button(dialog, "&Replace").isEnabled());
    EXPECT_TRUE(button(dialog, "Replace &All").isEnabled());
}

// The source window that the person turns to decides: its text may be changed, or not.
TEST_F(FindReplace, ASourceThatIsActivatedOffersReplaceUnlessItIsReadOnly)
{
    CMrvQuelleDoc& locked = openSource(kText, "locked");
    locked.SetReadOnly(true);
    CMrvQuelleDoc& writable = openSource(kText, "writable");
    CMrvDlgSuchenErsetzen& dialog = openDialog("valve", SearchScope::ToEnd);
    keepMessages();
    click(dialog, "&Find Next");
    ASSERT_FALSE(button(dialog, "&Replace").isEnabled());
    for (const CMrvQuelleDoc* document : {&locked, &writable, &locked}) {
        SCOPED_TRACE(document->GetObjectName());
        activate(*document);
        const bool offered = document == &writable;
        EXPECT_EQ(button(dialog, "&Replace").isEnabled(), offered);
        EXPECT_EQ(button(dialog, "Replace &All").isEnabled(), offered);
    }
}

TEST_F(FindReplace, ReplaceGoesOnBehindItsNewTextAndStaysInTheSelection)
{
    // Each replacement holds the searched text, and the last one shortens the selection's last line.
    CMrvQuelleDoc& document = openSource("a := 1;\npump := pump;pump := 0;\nc := pump;\n");
    editorOf(document).SetSelection({{1, 1}, {2, 14}});
    settle();
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::Selection);
    // The field offers the replacement of an earlier search.
    dialog.replaceField().lineEdit()->clear();
    QTest::keyClicks(dialog.replaceField().lineEdit(), "p");
    click(dialog, "&Find Next");
    for (int press = 0; press < 3 && button(dialog, "&Replace").isEnabled(); ++press) {
        click(dialog, "&Replace");
        settle();
    }
    EXPECT_EQ(textOf(document), "a := 1;\np := p;pump := 0;\nc := pump;\n");

    EXPECT_FALSE(button(dialog, "&Replace").isEnabled());
}

TEST_F(FindReplace, ReplaceTowardsTheStartGoesOnBeforeItsNewText)
{
    CMrvQuelleDoc& document = openSource(kText);
    editorOf(document).SetCaretPos({4, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::ToStart);
    dialog.replaceField().setEditText("big pump");
    click(dialog, "&Find Next");
    keepMessages();
    for (int press = 0; press < 5 && button(dialog, "&Replace").isEnabled(); ++press) {
        click(dialog, "&Replace");
        settle();
    }
    EXPECT_EQ(textOf(document), "a := big pump;\nbig pump := 2;\nb := big pump;\nc := 3;\n");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(FindReplace, ReplaceAllPressedAgainStaysInItsScope)
{
    CMrvQuelleDoc& document = openSource("a := pump;\npump := 2;\nb := pump; d := pump;\nc := 3;\n");
    editorOf(document).SetCaretPos({3, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::ToEnd);
    dialog.replaceField().setEditText("valve");
    click(dialog, "&Find Next");
    click(dialog, "&Replace");
    settle();
    button(dialog, "Replace &All").setEnabled(true);
    click(dialog, "Replace &All");
    dialog.replaceField().setEditText("motor");
    button(dialog, "Replace &All").setEnabled(true);
    click(dialog, "Replace &All");
    EXPECT_EQ(textOf(document), "a := pump;\npump := 2;\nb := valve; d := valve;\nc := 3;\n");

    // The selection's last line shrinks; the second run must not reach behind it.
    editorOf(document).SetSelection({{2, 1}, {3, 12}});
    settle();
    dialog.scopeButton(SearchScope::Selection).setChecked(true);
    keepMessages();
    for (const auto& [search, replacement] : {std::pair{"valve", "v"}, std::pair{"d", "e"}}) {
        dialog.searchField().setEditText(search);
        dialog.replaceField().setEditText(replacement);
        button(dialog, "Replace &All").setEnabled(true);
        click(dialog, "Replace &All");
        settle();
    }
    EXPECT_EQ(textOf(document), "a := pump;\npump := 2;\nb := v; d := valve;\nc := 3;\n");
    EXPECT_EQ(selection(document), (editor::Range{{2, 1}, {3, 8}}));
}

// An undo of Replace All takes the caret to the text that it puts back, and the view with it, as any undo does.
TEST_F(FindReplace, UndoingReplaceAllShowsTheCaretAtAPlaceItRestored)
{
    std::string text;
    for (int line = 1; line <= 80; ++line)
        text += line > 60 && line % 2 == 0 ? "\"TankData\".state := 'FILLING';\n" : "x := 1;\n";
    CMrvQuelleDoc& document = openSource(text);
    frame->show();
    settle();
    CRaVizControl& editor = editorOf(document);
    editor.SetCaretPos({70, 3});
    CMrvDlgSuchenErsetzen& dialog = openDialog("state", SearchScope::Wrapping);
    dialog.replaceField().setEditText("statex");
    click(dialog, "&Find Next");
    click(dialog, "Replace &All");
    click(dialog, "Close");
    settle();
    ASSERT_EQ(textOf(document).find(".state "), std::string::npos);

    auto& pane = *editor.findChild<QPlainTextEdit*>();
    QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(textOf(document), text);
    const editor::Position caret = editor.GetCaretPos();
    EXPECT_TRUE(caret.line > 60 && caret.line % 2 == 0) << caret.line << ":" << caret.column;
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.cursorRect().center())) << "the caret's line is in view";
    shoot(*frame, "undo_of_replace_all");
}

// Ctrl+Z in the open dialog takes back the Replace All that it made, in one step, as Edit > Undo does, also with the
// keys in the field typed into before it; typing in a field after it is taken back first, by the field itself.
TEST_F(FindReplace, UndoInTheDialogTakesBackReplaceAllOnceItsFieldHasNothingToUndo)
{
    CMrvQuelleDoc& document = openSource(kText);
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::Wrapping);
    QComboBox& replacement = dialog.replaceField();
    const QLineEdit& field = *replacement.lineEdit();
    const auto type = [&](QWidget& into, const char* keys) {
        QApplication::setActiveWindow(&dialog);
        into.setFocus();
        QTest::keyClicks(QApplication::focusWidget(), keys);
        settle();
    };
    type(replacement, "valve");
    click(dialog, "&Find Next");
    click(dialog, "Replace &All");
    settle();
    const std::string replaced = "a := valve;\nvalve := 2;\nb := valve;\nc := 3;\n";
    ASSERT_EQ(textOf(document), replaced);
    const auto undoKey = [&](QWidget& into) {
        QApplication::setActiveWindow(&dialog);
        into.setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        settle();
    };

    undoKey(replacement);
    EXPECT_EQ(textOf(document), std::string(kText));
    EXPECT_EQ(field.text(), "valve");
    EXPECT_EQ(CMrvDlgSuchenErsetzen::current(), &dialog);

    ASSERT_TRUE(run(command::kRedo));
    ASSERT_EQ(textOf(document), replaced);
    type(replacement, "s");
    undoKey(replacement);
    EXPECT_EQ(field.text(), "valve");
    EXPECT_EQ(textOf(document), replaced) << "the field's own typing goes first";
    undoKey(replacement);
    EXPECT_EQ(textOf(document), std::string(kText));
    EXPECT_EQ(field.text(), "valve");

    // The keys on a button of the dialog take back its Replace just as well.
    click(dialog, "&Find Next");
    click(dialog, "&Replace");
    settle();
    ASSERT_EQ(textOf(document), "a := pump;\nvalve := 2;\nb := pump;\nc := 3;\n");
    undoKey(button(dialog, "&Find Next"));
    EXPECT_EQ(textOf(document), std::string(kText));
}

TEST_F(FindReplace, ReturnFindsAndEscapeCloses)
{
    CMrvQuelleDoc& document = openSource(kText);
    editorOf(document).SetCaretPos({2, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("", SearchScope::ToEnd);
    QLineEdit& field = *dialog.searchField().lineEdit();
    QTest::keyClicks(&field, "PUMP");
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(selection(document), (editor::Range{{2, 1}, {2, 5}}));
    dialog.matchCaseBox().setChecked(true);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(dialogTitles.size(), 1u);
    QTest::keyClick(&field, Qt::Key_Escape);
    settle();
    EXPECT_EQ(CMrvDlgSuchenErsetzen::current(), nullptr);
}

// Neither field completes what is typed from its history: a longer entry would be searched for or put in.
TEST_F(FindReplace, EachFieldTakesTheTextAsItIsTypedAndNotALongerEntryOfItsHistory)
{
    CMrvQuelleDoc& document = openSource("count := 1;\nCOUNT := 2;\n");
    editorOf(document).SetCaretPos({1, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("count", SearchScope::Wrapping);
    click(dialog, "&Find Next");
    EXPECT_EQ(selection(document), (editor::Range{{1, 1}, {1, 6}}));

    // Typed over the history's entry, with Match case ticked.
    QApplication::setActiveWindow(&dialog);
    QLineEdit& field = *dialog.searchField().lineEdit();
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, "COUNT");
    dialog.matchCaseBox().click();
    click(dialog, "&Find Next");
    EXPECT_EQ(field.text(), "COUNT");
    EXPECT_EQ(selection(document), (editor::Range{{2, 1}, {2, 6}}));
    EXPECT_EQ(theSettings.searchHistory[0], "COUNT");
    shoot(dialog, "find_match_case");

    field.setFocus();
    field.clear();
    QTest::keyClicks(&field, "cou");
    EXPECT_EQ(field.text(), "cou");

    theSettings.replaceHistory = {"count2"};
    dialog.replaceField().addItem("count2");
    QLineEdit& replacement = *dialog.replaceField().lineEdit();
    replacement.setFocus();
    replacement.clear();
    QTest::keyClicks(&replacement, "count");
    EXPECT_EQ(replacement.text(), "count");
}

// Alt with the letter of a disabled button, or of none, typed that letter into the field, and Replace then wrote it
// into the source.
TEST_F(FindReplace, AnAltLetterOfNoEnabledControlTypesNothingAndAltGrStillTypes)
{
    CMrvQuelleDoc& document = openSource("x : INT;\n");
    editorOf(document).SetCaretPos({1, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("INT", SearchScope::ToEnd);
    dialog.replaceField().setEditText("DINT");
    QApplication::setActiveWindow(&dialog);
    for (QComboBox* box : {&dialog.searchField(), &dialog.replaceField()}) {
        QLineEdit& field = *box->lineEdit();
        field.setFocus();
        field.end(false);
        const QString before = field.text();
        for (const char letter : {'r', 'a', 'q', 'z'})
            for (const Qt::KeyboardModifiers chord :
                 {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier})
                QTest::keyClick(&field, letter, chord);
        settle();
        EXPECT_EQ(field.text(), before);
        QTest::keyClick(&field, '@', Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(field.text(), before + u'@');
        QTest::keyClick(&field, Qt::Key_Backspace);
    }
    click(dialog, "&Find Next");
    click(dialog, "&Replace");
    EXPECT_EQ(textOf(document), "x : DINT;\n");
}

// The letter of a field's label is the letter of an enabled control: it takes the keys there, from a field, a check
// box or a radio button, and what follows is typed into that field. Hidden with the replace part, Replace with's
// letter is no control's.
TEST_F(FindReplace, ALabelsLetterPutsTheKeysIntoItsField)
{
    openSource(kText);
    CMrvDlgSuchenErsetzen& dialog = openDialog("", SearchScope::ToEnd);
    QApplication::setActiveWindow(&dialog);
    QLineEdit& find = *dialog.searchField().lineEdit();
    QLineEdit& replace = *dialog.replaceField().lineEdit();
    const struct {
        QWidget* from;
        char letter;
        QLineEdit* into;
    } cases[] = {{&replace, 'n', &find},
                 {&dialog.scopeButton(SearchScope::Wrapping), 'n', &find},
                 {&find, 'p', &replace},
                 {&dialog.matchCaseBox(), 'p', &replace}};
    for (const auto& [from, letter, into] : cases) {
        find.setText("a");
        replace.setText("b");
        from->setFocus();
        QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
        QTest::keyClicks(QApplication::focusWidget(), "Q");
        settle();
        EXPECT_EQ(into->text(), "Q") << "Alt+" << letter;
        EXPECT_EQ((into == &find ? replace : find).text(), into == &find ? "b" : "a") << "Alt+" << letter;
    }
    shoot(dialog, "find_label_letter");

    click(dialog, "&Less <<");
    find.setFocus();
    find.setText("a");
    replace.setText("b");
    QTest::keyClick(QApplication::focusWidget(), 'p', Qt::AltModifier);
    QTest::keyClicks(QApplication::focusWidget(), "Q");
    EXPECT_EQ(find.text(), "aQ");
    EXPECT_EQ(replace.text(), "b");
}

// Folded, the dialog keeps Replace and Replace All, which put in the hidden Replace with text in the hidden scope: it
// says what that text is, or that they delete, and where, and the words go when the replace part is shown again.
TEST_F(FindReplace, TheFoldedDialogSaysWhatItsReplaceAllPutsInAndWhere)
{
    const struct {
        const char* replacement;
        SearchScope scope;
        const char* shown;
        const char* replaced;
        const char* source;
    } cases[] = {
        {"cnt", SearchScope::Wrapping,
         "Replace and Replace All put in \"cnt\", the text of Replace with, in the scope \"The whole text, wrapping\": "
         "More >> shows both to change them.",
         "cnt", "wrapping"},
        {"", SearchScope::ToEnd,
         "Replace and Replace All delete what they find, as Replace with is empty, in the scope \"From the selection "
         "to "
         "the end\": More >> shows both to change them.",
         "", "to_the_end"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.replacement);
        CMrvQuelleDoc& document = openSource("a := pump;\nb := pump;\n", each.source);
        CMrvDlgSuchenErsetzen& dialog = openDialog("pump", each.scope);
        dialog.replaceField().setEditText(each.replacement);
        auto* note = dialog.findChild<QLabel*>("FoldedReplace");
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->isVisible()) << "beside the replace part";
        click(dialog.showReplaceButton());
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text().toStdString(), each.shown);
        shoot(dialog, "find_replace_folded_says_what_it_puts_in");
        click(dialog, "&Find Next");
        click(dialog, "Replace &All");
        EXPECT_EQ(textOf(document), std::string("a := ") + each.replaced + ";\nb := " + each.replaced + ";\n");
        click(dialog.showReplaceButton());
        EXPECT_FALSE(note->isVisible()) << "the replace part is in sight again";
        click(dialog, "Close");
        settle();
    }
}

TEST_F(FindReplace, TheHistoryKeepsSevenTextsOnceEachAndOutlivesTheDialog)
{
    openSource(kText);
    CMrvDlgSuchenErsetzen& dialog = openDialog("", SearchScope::Wrapping);
    keepMessages();
    for (const char* text : {"a", "b", "c", "d", "e", "f", "g", "h", "c"}) {
        dialog.searchField().setEditText(text);
        click(dialog, "&Find Next");
    }
    const History expected = {"c", "h", "g", "f", "e", "d", "b"};
    EXPECT_EQ(theSettings.searchHistory, expected);
    click(dialog, "Close");
    settle();

    restart();
    openSource(kText, "other");
    ASSERT_TRUE(run(command::kFindReplace));
    QComboBox& field = CMrvDlgSuchenErsetzen::current()->searchField();
    ASSERT_EQ(field.count(), 7);
    for (int index = 0; index < field.count(); ++index)
        EXPECT_EQ(field.itemText(index).toStdString(), expected[static_cast<size_t>(index)]);
}

TEST_F(FindReplace, PressingReplaceAllAgainStopsIt)
{
    std::string text;
    for (int line = 0; line < 200; ++line)
        text += "pump := pump;\n";
    CMrvQuelleDoc& document = openSource(text);
    editorOf(document).SetCaretPos({1, 1});
    CMrvDlgSuchenErsetzen& dialog = openDialog("pump", SearchScope::Wrapping);
    dialog.replaceField().setEditText("valve");
    QPushButton& replaceAll = button(dialog, "Replace &All");
    replaceAll.setEnabled(true);
    // The second press waits in the queue for the editor's first stop query.
    const QPoint centre = replaceAll.rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(&replaceAll, new QMouseEvent(type, centre, replaceAll.mapToGlobal(centre),
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    replaceAll.click();
    const std::string after = textOf(document);
    size_t replaced = 0;
    for (size_t at = after.find("valve"); at != std::string::npos; at = after.find("valve", at + 1))
        ++replaced;
    EXPECT_GT(replaced, 0u);
    EXPECT_LT(replaced, 400u);
    EXPECT_TRUE(button(dialog, "Close").isEnabled());
}

} // namespace
} // namespace test
