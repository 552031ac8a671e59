// Delay line and the shared building blocks of the time models.

#include "engines/dsp/fast_math.h"
#include "engines/dsp/frame_runs.h"
#include "engines/dsp/primitives.h"
#include "engines/dsp/vector_math.h"
#include "tests/engines/time/time_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace tevsuite;
using namespace timetest;

namespace
{
// A line of length n holding 1, 2, ..., count (the last write is count).
DelayLine rampLine (int n, int count)
{
    DelayLine line;
    line.resize (n);
    // A whole delay d reads the value written d writes ago, with the last write at d = 1, so the
    // ramp gives count + 1 - d: after 20 writes, a delay of 7 reads 14.
    for (int k = 1; k <= count; ++k)
        line.write (static_cast<float> (k));
    return line;
}
} // namespace

// The first resize keeps the length at 16, so it shows that a resize clears the five ramp values
// and rewinds the index even when the size does not change.
TEST (TimeDelayLine, ResizeGivesSilenceAndWriteIndexZero)
{
    DelayLine line = rampLine (16, 5);
    EXPECT_EQ (line.writeIndex(), 5);
    line.resize (16);
    EXPECT_EQ (line.size(), 16);
    EXPECT_EQ (line.writeIndex(), 0);
    // Quarter steps are exact in binary, so the loop reaches 14.0 itself, the longest delay for 16
    // slots, and covers interpolated positions as well as whole ones.
    for (double d = 1.0; d <= 14.0; d += 0.25)
        EXPECT_EQ (line.read (d), 0.0f) << d;
    line.resize (40);
    EXPECT_EQ (line.size(), 40);
    EXPECT_EQ (line.writeIndex(), 0);
    EXPECT_EQ (line.allocatedBytes(), 41 * sizeof (float)); // and the guard sample
}

TEST (TimeDelayLine, WriteWrapsAtLength)
{
    // Seven writes leave the index on the last slot. The eighth fills it and brings the index back
    // to 0, and the ninth replaces the 1 in slot 0, so the longest delay reads 9 + 1 - 6 = 4.
    DelayLine line = rampLine (8, 7);
    EXPECT_EQ (line.writeIndex(), 7);
    line.write (8.0f);
    EXPECT_EQ (line.writeIndex(), 0);
    line.write (9.0f);
    EXPECT_EQ (line.writeIndex(), 1);
    EXPECT_EQ (line.read (1.0), 9.0f);
    EXPECT_EQ (line.read (2.0), 8.0f);
    EXPECT_EQ (line.read (6.0), 4.0f); // N - 2, the longest delay
}

TEST (TimeDelayLine, IntegerAndFractionalReads)
{
    const DelayLine line = rampLine (32, 20);
    struct Case
    {
        double delay;
        float expected;
    };
    // A fraction moves from the newer sample towards the older one: 2.25 gives 19 + 0.25 x (18 -
    // 19) = 18.75. All these values are exact in float, which is why plain equality holds.
    const Case cases[] = {
        { 1.0, 20.0f }, { 2.0, 19.0f }, { 7.0, 14.0f }, { 1.5, 19.5f }, { 2.25, 18.75f }, { 19.0, 2.0f },
        // Reaching back past the first write: the wrapped, still silent part of the buffer.
        { 21.0, 0.0f }, { 20.5, 0.5f },
    };
    for (const Case& c : cases)
        EXPECT_EQ (line.read (c.delay), c.expected) << c.delay;
}

TEST (TimeDelayLine, InterpolationAcrossTheWrap)
{
    // w = 2 after 10 writes into 8 slots: slots hold 9, 10, 3, 4, 5, 6, 7, 8.
    const DelayLine line = rampLine (8, 10);
    // The position is 2 - 2.5 = -0.5, which wraps to 7.5. The right-hand neighbour of slot 7 must
    // then be the value of slot 0, giving (8 + 9) / 2.
    EXPECT_EQ (line.read (2.5), 8.5f);  // between slot 0 (9) and slot 7 (8)
    EXPECT_EQ (line.read (3.0), 8.0f);
    // Here 2 - 1.75 = 0.25 needs no wrap: a quarter of the way from slot 0 (9) to slot 1 (10).
    EXPECT_EQ (line.read (1.75), 9.25f);
}

