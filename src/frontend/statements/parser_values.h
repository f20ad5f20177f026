// The values of the statement parser's symbols. They lie in pools beside the parser, so that its stack holds only
// small handles, which it copies as they are, instead of objects that it would have to construct and move by kind.
//
// A handle is taken once: by the action that consumes its symbol, or by the parser's destructor when it discards the
// symbol. Its slot is then free for the next value. A handle that is used after it was taken is an internal error.
#pragma once

#include "frontend/messages/diagnostics.h"
#include "frontend/operands/element_access.h"

#include <tuple>
#include <type_traits>
#include <vector>

namespace frontend {

template <typename T>
struct Held {
    uint32_t index;
    uint32_t generation;
};

class ParserValues {
public:
    explicit ParserValues(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

    template <typename T>
    Held<T> keep(T value)
    {
        Pool<T>& pool = poolOf<T>();
        if (pool.free.empty()) {
            pool.slots.push_back({std::move(value), 0});
            return {static_cast<uint32_t>(pool.slots.size() - 1), 0};
        }
        const uint32_t index = pool.free.back();
        pool.free.pop_back();
        Slot<T>& slot = pool.slots[index];
        slot.value = std::move(value);
        return {index, slot.generation};
    }

    // The value stays held.
    template <typename T>
    const T& at(Held<T> held)
    {
        return slotOf(held).value;
    }

    template <typename T>
    T take(Held<T> held)
    {
        Slot<T>& slot = slotOf(held);
        T value = std::move(slot.value);
        recycle(held.index, slot);
        return value;
    }

    // For symbols that the parser discards. It never fails, since it runs while the parser cleans up.
    template <typename T>
    void release(Held<T> held) noexcept
    {
        Pool<T>& pool = poolOf<T>();
        if (isCurrent(pool, held))
            recycle(held.index, pool.slots[held.index]);
    }

private:
    // A slot that is free keeps its old value until it is reused, which is harmless for values that own nothing.
    template <typename T>
    struct Slot {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

        T value;
        uint32_t generation;
    };

    template <typename T>
    struct Pool {
        std::vector<Slot<T>> slots;
        std::vector<uint32_t> free;
    };

    template <typename T>
    Pool<T>& poolOf()
    {
        return std::get<Pool<T>>(pools_);
    }

    template <typename T>
    static bool isCurrent(const Pool<T>& pool, Held<T> held)
    {
        return held.index < pool.slots.size() && pool.slots[held.index].generation == held.generation;
    }

    template <typename T>
    Slot<T>& slotOf(Held<T> held)
    {
        Pool<T>& pool = poolOf<T>();
        if (!isCurrent(pool, held))
            diagnostics_.fatal(Message::InternalError);
        return pool.slots[held.index];
    }

    template <typename T>
    void recycle(uint32_t index, Slot<T>& slot)
    {
        ++slot.generation;
        poolOf<T>().free.push_back(index);
    }

    Diagnostics& diagnostics_;
    std::tuple<Pool<Token>, Pool<Value>, Pool<VariableAccess>, Pool<ElementAccess>, Pool<Operand>> pools_;
};

} // namespace frontend
