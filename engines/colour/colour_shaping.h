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

    // Both channels over `count` frames (at most kRunFrames), in place: frame j's inputs xa[j]
    // and xb[j] become its outputs. The curve runs on every frame's four sub-steps first (they
    // depend only on the inputs; curve (std::integral_constant<int, Id>, Float4) evaluates one
    // model's curve), then the low-pass chains go frame by frame, the two channels side by side
    // so that their chains overlap. One frame is the shaper's per-frame step.
    static constexpr int kRunFrames = 128;

    template <typename Curve>
    static void processRun (OversampledShaper& a, OversampledShaper& b, float* xa, float* xb, int count, Curve curve) noexcept
    {
        const Float4 fractions { 0.25f, 0.5f, 0.75f, 1.0f };
        Float4 shapedA[kRunFrames], shapedB[kRunFrames];
        float previousA = a.previousInput, previousB = b.previousInput;
        // Two frames at a time: four independent curve evaluations in flight.
        int j = 0;
        for (; j + 1 < count; j += 2)
        {
            const Float4 a0 = previousA + (xa[j] - previousA) * fractions;
            const Float4 b0 = previousB + (xb[j] - previousB) * fractions;
            const Float4 a1 = xa[j] + (xa[j + 1] - xa[j]) * fractions;
            const Float4 b1 = xb[j] + (xb[j + 1] - xb[j]) * fractions;
            shapedA[j] = curve (a0);
            shapedB[j] = curve (b0);
            shapedA[j + 1] = curve (a1);
            shapedB[j + 1] = curve (b1);
            previousA = xa[j + 1];
            previousB = xb[j + 1];
        }
        for (; j < count; ++j)
        {
            shapedA[j] = curve (previousA + (xa[j] - previousA) * fractions);
            shapedB[j] = curve (previousB + (xb[j] - previousB) * fractions);
            previousA = xa[j];
            previousB = xb[j];
        }
        a.previousInput = previousA;
        b.previousInput = previousB;
        lowPassRun (a, b, shapedA, shapedB, xa, xb, count);
    }

    // As processRun, with a curve that shapes a whole array of sub-step quadruples in place
    // (shapeAll (Float4* values, int n)): both channels' sub-steps go to it in one call.
    template <typename ShapeAll>
    static void processRunInBulk (OversampledShaper& a, OversampledShaper& b, float* xa, float* xb, int count,
                                  ShapeAll shapeAll) noexcept
    {
        const Float4 fractions { 0.25f, 0.5f, 0.75f, 1.0f };
        Float4 shaped[2 * kRunFrames];
        float previousA = a.previousInput, previousB = b.previousInput;
        for (int j = 0; j < count; ++j)
        {
            shaped[j] = previousA + (xa[j] - previousA) * fractions;
            shaped[count + j] = previousB + (xb[j] - previousB) * fractions;
            previousA = xa[j];
            previousB = xb[j];
        }
        a.previousInput = previousA;
        b.previousInput = previousB;
        shapeAll (shaped, 2 * count);
        lowPassRun (a, b, shaped, shaped + count, xa, xb, count);
    }

private:
    // The two one-pole low-passes of both channels over the shaped sub-steps, frame by frame.
    static void lowPassRun (OversampledShaper& a, OversampledShaper& b, const Float4* shapedA, const Float4* shapedB,
                            float* xa, float* xb, int count) noexcept
    {
        const float c = kCoefficient;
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
        }
        a.first = firstA;
        b.first = firstB;
        a.second = secondA;
        b.second = secondB;
    }
};
} // namespace tevsuite::colour