TEST (TimeDelayLine, DelayClampedToOneAndToLengthMinusTwo)
{
    // Thirty writes into 16 slots leave only real ramp values, 15 to 30, so no silent slot can
    // pass for a clamped read. The limits are 31 - 1 = 30 and 31 - 14 = 17.
    const DelayLine line = rampLine (16, 30);
    const float atOne = line.read (1.0);
    const float atLongest = line.read (14.0);
    for (double d : { 0.3, 0.0, -7.0, 0.999999 })
        EXPECT_EQ (line.read (d), atOne) << d;
    for (double d : { 14.0000001, 15.0, 15.9, 16.0, 1e9 })
        EXPECT_EQ (line.read (d), atLongest) << d;
    EXPECT_EQ (atOne, 30.0f);
    EXPECT_EQ (atLongest, 17.0f);
    // A NaN delay reads as the shortest delay.
    EXPECT_EQ (line.read (std::nan ("")), atOne);
}

TEST (TimeDelayLine, PositionRoundingUpToLengthReadsTheFirstSample)
{
    // w = 3, d just above 3: w - d is a hair below zero and rounds to N once wrapped.
    DelayLine line;
    line.resize (1 << 20);
    line.write (1.0f);
    line.write (0.0f);
    line.write (0.0f);
    const double d = std::nextafter (3.0, 4.0);
    // Doubles just below 2^20 are 2^-33 apart while 3 - d is only -2^-51, so the sum rounds to N.
    // This is asserted first because the read below tests nothing special unless it happens.
    ASSERT_EQ ((3.0 - d) + static_cast<double> (1 << 20), static_cast<double> (1 << 20));
    // Position N is one past the last slot and has to mean slot 0. That slot holds the only
    // non-zero sample in the line, so 1 can come from nowhere else.
    EXPECT_EQ (line.read (d), 1.0f);
}

TEST (TimeDelayLine, LocateThenReadAtEqualsRead)
{
    // Every write position of a few lengths, delays with and without fractions, and delays
    // whose wrapped position rounds up to the length.
    for (int length : { 8, 37, 2896, 1 << 20 })
    {
        DelayLine line;
        line.resize (length);
        TestNoise noise;
        // Delays beyond length - 2 are kept for the short lengths on purpose: at length 8,
        // everything from 225.6 up must clamp to 6 on each path alike.
        const double delays[] = { 1.0, 1.5, 2.25, 3.0 + 1e-13, std::nextafter (5.0, 6.0), 6.0, 225.60000000000002, 446.4, 2895.0 };
        // Nine frames more than the length take the write index through every slot and past the
        // wrap. The cap of 5000 affects only the 2^20 line, whose write index never wraps here.
        const int steps = std::min (length + 9, 5000);
        for (int n = 0; n < steps; ++n)
        {
            for (double d : delays)
            {
                // locate and readClamped are given a delay that is already clamped, while read
                // gets the raw one. Clamping once and reusing the point must not change the
                // result.
                const double c = line.clampDelay (d);
                const DelayLine::ReadPoint at = line.locate (c);
                const float direct = line.read (d);
                // Comparing bit patterns is stricter than float equality, which would accept 0.0
                // for -0.0.
                ASSERT_EQ (std::bit_cast<uint32_t> (line.readAt (at)), std::bit_cast<uint32_t> (direct)) << length << " " << n << " " << d;
                ASSERT_EQ (std::bit_cast<uint32_t> (line.readClamped (c)), std::bit_cast<uint32_t> (direct));
            }
            // The write comes after the reads, so frame n sees exactly n earlier writes and frame
            // 0 reads an empty line.
            line.write (noise.next());
        }
    }
}

TEST (TimePrimitives, AllPassSection)
{
    DelayLine line;
    line.resize (16);
    // Empty line: y = -g x, stored x + g y = x (1 - g^2).
    const float g = 0.5f;
    EXPECT_EQ (allPass (line, 3.0, g, 1.0f), -0.5f);
    // allPass writes to the line itself, so a delay of 1 right after the call shows what it
    // stored: 1 + 0.5 x -0.5 = 0.75.
    EXPECT_EQ (line.read (1.0), 0.75f);
    EXPECT_EQ (allPass (line, 3.0, g, 0.0f), 0.0f);
    EXPECT_EQ (allPass (line, 3.0, g, 0.0f), 0.0f);
    // Three frames on: v = 0.75 returns, y = v, stored g y.
    EXPECT_EQ (allPass (line, 3.0, g, 0.0f), 0.75f);
    EXPECT_EQ (line.read (1.0), 0.375f);
}

