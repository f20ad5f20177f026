// The replacement of the global operator new in all its forms, and of the small-object allocation of the base
// library, which it reaches through the dynamic linker as a preloaded library would.
#include "support/failing_allocations.h"

#include "base/small_objects.h"

#include <dlfcn.h>

#include <cstdlib>
#include <new>

namespace {

// One thread's order: the allocation that fails, counted from 1, and the number seen so far. With
// failing = 3, the third call brings counted to 3 and fails; the fourth brings it to 4 and goes
// through.
struct Failure {
    long failing = 0;
    long counted = 0;
};

// Null while nothing is to fail. Being per thread, it leaves the allocations of other threads
// uncounted, and a FailingAllocations must end on the thread that made it.
thread_local Failure* armed = nullptr;

// True for the one allocation that must fail.
bool mustFail()
{
    // The null test comes first, so nothing is counted while unarmed. Equality, not >=, limits the
    // failure to one allocation.
    return armed && ++armed->counted == armed->failing;
}

void* allocate(std::size_t size)
{
    if (mustFail())
        return nullptr;
    // malloc(0) may give null, which orThrow would take for exhausted memory, so an empty request
    // asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (mustFail())
        return nullptr;
    const auto bytes = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment, so the size is rounded up: 20 bytes aligned
    // to 16 become (20 + 15) / 16 * 16 = 32.
    return std::aligned_alloc(bytes, (size + bytes - 1) / bytes * bytes);
}

void* orThrow(void* memory)
{
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

} // namespace

namespace test {

FailingAllocations::FailingAllocations(long failing)
{
    // The record itself comes from the operator new below, but armed is set only afterwards, so it
    // does not count as the first allocation.
    armed = new Failure{failing};
}

FailingAllocations::~FailingAllocations()
{
    Failure* failure = armed;
    // Cleared before the release, so that armed never points to freed memory.
    armed = nullptr;
    delete failure;
}

bool FailingAllocations::hasFailed() const
{
    // Counting goes on after the failure, hence >= here.
    return armed && armed->counted >= armed->failing;
}

long FailingAllocations::counted() const
{
    return armed ? armed->counted : 0;
}

} // namespace test

namespace rg {

void* allocateSmall(std::size_t size)
{
    using Allocate = void* (*)(std::size_t);
    // Finds the next definition after this one in the search order of the linker. The string is
    // this function's mangled name and must follow its signature.
    static const auto real = reinterpret_cast<Allocate>(dlsym(RTLD_NEXT, "_ZN2rg13allocateSmallEm"));
    if (mustFail())
        throw std::bad_alloc();
    return real(size);
}

} // namespace rg

void* operator new(std::size_t size)
{
    return orThrow(allocate(size));
}

void* operator new[](std::size_t size)
{
    return orThrow(allocate(size));
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return orThrow(allocateAligned(size, alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return orThrow(allocateAligned(size, alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

// Both malloc and aligned_alloc memory go back through free, so every form of delete can be the
// same.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

// The nothrow forms of delete are called when a constructor throws after a nothrow new.
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
