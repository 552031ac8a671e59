#pragma once
// Two voices side by side: the voice renderers' single-precision angles, sines, soft clipper and
// phase steps on pairs of lanes, each lane with exactly the arithmetic of the scalar pieces in
// voice_parts.h (so the same floats). The conversions between float and double are explicit
// vector conversions: written lane by lane, GCC 12's loop vectoriser has been seen to drop the
// rounding of a double angle to float.

#include "engines/dsp/frame_runs.h"
#include "engines/dsp/primitives.h"
#include "engines/dsp/vector_math.h"

namespace tevsuite::voicelanes
{
using Float2 = float __attribute__ ((vector_size (8)));
using Int32x2 = int32_t __attribute__ ((vector_size (8)));

inline Float2 toFloat (Double2 v) noexcept
{
    return __builtin_convertvector (v, Float2);
}

inline Double2 toDouble (Float2 v) noexcept
{
    return __builtin_convertvector (v, Double2);
}

inline Float2 splatFloat (float v) noexcept
{
    return Float2 { v, v };
}

// voiceparts::angleOf of each lane: 2 pi phase rounded to single precision.
inline Float2 angleOf (Double2 phase) noexcept
{
    return toFloat (kTwoPi * phase);
}

// voiceparts::sine of each lane: the single-precision angle's sine, evaluated in double.
inline Float2 sine (Float2 radians) noexcept
{
    return toFloat (oscillatorSine2 (toDouble (radians) * 0.15915494309189533577));
}

// oscillatorSine of each lane's phase, rounded to single precision.
inline Float2 phaseSine (Double2 phase) noexcept
{
    return toFloat (oscillatorSine2 (phase));
}

// softClip of each lane: hyperbolicTangent's m, the series near zero or e^2|x| - 1 beyond,
// from one evaluation of the series (on 2|x| itself near zero, else on the exponential's
// reduced argument), then m / (m + 2) with the sign of x.
inline Float2 softClip (Float2 value) noexcept
{
    const Double2 x = toDouble (value);
    const Double2 twice = absolute (x) * 2.0;
    const Int64x2 near = twice <= 0.35;
    // exponential (twice): twice = k ln 2 + r.
    const Double2 held = clampPair (twice, -700.0, 700.0);
    Int64x2 kBits;
    const Double2 k = floorPair (held * 1.44269504088896338700 + 0.5, kBits);
    const Double2 r = (held - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    const Double2 series = expMinusOneKernel (select (near, twice, r));
    const Double2 far = (1.0 + series) * powerOfTwoPair (kBits) - 1.0;
    const Double2 m = select (near, series, far);
    return toFloat (withSignOf (m / (m + 2.0), x));
}

// voiceparts::advance of each lane (steps within [0, 0.45]).
inline void advance (Double2& phase, Double2 step) noexcept
{
    phase += step;
    phase = select (phase >= 1.0, phase - 1.0, phase);
}

// Lanes of a where the mask is set, else b.
inline Float2 select (Int32x2 mask, Float2 a, Float2 b) noexcept
{
    const Int32x2 ai = reinterpret_cast<Int32x2> (a);
    const Int32x2 bi = reinterpret_cast<Int32x2> (b);
    return reinterpret_cast<Float2> ((ai & mask) | (bi & ~mask));
}

// voiceparts::oscillatorStep of each lane.
inline Double2 oscillatorStep (Double2 frequencyHz, double sampleRate) noexcept
{
    return clampPair (frequencyHz / sampleRate, 1e-7, 0.45);
}

// voiceparts::blep of each lane, given the lanes within a step after the unit step (low) and,
// of the others, those within a step before it (high): one division on the numerator of the
// lane's branch, both polynomials, and the lane's one selected (0 in the lanes of neither).
inline Double2 blep (Double2 ph, Double2 dt, Int64x2 low, Int64x2 high) noexcept
{
    const Double2 t = tevsuite::select (low, ph, ph - 1.0) / dt;
    const Double2 rising = 2.0 * t - t * t - 1.0;
    const Double2 falling = t * t + 2.0 * t + 1.0;
    return tevsuite::select (low, rising, tevsuite::select (high, falling, splatPair (0.0)));
}

struct SawPulse
{
    Float2 saw;
    Float2 pulse;
};

// voiceparts::sawPulse of each lane; the step corrections are worked out only in the frames
// where a lane lies within a step of either edge (elsewhere they are 0, as blep gives them).
inline SawPulse sawPulse (Double2 ph, Double2 dt, double width) noexcept
{
    const Double2 w = splatPair (width);
    const Double2 offset = ph - w;
    Int64x2 whole;
    const Double2 q = offset - floorPair (offset, whole);
    const Double2 top = 1.0 - dt;
    const Int64x2 low = ph < dt, high = ph > top, lowAtWidth = q < dt, highAtWidth = q > top;
    const Int64x2 near = (low | high) | (lowAtWidth | highAtWidth);
    Float2 stepAtZero {}, stepAtWidth {};
    if ((near[0] | near[1]) != 0) [[unlikely]]
    {
        stepAtZero = toFloat (blep (ph, dt, low, high));
        stepAtWidth = toFloat (blep (q, dt, lowAtWidth, highAtWidth));
    }
    const Float2 saw = toFloat (2.0 * ph - 1.0) - stepAtZero;
    const Float2 sign = toFloat (tevsuite::select (ph < w, splatPair (1.0), splatPair (-1.0)));
    return { saw, sign + stepAtZero - stepAtWidth };
}

// voiceparts::lowPassG of each lane in two steps: the angle pi fc / fs in turns, the corner held
// within [10 Hz, 0.42 fs], then its tangent.
inline Double2 cornerCycles (Double2 cornerHz, double sampleRate) noexcept
{
    const Double2 fc = clampPair (cornerHz, 10.0, 0.42 * sampleRate);
    return 0.5 * fc / sampleRate;
}

inline Float2 lowPassGOfCycles (Double2 cycles) noexcept
{
    Double2 s, c;
    sinCosCyclePair (cycles, s, c);
    return toFloat (s / c);
}

// voiceparts::lowPassScale of each lane.
inline Float2 lowPassScale (Float2 g, float k) noexcept
{
    return 1.0f / ((k + g) * g + 1.0f);
}

// flushTiny of each lane: lanes that may lie below the threshold (a margin above it in float)
// take the scalar test.
inline Float2 flushTiny (Float2 s) noexcept
{
    const Int32x2 near = lanes::absolute (s) < 2e-25f;
    if ((near[0] | near[1]) != 0) [[unlikely]]
        return Float2 { tevsuite::flushTiny (s[0]), tevsuite::flushTiny (s[1]) };
    return s;
}

// voiceparts::lowPassScaled of each lane.
inline Float2 lowPassScaled (Float2 x, Float2 g, Float2 scale, Float2& ic1, Float2& ic2) noexcept
{
    const Float2 bp = scale * ((x - ic2) * g + ic1);
    const Float2 lp = g * bp + ic2;
    ic1 = flushTiny (2.0f * bp - ic1);
    ic2 = flushTiny (2.0f * lp - ic2);
    return lp;
}
} // namespace tevsuite::voicelanes
