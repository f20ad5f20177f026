// The objects behind 32-bit handles.
#pragma once

#include "host/types.h"

#include <cstddef>
#include <new>
#include <unordered_map>
#include <utility>

namespace host {

/// Handles count from 1 and are never reused, so 0, -1 and stale ones name nothing. An object keeps its address
/// until it is removed. The table takes no lock, and a find, even a const one, changes it: it remembers the object
/// that was named last, since a caller often names one object many times in a row.
template <typename T>
class HandleTable {
public:
    /// Constructs the object in place.
    template <typename... Arguments>
    Handle add(Arguments&&... arguments)
    {
        if (last_ == kLastHandle)
            throw std::bad_alloc();
        const Handle handle = ++last_;
        T& object = objects_.try_emplace(handle, std::forward<Arguments>(arguments)...).first->second;
        recent_.remember(handle, &object);
        return handle;
    }

    T* find(Handle handle)
    {
        if (handle == recent_.handle && handle != 0)
            return recent_.object;
        const auto found = objects_.find(handle);
        if (found == objects_.end())
            return nullptr;
        recent_.remember(handle, &found->second);
        return &found->second;
    }

    const T* find(Handle handle) const { return const_cast<HandleTable*>(this)->find(handle); }

    /// The handle is dead before the object's destructor runs, which may therefore use the table.
    bool remove(Handle handle)
    {
        if (handle == recent_.handle)
            recent_.remember(0, nullptr);
        return !objects_.extract(handle).empty();
    }

    size_t size() const { return objects_.size(); }

    /// Pairs of handle and object, in no order.
    auto begin() { return objects_.begin(); }
    auto end() { return objects_.end(); }

private:
    /// A copy of the table holds other objects, so it starts without one.
    struct Recent {
        Handle handle = 0;
        T* object = nullptr;

        Recent() = default;
        Recent(const Recent&) {}
        Recent& operator=(const Recent&)
        {
            remember(0, nullptr);
            return *this;
        }

        void remember(Handle newHandle, T* newObject)
        {
            handle = newHandle;
            object = newObject;
        }
    };

    /// Handles stay positive for callers that keep them in signed variables.
    static constexpr Handle kLastHandle = INT32_MAX;

    std::unordered_map<Handle, T> objects_;
    Handle last_ = 0;
    mutable Recent recent_;
};

} // namespace host
