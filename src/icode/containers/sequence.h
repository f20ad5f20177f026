// Sequences: doubly linked lists with movable cursors. RGSequence<T*> holds pointers, RGISequence<T> owns its
// elements, RGIPSequence<T, Context> streams them.
#pragma once

#include "base/error_state.h"
#include "base/no_heap.h"
#include "base/small_objects.h"
#include "icode/stream_fields.h"

#include <cstdint>
#include <iterator>
#include <list>
#include <memory>

template <class Pointer>
class RGSequence;

/// The nodes of a sequence are as many as the instructions of a unit, and as short-lived.
template <class Pointer>
using RGSequenceNodes = std::list<Pointer, rg::SmallAllocator<Pointer>>;

enum class SequenceEnd : uint8_t { Right = 0, Left = 1 };

/// Stands on an element, or on the left or right end, which lie beyond the elements and hold null. It stays usable
/// through all insertions and through the removal of other elements; isValid only tells that nothing has changed.
template <class Pointer>
class RGSequenceIterator {
public:
    /// Starts on the element that is next to the given end.
    explicit RGSequenceIterator(const RGSequence<Pointer>& sequence, SequenceEnd from = SequenceEnd::Left)
        : sequence_(&sequence)
    {
        restart(from);
    }

    void restart(SequenceEnd from = SequenceEnd::Left)
    {
        version_ = sequence_->version();
        node_ = from == SequenceEnd::Left ? sequence_->begin() : std::prev(sequence_->end());
    }

    Pointer current() const { return *node_; }
    bool leftEnd() const { return node_ == sequence_->nodes_.begin(); }
    bool rightEnd() const { return node_ == sequence_->end(); }
    bool firstElem() const { return node_ == sequence_->begin(); }
    bool lastElem() const { return node_ == std::prev(sequence_->end()); }
    bool operator==(const RGSequenceIterator& other) const { return node_ == other.node_; }

    bool isValid(const RGSequence<Pointer>& sequence) const
    {
        return &sequence == sequence_ && version_ == sequence.version();
    }

    /// The prefix forms return the element they arrive at, the postfix forms the one they leave. None passes an end.
    Pointer operator++() { return rightEnd() ? nullptr : *++node_; }
    Pointer operator--() { return leftEnd() ? nullptr : *--node_; }
    Pointer operator++(int) { return rightEnd() ? nullptr : *node_++; }
    Pointer operator--(int) { return leftEnd() ? nullptr : *node_--; }

private:
    friend class RGSequence<Pointer>;

    const RGSequence<Pointer>* sequence_;
    uint32_t version_ = 0;
    typename RGSequenceNodes<Pointer>::const_iterator node_;
};

template <class T>
using RGISequenceIterator = RGSequenceIterator<T*>;

enum class SequenceError : uint8_t {
    None = 0,
    Full = 1, // or out of memory
    AtEnd = 2,
    ReadFailed = 3,
    WriteFailed = 4,
    BadElement = 5, // an entry of a variable list could not be read, made or placed
};

/// An operation that would reach beyond an end sets AtEnd, changes nothing and returns null or false.
template <class Pointer>
class RGSequence : public RGErrorState<RGSequence<Pointer>, SequenceError> {
public:
    using Iterator = RGSequenceIterator<Pointer>;
    using RGErrorState<RGSequence, SequenceError>::setError;

    /// Clears the error state that all sequences of this element type share.
    RGSequence() { this->resetError(); }
    RGSequence(const RGSequence&) = default;
    virtual ~RGSequence() = default;

    RGSequence& operator=(const RGSequence& other)
    {
        if (this == &other)
            return *this;
        flush();
        nodes_.insert(end(), other.begin(), other.end());
        return *this;
    }

    bool isEmpty() const { return size() == 0; }
    size_t size() const { return nodes_.size() - 2; }
    uint16_t length() const { return static_cast<uint16_t>(size()); }
    uint32_t version() const { return version_; }

    auto begin() const { return std::next(nodes_.begin()); }
    auto end() const { return std::prev(nodes_.end()); }

    void putLeft(Pointer element) { insertBefore(begin(), element); }
    void putRight(Pointer element) { insertBefore(end(), element); }
    Pointer getLeft() { return failsAtEnd(isEmpty()) ? nullptr : remove(begin()); }
    Pointer getRight() { return failsAtEnd(isEmpty()) ? nullptr : remove(std::prev(end())); }
    Pointer peekLeft() const { return failsAtEnd(isEmpty()) ? nullptr : *begin(); }
    Pointer peekRight() const { return failsAtEnd(isEmpty()) ? nullptr : *std::prev(end()); }
    Pointer peekAct(const Iterator& at) const
    {
        return failsAtEnd(at.leftEnd() || at.rightEnd()) ? nullptr : *at.node_;
    }

