// The order of a message list, and its mirror in the list box.
#include "workbench/compile/message_list.h"

#include "workbench/app/settings.h"
#include "workbench/app/user_interface.h"

#include <algorithm>
#include <utility>

using namespace workbench;

namespace {

constexpr int kBefore = -1;
constexpr int kBehind = 1;
/// How many of the last lines scrolling to the end brings into view.
constexpr int32_t kVisibleLines = 3;

bool isErrorOrWarning(const CErrEntry& entry)
{
    return entry.GetKind() == MessageKind::Error || entry.GetKind() == MessageKind::Warning;
}

// By line, then column. A message about the block as a whole has no line, and leads those that have one.
bool liesBefore(const CErrEntry& left, const CErrEntry& right)
{
    // Having no position counts as -1, which sorts first; (12, 3) comes before (12, 7), and that
    // before (13, 0). Equal positions give false, so the later message goes behind the earlier
    // one.
    return std::pair(left.GetLine(), left.GetColumn()) < std::pair(right.GetLine(), right.GetColumn());
}

bool belongsBefore(const CErrEntry& entry, const CErrEntry& listed)
{
    // Headers are ordered by group alone, and go behind entries of their own group.
    if (!isErrorOrWarning(entry))
        return entry.GetGroup() < listed.GetGroup();
    // An error or warning does not move up past a header, whatever its group. It therefore has to
    // be added after its own block's header and before the next one's.
    if (!isErrorOrWarning(listed))
        return false;
    if (entry.GetGroup() != listed.GetGroup())
        return entry.GetGroup() < listed.GetGroup();
    if (entry.GetKind() != listed.GetKind() && theSettings.GetErrBeforeWarnings())
        return entry.GetKind() == MessageKind::Error;
    return liesBefore(entry, listed);
}

} // namespace

int CErrListAscii::Compare(const CErrEntry& newEntry, const CErrEntry& listed) const
{
    // A summary yields to everything, so that an entry added after it still lands above it.
    return listed.GetKind() == MessageKind::Summary || belongsBefore(newEntry, listed) ? kBefore : kBehind;
}

void CErrList::AddMessage(std::string text, int32_t messageNo, MessageKind kind, int32_t group, int32_t line,
                          int32_t column)
{
    Add(std::make_unique<CErrAscii>(std::move(text), messageNo, kind, group, line, column));
}

void CErrList::AddSysMessage(std::string text, MessageKind kind, LineSeverity severity, int32_t group,
                             uint32_t helpContext, int32_t line)
{
    Add(std::make_unique<CErrSys>(std::move(text), kind, group, severity, helpContext, line));
}

void CErrList::Add(std::unique_ptr<CErrEntry> entry)
{
    entry->owner_ = this;
    const auto place = placeFor(*entry);
    // Taken before the insertion, which invalidates the iterators. The entry it points to lives on
    // the heap and stays where it is.
    const CErrEntry* predecessor = place == entries_.begin() ? nullptr : std::prev(place)->get();
    mirror(**entries_.insert(place, std::move(entry)), predecessor);
}

CErrList::Entries::const_iterator CErrList::placeFor(const CErrEntry& entry) const
{
    if (entry.GetKind() == MessageKind::CompileHeader)
        return entries_.begin();
    if (entry.GetKind() == MessageKind::Summary)
        return entries_.end();
    const auto precedes = [&](const auto& listed) { return Compare(entry, *listed) > 0; };
    return std::find_if(entries_.rbegin(), entries_.rend(), precedes).base();
}

void CErrList::mirror(CErrEntry& entry, const CErrEntry* predecessor)
{
    if (!ownsListBox() || !entry.IsShown())
        return;
    // The predecessor may be an entry that is kept but not shown, so the line goes below the
    // nearest shown one, or to the top.
    if (const CErrEntry* above = predecessor ? FindPrevShown(predecessor) : nullptr)
        listBox_->InsertEntryAfter(above, entry);
    else
        listBox_->InsertEntryBefore(nullptr, entry);
    ScrollToEnd();
    lastTop_ = listBox_->topLine() + 1;
}

void CErrList::RemoveAll()
{
    // The box refers to the entries, so it is emptied before they are destroyed.
    takeListBox();
    entries_.clear();
    current_ = nullptr;
    lastTop_ = 0;
    view_.reset();
    if (listBox_)
        SetStatusText({});
}

