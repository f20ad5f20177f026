// A list of variables that lays them out one after the other. Local data and block interfaces are such lists.
#pragma once

#include "icode/containers/sequence.h"
#include "icode/types/type_desc.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

/// Entries are numbered from 1. An entry is either ordinary or a view (AT), which overlays an earlier entry and takes
/// no room. Offsets are in bits from the base offset. Failures set the error state of RGSequence<Entry*> and give 0:
/// AtEnd for a number beyond the list, BadElement for an entry that cannot be placed.
template <class Entry, class Context>
class BCVarList : public RGIPSequence<Entry, Context> {
public:
    BC_OFFSET getBaseOffset() const { return baseOffset_; }
    void setBaseOffset(BC_OFFSET offset) { baseOffset_ = offset; }

    void calcOffsets() { place(this->size()); }

    /// Places all entries up to this one.
    BC_OFFSET getOffset(uint16_t number)
    {
        const std::optional<Layout> layout = place(number);
        return layout ? layout->offsetOfLast : 0;
    }

    /// Places all entries, and gives the end of the last ordinary one.
    BC_OFFSET calcNextFreeOffset() { return measure().value_or(0); }
    std::optional<BC_OFFSET> measure()
    {
        if (keepsStoredOffsets_)
            return endOfStoredOffsets();
        const std::optional<Layout> layout = place(this->size());
        return layout ? endOf(*layout) : std::nullopt;
    }

    /// A stream holds the offsets of views, but not that they are views, so placing a loaded list again would move
    /// them. After this call, measuring the list goes by the offsets that its entries have.
    void keepStoredOffsets() { keepsStoredOffsets_ = true; }

protected:
    Entry* entryAt(size_t number) const
    {
        if (!isIndexCurrent()) {
            index_.assign(this->begin(), this->end());
            indexVersion_ = this->version();
        }
        return number >= 1 && number <= index_.size() ? index_[number - 1] : nullptr;
    }

    /// Returns the number of the entry, or 0 when the numbers are used up.
    uint16_t append(std::unique_ptr<Entry> entry)
    {
        if (this->size() >= std::numeric_limits<uint16_t>::max()) {
            this->setError(SequenceError::Full);
            return 0;
        }
        const bool extendIndex = isIndexCurrent();
        this->putRight(std::move(entry));
        if (extendIndex) {
            index_.push_back(this->peekRight());
            indexVersion_ = this->version();
        }
        return this->length();
    }

    virtual BC_OFFSET alignmentAfter(const Entry& /*previous*/, const Entry& entry) const { return entry.alignment(); }

private:
    struct Layout {
        const Entry* lastOrdinary = nullptr;
        BC_OFFSET offsetOfLastOrdinary = 0;
        BC_OFFSET offsetOfLast = 0;
    };

    bool isIndexCurrent() const { return indexVersion_ == this->version(); }

    std::optional<Layout> place(size_t count)
    {
        Layout layout;
        for (size_t number = 1; number <= count; ++number) {
            Entry* entry = entryAt(number);
            if (!entry)
                return fail(SequenceError::AtEnd);
            if (!(entry->getViewVarNo() == 0 ? placeOrdinary(*entry, layout) : placeView(*entry, number, layout)))
                return fail(SequenceError::BadElement);
            entry->setOffset(layout.offsetOfLast);
        }
        return layout;
    }

    bool placeView(const Entry& view, size_t number, Layout& layout) const
    {
        if (view.getViewVarNo() >= number)
            return false;
        layout.offsetOfLast = entryAt(view.getViewVarNo())->getOffset();
        return true;
    }

    bool placeOrdinary(const Entry& entry, Layout& layout) const
    {
        const std::optional<BC_OFFSET> end = endOf(layout);
        const Entry* previous = layout.lastOrdinary;
        const BC_OFFSET alignment = previous ? alignmentAfter(*previous, entry) : entry.alignment();
        const std::optional<BC_OFFSET> offset = end ? checked(alignUp(*end, alignment)) : std::nullopt;
        if (offset)
            layout = {&entry, *offset, *offset};
        return offset.has_value();
    }

    static std::optional<BC_OFFSET> endOf(const Layout& layout)
    {
        if (!layout.lastOrdinary)
            return 0;
        return checked(uint64_t{layout.offsetOfLastOrdinary} + layout.lastOrdinary->storageLength());
    }

    std::optional<BC_OFFSET> endOfStoredOffsets() const
    {
        uint64_t end = 0;
        for (const Entry* entry : *this)
            end = std::max(end, uint64_t{entry->getOffset()} + entry->storageLength());
        return checked(end);
    }

    /// Takes over the error of the entry whose length or alignment went into the offset.
    static std::optional<BC_OFFSET> checked(uint64_t offset)
    {
        if (Entry::takeError() || !toOffset(offset))
            return fail(SequenceError::BadElement);
        return static_cast<BC_OFFSET>(offset);
    }

    static std::nullopt_t fail(SequenceError error)
    {
        RGSequence<Entry*>::setError(error);
        return std::nullopt;
    }

    BC_OFFSET baseOffset_ = 0;
    bool keepsStoredOffsets_ = false;
    mutable std::vector<Entry*> index_; // finds an entry by its number without walking the list
    mutable uint32_t indexVersion_ = 0;
};
