#pragma once
// Oscillator and filter pieces the instrument voice renderers share: the polynomial step
// correction, the saw and pulse pair on one phase, and the state-variable low-pass.

#include "engines/dsp/fast_math.h"
#include "engines/dsp/primitives.h"

#include <algorithm>
#include <cstdint>

namespace tevsuite::voiceparts
{
// Correction of a unit step at phase 0 for a phase at ph advancing by dt per frame.
inline double blep (double ph, double dt) noexcept
{
    if (ph < dt)
    {
        const double t = ph / dt;
        return 2.0 * t - t * t - 1.0;
    }
    if (ph > 1.0 - dt)
    {
        const double t = (ph - 1.0) / dt;
        return t * t + 2.0 * t + 1.0;
    }
    return 0.0;
}

struct SawPulse
{
    float saw;
    float pulse;
};

// Band-limited saw and pulse of width w read from one phase.
inline SawPulse sawPulse (double ph, double dt, float width) noexcept
{
    const float stepAtZero = static_cast<float> (blep (ph, dt));
    const float saw = static_cast<float> (2.0 * ph - 1.0) - stepAtZero;
    const double q = ph - static_cast<double> (width) - floorOf (ph - static_cast<double> (width));
    const float pulse = (ph < static_cast<double> (width) ? 1.0f : -1.0f) + stepAtZero - static_cast<float> (blep (q, dt));
    return { saw, pulse };
}

// Phase step of an oscillator, kept where the step correction stays meaningful.
inline double oscillatorStep (double frequencyHz, double sampleRate) noexcept
{
    return std::clamp (frequencyHz / sampleRate, 1e-7, 0.45);
}

// Every oscillator's step lies in [0, 0.45] (frequencies are capped below 0.45 fs), so one
// conditional subtraction wraps the phase exactly as subtracting its floor would.
inline void advance (double& phase, double step) noexcept
{
    phase += step;
    phase -= static_cast<double> (phase >= 1.0);
}

// tan (pi fc / fs) of the low-pass corner, the corner held within [10 Hz, 0.42 fs].
inline float lowPassG (double cornerHz, double sampleRate) noexcept
{
    const double fc = std::clamp (cornerHz, 10.0, 0.42 * sampleRate);
    double s = 0.0, c = 1.0;
    sinCosCycle (0.5 * fc / sampleRate, s, c);
    return static_cast<float> (s / c);
}

// k = 2 - 1.85 resonance: 2 is flat, 0.15 the sharpest peak.
inline float lowPassK (float resonance) noexcept
{
    return 2.0f - 1.85f * resonance;
}

// The low-pass's 1 / ((k + g) g + 1), for settings held over many frames.
inline float lowPassScale (float g, float k) noexcept
{
    return 1.0f / ((k + g) * g + 1.0f);
}

// Trapezoidal state-variable low-pass with its scale worked out; ic1 and ic2 are the voice's
// two integrator states.
inline float lowPassScaled (float x, float g, float scale, float& ic1, float& ic2) noexcept
{
    const float bp = scale * ((x - ic2) * g + ic1);
    const float lp = g * bp + ic2;
    ic1 = flushTiny (2.0f * bp - ic1);
    ic2 = flushTiny (2.0f * lp - ic2);
    return lp;
}

// Trapezoidal state-variable low-pass.
inline float lowPass (float x, float g, float k, float& ic1, float& ic2) noexcept
{
    return lowPassScaled (x, g, lowPassScale (g, k), ic1, ic2);
}

// The instruments' noise: xorshift32 (shifts 13, 17, 5), its top 24 bits scaled to [-1, 1).
inline float nextNoise (uint32_t& state) noexcept
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float> (state >> 8) * 1.192093e-07f - 1.0f;
}

// sin of a single-precision angle, evaluated in double and rounded.
inline float sine (float radians) noexcept
{
    return static_cast<float> (sineOfRadians (static_cast<double> (radians)));
}

// The angle 2 pi phase rounded to single precision, as the operators add their modulation to it.
inline float angleOf (double phase) noexcept
{
    return static_cast<float> (kTwoPi * phase);
}
} // namespace tevsuite::voiceparts
