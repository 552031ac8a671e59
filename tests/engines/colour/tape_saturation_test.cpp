// Tape, saturation and degradation models against references written from their descriptions.

#include "tests/engines/colour/colour_test_support.h"
#include "engines/colour/shaper_curves.h"
#include "engines/colour/wavefold.h"
#include "engines/dsp/vector_lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

using namespace colourtest;
using tevsuite::ColourEngine;

// Umber Spool with wow 0 reads exactly at its latency: the saturated, low-passed and trimmed
// input, delayed by (int) (0.004 fs).
TEST (TapeModels, UmberSpoolWithoutWowIsTheDelayedChain)
{
    const double fs = 44100.0;
    ColourEngine engine (21);
    engine.prepare (fs);
    const auto p = with (21, { { "wow", 0.0f }, { "drive", 12.0f }, { "bias", 0.5f }, { "tone", 3.0f }, { "speed", 30.0f } });
    const float G = std::pow (10.0f, 12.0f * 0.05f);
    ReferenceShaper shaper { [G] (float b) { return (std::tanh (G * b + 0.1f) - std::tanh (0.1f)) / std::sqrt (G); } };
    ReferenceLowPass tone (7000.0 + 250.0 * 30.0, fs);
    ReferenceDcBlocker dc;
    const float trim = std::pow (10.0f, 3.0f * 0.05f) - 1.0f;
    const auto signal = [] (int c, int i) { return 0.8f * noiseAt (c, i); };
    const auto out = run (engine, p, 6000, signal);
    ASSERT_EQ (engine.latencySamples(), 176);
    for (int i = 0; i < 6000; ++i)
    {
        const float u = i >= 176 ? signal (0, i - 176) : 0.0f;
        const float d = shaper (u);
        const float m = tone (d);
        ASSERT_NEAR (out.left[(size_t) i], dc (m + trim * (d - m)), 3e-6f) << i;
    }
}

// Pocket Dusk's noise is the xorshift generator (seed 73919, one draw per channel and frame)
// times noise x 0.003, through the DC blocker; without input nothing else sounds.
TEST (TapeModels, PocketDuskNoiseIsTheScaledGenerator)
{
    ColourEngine quiet (23), noisy (23);
    quiet.prepare (48000.0);
    noisy.prepare (48000.0);
    const auto silence = [] (int, int) { return 0.0f; };
    const auto a = run (quiet, with (23, { { "noise", 0.0f } }), 3000, silence);
    const auto b = run (noisy, with (23, { { "noise", 1.0f } }), 3000, silence);
    uint32_t x = 73919u;
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return (float) ((double) x * 4.656612873077392578125e-10 - 1.0);
    };
    ReferenceDcBlocker dcL, dcR;
    for (size_t i = 0; i < 3000; ++i)
    {
        const float nL = next() * 0.003f, nR = next() * 0.003f;
        ASSERT_EQ (a.left[i], 0.0f);
        ASSERT_NEAR (b.left[i], dcL (nL), 1e-9f) << i;
        ASSERT_NEAR (b.right[i], dcR (nR), 1e-9f) << i;
    }
}

// With odd curves every stage is odd: a negated input gives the negated output (a sine gets
// odd harmonics only). Glow Thistle needs asymmetry 0 and tone 0 for that.
TEST (SaturationModels, OddCurvesGiveOddOutputs)
{
    const std::pair<int, Parameters> cases[] = {
        { 24, with (24, { { "bias", 0.0f }, { "tone", 0.0f }, { "drive", 24.0f } }) },
        { 25, defaultsOf (25) },
        { 26, defaultsOf (26) },
        { 28, with (28, { { "bias", 0.0f } }) },
        { 54, defaultsOf (54) },
    };
    for (const auto& [id, p] : cases)
    {
        ColourEngine a (id), b (id);
        a.prepare (48000.0);
        b.prepare (48000.0);
        const auto sine = [] (int, int i) { return 0.9f * std::sin (0.031f * (float) i); };
        const auto up = run (a, p, 4000, sine);
        const auto down = run (b, p, 4000, [&] (int c, int i) { return -sine (c, i); });
        for (size_t i = 0; i < 4000; ++i)
            ASSERT_EQ (up.left[i], -down.left[i]) << id << " frame " << i;
    }
    // With asymmetry the curve is not odd.
    ColourEngine a (24), b (24);
    a.prepare (48000.0);
    b.prepare (48000.0);
    const auto p = with (24, { { "bias", 0.5f }, { "drive", 24.0f } });
    const auto up = run (a, p, 200, [] (int, int i) { return 0.9f * std::sin (0.031f * (float) i); });
    const auto down = run (b, p, 200, [] (int, int i) { return -0.9f * std::sin (0.031f * (float) i); });
    EXPECT_GT (std::fabs (up.left[100] + down.left[100]), 1e-3f);
}

