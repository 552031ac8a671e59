#pragma once
// Four double lanes in AVX2 registers for the files whose functions are compiled for AVX2
// (without FMA, so each lane rounds as the SSE2 and scalar code does): the vector types, the
// attribute that compiles a helper for AVX2 and inlines it, and the oscillator pieces the
// instruments share. Only where TEV_WIDE_LANES is defined; include it from those files alone,
// which silence -Wpsabi before their first include (four-lane vectors pass only between
// functions compiled for AVX2).

#include "engines/dsp/fast_math.h"
#include "engines/dsp/primitives.h"
#include "engines/dsp/vector_math.h"
#include "engines/dsp/wide_lanes.h"

#ifdef TEV_WIDE_LANES
#include <cstdint>
#include <immintrin.h>

#define TEV_WIDE [[gnu::target ("avx2"), gnu::always_inline]] inline

namespace tevsuite::widemath
{
using Double4 = double __attribute__ ((vector_size (32)));
using Int64x4 = int64_t __attribute__ ((vector_size (32)));

TEV_WIDE Double4 toDouble (Float4 v) noexcept
{
    return __builtin_convertvector (v, Double4);
}

// The conversions are explicit vector conversions, so the rounding to float is never folded away.
TEV_WIDE Float4 toFloat (Double4 v) noexcept
{
    return __builtin_convertvector (v, Float4);
}

// oscillatorSine of each lane from its quarter turns x * 4: the same reduction and kernels,
// the quarter picked on the bits.
TEV_WIDE Double4 sineOfQuarters (Double4 quarters) noexcept
{
    const Double4 shifter = Double4 {} + 6755399441055744.0;
    const Double4 shifted = quarters + shifter;
    // The nearest integer, ties to even, as shifted - shifter gives it, in one instruction.
    const Double4 q = reinterpret_cast<Double4> (
        _mm256_round_pd (reinterpret_cast<__m256d> (quarters), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    const Double4 a = (quarters - q) * 1.5707963267948966192;
    const Double4 z = a * a;
    const Int64x4 quarter = reinterpret_cast<Int64x4> (shifted);
    const Int64x4 s = reinterpret_cast<Int64x4> (sinKernel (a, z));
    const Int64x4 c = reinterpret_cast<Int64x4> (cosKernel (z));
    const Int64x4 pickCosine = -(quarter & 1);
    const Int64x4 negate = (quarter & 2) << 62;
    return reinterpret_cast<Double4> (((s & ~pickCosine) | (c & pickCosine)) ^ negate);
}

// sin of single-precision angles, evaluated in double and rounded. (r / 2 pi) * 4 is taken as
// r * (4 / 2 pi): scaling by four is exact, so both round alike, one multiply sooner.
TEV_WIDE Float4 sine (Float4 radians) noexcept
{
    constexpr double quartersPerRadian = 4.0 * 0.15915494309189533577;
    return toFloat (sineOfQuarters (toDouble (radians) * quartersPerRadian));
}

// 2 pi phase rounded to single precision.
TEV_WIDE Float4 angleOf (Double4 phase) noexcept
{
    return toFloat (phase * kTwoPi);
}

// phase + step, wrapped below 1 (steps within [0, 0.45]).
TEV_WIDE Double4 advanced (Double4 phase, Double4 step) noexcept
{
    phase += step;
    const Int64x4 wrapped = phase >= 1.0;
    return phase - reinterpret_cast<Double4> (wrapped & reinterpret_cast<Int64x4> (Double4 {} + 1.0));
}

// Lanes of a where the mask is set, else b (for floats: select in vector_math.h).
TEV_WIDE Double4 select (Int64x4 mask, Double4 a, Double4 b) noexcept
{
    return reinterpret_cast<Double4> ((reinterpret_cast<Int64x4> (a) & mask) | (reinterpret_cast<Int64x4> (b) & ~mask));
}
} // namespace tevsuite::widemath
#endif
