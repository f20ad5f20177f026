// One free list for each multiple of 16 bytes up to the largest small object. A list that is empty is filled from a
// slab of 64 KiB. Slabs are kept for the life of the process, so that an object may be freed by any thread: it goes to
// the free list of that thread. The lists are in the static thread storage, which the programs that load this library
// reserve at their start. The sanitizers see every object on the general heap instead.
#include "base/small_objects.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace rg {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = kLargestSmallObject / kGranule;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeObject {
    FreeObject* next;
};

std::size_t classOf(std::size_t size)
{
    return (size + kGranule - 1) / kGranule - 1;
}

/// Hands out slabs and owns them until the process ends.
std::byte* newSlab()
{
    static std::mutex guard;
    static std::vector<std::unique_ptr<std::byte[]>> slabs;
    auto slab = std::make_unique_for_overwrite<std::byte[]>(kSlabBytes);
    std::byte* memory = slab.get();
    const std::lock_guard lock(guard);
    slabs.push_back(std::move(slab));
    return memory;
}

class FreeLists {
public:
    void* take(std::size_t sizeClass)
    {
        FreeObject*& head = heads_[sizeClass];
        if (!head)
            refill(head, (sizeClass + 1) * kGranule);
        FreeObject* object = head;
        head = object->next;
        return object;
    }

    void give(void* memory, std::size_t sizeClass)
    {
        FreeObject*& head = heads_[sizeClass];
        head = new (memory) FreeObject{head};
    }

private:
    static void refill(FreeObject*& head, std::size_t objectBytes)
    {
        std::byte* slab = newSlab();
        for (std::size_t at = kSlabBytes / objectBytes * objectBytes; at != 0;) {
            at -= objectBytes;
            head = new (slab + at) FreeObject{head};
        }
    }

    std::array<FreeObject*, kClasses> heads_{};
};

[[gnu::tls_model("initial-exec")]] thread_local FreeLists freeLists;

} // namespace

void* allocateSmall(std::size_t size)
{
    if (!kPooled || size == 0 || size > kLargestSmallObject)
        return ::operator new(size);
    return freeLists.take(classOf(size));
}

void releaseSmall(void* memory, std::size_t size) noexcept
{
    if (!memory)
        return;
    if (!kPooled || size == 0 || size > kLargestSmallObject)
        return ::operator delete(memory, size);
    freeLists.give(memory, classOf(size));
}

} // namespace rg
