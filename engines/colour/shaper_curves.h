#pragma once
// The saturation curves of the colour models, each evaluated on the four sub-steps of the
// oversampled shaper at once. Built from the parameters once per frame, or once per run of
// frames that share them.

#include "engines/colour/colour_shaping.h"
#include "engines/dsp/vector_math.h"

#include <cmath>
#include <emmintrin.h>
#include <type_traits>

namespace tevsuite::colour
{
// Two lanes of the fold below: asin, in double, of the float that sin v rounds to.
inline Double2 foldedSine2 (Double2 v) noexcept
{
    using Float2 = float __attribute__ ((vector_size (8)));
    // The nearest quarter turn by adding 1.5 * 2^52 (its low bits hold the quarter, and a NaN
    // is never converted), then pi/2 in two parts: the first has enough trailing zeros for q
    // times it to be exact.
    const Double2 shifter = splatPair (6755399441055744.0);
    const Double2 shifted = v * 0.63661977236758134308 + shifter;
    const Double2 q = shifted - shifter;
    const Int64x2 quarter = reinterpret_cast<Int64x2> (shifted) & 3;
    const Double2 a = (v - q * 1.57079632673412561417) - q * 6.07710050650619224932e-11;
    const Double2 z = a * a;
    const Double2 magnitudeA = absolute (a);
    const Double2 sinA = absolute (sinKernel (a, z));
    const Double2 cosA = cosKernel (z);
    // All ones in the lanes of odd quarters (64-bit lane comparisons are not SSE2).
    const Int64x2 odd = -(quarter & 1);
    const Double2 t = select (odd, (1.57079632673412561417 - magnitudeA) + 6.07710050650619224932e-11, magnitudeA);
    const Double2 sine = select (odd, cosA, sinA);   // sin t, t in [0, pi/2]
    const Double2 cosine = select (odd, sinA, cosA); // cos t
    const Double2 s = __builtin_convertvector (__builtin_convertvector (sine, Float2), Double2);
    const Double2 root = reinterpret_cast<Double2> (_mm_sqrt_pd (reinterpret_cast<__m128d> ((1.0 - s) * (1.0 + s))));
    const Double2 d = s * cosine - sine * root;
    const Double2 magnitude = t + (d + d * d * d * (1.0 / 6.0 + d * d * (3.0 / 40.0)));
    // sin x is negative in quarters 2 and 3 turned by the sign of a in the even ones.
    const Int64x2 signBit = reinterpret_cast<Int64x2> (splatPair (-0.0));
    const Int64x2 sign = ((quarter << 62) & signBit) ^ (reinterpret_cast<Int64x2> (a) & signBit & ~odd);
    return reinterpret_cast<Double2> (reinterpret_cast<Int64x2> (magnitude) ^ sign);
}

// Myrtle Core's fold, asin (sin (1.5707964 c)) x 0.63661975 in single precision: the product
// and sin's result rounded to float, asin of that float rounded again. Near the peaks, where
// asin is steep, the float rounding of sin is what shapes the curve; away from them it is the
// triangle wave of period 4 and peaks +-1. Evaluated in double without libm calls: with
// x = q pi/2 + a, |a| <= pi/4, the exact asin (sin x) is t = +-|a| (q even) or +-(pi/2 - |a|)
// (q odd), and asin of the float s that sin x rounds to is t + asin (s cos t - sin t
// sqrt (1 - s^2)), whose argument is small enough for three terms of the series.
inline Float4 foldedSine4 (Float4 c) noexcept
{
    // Beyond a million the float grid is coarser than the wave.
    const Float4 x = 1.5707964f * maximum (splat (-1.0e6f), minimum (splat (1.0e6f), c));
    using Float2 = float __attribute__ ((vector_size (8)));
    const Double2 low = foldedSine2 (__builtin_convertvector (__builtin_shufflevector (x, x, 0, 1), Double2));
    const Double2 high = foldedSine2 (__builtin_convertvector (__builtin_shufflevector (x, x, 2, 3), Double2));
    const Float4 asin = __builtin_shufflevector (__builtin_convertvector (low, Float2), __builtin_convertvector (high, Float2), 0, 1, 2, 3);
    return asin * 0.63661975f;
}

struct ShaperCurve
{
    int id = 0;
    float gain = 1.0f;        // G
    float inverseRoot = 1.0f; // 1 / sqrt (G)
    float a = 0.0f;           // per model: bias, offset, symmetry or drive factor
    float b = 0.0f;           // per model: the curve's value at zero input, or a second factor

