// The checked array of the debugger's data and of the workbench, which can own the objects that it points to.
// A bad index or count throws std::invalid_argument and changes nothing.
#pragma once

#include "base/stream_io.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

template <typename TYPE, typename ARG_TYPE = TYPE, int AUTODEL = 0>
class KXArray {
public:
    KXArray() = default;
    KXArray(KXArray&& other) noexcept { *this = std::move(other); }
    virtual ~KXArray() { ArrayDestructElements(); }

    /// The elements held before are dropped, not deleted.
    KXArray& operator=(KXArray&& other) noexcept
    {
        if (this != &other) {
            slots_ = std::exchange(other.slots_, {});
            isAutoDelDisabled_ = std::exchange(other.isAutoDelDisabled_, false);
        }
        return *this;
    }

    int GetSize() const { return static_cast<int>(slots_.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return slots_.empty(); }

    TYPE* GetData() { return slots_.data(); }
    const TYPE* GetData() const { return slots_.data(); }
    auto begin() const { return slots_.begin(); }
    auto end() const { return slots_.end(); }

    TYPE& GetAt(int index) { return slots_[checked(index)]; }
    const TYPE& GetAt(int index) const { return slots_[checked(index)]; }
    TYPE& ElementAt(int index) { return GetAt(index); }
    const TYPE& ElementAt(int index) const { return GetAt(index); }
    TYPE& operator[](int index) { return GetAt(index); }
    const TYPE& operator[](int index) const { return GetAt(index); }

    /// The index of the first equal element, or -1.
    int Find(const TYPE& value) const
    {
        const auto found = std::find(begin(), end(), value);
        return found == end() ? -1 : static_cast<int>(found - begin());
    }

    void SetAt(int index, ARG_TYPE value) { GetAt(index) = value; }

    void SetAtGrow(int index, ARG_TYPE value)
    {
        if (index >= GetSize())
            InsertAt(index, value);
        else
            SetAt(index, value);
    }

    int Add(ARG_TYPE value)
    {
        slots_.push_back(value);
        return GetUpperBound();
    }

    /// Returns the index of the first appended element.
    int Append(const KXArray& other)
    {
        require(this != &other);
        const int start = GetSize();
        slots_.insert(end(), other.begin(), other.end());
        return start;
    }

    void Copy(const KXArray& other)
    {
        SetSize(other.GetSize());
        slots_ = other.slots_;
    }

    /// Beyond the end, the gap is filled with zeros.
    void InsertAt(int index, ARG_TYPE value, int count = 1)
    {
        require(index >= 0 && count > 0);
        insert(index, std::vector<TYPE>(static_cast<size_t>(count), value));
    }

    void InsertAt(int start, KXArray* other)
    {
        require(other && start >= 0);
        if (!other->IsEmpty())
            insert(start, other->slots_);
    }

    /// Never deletes.
    void RemoveAt(int index, int count = 1)
    {
        require(index >= 0 && count >= 0 && count <= GetSize() - index);
        slots_.erase(begin() + index, begin() + index + count);
    }

    /// Takes out the first equal element without deleting it. False when there is none.
    bool RemoveValue(const TYPE& value)
    {
        const int index = Find(value);
        if (index >= 0)
            RemoveAt(index);
        return index >= 0;
    }

    void RemoveAll() { SetSize(0); }
    void FreeExtra() { slots_.shrink_to_fit(); }

    /// New slots are zero. The storage chooses its own growth step.
    void SetSize(int newSize, int /*growBy*/ = -1)
    {
        require(newSize >= 0);
        for (int index = newSize; index < GetSize(); ++index)
            ArrayDestruct(&GetAt(index));
        slots_.resize(static_cast<size_t>(newSize));
    }

    bool EnableAutoDel()
    {
        isAutoDelDisabled_ = false;
        return IsAutoDelEnabled();
    }

    bool DisableAutoDel() { return isAutoDelDisabled_ = true; }
    bool IsAutoDelEnabled() const { return AUTODEL != 0 && !isAutoDelDisabled_; }

    /// The count as an archive writes one, then the bytes of each slot.
    void Serialize(std::ostream& stream) const
    {
        const auto count = static_cast<uint32_t>(slots_.size());
        if (count < kLongCount) {
            writeLittle<uint16_t>(stream, static_cast<uint16_t>(count));
        } else {
            writeLittle<uint16_t>(stream, kLongCount);
            writeLittle<uint32_t>(stream, count);
        }
        writeBytes(stream, {reinterpret_cast<const char*>(GetData()), slots_.size() * sizeof(TYPE)});
    }

    /// Throws std::runtime_error when the stream ends early.
    void Serialize(std::istream& stream)
    {
        uint16_t shortCount = 0;
        uint32_t count = 0;
        if (!readLittle(stream, shortCount))
            throw std::runtime_error("the stream ends before the count of an array");
        count = shortCount;
        if (shortCount == kLongCount && !readLittle(stream, count))
            throw std::runtime_error("the stream ends inside the count of an array");
        std::string bytes;
        if (!readBytes(stream, size_t{count} * sizeof(TYPE), bytes))
            throw std::runtime_error("the stream ends inside an array");
        SetSize(static_cast<int>(count));
        std::ranges::copy(bytes, reinterpret_cast<char*>(GetData()));
    }

protected:
    void ArrayDestruct([[maybe_unused]] TYPE* slot)
    {
        if constexpr (AUTODEL != 0) {
            if (IsAutoDelEnabled())
                delete std::exchange(*slot, nullptr);
        }
    }

    /// Deletes even after DisableAutoDel.
    void ArrayDestructElements()
    {
        EnableAutoDel();
        RemoveAll();
    }

private:
    /// An archive's count from this value on is written as this value and four bytes more.
    static constexpr uint16_t kLongCount = 0xFFFF;

    static void require(bool condition)
    {
        if (!condition)
            throw std::invalid_argument("invalid argument of an array operation");
    }

    size_t checked(int index) const
    {
        require(index >= 0 && index < GetSize());
        return static_cast<size_t>(index);
    }

    void insert(int index, std::vector<TYPE> values)
    {
        if (index > GetSize())
            SetSize(index);
        slots_.insert(begin() + index, values.begin(), values.end());
    }

    std::vector<TYPE> slots_;
    bool isAutoDelDisabled_ = false;
};
