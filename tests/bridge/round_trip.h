// One call of an export against a recording library: a distinct value for every argument, pointers above 4 GiB,
// and a distinct answer, which must all arrive unchanged.
#pragma once

#include "recording.h"

#include <gtest/gtest.h>

#include <string>

namespace recording {

inline constexpr uint64_t kAbove4GiB = 0x1'0000'0000;

/// Argument `index` of function `id`: distinct across the arguments of one call and across functions.
template <typename T>
T distinctValue(uint32_t id, std::size_t index)
{
    const uint64_t seed = (uint64_t{id} << 8) | (index + 1);
    if constexpr (std::is_same_v<T, SYSTEMTIME>) {
        SYSTEMTIME time{};
        uint16_t fields[8];
        for (std::size_t i = 0; i < 8; ++i)
            fields[i] = static_cast<uint16_t>(seed * 8 + i);
        std::memcpy(&time, fields, sizeof time);
        return time;
    } else if constexpr (std::is_pointer_v<T>)
        return fromBits<T>(kAbove4GiB | (seed << 4));
    else if constexpr (std::is_same_v<T, bool>)
        return index % 2 == 0;
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(seed) + 0.25;
    else if constexpr (sizeof(T) == 1)
        return static_cast<T>(0x80 | (index + 1));
    else if constexpr (sizeof(T) == 2)
        return static_cast<T>(0x8000 | seed);
    else if constexpr (sizeof(T) == 4)
        return static_cast<T>(0x8000'0000 | seed);
    else
        return static_cast<T>(kAbove4GiB * 3 | seed);
}

template <typename R>
uint64_t distinctAnswer(uint32_t id)
{
    if constexpr (std::is_same_v<R, bool> || sizeof(R) == 1)
        return 1;
    else
        return bits(distinctValue<R>(id, 9));
}

/// Calls the export of the proxy `proxy` for the row once and checks what the recording library `soname` saw. The
/// export is looked up under the proxy's own version, since two proxies may export one name.
template <typename Row, typename Function>
void roundTrip(const char* proxy, const char* soname)
{
    using suite::table::Travel;
    using R = bridge::ResultType<Function>;
    SCOPED_TRACE(Row::text);
    void* loaded = dlopen(proxy, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(loaded, nullptr) << dlerror();
    auto* function = reinterpret_cast<Function*>(dlvsym(loaded, Row::text, proxy));
    ASSERT_NE(function, nullptr) << proxy << " does not export " << Row::text;
    Call* call = recorder(soname);
    ASSERT_NE(call, nullptr) << "no recording library for " << soname;
    *call = Call{};
    call->answer = [] {
        if constexpr (std::is_void_v<R>)
            return uint64_t{0};
        else
            return distinctAnswer<R>(Row::id);
    }();

    uint64_t copied[kMaxArguments] = {};
    auto argument = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
        using Slot = std::tuple_element_t<I, typename Row::ArgumentSlots>;
        using T = suite::table::ParamAt<Function, I>;
        if constexpr (Slot::how == Travel::InOut6 || Slot::how == Travel::In6 || Slot::how == Travel::In8) {
            copied[I] = 0x0000'1122'3344'5566 + Row::id * 0x100 + I;
            return bridge::addressAs<T>(&copied[I]);
        } else
            return distinctValue<T>(Row::id, I);
    };
    auto arguments = [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::tuple{argument(std::integral_constant<std::size_t, I>{})...};
    }
    (std::make_index_sequence<Row::arity>{});
    const auto given = arguments;

    if constexpr (std::is_void_v<R>)
        std::apply(function, arguments);
    else {
        const R result = std::apply(function, arguments);
        EXPECT_EQ(bits(result), call->answer);
    }
    EXPECT_EQ(call->count, 1u);
    EXPECT_EQ(call->id, Row::id);
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        [[maybe_unused]] auto check = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
            using Slot = std::tuple_element_t<J, typename Row::ArgumentSlots>;
            using T = suite::table::ParamAt<Function, J>;
            if constexpr (Slot::how == Travel::InOut6 || Slot::how == Travel::In6) {
                const uint64_t before = (0x0000'1122'3344'5566 + Row::id * 0x100 + J) & 0xFFFF'FFFF'FFFF;
                EXPECT_EQ(call->arguments[J], before) << "argument " << J;
                EXPECT_EQ(copied[J] & 0xFFFF'FFFF'FFFF, Slot::how == Travel::InOut6 ? leftBehind(before) : before)
                    << "argument " << J << " after the call";
            } else if constexpr (Slot::how == Travel::In8)
                EXPECT_EQ(call->arguments[J], copied[J]) << "argument " << J;
            else
                EXPECT_EQ(call->arguments[J], bits(T(std::get<J>(given)))) << "argument " << J;
        };
        (check(std::integral_constant<std::size_t, I>{}), ...);
    }
    (std::make_index_sequence<Row::arity>{});
}

/// The file of the shared library that defines `address`.
inline std::string ownerOf(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace recording
