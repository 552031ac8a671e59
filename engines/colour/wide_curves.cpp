// The shaper curves on the wide lanes: the same templates compiled for AVX2.

#if defined(__GNUC__) && ! defined(__clang__)
// The wide vectors pass only between functions inlined into the AVX2 one, so GCC's note on
// passing them without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "engines/colour/shaper_curves.h"

namespace tevsuite::colour
{
#ifdef TEV_WIDE_LANES
// AVX compares eight lanes in one instruction.
using Octet = float __attribute__ ((vector_size (32)));

[[gnu::target ("avx2")]] void shapeQuadsWide (const ShaperCurve& curve, Float4* values, int n) noexcept
{
    // One call per model, each inlined here, so that every curve is compiled for these lanes.
    switch (curve.id)
    {
        case 21: return shapeQuads<21, kCurveGroup, Octet> (curve, values, n);
        case 22: return shapeQuads<22, kCurveGroup, Octet> (curve, values, n);
        case 23: return shapeQuads<23, kCurveGroup, Octet> (curve, values, n);
        case 24: return shapeQuads<24, kCurveGroup, Octet> (curve, values, n);
        case 26: return shapeQuads<26, kCurveGroup, Octet> (curve, values, n);
        case 27: return shapeQuads<27, kCurveGroup, Octet> (curve, values, n);
        case 28: return shapeQuads<28, kCurveGroup, Octet> (curve, values, n);
        case 52: return shapeQuads<52, kCurveGroup, Octet> (curve, values, n);
        default: return shapeQuads<25, kCurveGroup, Octet> (curve, values, n); // 25, 54 (the fold has its own)
    }
}
#else
void shapeQuadsWide (const ShaperCurve& curve, Float4* values, int n) noexcept
{
    curve.visit ([&] (auto model) {
        if constexpr (decltype (model)::value != 29)
            shapeQuads<decltype (model)::value> (curve, values, n);
    });
}
#endif
} // namespace tevsuite::colour
