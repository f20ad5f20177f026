// The call record between a bridge proxy and its stub, and the two halves of a forwarded call.
//
// A record is plain data. Each slot is named by its listed offset and lies at twice that offset, so that a 4-byte
// slot can be pointer-wide without overlapping the next one. The proxy writes the id and the arguments into the
// slots of the function's row (suite/flat_table.h), calls `Stub`, and reads the result slot; the stub reads the
// same slots, calls the library and writes the result slot.
#pragma once

#include "suite/flat_table.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

// What a bridge library exports: its libraries are built with hidden visibility, so only the names that carry this
// are seen by the add-ons that link against them.
#define BRIDGE_EXPORTED __attribute__((visibility("default")))

namespace bridge {

using suite::table::Travel;

template <std::size_t ListedSize>
struct Record {
    alignas(8) unsigned char bytes[2 * ListedSize];

    void* at(unsigned listedOffset) { return bytes + 2 * listedOffset; }
    const void* at(unsigned listedOffset) const { return bytes + 2 * listedOffset; }

    template <typename T>
    void put(unsigned listedOffset, T value)
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
        std::memcpy(at(listedOffset), &value, sizeof value);
    }

    template <typename T>
    T get(unsigned listedOffset) const
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
        T value;
        std::memcpy(&value, at(listedOffset), sizeof value);
        return value;
    }
};

/// Copies a record element by element, as the move assignment of a pair's record does.
template <std::size_t ListedSize>
void copyMembers(Record<ListedSize>& to, const Record<ListedSize>& from)
{
    std::copy(std::begin(from.bytes), std::end(from.bytes), std::begin(to.bytes));
}

inline constexpr std::size_t kSixBytes = 6;
inline constexpr std::size_t kEightBytes = 8;

template <typename T>
void* addressIn(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return const_cast<void*>(static_cast<const void*>(value));
    else
        return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

template <typename T>
T addressAs(void* address)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<T>(address);
    else
        return static_cast<T>(reinterpret_cast<intptr_t>(address));
}

template <typename Narrow, typename T>
Narrow narrowed(T value)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<Narrow>(static_cast<std::underlying_type_t<T>>(value));
    else
        return static_cast<Narrow>(value);
}

/// The proxy's half: an argument into its slot.
template <typename Slot, typename Record, typename T>
void store(Record& record, T value)
{
    constexpr unsigned offset = Slot::offset;
    if constexpr (Slot::how == Travel::Byte)
        record.put(offset, narrowed<uint8_t>(value));
    else if constexpr (Slot::how == Travel::Half)
        record.put(offset, narrowed<uint16_t>(value));
    else if constexpr (Slot::how == Travel::InOut6 || Slot::how == Travel::In6) {
        if (addressIn(value))
            std::memcpy(record.at(offset), addressIn(value), kSixBytes);
    } else if constexpr (Slot::how == Travel::In8) {
        if (addressIn(value))
            std::memcpy(record.at(offset), addressIn(value), kEightBytes);
    } else
        record.put(offset, value);
}

/// The proxy's half after a call that worked: a 6-byte value back to the caller.
template <typename Slot, typename Record, typename T>
void copyBack(const Record& record, T value)
{
    if constexpr (Slot::how == Travel::InOut6) {
        if (addressIn(value))
            std::memcpy(addressIn(value), record.at(Slot::offset), kSixBytes);
    }
}

/// The stub's half: an argument of type T out of its slot. A value copied in is handed on by its address there.
template <typename Slot, typename T, typename Record>
T load(Record& record)
{
    constexpr unsigned offset = Slot::offset;
    if constexpr (Slot::how == Travel::Byte)
        return static_cast<T>(record.template get<uint8_t>(offset));
    else if constexpr (Slot::how == Travel::Half)
        return static_cast<T>(record.template get<uint16_t>(offset));
    else if constexpr (Slot::how == Travel::InOut6 || Slot::how == Travel::In6 || Slot::how == Travel::In8)
        return addressAs<T>(record.at(offset));
    else
        return record.template get<T>(offset);
}

template <typename ResultSlot, typename R, typename Record>
void storeResult(Record& record, R value)
{
    if constexpr (ResultSlot::how == Travel::Byte)
        record.put(ResultSlot::offset, narrowed<uint8_t>(value));
    else
        record.put(ResultSlot::offset, value);
}

template <typename ResultSlot, typename R, typename Record>
R loadResult(const Record& record)
{
    if constexpr (ResultSlot::how == Travel::Byte)
        return static_cast<R>(record.template get<uint8_t>(ResultSlot::offset));
    else
        return record.template get<R>(ResultSlot::offset);
}

template <typename Function>
using ResultType = typename suite::table::ResultOf<Function>::type;

