// Four FM voices in AVX2 lanes.

#if defined(__GNUC__) && ! defined(__clang__)
// The four-lane vectors are only passed between functions compiled for AVX2.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "engines/instrument/fm_wide.h"

#include "engines/dsp/fast_math.h"
#include "engines/dsp/primitives.h"

#include <cstdint>

namespace tevsuite::fmwide
{
namespace
{
#ifdef TEV_FM_WIDE_LANES
// Asked once as the program loads, so the audio thread never waits on a first-use guard.
const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();

using Double4 = double __attribute__ ((vector_size (32)));
using Int64x4 = int64_t __attribute__ ((vector_size (32)));
using Float4 = float __attribute__ ((vector_size (16)));

#define TEV_WIDE [[gnu::target ("avx2"), gnu::always_inline]] inline

TEV_WIDE Double4 load (const double* p) noexcept
{
    return Double4 { p[0], p[1], p[2], p[3] };
}

TEV_WIDE Float4 loadFloats (const float* p) noexcept
{
    return Float4 { p[0], p[1], p[2], p[3] };
}

// oscillatorSine of each lane: the same reduction and kernels, the quarter picked on the bits.
TEV_WIDE Double4 cycleSine (Double4 x) noexcept
{
    const Double4 shifter = Double4 {} + 6755399441055744.0;
    const Double4 shifted = x * 4.0 + shifter;
    const Double4 q = shifted - shifter;
    const Double4 a = (x * 4.0 - q) * 1.5707963267948966192;
    const Double4 z = a * a;
    const Int64x4 quarter = reinterpret_cast<Int64x4> (shifted);
    const Int64x4 s = reinterpret_cast<Int64x4> (sinKernel (a, z));
    const Int64x4 c = reinterpret_cast<Int64x4> (cosKernel (z));
    const Int64x4 pickCosine = -(quarter & 1);
    const Int64x4 negate = (quarter & 2) << 62;
    return reinterpret_cast<Double4> (((s & ~pickCosine) | (c & pickCosine)) ^ negate);
}

// sin of single-precision angles, evaluated in double and rounded. The conversions are explicit
// vector conversions so the rounding to float is never folded away.
TEV_WIDE Float4 sine (Float4 radians) noexcept
{
    return __builtin_convertvector (cycleSine (__builtin_convertvector (radians, Double4) * 0.15915494309189533577), Float4);
}

// 2 pi phase rounded to single precision.
TEV_WIDE Float4 angleOf (Double4 phase) noexcept
{
    return __builtin_convertvector (phase * kTwoPi, Float4);
}

// phase += step, wrapped below 1 (steps within [0, 0.45]).
TEV_WIDE void advance (Double4& phase, Double4 step) noexcept
{
    phase += step;
    const Int64x4 wrapped = phase >= 1.0;
    phase -= reinterpret_cast<Double4> (wrapped & reinterpret_cast<Int64x4> (Double4 {} + 1.0));
}

[[gnu::target ("avx2")]] void frameWide (Quad& q, float feedbackAmount, float algorithm, bool pairs) noexcept
{
    Double4 ph[4], st[4];
    for (int k = 0; k < 4; ++k)
    {
        ph[k] = load (q.phase[k]);
        st[k] = load (q.step[k]);
    }
    const Float4 i2 = loadFloats (q.index2), i3 = loadFloats (q.index3), i4 = loadFloats (q.index4);
    Float4 op4 = loadFloats (q.feedback);
    Float4 result[2];
    for (int sub = 0; sub < 2; ++sub)
    {
        op4 = sine (angleOf (ph[3]) + feedbackAmount * op4);
        const Float4 op3 = sine (angleOf (ph[2]) + op4 * i4);
        const Float4 op2 = sine (i3 * op3 + angleOf (ph[1]));
        const Float4 op1 = sine (op2 * i2 + angleOf (ph[0]));
        result[sub] = op1;
        if (pairs)
        {
            const Float4 parallel = sine (__builtin_convertvector (cycleSine (ph[1]), Float4) * i2 + angleOf (ph[0]));
            result[sub] = op1 + ((parallel + op3) * 0.5f - op1) * algorithm;
        }
        for (int k = 0; k < 4; ++k)
            advance (ph[k], st[k]);
    }
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l)
            q.phase[k][l] = ph[k][l];
    const Float4 out = result[1] * 0.5f + result[0] * 0.5f;
    for (int l = 0; l < 4; ++l)
    {
        q.feedback[l] = op4[l];
        q.out[l] = out[l];
    }
}
#undef TEV_WIDE
#else
const bool wide = false;
#endif
} // namespace

bool available() noexcept
{
    return wide;
}

void fmFrame (Quad& q, float feedbackAmount, float algorithm, bool pairs) noexcept
{
#ifdef TEV_FM_WIDE_LANES
    frameWide (q, feedbackAmount, algorithm, pairs);
#else
    (void) q;
    (void) feedbackAmount;
    (void) algorithm;
    (void) pairs;
#endif
}
} // namespace tevsuite::fmwide
