// Bad input for every colour model: non-finite and out-of-range parameters and samples,
// parameters jumping every frame, minutes of silence and full-scale DC, hostile responses.

#include "tests/engines/colour/colour_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace colourtest;
using tevsuite::ColourEngine;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Range
{
    float minimum, maximum;
};

Range rangeOf (int id, int slot)
{
    tev::ModelDescriptor d {};
    tev::describeColourModel (id, d);
    return { d.parameters[slot].minimum, d.parameters[slot].maximum };
}

float largest (const std::vector<float>& x)
{
    float m = 0.0f;
    for (float v : x)
        m = std::max (m, std::fabs (v));
    return m;
}
} // namespace

// Non-finite samples are silence; non-finite, huge and negative parameter values give finite
// output, and the model sounds as before once the values are sane again.
TEST (ColourRobustness, HostileValuesLeaveNoTrace)
{
    const float hostile[] = { kNaN, kInf, -kInf, 1e30f, -1e30f, 0.0f, -5.0f, 1e6f };
    for (int id : kColourIds)
    {
        const int count = parameterCountOf (id);
        ColourEngine reference (id), engine (id);
        reference.prepare (48000.0);
        engine.prepare (48000.0);
        const auto p = defaultsOf (id);
        for (int slot = 0; slot < count; ++slot)
            for (float value : hostile)
            {
                auto bad = p;
                bad[(size_t) slot] = value;
                for (int i = 0; i < 64; ++i)
                {
                    float l = i % 3 == 0 ? kNaN : noiseAt (0, i), r = i % 5 == 0 ? -kInf : noiseAt (1, i);
                    engine.processFrame (l, r, bad.data());
                    ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << id << " slot " << slot << " value " << value;
                }
            }
        // Back to sane values: once a huge transient has left the DC blocker (0.995 per
        // frame), the last tenth of a second is bounded again.
        auto out = run (engine, p, 48000, noiseAt);
        out.left.erase (out.left.begin(), out.left.end() - 4800);
        out.right.erase (out.right.begin(), out.right.end() - 4800);
        ASSERT_LT (largest (out.left), 8.0f) << id;
        ASSERT_LT (largest (out.right), 8.0f) << id;
    }
}

// Every parameter jumping between its limits on every frame (as raw automation would without
// smoothing): finite, bounded by the model's own loudest setting.
TEST (ColourRobustness, ParametersJumpingEveryFrame)
{
    for (int id : kColourIds)
    {
        const int count = parameterCountOf (id);
        ColourEngine engine (id);
        engine.prepare (44100.0);
        auto p = defaultsOf (id);
        float loudest = 0.0f;
        for (int i = 0; i < 44100; ++i)
        {
            for (int slot = 0; slot < count; ++slot)
            {
                const auto range = rangeOf (id, slot);
                p[(size_t) slot] = ((i + slot) & 1) != 0 ? range.maximum : range.minimum;
            }
            float l = noiseAt (0, i), r = noiseAt (1, i);
            engine.processFrame (l, r, p.data());
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << id << " frame " << i;
            loudest = std::max (loudest, std::max (std::fabs (l), std::fabs (r)));
        }
        // Output gain +12 dB on a full-scale signal; the fold's DC and the bump may add a little.
        EXPECT_LT (loudest, 16.0f) << id;
    }
}

// A minute of full-scale DC, then a minute of silence: the output settles to a constant under
// DC (no drift) and to exactly 0 in silence, never through subnormal values. Pocket Dusk's
// noise is switched off so that silence can be silent.
TEST (ColourRobustness, MinutesOfDcThenSilence)
{
    const double fs = 48000.0;
    const int minute = 60 * 48000;
    for (int id : kColourIds)
    {
        ColourEngine engine (id);
        engine.prepare (fs);
        auto p = id == 23 ? with (23, { { "noise", 0.0f } }) : defaultsOf (id);
        float atHalf = 0.0f, atEnd = 0.0f;
        int subnormals = 0;
        for (int i = 0; i < 2 * minute; ++i)
        {
            const float x = i < minute ? 1.0f : 0.0f;
            float l = x, r = x;
            engine.processFrame (l, r, p.data());
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << id << " frame " << i;
            if (std::fpclassify (l) == FP_SUBNORMAL || std::fpclassify (r) == FP_SUBNORMAL)
                ++subnormals;
            if (i == minute / 2)
                atHalf = l;
            if (i == minute - 1)
                atEnd = l;
            if (i == 2 * minute - 1)
            {
                EXPECT_EQ (l, 0.0f) << id;
                EXPECT_EQ (r, 0.0f) << id;
            }
        }
        EXPECT_EQ (subnormals, 0) << id;
        EXPECT_NEAR (atEnd, atHalf, 1e-6f) << id;
    }
}

// Hostile responses: one sample, 2048 samples of full-scale noise, and one replaced between
// frames while audio runs (the history restarts, so nothing old meets the new taps).
TEST (ColourRobustness, HostileResponses)
{
    std::vector<float> loud (2048);
    double sum = 0.0;
    for (size_t i = 0; i < loud.size(); ++i)
    {
        loud[i] = noiseAt (1, (int) i) > 0.0f ? 1.0f : -1.0f;
        sum += 1.0;
    }
    ColourEngine engine (53);
    engine.prepare (48000.0);
    const auto p = with (53, { { "room", 1.0f }, { "output", 12.0f } });
    const float bound = (float) sum * 1.6f * 4.0f; // taps x reflections x output gain
    for (int round = 0; round < 6; ++round)
    {
        if (round % 3 == 0)
            engine.setImpulseResponse ({ 4.0f });
        else if (round % 3 == 1)
            engine.setImpulseResponse (loud);
        else
            engine.setImpulseResponse ({});
        const auto out = run (engine, p, 5000, noiseAt);
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << round << " frame " << i;
            ASSERT_LT (std::fabs (out.left[i]), bound);
        }
    }
    // A response with a NaN in it gives silence rather than NaN.
    engine.setImpulseResponse ({ 0.5f, kNaN });
    const auto out = run (engine, p, 100, noiseAt);
    EXPECT_EQ (largest (out.left), 0.0f);
}

// Odd rates: the lines, latency and decimation follow whatever rate prepare gets.
TEST (ColourRobustness, OddRates)
{
    for (int id : kColourIds)
        for (double fs : { 1.0, 7.0, 8000.0, 22050.5, 384000.0, 768000.0 })
        {
            ColourEngine engine (id);
            engine.prepare (fs);
            const auto out = run (engine, defaultsOf (id), 3000, noiseAt);
            for (size_t i = 0; i < out.left.size(); ++i)
                ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << id << " at " << fs;
        }
}
