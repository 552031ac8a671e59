// Reverbs 31 (chamber), 33 (waveguides), 34 (room), 35 (comb bank) and 40 (pitch-fed reverb):
// first arrivals through each structure, the room's early taps and tank apart, the pitch-fed
// reverb against the chamber, the waveguide clipper, tail slopes, and the straightforward
// evaluation.

#include "family_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tevsuite::TimeEngine;
using namespace timetest;

namespace
{
constexpr double kPi = 3.14159265358979323846;

double coefficientOf (double corner, double rate)
{
    return static_cast<float> (1.0 - std::exp (-2.0 * kPi * std::min (0.45 * rate, corner) / rate));
}
} // namespace

TEST (TimeReverbs, MatchStraightforwardEvaluation)
{
    expectMatchesReference ({
        { 31, 48000.0, 3.0, Motion::fixed, defaultsOf (31) },
        { 31, 44100.0, 4.0, Motion::gliding, defaultsOf (31) },
        { 31, 96000.0, 2.0, Motion::stepped, defaultsOf (31) },
        { 33, 48000.0, 3.0, Motion::fixed, defaultsOf (33) },
        { 33, 44100.0, 4.0, Motion::gliding, defaultsOf (33) },
        { 33, 8000.0, 6.0, Motion::stepped, defaultsOf (33) },
        { 34, 48000.0, 3.0, Motion::fixed, defaultsOf (34) },
        { 34, 44100.0, 4.0, Motion::gliding, defaultsOf (34) },
        { 34, 192000.0, 1.0, Motion::stepped, defaultsOf (34) },
        { 35, 48000.0, 3.0, Motion::fixed, defaultsOf (35) },
        { 35, 44100.0, 4.0, Motion::gliding, defaultsOf (35) },
        { 35, 96000.0, 2.0, Motion::stepped, defaultsOf (35) },
        { 40, 48000.0, 3.0, Motion::fixed, defaultsOf (40) },
        { 40, 44100.0, 4.0, Motion::gliding, defaultsOf (40) },
        { 40, 48000.0, 4.0, Motion::stepped, defaultsOf (40) },
    });
}