TEST (TimePrimitives, AllPassWithZeroCoefficientIsAPureDelay)
{
    DelayLine line;
    line.resize (64);
    TestNoise noise;
    std::vector<float> in;
    // With 64 slots, 200 frames take the write index round the buffer three times, so the delay is
    // also checked across the wrap.
    for (int n = 0; n < 200; ++n)
    {
        const float x = noise.next();
        in.push_back (x);
        const float y = allPass (line, 5.0, 0.0f, x);
        EXPECT_EQ (line.read (1.0), x);
        EXPECT_EQ (y, n >= 5 ? in[static_cast<std::size_t> (n - 5)] : 0.0f);
    }
}

TEST (TimePrimitives, OnePoleFlushesBelowThreshold)
{
    // onePole updates s in place and returns it. The fourth halving would give 6.25e-26, which is
    // below the threshold, so the state becomes zero instead of decaying on into ever smaller
    // numbers.
    float s = 1e-24f;
    // Halving each frame: kept while at or above 1e-25, then exactly zero.
    EXPECT_EQ (onePole (s, 0.0f, 0.5f), 5e-25f);
    EXPECT_EQ (onePole (s, 0.0f, 0.5f), 2.5e-25f);
    EXPECT_EQ (onePole (s, 0.0f, 0.5f), 1.25e-25f);
    EXPECT_EQ (onePole (s, 0.0f, 0.5f), 0.0f);
    EXPECT_EQ (s, 0.0f);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of the flushed state needs its own
    // check.
    EXPECT_FALSE (std::signbit (s));
    EXPECT_EQ (onePole (s, 1.0f, 0.25f), 0.25f);
    // Each step covers a quarter of the remaining distance to the input: 0.25 + 0.25 x (1 - 0.25)
    // = 0.4375.
    EXPECT_EQ (onePole (s, 1.0f, 0.25f), 0.4375f);
    // The threshold applies to the magnitude: a tiny negative value is flushed, and one just
    // beyond the threshold keeps its sign and value.
    EXPECT_EQ (flushTiny (-9e-26f), 0.0f);
    EXPECT_EQ (flushTiny (-2e-25f), -2e-25f);
}

TEST (TimePrimitives, OnePoleCoefficients)
{
    struct Case
    {
        double corner, rate, approx;
    };
    const Case cases[] = {
        { 6500.0, 48000.0, 0.57295 },
        { 18000.0, 48000.0, 0.90522 },
        { 500.0, 48000.0, 0.063354 },
        { 21600.0, 48000.0, 0.94084 },
    };
    for (const Case& c : cases)
    {
        const float coefficient = onePoleCoefficient (c.corner, c.rate);
        EXPECT_NEAR (coefficient, c.approx, 1e-5) << c.corner;
        const double pi = 3.14159265358979323846;
        // The rounded table values check the formula from outside, while this equality fixes the
        // exact float: computed in double and rounded once at the end.
        EXPECT_EQ (coefficient, static_cast<float> (1.0 - std::exp (-2.0 * pi * std::min (0.45 * c.rate, c.corner) / c.rate)));
    }
    // The corner is held below 0.45 fs.
    EXPECT_EQ (onePoleCoefficient (30000.0, 48000.0), onePoleCoefficient (21600.0, 48000.0));
    // At 8 kHz the limit is 0.45 x 8000 = 3600 Hz, so the cap follows the sample rate and is not a
    // fixed frequency.
    EXPECT_EQ (onePoleCoefficient (18000.0, 8000.0), onePoleCoefficient (3600.0, 8000.0));
}

TEST (TimePrimitives, DecayGains)
{
    struct Case
    {
        double path, seconds, rate, approx;
    };
    const double fs = 48000.0;
    // The path is in frames and the decay in seconds, and the gain loses 60 dB over that time:
    // 0.108 s of path at 0.15 s gives 10^(-3 x 0.108 / 0.15) = 10^-2.16 = 0.006918.
    const Case cases[] = {
        { 0.079 * fs + 0.029 * fs, 0.15, fs, 0.006918 },
        { 0.093 * fs + 0.029 * fs, 0.15, fs, 0.003631 },
        { 0.079 * fs + 0.029 * fs, 2.5, fs, 0.74199 },
        { 0.093 * fs + 0.029 * fs, 2.5, fs, 0.71384 },
        { 0.079 * fs + 0.029 * fs, 12.0, fs, 0.93972 },
        { 0.093 * fs + 0.029 * fs, 12.0, fs, 0.93218 },
    };
    for (const Case& c : cases)
    {
        const float g = decayGain (c.path, c.seconds, c.rate);
        EXPECT_NEAR (g, c.approx, c.approx * 2e-4) << c.path << " " << c.seconds;
        EXPECT_EQ (g, static_cast<float> (std::min (std::pow (10.0, -3.0 * c.path / (c.seconds * c.rate)), 0.9995)));
    }
    // The ceiling.
    EXPECT_EQ (decayGain (1.0, 1000.0, 48000.0), 0.9995f);
    // A path of no length would give 10^0 = 1. The ceiling keeps the gain below one even then, so
    // a loop using it still loses level.
    EXPECT_EQ (decayGain (0.0, 1.0, 48000.0), 0.9995f);
}