// Anvil Hum and Desk Saffron: the pre-emphasis before the curve, the filter after it.
// Myrtle Core at its defaults (fold 2) on a half-scale 100 Hz sine, whose crests sit on the
// fold's peaks: the shaper over the single-precision curve, then the DC blocker. Frames 119 and
// 839 are where an exact triangle wave, asin (sin) without sin's rounding, is 5e-5 off.
TEST (SaturationModels, MyrtleCoreFoldsInSinglePrecision)
{
    ColourEngine engine (29);
    engine.prepare (48000.0);
    const auto signal = [] (int, int i) { return (float) (0.5 * std::sin (2.0 * M_PI * 100.0 * i / 48000.0)); };
    const auto out = run (engine, defaultsOf (29), 1000, signal);
    ReferenceShaper shaper { [] (float b) {
        const float x = 1.5707964f * (2.0f * b);
        return (float) std::asin ((double) (float) std::sin ((double) x)) * 0.63661975f;
    } };
    ReferenceDcBlocker dc;
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR (out.left[(size_t) i], dc (shaper (signal (0, i))), 1e-7f) << i;
    EXPECT_NEAR (out.left[119], 0.6960004f, 1e-7f);
    EXPECT_NEAR (out.left[839], -0.8858870f, 1e-7f);
}

// The fold over a run of values (four double lanes where the processor has AVX2) is bit for bit
// the per-frame fold: a sweep over ten periods, every float within 4096 ulps of each peak and
// zero crossing, the clamp at a million and values beyond it.
TEST (SaturationModels, MyrtleCoreFoldOverARunIsTheFrameFold)
{
    std::vector<float> inputs;
    for (int i = -(1 << 18); i < (1 << 18); ++i)
        inputs.push_back ((float) i * (10.0f / (float) (1 << 18)));
    for (int k = -6; k <= 6; ++k)
    {
        float up = (float) k, down = (float) k;
        for (int u = 0; u < 4096; ++u)
        {
            inputs.push_back (up = std::nextafter (up, 1e9f));
            inputs.push_back (down = std::nextafter (down, -1e9f));
        }
    }
    for (const float v : { 999999.9f, 1.0e6f, 1.0000001e6f, 3.0e7f, -1.0e6f, -4.0e9f, 1.0e-30f, -1.0e-45f, 0.0f, -0.0f })
        inputs.push_back (v);
    while (inputs.size() % 4 != 0)
        inputs.push_back (0.5f);
    std::vector<tevsuite::Float4> run (inputs.size() / 4);
    std::memcpy (run.data(), inputs.data(), inputs.size() * sizeof (float));
    tevsuite::colour::foldedSineRun (run.data(), (int) run.size());
    for (size_t i = 0; i < run.size(); ++i)
    {
        const tevsuite::Float4 frame = tevsuite::colour::foldedSine4 (tevsuite::load4 (inputs.data() + 4 * i));
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ (std::bit_cast<uint32_t> (run[i][k]), std::bit_cast<uint32_t> (frame[k])) << inputs[4 * i + (size_t) k];
    }
}

