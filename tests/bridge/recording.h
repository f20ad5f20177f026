// A recording library: a build of a suite library from its table whose every function notes its id and its
// arguments, and answers as the test told it.
#pragma once

#include "bridge/record.h"

#include <dlfcn.h>

#include <stdexcept>

namespace recording {

inline constexpr std::size_t kMaxArguments = 16;

struct Call {
    uint32_t id = 0;
    uint32_t count = 0;
    uint64_t arguments[kMaxArguments] = {};
    uint64_t answer = 0;
    /// The next call throws instead of answering.
    bool throws = false;
    /// Whether a function that reads more than its arguments (the inserts of a log call) does so, and what it saw.
    bool looksBehind = false;
    char seen[256] = {};
};

/// What a recording function notes beyond its arguments; nothing, unless a library says otherwise for a row.
template <typename Row>
struct Observer {
    template <typename... A>
    static void observe(Call&, A...)
    {
    }
};

template <typename T>
uint64_t bits(T value)
{
    if constexpr (std::is_same_v<T, SYSTEMTIME>) {
        uint64_t halves[2];
        std::memcpy(halves, &value, sizeof halves);
        return halves[0] ^ (halves[1] * 3);
    } else if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<uintptr_t>(value);
    else if constexpr (std::is_floating_point_v<T>) {
        uint64_t out = 0;
        std::memcpy(&out, &value, sizeof value);
        return out;
    } else if constexpr (std::is_enum_v<T>)
        return static_cast<uint64_t>(static_cast<std::underlying_type_t<T>>(value));
    else
        return static_cast<uint64_t>(value);
}

template <typename T>
T fromBits(uint64_t value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(static_cast<uintptr_t>(value));
    else if constexpr (std::is_same_v<T, bool>)
        return value != 0;
    else if constexpr (std::is_floating_point_v<T>) {
        T out;
        std::memcpy(&out, &value, sizeof out);
        return out;
    } else
        return static_cast<T>(value);
}

/// What a 6- or 8-byte value behind an address holds.
inline uint64_t bytesBehind(const void* address, std::size_t size)
{
    uint64_t out = 0;
    if (address)
        std::memcpy(&out, address, size);
    return out;
}

/// The value that the library leaves behind a 6-byte in-out argument.
inline uint64_t leftBehind(uint64_t given)
{
    return ~given & 0xFFFF'FFFF'FFFF;
}

template <typename Slot, typename T>
uint64_t noted(T value)
{
    using suite::table::Travel;
    if constexpr (Slot::how == Travel::InOut6 || Slot::how == Travel::In6) {
        const uint64_t given = bytesBehind(bridge::addressIn(value), bridge::kSixBytes);
        if constexpr (Slot::how == Travel::InOut6) {
            const uint64_t left = leftBehind(given);
            std::memcpy(bridge::addressIn(value), &left, bridge::kSixBytes);
        }
        return given;
    } else if constexpr (Slot::how == Travel::In8)
        return bytesBehind(bridge::addressIn(value), bridge::kEightBytes);
    else
        return bits(value);
}

/// The body of every function of a recording library.
template <typename Row, typename Function, typename... A>
bridge::ResultType<Function> record(Call& call, A... arguments)
{
    call.id = Row::id;
    ++call.count;
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        ((call.arguments[I] = noted<std::tuple_element_t<I, typename Row::ArgumentSlots>>(arguments)), ...);
    }
    (std::index_sequence_for<A...>{});
    Observer<Row>::observe(call, arguments...);
    if (call.throws)
        throw std::runtime_error("the recording library was told to throw");
    using R = bridge::ResultType<Function>;
    if constexpr (!std::is_void_v<R>)
        return fromBits<R>(call.answer);
}

/// The call record of the recording library that stands in for `soname`.
inline Call* recorder(const char* soname)
{
    using Accessor = Call* (*)();
    auto accessor = reinterpret_cast<Accessor>(dlvsym(RTLD_DEFAULT, "recording_call", soname));
    return accessor ? accessor() : nullptr;
}

} // namespace recording

// The functions of one table, each recording into `call`.
#define RECORDING_FUNCTION(rows, call, name, ...)                                                                      \
    extern "C" ::bridge::ResultType<decltype(::name)> name(SUITE_PARAMS(decltype(::name), __VA_ARGS__))                \
    {                                                                                                                  \
        return ::recording::record<rows::name, decltype(::name)>(call SUITE_ARGS_COMMA(__VA_ARGS__));                  \
    }
#define SUITE_ARGS_COMMA(...) __VA_OPT__(, ) SUITE_ARGS(__VA_ARGS__)