// An impulse on the left passes the input diffuser (its immediate output is -g) into every even
// network line as 0.3 (-g); the first line returns it after L0 samples through its damping
// low-pass, and the left output is 0.4 times that until the third line (the next even one)
// arrives. The right output stays silent until the matrix has fed the odd lines.
TEST (TimeReverbs, NetworkFirstTankRead)
{
    struct Case
    {
        int productId;
        double rate;
        Params params;
        double firstMs, thirdMs, secondMs;
        float size, diffusion;
        double damping;
    };
    const Case cases[] = {
        { 31, 48000.0, paramsOf (31, { { "size", 1.0f }, { "predelay", 0.0f }, { "mix", 1.0f } }), 23.0, 42.42, 32.71, 1.0, 0.65, 6500.0 },
        { 31, 48000.0, paramsOf (31, { { "size", 2.0f }, { "predelay", 0.0f }, { "diffusion", 0.8f }, { "damping", 18000.0f }, { "mix", 1.0f } }), 23.0, 42.42, 32.71, 2.0, 0.8, 18000.0 },
        { 31, 44100.0, paramsOf (31, { { "size", 0.4f }, { "predelay", 0.0f }, { "diffusion", 0.3f }, { "damping", 500.0f }, { "mix", 1.0f } }), 23.0, 42.42, 32.71, 0.4, 0.3, 500.0 },
        { 40, 48000.0, paramsOf (40, { { "size", 1.0f }, { "feedback", 0.0f }, { "mix", 1.0f } }), 23.0, 42.42, 32.71, 1.0, 0.65, 6500.0 },
        { 40, 44100.0, paramsOf (40, { { "size", 1.37f }, { "feedback", 0.8f }, { "damping", 9000.0f }, { "mix", 1.0f } }), 23.0, 42.42, 32.71, 1.37, 0.65, 9000.0 },
        { 34, 48000.0, paramsOf (34, { { "size", 1.0f }, { "predelay", 0.0f }, { "earlylate", 1.0f }, { "mix", 1.0f } }), 11.0, 24.66, 17.83, 1.0, 0.65, 6500.0 },
        { 34, 96000.0, paramsOf (34, { { "size", 1.9f }, { "predelay", 0.0f }, { "earlylate", 1.0f }, { "damping", 2000.0f }, { "mix", 1.0f } }), 11.0, 24.66, 17.83, 1.9, 0.65, 2000.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "model " << c.productId << " size " << c.size << " at " << c.rate);
        const double L0 = (c.firstMs * c.size) * 0.001 * c.rate;
        const double L2 = (c.thirdMs * c.size) * 0.001 * c.rate;
        const double L1 = (c.secondMs * c.size) * 0.001 * c.rate;
        // Until the third line or the diffuser's delayed output (3.7 ms later) arrives.
        const int frames = static_cast<int> (std::floor (std::min (L2, L0 + 0.0037 * c.rate))) - 1;
        const Stereo out = impulseOf (c.productId, c.rate, c.params, frames, 1.0f, 0.0f);
        const double written = 0.3 * -c.diffusion;
        const double coefficient = coefficientOf (c.damping, c.rate);
        double state = 0.0;
        for (int n = 0; n < frames; ++n)
        {
            state += (readWeight (n, L0) * written - state) * coefficient;
            ASSERT_NEAR (out.left[static_cast<std::size_t> (n)], 0.4 * state, 2e-7) << "frame " << n;
            if (n < static_cast<int> (L0 + L1) - 1)
            {
                ASSERT_EQ (out.right[static_cast<std::size_t> (n)], 0.0f) << "frame " << n;
            }
            if (n < static_cast<int> (L0) - 1)
            {
                ASSERT_EQ (out.left[static_cast<std::size_t> (n)], 0.0f) << "frame " << n;
            }
        }
        EXPECT_GT (std::fabs (out.left[static_cast<std::size_t> (std::ceil (L0))]), 0.1 * 0.4 * coefficient * std::fabs (written));
    }
}

