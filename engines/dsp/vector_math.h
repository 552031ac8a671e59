#pragma once
// Four-lane float math for curves evaluated on four points at once (an oversampled shaper's
// sub-steps), and two-lane double math for a stereo pair in double precision. GCC and clang
// vector extensions: SSE2 on x86-64, no intrinsics. Each function is branch-free and within a
// few ulps of the libm function.

#include "engines/dsp/fast_math.h"
#include "engines/dsp/vector_lanes.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace tevsuite
{
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = int32_t __attribute__ ((vector_size (16)));

inline Float4 splat (float v) noexcept
{
    return Float4 { v, v, v, v };
}

inline Int4 splatInt (int32_t v) noexcept
{
    return Int4 { v, v, v, v };
}

// Lanes of a where the mask (a vector comparison: all ones or zero per lane) is set, else b.
inline Float4 select (Int4 mask, Float4 a, Float4 b) noexcept
{
    const Int4 ai = reinterpret_cast<Int4> (a);
    const Int4 bi = reinterpret_cast<Int4> (b);
    return reinterpret_cast<Float4> ((ai & mask) | (bi & ~mask));
}

inline Float4 absolute (Float4 v) noexcept
{
    return reinterpret_cast<Float4> (reinterpret_cast<Int4> (v) & splatInt (0x7fffffff));
}

inline Float4 minimum (Float4 a, Float4 b) noexcept
{
    return select (a < b, a, b);
}

inline Float4 maximum (Float4 a, Float4 b) noexcept
{
    return select (a > b, a, b);
}

// The magnitude of m with the sign of s.
inline Float4 withSignOf (Float4 m, Float4 s) noexcept
{
    const Int4 signBit = splatInt (static_cast<int32_t> (0x80000000u));
    return reinterpret_cast<Float4> ((reinterpret_cast<Int4> (m) & ~signBit) | (reinterpret_cast<Int4> (s) & signBit));
}

// e^y, y held within [-87, 88] (lanes::exponentOf).
inline Float4 exp4 (Float4 y) noexcept
{
    return lanes::exponentOf<Float4> (y);
}

// tanh of each lane (lanes::tangentOf): one path for every x, 1 from |x| = 20.
inline Float4 tanh4 (Float4 x) noexcept
{
    return lanes::tangentOf<Float4> (x);
}

// atan of each lane (lanes::arcTangentOf).
inline Float4 atan4 (Float4 x) noexcept
{
    return lanes::arcTangentOf<Float4> (x);
}

inline Float4 load4 (const float* p) noexcept
{
    Float4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

// Parameters as the models read them, four slots at a time: each value held within its range
// as min (highest, max (lowest, v)) orders it, the slot's default where the value is not finite.
inline void clampParameters (const float* given, const float* lowest, const float* highest, const float* defaults,
                             float* out, int count) noexcept
{
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const Float4 v = load4 (given + k);
        const Float4 low = load4 (lowest + k);
        const Float4 high = load4 (highest + k);
        const Float4 raised = select (low < v, v, low);
        const Float4 clamped = select (raised < high, raised, high);
        const Float4 kept = select (absolute (v) <= std::numeric_limits<float>::max(), clamped, load4 (defaults + k));
        std::memcpy (out + k, &kept, sizeof kept);
    }
    for (; k < count; ++k)
    {
        const float v = given[k];
        const float raised = lowest[k] < v ? v : lowest[k];
        out[k] = std::fabs (v) <= std::numeric_limits<float>::max() ? (raised < highest[k] ? raised : highest[k]) : defaults[k];
    }
}

// Lane-wise sums of a[i] b[i] for i < n (n a multiple of 16, at most a few hundred: the
// partial sums stay float), in four accumulators.
inline Float4 laneProducts (const float* a, const float* b, int n) noexcept
{
    Float4 s0 {}, s1 {}, s2 {}, s3 {};
    for (int i = 0; i < n; i += 16)
    {
        s0 += load4 (a + i) * load4 (b + i);
        s1 += load4 (a + i + 4) * load4 (b + i + 4);
        s2 += load4 (a + i + 8) * load4 (b + i + 8);
        s3 += load4 (a + i + 12) * load4 (b + i + 12);
    }
    return (s0 + s1) + (s2 + s3);
}
// laneProducts of a with b and of a with c, side by side: each the same floats as alone (the
// two chains of sums interleave).
inline void laneProductsPair (const float* a, const float* b, const float* c, int n, Float4& ab, Float4& ac) noexcept
{
    Float4 s0 {}, s1 {}, s2 {}, s3 {}, t0 {}, t1 {}, t2 {}, t3 {};
    for (int i = 0; i < n; i += 16)
    {
        const Float4 a0 = load4 (a + i), a1 = load4 (a + i + 4), a2 = load4 (a + i + 8), a3 = load4 (a + i + 12);
        s0 += a0 * load4 (b + i);
        t0 += a0 * load4 (c + i);
        s1 += a1 * load4 (b + i + 4);
        t1 += a1 * load4 (c + i + 4);
        s2 += a2 * load4 (b + i + 8);
        t2 += a2 * load4 (c + i + 8);
        s3 += a3 * load4 (b + i + 12);
        t3 += a3 * load4 (c + i + 12);
    }
    ab = (s0 + s1) + (s2 + s3);
    ac = (t0 + t1) + (t2 + t3);
}


// Sum of a[i] b[i] for i < n (n a multiple of 16): runs of 128 products in float lanes, the
// runs summed in double.
inline double dotProduct (const float* a, const float* b, int n) noexcept
{
    double sum = 0.0;
    for (int run = 0; run < n; run += 128)
    {
        const Float4 s = laneProducts (a + run, b + run, n - run < 128 ? n - run : 128);
        sum += (static_cast<double> (s[0]) + static_cast<double> (s[1])) + (static_cast<double> (s[2]) + static_cast<double> (s[3]));
    }
    return sum;
}

// dotProduct of a with b and of a with c, side by side: each the same double as alone.
inline void dotProductPair (const float* a, const float* b, const float* c, int n, double& ab, double& ac) noexcept
{
    ab = ac = 0.0;
    for (int run = 0; run < n; run += 128)
    {
        Float4 s, t;
        laneProductsPair (a + run, b + run, c + run, n - run < 128 ? n - run : 128, s, t);
        ab += (static_cast<double> (s[0]) + static_cast<double> (s[1])) + (static_cast<double> (s[2]) + static_cast<double> (s[3]));
        ac += (static_cast<double> (t[0]) + static_cast<double> (t[1])) + (static_cast<double> (t[2]) + static_cast<double> (t[3]));
    }
}

// Two-lane double math: the left and right channels of a double-precision path side by side,
// each lane with the arithmetic of its scalar counterpart.
using Double2 = double __attribute__ ((vector_size (16)));
using Int64x2 = int64_t __attribute__ ((vector_size (16)));

inline Double2 splatPair (double v) noexcept
{
    return Double2 { v, v };
}

inline Double2 select (Int64x2 mask, Double2 a, Double2 b) noexcept
{
    const Int64x2 ai = reinterpret_cast<Int64x2> (a);
    const Int64x2 bi = reinterpret_cast<Int64x2> (b);
    return reinterpret_cast<Double2> ((ai & mask) | (bi & ~mask));
}

inline Double2 absolute (Double2 v) noexcept
{
    return reinterpret_cast<Double2> (reinterpret_cast<Int64x2> (v) & 0x7fffffffffffffffLL);
}

inline Double2 minimum (Double2 a, Double2 b) noexcept
{
    return select (a < b, a, b);
}

inline Double2 withSignOf (Double2 m, Double2 s) noexcept
{
    const Int64x2 signBit = reinterpret_cast<Int64x2> (splatPair (-0.0));
    return reinterpret_cast<Double2> ((reinterpret_cast<Int64x2> (m) & ~signBit) | (reinterpret_cast<Int64x2> (s) & signBit));
}

// 0 in the lanes whose magnitude is below the threshold (decaying states).
inline Double2 zeroBelow (Double2 v, double threshold) noexcept
{
    return select (absolute (v) < threshold, splatPair (0.0), v);
}

// Two lanes of oscillatorSine, each lane bit for bit the scalar function.
inline Double2 oscillatorSine2 (Double2 x) noexcept
{
    const Double2 shifter = splatPair (6755399441055744.0);
    const Double2 shifted = x * 4.0 + shifter;
    const Double2 q = shifted - shifter;
    const Double2 a = (x * 4.0 - q) * 1.5707963267948966192;
    const Double2 z = a * a;
    const Int64x2 quarter = reinterpret_cast<Int64x2> (shifted);
    const Int64x2 s = reinterpret_cast<Int64x2> (sinKernel (a, z));
    const Int64x2 c = reinterpret_cast<Int64x2> (cosKernel (z));
    const Int64x2 pickCosine = -(quarter & 1);
    const Int64x2 negate = (quarter & 2) << 62;
    return reinterpret_cast<Double2> (((s & ~pickCosine) | (c & pickCosine)) ^ negate);
}

// tanh within a few ulps of std::tanh: m / (m + 2) with m = e^2a - 1, a = |x|. With
// 2a = k ln 2 + r, |r| <= ln 2 / 2, m = 2^k (e^r - 1) + (2^k - 1): one kernel, and full
// relative precision near zero, where k is 0. +-1 from |x| = 20 on, chosen at the end so that
// the clamp stays off the path from x to the kernel (a ladder chains these).
inline Double2 tanh2 (Double2 x) noexcept
{
    const Double2 twice = absolute (x) * 2.0;
    // Adding 1.5 x 2^52 rounds to an integer and leaves it in the low bits.
    const Double2 shifter = splatPair (6755399441055744.0);
    const Double2 shifted = twice * 1.44269504088896338700 + shifter;
    const Double2 k = shifted - shifter;
    const Int64x2 kBits = reinterpret_cast<Int64x2> (shifted) - reinterpret_cast<Int64x2> (shifter);
    // ln 2 in two parts; the first has enough trailing zeros for k times it to be exact.
    const Double2 r = (twice - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    const Double2 scale = reinterpret_cast<Double2> ((kBits + 1023) << 52);
    const Double2 m = scale * expMinusOneKernel (r) + (scale - 1.0);
    return withSignOf (select (twice < 40.0, m / (m + 2.0), splatPair (1.0)), x);
}

// scale x tanh x, for chains of saturating stages where tanh2's exponential and its range
// reduction would sit on the critical path: x P(x^2) / Q(x^2) with P of degree 5 and Q of
// degree 4 in x^2, fitted for the least maximum relative error on |x| < 10 (below 4e-9), and
// +-scale from |x| = 10 on (tanh 10 is 1 - 4.12e-9): within 4.2e-9 relative everywhere, under
// half a float ulp. The scale joins the
// numerator beside x^2, off the path from x to the result.
inline Double2 scaledTanh2 (Double2 x, double scale) noexcept
{
    const Double2 z = x * x;
    const Double2 z2 = z * z;
    const Double2 z4 = z2 * z2;
    const Double2 p = (9.999999960563083372e-01 + z * 1.3632404484481879636e-01)
                      + z2 * (3.8090550837882233331e-03 + z * 2.6829896371109310049e-05)
                      + z4 * (2.7841156811933866192e-08 + z * -1.0263054997207989659e-11);
    const Double2 q = (1.0 + z * 4.6965734222478438259e-01) + z2 * (2.7028223810747372334e-02 + z * 3.8347483483425124467e-04)
                      + z4 * 1.2062056769045210772e-06;
    const Double2 ratio = (x * scale) * p / q;
    return select (absolute (x) < 10.0, ratio, withSignOf (splatPair (scale), x));
}
} // namespace tevsuite
