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

    // Both channels at once: the two curve evaluations are independent chains, written side
    // by side so that they overlap.
    template <typename Curve>
    static void processPair (OversampledShaper& a, OversampledShaper& b, float& xa, float& xb, Curve curve) noexcept
    {
        const Float4 fractions { 0.25f, 0.5f, 0.75f, 1.0f };
        const Float4 shapedA = curve (a.previousInput + (xa - a.previousInput) * fractions);
        const Float4 shapedB = curve (b.previousInput + (xb - b.previousInput) * fractions);
        const float c = kCoefficient;
        for (int i = 0; i < 4; ++i)
        {
            lowPass (a.first, shapedA[i], c);
            lowPass (b.first, shapedB[i], c);
            lowPass (a.second, a.first, c);
            lowPass (b.second, b.first, c);
        }
        a.previousInput = xa;
        b.previousInput = xb;
        xa = a.second;
        xb = b.second;
    }
};
} // namespace tevsuite::colour
