#pragma once
// A stereo band held in registers over a run of frames: the left and right sections' coefficients
// and states side by side, one channel per lane, and the flush of decaying states in that form.
// runPair gives the floats runSectionPair gives for the same sections.

#include "engines/dsp/primitives.h"
#include "engines/dsp/vector_math.h"
#include "engines/dynamics/biquad.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tevsuite
{
// 0 in the lanes whose magnitude is below the flush threshold (a NaN is kept), in the
// floating-point domain where SSE2 is there (select's integer masks would add a crossing each way
// on a chain).
inline Double2 flushPair (Double2 v) noexcept
{
#if defined(__SSE2__)
    const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), v);
    return _mm_and_pd (v, _mm_cmpnlt_pd (magnitude, _mm_set1_pd (kFlushThreshold)));
#else
    return zeroBelow (v, kFlushThreshold);
#endif
}

#if defined(__SSE2__)
// A section's two new states, two sections side by side: both 0 in a lane where both are below
// the flush threshold (a NaN is kept), as runSection sets them.
inline void settleSectionStates (__m128d& s1, __m128d& s2) noexcept
{
    const __m128d magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    const __m128d threshold = _mm_set1_pd (kFlushThreshold);
    const __m128d settled = _mm_and_pd (_mm_cmplt_pd (_mm_and_pd (s1, magnitude), threshold),
                                        _mm_cmplt_pd (_mm_and_pd (s2, magnitude), threshold));
    s1 = _mm_andnot_pd (settled, s1);
    s2 = _mm_andnot_pd (settled, s2);
}
#endif

struct SectionPair
{
    Double2 b0, b1, b2, a1, a2, s1, s2;

    static SectionPair of (const BiquadSection& left, const BiquadSection& right) noexcept
    {
        return { Double2 { left.b0, right.b0 }, Double2 { left.b1, right.b1 }, Double2 { left.b2, right.b2 },
                 Double2 { left.a1, right.a1 }, Double2 { left.a2, right.a2 }, Double2 { left.s1, right.s1 },
                 Double2 { left.s2, right.s2 } };
    }

    // The same coefficients in both lanes.
    void setCoefficients (const BiquadCoefficients& c) noexcept
    {
        b0 = splatPair (c.b0);
        b1 = splatPair (c.b1);
        b2 = splatPair (c.b2);
        a1 = splatPair (c.a1);
        a2 = splatPair (c.a2);
    }

    void storeStates (BiquadSection& left, BiquadSection& right) const noexcept
    {
        left.s1 = s1[0];
        right.s1 = s1[1];
        left.s2 = s2[0];
        right.s2 = s2[1];
    }

    // New states, each lane set to 0 where both are below the flush threshold (a NaN is kept),
    // as runSection sets them.
    void flushTogether (Double2 next1, Double2 next2) noexcept
    {
#if defined(__SSE2__)
        __m128d a = next1, b = next2;
        settleSectionStates (a, b);
        s1 = a;
        s2 = b;
#else
        const Int64x2 settled = (absolute (next1) < kFlushThreshold) & (absolute (next2) < kFlushThreshold);
        s1 = select (settled, splatPair (0.0), next1);
        s2 = select (settled, splatPair (0.0), next2);
#endif
    }

    // Transposed direct form II, lane by lane; the float pair in, the float pair out.
    void run (float& a, float& b) noexcept
    {
        const Double2 x { static_cast<double> (a), static_cast<double> (b) };
        const Double2 y = b0 * x + s1;
        flushTogether ((b1 * x - a1 * y) + s2, b2 * x - a2 * y);
        a = static_cast<float> (y[0]);
        b = static_cast<float> (y[1]);
    }
};
} // namespace tevsuite