// At "earlylate" 0 the room outputs its six early taps alone: tap A of k reads line k mod 2
// into the left output at (3.1 + 4.7 k) ms, tap B reads the other line into the right output at
// (3.1 + 4.7 k + 1.7) ms, all times the size plus the predelay; gains 0.24 - 0.025 k. The tank,
// the decay and the damping play no part.
TEST (TimeReverbs, RoomEarlyTapsAlone)
{
    struct Case
    {
        double rate;
        float size, predelay;
    };
    const Case cases[] = { { 48000.0, 1.0f, 0.0f }, { 48000.0, 2.0f, 0.0f }, { 44100.0, 0.3f, 15.0f }, { 96000.0, 1.5f, 200.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "size " << c.size << " predelay " << c.predelay << " at " << c.rate);
        for (int line : { 0, 1 })
        {
            const Params p = paramsOf (34, { { "size", c.size }, { "predelay", c.predelay }, { "earlylate", 0.0f }, { "mix", 1.0f } });
            const int frames = static_cast<int> (((28.3 * c.size) + c.predelay) * 0.001 * c.rate) + 40;
            const Stereo out = impulseOf (34, c.rate, p, frames, line == 0 ? 1.0f : 0.0f, line == 1 ? 1.0f : 0.0f);
            for (int n = 0; n < frames; ++n)
            {
                double expectL = 0.0, expectR = 0.0;
                for (int k = 0; k < 6; ++k)
                {
                    const double t = 3.1 + 4.7 * k;
                    const double gain = 0.24f - 0.025f * static_cast<float> (k);
                    if (k % 2 == line)
                        expectL += gain * readWeight (n, ((t + 0.0) * c.size + c.predelay) * 0.001 * c.rate, true);
                    if ((k + 1) % 2 == line)
                        expectR += gain * readWeight (n, ((t + 1.7) * c.size + c.predelay) * 0.001 * c.rate, true);
                }
                ASSERT_NEAR (out.left[static_cast<std::size_t> (n)], expectL, 2e-7) << "line " << line << " frame " << n;
                ASSERT_NEAR (out.right[static_cast<std::size_t> (n)], expectR, 2e-7) << "line " << line << " frame " << n;
            }
        }
    }

    // First taps at size 1, predelay 0, 48 kHz: left at 3.1 ms (148.8 samples), right at 4.8 ms
    // from an impulse on the right (230.4 samples).
    const Params p = paramsOf (34, { { "predelay", 0.0f }, { "earlylate", 0.0f }, { "mix", 1.0f } });
    const Stereo left = impulseOf (34, 48000.0, p, 300, 1.0f, 0.0f);
    EXPECT_EQ (left.left[146], 0.0f);
    EXPECT_NEAR (left.left[147], 0.24 * 0.2, 1e-7);
    EXPECT_NEAR (left.left[148], 0.24 * 0.8, 1e-7);
    const Stereo right = impulseOf (34, 48000.0, p, 300, 0.0f, 1.0f);
    EXPECT_EQ (right.right[228], 0.0f);
    EXPECT_NEAR (right.right[229], 0.24 * 0.6, 1e-7);
    EXPECT_NEAR (right.right[230], 0.24 * 0.4, 1e-7);

    // Decay and damping act on the tank only.
    const std::vector<float> inL = noiseOf (30000, 3u), inR = noiseOf (30000, 4u);
    const Stereo a = renderModel (34, 48000.0, paramsOf (34, { { "earlylate", 0.0f }, { "decay", 0.15f }, { "damping", 500.0f } }), inL, inR);
    const Stereo b = renderModel (34, 48000.0, paramsOf (34, { { "earlylate", 0.0f }, { "decay", 12.0f }, { "damping", 18000.0f } }), inL, inR);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

// The balance is linear: halfway is the mean of the taps alone and the tank alone.
TEST (TimeReverbs, RoomBalanceBlendsTapsAndTank)
{
    const std::vector<float> inL = noiseOf (20000, 8u), inR = noiseOf (20000, 9u);
    auto render = [&] (float e) { return renderModel (34, 48000.0, paramsOf (34, { { "earlylate", e }, { "mix", 1.0f } }), inL, inR); };
    const Stereo taps = render (0.0f), tank = render (1.0f), half = render (0.5f), quarter = render (0.25f);
    for (std::size_t n = 0; n < inL.size(); ++n)
    {
        ASSERT_NEAR (half.left[n], 0.5f * (taps.left[n] + tank.left[n]), 2e-6f) << n;
        ASSERT_NEAR (half.right[n], 0.5f * (taps.right[n] + tank.right[n]), 2e-6f) << n;
        ASSERT_NEAR (quarter.left[n], 0.75f * taps.left[n] + 0.25f * tank.left[n], 2e-6f) << n;
    }
}

// Without shimmer feedback the pitch-fed reverb is the chamber's network with diffusion 0.65
// and no predelay, bit for bit, whatever the shift.
TEST (TimeReverbs, ShimmerWithoutFeedbackIsTheChamberNetwork)
{
    struct Case
    {
        double rate;
        float size, decay, damping, width, shift;
    };
    const Case cases[] = {
        { 48000.0, 1.0f, 2.5f, 6500.0f, 1.0f, 12.0f },   { 48000.0, 2.0f, 12.0f, 18000.0f, 2.0f, -12.0f },
        { 44100.0, 0.5f, 0.15f, 500.0f, 0.0f, 0.0f },    { 96000.0, 1.3f, 5.0f, 3000.0f, 0.7f, 7.0f },
    };
    for (const Case& c : cases)
    {
        const Params shimmer = paramsOf (40, { { "shift", c.shift }, { "decay", c.decay }, { "feedback", 0.0f }, { "damping", c.damping },
                                               { "size", c.size }, { "width", c.width }, { "mix", 0.8f } });
        const Params chamber = paramsOf (31, { { "size", c.size }, { "decay", c.decay }, { "predelay", 0.0f }, { "damping", c.damping },
                                               { "diffusion", 0.65f }, { "width", c.width }, { "mix", 0.8f } });
        const int frames = static_cast<int> (c.rate * 1.5);
        const std::vector<float> inL = noiseOf (frames, 21u), inR = noiseOf (frames, 22u);
        const Stereo a = renderModel (40, c.rate, shimmer, inL, inR);
        const Stereo b = renderModel (31, c.rate, chamber, inL, inR);
        EXPECT_EQ (a.left, b.left) << "size " << c.size << " at " << c.rate;
        EXPECT_EQ (a.right, b.right) << "size " << c.size << " at " << c.rate;
    }
    // With feedback the shifted signal enters the network.
    const std::vector<float> inL = noiseOf (48000, 21u), inR = noiseOf (48000, 22u);
    const Stereo a = renderModel (40, 48000.0, paramsOf (40, { { "feedback", 0.45f } }), inL, inR);
    const Stereo b = renderModel (31, 48000.0, paramsOf (31, { { "predelay", 0.0f }, { "diffusion", 0.65f } }), inL, inR);
    EXPECT_NE (a.left, b.left);
}

// The shifter's phase moves by (1 - 2^(shift / 12)) / (0.06 fs) per frame and wraps into
// [0, 1); at shift 0 it stays at 0, so the shifted signal is the 32 ms tap alone.
TEST (TimeReverbs, ShimmerPhase)
{
    for (double rate : { 44100.0, 48000.0 })
        for (float shift : { -12.0f, -5.0f, 0.0f, 7.0f, 12.0f })
        {
            TimeEngine engine (40);
            engine.prepare (rate);
            const Params p = paramsOf (40, { { "shift", shift } });
            const double step = (1.0 - std::pow (2.0, shift / 12.0)) / (0.06 * rate);
            double expected = 0.0;
            TestNoise noise;
            for (int n = 0; n < 20000; ++n)
            {
                float l = noise.next(), r = noise.next();
                engine.processFrame (l, r, p.data());
                expected += step;
                expected -= std::floor (expected);
                ASSERT_EQ (engine.voicePhaseOf (0), expected) << "shift " << shift << " frame " << n;
            }
            if (shift == 0.0f)
            {
                EXPECT_EQ (engine.voicePhaseOf (0), 0.0);
            }
        }
}

// At 100 kHz every waveguide delay is a whole number of samples. With dispersion 0 each all-pass
// is a pure delay, so an impulse of height a enters each loop as v = tanh (0.3 a drive) / drive,
// goes round the four sections (242, 320 and 398 samples) and the loop (3100, 4400 and 5700) and
// appears once per loop in the output matrix; the first loop's second pass comes back through
// its damping and decay gain.
TEST (TimeReverbs, WaveguideImpulseAtWholeSampleDelays)
{
    struct Case
    {
        float height, drive, decay, tone;
        bool fromLeft;
    };
    const Case cases[] = { { 1.0f, 1.0f, 2.5f, 4500.0f, true }, { 0.5f, 3.0f, 12.0f, 12000.0f, false }, { 3.0f, 5.0f, 0.15f, 500.0f, true } };
    const double fs = 100000.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "height " << c.height << " drive " << c.drive);
        const Params p = paramsOf (33, { { "tension", 0.5f }, { "decay", c.decay }, { "tone", c.tone }, { "dispersion", 0.0f }, { "drive", c.drive }, { "mix", 1.0f } });
        const Stereo out = impulseOf (33, fs, p, 6700, c.fromLeft ? c.height : 0.0f, c.fromLeft ? 0.0f : c.height);
        const double v = std::tanh (static_cast<double> ((c.height * 0.3f) * c.drive)) / c.drive;
        struct Arrival
        {
            int frame;
            double left, right;
        };
        const Arrival arrivals[] = { { 3342, 0.5 * v, -0.25 * v }, { 4720, -0.25 * v, 0.5 * v }, { 6098, 0.5 * v, 0.5 * v } };
        for (int n = 0; n < 6684; ++n)
        {
            double l = 0.0, r = 0.0;
            for (const Arrival& a : arrivals)
                if (a.frame == n)
                    l = a.left, r = a.right;
            ASSERT_NEAR (out.left[static_cast<std::size_t> (n)], l, 1e-7 + std::fabs (l) * 1e-6) << "frame " << n;
            ASSERT_NEAR (out.right[static_cast<std::size_t> (n)], r, 1e-7 + std::fabs (r) * 1e-6) << "frame " << n;
        }
        const double c0 = coefficientOf (c.tone, fs);
        const double g0 = static_cast<float> (std::pow (10.0, -3.0 * 3100.0 / (c.decay * fs)));
        const double second = std::tanh (c0 * v * g0 * c.drive) / c.drive;
        EXPECT_NEAR (out.left[6684], 0.5 * second, 1e-6 * std::fabs (second) + 1e-12);
    }
}

