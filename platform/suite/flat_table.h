// The rows of a suite library's table of flat functions, and what they are made into.
//
// Each suite library that is bridged lists its flat functions in `functions.def` beside its header, one row each:
//
//     FN(Real, block_flush, 2, R32<4>, kNotSupported, W<12>, B<128>)
//
// that is: whether the library gives it behaviour (Real) or not (None), its name, its id in the call record, the slot
// of its result, the value it fails with, and one slot per argument in argument order. A slot is named by its offset
// in the call record; its kind says how a value travels there:
//
//     W  a word: a 32-bit value, handle or pointer, carried pointer-wide
//     B  an 8-bit value, H a 16-bit value: only the low bits travel
//     D  a 64-bit floating value, Q an 8-byte value
//     V  the address of a 6-byte value that is copied in and, after a call that worked, back out
//     T  the address of a 6-byte value that is only copied in, P the address of an 8-byte value copied in
//     L  the address of a variable argument list, S a system time passed by value
//
// A row marked Hand has behaviour, and its bridge is written by hand; one marked Apart has none, and the export of
// its proxy is written by hand; one marked HandNone has none, and the library's function and its bridge are both
// written by hand.
//
// A library declares its rows as types of `<library>::rows` (SUITE_TABLE_ROWS), declares the functions without
// behaviour (SUITE_TABLE_DECLARE_NONE) and defines them once in one of its sources (SUITE_TABLE_DEFINE_NONE). Such a
// function touches none of its arguments, says once that it is not supported and returns its failure value.
#pragma once

#include "host/time_stamp.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <type_traits>

namespace suite::table {

enum class Travel { Word, Byte, Half, Double, Quad, InOut6, In6, In8, SystemTime };

template <Travel How, unsigned Offset, typename Param_>
struct Slot {
    static constexpr Travel how = How;
    static constexpr unsigned offset = Offset;
    using Param = Param_;
};

namespace slots {
template <unsigned O>
struct W : Slot<Travel::Word, O, intptr_t> {
};
template <unsigned O>
struct B : Slot<Travel::Byte, O, uint8_t> {
};
template <unsigned O>
struct H : Slot<Travel::Half, O, uint16_t> {
};
template <unsigned O>
struct D : Slot<Travel::Double, O, double> {
};
template <unsigned O>
struct Q : Slot<Travel::Quad, O, uint64_t> {
};
template <unsigned O>
struct V : Slot<Travel::InOut6, O, void*> {
};
template <unsigned O>
struct T : Slot<Travel::In6, O, const void*> {
};
template <unsigned O>
struct P : Slot<Travel::In8, O, const void*> {
};
/// A 16-byte system time passed by value.
template <unsigned O>
struct S : Slot<Travel::SystemTime, O, ::SYSTEMTIME> {
};
/// The address of a variable argument list, in the functions whose bridges are written by hand.
template <unsigned O>
struct L : Slot<Travel::Word, O, void*> {
};

/// A 32-bit result, an 8-bit truth value in the low byte of a word, a pointer, a 64-bit value, or none.
template <unsigned O>
struct R32 : Slot<Travel::Word, O, int32_t> {
};
template <unsigned O>
struct R8 : Slot<Travel::Byte, O, uint8_t> {
};
template <unsigned O>
struct RPtr : Slot<Travel::Word, O, void*> {
};
template <unsigned O>
struct R64 : Slot<Travel::Quad, O, int64_t> {
};
struct RVoid {
    using Param = void;
};
} // namespace slots

template <bool Real, uint32_t Id, typename Result_, typename... Slots>
struct Row {
    static constexpr bool real = Real;
    static constexpr uint32_t id = Id;
    using Result = Result_;
    using ArgumentSlots = std::tuple<Slots...>;
    static constexpr std::size_t arity = sizeof...(Slots);
    using Function = typename Result::Param(typename Slots::Param...);
};

template <typename Function, std::size_t I>
struct ParamAtOf;
template <typename R, typename... A, std::size_t I>
struct ParamAtOf<R(A...), I> {
    using type = std::tuple_element_t<I, std::tuple<A...>>;
};
/// The type of argument I of a function type.
template <typename Function, std::size_t I>
using ParamAt = typename ParamAtOf<Function, I>::type;

template <typename Function>
struct ResultOf;
template <typename R, typename... A>
struct ResultOf<R(A...)> {
    using type = R;
    static constexpr std::size_t arity = sizeof...(A);
};

/// What a function with result type R answers when it fails with `value`.
template <typename R, typename V>
constexpr R failureAs(V value)
{
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else
        return static_cast<R>(value);
}

/// Says on stderr, once for each function, that it has no behaviour here.
inline bool sayNotSupported(const char* name)
{
    std::fprintf(stderr, "%s is not supported\n", name);
    return true;
}

} // namespace suite::table

// The number of a row's argument slots, and a list of that many parameters of a function type.
#define SUITE_COUNT(...)                                                                                               \
    SUITE_COUNT_(__VA_OPT__(__VA_ARGS__, ) 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define SUITE_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, N, ...) N
#define SUITE_CAT(a, b) SUITE_CAT_(a, b)
#define SUITE_CAT_(a, b) a##b

