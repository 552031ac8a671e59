#pragma once
// Building blocks shared by the engine families. Signals are float; delays, phases and
// coefficients are double until they meet the signal.

#include "engines/dsp/fast_math.h"
#include "engines/dsp/delay_line.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace tevsuite
{
constexpr double kTwoPi = 6.283185307179586476925286766559;

// Decaying states below this magnitude are set to zero so tails never run on denormals.
constexpr double kFlushThreshold = 1e-25;

inline float flushTiny (float s) noexcept
{
    if (std::fabs (s) < kFlushThreshold) [[unlikely]]
        return 0.0f;
    return s;
}

// All-pass section on a delay line: v = read (d); y = v - g x; write (x + g y).
inline float allPass (DelayLine& line, double delay, float g, float x) noexcept
{
    const float v = line.read (delay);
    const float y = v - g * x;
    line.write (x + g * y);
    return y;
}

// allPass() for a delay already passed through the line's clampDelay().
inline float allPassClamped (DelayLine& line, double clampedDelay, float g, float x) noexcept
{
    const float v = line.readClamped (clampedDelay);
    const float y = v - g * x;
    line.write (x + g * y);
    return y;
}

// One-pole low-pass; the state keeps the flushed value.
inline float onePole (float& state, float x, float c) noexcept
{
    state = flushTiny (state + (x - state) * c);
    return state;
}

// Coefficient of the one-pole low-pass for a corner frequency, the corner kept below 0.45 fs.
inline float onePoleCoefficient (double cornerHz, double sampleRate) noexcept
{
    return static_cast<float> (1.0 - exponential (-kTwoPi * std::min (cornerHz, 0.45 * sampleRate) / sampleRate));
}

// Phase in cycles, kept in [0, 1) for either sign of the frequency.
inline void advancePhase (double& phase, double frequencyHz, double sampleRate) noexcept
{
    phase += frequencyHz / sampleRate;
    phase -= floorOf (phase);
}

// Gain per pass of a recirculating path of pathSamples for a 60 dB decay in decaySeconds.
// The ceiling keeps every loop below unity gain.
inline float decayGain (double pathSamples, double decaySeconds, double sampleRate) noexcept
{
    return static_cast<float> (std::min (tenToThe (-3.0 * pathSamples / (decaySeconds * sampleRate)), 0.9995));
}

// Linear congruential generator, uniform in [-1, 1).
struct NoiseGenerator
{
    uint32_t state = 1;

    void reset() noexcept { state = 1; }

    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (state >> 8) * 1.1920929e-07f - 1.0f;
    }

    // The state as `count` calls of next would leave it: the step x -> a x + c composed with
    // itself by squaring, all modulo 2^32.
    void skip (uint64_t count) noexcept
    {
        uint32_t a = 1664525u, c = 1013904223u; // the step taken 2^k times
        uint32_t jumpA = 1u, jumpC = 0u;         // the steps gathered so far
        for (; count != 0; count >>= 1)
        {
            if ((count & 1u) != 0)
            {
                jumpA *= a;
                jumpC = jumpC * a + c;
            }
            c = c * a + c;
            a *= a;
        }
        state = state * jumpA + jumpC;
    }
};

// tanh in double within a few ulps of std::tanh (so the float it rounds to is the same but for
// rare near-ties): m / (m + 2) with m = e^2a - 1, a = |x|, taken from the series near zero (no
// cancellation) and from e^2a beyond. Both are evaluated and one selected, without a branch
// that audio would mispredict; 1 from about |x| = 19 on.
inline double hyperbolicTangent (double x) noexcept
{
    const double twice = std::fabs (x) * 2.0;
    const double near = expMinusOneKernel (std::min (twice, 0.35));
    const double far = exponential (twice) - 1.0;
    const double m = twice <= 0.35 ? near : far;
    return std::copysign (m / (m + 2.0), x);
}

inline float softClip (float x) noexcept
{
    return static_cast<float> (hyperbolicTangent (static_cast<double> (x)));
}

// Driven clipper: the small-signal gain stays 1 whatever the drive.
inline float softClip (float x, float drive) noexcept
{
    return softClip (x * drive) / drive;
}

// Mid/side width: 0 is mono, 1 leaves the pair, 2 doubles the side.
inline void widthStage (float& a, float& b, float width) noexcept
{
    const float mid = (a + b) * 0.5f;
    const float side = ((a - b) * 0.5f) * width;
    a = mid + side;
    b = mid - side;
}

// Balance in [-1, 1]: positive values attenuate the left, negative the right.
inline void balance (float& left, float& right, float b) noexcept
{
    if (b > 0.0f)
        left *= 1.0f - b;
    else if (b < 0.0f)
        right *= 1.0f + b;
}

inline float decibelGain (float dB) noexcept
{
    return std::pow (10.0f, 0.05f * dB);
}

// Remembers the last value of a float parameter bitwise, so a coefficient derived from it is
// recomputed only when it changes. Reset whenever something else the coefficient depends on
// (the sample rate) changes.
struct ParameterMemo
{
    uint32_t bits = 0;
    bool valid = false;

    void reset() noexcept { valid = false; }

    bool changed (float value) noexcept
    {
        const uint32_t b = std::bit_cast<uint32_t> (value);
        if (valid && b == bits)
            return false;
        bits = b;
        valid = true;
        return true;
    }
};
} // namespace tevsuite
