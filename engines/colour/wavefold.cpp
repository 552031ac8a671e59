// The fold over a run of values, four double lanes at a time where the machine allows it.

#if defined(__GNUC__) && ! defined(__clang__)
// The four-lane instances of the header's lane templates are only ever inlined into the AVX2
// function below, so GCC's note on passing wide vectors without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "engines/colour/wavefold.h"
#include "engines/colour/wide_lanes.h"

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
#ifdef TEV_COLOUR_WIDE_LANES
using Double4 = double __attribute__ ((vector_size (32)));
using Int64x4 = int64_t __attribute__ ((vector_size (32)));

// The four lanes' square roots in one instruction, in registers.
struct WideRoots
{
    [[gnu::target ("avx2")]] static Double4 of (Double4 v) noexcept
    {
        return reinterpret_cast<Double4> (_mm256_sqrt_pd (reinterpret_cast<__m256d> (v)));
    }
};

[[gnu::target ("avx2")]] void foldedSineWide (Float4* values, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const Double4 x = __builtin_convertvector (foldAngle (values[i]), Double4);
        values[i] = __builtin_convertvector (foldedSineLanes<Double4, Int64x4, Float4, WideRoots> (x), Float4) * 0.63661975f;
    }
}
#endif
} // namespace

void foldedSineRun (Float4* values, int count) noexcept
{
#ifdef TEV_COLOUR_WIDE_LANES
    if (hasWideLanes())
        return foldedSineWide (values, count);
#endif
    foldedSineNarrow (values, count);
}
} // namespace tevsuite::colour
