// The messages of a document's last compile, kept in order, and the ways from a message to its source.
#pragma once

#include "workbench/compile/message_entry.h"
#include "workbench/compile/message_list_box.h"

#include <memory>
#include <optional>
#include <vector>

class CMrvQuelleDoc;

class CErrList {
public:
    using Entries = std::vector<std::unique_ptr<CErrEntry>>;

    CErrList() = default;
    CErrList(const CErrList&) = delete;
    CErrList& operator=(const CErrList&) = delete;
    virtual ~CErrList() { DetachListBox(); }

    const Entries& GetEntries() const { return entries_; }

    void AddMessage(std::string text, int32_t messageNo, workbench::MessageKind kind, int32_t group, int32_t line,
                    int32_t column);
    void AddSysMessage(std::string text, workbench::MessageKind kind, workbench::LineSeverity severity,
                       int32_t group = 0, uint32_t helpContext = 0, int32_t line = workbench::kNoPosition);
    /// The compile header goes first, a summary last, any other entry where Compare puts it.
    void Add(std::unique_ptr<CErrEntry> entry);
    /// Also takes the list box over.
    void RemoveAll();
    /// The list becomes this one line and its status text, for when it is shown again; what the list box and the
    /// status bar show now, another list's, stays.
    void ReplaceWhileNotShown(std::string text, workbench::LineSeverity severity);
    /// After the order of errors and warnings has changed.
    void Resort();

    workbench::MessageListBox* GetListBox() const { return listBox_; }
    void SetListBox(workbench::MessageListBox* listBox);
    void DetachListBox();
    /// Takes the list box over and fills it anew, with the line selected and the top line that it showed.
    void Refill(bool scrollToEnd);
    /// The list box tells what it shows after each scroll and change of selection.
    void RememberView(const CErrEntry* selected, int32_t topLine);
    void ScrollToEnd();

    /// The document whose text the positions refer to, or the make file that names their sources.
    CMrvQuelleDoc* GetDocument() const { return document_; }
    void SetDocument(CMrvQuelleDoc* document) { document_ = document; }

    CErrEntry* GetCurrentEntry() const { return current_; }
    /// With `go` the entry is also selected and its source shown, and the result is that of GoToSource.
    bool SetCurrentEntry(CErrEntry* entry, bool go);
    /// The nearest error behind or before an entry, by default the current one; none without a current entry.
    CErrEntry* GetNextErrorPos(const CErrEntry* from = nullptr) const;
    CErrEntry* GetPrevErrorPos(const CErrEntry* from = nullptr) const;
    /// The entry itself or the nearest shown one before it.
    CErrEntry* FindPrevShown(const CErrEntry* entry) const;
    /// In a make, the source under whose header the entry stands; empty for an entry of the document itself.
    std::string FindSourceName(const CErrEntry& entry) const;
    bool SelectEntry(CErrEntry* entry);
    bool GoToSource(CErrEntry* entry);
    /// What the status bar says of this list: the selected message, or the outcome of the compile. It is shown at
    /// once and again whenever the list's source becomes the active one; empty until then and once the list empties.
    void SetStatusText(std::string text);
    const std::string& GetStatusText() const { return statusText_; }
    /// The status text, or what it was before a note, is said no more once it is no longer true.
    void takeBackStatusText(const std::string& text);
    /// The same, with `note` in its place; false when the list does not say `text`.
    bool replaceStatusText(const std::string& text, const std::string& note);
    /// A note of one of the sources that show this list, such as what its window did with its file. It is shown at
    /// once; the other sources go on showing the status text from before it.
    void SetStatusNote(std::string text, const CMrvQuelleDoc& of);
    /// What the status bar says of this list while the source is the active one.
    const std::string& statusTextFor(const CMrvQuelleDoc* document) const
    {
        return noteOf_ && noteOf_ != document ? statusBeforeNote_ : statusText_;
    }

protected:
    /// Above 0 when the new entry belongs behind the listed one.
    virtual int Compare(const CErrEntry& /*newEntry*/, const CErrEntry& /*listed*/) const { return 0; }

private:
    std::string statusTextOf(const CErrEntry& entry) const;
    /// The entry's place is that of a text that the source's window no longer shows.
    bool isPlaceOfAnEarlierText(const CErrEntry& entry) const;
    /// Searches from the tail, where the list grows.
    Entries::const_reverse_iterator find(const CErrEntry* entry) const;
    Entries::const_iterator placeFor(const CErrEntry& entry) const;
    void mirror(CErrEntry& entry, const CErrEntry* predecessor);
    bool ownsListBox() const { return listBox_ && listBox_->shownList_ == this; }
    void takeListBox();
    /// Null for an empty name.
    CMrvQuelleDoc* openSourceOfMake(const std::string& name);

    Entries entries_;
    CMrvQuelleDoc* document_ = nullptr;
    workbench::MessageListBox* listBox_ = nullptr;
    CErrEntry* current_ = nullptr;
    int32_t lastTop_ = 0;
    std::string statusText_;
    /// Null unless the status text is a note of that source.
    const CMrvQuelleDoc* noteOf_ = nullptr;
    std::string statusBeforeNote_;
    struct View {
        const CErrEntry* selected = nullptr;
        int32_t topLine = 0;
    };
    /// Empty until the list box has shown this list.
    std::optional<View> view_;
    void restoreView(const std::optional<View>& view);
};

/// Keeps each block's errors and warnings behind its header, sorted by their positions.
class CErrListAscii final : public CErrList {
protected:
    int Compare(const CErrEntry& newEntry, const CErrEntry& listed) const override;
};
