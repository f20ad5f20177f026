// Exhausted memory on demand. While a FailingAllocations lives, the n-th allocation that its thread makes fails as
// an exhausted heap does: operator new throws std::bad_alloc, its nothrow form gives null. Allocations from the
// general heap and from the small-object lists count alike; every other one goes through. Link the library
// failing_allocations, which replaces the global operator new of the whole program.
#pragma once

namespace test {

class FailingAllocations {
public:
    /// `failing` counts from 1.
    explicit FailingAllocations(long failing);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    /// Whether the n-th allocation came, and so failed. When not, the work ran through with fewer.
    bool hasFailed() const;
    /// The allocations made so far, the failed one included.
    long counted() const;
};

/// Runs `work` with the n-th allocation failing; whether that allocation came.
template <class Work>
bool failingAt(long failing, Work&& work)
{
    const FailingAllocations exhausted(failing);
    work();
    return exhausted.hasFailed();
}

/// Calls `attempt(n)` for n = 1, 2 ... until it answers false: that its work ran through without reaching the n-th
/// allocation. Gives the number of allocations that the work makes.
template <class Attempt>
long forEachAllocation(Attempt attempt)
{
    constexpr long kEnough = 1000000;
    long failing = 1;
    while (failing < kEnough && attempt(failing))
        ++failing;
    return failing - 1;
}

} // namespace test
