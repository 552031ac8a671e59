// Lookahead limiter (9): the delay of exactly L samples, the gain before a spike, the window,
// the release, the mix against the delayed input and a ceiling that no output sample exceeds.

#include "tests/engines/dynamics/model_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace dynmodel;

namespace
{
// The ceiling as the engine takes it: powf (10, dB x 0.05).
float ceilingOf (float dB)
{
    return std::pow (10.0f, dB * 0.05f);
}

Signal impulseAt (long frame, float value)
{
    return [frame, value] (long n) { return n == frame ? value : 0.0f; };
}
} // namespace

TEST (RampartCap, ImpulseLeavesExactlyTheLatencyLate)
{
    struct Case
    {
        double rate;
        int latency;
    };
    for (const Case c : { Case { 44100.0, 441 }, Case { 48000.0, 480 }, Case { 96000.0, 960 }, Case { 8000.0, 80 }, Case { 22050.0, 221 } })
    {
        SCOPED_TRACE (c.rate);
        ModelRun run (9, c.rate, paramsOf (9, { { "ceiling", 0.0f } }));
        EXPECT_EQ (run.engine.latencySamples(), c.latency);
        const Output out = run.run (3 * c.latency, impulseAt (10, 0.5f));
        for (int n = 0; n < 3 * c.latency; ++n)
            ASSERT_EQ (out.left[(size_t) n], n == 10 + c.latency ? 0.5f : 0.0f) << n;
        EXPECT_EQ (*std::max_element (out.reduction.begin(), out.reduction.end()), 0.0f);
    }
}

TEST (RampartCap, UnityWhenNothingReachesTheCeiling)
{
    // Input 0 dB, ceiling 0 dB, a signal within full scale: the gain stays 1 and the output is
    // the input delayed by L.
    ModelRun run (9, 48000.0, paramsOf (9, { { "ceiling", 0.0f }, { "input", 0.0f } }));
    std::mt19937 random (4);
    std::uniform_real_distribution<float> level (-1.0f, 1.0f);
    std::vector<float> in (20000);
    for (float& x : in)
        x = level (random);
    const Output out = run.run ((long) in.size(), [&] (long n) { return in[(size_t) n]; });
    for (std::size_t n = 480; n < in.size(); ++n)
        ASSERT_EQ (out.left[n], in[n - 480]) << n;
    EXPECT_EQ (run.engine.gain(), 1.0f);
}

// Input +12 dB, ceiling -1 dB and one full-scale spike: the gain drops to 10^(-0.65) exactly w
// samples before the spike leaves (w from the lookahead) and recovers with the release time.
TEST (RampartCap, GainFallsToTenToTheMinus0p65BeforeASpike)
{
    struct Case
    {
        float lookaheadMs;
        long window;
    };
    const long spike = 1000;
    for (const Case c : { Case { 5.0f, 240 }, Case { 10.0f, 480 }, Case { 0.1f, 5 }, Case { 2.51f, 120 }, Case { 0.01f, 5 } })
    {
        SCOPED_TRACE (c.lookaheadMs);
        ModelRun run (9, 48000.0, paramsOf (9, { { "ceiling", -1.0f }, { "input", 12.0f }, { "lookahead", c.lookaheadMs }, { "release", 100.0f } }));
        const long leaves = spike + 480;
        std::vector<float> gains;
        const Output out = run.run (leaves + 4802, [&] (long n) {
            gains.push_back (run.engine.gain());
            return n == spike ? 1.0f : 0.0f;
        });
        // gains[n] is the gain after frame n - 1.
        const float floor = std::pow (10.0f, -0.65f);
        const auto gainAfter = [&] (long frame) { return gains[(size_t) frame + 1]; };
        EXPECT_EQ (gainAfter (leaves - c.window - 1), 1.0f);
        EXPECT_NEAR (gainAfter (leaves - c.window), floor, 1e-6f);
        EXPECT_NEAR (gainAfter (leaves), floor, 1e-6f);
        EXPECT_NEAR (out.reduction[(size_t) leaves], 13.0f, 1e-4f);
        // The spike leaves at the ceiling: 4 x 10^(-0.65) = 10^(-0.05).
        EXPECT_NEAR (out.left[(size_t) leaves], ceilingOf (-1.0f), 1e-6f);
        EXPECT_LE (out.left[(size_t) leaves], ceilingOf (-1.0f));
        // One release time after the spike has left, 1/e of the dip remains.
        EXPECT_NEAR (gainAfter (leaves + 4800), 1.0 - (1.0 - floor) * std::exp (-1.0), 2e-4);
    }
}

TEST (RampartCap, MixZeroGivesTheDelayedInputClippedAtTheCeiling)
{
    ModelRun run (9, 44100.0, paramsOf (9, { { "ceiling", -6.0f }, { "mix", 0.0f }, { "input", 24.0f } }));
    const Signal in = sine (1.5f, 220.0, 44100.0);
    const Output out = run.run (5000, in);
    const float c = ceilingOf (-6.0f);
    for (long n = 441; n < 5000; ++n)
        ASSERT_EQ (out.left[(size_t) n], std::clamp (in (n - 441), -c, c)) << n;
}

