// Arrays with a free lower bound that grow on demand.
#pragma once

#include "base/error_state.h"
#include "base/no_heap.h"

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

/// An index below the lower bound, or outside the bounds of a constant array, throws std::out_of_range. Memory that
/// runs out, or a size too large to ask for, throws RGErrorNoHeap; an array that cannot grow keeps what it had.
template <class T>
class RGArray {
public:
    /// The delta is the number of slots to make room for at once.
    RGArray(int32_t upperBound, int32_t lowerBound, int32_t delta) : lowerBound_(lowerBound)
    {
        orNoHeap(kMadeSite, [&] {
            items_.reserve(std::max(delta, 0));
            items_.resize(slotsUpTo(upperBound));
        });
    }
    virtual ~RGArray() = default;

    int32_t lowerBound() const { return lowerBound_; }
    int32_t upperBound() const { return lowerBound_ + static_cast<int32_t>(items_.size()) - 1; }

    void resize(int32_t upperBound)
    {
        orNoHeap(kGrownSite, [&] { items_.resize(slotsUpTo(upperBound)); });
    }

    T& operator[](int32_t index)
    {
        if (index > upperBound())
            resize(index);
        return items_.at(int64_t{index} - lowerBound_);
    }
    const T& operator[](int32_t index) const { return items_.at(int64_t{index} - lowerBound_); }

protected:
    std::span<const T> items() const { return items_; }

private:
    static constexpr int kGrownSite = 314;
    static constexpr int kMadeSite = 335;

    size_t slotsUpTo(int32_t upperBound) const { return std::max<int64_t>(int64_t{upperBound} - lowerBound_ + 1, 0); }

    /// A size too large to ask for fails as memory that runs out does.
    template <class Work>
    static void orNoHeap(int site, Work work)
    {
        const auto noHeap = [site] { throw RGErrorNoHeap("RGYARR", site); };
        try {
            onNoMemory(work, noHeap);
        } catch (const std::length_error&) {
            noHeap();
        }
    }

    std::vector<T> items_;
    int32_t lowerBound_;
};

/// An array of pointers that deletes its elements, unless it is told that it does not own them.
template <class T>
class RGIArray : public RGArray<T*> {
public:
    using RGArray<T*>::RGArray;
    RGIArray(const RGIArray&) = delete;
    RGIArray& operator=(const RGIArray&) = delete;
    ~RGIArray() override { RGIArray::flush(); }

    bool ownsElements() const { return ownsElements_; }
    void ownsElements(bool owns) { ownsElements_ = owns; }

    virtual void flush()
    {
        if (ownsElements_) {
            for (T* element : this->items())
                delete element;
        }
        this->resize(this->lowerBound() - 1);
    }

private:
    bool ownsElements_ = true;
};

enum class VectorError : uint8_t { None = 0, ElementFailed = 3 };

/// An owning array that is filled from its lower bound on.
template <class T>
class RGIArrayAsVector : public RGIArray<T>, public RGErrorState<RGIArrayAsVector<T>, VectorError> {
public:
    explicit RGIArrayAsVector(int32_t upperBound = -1, int32_t lowerBound = 0, int32_t delta = 0)
        : RGIArray<T>(upperBound, lowerBound, delta)
    {
    }

    int32_t count() const { return count_; }
    auto begin() const { return this->items().begin(); }
    auto end() const { return begin() + std::min<size_t>(count_, this->items().size()); }

    /// Null for an index that names no element, so it is the way to follow an index that came from a stream.
    T* find(int32_t index) const
    {
        const int64_t position = int64_t{index} - this->lowerBound();
        return position >= 0 && position < end() - begin() ? begin()[position] : nullptr;
    }

    /// Returns the index of the element.
    int32_t append(std::unique_ptr<T> element)
    {
        const int32_t index = this->lowerBound() + count_;
        T*& slot = (*this)[index];
        slot = element.release();
        ++count_;
        return index;
    }

    void flush() override
    {
        RGIArray<T>::flush();
        count_ = 0;
    }

    void save(std::ostream& out) const
    {
        for (const T* element : *this) {
            element->saveIntoFile(out);
            if (T::takeError())
                return this->setError(VectorError::ElementFailed);
        }
    }

    /// Appends records until the data end; a last record that is cut off is dropped without an error.
    void load(std::istream& in)
    {
        while (std::unique_ptr<T> element = T::loadFromFile(in))
            append(std::move(element));
        if (T::getError() != T::ERRORS::EndOfData)
            this->setError(VectorError::ElementFailed);
        T::resetError();
    }

private:
    int32_t count_ = 0;
};
