// The port through which a message list is shown. All documents share one box, which shows one list at a time.
#pragma once

#include <cstdint>

class CErrEntry;
class CErrList;

namespace workbench {

/// It refers to the entries and outlives the lists that are attached to it.
class MessageListBox {
public:
    /// Null while it shows none.
    CErrList* shownList() const { return shownList_; }

    virtual void clear() = 0;
    /// Null inserts at the end. The box may leave warnings out, so `after` need not have a line in it.
    virtual void InsertEntryAfter(const CErrEntry* after, CErrEntry& entry) = 0;
    /// Null inserts at the top.
    virtual void InsertEntryBefore(const CErrEntry* before, CErrEntry& entry) = 0;
    /// False when the entry has no line. Null clears the selection.
    virtual bool SelectEntry(const CErrEntry* entry) = 0;
    /// Deletes every line that carries the entry.
    virtual bool RemoveEntry(const CErrEntry& entry) = 0;
    virtual int32_t topLine() const = 0;
    virtual void setTopLine(int32_t line) = 0;
    /// -1 for none.
    virtual int32_t selectedLine() const = 0;
    virtual void selectLine(int32_t line) = 0;

protected:
    ~MessageListBox() = default;

private:
    friend class ::CErrList;
    CErrList* shownList_ = nullptr;
};

} // namespace workbench
