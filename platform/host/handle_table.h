// The objects behind 32-bit handles.
#pragma once

#include "host/types.h"

#include <cstddef>
#include <new>
#include <unordered_map>
#include <utility>

namespace host {

/// Handles count from 1 and are never reused, so 0, -1 and stale ones name nothing. An object keeps its address
/// until it is removed. The table takes no lock.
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
        objects_.try_emplace(handle, std::forward<Arguments>(arguments)...);
        return handle;
    }

    T* find(Handle handle)
    {
        const auto found = objects_.find(handle);
        return found == objects_.end() ? nullptr : &found->second;
    }

    const T* find(Handle handle) const { return const_cast<HandleTable*>(this)->find(handle); }

    /// The handle is dead before the object's destructor runs, which may therefore use the table.
    bool remove(Handle handle) { return !objects_.extract(handle).empty(); }

    size_t size() const { return objects_.size(); }

    /// Pairs of handle and object, in no order.
    auto begin() { return objects_.begin(); }
    auto end() { return objects_.end(); }

private:
    /// Handles stay positive for callers that keep them in signed variables.
    static constexpr Handle kLastHandle = INT32_MAX;

    std::unordered_map<Handle, T> objects_;
    Handle last_ = 0;
};

} // namespace host