    bool putActLeft(Iterator& at, Pointer element)
    {
        return !failsAtEnd(at.leftEnd()) && insertBeside(at, at.node_, element);
    }
    bool putActRight(Iterator& at, Pointer element)
    {
        return !failsAtEnd(at.rightEnd()) && insertBeside(at, std::next(at.node_), element);
    }
    Pointer getActLeft(Iterator& at)
    {
        return failsAtEnd(at.leftEnd() || at.firstElem()) ? nullptr : removeBeside(at, std::prev(at.node_));
    }
    Pointer getActRight(Iterator& at)
    {
        return failsAtEnd(at.rightEnd() || at.lastElem()) ? nullptr : removeBeside(at, std::next(at.node_));
    }

    /// Each element removed counts as a change.
    virtual void flush()
    {
        version_ += static_cast<uint32_t>(size());
        nodes_.erase(begin(), end());
    }

private:
    friend Iterator;
    using Node = typename RGSequenceNodes<Pointer>::const_iterator;

    static bool failsAtEnd(bool atEnd)
    {
        if (atEnd)
            setError(SequenceError::AtEnd);
        return atEnd;
    }

    void insertBefore(Node node, Pointer element)
    {
        nodes_.insert(node, element);
        ++version_;
    }

    Pointer remove(Node node)
    {
        Pointer element = *node;
        nodes_.erase(node);
        ++version_;
        return element;
    }

    bool insertBeside(Iterator& at, Node before, Pointer element)
    {
        insertBefore(before, element);
        at.version_ = version_;
        return true;
    }

    Pointer removeBeside(Iterator& at, Node node)
    {
        Pointer element = remove(node);
        at.version_ = version_;
        return element;
    }

    RGSequenceNodes<Pointer> nodes_{nullptr, nullptr}; // the first and the last node are the two ends
    uint32_t version_ = 0;
};

template <class T>
class RGISequence : public RGSequence<T*> {
    using Plain = RGSequence<T*>;

public:
    using Iterator = RGSequenceIterator<T*>;

    RGISequence() = default;
    RGISequence(const RGISequence&) = delete;
    RGISequence& operator=(const RGISequence&) = delete;
    ~RGISequence() override { deleteElements(); }

    /// Decides whether flush and the destructor delete the elements.
    bool ownsElements() const { return ownsElements_; }
    void ownsElements(bool owns) { ownsElements_ = owns; }

    /// An element whose node cannot be made is deleted, as the sequence would have.
    void putLeft(std::unique_ptr<T> element)
    {
        Plain::putLeft(element.get());
        element.release();
    }
    void putRight(std::unique_ptr<T> element)
    {
        Plain::putRight(element.get());
        element.release();
    }
    bool putActLeft(Iterator& at, std::unique_ptr<T> element)
    {
        return releaseIf(Plain::putActLeft(at, element.get()), element);
    }
    bool putActRight(Iterator& at, std::unique_ptr<T> element)
    {
        return releaseIf(Plain::putActRight(at, element.get()), element);
    }

    std::unique_ptr<T> getLeft() { return std::unique_ptr<T>(Plain::getLeft()); }
    std::unique_ptr<T> getRight() { return std::unique_ptr<T>(Plain::getRight()); }
    std::unique_ptr<T> getActLeft(Iterator& at) { return std::unique_ptr<T>(Plain::getActLeft(at)); }
    std::unique_ptr<T> getActRight(Iterator& at) { return std::unique_ptr<T>(Plain::getActRight(at)); }

    void flush() override
    {
        deleteElements();
        Plain::flush();
    }

private:
    static bool releaseIf(bool stored, std::unique_ptr<T>& element)
    {
        if (stored)
            element.release();
        return stored;
    }

    void deleteElements()
    {
        if (!ownsElements_)
            return;
        for (T* element : *this)
            delete element;
    }

    bool ownsElements_ = true;
};

/// The stream holds a 16-bit count, then the elements from left to right.
template <class T, class Context>
class RGIPSequence : public RGISequence<T> {
public:
    /// A sequence that is too long for its count writes nothing.
    void save(std::ostream& out) const
    {
        if (!saveElements(out))
            this->setError(SequenceError::WriteFailed);
    }

    /// A failure leaves the sequence empty.
    void load(std::istream& in, Context* context)
    {
        this->flush();
        if (!loadElements(in, context))
            this->setError(SequenceError::ReadFailed);
        if (this->hasError())
            this->flush();
    }

    static std::unique_ptr<RGIPSequence> iload(std::istream& in, Context* context)
    {
        return icode::loadNew<RGIPSequence>(in, context, [] { throw RGErrorNoHeap("rgypseq", kNotLoadedSite); });
    }

private:
    static constexpr int kNotLoadedSite = 346;

    bool saveElements(std::ostream& out) const
    {
        if (this->size() != this->length() || !icode::writeFields(out, this->length()))
            return false;
        for (const T* element : *this) {
            element->save(out);
            if (T::hasError())
                return false;
        }
        return true;
    }

    bool loadElements(std::istream& in, Context* context)
    {
        uint16_t count = 0;
        if (!icode::readFields(in, count))
            return false;
        while (this->size() < count) {
            std::unique_ptr<T> element = T::iload(in, context);
            if (!element || T::hasError())
                return false;
            this->putRight(std::move(element));
        }
        return true;
    }
};
