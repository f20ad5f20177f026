// The two accumulators and everything that computes in them. Nothing here can trap, in the program or in the host.
#pragma once

#include "controller/code/operation.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace controller {

/// The condition code.
enum class Sign : int8_t { Negative = -1, Zero = 0, Positive = 1 };

template <typename T>
constexpr Sign signOf(T value)
{
    return value == 0 ? Sign::Zero : value < 0 ? Sign::Negative : Sign::Positive;
}

/// In the templates, T is the type that the instruction sees: int16_t, int32_t, float, or for bits an unsigned one.
struct Accumulators {
    uint32_t a1 = 0;
    uint32_t a2 = 0;
    Sign sign = Sign::Zero;
    bool overflow = false;

    void load(uint32_t value)
    {
        a2 = a1;
        a1 = value;
    }

    template <typename T>
    T left() const
    {
        return as<T>(a2);
    }

    template <typename T>
    T right() const
    {
        return as<T>(a1);
    }

    template <typename T>
    bool compare(Condition relation) const
    {
        switch (relation) {
        case Condition::Greater: return left<T>() > right<T>();
        case Condition::Less: return left<T>() < right<T>();
        case Condition::Equal: return left<T>() == right<T>();
        case Condition::GreaterOrEqual: return left<T>() >= right<T>();
        case Condition::LessOrEqual: return left<T>() <= right<T>();
        default: return left<T>() != right<T>();
        }
    }

    /// A1 := A2 op A1, computed exactly and then wrapped.
    template <typename T, typename Operator>
    void calculate(Operator apply)
    {
        setInteger<T>(apply(int64_t{left<T>()}, int64_t{right<T>()}));
    }

    template <typename Operator>
    void calculateReal(Operator apply)
    {
        setReal(apply(double{left<float>()}, double{right<float>()}));
    }

    void divideInt();
    void divideDint();
    void moduloDint();

    template <typename T, typename Operator>
    void combineBits(Operator apply, uint32_t operand)
    {
        const auto result = static_cast<T>(apply(a1, operand));
        replace(result);
        sign = signOf(result);
    }

    template <typename T>
    void shiftLeft(uint16_t count)
    {
        constexpr int kWidth = std::numeric_limits<T>::digits;
        const uint64_t shifted = count > kWidth ? 0 : uint64_t{right<T>()} << count;
        replace(static_cast<T>(shifted));
        sign = signOf(shifted >> kWidth & 1);
    }

    template <typename T>
    void shiftRight(uint16_t count)
    {
        const uint64_t withLastOut = count > std::numeric_limits<T>::digits ? 0 : uint64_t{right<T>()} << 1 >> count;
        replace(static_cast<T>(withLastOut >> 1));
        sign = signOf(withLastOut & 1);
    }

    void rotateLeft(uint16_t count)
    {
        a1 = std::rotl(a1, count);
        sign = signOf(count == 0 ? 0 : a1 & 1);
    }

    void rotateRight(uint16_t count)
    {
        a1 = std::rotr(a1, count);
        sign = signOf(count == 0 ? 0 : a1 >> 31);
    }

    /// True while a loop goes on.
    bool countDown()
    {
        replace(static_cast<uint16_t>(a1 - 1));
        return right<uint16_t>() != 0;
    }

    /// The operations on A1 alone that have no operand.
    void transform(Operation operation);

private:
    template <typename T>
    static T as(uint32_t bits)
    {
        if constexpr (std::is_same_v<T, float>)
            return std::bit_cast<float>(bits);
        else
            return static_cast<T>(bits);
    }

    void replace(uint32_t value) { a1 = value; }
    void replace(uint16_t lowWord) { a1 = (a1 & 0xFFFF'0000) | lowWord; }

    template <typename T>
    void setInteger(int64_t exact)
    {
        const auto wrapped = static_cast<T>(exact);
        a1 = static_cast<std::make_unsigned_t<T>>(wrapped);
        sign = signOf(wrapped);
        overflow = wrapped != exact;
    }

    void setReal(double exact);
    void setWhole(double whole);
    bool refuseZeroDivisor(int32_t divisor);

    template <typename T>
    void negate();
    template <typename T>
    void decodeBcd();
    template <typename T>
    void encodeBcd();
};

} // namespace controller
