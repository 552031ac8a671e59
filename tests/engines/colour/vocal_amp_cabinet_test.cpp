// Lark Porch, the preamps and the cabinet Lichen Alcove, whose convolution is checked against
// a direct double-precision convolution.

#include "tests/engines/colour/colour_test_support.h"

#include <gtest/gtest.h>

#include "engines/dsp/partitioned_convolution.h"

#include <bit>
#include <cmath>
#include <vector>

using namespace colourtest;
using tevsuite::ColourEngine;

namespace
{
std::vector<float> leftOf (int frames, float scale = 1.0f)
{
    std::vector<float> x ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        x[(size_t) i] = scale * noiseAt (0, i);
    return x;
}
} // namespace

TEST (VocalModel, FrontZeroAndFlatBandsAreTransparent)
{
    ColourEngine engine (49);
    engine.prepare (48000.0);
    const auto p = with (49, { { "front", 0.0f }, { "clarity", 0.0f }, { "weight", 0.0f } });
    const auto out = run (engine, p, 2000, noiseAt);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (out.left[(size_t) i], noiseAt (0, i)) << i;
}

// Front 1 on a signal whose envelope sits at -4 dBFS: v = 20, gain 3 - 12 = -9 dB.
TEST (VocalModel, FrontCompressesAboveItsThreshold)
{
    ColourEngine engine (49);
    engine.prepare (48000.0);
    const auto p = with (49, { { "front", 1.0f }, { "clarity", 0.0f }, { "weight", 0.0f } });
    const float level = std::pow (10.0f, -4.0f / 20.0f);
    const auto out = run (engine, p, 96000, [level] (int, int) { return level; });
    EXPECT_NEAR (out.left.back(), level * std::pow (10.0f, -9.0f / 20.0f), 2e-6f);
}

// All tone controls at 0 dB feed the input itself into the shaper: Onyx Bellows is then the
// shaper and the DC blocker; Kiln Roar adds its presence low-pass.
TEST (PreampModels, FlatToneStackFeedsTheInputToTheShaper)
{
    const double fs = 48000.0;
    {
        ColourEngine engine (54);
        engine.prepare (fs);
        const auto p = with (54, { { "low", 0.0f }, { "mid", 0.0f }, { "high", 0.0f }, { "drive", 20.0f } });
        const float G = 10.0f;
        ReferenceShaper shaper { [G] (float b) { return std::tanh (G * b) / std::sqrt (G); } };
        ReferenceDcBlocker dc;
        const auto out = run (engine, p, 4000, noiseAt);
        for (int i = 0; i < 4000; ++i)
            ASSERT_NEAR (out.left[(size_t) i], dc (shaper (noiseAt (0, i))), 3e-6f) << i;
    }
    {
        ColourEngine engine (52);
        engine.prepare (fs);
        const auto p = with (52, { { "bass", 0.0f }, { "mid", 0.0f }, { "treble", 0.0f }, { "gain", 20.0f }, { "presence", 0.5f } });
        const float G = 10.0f;
        ReferenceShaper shaper { [G] (float b) {
            return std::tanh ((std::tanh (2.0f * std::tanh (0.4f * G * b) + 0.08f) - 0.07982977f) * 1.5f) * 0.55f;
        } };
        ReferenceLowPass presence (7000.0, fs);
        ReferenceDcBlocker dc;
        const auto out = run (engine, p, 4000, noiseAt);
        for (int i = 0; i < 4000; ++i)
            ASSERT_NEAR (out.left[(size_t) i], dc (presence (shaper (noiseAt (0, i)))), 3e-6f) << i;
    }
}

// The convolution against the direct double-precision sum, within 1e-6, for the procedural
// cabinet, a full 2048-tap response, one tap, and an empty response (a pass-through).
TEST (CabinetModel, ConvolutionIsExact)
{
    const double fs = 48000.0;
    std::vector<float> full (2048);
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = noiseAt (1, (int) i + 777) * std::exp (-(float) i / 500.0f) * 0.1f;
    struct Case
    {
        const char* name;
        std::optional<std::vector<float>> response; // none: the procedural cabinet
        std::vector<float> taps;                    // what the convolution must use
    };
    ColourEngine procedural (53);
    procedural.prepare (fs);
    const Case cases[] = {
        { "procedural", std::nullopt, procedural.impulseResponse() },
        { "2048 taps", full, full },
        { "one tap", std::vector<float> { 0.5f }, { 0.5f } },
        { "empty", std::vector<float> {}, { 1.0f } },
    };
    const auto p = with (53, { { "lowcut", 40.0f }, { "highcut", 12000.0f }, { "room", 0.0f } });
    const int frames = 6000;
    const auto x = leftOf (frames);
    for (const auto& c : cases)
    {
        ColourEngine engine (53);
        engine.prepare (fs);
        if (c.response)
            engine.setImpulseResponse (*c.response);
        const auto out = run (engine, p, frames, noiseAt);
        const auto expected = cabinetReference (c.taps, x, 40.0f, 12000.0f, fs);
        for (int i = 0; i < frames; ++i)
            ASSERT_NEAR (out.left[(size_t) i], expected[(size_t) i], 1e-6f) << c.name << " frame " << i;
    }
}

