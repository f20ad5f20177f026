// Find and replace through the dialog: from match to match, the scopes, and replace all within a selection.
#include "window_fixture.h"

#include "controls/editor/control.h"
#include "host/code_page.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/source/document.h"
#include "workbench/source/ui/find_replace.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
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
    FindReplaceDialog& openDialog(std::string_view search, SearchScope scope)
    {
        EXPECT_TRUE(run(command::kFindReplace));
        FindReplaceDialog* dialog = FindReplaceDialog::current();
        dialog->searchField().setEditText(QString::fromUtf8(search.data(), static_cast<int>(search.size())));
        dialog->scopeButton(scope).setChecked(true);
        return *dialog;
    }
    editor::Range selection(const CMrvQuelleDoc& document) { return editorOf(document).GetSelection(); }
};

TEST_F(FindReplace, FindNextGoesFromMatchToMatchAndWrapsOnlyWhenAsked)
{
    CMrvQuelleDoc& document = openSource(kText);
    editorOf(document).SetCaretPos({2, 1});
    FindReplaceDialog& dialog = openDialog("pump", SearchScope::ToEnd);
    shoot(dialog, "find_replace");
    dialog.OnFindNext();
    EXPECT_EQ(selection(document), (editor::Range{{2, 1}, {2, 5}}));
    dialog.OnFindNext();
    EXPECT_EQ(selection(document), (editor::Range{{3, 6}, {3, 10}}));

    // Scope 1 ends at the end of the text and says so.
    dialog.OnFindNext();
    EXPECT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(selection(document), (editor::Range{{3, 6}, {3, 10}}));

    // Scope 3 goes on from the start.
    dialog.scopeButton(SearchScope::Wrapping).setChecked(true);
    dialog.OnFindNext();
    EXPECT_EQ(selection(document), (editor::Range{{1, 6}, {1, 10}}));
    EXPECT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(theSettings.searchHistory[0], "pump");
}

TEST_F(FindReplace, ReplaceAllInASelectionTouchesNothingOutsideIt)
{
    CMrvQuelleDoc& document = openSource(kText);
    editorOf(document).SetSelection({{2, 1}, {3, 11}});
    settle();
    FindReplaceDialog& dialog = openDialog("pump", SearchScope::Selection);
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
    FindReplaceDialog& dialog = openDialog("pump", SearchScope::ToEnd);
    dialog.replaceField().setEditText("motor");
    dialog.OnFindNext();
    dialog.OnReplace();
    settle();
    EXPECT_EQ(selection(document), (editor::Range{{2, 1}, {2, 5}}));
    document.CommitText();
    EXPECT_EQ(host::toUtf8(host::fromWide(document.GetText())).substr(0, 11), "a := motor;");
}

TEST_F(FindReplace, ASelectionThatTheUserMakesBetweenSearchesIsSearchedNext)
{
    CMrvQuelleDoc& document = openSource(kText);
    CRaVizControl& editor = editorOf(document);
    editor.SetSelection({{1, 1}, {2, 11}});
    settle();
    FindReplaceDialog& dialog = openDialog("pump", SearchScope::Selection);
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

TEST_F(FindReplace, AnEmptySearchAsksForAText)
{
    openSource(kText);
    FindReplaceDialog& dialog = openDialog("", SearchScope::ToEnd);
    dialog.OnFindNext();
    EXPECT_EQ(dialogTitles.size(), 1u);
}

TEST_F(FindReplace, HelpShowsTheContents)
{
    openSource(kText);
    FindReplaceDialog& dialog = openDialog("pump", SearchScope::ToEnd);
    QPushButton* help = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "&Help")
            help = button;
    ASSERT_NE(help, nullptr);
    help->click();
    const HelpViewer* viewer = HelpViewer::current();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->page().isEmpty());
}

} // namespace
} // namespace test