TEST (TimePrimitives, PhaseAccumulatorStaysInUnitInterval)
{
    double phase = 0.0;
    advancePhase (phase, 12000.0, 48000.0);
    EXPECT_EQ (phase, 0.25);
    // 0.25 + 0.75 lands exactly on 1, which must come back as 0: the interval is closed at 0 and
    // open at 1. The negative step below then wraps upwards to 0.75.
    advancePhase (phase, 36000.0, 48000.0);
    EXPECT_EQ (phase, 0.0);
    advancePhase (phase, -12000.0, 48000.0);
    EXPECT_EQ (phase, 0.75);
    double down = 0.1;
    double up = 0.9;
    for (int n = 0; n < 100000; ++n)
    {
        advancePhase (down, -7.3, 44100.0);
        advancePhase (up, 1234.5, 44100.0);
        ASSERT_GE (down, 0.0);
        ASSERT_LT (down, 1.0);
        ASSERT_GE (up, 0.0);
        ASSERT_LT (up, 1.0);
    }
}

TEST (TimePrimitives, FloorOfIsExact)
{
    // Negative fractions are where truncation towards zero goes wrong: -1e-300 must give -1, yet
    // -1.0 must stay -1. The values around 1e15 lie far outside the 32-bit integer range and still
    // carry a fraction.
    const double values[] = { 0.0, -0.0, 0.5, 1.0, 1.0 - 1e-16, -1e-300, -0.5, -1.0, -1.5, 3.999999999, 1e15 + 0.5, -1e15 - 0.5, 123456.0 };
    for (double x : values)
        EXPECT_EQ (floorOf (x), std::floor (x)) << x;
    TestNoise noise;
    for (int n = 0; n < 100000; ++n)
    {
        const double x = noise.next() * 1000.0 + noise.next();
        ASSERT_EQ (floorOf (x), std::floor (x)) << x;
    }
}

TEST (TimePrimitives, SinCycleMatchesLibm)
{
    const double pi = 3.14159265358979323846;
    double worst = 0.0;
    for (int n = -400000; n <= 400000; ++n)
    {
        const double x = n * 5.0e-6 + n * 1.0e-13; // [-2, 2], off the quarter grid as well
        worst = std::max (worst, std::fabs (sinCycle (x) - std::sin (2.0 * pi * x)));
    }
    // std::sin itself is off by up to half an ulp of 2 pi x (0.9e-15 at |x| = 2).
    EXPECT_LT (worst, 2.0e-15);
    // Quarter turns are exact.
    EXPECT_EQ (sinCycle (0.0), 0.0);
    EXPECT_EQ (sinCycle (0.25), 1.0);
    // std::sin of the double nearest pi gives about 1.2e-16, not zero, so the quarter turns are
    // compared with literals and not with the library.
    EXPECT_EQ (sinCycle (0.5), 0.0);
    EXPECT_EQ (sinCycle (0.75), -1.0);
    EXPECT_EQ (sinCycle (-0.25), -1.0);
}

// The two-lane oscillator sine (the organ's wheels two at a time) is the scalar one in each
// lane, bit for bit: phases in [0, 1) as the wheels give them, the quarter turns and beyond.
TEST (TimePrimitives, OscillatorSineInTwoLanesIsTheScalarOne)
{
    std::vector<double> phases { 0.0, 0.25, 0.5, 0.75, 0.125, 1.0 - 0x1p-53, 0x1p-53, -0.3, 3.7 };
    for (int n = 0; n < 200000; ++n)
        phases.push_back (static_cast<double> ((static_cast<uint64_t> (n) * 0x9e3779b97f4a7c15ull) >> 11) * 0x1p-53);
    for (std::size_t i = 0; i + 1 < phases.size(); i += 2)
    {
        const Double2 pair = oscillatorSine2 (Double2 { phases[i], phases[i + 1] });
        ASSERT_EQ (std::bit_cast<uint64_t> (pair[0]), std::bit_cast<uint64_t> (oscillatorSine (phases[i]))) << phases[i];
        ASSERT_EQ (std::bit_cast<uint64_t> (pair[1]), std::bit_cast<uint64_t> (oscillatorSine (phases[i + 1]))) << phases[i + 1];
    }
}