/// One forwarded call on the proxy's side. `Pair` gives the record, the offset of the id, the call of `Stub`, whether
/// its status means that the function was called, and what the export answers when it was not.
template <typename Pair, typename Row, typename Function, typename... A>
ResultType<Function> forward(A... args)
{
    using R = ResultType<Function>;
    static_assert(suite::table::ResultOf<Function>::arity == Row::arity,
                  "the row and the library's header differ in the number of arguments");
    typename Pair::Record record{};
    record.put(Pair::kIdOffset, Row::id);
    if constexpr (!std::is_void_v<R>)
        storeResult<typename Row::Result>(record, suite::table::failureAs<R>(Row::failureValue));
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (store<std::tuple_element_t<I, typename Row::ArgumentSlots>>(record, args), ...);
    }
    (std::index_sequence_for<A...>{});

    const int32_t status = Pair::call(record);
    const bool called = Pair::succeeded(status);
    if (called) {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            (copyBack<std::tuple_element_t<I, typename Row::ArgumentSlots>>(record, args), ...);
        }
        (std::index_sequence_for<A...>{});
    }
    if constexpr (std::is_void_v<R>)
        return;
    else {
        if (!called)
            return Pair::template failed<R>(Row::failureValue, status);
        return loadResult<typename Row::Result, R>(record);
    }
}

/// A pair whose proxy does not examine `Stub`'s status: a failed call leaves the row's failure value in the result
/// slot, where the export finds it.
template <typename Record_, unsigned IdOffset, int32_t (*stub)(Record_*)>
struct UnexaminedPair {
    using Record = Record_;
    static constexpr unsigned kIdOffset = IdOffset;

    static int32_t call(Record& record) { return stub(&record); }
    static bool succeeded(int32_t) { return true; }

    template <typename R>
    static R failed(int32_t rowFailure, int32_t)
    {
        return suite::table::failureAs<R>(rowFailure);
    }
};

/// A pair whose proxy reports a negative status of `Stub` as `stubFailed`, except where the row fails with 0 (truth
/// values, handles, pointers), which report 0.
template <typename Record_, unsigned IdOffset, int32_t (*stub)(Record_*), int32_t stubFailed>
struct ExaminedPair : UnexaminedPair<Record_, IdOffset, stub> {
    static bool succeeded(int32_t status) { return status >= 0; }

    template <typename R>
    static R failed(int32_t rowFailure, int32_t)
    {
        return suite::table::failureAs<R>(rowFailure == 0 ? 0 : stubFailed);
    }
};

/// One call on the stub's side: the library's function with the arguments out of their slots.
template <typename Row, auto function, typename Record>
void invoke(Record& record)
{
    using Function = std::remove_pointer_t<decltype(function)>;
    using R = ResultType<Function>;
    static_assert(suite::table::ResultOf<Function>::arity == Row::arity,
                  "the row and the library's header differ in the number of arguments");
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
            function(load<std::tuple_element_t<I, typename Row::ArgumentSlots>, suite::table::ParamAt<Function, I>>(
                record)...);
        else
            storeResult<typename Row::Result>(
                record,
                function(load<std::tuple_element_t<I, typename Row::ArgumentSlots>, suite::table::ParamAt<Function, I>>(
                    record)...));
    }
    (std::make_index_sequence<Row::arity>{});
}

} // namespace bridge

// A pair's call record under the name that its pair gives it (`TransferData` or `ProxyStubBlock`). The stub
// defines and exports its two assignments (BRIDGE_RECORD_ASSIGNMENTS): from a record that is moved, member by
// member, and from a constant one, byte for byte.
#define BRIDGE_RECORD(Name, listedSize)                                                                                \
    struct Name : ::bridge::Record<listedSize> {                                                                       \
        Name() = default;                                                                                              \
        Name(const Name&) = default;                                                                                   \
        BRIDGE_EXPORTED Name& operator=(Name&& other);                                                                 \
        BRIDGE_EXPORTED Name& operator=(const Name& other);                                                            \
    };

#define BRIDGE_RECORD_ASSIGNMENTS(Name)                                                                                \
    Name& Name::operator=(Name&& other)                                                                                \
    {                                                                                                                  \
        ::bridge::copyMembers(*this, other);                                                                           \
        return *this;                                                                                                  \
    }                                                                                                                  \
    Name& Name::operator=(const Name& other)                                                                           \
    {                                                                                                                  \
        std::memcpy(bytes, other.bytes, sizeof bytes);                                                                 \
        return *this;                                                                                                  \
    }

// A proxy's export of one row: the function of the library's header, forwarded through `Pair`.
#define BRIDGE_EXPORT(Pair, rows, name, ...)                                                                           \
    extern "C" BRIDGE_EXPORTED ::bridge::ResultType<decltype(::name)> name(                                            \
        SUITE_PARAMS(decltype(::name), __VA_ARGS__))                                                                   \
    {                                                                                                                  \
        return ::bridge::forward<Pair, rows::name, decltype(::name)>(SUITE_ARGS(__VA_ARGS__));                         \
    }

// A case of a stub's dispatch.
#define BRIDGE_CASE(rows, name, record)                                                                                \
    case rows::name::id: ::bridge::invoke<rows::name, &::name>(record); return true;

// The same, by the behaviour of a row: a row marked Hand has its export and its case written by hand.
#define BRIDGE_EXPORT_Real BRIDGE_EXPORT
#define BRIDGE_EXPORT_None BRIDGE_EXPORT
#define BRIDGE_EXPORT_Hand(...)
#define BRIDGE_EXPORT_HandNone(...)
#define BRIDGE_EXPORT_Apart(...)
#define BRIDGE_CASE_Real BRIDGE_CASE
#define BRIDGE_CASE_None BRIDGE_CASE
#define BRIDGE_CASE_Hand(...)
#define BRIDGE_CASE_HandNone(...)
#define BRIDGE_CASE_Apart BRIDGE_CASE