// The shaper evaluates its curves on eight quadruples at once: every lane of the wide tanh,
// atan and e^x is the four-lane function's, and every model's curve the same on the wide lanes
// as on one quadruple, bit for bit, across each function's branch points, its clamps, signed
// zeros, tiny, huge and non-finite inputs.
TEST (SaturationModels, WideCurveLanesAreTheFourLaneOnes)
{
    std::vector<float> inputs;
    for (int i = -(1 << 16); i < (1 << 16); ++i)
        inputs.push_back ((float) i * (100.0f / (float) (1 << 16)));
    for (const float edge : { 0.0f, 0.414213562f, 1.0f, 20.0f, 40.0f, 87.0f, 88.0f })
        for (const float sign : { 1.0f, -1.0f })
        {
            float up = sign * edge, down = sign * edge;
            for (int u = 0; u < 64; ++u)
            {
                inputs.push_back (up = std::nextafter (up, 1e30f));
                inputs.push_back (down = std::nextafter (down, -1e30f));
            }
        }
    for (const float v : { 0.0f, -0.0f, 1.0e-45f, -1.0e-38f, 1.0e30f, -3.0e38f, INFINITY, -INFINITY, NAN })
        inputs.push_back (v);
    using Wide = tevsuite::colour::CurveLanes;
    constexpr size_t lanes = sizeof (Wide) / sizeof (float);
    while (inputs.size() % lanes != 0)
        inputs.push_back (0.25f);

    const auto check = [&] (const char* name, auto wide, auto narrow) {
        for (size_t i = 0; i < inputs.size(); i += lanes)
        {
            Wide v;
            std::memcpy (&v, inputs.data() + i, sizeof v);
            const Wide w = wide (v);
            for (size_t q = 0; q < lanes; q += 4)
            {
                const tevsuite::Float4 f = narrow (tevsuite::load4 (inputs.data() + i + q));
                for (size_t k = 0; k < 4; ++k)
                    ASSERT_EQ (std::bit_cast<uint32_t> (w[q + k]), std::bit_cast<uint32_t> (f[k])) << name << " " << inputs[i + q + k];
            }
        }
    };
    check ("tanh", [] (Wide v) { return tevsuite::lanes::tangentOf (v); }, [] (tevsuite::Float4 v) { return tevsuite::tanh4 (v); });
    check ("atan", [] (Wide v) { return tevsuite::lanes::arcTangentOf (v); }, [] (tevsuite::Float4 v) { return tevsuite::atan4 (v); });
    check ("exp", [] (Wide v) { return tevsuite::lanes::exponentOf (v); }, [] (tevsuite::Float4 v) { return tevsuite::exp4 (v); });

    // Each model's whole curve as the shaper runs it, on the wide lanes where the machine has
    // them, against the curve on one quadruple.
    for (const int id : { 21, 22, 23, 24, 25, 26, 27, 28, 52, 54 })
    {
        const auto p = with (id, {});
        const auto curve = tevsuite::colour::ShaperCurve::of (id, p.data());
        std::vector<tevsuite::Float4> quads (inputs.size() / 4);
        std::memcpy (quads.data(), inputs.data(), inputs.size() * sizeof (float));
        if (tevsuite::hasWideLanes())
            tevsuite::colour::shapeQuadsWide (curve, quads.data(), (int) quads.size());
        else
            curve.visit ([&] (auto model) {
                if constexpr (decltype (model)::value != 29)
                    tevsuite::colour::shapeQuads<decltype (model)::value> (curve, quads.data(), (int) quads.size());
            });
        for (size_t q = 0; q < quads.size(); ++q)
        {
            const tevsuite::Float4 f = curve (tevsuite::load4 (inputs.data() + 4 * q));
            for (size_t k = 0; k < 4; ++k)
                ASSERT_EQ (std::bit_cast<uint32_t> (quads[q][k]), std::bit_cast<uint32_t> (f[k])) << "model " << id << " at " << inputs[4 * q + k];
        }
    }
}

