// The engine's bit-exact arithmetic: 16-bit and 32-bit wrapping, 16.16 fixed
// point, truncating division and Round with ties to even.
//
// Every pass computes in the widths of a 16/32-bit program, so the
// helpers here are the only places where a width changes. They never rely on
// signed overflow: wrapping goes through unsigned arithmetic, which C++ defines
// modulo 2^n, and C++20 defines the conversion back to signed the same way.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace cellview {

// 1.0 in 16.16 fixed point.
inline constexpr int32_t kFixedOne = 65536;

// Low 16 bits as a signed value: what a 16-bit register holds after an
// operation whose true result did not fit.
constexpr int16_t wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }
constexpr int16_t wrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v))); }

// Low 32 bits as a signed value.
constexpr int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// 32-bit products, sums and differences modulo 2^32.
constexpr int32_t mul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t sub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// 16-bit products, sums and differences modulo 2^16.
constexpr int16_t mul16(int16_t a, int16_t b) { return wrap16(static_cast<int32_t>(a) * b); }
constexpr int16_t add16(int16_t a, int16_t b) { return wrap16(static_cast<int32_t>(a) + b); }
constexpr int16_t sub16(int16_t a, int16_t b) { return wrap16(static_cast<int32_t>(a) - b); }

// Integer division truncating toward zero, as the 80386 IDIV does. The one
// quotient that does not fit (minimum / -1) wraps instead of trapping.
constexpr int32_t divTrunc(int32_t a, int32_t b) {
    if (b == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
    return a / b;
}
// 16-bit division: both operands and the quotient are 16-bit.
constexpr int16_t divTrunc16(int16_t a, int16_t b) { return wrap16(divTrunc(a, b)); }

// Integer part of a 16.16 value: its upper 16 bits read as signed, which is
// the floor of value / 65536 (C++20 defines >> on negatives as arithmetic).
constexpr int16_t intPart(int32_t fixed) { return static_cast<int16_t>(fixed >> 16); }

// An integer in 16.16 form; the product wraps like the 32-bit shift it stands for.
constexpr int32_t toFixed(int32_t whole) { return mul32(whole, kFixedOne); }

// Round to nearest with ties to even (the default rounding mode of the FPU).
// std::round would send ties away from zero, which changes pixels.
inline int32_t roundHalfEven(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// x clamped to lo..hi.
constexpr int32_t clampTo(int32_t x, int32_t lo, int32_t hi) { return x < lo ? lo : (x > hi ? hi : x); }

}  // namespace cellview
