#pragma once
// Myrtle Core's fold, asin (sin (1.5707964 c)) x 0.63661975 in single precision: the product
// and sin's result rounded to float, asin of that float rounded again. Near the peaks, where
// asin is steep, the float rounding of sin is what shapes the curve; away from them it is the
// triangle wave of period 4 and peaks +-1. Evaluated in double without libm calls: with
// x = q pi/2 + a, |a| <= pi/4, the exact asin (sin x) is t = +-|a| (q even) or +-(pi/2 - |a|)
// (q odd), and asin of the float s that sin x rounds to is t + asin (s cos t - sin t
// sqrt (1 - s^2)), whose argument is small enough for three terms of the series.

#include "engines/dsp/fast_math.h"
#include "engines/dsp/vector_math.h"

#include <cstdint>
#include <emmintrin.h>

namespace tevsuite::colour
{
// Square roots of double lanes two at a time, the one square root SSE2 has.
struct PairRoots
{
    template <typename Lanes>
    [[gnu::always_inline]] static Lanes of (Lanes root) noexcept
    {
        for (unsigned i = 0; i < sizeof (Lanes) / sizeof (Double2); ++i)
        {
            Double2 pair;
            __builtin_memcpy (&pair, reinterpret_cast<const char*> (&root) + i * sizeof (Double2), sizeof pair);
            pair = reinterpret_cast<Double2> (_mm_sqrt_pd (reinterpret_cast<__m128d> (pair)));
            __builtin_memcpy (reinterpret_cast<char*> (&root) + i * sizeof (Double2), &pair, sizeof pair);
        }
        return root;
    }
};

// The fold's double lanes, two (SSE2) or four (a run on a machine with AVX2): the same
// arithmetic in every lane, whatever the width. Roots::of (Lanes) takes the lanes' square roots
// (each correctly rounded, whatever the instruction).
template <typename Lanes, typename Ints, typename Floats, typename Roots = PairRoots>
[[gnu::always_inline]] inline Lanes foldedSineLanes (Lanes v) noexcept
{
    const Lanes zero {};
    // The nearest quarter turn by adding 1.5 * 2^52 (its low bits hold the quarter, and a NaN
    // is never converted), then pi/2 in two parts: the first has enough trailing zeros for q
    // times it to be exact.
    const Lanes shifter = zero + 6755399441055744.0;
    const Lanes shifted = v * 0.63661977236758134308 + shifter;
    const Lanes q = shifted - shifter;
    const Ints quarter = reinterpret_cast<Ints> (shifted) & 3;
    const Lanes a = (v - q * 1.57079632673412561417) - q * 6.07710050650619224932e-11;
    const Lanes z = a * a;
    const Ints magnitudeBits = Ints {} + 0x7fffffffffffffffLL;
    const Lanes magnitudeA = reinterpret_cast<Lanes> (reinterpret_cast<Ints> (a) & magnitudeBits);
    const Lanes sinA = reinterpret_cast<Lanes> (reinterpret_cast<Ints> (sinKernel (a, z)) & magnitudeBits);
    const Lanes cosA = cosKernel (z);
    // All ones in the lanes of odd quarters (64-bit lane comparisons are not SSE2).
    const Ints odd = -(quarter & 1);
    const Ints complement = reinterpret_cast<Ints> ((1.57079632673412561417 - magnitudeA) + 6.07710050650619224932e-11);
    const Ints sinBits = reinterpret_cast<Ints> (sinA), cosBits = reinterpret_cast<Ints> (cosA);
    const Lanes t = reinterpret_cast<Lanes> ((complement & odd) | (reinterpret_cast<Ints> (magnitudeA) & ~odd));
    const Lanes sine = reinterpret_cast<Lanes> ((cosBits & odd) | (sinBits & ~odd));   // sin t, t in [0, pi/2]
    const Lanes cosine = reinterpret_cast<Lanes> ((sinBits & odd) | (cosBits & ~odd)); // cos t
    const Lanes s = __builtin_convertvector (__builtin_convertvector (sine, Floats), Lanes);
    const Lanes root = Roots::of ((1.0 - s) * (1.0 + s));
    const Lanes d = s * cosine - sine * root;
    const Lanes magnitude = t + (d + d * d * d * (1.0 / 6.0 + d * d * (3.0 / 40.0)));
    // sin x is negative in quarters 2 and 3 turned by the sign of a in the even ones.
    const Ints signBit = Ints {} + INT64_MIN;
    const Ints sign = ((quarter << 62) & signBit) ^ (reinterpret_cast<Ints> (a) & signBit & ~odd);
    return reinterpret_cast<Lanes> (reinterpret_cast<Ints> (magnitude) ^ sign);
}

inline Double2 foldedSine2 (Double2 v) noexcept
{
    using Float2 = float __attribute__ ((vector_size (8)));
    return foldedSineLanes<Double2, Int64x2, Float2> (v);
}

// The fold's float argument 1.5707964 c (beyond a million the float grid is coarser than the
// wave) and its result from the double asin.
inline Float4 foldAngle (Float4 c) noexcept
{
    return 1.5707964f * maximum (splat (-1.0e6f), minimum (splat (1.0e6f), c));
}

inline Float4 foldedSine4 (Float4 c) noexcept
{
    const Float4 x = foldAngle (c);
    using Float2 = float __attribute__ ((vector_size (8)));
    const Double2 low = foldedSine2 (__builtin_convertvector (__builtin_shufflevector (x, x, 0, 1), Double2));
    const Double2 high = foldedSine2 (__builtin_convertvector (__builtin_shufflevector (x, x, 2, 3), Double2));
    const Float4 asin = __builtin_shufflevector (__builtin_convertvector (low, Float2), __builtin_convertvector (high, Float2), 0, 1, 2, 3);
    return asin * 0.63661975f;
}

// foldedSine4 on each of `count` values in place, bit for bit: in four double lanes where the
// machine has AVX2 (GCC on Linux; elsewhere, and under clang, two lanes).
void foldedSineRun (Float4* values, int count) noexcept;
} // namespace tevsuite::colour