// At drive 5 the clipper holds the loop input within +-0.2: with dispersion 0 the lines carry
// nothing larger, so the output matrix stays within 0.5 + 0.25 + 0.5 times 0.2. At drive 1 small
// signals pass nearly linearly.
TEST (TimeReverbs, WaveguideClipper)
{
    const std::vector<float> loudL = noiseOf (96000, 31u, 50.0f), loudR = noiseOf (96000, 32u, 50.0f);
    const Stereo loud = renderModel (33, 48000.0, paramsOf (33, { { "dispersion", 0.0f }, { "drive", 5.0f }, { "decay", 12.0f }, { "mix", 1.0f } }), loudL, loudR);
    float peak = 0.0f;
    for (std::size_t n = 0; n < loudL.size(); ++n)
        peak = std::max (peak, std::max (std::fabs (loud.left[n]), std::fabs (loud.right[n])));
    EXPECT_LE (peak, 0.25f + 1e-6f);
    EXPECT_GT (peak, 0.2f);

    const std::vector<float> quietL = noiseOf (48000, 33u, 1e-3f), quietR = noiseOf (48000, 34u, 1e-3f);
    std::vector<float> louderL (quietL), louderR (quietR);
    for (std::size_t n = 0; n < quietL.size(); ++n)
        louderL[n] *= 10.0f, louderR[n] *= 10.0f;
    const Params linear = paramsOf (33, { { "drive", 1.0f }, { "mix", 1.0f } });
    const Stereo a = renderModel (33, 48000.0, linear, quietL, quietR);
    const Stereo b = renderModel (33, 48000.0, linear, louderL, louderR);
    float worst = 0.0f, biggest = 0.0f;
    for (std::size_t n = 0; n < quietL.size(); ++n)
    {
        worst = std::max (worst, std::fabs (b.left[n] - 10.0f * a.left[n]));
        biggest = std::max (biggest, std::fabs (b.left[n]));
    }
    EXPECT_LT (worst, biggest * 1e-3f);
}

