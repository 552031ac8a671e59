// The fold over a run of values, four double lanes at a time where the machine allows it.

#if defined(__GNUC__) && ! defined(__clang__)
// The four-lane instances of the header's lane templates are only ever inlined into the AVX2
// function below, so GCC's note on passing wide vectors without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "engines/colour/wavefold.h"
#include "engines/dsp/wide_lanes.h"

#include <immintrin.h>

namespace tevsuite::colour
{
namespace
{
void foldedSineNarrow (Float4* values, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        values[i] = foldedSine4 (values[i]);
}

// GCC compiles this one function for AVX2 (without FMA, which would round differently) and it
// runs only where the processor reports AVX2 (wide_lanes.h).
#ifdef TEV_WIDE_LANES
using Double4 = double __attribute__ ((vector_size (32)));
using Int64x4 = int64_t __attribute__ ((vector_size (32)));

using Double8 = double __attribute__ ((vector_size (64)));
using Int64x8 = int64_t __attribute__ ((vector_size (64)));
using Float8 = float __attribute__ ((vector_size (32)));

// Four lanes' square roots in one instruction, in registers.
struct WideRoots
{
    [[gnu::target ("avx2")]] static Double4 of (Double4 v) noexcept
    {
        return reinterpret_cast<Double4> (_mm256_sqrt_pd (reinterpret_cast<__m256d> (v)));
    }

    [[gnu::target ("avx2")]] static Double8 of (Double8 v) noexcept
    {
        const Double4 low = of (Double4 (__builtin_shufflevector (v, v, 0, 1, 2, 3)));
        const Double4 high = of (Double4 (__builtin_shufflevector (v, v, 4, 5, 6, 7)));
        return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
    }
};

[[gnu::target ("avx2")]] void foldedSineWide (Float4* values, int count) noexcept
{
    // Two quadruples at a time, their chains side by side.
    int i = 0;
    for (; i + 2 <= count; i += 2)
    {
        const Float8 x = __builtin_shufflevector (foldAngle (values[i]), foldAngle (values[i + 1]), 0, 1, 2, 3, 4, 5, 6, 7);
        const Float8 y = __builtin_convertvector (foldedSineLanes<Double8, Int64x8, Float8, WideRoots> (__builtin_convertvector (x, Double8)),
                                                  Float8)
                         * 0.63661975f;
        values[i] = __builtin_shufflevector (y, y, 0, 1, 2, 3);
        values[i + 1] = __builtin_shufflevector (y, y, 4, 5, 6, 7);
    }
    for (; i < count; ++i)
    {
        const Double4 x = __builtin_convertvector (foldAngle (values[i]), Double4);
        values[i] = __builtin_convertvector (foldedSineLanes<Double4, Int64x4, Float4, WideRoots> (x), Float4) * 0.63661975f;
    }
}
#endif
} // namespace

void foldedSineRun (Float4* values, int count) noexcept
{
#ifdef TEV_WIDE_LANES
    if (hasWideLanes())
        return foldedSineWide (values, count);
#endif
    foldedSineNarrow (values, count);
}
} // namespace tevsuite::colour
