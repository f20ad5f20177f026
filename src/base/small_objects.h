// The objects of the intermediate code are small, and a compile makes and frees hundreds of thousands of them. Their
// classes take their memory from free lists by size instead of from the general heap.
#pragma once

#include <cstddef>

namespace rg {

/// Memory for one object of `size` bytes. A size above kLargestSmallObject goes to the general heap.
void* allocateSmall(std::size_t size);
/// Gives back what allocateSmall returned for the same size.
void releaseSmall(void* memory, std::size_t size) noexcept;

inline constexpr std::size_t kLargestSmallObject = 256;

/// A base that gives a class and all classes derived from it the small-object allocation. The size that delete passes
/// is that of the object's own class, as long as the destructor is virtual or the class final.
class SmallObject {
public:
    static void* operator new(std::size_t size) { return allocateSmall(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { releaseSmall(memory, size); }
};

/// The same for the nodes of a standard container.
template <class T>
struct SmallAllocator {
    using value_type = T;

    SmallAllocator() = default;
    template <class Other>
    SmallAllocator(const SmallAllocator<Other>&) noexcept
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(allocateSmall(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { releaseSmall(memory, count * sizeof(T)); }

    template <class Other>
    bool operator==(const SmallAllocator<Other>&) const noexcept
    {
        return true;
    }
};

} // namespace rg
