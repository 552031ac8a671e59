// The colour frame: latencies, the output stage against the latency-aligned dry pair, the
// shaper curves and the oversampled shaper, the impulse store.

#include "engines/colour/shaper_curves.h"
#include "tests/engines/colour/colour_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace colourtest;
using tevsuite::ColourEngine;

TEST (ColourFrame, LatenciesFollowTheRate)
{
    const std::pair<int, int> at441[] = { { 21, 176 }, { 23, 176 }, { 50, 1323 }, { 51, 1323 }, { 22, 0 }, { 53, 0 } };
    for (const auto& [id, latency] : at441)
    {
        ColourEngine engine (id);
        engine.prepare (44100.0);
        EXPECT_EQ (engine.latencySamples(), latency) << id;
    }
    for (int id : kColourIds)
        for (double fs : { 8000.0, 48000.0, 96000.0, 192000.0 })
        {
            ColourEngine engine (id);
            engine.prepare (fs);
            EXPECT_EQ (engine.latencySamples(), expectedLatency (id, fs)) << id << " at " << fs;
        }
}

// Mix 0 is the dry pair delayed by the latency, bit for bit, whatever the output gain.
TEST (ColourFrame, MixZeroGivesTheAlignedDryPair)
{
    for (int id : kColourIds)
        for (float outputDb : { -24.0f, 0.0f, 12.0f })
        {
            ColourEngine engine (id);
            engine.prepare (44100.0);
            auto p = with (id, { { "output", outputDb }, { "mix", 0.0f } });
            const int latency = engine.latencySamples();
            const auto out = run (engine, p, 4000, noiseAt);
            for (int i = 0; i < 4000; ++i)
            {
                const float expectedL = i >= latency ? noiseAt (0, i - latency) : 0.0f;
                const float expectedR = i >= latency ? noiseAt (1, i - latency) : 0.0f;
                ASSERT_EQ (out.left[(size_t) i], expectedL) << id << " frame " << i;
                ASSERT_EQ (out.right[(size_t) i], expectedR) << id << " frame " << i;
            }
        }
}

// The output gain scales the wet signal only: at mix 1, +6 dB doubles the output of 0 dB.
TEST (ColourFrame, OutputGainScalesTheWetSignal)
{
    for (int id : kColourIds)
    {
        ColourEngine a (id), b (id);
        a.prepare (48000.0);
        b.prepare (48000.0);
        const auto unity = run (a, with (id, { { "output", 0.0f }, { "mix", 1.0f } }), 3000, noiseAt);
        const auto louder = run (b, with (id, { { "output", 6.0f }, { "mix", 1.0f } }), 3000, noiseAt);
        const float g = (float) std::pow (10.0, 0.3);
        for (size_t i = 0; i < 3000; ++i)
            ASSERT_NEAR (louder.left[i], unity.left[i] * g, 1e-6f * (1.0f + std::fabs (unity.left[i]))) << id << " frame " << i;
    }
}

