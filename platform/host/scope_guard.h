// Work that must happen on every way out of a scope.
#pragma once

#include <utility>

namespace host {

template <typename Action>
class [[nodiscard]] ScopeGuard {
public:
    explicit ScopeGuard(Action action) : action_(std::move(action)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    ~ScopeGuard()
    {
        if (armed_)
            action_();
    }

    void dismiss() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};

/// Gives a variable a value until the end of the scope.
template <typename T>
class [[nodiscard]] ScopedValue {
public:
    template <typename Value>
    ScopedValue(T& variable, Value&& value)
        : variable_(variable), previous_(std::exchange(variable, std::forward<Value>(value)))
    {
    }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    ~ScopedValue() { variable_ = std::move(previous_); }

private:
    T& variable_;
    T previous_;
};

} // namespace host
