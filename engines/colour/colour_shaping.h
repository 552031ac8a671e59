#pragma once
// The colour family's shared steps: the one-pole low-pass with its 1e-20 flush, the cut-off
// rule and the four-times oversampled shaper every saturating model runs its curve through.

#include "engines/dsp/primitives.h"
#include "engines/dsp/vector_math.h"

#include <algorithm>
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

        const float c = kCoefficient;
        const Float4* shapedA = shaped;
        const Float4* shapedB = shaped + count;
        float firstA = a.first, firstB = b.first, secondA = a.second, secondB = b.second;
        for (int j = 0; j < count; ++j)
        {
            for (int i = 0; i < 4; ++i)
            {
                lowPass (firstA, shapedA[j][i], c);
                lowPass (firstB, shapedB[j][i], c);
                lowPass (secondA, firstA, c);
                lowPass (secondB, firstB, c);
            }
            xa[j] = secondA;
            xb[j] = secondB;
            leave (j, secondA, secondB);
        }
        a.first = firstA;
        b.first = firstB;
        a.second = secondA;
        b.second = secondB;
    }
};
} // namespace tevsuite::colour