TEST (RampartCap, BeforePrepareOnlyClipsTheUndelayedInput)
{
    tevsuite::DynamicsEngine engine (9);
    EXPECT_EQ (engine.latencySamples(), 0);
    const Params p = paramsOf (9, { { "ceiling", -3.0f } });
    const float c = ceilingOf (-3.0f);
    for (float x : { 0.1f, 0.9f, -2.0f, 50.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        float l = x, r = -x;
        engine.processFrame (l, r, p.data());
        const float expected = std::isfinite (x) ? std::clamp (x, -c, c) : 0.0f;
        EXPECT_EQ (l, expected) << x;
        EXPECT_EQ (r, -expected) << x;
    }
    // Null parameters: the default ceiling of -1 dB.
    float l = 3.0f, r = -3.0f;
    engine.processFrame (l, r, nullptr);
    EXPECT_EQ (l, ceilingOf (-1.0f));
    EXPECT_EQ (r, -ceilingOf (-1.0f));
    EXPECT_EQ (engine.gainReduction(), 0.0f);
}

TEST (RampartCap, RatePreparedAgainResizesTheDelay)
{
    ModelRun run (9, 44100.0, paramsOf (9, { { "ceiling", 0.0f } }));
    run.run (1000, sine (0.5f, 100.0, 44100.0));
    run.engine.prepare (96000.0);
    EXPECT_EQ (run.engine.latencySamples(), 960);
    EXPECT_EQ (run.engine.delayRingSize(), 961u);
    EXPECT_EQ (run.engine.peakTreeSize(), 2048u);
    // History is gone: an impulse comes back alone, 960 frames later.
    run.clock = 0;
    const Output out = run.run (2000, impulseAt (0, 0.25f));
    for (int n = 0; n < 2000; ++n)
        ASSERT_EQ (out.left[(size_t) n], n == 960 ? 0.25f : 0.0f) << n;
}

// Random loud material at several rates, mixes and ceilings, with every parameter jumping
// every frame: no output sample ever exceeds the ceiling the frame used.
TEST (RampartCap, NoOutputAboveTheCeilingWithParametersJumping)
{
    std::mt19937 random (21);
    tev::ModelDescriptor d {};
    tev::describeDynamicsModel (9, d);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (double rate : { 8000.0, 44100.0, 48000.0, 192000.0 })
    {
        tevsuite::DynamicsEngine engine (9);
        engine.prepare (rate);
        Params p = paramsOf (9);
        float level = 1.0f;
        for (long n = 0; n < 60000; ++n)
        {
            if (n % 977 == 0)
                level = std::pow (10.0f, unit (random) * 3.0f - 1.0f); // -20 to +40 dBFS
            for (int k = 0; k < d.parameterCount; ++k)
                if (unit (random) < 0.3f)
                    p[(size_t) k] = d.parameters[k].minimum + unit (random) * (d.parameters[k].maximum - d.parameters[k].minimum);
            float l = (unit (random) * 2.0f - 1.0f) * level;
            float r = n % 5000 == 17 ? level * 4.0f : (unit (random) * 2.0f - 1.0f) * level;
            engine.processFrame (l, r, p.data());
            const float c = ceilingOf (p[0]);
            ASSERT_LE (std::fabs (l), c) << "rate " << rate << ", frame " << n;
            ASSERT_LE (std::fabs (r), c) << "rate " << rate << ", frame " << n;
        }
    }
}

// Hostile hosts: NaN, infinite and out-of-range parameters and samples every frame, the rate
// changing between blocks (NaN, 0 and 7999 Hz prepare for 44.1 kHz), frames before any prepare:
// every output sample stays within the ceiling the engine works with (a non-finite ceiling is
// the default -1 dB, others are clamped into -18..0 dB).
TEST (RampartCap, CeilingHoldsForHostileParametersInputAndRates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float wild[] = { nan, inf, -inf, 1e30f, -1e30f, 40.0f, -40.0f, 1e-42f };
    const float samples[] = { nan, inf, -inf, 3e38f, -3e38f, 1e-42f };
    tev::ModelDescriptor d {};
    tev::describeDynamicsModel (9, d);
    std::mt19937 random (99);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    tevsuite::DynamicsEngine engine (9);
    const double rates[] = { 48000.0, std::numeric_limits<double>::quiet_NaN(), 192000.0, 0.0, 8000.0, 7999.0, 96000.0 };
    for (int block = -1; block < (int) std::size (rates); ++block)
    {
        if (block >= 0) // block -1 runs before any prepare
            engine.prepare (rates[block]);
        for (int n = 0; n < 20000; ++n)
        {
            Params p {};
            for (int k = 0; k < d.parameterCount; ++k)
                p[(size_t) k] = unit (random) < 0.2f ? wild[(int) (unit (random) * 7.99f)]
                                                     : d.parameters[k].minimum + unit (random) * (d.parameters[k].maximum - d.parameters[k].minimum);
            float l = (unit (random) * 2.0f - 1.0f) * 20.0f;
            float r = unit (random) < 0.01f ? samples[(int) (unit (random) * 5.99f)] : (unit (random) * 2.0f - 1.0f) * 20.0f;
            engine.processFrame (l, r, p.data());
            const float ceilingDb = std::isfinite (p[0]) ? std::clamp (p[0], -18.0f, 0.0f) : -1.0f;
            ASSERT_LE (std::fabs (l), ceilingOf (ceilingDb)) << "block " << block << ", frame " << n;
            ASSERT_LE (std::fabs (r), ceilingOf (ceilingDb)) << "block " << block << ", frame " << n;
            ASSERT_TRUE (std::isfinite (engine.gainReduction()) && engine.gainReduction() >= 0.0f);
        }
    }
    EXPECT_EQ (engine.latencySamples(), 960);
}
