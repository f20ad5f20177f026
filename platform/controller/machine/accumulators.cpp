// Division, REAL results, conversions and the functions of one operand.
#include "controller/machine/accumulators.h"

#include "controller/code/bcd.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace controller {
namespace {

constexpr uint32_t kRealSignBit = 0x8000'0000;

/// All nibbles but the top one, which holds the sign.
template <typename T>
constexpr int kBcdDigits = sizeof(T) * 2 - 1;

} // namespace

bool Accumulators::refuseZeroDivisor(int32_t divisor)
{
    if (divisor != 0)
        return false;
    a1 = 0;
    sign = Sign::Zero;
    overflow = true;
    return true;
}

void Accumulators::divideInt()
{
    if (refuseZeroDivisor(right<int16_t>()))
        return;
    const auto remainder = static_cast<uint32_t>(left<int16_t>() % right<int16_t>());
    calculate<int16_t>(std::divides());
    a1 |= remainder << 16;
}

void Accumulators::divideDint()
{
    if (!refuseZeroDivisor(right<int32_t>()))
        calculate<int32_t>(std::divides());
}

void Accumulators::moduloDint()
{
    if (!refuseZeroDivisor(right<int32_t>()))
        calculate<int32_t>(std::modulus());
}

void Accumulators::setReal(double exact)
{
    const auto rounded = static_cast<float>(exact);
    a1 = std::bit_cast<uint32_t>(rounded);
    sign = signOf(rounded);
    overflow = exact != 0 && !std::isnormal(rounded);
}

void Accumulators::setWhole(double whole)
{
    overflow = !(whole >= INT32_MIN && whole <= INT32_MAX);
    if (!overflow)
        a1 = static_cast<uint32_t>(static_cast<int32_t>(whole));
}

template <typename T>
void Accumulators::negate()
{
    overflow = right<T>() == std::numeric_limits<T>::min();
    replace(static_cast<std::make_unsigned_t<T>>(0 - a1));
}

template <typename T>
void Accumulators::decodeBcd()
{
    const uint32_t magnitude = fromBcd(a1, kBcdDigits<T>);
    replace(static_cast<std::make_unsigned_t<T>>(right<T>() < 0 ? 0 - magnitude : magnitude));
}

template <typename T>
void Accumulators::encodeBcd()
{
    const int64_t magnitude = std::abs(int64_t{right<T>()});
    overflow = magnitude > fromBcd(0x9999'9999, kBcdDigits<T>);
    if (overflow)
        return;
    const uint32_t signDigit = right<T>() < 0 ? 0xFU << 4 * kBcdDigits<T> : 0;
    replace(static_cast<std::make_unsigned_t<T>>(signDigit | toBcd(magnitude)));
}

void Accumulators::transform(Operation operation)
{
    using enum Operation;
    const double x = right<float>();
    switch (operation) {
    case InvertInt: a1 ^= 0xFFFF; break;
    case InvertDint: a1 = ~a1; break;
    case NegateInt: negate<int16_t>(); break;
    case NegateDint: negate<int32_t>(); break;
    case NegateReal: a1 ^= kRealSignBit; break;
    case Abs: a1 &= ~kRealSignBit; break;
    case Sqrt: setReal(std::sqrt(x)); break;
    case Ln: setReal(std::log(x)); break;
    // A power is never exactly 0, so it is an underflow even when a double has none of it left.
    case Exp: setReal(std::max(std::exp(x), std::numeric_limits<double>::min())); break;
    case Sin: setReal(std::sin(x)); break;
    case Asin: setReal(std::asin(x)); break;
    case Cos: setReal(std::cos(x)); break;
    case Acos: setReal(std::acos(x)); break;
    case Tan: setReal(std::tan(x)); break;
    case Atan: setReal(std::atan(x)); break;
    case BcdToInt: decodeBcd<int16_t>(); break;
    case BcdToDint: decodeBcd<int32_t>(); break;
    case IntToBcd: encodeBcd<int16_t>(); break;
    case DintToBcd: encodeBcd<int32_t>(); break;
    case IntToDint: a1 = static_cast<uint32_t>(right<int16_t>()); break;
    case DintToReal: a1 = std::bit_cast<uint32_t>(static_cast<float>(right<int32_t>())); break;
    case Round: setWhole(std::nearbyint(x)); break;
    case Truncate: setWhole(std::trunc(x)); break;
    default: break;
    }
}

} // namespace controller