// The shaper's low-pass chains against the one-pole step by step (flush included), bit for bit:
// through loud input, a decay into the flush region, values just above and below the flush
// level, signed zeros and silence, on both channels apart, at odd run lengths.
TEST (SaturationModels, ShaperChainsAreTheOnePoleSteps)
{
    std::vector<float> left, right;
    uint32_t seed = 12345u;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (float) (seed >> 8) / 8388608.0f - 1.0f;
    };
    for (int j = 0; j < 300; ++j)
    {
        left.push_back (3.0f * noise());
        right.push_back (noise());
    }
    for (int j = 0; j < 400; ++j) // the left channel rests while the right one decays
    {
        left.push_back (0.0f);
        right.push_back (j % 7 == 0 ? -0.0f : 1.0e-18f * noise());
    }
    const float flush = tevsuite::colour::kFlush;
    for (const float v : { flush, std::nextafter (flush, 0.0f), std::nextafter (flush, 1.0f), -flush, 2.0f * flush, 1.0e-45f, -0.0f })
        for (int j = 0; j < 5; ++j)
        {
            left.push_back (v);
            right.push_back (-v);
        }
    for (int j = 0; j < 200; ++j)
    {
        left.push_back (j < 3 ? 1.0f : 0.0f);
        right.push_back (0.0f);
    }

    tevsuite::colour::OversampledShaper a, b;
    std::vector<float> outLeft = left, outRight = right;
    const int runs[] = { 1, 7, 128, 3, 64, 128, 2 };
    size_t start = 0;
    for (int r = 0; start < left.size(); ++r)
    {
        const int count = (int) std::min<size_t> ((size_t) runs[r % 7], left.size() - start);
        tevsuite::colour::OversampledShaper::processRun (
            a, b, outLeft.data() + start, outRight.data() + start, count, [] (int) {}, [] (tevsuite::Float4*, int) {},
            [] (int, float, float) {});
        start += (size_t) count;
    }

    // The reference: linear sub-steps, then two one-poles with their flush, per channel.
    const float c = tevsuite::colour::OversampledShaper::kCoefficient;
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& in = channel == 0 ? left : right;
        const auto& out = channel == 0 ? outLeft : outRight;
        float previous = 0.0f, first = 0.0f, second = 0.0f;
        for (size_t j = 0; j < in.size(); ++j)
        {
            const tevsuite::Float4 steps = previous + (in[j] - previous) * tevsuite::Float4 { 0.25f, 0.5f, 0.75f, 1.0f };
            previous = in[j];
            for (int i = 0; i < 4; ++i)
            {
                tevsuite::colour::lowPass (first, steps[i], c);
                tevsuite::colour::lowPass (second, first, c);
            }
            ASSERT_EQ (std::bit_cast<uint32_t> (out[j]), std::bit_cast<uint32_t> (second)) << "channel " << channel << " frame " << j;
        }
        EXPECT_EQ (std::bit_cast<uint32_t> (second), 0u); // flushed to +0 in the end
    }
}

TEST (SaturationModels, EmphasisAndDampingAgainstReference)
{
    const double fs = 48000.0;
    {
        ColourEngine engine (25);
        engine.prepare (fs);
        const auto p = with (25, { { "drive", 18.0f }, { "low", 9.0f }, { "damp", 3000.0f } });
        const float G = std::pow (10.0f, 0.9f);
        ReferenceLowPass low (180.0, fs), damp (3000.0, fs);
        ReferenceShaper shaper { [G] (float b) { return std::tanh (G * b) / std::sqrt (G); } };
        ReferenceDcBlocker dc;
        const float lowGain = std::pow (10.0f, 0.45f) - 1.0f;
        const auto out = run (engine, p, 4000, noiseAt);
        for (int i = 0; i < 4000; ++i)
        {
            const float x = noiseAt (0, i);
            ASSERT_NEAR (out.left[(size_t) i], dc (damp (shaper (x + lowGain * low (x)))), 3e-6f) << i;
        }
    }
    {
        ColourEngine engine (26);
        engine.prepare (fs);
        const auto p = with (26, { { "input", 6.0f }, { "tone", -6.0f }, { "drive", 12.0f } });
        const float G = std::pow (10.0f, 0.6f), in = std::pow (10.0f, 0.3f), tone = std::pow (10.0f, -0.3f) - 1.0f;
        ReferenceLowPass low (1500.0, fs);
        ReferenceShaper shaper { [G] (float b) { return std::atan (G * b) / std::sqrt (G); } };
        ReferenceDcBlocker dc;
        const auto out = run (engine, p, 4000, noiseAt);
        for (int i = 0; i < 4000; ++i)
        {
            const float k = noiseAt (0, i) * in;
            ASSERT_NEAR (out.left[(size_t) i], dc (shaper (k + tone * (k - low (k)))), 3e-6f) << i;
        }
    }
}