// Without modulation each comb is a fixed delay of (41 + 7.91 k) ms times the size. An impulse on
// the left enters the even combs as 0.22, comes back after L0 unfiltered as 0.35 times that, and
// passes the two output all-passes, whose immediate outputs are -0.65 and -0.55 times their
// inputs; the right side likewise through comb 1 from an impulse on the right.
TEST (TimeReverbs, CombBankFirstArrivals)
{
    struct Case
    {
        double rate;
        float size, predelay;
    };
    const Case cases[] = { { 48000.0, 1.0f, 0.0f }, { 48000.0, 2.0f, 0.0f }, { 44100.0, 0.5f, 10.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "size " << c.size << " at " << c.rate);
        const Params p = paramsOf (35, { { "size", c.size }, { "modulation", 0.0f }, { "predelay", c.predelay }, { "mix", 1.0f } });
        const double shift = c.predelay < 0.001f ? 0.0 : c.predelay * 0.001 * c.rate;
        const double L0 = ((41.0) * c.size) * 0.001 * c.rate + shift;
        const double L1 = ((7.91 + 41.0) * c.size) * 0.001 * c.rate + shift;
        const double L2 = ((7.91 * 2 + 41.0) * c.size) * 0.001 * c.rate + shift;
        const int frames = static_cast<int> (L2) - 1;
        const double through = 0.22 * 0.35 * (0.65f * 0.55f);
        const Stereo left = impulseOf (35, c.rate, p, frames, 1.0f, 0.0f);
        const Stereo right = impulseOf (35, c.rate, p, frames, 0.0f, 1.0f);
        // The output all-passes add nothing else before the shorter of each pair returns.
        for (int n = 0; n < std::min (frames, static_cast<int> (L0 + 0.0043 * c.rate) - 2); ++n)
        {
            ASSERT_NEAR (left.left[static_cast<std::size_t> (n)], through * readWeight (n, L0), 1e-7) << "frame " << n;
            ASSERT_EQ (left.right[static_cast<std::size_t> (n)], 0.0f) << "frame " << n;
        }
        for (int n = 0; n < std::min (frames, static_cast<int> (L1 + 0.0053 * c.rate) - 2); ++n)
            ASSERT_NEAR (right.right[static_cast<std::size_t> (n)], through * readWeight (n, L1), 1e-7) << "frame " << n;
    }
}