    static ShaperCurve of (int id, const float* p) noexcept
    {
        ShaperCurve c;
        c.id = id;
        // Desk Saffron's drive is its third parameter; Myrtle Core's fold is not in dB.
        c.gain = gainOf (id == 26 ? p[2] : p[0]);
        c.inverseRoot = 1.0f / std::sqrt (c.gain);
        switch (id)
        {
            case 21: c.a = 0.2f * p[2]; c.b = tanh4 (splat (c.a))[0]; break;
            case 22: c.a = p[3]; c.b = 1.0f / (p[3] * std::sqrt (c.gain)); break;
            case 23: c.a = 1.0f + p[1]; break;
            case 24: c.a = p[1]; c.b = tanh4 (splat (p[1]))[0]; break;
            case 27: c.a = p[1]; c.b = 1.0f / p[1]; break;
            case 28: c.a = p[1]; c.b = tanh4 (3.0f * tanh4 (splat (p[1])))[0]; break;
            case 29: c.a = p[0]; c.b = p[1]; c.gain = p[2]; break;
            default: break;
        }
        return c;
    }

    Float4 operator() (Float4 x) const noexcept
    {
        Float4 y;
        visit ([&] (auto model) { y = evaluate<decltype (model)::value> (x); });
        return y;
    }

    // The curve of model Id (one that runs the shaper).
    template <int Id>
    Float4 evaluate (Float4 x) const noexcept
    {
        if constexpr (Id == 21 || Id == 24)
            return (tanh4 (gain * x + a) - b) * inverseRoot;
        else if constexpr (Id == 22)
            return tanh4 (gain * x * a) * b;
        else if constexpr (Id == 23)
            return tanh4 (gain * x * a) * inverseRoot;
        else if constexpr (Id == 26)
            return atan4 (gain * x) * inverseRoot;
        else if constexpr (Id == 27)
        {
            const Float4 e = gain * x;
            const Float4 positive = 1.0f - exp4 (-e);
            const Float4 negative = -a * (1.0f - exp4 (e * b));
            return select (e >= 0.0f, positive, negative) * inverseRoot;
        }
        else if constexpr (Id == 28)
            return (tanh4 (3.0f * tanh4 (gain * x + a)) - b) * 0.55f;
        else if constexpr (Id == 29)
        {
            // Here a is the fold, b the symmetry and gain the offset.
            Float4 c = a * (x + gain);
            c = select (c < 0.0f, c * b, c);
            return foldedSine4 (c);
        }
        else if constexpr (Id == 52)
            return tanh4 ((tanh4 (2.0f * tanh4 (0.4f * gain * x) + 0.08f) - 0.07982977f) * 1.5f) * 0.55f;
        else // 25, 54
            return tanh4 (gain * x) * inverseRoot;
    }

    // Calls body (std::integral_constant<int, Id> {}) for this curve's model, so that a loop
    // over many frames runs one curve without a switch inside it.
    template <typename Body>
    void visit (Body&& body) const noexcept
    {
        switch (id)
        {
            case 21: body (std::integral_constant<int, 21> {}); break;
            case 22: body (std::integral_constant<int, 22> {}); break;
            case 23: body (std::integral_constant<int, 23> {}); break;
            case 24: body (std::integral_constant<int, 24> {}); break;
            case 26: body (std::integral_constant<int, 26> {}); break;
            case 27: body (std::integral_constant<int, 27> {}); break;
            case 28: body (std::integral_constant<int, 28> {}); break;
            case 29: body (std::integral_constant<int, 29> {}); break;
            case 52: body (std::integral_constant<int, 52> {}); break;
            default: body (std::integral_constant<int, 25> {}); break; // 25, 54
        }
    }
};

// The oversampled shaper of both channels over a run of frames with one curve.
inline void shapeRun (const ShaperCurve& curve, OversampledShaper& a, OversampledShaper& b, float* xa, float* xb, int count) noexcept
{
    curve.visit ([&] (auto model) {
        OversampledShaper::processRun (a, b, xa, xb, count,
                                       [&curve] (Float4 v) { return curve.template evaluate<decltype (model)::value> (v); });
    });
}
} // namespace tevsuite::colour
