// Every time model (31 to 48) against bad input: non-finite samples and parameters, values out
// of range, every parameter at either end of its range, parameters jumping every frame, loud
// input, extreme rates; and mix 0 giving back the dry input (delayed by the latency of 42 and 48).

#include "family_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using tevsuite::TimeEngine;
using namespace timetest;

namespace
{
// The largest |output| a model may give for input within [-1, 1]. The reverbs, echoes and the
// flanger recirculate below unity gain (their loops settle a few times above the input); the
// others scale the input by at most a few (the width, balance and output gain stages).
constexpr float kBound = 16.0f;

// The phaser with its corners jumping between the extremes every frame: its guard holds the
// fed-back value within 32 times the input peak, and the time-varying chain adds a few times
// that (about 150 at worst here); without the guard the loop runs away to infinity.
constexpr float kJumpingPhaserBound = 512.0f;

std::vector<int> allModels()
{
    std::vector<int> ids;
    for (int id = 31; id <= 48; ++id)
        ids.push_back (id);
    return ids;
}

std::string nameOf (int id) { return "model " + std::to_string (id); }

struct Peak
{
    float value = 0.0f;
    bool finite = true;
};

// Renders noise of the given gain for `seconds` with parameters chosen per frame.
Peak peakOf (int id, double rate, double seconds, const std::function<const float*(int)>& paramsAt, float inputGain = 1.0f, uint32_t seed = 3u)
{
    TimeEngine engine (id);
    engine.prepare (rate);
    TestNoise noise (seed);
    Peak peak;
    const int frames = static_cast<int> (rate * seconds);
    for (int n = 0; n < frames; ++n)
    {
        float l = noise.next() * inputGain;
        float r = noise.next() * inputGain;
        engine.processFrame (l, r, paramsAt (n));
        if (! std::isfinite (l) || ! std::isfinite (r))
        {
            peak.finite = false;
            return peak;
        }
        peak.value = std::max (peak.value, std::max (std::fabs (l), std::fabs (r)));
    }
    return peak;
}

void expectBounded (const Peak& peak, float bound, const std::string& what)
{
    EXPECT_TRUE (peak.finite) << what;
    EXPECT_LE (peak.value, bound) << what;
}

::testing::AssertionResult sameRenders (int id, double rate, int frames, const Params& a, const Params& b)
{
    const std::vector<float> inL = noiseOf (frames, 11u), inR = noiseOf (frames, 12u);
    const Stereo x = renderModel (id, rate, a, inL, inR);
    const Stereo y = renderModel (id, rate, b, inL, inR);
    for (std::size_t n = 0; n < inL.size(); ++n)
        if (std::bit_cast<uint32_t> (x.left[n]) != std::bit_cast<uint32_t> (y.left[n]) || std::bit_cast<uint32_t> (x.right[n]) != std::bit_cast<uint32_t> (y.right[n]))
            return ::testing::AssertionFailure() << "frame " << n << ": " << x.left[n] << ", " << x.right[n] << " vs " << y.left[n] << ", " << y.right[n];
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (TimeFamilyRobustness, NonFiniteInputIsSilence)
{
    const float bad[] = { kNaN, kInf, -kInf };
    for (int id : allModels())
    {
        const Params p = defaultsOf (id);
        TimeEngine a (id), b (id);
        a.prepare (48000.0);
        b.prepare (48000.0);
        TestNoise noise;
        for (int n = 0; n < 48000; ++n)
        {
            float l = noise.next(), r = noise.next();
            float l2 = l, r2 = r;
            if (n % 97 == 3 || (n > 20000 && n < 20100))
                l = bad[n % 3], l2 = 0.0f;
            if (n % 89 == 5 || (n > 30000 && n < 30500))
                r = bad[(n + 1) % 3], r2 = 0.0f;
            a.processFrame (l, r, p.data());
            b.processFrame (l2, r2, p.data());
            ASSERT_EQ (std::bit_cast<uint32_t> (l), std::bit_cast<uint32_t> (l2)) << nameOf (id) << " frame " << n;
            ASSERT_EQ (std::bit_cast<uint32_t> (r), std::bit_cast<uint32_t> (r2)) << nameOf (id) << " frame " << n;
        }
    }
}

TEST (TimeFamilyRobustness, NonFiniteParameterGivesItsDefault)
{
    for (int id : allModels())
    {
        const Params defaults = defaultsOf (id);
        for (int slot = 0; slot < parameterCountOf (id); ++slot)
            for (float bad : { kNaN, kInf, -kInf })
            {
                Params p = defaults;
                p[static_cast<std::size_t> (slot)] = bad;
                EXPECT_TRUE (sameRenders (id, 48000.0, 6000, p, defaults)) << nameOf (id) << " slot " << slot << " value " << bad;
            }
    }
}

TEST (TimeFamilyRobustness, OutOfRangeParametersAreClamped)
{
    for (int id : allModels())
    {
        const tev::ModelDescriptor d = descriptorOf (id);
        for (int slot = 0; slot < d.parameterCount; ++slot)
        {
            const tev::ParameterSpec& s = d.parameters[slot];
            const float span = s.maximum - s.minimum;
            struct Case
            {
                float given, clamped;
            };
            const Case cases[] = { { s.maximum + span, s.maximum }, { 3.0e38f, s.maximum }, { s.minimum - span, s.minimum }, { -3.0e38f, s.minimum } };
            for (const Case& c : cases)
            {
                Params given = defaultsOf (id), clamped = given;
                given[static_cast<std::size_t> (slot)] = c.given;
                clamped[static_cast<std::size_t> (slot)] = c.clamped;
                EXPECT_TRUE (sameRenders (id, 48000.0, 6000, given, clamped)) << nameOf (id) << " " << s.id << " " << c.given;
            }
        }
    }
}

// Mix 0 gives the dry input back exactly: undelayed, or 576 frames late for the flanger and
// 64 for the sideband shifter (at 48 kHz), with every other parameter moving.
TEST (TimeFamilyRobustness, MixZeroReturnsTheDryInput)
{
    for (int id : allModels())
    {
        TimeEngine engine (id);
        const int latency = engine.prepare (48000.0);
        EXPECT_EQ (latency, id == 42 ? 576 : id == 48 ? 64 : 0) << nameOf (id);
        ModelMotion motion (id, 2400, 0.01f);
        const std::size_t mix = static_cast<std::size_t> (parameterCountOf (id) - 1);
        TestNoise noise;
        std::vector<float> inL, inR;
        for (int n = 0; n < 96000; ++n)
        {
            Params p = motion.next();
            p[mix] = 0.0f;
            inL.push_back (noise.next() * 4.0f);
            inR.push_back (noise.next());
            float l = inL.back(), r = inR.back();
            engine.processFrame (l, r, p.data());
            const float expectL = n >= latency ? inL[static_cast<std::size_t> (n - latency)] : 0.0f;
            const float expectR = n >= latency ? inR[static_cast<std::size_t> (n - latency)] : 0.0f;
            ASSERT_EQ (l, expectL) << nameOf (id) << " frame " << n;
            ASSERT_EQ (r, expectR) << nameOf (id) << " frame " << n;
        }
    }
}

// Every parameter at its minimum, at its maximum, and each one alone at either end: 10 s of noise
// for the first two, 2 s for the others; also at the lowest and highest rates.
TEST (TimeFamilyRobustness, ParametersAtTheEndsOfTheirRanges)
{
    for (int id : allModels())
    {
        const Params lo = extremesOf (id, false), hi = extremesOf (id, true);
        for (const auto& [values, name] : { std::pair { lo, "all minimum" }, std::pair { hi, "all maximum" } })
        {
            const Params& params = values;  // clang 14 cannot capture a structured binding
            const Peak peak = peakOf (id, 48000.0, 10.0, [&] (int) { return params.data(); });
            expectBounded (peak, kBound, nameOf (id) + ", " + name);
            RecordProperty ("peak, " + nameOf (id) + ", " + name, ::testing::PrintToString (peak.value));
            for (double rate : { 8000.0, 384000.0 })
                expectBounded (peakOf (id, rate, 2.0, [&] (int) { return params.data(); }), kBound, nameOf (id) + ", " + name + " at " + std::to_string (rate));
        }
        const tev::ModelDescriptor d = descriptorOf (id);
        for (int slot = 0; slot < d.parameterCount; ++slot)
            for (bool maximum : { false, true })
            {
                Params p = defaultsOf (id);
                p[static_cast<std::size_t> (slot)] = maximum ? hi[static_cast<std::size_t> (slot)] : lo[static_cast<std::size_t> (slot)];
                expectBounded (peakOf (id, 48000.0, 2.0, [&] (int) { return p.data(); }), kBound,
                               nameOf (id) + ", " + d.parameters[slot].id + (maximum ? " at maximum" : " at minimum"));
            }
    }
}

// Parameters jumping every frame: between all minimum and all maximum, each slot to either end at
// random, each slot anywhere in (and beyond) its range at random, and non-finite values among
// them. 10 s each at 48 kHz.
TEST (TimeFamilyRobustness, ParametersJumpingEveryFrame)
{
    for (int id : allModels())
    {
        const Params lo = extremesOf (id, false), hi = extremesOf (id, true);
        const int count = parameterCountOf (id);
        const float bound = id == 43 ? kJumpingPhaserBound : kBound;

        const Peak alternating = peakOf (id, 48000.0, 10.0, [&] (int n) { return (n % 2 == 0 ? lo : hi).data(); });
        expectBounded (alternating, bound, nameOf (id) + ", alternating ends");

        TestNoise coin (17u);
        Params p {};
        const Peak ends = peakOf (id, 48000.0, 10.0, [&] (int) {
            for (std::size_t k = 0; k < static_cast<std::size_t> (count); ++k)
                p[k] = coin.next() < 0.0f ? lo[k] : hi[k];
            return p.data();
        });
        expectBounded (ends, bound, nameOf (id) + ", random ends");

        const Peak anywhere = peakOf (id, 48000.0, 10.0, [&] (int) {
            for (std::size_t k = 0; k < static_cast<std::size_t> (count); ++k)
                p[k] = lo[k] + (hi[k] - lo[k]) * (coin.next() * 0.6f + 0.5f);
            return p.data();
        });
        expectBounded (anywhere, bound, nameOf (id) + ", random values");

        const float bad[] = { kNaN, kInf, -kInf };
        const Peak nonFinite = peakOf (id, 48000.0, 10.0, [&] (int n) {
            for (std::size_t k = 0; k < static_cast<std::size_t> (count); ++k)
            {
                const float u = coin.next();
                p[k] = u < -0.5f ? bad[static_cast<std::size_t> (n + static_cast<int> (k)) % 3] : lo[k] + (hi[k] - lo[k]) * (u * 0.5f + 0.5f);
            }
            return p.data();
        });
        expectBounded (nonFinite, bound, nameOf (id) + ", random values with non-finite ones");

        RecordProperty ("peak jumping, " + nameOf (id),
                        ::testing::PrintToString (std::max ({ alternating.value, ends.value, anywhere.value, nonFinite.value })));
    }
}

// Loud input with the longest tails and strongest feedback: no loop runs away; the output stays
// within the same multiple of the input.
TEST (TimeFamilyRobustness, LoudInputAtTheStrongestSettings)
{
    for (int id : allModels())
    {
        const Params hi = extremesOf (id, true);
        const Peak peak = peakOf (id, 48000.0, 10.0, [&] (int) { return hi.data(); }, 1000.0f);
        expectBounded (peak, kBound * 1000.0f, nameOf (id) + ", input x1000");
        RecordProperty ("peak x1000, " + nameOf (id), ::testing::PrintToString (peak.value));
    }
}

// With corners jumping between the extremes every frame and the strongest feedback, the phaser's
// loop would grow without end; the guard holds it, and once the input stops the output dies away
// with the input envelope.
TEST (TimeFamilyRobustness, PhaserLoopCannotRunAway)
{
    for (float feedback : { 0.85f, -0.85f })
    {
        TimeEngine engine (43);
        engine.prepare (48000.0);
        Params a = paramsOf (43, { { "stages", 12.0f }, { "depth", 1.0f }, { "feedback", feedback }, { "centre", 100.0f }, { "rate", 10.0f }, { "mix", 1.0f } });
        Params b = a;
        b[slotOf (43, "centre")] = 3000.0f;
        b[slotOf (43, "depth")] = 0.0f;
        TestNoise noise;
        float loud = 0.0f, late = 0.0f;
        const int frames = 48000 * 30;
        for (int n = 0; n < frames; ++n)
        {
            const bool playing = n < 48000 * 5;
            float l = playing ? noise.next() : 0.0f, r = playing ? noise.next() : 0.0f;
            engine.processFrame (l, r, (n % 2 == 0 ? a : b).data());
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << n;
            const float m = std::max (std::fabs (l), std::fabs (r));
            if (playing)
                loud = std::max (loud, m);
            else if (n >= frames - 48000)
                late = std::max (late, m);
        }
        EXPECT_LE (loud, kJumpingPhaserBound) << feedback;
        // 24 s after the input stopped: at least 60 dB down.
        EXPECT_LT (late, loud * 1e-3f) << feedback;
    }
}

// A second prepare starts every model from silence with everything derived from the rate redone:
// after it, an engine that played loud material at another rate renders exactly as a fresh one.
TEST (TimeFamilyRobustness, SecondPrepareStartsAfresh)
{
    for (int id : allModels())
    {
        const Params p = paramsOf (id, {});
        TimeEngine used (id);
        used.prepare (44100.0);
        playLoud (used, p, 44100);
        used.prepare (96000.0);
        expectRendersAsFresh (used, id, 96000.0, p, 4800, 96000, nameOf (id));
    }
}
