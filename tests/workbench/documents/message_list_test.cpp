// The order of a message list and what its list box shows.
#include "workbench_fixture.h"

#include <algorithm>

using namespace workbench;

namespace {

// Stands in for the message window: it keeps pointers to entries it does not own, in shown order,
// so that a test can read the sequence as one string.
struct ListBox final : MessageListBox {
    void clear() override { lines.clear(); }
    // Null appends at the end. Any other anchor must already be in lines, as the step behind the
    // found position does not test for a miss.
    void InsertEntryAfter(const CErrEntry* after, CErrEntry& entry) override
    {
        lines.insert(after ? std::ranges::find(lines, after) + 1 : lines.end(), &entry);
    }
    void InsertEntryBefore(const CErrEntry*, CErrEntry& entry) override { lines.insert(lines.begin(), &entry); }
    bool SelectEntry(const CErrEntry*) override { return true; }
    bool RemoveEntry(const CErrEntry& entry) override
    {
        std::erase(lines, &entry);
        return true;
    }
    int32_t topLine() const override { return top; }
    void setTopLine(int32_t line) override { top = line; }
    int32_t selectedLine() const override { return selected; }
    void selectLine(int32_t line) override { selected = line; }

    std::string text() const
    {
        std::string result;
        for (const CErrEntry* line : lines)
            result += line->GetText() + " ";
        return result;
    }

    std::vector<const CErrEntry*> lines;
    int32_t top = 0;
    int32_t selected = -1;
};

class MessageList : public testing::Test {
protected:
    MessageList()
    {
        // The setting is global and the sort test leaves it false, so every test sets it anew.
        theSettings.SetErrBeforeWarnings(true);
        list.SetListBox(&box);
        list.RemoveAll();
        list.AddSysMessage("summary", MessageKind::Summary, LineSeverity::Plain);
        list.AddMessage("B3", 0, MessageKind::BlockHeader, 3, 1, 1);
        list.AddMessage("e10", 1, MessageKind::Error, 3, 10, 5);
        list.AddMessage("hidden", 1, MessageKind::Other, 3, 0, 0);
        list.AddMessage("B5", 0, MessageKind::BlockHeader, 5, 30, 1);
        list.AddMessage("e31.7", 1, MessageKind::Error, 5, 31, 7);
        list.AddMessage("w30", 1, MessageKind::Warning, 5, 30, 1);
        list.AddSysMessage("nowhere", MessageKind::Error, LineSeverity::MakeFile, 5);
        list.AddMessage("e31.2", 1, MessageKind::Error, 5, 31, 2);
        list.AddMessage("B4", 0, MessageKind::BlockHeader, 4, 20, 1);
        list.AddSysMessage("header", MessageKind::CompileHeader, LineSeverity::Plain);
    }

    // Declared before the list so that it is destroyed after it: a shown list still empties its
    // box while it is being destroyed.
    ListBox box;
    CErrListAscii list;
};

TEST_F(MessageList, SortsByBlockThenKindThenPosition)
{
    // B4 was added after B5 but sorts by its block number, 4 before 5. The header was added last
    // and the summary first, yet they take the two ends. The entry of kind Other is left out.
    EXPECT_EQ(box.text(), "header B3 e10 B4 B5 nowhere e31.2 e31.7 w30 summary ");
    EXPECT_EQ(box.top, 8);
    theSettings.SetErrBeforeWarnings(false);
    list.Resort();
    // Only the warning changes its place among the errors with a position; the error without one
    // stays right below its block header.
    EXPECT_EQ(box.text(), "header B3 e10 B4 B5 nowhere w30 e31.2 e31.7 summary ");
}

TEST_F(MessageList, MovesFromErrorToError)
{
    // Nothing is current until a message is picked; the moves go on from there.
    EXPECT_EQ(list.GetNextErrorPos(), nullptr);
    EXPECT_EQ(list.GetPrevErrorPos(), nullptr);
    list.SetCurrentEntry(list.GetEntries().front().get(), false);
    std::string visited;
    // The search starts from the current entry, so each error found has to become current or the
    // loop would find the same one for ever.
    while (CErrEntry* error = list.GetNextErrorPos()) {
        list.SetCurrentEntry(error, false);
        visited += error->GetText() + " ";
    }
    EXPECT_EQ(visited, "e10 nowhere e31.2 e31.7 ");
    // The loop ended with e31.7 as the current entry, so the step back gives e31.2.
    EXPECT_EQ(list.GetPrevErrorPos()->GetText(), "e31.2");
}

TEST_F(MessageList, OnlyTheShownListTouchesTheBox)
{
    {
        CErrListAscii hidden;
        hidden.SetListBox(&box);
        hidden.AddMessage("other", 1, MessageKind::Error, 0, 1, 1);
    }
    // Ten of the eleven entries added by the fixture, as "hidden" has no line. Neither adding to
    // the second list nor destroying it has changed them.
    EXPECT_EQ(box.lines.size(), 10u);
    {
        CErrListAscii shown;
        shown.SetListBox(&box);
        shown.AddMessage("other", 1, MessageKind::Error, 0, 1, 1);
        // The refill makes this list the shown one: its single entry replaces the fixture's ten,
        // and its destruction then empties the box.
        shown.Refill(true);
        EXPECT_EQ(box.text(), "other ");
    }
    EXPECT_EQ(box.text(), "");
}

} // namespace
