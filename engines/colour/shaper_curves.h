#pragma once
// The saturation curves of the colour models, each evaluated on the four sub-steps of the
// oversampled shaper at once. Built from the parameters once per frame, or once per run of
// frames that share them.

#include "engines/colour/colour_shaping.h"
#include "engines/colour/wavefold.h"
#include "engines/dsp/wide_lanes.h"
#include "engines/dsp/vector_math.h"

#include <cmath>
#include <type_traits>

// Wide curve vectors pass only between inlined functions (see vector_lanes.h).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tevsuite::colour
{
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
        visit ([&] (auto model) { y = evaluate<decltype (model)::value, Float4> (x); });
        return y;
    }

    // The curve of model Id (one that runs the shaper) on every lane of a Float4 or of a wider
    // float vector (the same arithmetic in each lane).
    template <int Id, typename V, typename Chunk = lanes::NativeChunk>
    [[gnu::always_inline]] V evaluate (V x) const noexcept
    {
        if constexpr (Id == 21 || Id == 24)
            return (lanes::tangentOf<V, Chunk> (gain * x + a) - b) * inverseRoot;
        else if constexpr (Id == 22)
            return lanes::tangentOf<V, Chunk> (gain * x * a) * b;
        else if constexpr (Id == 23)
            return lanes::tangentOf<V, Chunk> (gain * x * a) * inverseRoot;
        else if constexpr (Id == 26)
            return lanes::arcTangentOf<V, Chunk> (gain * x) * inverseRoot;
        else if constexpr (Id == 27)
        {
            const V e = gain * x;
            const V positive = 1.0f - lanes::exponentOf<V, Chunk> (-e);
            const V negative = -a * (1.0f - lanes::exponentOf<V, Chunk> (e * b));
            return lanes::select<V> (lanes::lessOrEqual<V, Chunk> (lanes::broadcast<V> (0.0f), e), positive, negative) * inverseRoot;
        }
        else if constexpr (Id == 28)
            return (lanes::tangentOf<V, Chunk> (3.0f * lanes::tangentOf<V, Chunk> (gain * x + a)) - b) * 0.55f;
        else if constexpr (Id == 29)
            return foldedSine4 (foldInput (x));
        else if constexpr (Id == 52)
            return lanes::tangentOf<V, Chunk> ((lanes::tangentOf<V, Chunk> (2.0f * lanes::tangentOf<V, Chunk> (0.4f * gain * x) + 0.08f) - 0.07982977f) * 1.5f) * 0.55f;
        else // 25, 54
            return lanes::tangentOf<V, Chunk> (gain * x) * inverseRoot;
    }

    // Myrtle Core's argument of the fold, c. Here a is the fold, b the symmetry and gain the offset.
    Float4 foldInput (Float4 x) const noexcept
    {
        const Float4 c = a * (x + gain);
        return select (c < 0.0f, c * b, c);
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

// Sub-step quadruples a curve evaluation takes at once, as one wide vector: the compiler emits
// the quadruples' operations side by side, so eight chains of the curve run interleaved.
constexpr int kCurveGroup = 8;
template <int Group>
struct QuadGroup
{
    typedef float type __attribute__ ((vector_size (16 * Group), aligned (16)));
};
using CurveLanes = QuadGroup<kCurveGroup>::type;

// The curve of model Id (not the fold) on n sub-step quadruples in place, Group at a time.
template <int Id, int Group = kCurveGroup, typename Chunk = lanes::NativeChunk>
[[gnu::always_inline]] inline void shapeQuads (const ShaperCurve& curve, Float4* values, int n) noexcept
{
    using Lanes = typename QuadGroup<Group>::type;
    int i = 0;
    for (; i + Group <= n; i += Group)
    {
        Lanes v;
        __builtin_memcpy (&v, values + i, sizeof v);
        v = curve.template evaluate<Id, Lanes, Chunk> (v);
        __builtin_memcpy (values + i, &v, sizeof v);
    }
    for (; i < n; ++i)
        values[i] = curve.template evaluate<Id> (values[i]);
}

// shapeQuads of the curve's model compiled for the wide lanes (wide_lanes.h): the same floats.
// Only where hasWideLanes().
void shapeQuadsWide (const ShaperCurve& curve, Float4* values, int n) noexcept;

// The oversampled shaper of both channels over a run of frames with one curve, the model's steps
// before and after it inside the shaper's loops (enter and leave as OversampledShaper::processRun
// takes them).
template <typename Enter, typename Leave>
void shapeRun (const ShaperCurve& curve, OversampledShaper& a, OversampledShaper& b, float* xa, float* xb, int count,
               Enter&& enter, Leave&& leave) noexcept
{
    curve.visit ([&] (auto model) {
        constexpr int id = decltype (model)::value;
        if constexpr (id == 29)
        {
            // The fold runs over the whole array, where it can take four double lanes at a time.
            OversampledShaper::processRun (
                a, b, xa, xb, count, enter,
                [&curve] (Float4* values, int n) {
                    for (int i = 0; i < n; ++i)
                        values[i] = curve.foldInput (values[i]);
                    foldedSineRun (values, n);
                },
                leave);
        }
        else
        {
            OversampledShaper::processRun (
                a, b, xa, xb, count, enter,
                [&curve] (Float4* values, int n) {
                    if (hasWideLanes())
                        shapeQuadsWide (curve, values, n);
                    else
                        shapeQuads<id> (curve, values, n);
                },
                leave);
        }
    });
}
} // namespace tevsuite::colour

#pragma GCC diagnostic pop
