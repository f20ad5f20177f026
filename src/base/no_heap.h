// The exception for exhausted memory and exhausted tables. The outer levels catch std::bad_alloc and log it.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

class RGErrorNoHeap : public std::bad_alloc {
public:
    /// Keeps the name without its folders, cut to 31 characters.
    RGErrorNoHeap(std::string_view sourcePath, int32_t line) : line_(line)
    {
        sourcePath.substr(sourcePath.find_last_of("/\\:") + 1).copy(fileName_, sizeof fileName_ - 1);
    }

    const char* fileName() const { return fileName_; }
    int32_t line() const { return line_; }

private:
    char fileName_[32] = {};
    int32_t line_;
};

/// Runs `work` and gives its result. When memory runs out on the way, gives what `noMemory` gives instead, or, when
/// it gives nothing, the empty result (null, false, 0):
///
///     return onNoMemory([&] { return std::make_unique<Entry>(name); }, [] { setError(EntryError::NoMemory); });
template <class Work, class NoMemory>
auto onNoMemory(Work&& work, NoMemory&& noMemory) -> std::invoke_result_t<Work&>
{
    using Result = std::invoke_result_t<Work&>;
    try {
        return work();
    } catch (const std::bad_alloc&) {
        if constexpr (std::is_void_v<std::invoke_result_t<NoMemory&>>) {
            noMemory();
            return Result();
        } else {
            return noMemory();
        }
    }
}

/// A heap copy of `object`, or null when memory runs out.
template <class Base, class Object>
std::unique_ptr<Base> newCopyOf(const Object& object)
{
    return onNoMemory([&]() -> std::unique_ptr<Base> { return std::make_unique<Object>(object); }, [] {});
}