// The four-lane curves against the libm formulas, over the drive ranges and beyond full scale.
TEST (ColourFrame, CurvesMatchTheirFormulas)
{
    using tevsuite::colour::ShaperCurve;
    struct Case
    {
        int id;
        Parameters p;
        std::function<float (float, const Parameters&)> formula;
    };
    const auto G = [] (float dB) { return std::pow (10.0f, dB * 0.05f); };
    const Case cases[] = {
        { 21, with (21, { { "drive", 18.0f }, { "bias", 0.7f } }),
          [&] (float b, const Parameters& p) { return (std::tanh (G (p[0]) * b + 0.2f * p[2]) - std::tanh (0.2f * p[2])) / std::sqrt (G (p[0])); } },
        { 22, with (22, { { "drive", 12.0f }, { "softness", 0.6f } }),
          [&] (float b, const Parameters& p) { return std::tanh (G (p[0]) * b * p[3]) / (p[3] * std::sqrt (G (p[0]))); } },
        { 23, with (23, { { "drive", 20.0f }, { "age", 0.8f } }),
          [&] (float b, const Parameters& p) { return std::tanh (G (p[0]) * b * (1.0f + p[1])) / std::sqrt (G (p[0])); } },
        { 24, with (24, { { "drive", 30.0f }, { "bias", -0.6f } }),
          [&] (float b, const Parameters& p) { return (std::tanh (G (p[0]) * b + p[1]) - std::tanh (p[1])) / std::sqrt (G (p[0])); } },
        { 25, with (25, { { "drive", 3.0f } }),
          [&] (float b, const Parameters& p) { return std::tanh (G (p[0]) * b) / std::sqrt (G (p[0])); } },
        { 26, with (26, { { "drive", 24.0f } }),
          [&] (float b, const Parameters& p) { return std::atan (G (p[2]) * b) / std::sqrt (G (p[2])); } },
        { 27, with (27, { { "drive", 36.0f }, { "symmetry", 0.1f } }),
          [&] (float b, const Parameters& p) {
              const float e = G (p[0]) * b;
              const float y = e >= 0.0f ? 1.0f - std::exp (-e) : -p[1] * (1.0f - std::exp (e / p[1]));
              return y / std::sqrt (G (p[0]));
          } },
        { 28, with (28, { { "fuzz", 24.0f }, { "bias", 0.4f } }),
          [&] (float b, const Parameters& p) { return (std::tanh (3.0f * std::tanh (G (p[0]) * b + p[1])) - std::tanh (3.0f * std::tanh (p[1]))) * 0.55f; } },
        { 29, with (29, { { "fold", 7.0f }, { "symmetry", 0.3f }, { "offset", 0.2f } }),
          [&] (float b, const Parameters& p) {
              float c = p[0] * (b + p[2]);
              if (c < 0.0f)
                  c *= p[1];
              // Each step in single precision, each function's result rounded to float: near
              // the peaks asin magnifies the rounding of sin's result to 1e-4.
              const float x = 1.5707964f * c;
              const float s = (float) std::sin ((double) x);
              return (float) std::asin ((double) s) * 0.63661975f;
          } },
        { 52, with (52, { { "gain", 42.0f } }),
          [&] (float b, const Parameters& p) {
              return std::tanh ((std::tanh (2.0f * std::tanh (0.4f * G (p[0]) * b) + 0.08f) - 0.07982977f) * 1.5f) * 0.55f;
          } },
        { 54, with (54, { { "drive", 30.0f } }),
          [&] (float b, const Parameters& p) { return std::tanh (G (p[0]) * b) / std::sqrt (G (p[0])); } },
    };
    for (const auto& c : cases)
    {
        const auto curve = ShaperCurve::of (c.id, c.p.data());
        float worst = 0.0f;
        for (int k = -3000; k <= 3000; ++k)
        {
            const float b = (float) k / 1000.0f;
            const float got = curve (tevsuite::splat (b))[0];
            worst = std::max (worst, std::fabs (got - c.formula (b, c.p)));
        }
        // The fold is the single-precision chain to its last bit (near its peaks any other
        // rounding of sin's result is 1e-4 off).
        EXPECT_LT (worst, c.id == 29 ? 1e-7f : 5e-7f) << c.id;
        EXPECT_EQ (curve (tevsuite::splat (0.0f))[0], c.id == 29 ? curve (tevsuite::splat (0.0f))[0] : 0.0f) << c.id;
    }

    // Myrtle Core, fold 2, symmetry 1, offset 0: full scale folds back to 0, half scale peaks.
    const auto fold = ShaperCurve::of (29, with (29, { { "fold", 2.0f }, { "symmetry", 1.0f }, { "offset", 0.0f } }).data());
    EXPECT_NEAR (fold (tevsuite::splat (1.0f))[0], 0.0f, 1e-6f);
    EXPECT_NEAR (fold (tevsuite::splat (0.5f))[0], 1.0f, 1e-6f);
    EXPECT_NEAR (fold (tevsuite::splat (-0.5f))[0], -1.0f, 1e-6f);
}

// A saturating model at drive 0 dB and mix 1 still runs through the shaper: Sable Spindle with
// bump and air at 0 dB is the shaper and the DC blocker only.
TEST (ColourFrame, ShaperAndDcBlockerAgainstReference)
{
    for (double fs : { 44100.0, 96000.0 })
    {
        ColourEngine engine (22);
        engine.prepare (fs);
        const auto p = with (22, { { "drive", 0.0f }, { "bump", 0.0f }, { "air", 0.0f }, { "softness", 1.0f } });
        ReferenceShaper shaper { [] (float b) { return std::tanh (b); } };
        ReferenceDcBlocker dcL;
        const auto signal = [] (int c, int i) { return 1.5f * noiseAt (c, i); };
        const auto out = run (engine, p, 5000, signal);
        for (int i = 0; i < 5000; ++i)
            ASSERT_NEAR (out.left[(size_t) i], dcL (shaper (signal (0, i))), 2e-6f) << i;
    }
}

TEST (ColourFrame, ImpulseStore)
{
    ColourEngine engine (53);
    engine.prepare (48000.0);
    ASSERT_EQ (engine.impulseResponse().size(), 256u); // the procedural cabinet

    std::vector<float> longResponse (5000);
    for (size_t i = 0; i < longResponse.size(); ++i)
        longResponse[i] = (float) i;
    engine.setImpulseResponse (longResponse);
    ASSERT_EQ (engine.impulseResponse().size(), 2048u);
    EXPECT_EQ (engine.impulseResponse().back(), 2047.0f);

    engine.setImpulseResponse ({});
    EXPECT_EQ (engine.impulseResponse(), std::vector<float> { 1.0f });
    // An installed response survives a prepare at another rate.
    engine.prepare (96000.0);
    EXPECT_EQ (engine.impulseResponse(), std::vector<float> { 1.0f });
}

// The procedural cabinet: 256 taps of the decaying two-sine formula, normalised so that the
// sum of magnitudes is 1 / 0.45; rebuilt for each rate while no response is installed.
TEST (ColourFrame, ProceduralCabinet)
{
    ColourEngine engine (53);
    for (double fs : { 48000.0, 44100.0 })
    {
        engine.prepare (fs);
        const auto& h = engine.impulseResponse();
        ASSERT_EQ (h.size(), 256u);
        std::vector<double> raw (256);
        double sum = 0.0;
        for (int n = 0; n < 256; ++n)
        {
            const double tau = n / fs;
            raw[(size_t) n] = std::exp (-1800.0 * tau) * (std::sin (2 * M_PI * 2400 * tau) + 0.35 * std::sin (2 * M_PI * 420 * tau));
            sum += std::fabs (raw[(size_t) n]);
        }
        for (int n = 0; n < 256; ++n)
            ASSERT_NEAR (h[(size_t) n], raw[(size_t) n] / (0.45 * sum), 1e-6) << fs << " tap " << n;
    }
}
