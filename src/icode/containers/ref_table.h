// Reference tables: each element is named by a 16-bit key that is never handed out twice and that survives saving
// and loading. RGRefTable<T*> holds pointers, RGIRefTable<T> owns its elements, RGIPRefTable<T, Context> streams them.
#pragma once

#include "base/error_state.h"
#include "base/no_heap.h"
#include "icode/stream_fields.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

template <class Pointer>
class RGRefTable;

/// A key together with the table it came from. Key 0 is the null reference.
template <class Pointer>
class RGReference {
public:
    RGReference() = default;
    RGReference(uint16_t key, const RGRefTable<Pointer>* table) : key_(key), table_(table) {}

    uint16_t key() const { return key_; }
    bool isNull() const { return key_ == 0; }

    /// Null when the key names no element.
    Pointer ptr() const { return table_ ? table_->lookup(*this) : nullptr; }

    bool operator==(const RGReference& other) const { return key_ == other.key_; }

private:
    uint16_t key_ = 0;
    const RGRefTable<Pointer>* table_ = nullptr;
};

/// Visits the occupied slots in the order of their keys, including those that are added on the way.
template <class Pointer>
class RGRefTableIterator {
public:
    explicit RGRefTableIterator(const RGRefTable<Pointer>& table) : table_(&table) { restart(); }

    void restart()
    {
        version_ = table_->version();
        key_ = 0;
        ++*this;
    }

    explicit operator bool() const { return key_ < table_->count(); }
    bool operator==(std::default_sentinel_t) const { return !*this; }
    bool isValid(const RGRefTable<Pointer>& table) const { return &table == table_ && version_ == table.version(); }

    RGReference<Pointer> current() const { return {key_, table_}; }
    RGReference<Pointer> operator*() const { return current(); }

    RGRefTableIterator& operator++()
    {
        while (key_ < table_->count()) {
            ++key_;
            if (current().ptr())
                break;
        }
        return *this;
    }

    /// Returns the reference that it stood on.
    RGReference<Pointer> operator++(int)
    {
        const RGReference<Pointer> left = current();
        ++*this;
        return left;
    }

private:
    const RGRefTable<Pointer>* table_;
    uint32_t version_ = 0;
    uint16_t key_ = 0;
};

template <class T>
using RGIRefTableIterator = RGRefTableIterator<T*>;

enum class RefTableError : uint8_t { None = 0, NoMemory = 1, ReadFailed = 2, WriteFailed = 3 };

template <class Pointer>
class RGRefTable : public RGErrorState<RGRefTable<Pointer>, RefTableError> {
public:
    using Reference = RGReference<Pointer>;

    RGRefTable() = default;
    RGRefTable(const RGRefTable&) = delete;
    RGRefTable& operator=(const RGRefTable&) = delete;
    virtual ~RGRefTable() = default;

    /// The number of slots, with slot 0 and the empty ones. It is also the next key.
    uint16_t count() const { return static_cast<uint16_t>(slots_.size()); }
    uint32_t version() const { return version_; }

    RGRefTableIterator<Pointer> begin() const { return RGRefTableIterator<Pointer>(*this); }
    std::default_sentinel_t end() const { return {}; }

    /// Null takes a key and leaves its slot empty. Throws RGErrorNoHeap when the keys are used up.
    Reference add(Pointer element)
    {
        if (slots_.size() == kMaxSlots)
            throw RGErrorNoHeap("rgyref", kKeyLimitSite);
        const uint16_t key = count();
        slots_.push_back(element);
        return {key, this};
    }

    Pointer lookup(const Reference& reference) const { return hasSlot(reference) ? slots_[reference.key()] : nullptr; }

    /// Returns the old element. A key without a slot changes nothing.
    Pointer substitute(const Reference& reference, Pointer element)
    {
        if (!hasSlot(reference))
            return nullptr;
        newVersion();
        return std::exchange(slots_[reference.key()], element);
    }

    Pointer detach(const Reference& reference) { return substitute(reference, nullptr); }

    virtual void flush()
    {
        newVersion();
        slots_.assign(1, nullptr);
    }

protected:
    void newVersion() { ++version_; }
    bool hasSlot(const Reference& reference) const { return !reference.isNull() && reference.key() < slots_.size(); }

private:
    static constexpr size_t kMaxSlots = 0xFFFF;
    static constexpr int kKeyLimitSite = 489;

    std::vector<Pointer> slots_{nullptr};
    uint32_t version_ = 0;
};

namespace icode {

/// Reads a key, and binds it to the table.
template <class Pointer>
bool readReference(std::istream& in, const RGRefTable<Pointer>& table, RGReference<Pointer>& reference)
{
    uint16_t key = 0;
    if (!readFields(in, key))
        return false;
    reference = {key, &table};
    return true;
}

} // namespace icode

template <class T>
class RGIRefTable : public RGRefTable<T*> {
public:
    using Reference = RGReference<T*>;

    ~RGIRefTable() override { deleteElements(); }

    /// Decides whether flush and the destructor delete the elements.
    bool ownsElements() const { return ownsElements_; }
    void ownsElements(bool owns) { ownsElements_ = owns; }

    Reference add(std::unique_ptr<T> element)
    {
        const Reference reference = RGRefTable<T*>::add(element.get());
        element.release();
        return reference;
    }

    std::unique_ptr<T> substitute(const Reference& reference, std::unique_ptr<T> element)
    {
        if (!this->hasSlot(reference))
            return nullptr;
        return std::unique_ptr<T>(RGRefTable<T*>::substitute(reference, element.release()));
    }

    std::unique_ptr<T> detach(const Reference& reference) { return substitute(reference, nullptr); }

    void flush() override
    {
        deleteElements();
        RGRefTable<T*>::flush();
    }

private:
    void deleteElements()
    {
        if (!ownsElements_)
            return;
        for (const Reference reference : *this)
            delete reference.ptr();
    }

    bool ownsElements_ = true;
};

/// The stream holds the slot count, then for each key a presence byte and, if that is 1, the element.
template <class T, class Context>
class RGIPRefTable : public RGIRefTable<T> {
public:
    void save(std::ostream& out) const
    {
        if (!saveSlots(out))
            this->setError(RefTableError::WriteFailed);
    }

    /// A failure leaves the table empty.
    void load(std::istream& in, Context* context)
    {
        this->flush();
        if (loadSlots(in, context))
            return;
        this->setError(RefTableError::ReadFailed);
        this->flush();
    }

    static std::unique_ptr<RGIPRefTable> iload(std::istream& in, Context* context)
    {
        return icode::loadNew<RGIPRefTable>(in, context, [] { throw RGErrorNoHeap("rgyref", kNotLoadedSite); });
    }

private:
    static constexpr int kNotLoadedSite = 788;
    static constexpr uint8_t kPresent = 1;

    bool saveSlots(std::ostream& out) const
    {
        if (!icode::writeFields(out, this->count()))
            return false;
        for (uint16_t key = 1; key < this->count(); ++key) {
            const T* element = this->lookup({key, this});
            if (!icode::writeFields(out, element != nullptr))
                return false;
            if (!element)
                continue;
            element->save(out);
            if (T::hasError())
                return false;
        }
        return true;
    }

    bool loadSlots(std::istream& in, Context* context)
    {
        uint16_t slotCount = 0;
        if (!icode::readFields(in, slotCount))
            return false;
        while (this->count() < slotCount) {
            uint8_t presence = 0;
            if (!icode::readFields(in, presence))
                return false;
            this->add(presence == kPresent ? T::iload(in, context) : nullptr);
            if (presence == kPresent && T::hasError())
                return false;
        }
        return true;
    }
};