void CErrList::ReplaceWhileNotShown(std::string text, LineSeverity severity)
{
    if (ownsListBox())
        listBox_->clear();
    entries_.clear();
    current_ = nullptr;
    lastTop_ = 0;
    view_.reset();
    // Set directly, since SetStatusText would also write to the status bar.
    noteOf_ = nullptr;
    statusText_ = text;
    AddSysMessage(std::move(text), MessageKind::Summary, severity);
}

void CErrList::SetStatusText(std::string text)
{
    noteOf_ = nullptr;
    statusText_ = std::move(text);
    user().setStatusText(statusText_);
}

void CErrList::takeBackStatusText(const std::string& text)
{
    for (std::string* said : {&statusText_, &statusBeforeNote_}) {
        if (*said == text)
            said->clear();
    }
}

bool CErrList::replaceStatusText(const std::string& text, const std::string& note)
{
    bool isSaid = false;
    for (std::string* said : {&statusText_, &statusBeforeNote_}) {
        if (*said == text) {
            *said = note;
            isSaid = true;
        }
    }
    return isSaid;
}

void CErrList::SetStatusNote(std::string text, const CMrvQuelleDoc& of)
{
    // Only the first note saves the status text; a second one would otherwise save the first note
    // in its place.
    if (!noteOf_)
        statusBeforeNote_ = statusText_;
    statusText_ = std::move(text);
    noteOf_ = &of;
    user().setStatusText(statusText_);
}

void CErrList::Resort()
{
    const WaitCursor wait;
    const std::optional<View> view = view_;
    if (ownsListBox())
        listBox_->clear();
    // The entries are added again in their old order, so equal ones keep their sequence. They are
    // moved, not copied, so pointers to them in the view and the current entry stay valid.
    for (auto& entry : std::exchange(entries_, {}))
        Add(std::move(entry));
    if (!current_ || !current_->IsShown())
        current_ = entries_.empty() ? nullptr : entries_.front().get();
    if (ownsListBox())
        restoreView(view);
}

void CErrList::SetListBox(MessageListBox* listBox)
{
    DetachListBox();
    listBox_ = listBox;
}

void CErrList::DetachListBox()
{
    if (ownsListBox()) {
        // The box must keep neither entries nor a pointer to this list, which may be about to be
        // destroyed.
        listBox_->clear();
        listBox_->shownList_ = nullptr;
    }
    listBox_ = nullptr;
}

void CErrList::takeListBox()
{
    if (!listBox_)
        return;
    listBox_->clear();
    // From here on the list shown before no longer owns the box: it keeps its entries, but what is
    // added to it is not mirrored.
    listBox_->shownList_ = this;
}

void CErrList::Refill(bool scrollToEnd)
{
    if (!listBox_)
        return;
    const WaitCursor wait;
    // The box tells of its own changes while it fills. The current entry stays, so that Next and Previous Error go on
    // from the line that comes back selected.
    const std::optional<View> view = view_;
    takeListBox();
    for (const auto& entry : entries_) {
        if (entry->IsShown())
            listBox_->InsertEntryAfter(nullptr, *entry);
    }
    if (scrollToEnd)
        ScrollToEnd();
    else
        listBox_->setTopLine(lastTop_);
    // A remembered view overrides the scrolling just done, which counts only for a list without
    // one.
    restoreView(view);
}

void CErrList::restoreView(const std::optional<View>& view)
{
    if (!view)
        return;
    // By its entry: sorted again, or with the warnings shown or hidden, the message stands in another row, which the
    // list then scrolls to.
    listBox_->setTopLine(view->topLine);
    if (!view->selected || !listBox_->SelectEntry(view->selected))
        listBox_->SelectEntry(nullptr);
    // Put back last, because the calls above make the box report its own state. A selected entry
    // that is hidden now is thus selected again once it has a line.
    view_ = view;
}

void CErrList::RememberView(const CErrEntry* selected, int32_t topLine)
{
    view_ = View{selected, topLine};
}

void CErrList::ScrollToEnd()
{
    if (ownsListBox())
        listBox_->setTopLine(std::max(static_cast<int32_t>(entries_.size()) - kVisibleLines, 0));
}
