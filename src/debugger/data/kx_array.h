// The checked array of the debugger's data and of the workbench, which can own the objects that it points to.
// A bad index or count throws std::invalid_argument and changes no element.
#pragma once

#include "base/stream_io.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

/// What a load raises when the stream ends before the array does.
class ArchiveEndOfFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
            size_ = std::exchange(other.size_, 0);
            growth_ = std::exchange(other.growth_, 0);
        }
        return *this;
    }

    int GetSize() const { return size_; }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return size_ == 0; }
    /// The slots allocated, used or not.
    int GetCapacity() const { return static_cast<int>(slots_.size()); }

    TYPE* GetData() { return slots_.data(); }
    const TYPE* GetData() const { return slots_.data(); }
    auto begin() const { return slots_.begin(); }
    auto end() const { return slots_.begin() + size_; }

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
        require(index >= 0 && index < std::numeric_limits<int>::max());
        if (index >= size_)
            SetSize(index + 1);
        slots_[static_cast<size_t>(index)] = value;
    }

    int Add(ARG_TYPE value)
    {
        const int index = size_;
        SetAtGrow(index, value);
        return index;
    }

    /// Returns the index of the first appended element.
    int Append(const KXArray& other)
    {
        require(this != &other && int64_t{size_} + other.size_ <= std::numeric_limits<int>::max());
        const int start = size_;
        SetSize(start + other.size_);
        std::copy(other.begin(), other.end(), slots_.begin() + start);
        return start;
    }

    void Copy(const KXArray& other)
    {
        if (this == &other)
            return;
        SetSize(other.size_);
        std::copy(other.begin(), other.end(), slots_.begin());
    }

    /// Beyond the end, the gap is filled with zeros.
    void InsertAt(int index, ARG_TYPE value, int count = 1)
    {
        require(index >= 0 && count > 0);
        openGap(index, count);
        std::fill_n(slots_.begin() + index, count, value);
    }

    void InsertAt(int start, KXArray* other)
    {
        require(other && start >= 0);
        if (other->IsEmpty())
            return;
        // Taken first: the other may be this array.
        const std::vector<TYPE> values(other->begin(), other->end());
        InsertAt(start, values.front(), static_cast<int>(values.size()));
        std::ranges::copy(values, slots_.begin() + start);
    }

    /// Never deletes.
    void RemoveAt(int index, int count = 1)
    {
        require(index >= 0 && count >= 0 && count <= size_ - index);
        std::move(slots_.begin() + index + count, slots_.begin() + size_, slots_.begin() + index);
        size_ -= count;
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

    /// Keeps exactly as many slots as there are elements.
    void FreeExtra()
    {
        if (size_ != GetCapacity())
            slots_ = std::vector<TYPE>(begin(), end());
    }

    /// New slots are zero. A `growBy` of 0 or more becomes the growth step; 0 lets the size choose it.
    void SetSize(int newSize, int growBy = -1)
    {
        require(newSize >= 0);
        if (growBy >= 0)
            growth_ = (growth_ & kAutoDelOff) | static_cast<uint32_t>(growBy);
        if (newSize == 0) {
            releaseFrom(0);
            slots_ = {};
        } else if (slots_.empty()) {
            slots_ = std::vector<TYPE>(static_cast<size_t>(std::max(growthStep(), newSize)));
        } else if (newSize > GetCapacity()) {
            grow(newSize);
        } else if (newSize > size_) {
            std::fill(slots_.begin() + size_, slots_.begin() + newSize, TYPE{});
        } else {
            releaseFrom(newSize);
        }
        size_ = newSize;
    }

    bool EnableAutoDel()
    {
        growth_ &= ~kAutoDelOff;
        return IsAutoDelEnabled();
    }

    bool DisableAutoDel()
    {
        growth_ |= kAutoDelOff;
        return true;
    }

    bool IsAutoDelEnabled() const { return AUTODEL != 0 && !(growth_ & kAutoDelOff); }

    /// The count as an archive writes one, then the bytes of each slot.
    void Serialize(std::ostream& stream) const
    {
        const auto count = static_cast<uint32_t>(size_);
        if (count < kLongCount) {
            writeLittle<uint16_t>(stream, static_cast<uint16_t>(count));
        } else {
            writeLittle<uint16_t>(stream, kLongCount);
            writeLittle<uint32_t>(stream, count);
        }
        writeBytes(stream, {reinterpret_cast<const char*>(GetData()), static_cast<size_t>(size_) * sizeof(TYPE)});
    }

    /// Raises ArchiveEndOfFile when the stream ends early, and leaves the array as it was then. The slots are read
    /// before the array takes their count, so that a damaged count allocates no more than the stream holds.
    void Serialize(std::istream& stream)
    {
        uint16_t shortCount = 0;
        uint32_t count = 0;
        if (!readLittle(stream, shortCount))
            throw ArchiveEndOfFile("the stream ends before the count of an array");
        count = shortCount;
        if (shortCount == kLongCount && !readLittle(stream, count))
            throw ArchiveEndOfFile("the stream ends inside the count of an array");
        require(count <= static_cast<uint32_t>(std::numeric_limits<int>::max()));
        std::string bytes;
        if (!readBytes(stream, size_t{count} * sizeof(TYPE), bytes))
            throw ArchiveEndOfFile("the stream ends inside an array");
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
    /// The bit of the growth word that turns the deleting of elements off; the bits below it are the growth step.
    static constexpr uint32_t kAutoDelOff = 0x80000000;
    // Without a growth step of its own, an array grows by an eighth of its size, within these bounds.
    static constexpr int kLeastAutomaticStep = 4;
    static constexpr int kMostAutomaticStep = 1024;

    static void require(bool condition)
    {
        if (!condition)
            throw std::invalid_argument("invalid argument of an array operation");
    }

    size_t checked(int index) const
    {
        require(index >= 0 && index < size_);
        return static_cast<size_t>(index);
    }

    int growthStep() const { return static_cast<int>(growth_ & ~kAutoDelOff); }

    void grow(int newSize)
    {
        const int step =
            growthStep() != 0 ? growthStep() : std::clamp(size_ / 8, kLeastAutomaticStep, kMostAutomaticStep);
        const int64_t capacity = std::max<int64_t>(newSize, int64_t{GetCapacity()} + step);
        require(capacity <= std::numeric_limits<int>::max());
        std::vector<TYPE> larger(static_cast<size_t>(capacity));
        std::copy(begin(), end(), larger.begin());
        slots_ = std::move(larger);
    }

    void releaseFrom(int newSize)
    {
        for (int index = newSize; index < size_; ++index)
            ArrayDestruct(&slots_[static_cast<size_t>(index)]);
    }

    /// Room for `count` slots at `index`: those from there on move up, or the array grows to its end.
    void openGap(int index, int count)
    {
        const int oldSize = size_;
        if (index >= oldSize) {
            SetSize(index + count);
            return;
        }
        require(int64_t{oldSize} + count <= std::numeric_limits<int>::max());
        SetSize(oldSize + count);
        std::move_backward(slots_.begin() + index, slots_.begin() + oldSize, slots_.begin() + oldSize + count);
    }

    /// As many as the capacity; those from size_ on are not in use.
    std::vector<TYPE> slots_;
    int size_ = 0;
    /// The growth step, and the bit that turns deletion off.
    uint32_t growth_ = 0;
};