// The two-lane 2^y (the subtractive voices' corners two at a time) is twoToThe in each lane, bit
// for bit: the clamp at +-1000 and beyond, halves where the rounding to k turns, zeros, and the
// octaves a filter envelope sweeps.
TEST (TimePrimitives, TwoToTheInTwoLanesIsTheScalarOne)
{
    std::vector<double> ys { -1e9, -1000.5, -1000.0, -999.5, -0.5, -0.0, 0.0, 0.5, 1.5, 2.5, 999.5, 1000.0, 1000.5, 1e9, 1e-300 };
    for (int n = 0; n < 200000; ++n)
    {
        const double u = static_cast<double> ((static_cast<uint64_t> (n) * 0x9e3779b97f4a7c15ull) >> 11) * 0x1p-53;
        ys.push_back (n % 2 == 0 ? u * 12.0 - 6.0 : u * 2400.0 - 1200.0);
    }
    for (std::size_t i = 0; i + 1 < ys.size(); ++i)
    {
        const Double2 pair = twoToThePair (Double2 { ys[i], ys[i + 1] });
        ASSERT_EQ (std::bit_cast<uint64_t> (pair[0]), std::bit_cast<uint64_t> (twoToThe (ys[i]))) << ys[i];
        ASSERT_EQ (std::bit_cast<uint64_t> (pair[1]), std::bit_cast<uint64_t> (twoToThe (ys[i + 1]))) << ys[i + 1];
    }
}

TEST (TimePrimitives, SinCosCycleMatchesLibm)
{
    const double pi = 3.14159265358979323846;
    double worst = 0.0;
    for (int n = 0; n <= 400000; ++n)
    {
        const double x = n * 2.5e-6 + n * 1.0e-13; // [0, 1], the range of a phase
        double s, c;
        sinCosCycle (x, s, c);
        worst = std::max (worst, std::fabs (s - std::sin (2.0 * pi * x)));
        // The cosine is checked as the sine a quarter turn later.
        worst = std::max (worst, std::fabs (c - std::sin (2.0 * pi * (x + 0.25))));
        // The sine must equal sinCycle to the last bit, not just closely, so the two functions can
        // replace each other without changing a result.
        ASSERT_EQ (s, sinCycle (x)) << x;
    }
    // The reference itself rounds x + 0.25 and 2 pi (x + 0.25): up to 1.5e-15 near x = 1.
    EXPECT_LT (worst, 2.0e-15);
    for (double x : { 0.0, 0.25, 0.5, 0.75 })
    {
        double s, c;
        sinCosCycle (x, s, c);
        EXPECT_EQ (s, sinCycle (x));
        EXPECT_EQ (c, sinCycle (x + 0.25));
    }
}

TEST (TimePrimitives, PhaseSineFollowsTheAccumulator)
{
    struct Case
    {
        double hz, rate;
    };
    const Case cases[] = { { 0.19, 48000.0 }, { 0.19, 8000.0 }, { 7.3, 44100.0 }, { 1234.5, 96000.0 } };
    for (const Case& c : cases)
    {
        // At 0.19 Hz and 48 kHz the 500000 frames cover only about two cycles, so the cases range
        // from a very small step per frame to many turns.
        const double step = c.hz / c.rate;
        PhaseSine lfo;
        // reset takes the step per frame and anchor the starting phase. From then on, advance is
        // called once per frame with the phase already moved and wrapped.
        lfo.reset (step);
        double phase = 0.0;
        lfo.anchor (phase);
        double worst = 0.0;
        for (int n = 1; n <= 500000; ++n)
        {
            phase += step;
            phase -= floorOf (phase);
            lfo.advance (phase);
            double s, co;
            sinCosCycle (phase, s, co);
            worst = std::max (worst, std::max (std::fabs (lfo.sine - s), std::fabs (lfo.cosine - co)));
            // The count runs from the anchor, so the 64th advance and each multiple of it must
            // match the direct evaluation exactly. In between, a drift below 1e-13 is allowed.
            if (n % 64 == 0)
            {
                // Re-anchored: exactly the direct evaluation.
                ASSERT_EQ (lfo.sine, s) << n;
                ASSERT_EQ (lfo.cosine, co) << n;
            }
        }
        EXPECT_LT (worst, 1e-13) << c.hz << " Hz at " << c.rate;
    }
}

