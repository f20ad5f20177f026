// Hashed containers: a bag, a set, a set searched by key, and a dictionary of associations. A bag owns its elements
// unless it is made to borrow them. An element offers a 16-bit hashValue() and operator==.
#pragma once

#include "base/error_state.h"
#include "base/should_delete.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

/// Whether a bag deletes its elements: when they are detached or flushed, and with the bag itself.
enum class RGOwnership : uint8_t { Borrows = 0, Owns = 1 };

template <class T>
class RGIHBag {
    struct Deleter {
        RGOwnership ownership = RGOwnership::Owns;
        void operator()(T* element) const
        {
            if (ownership == RGOwnership::Owns)
                delete element;
        }
    };

public:
    /// An element taken out of the bag: the caller's to delete when the bag owned it, else only a pointer.
    using Element = std::unique_ptr<T, Deleter>;

    /// There is one bucket more than the argument says.
    explicit RGIHBag(unsigned highestBucket = 30, RGOwnership ownership = RGOwnership::Owns)
        : buckets_(size_t{highestBucket} + 1), ownership_(ownership)
    {
    }

    bool ownsElements() const { return ownership_ == RGOwnership::Owns; }

    /// Always stores it; a bag that owns its elements takes this one over.
    void add(T* element) { buckets_[calcHashIndex(element)].push_back(Element(element, Deleter{ownership_})); }

    /// For a bag that owns its elements; one that borrows them refuses it, and the element is deleted.
    void add(std::unique_ptr<T> element)
    {
        if (!ownsElements())
            throw std::logic_error("a bag that borrows its elements cannot take one over");
        add(element.release());
    }

    /// Of equal elements, the one that was added last.
    T* findMember(const T* element) const { return findIn(element->hashValue(), equalTo(element)); }
    bool hasMember(const T* element) const { return findMember(element) != nullptr; }

    /// Takes out the element that findMember would give, without deleting it.
    [[nodiscard]] Element release(const T* element)
    {
        Bucket& bucket = buckets_[calcHashIndex(element)];
        const auto found = std::find_if(bucket.rbegin(), bucket.rend(), equalTo(element));
        if (found == bucket.rend())
            return nullptr;
        Element released = std::move(*found);
        bucket.erase(std::prev(found.base()));
        return released;
    }

    /// Takes out the element, deleting it when the bag owns it.
    void detach(const T* element) { Element released = release(element); }

    /// Takes out the element and deletes it, or else hands it back.
    [[nodiscard]] Element detach(const T* element, bool deleteElement)
    {
        Element released = release(element);
        if (deleteElement)
            delete released.release();
        return released;
    }

    /// Empties every bucket, deleting the elements or else handing them back, newest last.
    std::vector<Element> flush(bool deleteElements)
    {
        std::vector<Element> kept;
        for (Bucket& bucket : buckets_) {
            for (Element& element : bucket) {
                if (deleteElements)
                    delete element.release();
                else
                    kept.push_back(std::move(element));
            }
            bucket.clear();
        }
        return kept;
    }

    /// Empties every bucket, deleting the elements that the bag owns.
    void flush()
    {
        for (Bucket& bucket : buckets_)
            bucket.clear();
    }

protected:
    size_t calcHashIndex(const T* element) const { return bucketOf(element->hashValue()); }

    template <class Predicate>
    T* findIn(uint16_t hash, Predicate matches) const
    {
        const Bucket& bucket = buckets_[bucketOf(hash)];
        const auto found = std::find_if(bucket.rbegin(), bucket.rend(), matches);
        return found == bucket.rend() ? nullptr : found->get();
    }

private:
    using Bucket = std::vector<Element>;

    size_t bucketOf(uint16_t hash) const { return hash % buckets_.size(); }

    static auto equalTo(const T* element)
    {
        return [element](const Element& member) { return *member == *element; };
    }

    std::vector<Bucket> buckets_;
    RGOwnership ownership_;
};

template <class T>
class RGIHSet : public RGIHBag<T> {
public:
    explicit RGIHSet(unsigned highestBucket = 0, RGOwnership ownership = RGOwnership::Owns)
        : RGIHBag<T>(highestBucket, ownership)
    {
    }

    /// An element that equals a member is refused and stays with the caller.
    bool add(T* element)
    {
        if (this->hasMember(element))
            return false;
        RGIHBag<T>::add(element);
        return true;
    }

    bool add(std::unique_ptr<T>&& element)
    {
        if (this->hasMember(element.get()))
            return false;
        RGIHBag<T>::add(std::move(element));
        return true;
    }
};

/// An element also offers getKey() and a static hashValue(const Key&).
template <class T, class Key>
class RGIHDict : public RGIHSet<T> {
public:
    using RGIHSet<T>::RGIHSet;
    using RGIHSet<T>::findMember;

    T* findMember(const Key& key) const
    {
        return this->findIn(T::hashValue(key), [&key](const auto& member) { return member->getKey() == key; });
    }
};

/// Nothing that an association does sets its state; the associations that derive from it may.
enum class AssociationError : uint8_t { None = 0 };

/// A key with its value. Associations are equal when their keys are.
template <class Key, class Value>
class RGIAssociation : public RGShouldDelete, public RGErrorState<RGIAssociation<Key, Value>, AssociationError> {
public:
    RGIAssociation(std::unique_ptr<Key> key, std::unique_ptr<Value> value)
        : key_(key.release()), value_(value.release())
    {
    }

    /// A copy would delete the key and the value a second time.
    RGIAssociation(const RGIAssociation&) = delete;
    RGIAssociation& operator=(const RGIAssociation&) = delete;

    virtual ~RGIAssociation()
    {
        if (!ownsElements())
            return;
        delete key_;
        delete value_;
    }

    Key* key() const { return key_; }
    Value* value() const { return value_; }

    bool operator==(const RGIAssociation& other) const { return isEqual(other); }
    virtual bool isEqual(const RGIAssociation& other) const { return *key_ == *other.key_; }
    virtual const char* nameOf() const { return "RGIAssociation"; }
    virtual uint16_t hashValue() const { return key_->hashValue(); }
    virtual bool isRGIAssociation() const { return true; }

private:
    Key* key_;
    Value* value_;
};

/// NoMemory is set by the derived dictionaries that fill themselves, when memory runs out while they do.
enum class DictionaryError : uint8_t { None = 0, NoMemory = 1, NotAnAssociation = 2, NotFound = 3 };

template <class Key, class Value, class Association = RGIAssociation<Key, Value>>
class RGIDictionary : public RGIHSet<Association>,
                      public RGErrorState<RGIDictionary<Key, Value, Association>, DictionaryError> {
public:
    explicit RGIDictionary(unsigned highestBucket = 100) : RGIHSet<Association>(highestBucket) {}
    virtual ~RGIDictionary() = default;

    /// An association whose key is present is refused and stays with the caller.
    virtual bool add(std::unique_ptr<Association>&& association)
    {
        if (association->isRGIAssociation())
            return RGIHSet<Association>::add(std::move(association));
        this->setError(DictionaryError::NotAnAssociation);
        return false;
    }

    Association* lookup(const Key* key) const
    {
        Association* found = this->findIn(key->hashValue(), [key](const auto& each) { return *each->key() == *key; });
        if (!found)
            this->setError(DictionaryError::NotFound);
        return found;
    }

    virtual const char* nameOf() const { return "RGIDictionary"; }
};
