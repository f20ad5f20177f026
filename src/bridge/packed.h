// The packed form of a call: the arguments end to end in a buffer, named by the hash of the function's name.
//
// Each value takes its width in the buffer, without gaps: a byte 1, a 16-bit value 2, a system time 16, and a word
// (a 32-bit value or a pointer) 8. A call without arguments sends a null buffer and the size 0. The stub finds the
// function by the hash, refuses a buffer of the wrong size, takes the values out and calls the library.
#pragma once

#include "bridge/record.h"

#include <stdexcept>

namespace bridge {

/// 32-bit FNV-1a of the name and its terminating zero.
constexpr uint32_t nameHash(const char* name)
{
    constexpr uint32_t kOffsetBasis = 0x811C9DC5;
    constexpr uint32_t kPrime = 16777619;
    uint32_t hash = kOffsetBasis;
    for (const char* at = name;; ++at) {
        hash = (hash ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*at)))) * kPrime;
        if (*at == '\0')
            return hash;
    }
}

template <typename Slot>
constexpr std::size_t packedWidth()
{
    switch (Slot::how) {
    case Travel::Byte: return 1;
    case Travel::Half: return 2;
    case Travel::SystemTime: return 16;
    default: return sizeof(void*);
    }
}

template <typename Slots>
struct PackedSize;
template <typename... Slots>
struct PackedSize<std::tuple<Slots...>> {
    static constexpr std::size_t value = (std::size_t{0} + ... + packedWidth<Slots>());
};
template <typename Row>
inline constexpr std::size_t packedSize = PackedSize<typename Row::ArgumentSlots>::value;

template <typename Slot, typename T>
void pack(unsigned char*& at, T value)
{
    if constexpr (Slot::how == Travel::Byte) {
        const auto narrow = narrowed<uint8_t>(value);
        std::memcpy(at, &narrow, sizeof narrow);
    } else if constexpr (Slot::how == Travel::Half) {
        const auto narrow = narrowed<uint16_t>(value);
        std::memcpy(at, &narrow, sizeof narrow);
    } else {
        static_assert(sizeof(T) <= packedWidth<Slot>());
        std::memcpy(at, &value, sizeof value);
    }
    at += packedWidth<Slot>();
}

template <typename Slot, typename T>
T unpack(const unsigned char* at)
{
    if constexpr (Slot::how == Travel::Byte || Slot::how == Travel::Half) {
        std::conditional_t<Slot::how == Travel::Byte, uint8_t, uint16_t> narrow;
        std::memcpy(&narrow, at, sizeof narrow);
        return static_cast<T>(narrow);
    } else {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
}

using PackedStub = int32_t (*)(uint32_t id, const void* buffer, uint32_t size);

/// The proxy's half: the arguments packed and sent under the hash of the row's name; `Stub`'s value is the result.
template <PackedStub stub, typename Row, typename Function, typename... A>
ResultType<Function> forwardPacked(A... arguments)
{
    using R = ResultType<Function>;
    static_assert(suite::table::ResultOf<Function>::arity == Row::arity);
    static constexpr uint32_t id = nameHash(Row::text);
    constexpr std::size_t size = packedSize<Row>;
    unsigned char buffer[size == 0 ? 1 : size];
    unsigned char* at = buffer;
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (pack<std::tuple_element_t<I, typename Row::ArgumentSlots>>(at, arguments), ...);
    }
    (std::index_sequence_for<A...>{});
    const int32_t value = stub(id, size == 0 ? nullptr : buffer, static_cast<uint32_t>(size));
    if constexpr (!std::is_void_v<R>)
        return static_cast<R>(value);
}

template <typename Slots, std::size_t I>
constexpr std::size_t packedOffset()
{
    return [&]<std::size_t... J>(std::index_sequence<J...>)
    {
        return (std::size_t{0} + ... + packedWidth<std::tuple_element_t<J, Slots>>());
    }
    (std::make_index_sequence<I>{});
}

/// The stub's half: the library's function with the values out of the buffer, and its result as a 32-bit value that
/// starts at 0, of which an 8-bit result fills the low byte.
template <typename Row, auto function>
int32_t invokePacked(const void* buffer, uint32_t size)
{
    using Function = std::remove_pointer_t<decltype(function)>;
    using R = ResultType<Function>;
    using Slots = typename Row::ArgumentSlots;
    // An entry without arguments takes whatever it is sent.
    if (packedSize<Row> != 0 && size != packedSize<Row>)
        throw std::runtime_error("Wrong data contract!");
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>) {
            function(unpack<std::tuple_element_t<I, Slots>, suite::table::ParamAt<Function, I>>(
                bytes + packedOffset<Slots, I>())...);
            return int32_t{0};
        } else {
            const R result = function(unpack<std::tuple_element_t<I, Slots>, suite::table::ParamAt<Function, I>>(
                bytes + packedOffset<Slots, I>())...);
            int32_t slot = 0;
            std::memcpy(&slot, &result, sizeof result < sizeof slot ? sizeof result : sizeof slot);
            return slot;
        }
    }
    (std::make_index_sequence<Row::arity>{});
}

} // namespace bridge

#define BRIDGE_PACKED_EXPORT(stub, rows, name, ...)                                                                    \
    extern "C" BRIDGE_EXPORTED ::bridge::ResultType<decltype(::name)> name(                                            \
        SUITE_PARAMS(decltype(::name), __VA_ARGS__))                                                                   \
    {                                                                                                                  \
        return ::bridge::forwardPacked<stub, rows::name, decltype(::name)>(SUITE_ARGS(__VA_ARGS__));                   \
    }
#define BRIDGE_PACKED_EXPORT_None BRIDGE_PACKED_EXPORT
#define BRIDGE_PACKED_EXPORT_Real BRIDGE_PACKED_EXPORT
#define BRIDGE_PACKED_EXPORT_Apart(...)
#define BRIDGE_PACKED_EXPORT_Hand(...)

#define BRIDGE_PACKED_CASE(rows, name, buffer, size)                                                                   \
    case ::bridge::nameHash(#name): return ::bridge::invokePacked<rows::name, &::name>(buffer, size);