TEST (TimePrimitives, ExponentialsMatchLibm)
{
    double worstExp = 0.0;
    double worstTen = 0.0;
    for (int n = 0; n <= 1000000; ++n)
    {
        const double x = -30.0 + 6.0e-5 * n + 1.0e-11 * n;
        worstExp = std::max (worstExp, std::fabs (exponential (x) - std::exp (x)) / std::exp (x));
        const double y = -6.0 + 1.2e-5 * n + 1.0e-11 * n;
        worstTen = std::max (worstTen, std::fabs (tenToThe (y) - std::pow (10.0, y)) / std::pow (10.0, y));
    }
    // The bound lies just above 2^-52 = 2.22e-16, the largest relative size of one unit in the
    // last place of a double.
    EXPECT_LT (worstExp, 2.3e-16);
    EXPECT_LT (worstTen, 2.3e-16);
    EXPECT_EQ (exponential (0.0), 1.0);
    EXPECT_EQ (tenToThe (0.0), 1.0);
    EXPECT_EQ (tenToThe (2.0), 100.0);
    // The two exponents give the same value, where std::pow would tell them apart: 0 by underflow
    // against 1e-300.
    EXPECT_EQ (tenToThe (-1000.0), tenToThe (-300.0));
}

TEST (TimePrimitives, CoefficientsRoundLikeLibm)
{
    // Decay gains and one-pole coefficients are float: the inline exponentials must round to
    // the same float as std::pow and std::exp. Every 97th float of the catalog ranges.
    const double pi = 3.14159265358979323846;
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        // A last-bit difference in double usually disappears on rounding to float, except next to
        // the midpoint of two floats. Hence the dense sweep, counting mismatches so that each rate
        // reports one total.
        int differing = 0;
        for (float T = 0.15f; T <= 12.0f; T = std::nextafter (T + T * 97.0f * 5.96e-8f, 13.0f))
            for (double path : { 0.079 * fs + 0.029 * fs, 0.093 * fs + 0.029 * fs, 0.023 * fs })
                if (decayGain (path, T, fs) != static_cast<float> (std::min (std::pow (10.0, -3.0 * path / (T * fs)), 0.9995)))
                    ++differing;
        for (float f = 500.0f; f <= 18000.0f; f = std::nextafter (f + f * 97.0f * 5.96e-8f, 2e4f))
            if (onePoleCoefficient (f, fs) != static_cast<float> (1.0 - std::exp (-2.0 * pi * std::min (0.45 * fs, static_cast<double> (f)) / fs)))
                ++differing;
        EXPECT_EQ (differing, 0) << fs;
    }
}

TEST (TimePrimitives, NoiseGenerator)
{
    NoiseGenerator noise;
    EXPECT_EQ (noise.state, 1u);
    // state = 1664525 + 1013904223; value = (state >> 8) 2^-23 - 1.
    EXPECT_EQ (noise.next(), static_cast<float> (1015568748u >> 8) * 1.1920929e-07f - 1.0f);
    EXPECT_EQ (noise.state, 1015568748u);
    EXPECT_EQ (noise.next(), static_cast<float> ((1015568748u * 1664525u + 1013904223u) >> 8) * 1.1920929e-07f - 1.0f);
    float lo = 1.0f;
    float hi = -1.0f;
    for (int n = 0; n < 200000; ++n)
    {
        const float v = noise.next();
        lo = std::min (lo, v);
        hi = std::max (hi, v);
    }
    EXPECT_GE (lo, -1.0f);
    EXPECT_LT (hi, 1.0f);
    EXPECT_LT (lo, -0.999f);
    EXPECT_GT (hi, 0.999f);
    noise.reset();
    EXPECT_EQ (noise.state, 1u);

    // A skip of n draws leaves the state n draws leave, across the 2^32 wrap and for none.
    for (uint64_t count : { 0ull, 1ull, 2ull, 3ull, 1000ull, 65537ull, 4294967297ull })
    {
        NoiseGenerator drawn, skipped;
        drawn.state = skipped.state = 0x9e3779b9u;
        for (uint64_t n = 0; n < count % 4294967296ull; ++n)
            drawn.next();
        skipped.skip (count);
        EXPECT_EQ (skipped.state, drawn.state) << count;
    }
}

TEST (TimePrimitives, SoftClipper)
{
    for (float x : { 0.0f, 0.1f, -0.5f, 1.0f, 3.0f, -20.0f })
        EXPECT_EQ (softClip (x), static_cast<float> (std::tanh (static_cast<double> (x)))) << x;
    // Driven by k: tanh (x k) / k, unity small-signal gain and a ceiling of 1 / k.
    EXPECT_EQ (softClip (1.0f, 5.0f), static_cast<float> (std::tanh (5.0)) / 5.0f);
    // tanh (500) rounds to 1, leaving the ceiling 1 / 5.
    EXPECT_EQ (softClip (100.0f, 5.0f), 0.2f);
    EXPECT_NEAR (softClip (1e-4f, 5.0f), 1e-4f, 1e-4f * 1e-6f);
}