// Grit Atelier at a rate of fs, no jitter and 16 bits takes a new sample every frame: a
// quantiser with steps of 1/32768 followed by the low-pass.
TEST (DegradationModel, FullRateIsAQuantiserAndLowPass)
{
    const double fs = 48000.0;
    ColourEngine engine (30);
    engine.prepare (fs);
    const auto p = with (30, { { "bits", 16.0f }, { "rate", 48000.0f }, { "jitter", 0.0f }, { "filter", 9000.0f } });
    ReferenceLowPass low (9000.0, fs);
    const auto out = run (engine, p, 2000, noiseAt);
    for (int i = 0; i < 2000; ++i)
        ASSERT_NEAR (out.left[(size_t) i], low (std::round (noiseAt (0, i) * 32768.0f) / 32768.0f), 1e-7f) << i;
}

// At 1000 Hz and 48 kHz a held value lasts 48 frames: over a rising ramp, the value the
// output filter moves towards (recovered by inverting the one-pole) changes 1000 times a second.
TEST (DegradationModel, HoldLengthFollowsTheRate)
{
    ColourEngine engine (30);
    engine.prepare (48000.0);
    const auto p = with (30, { { "bits", 16.0f }, { "rate", 1000.0f }, { "jitter", 0.0f }, { "filter", 18000.0f } });
    const float c = (float) (1.0 - std::exp (-2.0 * M_PI * 18000.0 / 48000.0));
    int changes = 0;
    float previousTarget = 0.0f, state = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        float l = (float) i / 48000.0f, r = l;
        engine.processFrame (l, r, p.data());
        // Invert the one-pole: the value it moved towards this frame.
        const float target = state + (l - state) / c;
        state = l;
        if (std::fabs (target - previousTarget) > 1e-4f)
            ++changes;
        previousTarget = target;
    }
    EXPECT_NEAR (changes, 1000, 2);
}

// At a rate of fs with jitter, a sampling instant pushed late skips a frame: some held values
// last two frames, none longer (a jitter of at most 0.04 of a period cannot skip two). The
// instants wander as a random walk and skip only where it dips below a whole frame: rarely.
TEST (DegradationModel, JitterHoldsSomeValuesForTwoFrames)
{
    ColourEngine engine (30);
    engine.prepare (48000.0);
    const auto p = with (30, { { "bits", 16.0f }, { "rate", 48000.0f }, { "jitter", 0.8f }, { "filter", 18000.0f } });
    const float c = (float) (1.0 - std::exp (-2.0 * M_PI * 18000.0 / 48000.0));
    int held = 0, longest = 0, run = 0;
    float previousTarget = -1.0f, state = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        // A ramp steeper than the 16-bit step: each new sample is a new value.
        float l = (float) i / 4800.0f - 5.0f, r = l;
        l = std::fmod (l, 1.0f);
        r = l;
        engine.processFrame (l, r, p.data());
        const float target = state + (l - state) / c;
        state = l;
        if (std::fabs (target - previousTarget) < 1e-6f)
        {
            ++held;
            longest = std::max (longest, ++run);
        }
        else
            run = 0;
        previousTarget = target;
    }
    EXPECT_GT (held, 0);
    EXPECT_LT (held, 100);
    EXPECT_EQ (longest, 1);
}
