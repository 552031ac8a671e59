#pragma once
// The colour family's shared steps: the one-pole low-pass with its 1e-20 flush, the cut-off
// rule and the four-times oversampled shaper every saturating model runs its curve through.

#include "engines/dsp/primitives.h"
#include "engines/dsp/vector_math.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tevsuite::colour
{
constexpr float kFlush = 1e-20f;

inline float lowPass (float& state, float x, float coefficient) noexcept
{
    float y = state + coefficient * (x - state);
    if (std::fabs (y) < kFlush) [[unlikely]]
        y = 0.0f;
    state = y;
    return y;
}

// (1 - a) of the one-pole for a cut-off taken from a parameter (raised to 5 Hz first).
inline float coefficientOf (double cutoffHz, double sampleRate) noexcept
{
    return onePoleCoefficient (std::max (5.0, cutoffHz), sampleRate);
}

// 10^(dB / 20) as a float gain.
inline float gainOf (float dB) noexcept
{
    return static_cast<float> (tenToThe (static_cast<double> (dB) * 0.05));
}

// Per channel: interpolates linearly from the previous input to the present one in four
// sub-steps, runs the curve on all four at once, then two one-pole low-passes at 0.42 fs of the
// four-times rate.
struct OversampledShaper
{
    // (1 - a) with a = exp (-2 pi 0.42 fs / 4 fs), whatever fs.
    static inline const float kCoefficient = static_cast<float> (1.0 - std::exp (-kTwoPi * 0.105));

    float previousInput = 0.0f;
    float first = 0.0f;
    float second = 0.0f;

    void reset() noexcept { previousInput = first = second = 0.0f; }

    // Longest run processRun takes.
    static constexpr int kRunFrames = 128;

    // Both channels over `count` frames (at most kRunFrames), in place: frame j's inputs xa[j]
    // and xb[j] become its outputs. The model's own steps run inside the shaper's loops, where
    // their chains of states overlap the shaper's: enter (j) writes frame j's inputs xa[j] and
    // xb[j] (once per frame, in order, before the frame's sub-steps are formed); shapeAll
    // (Float4* values, int n) applies the curve to every sub-step quadruple of both channels in
    // place (they depend only on the inputs); then the low-pass chains go frame by frame, the two
    // channels side by side, and leave (j, ya, yb) takes frame j's outputs as they are stored.
    // One frame is the shaper's per-frame step.
    template <typename Enter, typename ShapeAll, typename Leave>
    static void processRun (OversampledShaper& a, OversampledShaper& b, float* xa, float* xb, int count, Enter&& enter,
                            ShapeAll&& shapeAll, Leave&& leave) noexcept
    {
        const Float4 fractions { 0.25f, 0.5f, 0.75f, 1.0f };
        Float4 shaped[2 * kRunFrames];
        float previousA = a.previousInput, previousB = b.previousInput;
        for (int j = 0; j < count; ++j)
        {
            enter (j);
            shaped[j] = previousA + (xa[j] - previousA) * fractions;
            shaped[count + j] = previousB + (xb[j] - previousB) * fractions;
            previousA = xa[j];
            previousB = xb[j];
        }
        a.previousInput = previousA;
        b.previousInput = previousB;
        shapeAll (shaped, 2 * count);

        // The chains of both channels in the lanes of one vector, (A, B, A, B): the same floats
        // as the one-pole's steps, without its flush on the chain. A step whose result the flush
        // would change (a magnitude below kFlush other than +0) sends the frame through the
        // one-pole itself, from the states the frame began with.
        const Float4 c = splat (kCoefficient);
        const Int4 flushBelow = splatInt (std::bit_cast<int32_t> (kFlush));
        const Float4* shapedA = shaped;
        const Float4* shapedB = shaped + count;
        Float4 first { a.first, b.first, a.first, b.first };
        Float4 second { a.second, b.second, a.second, b.second };
        for (int j = 0; j < count; ++j)
        {
            const Float4 low = __builtin_shufflevector (shapedA[j], shapedB[j], 0, 4, 1, 5);
            const Float4 high = __builtin_shufflevector (shapedA[j], shapedB[j], 2, 6, 3, 7);
            const Float4 steps[4] = { __builtin_shufflevector (low, low, 0, 1, 0, 1), __builtin_shufflevector (low, low, 2, 3, 2, 3),
                                      __builtin_shufflevector (high, high, 0, 1, 0, 1),
                                      __builtin_shufflevector (high, high, 2, 3, 2, 3) };
            const Float4 firstBefore = first, secondBefore = second;
            Int4 flushes {};
            for (const Float4 x : steps)
            {
                first = first + c * (x - first);
                second = second + c * (first - second);
                const Int4 f = reinterpret_cast<Int4> (first), s = reinterpret_cast<Int4> (second);
                flushes |= ((f & 0x7fffffff) < flushBelow) & (f != 0);
                flushes |= ((s & 0x7fffffff) < flushBelow) & (s != 0);
            }
            if ((flushes[0] | flushes[1]) != 0) [[unlikely]]
            {
                float firstA = firstBefore[0], firstB = firstBefore[1], secondA = secondBefore[0], secondB = secondBefore[1];
                for (int i = 0; i < 4; ++i)
                {
                    lowPass (firstA, shapedA[j][i], kCoefficient);
                    lowPass (firstB, shapedB[j][i], kCoefficient);
                    lowPass (secondA, firstA, kCoefficient);
                    lowPass (secondB, firstB, kCoefficient);
                }
                first = Float4 { firstA, firstB, firstA, firstB };
                second = Float4 { secondA, secondB, secondA, secondB };
            }
            xa[j] = second[0];
            xb[j] = second[1];
            leave (j, second[0], second[1]);
        }
        a.first = first[0];
        b.first = first[1];
        a.second = second[0];
        b.second = second[1];
    }
};
} // namespace tevsuite::colour
