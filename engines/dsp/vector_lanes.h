#pragma once
// The four-lane curves of vector_math.h for a float vector of any width: the same arithmetic in
// every lane whatever the width, so that a caller can hand two or four quadruples to one
// evaluation. A wide vector on SSE2 becomes one 128-bit instruction per quadruple and operation,
// emitted side by side: the quadruples' chains run interleaved instead of one after the other.

#include <cstdint>

// The wide vectors here only ever pass between inlined functions, so the notes on their
// passing without AVX do not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tevsuite::lanes
{
// The integer vector a comparison of two V gives: all ones or zero per lane.
template <typename V>
using IntsOf = decltype (V {} < V {});

template <typename V>
[[gnu::always_inline]] inline V broadcast (float v) noexcept
{
    // v - 0 is v for every v, -0 included.
    return v - V {};
}

// The widest float vector the target compares in one instruction: four lanes on SSE2. Code
// compiled for wider registers names its own as the Chunk of the functions below.
using NativeChunk = float __attribute__ ((vector_size (16)));

// A lane comparison of two V, one Chunk at a time: compilers turn a comparison of vectors wider
// than the registers into a scalar one per lane.
template <typename V, typename Chunk = NativeChunk, typename Compare>
[[gnu::always_inline]] inline IntsOf<V> compare (V a, V b, Compare&& lanesOf) noexcept
{
    using Quad = Chunk;
    using Mask = decltype (Quad {} < Quad {});
    if constexpr (sizeof (V) == sizeof (Quad))
        return lanesOf (a, b);
    else
    {
        IntsOf<V> result;
        for (unsigned i = 0; i < sizeof (V) / sizeof (Quad); ++i)
        {
            Quad x, y;
            __builtin_memcpy (&x, reinterpret_cast<const char*> (&a) + i * sizeof (Quad), sizeof x);
            __builtin_memcpy (&y, reinterpret_cast<const char*> (&b) + i * sizeof (Quad), sizeof y);
            const Mask m = lanesOf (x, y);
            __builtin_memcpy (reinterpret_cast<char*> (&result) + i * sizeof (Quad), &m, sizeof m);
        }
        return result;
    }
}

template <typename V, typename Chunk = NativeChunk>
[[gnu::always_inline]] inline IntsOf<V> lessThan (V a, V b) noexcept
{
    return compare<V, Chunk> (a, b, [] (auto x, auto y) { return x < y; });
}

template <typename V, typename Chunk = NativeChunk>
[[gnu::always_inline]] inline IntsOf<V> lessOrEqual (V a, V b) noexcept
{
    return compare<V, Chunk> (a, b, [] (auto x, auto y) { return x <= y; });
}

template <typename V>
[[gnu::always_inline]] inline V select (IntsOf<V> mask, V a, V b) noexcept
{
    using I = IntsOf<V>;
    return reinterpret_cast<V> ((reinterpret_cast<I> (a) & mask) | (reinterpret_cast<I> (b) & ~mask));
}

template <typename V>
[[gnu::always_inline]] inline V absolute (V v) noexcept
{
    using I = IntsOf<V>;
    return reinterpret_cast<V> (reinterpret_cast<I> (v) & 0x7fffffff);
}

template <typename V, typename Chunk = NativeChunk>
[[gnu::always_inline]] inline V minimum (V a, V b) noexcept
{
    return select<V> (lessThan<V, Chunk> (a, b), a, b);
}

template <typename V, typename Chunk = NativeChunk>
[[gnu::always_inline]] inline V maximum (V a, V b) noexcept
{
    return select<V> (lessThan<V, Chunk> (b, a), a, b);
}

// The magnitude of m with the sign of s.
template <typename V>
[[gnu::always_inline]] inline V withSignOf (V m, V s) noexcept
{
    using I = IntsOf<V>;
    const int32_t signBit = static_cast<int32_t> (0x80000000u);
    return reinterpret_cast<V> ((reinterpret_cast<I> (m) & ~signBit) | (reinterpret_cast<I> (s) & signBit));
}

// e^y, y held within [-87, 88]: y = k ln 2 + r with |r| <= ln 2 / 2, e^r by its series to r^7
// (truncation below 1e-8 relative), 2^k built in the exponent bits.
template <typename V, typename Chunk = NativeChunk>
[[gnu::always_inline]] inline V exponentOf (V y) noexcept
{
    using I = IntsOf<V>;
    y = maximum<V, Chunk> (broadcast<V> (-87.0f), minimum<V, Chunk> (broadcast<V> (88.0f), y));
    const I k = __builtin_convertvector (y * 1.44269504f + withSignOf<V> (broadcast<V> (0.5f), y), I);
    const V kf = __builtin_convertvector (k, V);
    // ln 2 in two parts; the first has 9 significant bits, so k times it is exact.
    const V r = (y - kf * 0.693359375f) + kf * 2.12194440e-4f;
    // Estrin's scheme: the shaper's curves are latency-bound chains.
    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V p01 = 1.0f + r;
    const V p23 = 0.5f + r * (1.0f / 6.0f);
    const V p45 = (1.0f / 24.0f) + r * (1.0f / 120.0f);
    const V p67 = (1.0f / 720.0f) + r * (1.0f / 5040.0f);
    const V p = (p01 + r2 * p23) + r4 * (p45 + r2 * p67);
    return p * reinterpret_cast<V> ((k + 127) << 23);
}

// tanh |x| = m / (m + 2) with m = e^2|x| - 1, and m = 2^k (e^r - 1) + (2^k - 1) from the
// reduced argument, e^r - 1 by its series to r^7 without the leading 1 (relative error below
// 2e-8): no cancellation near 0, one path for every x. From |x| = 20 the result is 1.
template <typename V, typename Chunk = NativeChunk>
[[gnu::always_inline]] inline V tangentOf (V x) noexcept
{
    using I = IntsOf<V>;
    const V y = minimum<V, Chunk> (absolute<V> (x) * 2.0f, broadcast<V> (40.0f));
    const I k = __builtin_convertvector (y * 1.44269504f + 0.5f, I);
    const V kf = __builtin_convertvector (k, V);
    const V r = (y - kf * 0.693359375f) + kf * 2.12194440e-4f;
    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V c01 = 1.0f + r * 0.5f;
    const V c23 = (1.0f / 6.0f) + r * (1.0f / 24.0f);
    const V c45 = (1.0f / 120.0f) + r * (1.0f / 720.0f);
    const V inner = (c01 + r2 * c23) + r4 * (c45 + r2 * (1.0f / 5040.0f));
    const V twoToK = reinterpret_cast<V> ((k + 127) << 23);
    const V m = twoToK * (r * inner) + (twoToK - 1.0f);
    return withSignOf<V> (m / (m + 2.0f), x);
}

// atan: |x| above 1 through pi/2 - atan (1/|x|), above tan (pi/8) through
// pi/4 + atan ((u - 1) / (u + 1)); the series to v^17 for |v| <= tan (pi/8) (truncation 3e-9).
template <typename V, typename Chunk = NativeChunk>
[[gnu::always_inline]] inline V arcTangentOf (V x) noexcept
{
    using I = IntsOf<V>;
    const V a = absolute<V> (x);
    const I large = lessThan<V, Chunk> (broadcast<V> (1.0f), a);
    const V u = select<V> (large, 1.0f / a, a);
    const I upper = lessThan<V, Chunk> (broadcast<V> (0.414213562f), u);
    const V v = select<V> (upper, (u - 1.0f) / (u + 1.0f), u);
    const V z = v * v;
    const V z2 = z * z;
    const V z4 = z2 * z2;
    const V s01 = -1.0f / 3.0f + z * (1.0f / 5.0f);
    const V s23 = -1.0f / 7.0f + z * (1.0f / 9.0f);
    const V s45 = -1.0f / 11.0f + z * (1.0f / 13.0f);
    const V s67 = -1.0f / 15.0f + z * (1.0f / 17.0f);
    const V s = (s01 + z2 * s23) + z4 * (s45 + z2 * s67);
    const V inner = select<V> (upper, broadcast<V> (0.785398163f), broadcast<V> (0.0f)) + (v + v * (z * s));
    const V result = select<V> (large, 1.57079633f - inner, inner);
    return withSignOf<V> (result, x);
}
} // namespace tevsuite::lanes

#pragma GCC diagnostic pop