#define SUITE_PARAM(F, i) [[maybe_unused]] ::suite::table::ParamAt<F, i> a##i
#define SUITE_PARAMS_0(F)
#define SUITE_PARAMS_1(F) SUITE_PARAM(F, 0)
#define SUITE_PARAMS_2(F) SUITE_PARAMS_1(F), SUITE_PARAM(F, 1)
#define SUITE_PARAMS_3(F) SUITE_PARAMS_2(F), SUITE_PARAM(F, 2)
#define SUITE_PARAMS_4(F) SUITE_PARAMS_3(F), SUITE_PARAM(F, 3)
#define SUITE_PARAMS_5(F) SUITE_PARAMS_4(F), SUITE_PARAM(F, 4)
#define SUITE_PARAMS_6(F) SUITE_PARAMS_5(F), SUITE_PARAM(F, 5)
#define SUITE_PARAMS_7(F) SUITE_PARAMS_6(F), SUITE_PARAM(F, 6)
#define SUITE_PARAMS_8(F) SUITE_PARAMS_7(F), SUITE_PARAM(F, 7)
#define SUITE_PARAMS_9(F) SUITE_PARAMS_8(F), SUITE_PARAM(F, 8)
#define SUITE_PARAMS_10(F) SUITE_PARAMS_9(F), SUITE_PARAM(F, 9)
#define SUITE_PARAMS_11(F) SUITE_PARAMS_10(F), SUITE_PARAM(F, 10)
#define SUITE_PARAMS_12(F) SUITE_PARAMS_11(F), SUITE_PARAM(F, 11)
#define SUITE_PARAMS_13(F) SUITE_PARAMS_12(F), SUITE_PARAM(F, 12)
#define SUITE_PARAMS_14(F) SUITE_PARAMS_13(F), SUITE_PARAM(F, 13)
#define SUITE_PARAMS_15(F) SUITE_PARAMS_14(F), SUITE_PARAM(F, 14)
#define SUITE_PARAMS_16(F) SUITE_PARAMS_15(F), SUITE_PARAM(F, 15)
/// `ParamAt<F, 0> a0, ParamAt<F, 1> a1, ...`, one per slot.
#define SUITE_PARAMS(F, ...) SUITE_CAT(SUITE_PARAMS_, SUITE_COUNT(__VA_ARGS__))(F)

#define SUITE_ARGS_0
#define SUITE_ARGS_1 a0
#define SUITE_ARGS_2 SUITE_ARGS_1, a1
#define SUITE_ARGS_3 SUITE_ARGS_2, a2
#define SUITE_ARGS_4 SUITE_ARGS_3, a3
#define SUITE_ARGS_5 SUITE_ARGS_4, a4
#define SUITE_ARGS_6 SUITE_ARGS_5, a5
#define SUITE_ARGS_7 SUITE_ARGS_6, a6
#define SUITE_ARGS_8 SUITE_ARGS_7, a7
#define SUITE_ARGS_9 SUITE_ARGS_8, a8
#define SUITE_ARGS_10 SUITE_ARGS_9, a9
#define SUITE_ARGS_11 SUITE_ARGS_10, a10
#define SUITE_ARGS_12 SUITE_ARGS_11, a11
#define SUITE_ARGS_13 SUITE_ARGS_12, a12
#define SUITE_ARGS_14 SUITE_ARGS_13, a13
#define SUITE_ARGS_15 SUITE_ARGS_14, a14
#define SUITE_ARGS_16 SUITE_ARGS_15, a15
/// `a0, a1, ...`, one per slot.
#define SUITE_ARGS(...) SUITE_CAT(SUITE_ARGS_, SUITE_COUNT(__VA_ARGS__))

// Inside `namespace <library>::rows`: one type per row.
#define SUITE_TABLE_ROW(behaviour, name, id, result, failure, ...)                                                     \
    struct name : ::suite::table::Row<SUITE_CAT(SUITE_REAL_, behaviour), id, result __VA_OPT__(, ) __VA_ARGS__> {      \
        static constexpr auto failureValue = failure;                                                                  \
        static constexpr const char* text = #name;                                                                     \
    };
#define SUITE_REAL_Real true
#define SUITE_REAL_None false
#define SUITE_REAL_Hand true
#define SUITE_REAL_Apart false
#define SUITE_REAL_HandNone false

// At global scope: the declaration of a function without behaviour, from its row.
#define SUITE_TABLE_DECLARE_NONE(rows, behaviour, name) SUITE_CAT(SUITE_DECLARE_, behaviour)(rows, name)
#define SUITE_DECLARE_Real(rows, name)
#define SUITE_DECLARE_Hand(rows, name)
#define SUITE_DECLARE_HandNone(rows, name)
#define SUITE_DECLARE_Apart SUITE_DECLARE_None
#define SUITE_DECLARE_None(rows, name) extern "C" rows::name::Function name;

// At global scope in one source of the library: its definition.
#define SUITE_TABLE_DEFINE_NONE(rows, behaviour, name, ...) SUITE_CAT(SUITE_DEFINE_, behaviour)(rows, name, __VA_ARGS__)
#define SUITE_DEFINE_Real(rows, name, ...)
#define SUITE_DEFINE_Hand(rows, name, ...)
#define SUITE_DEFINE_HandNone(rows, name, ...)
#define SUITE_DEFINE_Apart SUITE_DEFINE_None
#define SUITE_DEFINE_None(rows, name, ...)                                                                             \
    extern "C" rows::name::Result::Param name(SUITE_PARAMS(rows::name::Function, __VA_ARGS__))                         \
    {                                                                                                                  \
        [[maybe_unused]] static const bool said = ::suite::table::sayNotSupported(#name);                              \
        return ::suite::table::failureAs<rows::name::Result::Param>(rows::name::failureValue);                         \
    }