// A 5000-sample response acts as its first 2048 samples, bit for bit.
// The convolution over runs of frames against frame by frame, bit for bit: the direct head two
// frames at a time (also across the ring's wrap and with taps that fill the whole ring), runs
// that cross block edges, at odd lengths, for responses from one tap to 2048.
TEST (CabinetModel, ConvolutionRunsAreFrameByFrame)
{
    uint32_t seed = 7u;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (float) (seed >> 8) / 8388608.0f - 1.0f;
    };
    const int runs[] = { 1, 2, 37, 128, 5, 127, 64, 3 };
    for (const int n : { 1, 9, 128, 129, 700, 2048 })
    {
        std::vector<float> taps ((size_t) n);
        for (auto& tap : taps)
            tap = 0.3f * noise();
        tevsuite::PartitionedConvolution byFrame, byRun;
        tevsuite::StereoFir headByFrame, headByRun;
        byFrame.setTaps (taps.data(), n);
        byRun.setTaps (taps.data(), n);
        headByFrame.setTaps (taps.data(), n);
        headByRun.setTaps (taps.data(), n);
        for (int r = 0, frame = 0; frame < 5000; ++r)
        {
            const int count = runs[r % 8];
            std::vector<float> left ((size_t) count), right ((size_t) count);
            for (int j = 0; j < count; ++j)
            {
                left[(size_t) j] = noise();
                right[(size_t) j] = noise();
            }
            std::vector<float> runLeft = left, runRight = right, headLeft = left, headRight = right;
            byRun.processRun (runLeft.data(), runRight.data(), count);
            headByRun.processRun (headLeft.data(), headRight.data(), count);
            for (int j = 0; j < count; ++j, ++frame)
            {
                float l = left[(size_t) j], r2 = right[(size_t) j], hl = l, hr = r2;
                byFrame.process (l, r2);
                headByFrame.process (hl, hr);
                ASSERT_EQ (std::bit_cast<uint32_t> (runLeft[(size_t) j]), std::bit_cast<uint32_t> (l)) << n << " taps, frame " << frame;
                ASSERT_EQ (std::bit_cast<uint32_t> (runRight[(size_t) j]), std::bit_cast<uint32_t> (r2)) << n << " taps, frame " << frame;
                ASSERT_EQ (std::bit_cast<uint32_t> (headLeft[(size_t) j]), std::bit_cast<uint32_t> (hl)) << n << " direct taps, frame " << frame;
                ASSERT_EQ (std::bit_cast<uint32_t> (headRight[(size_t) j]), std::bit_cast<uint32_t> (hr)) << n << " direct taps, frame " << frame;
            }
        }
    }
}

TEST (CabinetModel, LongResponseIsCut)
{
    std::vector<float> longResponse (5000);
    for (size_t i = 0; i < longResponse.size(); ++i)
        longResponse[i] = noiseAt (0, (int) i) * 0.05f;
    ColourEngine a (53), b (53);
    a.prepare (48000.0);
    b.prepare (48000.0);
    a.setImpulseResponse (longResponse);
    b.setImpulseResponse (std::vector<float> (longResponse.begin(), longResponse.begin() + 2048));
    const auto p = defaultsOf (53);
    const auto outA = run (a, p, 5000, noiseAt);
    const auto outB = run (b, p, 5000, noiseAt);
    EXPECT_EQ (outA.left, outB.left);
    EXPECT_EQ (outA.right, outB.right);
}

// Room 1 adds 0.4 of the filtered signal 23 ms (left) or 31 ms (right) later and 0.2 of it
// 47 ms later: the difference to room 0 is exactly those two echoes.
TEST (CabinetModel, EarlyReflections)
{
    const double fs = 48000.0;
    ColourEngine dry (53), roomy (53);
    dry.prepare (fs);
    roomy.prepare (fs);
    dry.setImpulseResponse ({});
    roomy.setImpulseResponse ({});
    const int frames = 4000;
    const auto a = run (dry, with (53, { { "room", 0.0f } }), frames, noiseAt);
    const auto b = run (roomy, with (53, { { "room", 1.0f } }), frames, noiseAt);
    const int first[2] = { 1104, 1488 }, second = 2256;
    for (int c = 0; c < 2; ++c)
    {
        const auto& k = c == 0 ? a.left : a.right;
        const auto& withRoom = c == 0 ? b.left : b.right;
        for (int i = 0; i < frames; ++i)
        {
            const float r1 = i >= first[c] ? k[(size_t) (i - first[c])] : 0.0f;
            const float r2 = i >= second ? k[(size_t) (i - second)] : 0.0f;
            ASSERT_NEAR (withRoom[(size_t) i] - k[(size_t) i], 0.4f * r1 + 0.2f * r2, 1e-6f) << c << " frame " << i;
        }
    }
}

// A one-sample unit response, low cut at 20 Hz, high cut at 18 kHz and room 0 are nearly
// transparent: a 1 kHz sine keeps its level within 1 %.
TEST (CabinetModel, UnitResponseWithOpenFiltersIsNearlyTransparent)
{
    ColourEngine engine (53);
    engine.prepare (48000.0);
    engine.setImpulseResponse ({ 1.0f });
    const auto p = with (53, { { "lowcut", 20.0f }, { "highcut", 18000.0f }, { "room", 0.0f } });
    const auto sine = [] (int, int i) { return 0.5f * (float) std::sin (2.0 * M_PI * 1000.0 * i / 48000.0); };
    const auto out = run (engine, p, 48000, sine);
    float peak = 0.0f;
    for (size_t i = 24000; i < 48000; ++i)
        peak = std::max (peak, std::fabs (out.left[i]));
    EXPECT_NEAR (peak, 0.5f, 0.005f);
}
