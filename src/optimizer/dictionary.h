// A hashed dictionary for the passes, to which a key that is absent is an answer and not an error.
#pragma once

#include "base/no_heap.h"
#include "icode/containers/hashed.h"

#include <new>

namespace optimizer {

template <typename Key, typename Value>
class Dictionary : public RGIDictionary<Key, Value> {
public:
    /// A key that is present keeps its value.
    void enter(const Key& key, Value value)
    {
        this->add(std::make_unique<RGIAssociation<Key, Value>>(std::make_unique<Key>(key),
                                                               std::make_unique<Value>(std::move(value))));
    }

    Value* find(const Key& key) const
    {
        const auto* association = associationOf(key);
        return association ? association->value() : nullptr;
    }

    void remove(const Key& key)
    {
        if (const auto* association = associationOf(key))
            this->detach(association);
    }

protected:
    /// For the constructor of a dictionary that fills itself: when memory runs out, the entries made so far stay, the
    /// rest are left out and the dictionaries of this kind are in NoMemory.
    template <typename Fill>
    void fillWith(Fill fill)
    {
        onNoMemory(fill, [this] { this->setError(DictionaryError::NoMemory); });
    }

private:
    const RGIAssociation<Key, Value>* associationOf(const Key& key) const
    {
        const auto* association = this->lookup(&key);
        this->resetError();
        return association;
    }
};

} // namespace optimizer
