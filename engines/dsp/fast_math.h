#pragma once
// Inline replacements for the libm calls of the per-frame path: floor (exact), sine of a
// phase in cycles, e^x and 10^x (within about one double ulp of std::sin, std::exp and
// std::pow), cheap enough to evaluate on every frame.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace tevsuite
{
// Exact floor for |x| < 2^52 (phases and phase increments), without a libm call.
inline double floorOf (double x) noexcept
{
    const double t = static_cast<double> (static_cast<int64_t> (x));
    return t > x ? t - 1.0 : t;
}

// Minimax kernels for |a| <= pi / 4, z = a^2 (error below 2^-58). Evaluated in Estrin's
// form: the per-frame LFO and coefficient chains are latency-bound, not throughput-bound.
// Real is double, or a vector of doubles (each lane gets the same arithmetic).
template <typename Real>
inline Real sinKernel (Real a, Real z) noexcept
{
    const Real z2 = z * z;
    const Real p01 = -1.66666666666666324348e-01 + z * 8.33333333332248946124e-03;
    const Real p23 = -1.98412698298579493134e-04 + z * 2.75573137070700676789e-06;
    const Real p45 = -2.50507602534068634195e-08 + z * 1.58969099521155010221e-10;
    return a + (a * z) * (p01 + z2 * (p23 + z2 * p45));
}

template <typename Real>
inline Real cosKernel (Real z) noexcept
{
    const Real z2 = z * z;
    const Real p01 = 4.16666666666666019037e-02 + z * -1.38888888888741095749e-03;
    const Real p23 = 2.48015872894767294178e-05 + z * -2.75573143513906633035e-07;
    const Real p45 = 2.08757232129817482790e-09 + z * -1.13596475577881948265e-11;
    return (1.0 - 0.5 * z) + z2 * (p01 + z2 * (p23 + z2 * p45));
}

// sin (2 pi x) for |x| < 2^50.
inline double sinCycle (double x) noexcept
{
    // Reduce to the nearest quarter turn: r is exact and lies in [-0.5, 0.5] quarter turns.
    const double quarters = x * 4.0;
    const double q = floorOf (quarters + 0.5);
    const double a = (quarters - q) * 1.5707963267948966192; // pi / 2
    const double z = a * a;
    // Odd quarters need the cosine, quarters 2 and 3 (mod 4) the negated value; for an LFO the
    // quarter changes rarely, so the branches predict well.
    const int64_t quarter = static_cast<int64_t> (q) & 3;
    const double v = (quarter & 1) == 0 ? sinKernel (a, z) : cosKernel (z);
    return quarter < 2 ? v : -v;
}

// sin (2 pi x) for |x| < 2^49, as sinCycle but without a branch on the quarter turn: for
// audio-rate oscillators the quarter changes every few frames and a branch would mispredict.
inline double oscillatorSine (double x) noexcept
{
    // Round to the nearest quarter turn by adding 1.5 * 2^52: the sum's low bits hold the
    // quarter (ties may go either way; both kernels are exact there).
    constexpr double roundingShift = 6755399441055744.0;
    const double shifted = x * 4.0 + roundingShift;
    const double q = shifted - roundingShift;
    const double a = (x * 4.0 - q) * 1.5707963267948966192;
    const double z = a * a;
    const uint64_t quarter = std::bit_cast<uint64_t> (shifted);
    const uint64_t s = std::bit_cast<uint64_t> (sinKernel (a, z));
    const uint64_t c = std::bit_cast<uint64_t> (cosKernel (z));
    const uint64_t pickCosine = 0 - (quarter & 1u);
    const uint64_t negate = (quarter & 2u) << 62;
    return std::bit_cast<double> (((s & ~pickCosine) | (c & pickCosine)) ^ negate);
}

// sin of an angle in radians, |a| < 2^49, through oscillatorSine.
inline double sineOfRadians (double a) noexcept
{
    return oscillatorSine (a * 0.15915494309189533577);
}

// sin (2 pi x) and cos (2 pi x) = sin (2 pi (x + 0.25)) from one reduction, |x| < 2^50.
inline void sinCosCycle (double x, double& sine, double& cosine) noexcept
{
    const double quarters = x * 4.0;
    const double q = floorOf (quarters + 0.5);
    const double a = (quarters - q) * 1.5707963267948966192;
    const double z = a * a;
    const double s = sinKernel (a, z);
    const double c = cosKernel (z);
    // Rotate by the quarter turns.
    switch (static_cast<int64_t> (q) & 3)
    {
        case 0: sine = s; cosine = c; break;
        case 1: sine = c; cosine = -s; break;
        case 2: sine = -s; cosine = -c; break;
        default: sine = -c; cosine = s; break;
    }
}

// The phase in [0, wrap) after `steps` steps of phase += step, less wrap where it reaches wrap
// and plus wrap where it falls below 0 (step in (-wrap, wrap)), bit for bit as the steps one by
// one give it. Inside a binade the float sum rounds the step to the same multiple of the
// binade's ulp on every step (but where the step falls exactly half-way, which is left to single
// steps), so a run of steps that stays inside is one product.
inline double phaseAfterSteps (double phase, double step, int64_t steps, double wrap = 1.0) noexcept
{
    const bool down = step < 0.0;
    // The exponent of the step's lowest set bit: the step falls half-way between two multiples
    // of a binade's ulp where that ulp is twice this bit. Worked on the bits (no libm calls)
    // for a normal step and phase, else through frexp and ldexp.
    const uint64_t stepBits = std::bit_cast<uint64_t> (std::fabs (step));
    const int stepBiased = static_cast<int> (stepBits >> 52);
    const bool normalStep = stepBiased > 0 && stepBiased < 2047;
    const int lowestBit = normalStep ? std::countr_zero ((stepBits & 0xFFFFFFFFFFFFFull) | (1ull << 52)) + stepBiased - 1075 : 0;
    while (steps > 0)
    {
        int64_t jump = 0;
        double increment = 0.0;
        // A backward step that rounds 0 up to wrap leaves the phase at wrap, which the next
        // step brings back below it: single steps there.
        if (phase > 0.0 && phase < wrap)
        {
            double top, ulp; // the binade is [top / 2, top)
            bool halfWay;
            const int biased = static_cast<int> (std::bit_cast<uint64_t> (phase) >> 52);
            if (normalStep && biased > 52 && biased < 2046)
            {
                top = std::bit_cast<double> (static_cast<uint64_t> (biased + 1) << 52);
                ulp = std::bit_cast<double> (static_cast<uint64_t> (biased - 52) << 52);
                halfWay = biased - 1076 == lowestBit;
            }
            else
            {
                int exponent = 0;
                std::frexp (phase, &exponent);
                top = std::ldexp (1.0, exponent);
                ulp = std::ldexp (1.0, exponent - 53);
                const double units = std::fabs (step) / ulp; // exact: ulp is a power of 2
                halfWay = units - std::floor (units) == 0.5;
            }
            increment = (phase + step) - phase;
            if (! halfWay && increment == 0.0)
                return phase; // the step rounds away: every further one gives this phase
            if (! halfWay)
            {
                // Steps whose sum stays a whole ulp and a step inside the binade (below wrap).
                const double room = down ? (phase - 0.5 * top + step - 2.0 * ulp) / -increment
                                         : (std::min (top, wrap) - step - 2.0 * ulp - phase) / increment;
                if (room >= 2.0)
                    jump = std::min<int64_t> (steps, static_cast<int64_t> (room) - 1);
            }
        }
        if (jump > 0)
        {
            phase += static_cast<double> (jump) * increment;
            steps -= jump;
        }
        else
        {
            phase += step;
            if (phase >= wrap)
                phase -= wrap;
            else if (phase < 0.0)
                phase += wrap;
            --steps;
        }
    }
    return phase;
}

// sin and cos of 2 pi phase for a phase that advances by a fixed step each frame: rotated by
// the step, and re-anchored exactly every 64 frames so that rounding cannot accumulate (the
// rotation stays within about 1e-14 of the direct evaluation).
class PhaseSine
{
public:
    void reset (double phaseStep) noexcept
    {
        sinCosCycle (phaseStep, stepSine, stepCosine);
        countdown = 0;
    }

    // Evaluates directly at a phase (the start, or after a jump).
    void anchor (double phase) noexcept
    {
        sinCosCycle (phase, sine, cosine);
        countdown = 64;
    }

    // phase: the phase after this frame's step (the accumulator's value).
    void advance (double phase) noexcept
    {
        if (--countdown <= 0) [[unlikely]]
        {
            anchor (phase);
            return;
        }
        const double s = sine;
        sine = s * stepCosine + cosine * stepSine;
        cosine = cosine * stepCosine - s * stepSine;
    }

    // advance() over `count` frames, without evaluating the frames before the last anchor:
    // phaseAfter (j) is the phase after frame j's step (j = 0 .. count - 1), asked once.
    template <typename PhaseAfter>
    void advanceOver (int64_t count, PhaseAfter phaseAfter) noexcept
    {
        if (count <= 0)
            return;
        // advance() anchors at the call that takes the countdown to 0, then every 64 calls.
        const int64_t firstAnchor = std::max (countdown, 1) - 1;
        int64_t rotations = count;
        if (count > firstAnchor)
        {
            const int64_t lastAnchor = firstAnchor + 64 * ((count - 1 - firstAnchor) / 64);
            anchor (phaseAfter (lastAnchor));
            rotations = count - 1 - lastAnchor;
        }
        for (int64_t j = 0; j < rotations; ++j)
        {
            const double s = sine;
            sine = s * stepCosine + cosine * stepSine;
            cosine = cosine * stepCosine - s * stepSine;
        }
        countdown -= static_cast<int> (rotations);
    }

    double sine = 0.0;
    double cosine = 1.0;

private:
    double stepSine = 0.0;
    double stepCosine = 1.0;
    int countdown = 0;
};

// e^t - 1 for |t| <= 0.35: Taylor series to t^13 (truncation error below 1e-17), in Estrin's
// form, without the leading 1 so that small arguments keep their full relative precision.
// Real is double, or a vector of doubles (each lane gets the same arithmetic).
template <typename Real>
inline Real expMinusOneKernel (Real t) noexcept
{
    const Real t2 = t * t;
    const Real t4 = t2 * t2;
    const Real p23 = 1.0 / 2 + t * (1.0 / 6);
    const Real p45 = 1.0 / 24 + t * (1.0 / 120);
    const Real p67 = 1.0 / 720 + t * (1.0 / 5040);
    const Real p89 = 1.0 / 40320 + t * (1.0 / 362880);
    const Real p1011 = 1.0 / 3628800 + t * (1.0 / 39916800);
    const Real p1213 = 1.0 / 479001600 + t * (1.0 / 6227020800.0);
    const Real rest = (p23 + t2 * p45) + t4 * ((p67 + t2 * p89) + t4 * (p1011 + t2 * p1213));
    return t + t2 * rest;
}

// e^t for |t| <= 0.35, with 1 added last so that rounding stays below one ulp.
inline double expKernel (double t) noexcept
{
    return 1.0 + expMinusOneKernel (t);
}

// 2^k for integral k in [-1022, 1023].
inline double powerOfTwo (double k) noexcept
{
    return std::bit_cast<double> (static_cast<uint64_t> (static_cast<int64_t> (k) + 1023) << 52);
}

// e^x; arguments are held within [-700, 700].
inline double exponential (double x) noexcept
{
    x = std::min (700.0, std::max (-700.0, x));
    // x = k ln 2 + r; the high part of ln 2 has enough trailing zeros for k ln2Hi to be exact.
    const double k = floorOf (x * 1.44269504088896338700 + 0.5);
    const double r = (x - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    return expKernel (r) * powerOfTwo (k);
}

// e^x - 1 with full relative precision near 0 (as m in tanh2); arguments are held within
// [-700, 700]. Within about two double ulps of std::expm1.
inline double exponentialMinusOne (double x) noexcept
{
    x = std::min (700.0, std::max (-700.0, x));
    const double k = floorOf (x * 1.44269504088896338700 + 0.5);
    const double r = (x - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    const double scale = powerOfTwo (k);
    return scale * expMinusOneKernel (r) + (scale - 1.0);
}

// The coefficient 1 - e^(-1 / (fs t)) of a smoother with time constant t in ms (floored at
// 0.001 ms), taken as -(e^x - 1) in double and rounded to float: the follower law of the
// dynamics family with the inline e^x - 1 in place of std::expm1 (within one float ulp of it),
// for times that move on every frame.
inline float inlineFollowerCoefficient (double timeMs, double sampleRate) noexcept
{
    const double t = std::max (timeMs, 0.001);
    const double x = -1.0 / (sampleRate * t * 0.001);
    // Times above about three samples need no range reduction (the kernel holds to |x| 0.35).
    return static_cast<float> (x > -0.34 ? -expMinusOneKernel (x) : -exponentialMinusOne (x));
}

// 2^y (pitch to frequency); arguments are held within [-1000, 1000].
inline double twoToThe (double y) noexcept
{
    y = std::min (1000.0, std::max (-1000.0, y));
    // y = k + r, |r| <= 0.5, then 2^r = e^(r ln 2) with |r ln 2| <= 0.347.
    const double k = floorOf (y + 0.5);
    return expKernel ((y - k) * 0.69314718055994530942) * powerOfTwo (k);
}

// 10^y; arguments are held within [-300, 300].
inline double tenToThe (double y) noexcept
{
    y = std::min (300.0, std::max (-300.0, y));
    // y = k log10 2 + r, |r| <= 0.151, then 10^r = e^(r ln 10) with |r ln 10| <= 0.347.
    const double k = floorOf (y * 3.32192809488736234787 + 0.5);
    const double r = (y - k * 3.01029995663611771306e-01) - k * 3.69423907715893078616e-13;
    return expKernel (r * 2.30258509299404568402) * powerOfTwo (k);
}

// 2^(j / 32) for j = 0..31, filled once when the program starts.
inline const std::array<double, 32> kTwoToTheThirtySeconds = [] {
    std::array<double, 32> t {};
    for (std::size_t j = 0; j < t.size(); ++j)
        t[j] = std::exp2 (static_cast<double> (j) / 32.0);
    return t;
}();

// 10^y with y held within [-300, 300], for many evaluations per frame (filter gains): about
// half the work of tenToThe. y log2 10 = (k + f) / 32 with integral k and |f| <= 1/2; 2^(k/32)
// from the table and the exponent, 2^(f/32) from a series to the 6th power (truncation below
// 4e-18). Within 1e-15 relative (a few ulps) of std::pow for |y| <= 1; beyond, the rounding of
// y log2 10 adds up to |y| 5e-16.
inline double tenToTheByTable (double y) noexcept
{
    y = std::min (300.0, std::max (-300.0, y));
    constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    const double scaled = y * (3.32192809488736234787 * 32.0);
    const double shifted = scaled + shifter;
    const double k = shifted - shifter;
    const int64_t kBits = std::bit_cast<int64_t> (shifted) - std::bit_cast<int64_t> (shifter);
    const double t = (scaled - k) * (0.69314718055994530942 / 32.0); // |t| <= 0.0109
    const double t2 = t * t;
    const double series = t + t2 * ((0.5 + t * (1.0 / 6)) + t2 * ((1.0 / 24 + t * (1.0 / 120)) + t2 * (1.0 / 720)));
    const double mantissa = kTwoToTheThirtySeconds[static_cast<std::size_t> (kBits & 31)] * (1.0 + series);
    return std::bit_cast<double> (std::bit_cast<int64_t> (mantissa) + ((kBits >> 5) << 52));
}
} // namespace tevsuite
