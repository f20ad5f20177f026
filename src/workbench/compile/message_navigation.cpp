// The moves within a message list, and from a message to its place in a source.
#include "host/scope_guard.h"
#include "langres/langres.h"
#include "workbench/app/application.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/message_list.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/document_template.h"

#include <algorithm>

using namespace workbench;

namespace {

constexpr std::string_view kHeaderSeparator = ": ";

template <typename Iterator>
CErrEntry* firstOfKind(Iterator first, Iterator last, MessageKind kind)
{
    const auto found = std::find_if(first, last, [kind](const auto& entry) { return entry->GetKind() == kind; });
    return found == last ? nullptr : found->get();
}

bool isOfMakeFileItself(const CErrEntry& entry)
{
    const auto* line = dynamic_cast<const CErrSys*>(&entry);
    return line && line->GetSeverity() == LineSeverity::MakeFile;
}

} // namespace

CErrList::Entries::const_reverse_iterator CErrList::find(const CErrEntry* entry) const
{
    return std::ranges::find(entries_.rbegin(), entries_.rend(), entry, &std::unique_ptr<CErrEntry>::get);
}

// Without a current entry there is nowhere to go on from: a message picked in the list is where the moves start.
CErrEntry* CErrList::GetNextErrorPos(const CErrEntry* from) const
{
    const CErrEntry* start = from ? from : current_;
    return start ? firstOfKind(find(start).base(), entries_.end(), MessageKind::Error) : nullptr;
}

CErrEntry* CErrList::GetPrevErrorPos(const CErrEntry* from) const
{
    const auto start = find(from ? from : current_);
    return start == entries_.rend() ? nullptr : firstOfKind(std::next(start), entries_.rend(), MessageKind::Error);
}

CErrEntry* CErrList::FindPrevShown(const CErrEntry* entry) const
{
    const auto found = std::find_if(find(entry), entries_.rend(), [](const auto& listed) { return listed->IsShown(); });
    return found == entries_.rend() ? nullptr : found->get();
}

std::string CErrList::FindSourceName(const CErrEntry& entry) const
{
    const CErrEntry* header = firstOfKind(find(&entry), entries_.rend(), MessageKind::SourceHeader);
    const size_t separator = header ? header->GetText().rfind(kHeaderSeparator) : std::string::npos;
    return separator == std::string::npos ? "" : header->GetText().substr(separator + kHeaderSeparator.size());
}

bool CErrList::SetCurrentEntry(CErrEntry* entry, bool go)
{
    current_ = entry;
    if (!go || !entry)
        return false;
    SelectEntry(entry);
    return GoToSource(entry);
}

// An entry without any position, such as a make's source that is not found, is passed over: it only becomes current.
bool CErrList::SelectEntry(CErrEntry* entry)
{
    if (!ownsListBox() || (entry && !entry->HasPosition()))
        return true;
    const bool found = listBox_->SelectEntry(entry);
    if (found)
        current_ = entry;
    if (entry)
        SetStatusText(statusTextOf(*entry));
    return found;
}

// The status bar shows a make's message in the windows of all its sources: it names the source where it lies. A
// source's message keeps the line and column of the text compiled, also once the text has changed: the status bar
// says so after the message.
std::string CErrList::statusTextOf(const CErrEntry& entry) const
{
    constexpr langres::TextId kPlaceOfCompiledText = 47872;
    const bool isOfSource = document_ && !document_->IsMrvSource() && !isOfMakeFileItself(entry);
    const std::string source = isOfSource ? FindSourceName(entry) : std::string();
    std::string text = source.empty() ? shownText(entry) : source + ": " + shownText(entry);
    if (isPlaceOfAnEarlierText(entry))
        return langres::format(kPlaceOfCompiledText, text);
    return text;
}

bool CErrList::isPlaceOfAnEarlierText(const CErrEntry& entry) const
{
    return entry.GetLine() > 0 && document_ && document_->IsMrvSource() && !document_->isShownTextLastCompiled();
}

bool CErrList::GoToSource(CErrEntry* entry)
{
    if (!document_ || !entry || !entry->HasPosition())
        return false;
    // A source's message lies in its own text, and so does a make file's own message with a line, such as the line
    // that names a missing source. A make's other messages lead into the source under whose header they stand, also
    // one without a line, which then leaves the caret there as it was.
    CMrvQuelleDoc* source =
        document_->IsMrvSource() || isOfMakeFileItself(*entry) ? document_ : openSourceOfMake(FindSourceName(*entry));
    // Activating the source has refilled the list box, which forgets the current entry.
    current_ = entry;
    if (ownsListBox())
        listBox_->SelectEntry(entry);
    return source && source->messages().ShowMessagePosition(*entry);
}

CMrvQuelleDoc* CErrList::openSourceOfMake(const std::string& name)
{
    if (name.empty())
        return nullptr;
    const host::ScopedValue navigating(theApp.state.makeNavigation, true);
    theApp.state.currentMakeDocument = document_;
    theApp.state.compileFolderPath = document_->GetPath().GetParentPath();
    theApp.SetMakePath(document_);

    CMrvQuelleDoc* source = theApp.OpenSourceByName(name, true, true, document_, nullptr);
    if (!source)
        return nullptr;
    source->SetHiddenOpen(false);
    source->messages().showMessagesOf(document_);
    theApp.GetDocTemplate()->ShowDocument(*source);
    return source;
}
