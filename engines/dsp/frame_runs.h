#pragma once
// Primitives over a run of frames, stage by stage: each gives, frame for frame, the floats its
// per-frame form in primitives.h gives, as long as the run is shorter than the delays involved
// (no frame of the run reads a sample that an earlier frame of the same run wrote).

#include "engines/dsp/delay_line.h"
#include "engines/dsp/fast_math.h"
#include "engines/dsp/vector_math.h"

namespace tevsuite
{
// One coefficient for every frame of a run, where a run primitive takes one per frame.
struct HeldCoefficient
{
    float value;
    float operator[] (int) const noexcept { return value; }
};

// allPassClamped() over `count` frames of a line whose clamped delay exceeds `count`, frame j
// with coefficient g[j] (an array, or a HeldCoefficient): all reads first (they see only
// samples from before the run), then the writes.
template <typename Coefficients>
inline void allPassRun (DelayLine& line, double clampedDelay, Coefficients g, const float* x, float* y, int count) noexcept
{
    line.readRun (line.writeIndex(), clampedDelay, count, y);
    line.writeRunOf (count, [=] (int j) {
        const float out = y[j] - g[j] * x[j];
        y[j] = out;
        return x[j] + g[j] * out;
    });
}

// allPassRun() over `count` frames whatever the delay: in stretches shorter than the clamped
// delay, one after the other, so that each stretch's reads see the ones before it written.
template <typename Coefficients>
inline void allPassRunInStretches (DelayLine& line, double clampedDelay, Coefficients g, const float* x, float* y, int count) noexcept
{
    const int stretch = std::max (1, static_cast<int> (clampedDelay) - 1);
    for (int start = 0; start < count; start += stretch)
    {
        const int length = std::min (stretch, count - start);
        struct
        {
            Coefficients all;
            int first;
            float operator[] (int j) const noexcept { return all[first + j]; }
        } const shifted { g, start };
        allPassRun (line, clampedDelay, shifted, x + start, y + start, length);
    }
}

// Two-lane forms of fast_math evaluations, for coefficients a run derives frame by frame (two
// per frame, or those of two frames side by side): each lane gets the scalar function's
// operations in its order, so the same doubles.

// floorOf, lane by lane, for |v| < 2^51, and the floor as an integer: v rounded to an integer by
// the 1.5 x 2^52 shift (ties either way), less one where that went up.
inline Double2 floorPair (Double2 v, Int64x2& integer) noexcept
{
    const Double2 shifter = splatPair (6755399441055744.0);
    const Double2 shifted = v + shifter;
    const Double2 nearest = shifted - shifter;
    const Int64x2 above = nearest > v;
    integer = (reinterpret_cast<Int64x2> (shifted) - reinterpret_cast<Int64x2> (shifter)) + above;
    return select (above, nearest - 1.0, nearest);
}

// std::min (high, std::max (low, v)) as the scalar functions clamp.
inline Double2 clampPair (Double2 v, double low, double high) noexcept
{
    const Double2 raised = select (low < v, v, splatPair (low));
    return select (raised < high, raised, splatPair (high));
}

inline Double2 powerOfTwoPair (Int64x2 k) noexcept
{
    return reinterpret_cast<Double2> ((k + 1023) << 52);
}

// tenToThe of each lane.
inline Double2 tenToThePair (Double2 y) noexcept
{
    y = clampPair (y, -300.0, 300.0);
    Int64x2 kBits;
    const Double2 k = floorPair (y * 3.32192809488736234787 + 0.5, kBits);
    const Double2 r = (y - k * 3.01029995663611771306e-01) - k * 3.69423907715893078616e-13;
    return (1.0 + expMinusOneKernel (r * 2.30258509299404568402)) * powerOfTwoPair (kBits);
}

// twoToThe of each lane.
inline Double2 twoToThePair (Double2 y) noexcept
{
    y = clampPair (y, -1000.0, 1000.0);
    Int64x2 kBits;
    const Double2 k = floorPair (y + 0.5, kBits);
    return (1.0 + expMinusOneKernel ((y - k) * 0.69314718055994530942)) * powerOfTwoPair (kBits);
}

// exponential of each lane.
inline Double2 exponentialPair (Double2 x) noexcept
{
    x = clampPair (x, -700.0, 700.0);
    Int64x2 kBits;
    const Double2 k = floorPair (x * 1.44269504088896338700 + 0.5, kBits);
    const Double2 r = (x - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    return (1.0 + expMinusOneKernel (r)) * powerOfTwoPair (kBits);
}
// read() of two lines at once, delay lane k on line k, as it would be with line k's write
// index at lane k of writeAt (each in [0, size)): the clamp and the location of each lane with
// read()'s arithmetic, then the two interpolations.
inline void readPairFrom (const DelayLine& a, const DelayLine& b, Double2 writeAt, Double2 delay, float& outA, float& outB) noexcept
{
    const Double2 raised = select (1.0 < delay, delay, splatPair (1.0));
    const Double2 longest { static_cast<double> (a.size() - 2), static_cast<double> (b.size() - 2) };
    const Double2 d = select (raised < longest, raised, longest);
    const Double2 lengths { static_cast<double> (a.size()), static_cast<double> (b.size()) };
    Double2 pos = writeAt - d;
    pos = select (pos < 0.0, pos + lengths, pos);
    const Int64x2 beyond = pos >= lengths;
    if ((beyond[0] | beyond[1]) != 0) [[unlikely]]
    {
        outA = a.readAt (a.locateFrom (static_cast<int32_t> (writeAt[0]), d[0]));
        outB = b.readAt (b.locateFrom (static_cast<int32_t> (writeAt[1]), d[1]));
        return;
    }
    // Positions lie in [0, size), within 32 bits: truncated by one conversion each way.
    using Int32x2 = int32_t __attribute__ ((vector_size (8)));
    const Int32x2 index = __builtin_convertvector (pos, Int32x2);
    const Double2 weight = pos - __builtin_convertvector (index, Double2);
    outA = a.readAt ({ static_cast<int32_t> (index[0]), static_cast<float> (weight[0]) });
    outB = b.readAt ({ static_cast<int32_t> (index[1]), static_cast<float> (weight[1]) });
}

// read() of two lines at once, delay lane k on line k, at their write indices.
inline void readPair (const DelayLine& a, const DelayLine& b, Double2 delay, float& outA, float& outB) noexcept
{
    readPairFrom (a, b, Double2 { static_cast<double> (a.writeIndex()), static_cast<double> (b.writeIndex()) }, delay, outA, outB);
}

// hyperbolicTangent of each lane: both the series and the exponential form, one selected.
inline Double2 hyperbolicTangentPair (Double2 x) noexcept
{
    const Double2 twice = absolute (x) * 2.0;
    const Double2 near = expMinusOneKernel (select (0.35 < twice, splatPair (0.35), twice));
    const Double2 far = exponentialPair (twice) - 1.0;
    const Double2 m = select (twice <= 0.35, near, far);
    return withSignOf (m / (m + 2.0), x);
}

// All ones in the lanes of an odd quarter count, else zero (SSE2 has no 64-bit comparison).
inline Int64x2 quarterMask (Int64x2 quarters) noexcept
{
    return Int64x2 { 0, 0 } - (quarters & 1);
}

// v negated (its sign bit flipped) in the lanes where bit 1 of the quarter count is set.
inline Double2 negatedWhere (Int64x2 quarters, Double2 v) noexcept
{
    return reinterpret_cast<Double2> (reinterpret_cast<Int64x2> (v) ^ ((quarters & 2) << 62));
}

// sinCosCycle of each lane: both kernels from one reduction, rotated by the quarter turns with
// selects in place of the switch.
inline void sinCosCyclePair (Double2 x, Double2& sine, Double2& cosine) noexcept
{
    const Double2 quarters = x * 4.0;
    Int64x2 q;
    const Double2 whole = floorPair (quarters + 0.5, q);
    const Double2 a = (quarters - whole) * 1.5707963267948966192;
    const Double2 z = a * a;
    const Double2 s = sinKernel (a, z);
    const Double2 c = cosKernel (z);
    const Int64x2 odd = quarterMask (q);
    const Double2 sineKernel = select (odd, c, s);
    const Double2 cosineKernel = select (odd, s, c);
    sine = negatedWhere (q, sineKernel);             // quarters 2 and 3 negate the sine's kernel
    cosine = negatedWhere (q + 1, cosineKernel);     // quarters 1 and 2 negate the cosine's
}

// sinCycle of each lane.
inline Double2 sinCyclePair (Double2 x) noexcept
{
    const Double2 quarters = x * 4.0;
    Int64x2 q;
    const Double2 whole = floorPair (quarters + 0.5, q);
    const Double2 a = (quarters - whole) * 1.5707963267948966192;
    const Double2 z = a * a;
    const Double2 v = select (quarterMask (q), cosKernel (z), sinKernel (a, z));
    return negatedWhere (q, v);
}
} // namespace tevsuite
