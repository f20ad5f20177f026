// The check list box: its lines' widths at the tab stops, and the widest that the scroll range follows.
#include "support/application.h"
#include "workbench/app/ui/check_list_box.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>

#include <gtest/gtest.h>

namespace test {
namespace {

struct CheckListBox : testing::Test, WithApplication {};

TEST_F(CheckListBox, TheWidestLineSetsTheRangeUntilItGoes)
{
    CMRVCheckListbox list;
    list.addLine("FB1");
    EXPECT_EQ(list.tabStops().size(), 1u);
    list.setTabStops({60, 120});
    const int stop = list.tabStops()[1];
    list.addLine("a\tb\tlong name of a block", true);
    list.addLine("short");
    const int widest = list.widest();
    EXPECT_GT(widest, stop + list.fontMetrics().horizontalAdvance("long name of a block") - 1);
    EXPECT_TRUE(list.isChecked(1));
    EXPECT_FALSE(list.isChecked(2));

    list.deleteLine(2);
    EXPECT_EQ(list.widest(), widest);
    list.deleteLine(1);
    EXPECT_LT(list.widest(), widest);
    EXPECT_EQ(list.count(), 1);
}

// A line inserted at -1 goes to the end, one past the end is refused; the widths stay one a line, so the widest that
// goes leaves the next widest as the range.
TEST_F(CheckListBox, AnInsertAtMinusOneAppendsAndOnePastTheEndIsRefused)
{
    CMRVCheckListbox list;
    list.addLine("FB1");
    const int narrow = list.widest();
    EXPECT_EQ(list.insertLine(-1, "FB2 of a longer name"), 1);
    EXPECT_EQ(list.insertLine(5, "FB3 of the longest name of all"), -1);
    EXPECT_EQ(list.insertLine(0, "FB0", true), 0);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2)->text(), "FB2 of a longer name");
    EXPECT_TRUE(list.isChecked(0));
    const int wide = list.widest();
    EXPECT_GT(wide, narrow);

    list.deleteLine(2);
    EXPECT_LT(list.widest(), wide) << "the widest line went";
    list.deleteLine(0);
    EXPECT_EQ(list.widest(), narrow);
}

// A part that reaches past the stops still stands apart from the next: "FB30 (Counter)\t27", not "FB30 (Counter)27".
TEST_F(CheckListBox, APartPastTheLastStopKeepsAGapToTheNext)
{
    CMRVCheckListbox list;
    list.setTabStops({38, 44});
    const QFontMetrics& metrics = list.fontMetrics();
    const QString label = QStringLiteral("FB30 (Counter) of a long name in the second hall");
    ASSERT_GT(metrics.horizontalAdvance(label), list.tabStops().back());
    EXPECT_GE(list.textWidth(label + "\t27"),
              metrics.horizontalAdvance(label) + metrics.horizontalAdvance(u' ') + metrics.horizontalAdvance("27"));
    EXPECT_EQ(list.textWidth("a\tb"), list.tabStops().front() + metrics.horizontalAdvance("b"))
        << "a short part goes to its stop";
}

// Up to the last stop a tab goes to the first stop behind the text, however close behind it lies.
TEST_F(CheckListBox, ATabGoesToTheFirstStopBehindTheText)
{
    CMRVCheckListbox list;
    const QFontMetrics& metrics = list.fontMetrics();
    const QString text = QStringLiteral("Conveyor belt of hall two, iiii llll");
    const int space = metrics.horizontalAdvance(u' ');
    int closeBehind = 0;
    for (int first = 10; first < 30; ++first) {
        list.setTabStops({first, first + 20});
        const std::vector<int>& stops = list.tabStops();
        for (qsizetype length = 1; length <= text.size(); ++length) {
            const QString part = text.left(length);
            const int width = metrics.horizontalAdvance(part);
            const auto next = std::ranges::upper_bound(stops, width);
            if (next == stops.end())
                break;
            closeBehind += *next - width < space;
            EXPECT_EQ(list.textWidth(part + "\tb"), *next + metrics.horizontalAdvance("b"))
                << part.toStdString() << " with the stops at " << first << " and " << first + 20;
        }
    }
    EXPECT_GT(closeBehind, 0) << "no part ends within a space before a stop";
}

// The block selection's rows: a block name and a symbol of up to 26 letters each reach the stops of the range column.
TEST_F(CheckListBox, TheRangesOfShortAndLongNamesStandInOneColumn)
{
    CMRVCheckListbox list;
    list.setTabStops({16, 61});
    const int shortRow = list.textWidth(" FB1 \tPump \t");
    EXPECT_EQ(list.textWidth(" FB1234 \tConveyor belt of hall two \t"), shortRow);
    EXPECT_EQ(shortRow, list.tabStops()[1]);
}

// New stops move the lines' parts, and the scroll range follows: the end of the widest line can be scrolled to.
TEST_F(CheckListBox, TheScrollRangeFollowsNewStops)
{
    CMRVCheckListbox list;
    list.resize(160, 120);
    list.show();
    list.addLine("FB1\tPump");
    list.addLine("FB2");
    const auto scrollRange = [&list] {
        list.doItemsLayout();
        QApplication::processEvents();
        return list.horizontalScrollBar()->maximum() + list.viewport()->width();
    };
    const int before = scrollRange();

    list.setTabStops({300});
    EXPECT_GE(scrollRange(), list.widest()) << "the widest line lies partly beyond the range";
    EXPECT_GT(scrollRange(), before);

    list.setTabStops({2});
    EXPECT_LT(scrollRange(), list.widest() + list.viewport()->width()) << "the range keeps the width of the old stops";
}

// A list that does not use tab stops measures a line as one run of text.
TEST_F(CheckListBox, AListWithoutTabStopsMeasuresTheTextAsItIs)
{
    CMRVCheckListbox list;
    list.setTabStops({300});
    list.addLine("FB1\tPump");
    const int atStops = list.widest();
    list.setUsesTabStops(false);
    EXPECT_EQ(list.textWidth("FB1\tPump"), list.fontMetrics().horizontalAdvance("FB1\tPump"));
    EXPECT_LT(list.widest(), atStops) << "the lines in the list are measured again";
}

// The selected line of a disabled list looks as every other line, grey on the window colour.
TEST_F(CheckListBox, ADisabledListShowsNoHighlight)
{
    CMRVCheckListbox list;
    list.resize(200, 120);
    for (const char* block : {"FB1", "FB2", "FB3"})
        list.addLine(block);
    list.show();
    list.setCurrentRow(0);
    ASSERT_TRUE(list.item(0)->isSelected());
    list.setEnabled(false);
    // The current line's focus mark is not at stake.
    list.setCurrentRow(1, QItemSelectionModel::NoUpdate);
    QApplication::processEvents();

    const QImage picture = list.viewport()->grab().toImage();
    const int x = list.viewport()->width() - 10;
    const int selected = list.visualItemRect(list.item(0)).center().y();
    const int other = list.visualItemRect(list.item(2)).center().y();
    EXPECT_EQ(picture.pixelColor(x, selected), picture.pixelColor(x, other));
}

} // namespace
} // namespace test