TEST (TimePrimitives, WidthStage)
{
    struct Case
    {
        float a, b, width, left, right;
    };
    // The stage scales half the difference and keeps the mean. In the last row the mean is 0.25
    // and the half difference -0.5, so width 0.5 gives 0.25 - 0.25 = 0 and 0.25 + 0.25 = 0.5.
    const Case cases[] = {
        { 1.0f, 0.5f, 1.0f, 1.0f, 0.5f },    // unchanged
        { 1.0f, 0.5f, 0.0f, 0.75f, 0.75f },  // mono
        { 1.0f, 0.5f, 2.0f, 1.25f, 0.25f },  // side doubled
        { -0.25f, 0.75f, 0.5f, 0.0f, 0.5f },
    };
    for (const Case& c : cases)
    {
        float a = c.a;
        float b = c.b;
        widthStage (a, b, c.width);
        EXPECT_EQ (a, c.left);
        EXPECT_EQ (b, c.right);
    }
}

TEST (TimePrimitives, Balance)
{
    struct Case
    {
        float b, left, right;
    };
    // A positive balance scales only the left channel by 1 - b (0.8 x 0.75 = 0.6), a negative one
    // only the right by 1 + b. Neither side is ever raised.
    const Case cases[] = { { 0.0f, 0.8f, -0.4f }, { 0.25f, 0.6f, -0.4f }, { 1.0f, 0.0f, -0.4f }, { -0.5f, 0.8f, -0.2f }, { -1.0f, 0.8f, 0.0f } };
    for (const Case& c : cases)
    {
        float left = 0.8f;
        float right = -0.4f;
        balance (left, right, c.b);
        EXPECT_EQ (left, c.left) << c.b;
        EXPECT_EQ (right, c.right) << c.b;
    }
}

TEST (TimePrimitives, DecibelGainInSinglePrecision)
{
    EXPECT_EQ (decibelGain (0.0f), 1.0f);
    EXPECT_EQ (decibelGain (20.0f), 10.0f);
    // The expected value uses the float overload of std::pow with a float product, because a
    // double calculation could round to a different float.
    EXPECT_EQ (decibelGain (-6.0f), std::pow (10.0f, 0.05f * -6.0f));
    EXPECT_NEAR (decibelGain (-6.0f), 0.501187f, 1e-6f);
    EXPECT_NEAR (decibelGain (12.0f), 3.981072f, 1e-5f);
}

TEST (TimePrimitives, ParameterMemoComparesBits)
{
    ParameterMemo memo;
    // The first call reports a change whatever the value, as nothing has been seen yet. A call
    // that returns true also stores its value, so repeating it returns false.
    EXPECT_TRUE (memo.changed (2.5f));
    EXPECT_FALSE (memo.changed (2.5f));
    EXPECT_TRUE (memo.changed (std::nextafter (2.5f, 3.0f)));
    EXPECT_TRUE (memo.changed (0.0f));
    // 0.0 and -0.0 compare equal as floats but differ in the sign bit, so this counts as a change.
    EXPECT_TRUE (memo.changed (-0.0f));
    EXPECT_FALSE (memo.changed (-0.0f));
    memo.reset();
    // The same -0.0 was the last value seen, so true here shows that reset forgets it.
    EXPECT_TRUE (memo.changed (-0.0f));
}