// Each decay gain gives 60 dB over the decay time along its own loop; with the damping open the
// tail falls at about 60 / T dB per second.
TEST (TimeReverbs, DecayTimeSetsTheTailSlope)
{
    struct Case
    {
        int productId;
        Params params;
    };
    for (float decay : { 1.0f, 2.5f })
    {
        const Case cases[] = {
            { 31, paramsOf (31, { { "decay", decay }, { "damping", 18000.0f }, { "mix", 1.0f } }) },
            { 33, paramsOf (33, { { "decay", decay }, { "tone", 12000.0f }, { "dispersion", 0.0f }, { "mix", 1.0f } }) },
            { 34, paramsOf (34, { { "decay", decay }, { "damping", 18000.0f }, { "earlylate", 1.0f }, { "mix", 1.0f } }) },
            { 35, paramsOf (35, { { "decay", decay }, { "damping", 18000.0f }, { "mix", 1.0f } }) },
            { 40, paramsOf (40, { { "decay", decay }, { "damping", 18000.0f }, { "feedback", 0.0f }, { "mix", 1.0f } }) },
        };
        for (const Case& c : cases)
        {
            const double slope = measuredDecayDbPerSecond (c.productId, c.params, 48000.0, 0.2, 0.2 + decay * 0.5);
            EXPECT_NEAR (slope, 60.0 / decay, 0.15 * 60.0 / decay) << "model " << c.productId << " decay " << decay;
            RecordProperty ("dB per second, model " + std::to_string (c.productId) + " decay " + ::testing::PrintToString (decay),
                            ::testing::PrintToString (slope));
        }
    }
}

// After a loud burst the damping states of every reverb run down to exact zeros, never through
// denormals.
TEST (TimeReverbs, SilenceAfterABurstEndsInExactZeros)
{
    ScopedDenormalMode mode (false);
    for (int id : { 31, 33, 34, 35, 40 })
    {
        Params p = defaultsOf (id);
        TimeEngine engine (id);
        engine.prepare (48000.0);
        TestNoise noise;
        for (int n = 0; n < 24000; ++n)
        {
            float l = noise.next() * 10.0f, r = noise.next() * 10.0f;
            engine.processFrame (l, r, p.data());
        }
        int lastAudible = -1;
        const int frames = 60 * 48000;
        for (int n = 0; n < frames; ++n)
        {
            float l = 0.0f, r = 0.0f;
            engine.processFrame (l, r, p.data());
            if (l != 0.0f || r != 0.0f)
                lastAudible = n;
            if (n % 16 == 0)
                for (int s = 0; s < 8; ++s)
                {
                    const float f = engine.filterState (s);
                    ASSERT_TRUE (f == 0.0f || std::fabs (f) >= 1e-25f) << "model " << id << " state " << s << " frame " << n;
                }
        }
        EXPECT_LT (lastAudible, frames - 48000) << id;
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ (std::bit_cast<uint32_t> (engine.filterState (s)), 0u) << id << " state " << s;
    }
}