// Many steps of a phase at once, and an LFO advanced over them, against the steps one by one:
// the same bits, from starts in every binade (just after a wrap too), at the plate's 0.19 Hz
// step at several rates and at steps that fall half-way between two ulps of their binade.
TEST (PhaseSteps, ManyStepsAtOnceAreTheStepsOneByOne)
{
    uint32_t seed = 3u;
    const auto unit = [&seed] { seed = seed * 1664525u + 1013904223u; return (double) (seed >> 8) / 16777216.0; };
    std::vector<double> steps;
    for (double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 384000.0 })
        steps.push_back (0.19 / rate);
    steps.push_back (std::ldexp (3.0, -54));   // 1.5 ulps of [0.5, 1)
    steps.push_back (std::ldexp (1.0, -60));   // rounds away above 1/128
    steps.push_back (0.37);
    for (double step : steps)
        for (int trial = 0; trial < 40; ++trial)
        {
            const double start = trial % 4 == 0 ? std::ldexp (unit(), -(trial % 30)) : unit();
            const int64_t count = 1 + (int64_t) (unit() * (trial % 3 == 0 ? 300000.0 : 700.0));
            double byOne = start;
            tevsuite::PhaseSine oneByOne, atOnce;
            oneByOne.reset (step);
            atOnce.reset (step);
            oneByOne.anchor (start);
            atOnce.anchor (start);
            std::vector<double> phases;
            for (int64_t j = 0; j < count; ++j)
            {
                byOne += step;
                if (byOne >= 1.0)
                    byOne -= 1.0;
                phases.push_back (byOne);
                oneByOne.advance (byOne);
            }
            ASSERT_EQ (std::bit_cast<uint64_t> (tevsuite::phaseAfterSteps (start, step, count)), std::bit_cast<uint64_t> (byOne))
                << "step " << step << " from " << start << ", " << count << " steps";
            int asked = 0;
            atOnce.advanceOver (count, [&] (int64_t j) { ++asked; return phases[(size_t) j]; });
            EXPECT_LE (asked, 1);
            ASSERT_EQ (std::bit_cast<uint64_t> (atOnce.sine), std::bit_cast<uint64_t> (oneByOne.sine)) << count;
            ASSERT_EQ (std::bit_cast<uint64_t> (atOnce.cosine), std::bit_cast<uint64_t> (oneByOne.cosine)) << count;
            // And on from there, one by one: the countdown to the next anchor agrees too.
            for (int j = 0; j < 70; ++j)
            {
                byOne += step;
                if (byOne >= 1.0)
                    byOne -= 1.0;
                oneByOne.advance (byOne);
                atOnce.advance (byOne);
            }
            ASSERT_EQ (std::bit_cast<uint64_t> (atOnce.sine), std::bit_cast<uint64_t> (oneByOne.sine)) << count;
        }
}

// A phase in radians wraps at 2 pi (the vowel filter's LFO): the same steps at once as one by one.
TEST (PhaseSteps, WrapAtTwoPi)
{
    uint32_t seed = 9u;
    const auto unit = [&seed] { seed = seed * 1664525u + 1013904223u; return (double) (seed >> 8) / 16777216.0; };
    const double twoPi = tevsuite::kTwoPi;
    for (double step : { twoPi * 0.4 / 48000.0, twoPi * 8.0 / 8000.0, twoPi * 0.01 / 384000.0, 3.0 })
        for (int trial = 0; trial < 30; ++trial)
        {
            const double start = trial % 5 == 0 ? 0.0 : unit() * twoPi;
            const int64_t count = 1 + (int64_t) (unit() * (trial % 3 == 0 ? 400000.0 : 900.0));
            double byOne = start;
            for (int64_t j = 0; j < count; ++j)
            {
                byOne += step;
                if (byOne >= twoPi)
                    byOne -= twoPi;
            }
            ASSERT_EQ (std::bit_cast<uint64_t> (tevsuite::phaseAfterSteps (start, step, count, twoPi)), std::bit_cast<uint64_t> (byOne))
                << "step " << step << " from " << start << ", " << count << " steps";
        }
}

// A phase that runs backwards (the doubler's upper voice): the same steps at once as one by one,
// from phases near 0 and across many wraps.
TEST (PhaseSteps, BackwardsAtOnceAreTheStepsOneByOne)
{
    uint32_t seed = 21u;
    const auto unit = [&seed] { seed = seed * 1664525u + 1013904223u; return (double) (seed >> 8) / 16777216.0; };
    for (double step : { (1.0 - std::pow (2.0, 9.0 / 1200.0)) / 1680.0, (1.0 - std::pow (2.0, 30.0 / 1200.0)) / 480.0,
                         (1.0 - std::pow (2.0, 1.0 / 1200.0)) / 30720.0, -std::ldexp (3.0, -54), -std::ldexp (1.0, -60), -0.37 })
    {
        ASSERT_LT (step, 0.0);
        for (int trial = 0; trial < 40; ++trial)
        {
            const double start = trial % 5 == 0 ? 0.0 : trial % 4 == 0 ? std::ldexp (unit(), -(trial % 30)) : unit();
            const int64_t count = 1 + (int64_t) (unit() * (trial % 3 == 0 ? 400000.0 : 900.0));
            double byOne = start;
            for (int64_t j = 0; j < count; ++j)
            {
                byOne += step;
                byOne -= tevsuite::floorOf (byOne);
            }
            ASSERT_EQ (std::bit_cast<uint64_t> (tevsuite::phaseAfterSteps (start, step, count)), std::bit_cast<uint64_t> (byOne))
                << "step " << step << " from " << start << ", " << count << " steps";
        }
    }
}
