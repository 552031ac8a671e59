// Phaser 43, tremolo 45, mid/side width 46 and sideband shifter 48: the fixed all-pass chain,
// tremolo gain curves and auto-pan, mid/side folding, the shifter's latency, sidebands and ring
// modulation, and the straightforward evaluation.

#include "family_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using tevsuite::TimeEngine;
using namespace timetest;

namespace
{
constexpr double kPi = 3.14159265358979323846;
} // namespace

TEST (TimeFiltersAmplitude, MatchStraightforwardEvaluation)
{
    expectMatchesReference ({
        { 43, 48000.0, 3.0, Motion::fixed, defaultsOf (43) },
        { 43, 44100.0, 4.0, Motion::gliding, defaultsOf (43) },
        { 43, 96000.0, 3.0, Motion::stepped, paramsOf (43, { { "spread", 180.0f } }) },
        { 45, 48000.0, 3.0, Motion::fixed, paramsOf (45, { { "shape", 0.7f }, { "phase", 45.0f } }) },
        { 45, 44100.0, 4.0, Motion::gliding, defaultsOf (45) },
        { 45, 8000.0, 8.0, Motion::stepped, defaultsOf (45) },
        { 46, 48000.0, 3.0, Motion::fixed, defaultsOf (46) },
        { 46, 44100.0, 4.0, Motion::gliding, defaultsOf (46) },
        { 46, 192000.0, 2.0, Motion::stepped, defaultsOf (46) },
        { 48, 48000.0, 3.0, Motion::fixed, paramsOf (48, { { "ring", 0.3f }, { "stereo", 20.0f } }) },
        { 48, 44100.0, 4.0, Motion::gliding, defaultsOf (48) },
        { 48, 96000.0, 3.0, Motion::stepped, defaultsOf (48) },
    });
}

// Depth 0 fixes every all-pass at the centre: a = (1 - t) / (1 + t), t = tan (pi centre / fs).
// Without feedback the chain's impulse response is the n-fold convolution of one section's,
// -a, 1 - a^2, a (1 - a^2), a^2 (1 - a^2), ...; its energy is that of the input (all-pass).
TEST (TimeFiltersAmplitude, PhaserFixedChain)
{
    struct Case
    {
        float stages, centre;
        int sections;
    };
    const Case cases[] = { { 2.0f, 700.0f, 2 }, { 12.0f, 3000.0f, 12 }, { 5.5f, 100.0f, 6 }, { 4.49f, 1500.0f, 4 } };
    const double fs = 48000.0;
    const int frames = 400;
    for (const Case& c : cases)
    {
        const Params p = paramsOf (43, { { "stages", c.stages }, { "depth", 0.0f }, { "feedback", 0.0f }, { "centre", c.centre }, { "mix", 1.0f } });
        const Stereo out = impulseOf (43, fs, p, frames, 1.0f, 0.0f);
        const double t = std::tan (kPi * c.centre / fs);
        const double a = static_cast<float> ((1.0 - t) / (t + 1.0));
        std::vector<double> one (frames, 0.0), h (frames, 0.0);
        one[0] = -a;
        for (int n = 1; n < frames; ++n)
            one[static_cast<std::size_t> (n)] = std::pow (a, n - 1) * (1.0 - a * a);
        h[0] = 1.0;
        for (int s = 0; s < c.sections; ++s)
        {
            std::vector<double> next (frames, 0.0);
            for (int n = 0; n < frames; ++n)
                for (int m = 0; m <= n; ++m)
                    next[static_cast<std::size_t> (n)] += one[static_cast<std::size_t> (m)] * h[static_cast<std::size_t> (n - m)];
            h = next;
        }
        for (int n = 0; n < frames; ++n)
        {
            ASSERT_NEAR (out.left[static_cast<std::size_t> (n)], h[static_cast<std::size_t> (n)], 2e-6) << c.stages << " stages, frame " << n;
            ASSERT_EQ (out.right[static_cast<std::size_t> (n)], 0.0f) << n;
        }
    }

    // All-pass: the wet signal keeps the input's energy, at every stage count.
    for (float stages : { 2.0f, 7.0f, 12.0f })
    {
        const std::vector<float> in = noiseOf (96000, 91u);
        const Stereo out = renderModel (43, fs, paramsOf (43, { { "stages", stages }, { "depth", 0.0f }, { "feedback", 0.0f }, { "mix", 1.0f } }), in, in);
        double ein = 0.0, eout = 0.0;
        for (std::size_t n = 4800; n < in.size(); ++n)
            ein += static_cast<double> (in[n]) * in[n], eout += static_cast<double> (out.left[n]) * out.left[n];
        EXPECT_NEAR (eout / ein, 1.0, 0.01) << stages;
    }
}

// The right channel's sweep leads by "spread" degrees: at 0 with equal inputs the channels are
// identical; at 180 they sweep in opposition, the corners' product staying centre squared.
TEST (TimeFiltersAmplitude, PhaserStereoSpread)
{
    const std::vector<float> in = noiseOf (48000, 92u);
    const Stereo same = renderModel (43, 48000.0, paramsOf (43, { { "spread", 0.0f }, { "mix", 1.0f } }), in, in);
    EXPECT_EQ (same.left, same.right);
    const Stereo opposed = renderModel (43, 48000.0, paramsOf (43, { { "spread", 180.0f }, { "mix", 1.0f } }), in, in);
    EXPECT_GT (maxDifference (opposed.left, opposed.right), 0.1f);
}

// Depth 0 leaves the input as it is.
TEST (TimeFiltersAmplitude, TremoloDepthZeroPassesTheInput)
{
    const std::vector<float> inL = noiseOf (24000, 93u), inR = noiseOf (24000, 94u);
    for (float shape : { 0.0f, 1.0f })
        for (float pan : { 0.0f, 1.0f })
        {
            const Stereo out = renderModel (45, 48000.0, paramsOf (45, { { "depth", 0.0f }, { "shape", shape }, { "pan", pan }, { "mix", 1.0f } }), inL, inR);
            EXPECT_EQ (out.left, inL);
            EXPECT_EQ (out.right, inR);
        }
}

// Gain 1 - depth (w + 1) / 2. At shape 0, w = sin (2 pi phase) and depth 1 swings the gain from
// 0 to 1; the harmonics of shape 1 (normalised by 1 + 1/3 + 1/5) flatten it: the wave
// sin x + sin 3x / 3 + sin 5x / 5 peaks at x = pi / 6 with 14 / 15, so w stays within
// +-(14 / 15) / (23 / 15) = +-14 / 23 and the gain within [9 / 46, 37 / 46].
TEST (TimeFiltersAmplitude, TremoloGainCurve)
{
    const double fs = 48000.0;
    const int frames = 48000;
    const std::vector<float> ones (static_cast<std::size_t> (frames), 1.0f);
    const Stereo sine = renderModel (45, fs, paramsOf (45, { { "rate", 1.0f }, { "shape", 0.0f }, { "depth", 1.0f }, { "mix", 1.0f } }), ones, ones);
    float low = 1.0f, high = 0.0f;
    for (int n = 0; n < frames; ++n)
    {
        const double phase = (n + 1) / fs;
        ASSERT_NEAR (sine.left[static_cast<std::size_t> (n)], 1.0 - (std::sin (2.0 * kPi * phase) + 1.0) * 0.5, 1e-6) << n;
        ASSERT_EQ (sine.left[static_cast<std::size_t> (n)], sine.right[static_cast<std::size_t> (n)]) << n;
        low = std::min (low, sine.left[static_cast<std::size_t> (n)]);
        high = std::max (high, sine.left[static_cast<std::size_t> (n)]);
    }
    EXPECT_NEAR (low, 0.0f, 1e-6f);
    EXPECT_NEAR (high, 1.0f, 1e-6f);

    const Stereo shaped = renderModel (45, fs, paramsOf (45, { { "rate", 1.0f }, { "shape", 1.0f }, { "depth", 1.0f }, { "mix", 1.0f } }), ones, ones);
    low = 1.0f, high = 0.0f;
    for (float g : shaped.left)
        low = std::min (low, g), high = std::max (high, g);
    EXPECT_NEAR (low, 9.0 / 46.0, 1e-6);
    EXPECT_NEAR (high, 37.0 / 46.0, 1e-6);
    // The peak at a twelfth of the cycle: 1 - (14/23 + 1) / 2.
    EXPECT_NEAR (shaped.left[3999], 9.0 / 46.0, 1e-6);
}

// "phase" offsets the right channel's gain curve; pan mode sets half a cycle, so that with depth
// 1 the two gains always add up to 1 (the odd harmonics change sign with the half turn).
TEST (TimeFiltersAmplitude, TremoloStereoPhaseAndPan)
{
    const double fs = 48000.0;
    const std::vector<float> ones (96000, 1.0f);
    const Stereo quarter = renderModel (45, fs, paramsOf (45, { { "rate", 1.0f }, { "phase", 90.0f }, { "shape", 0.4f }, { "mix", 1.0f } }), ones, ones);
    for (std::size_t n = 0; n + 12000 < ones.size(); ++n)
        ASSERT_NEAR (quarter.right[n], quarter.left[n + 12000], 1e-6f) << n;

    for (float shape : { 0.0f, 0.5f, 1.0f })
    {
        const Stereo pan = renderModel (45, fs, paramsOf (45, { { "rate", 3.0f }, { "shape", shape }, { "depth", 1.0f }, { "phase", 30.0f }, { "pan", 1.0f }, { "mix", 1.0f } }), ones, ones);
        for (std::size_t n = 0; n < ones.size(); ++n)
            ASSERT_NEAR (pan.left[n] + pan.right[n], 1.0f, 2e-6f) << shape << " frame " << n;
        if (shape == 0.0f)
        {
            // When the left is silent the right is at full level.
            const auto quietest = std::min_element (pan.left.begin(), pan.left.end()) - pan.left.begin();
            EXPECT_NEAR (pan.left[static_cast<std::size_t> (quietest)], 0.0f, 1e-6f);
            EXPECT_NEAR (pan.right[static_cast<std::size_t> (quietest)], 1.0f, 1e-6f);
        }
    }
}

// Width 1, no bass fold, balance 0 and 0 dB pass the input up to the rounding of the mid/side
// conversion; width 0 is mono.
TEST (TimeFiltersAmplitude, MidSideNeutralAndMono)
{
    const std::vector<float> inL = noiseOf (24000, 95u), inR = noiseOf (24000, 96u);
    const Stereo neutral = renderModel (46, 48000.0, paramsOf (46, { { "width", 1.0f }, { "bassmono", 0.0f }, { "rotation", 0.0f }, { "output", 0.0f } }), inL, inR);
    EXPECT_LE (maxDifference (neutral.left, inL), 3e-7f);
    EXPECT_LE (maxDifference (neutral.right, inR), 3e-7f);
    const Stereo mono = renderModel (46, 48000.0, paramsOf (46, { { "width", 0.0f } }), inL, inR);
    EXPECT_LE (maxDifference (mono.left, mono.right), 3e-7f);
    for (std::size_t n = 0; n < inL.size(); ++n)
        ASSERT_NEAR (mono.left[n], (inL[n] + inR[n]) * 0.5f, 3e-7f) << n;
}

// A side impulse (1 on the left, -1 on the right) with the bass folded: the one-pole takes c of
// the side at once and c (1 - c)^n after, so the output side is 1 - c, then -c (1 - c)^n, times
// the width and the output gain; a positive balance scales the left, a negative the right.
TEST (TimeFiltersAmplitude, MidSideBassFold)
{
    struct Case
    {
        float width, bassmono, frequency, rotation, output;
    };
    const Case cases[] = { { 1.0f, 1.0f, 150.0f, 0.0f, 0.0f }, { 2.0f, 0.5f, 500.0f, 0.5f, 6.0f }, { 0.5f, 1.0f, 40.0f, -0.25f, -18.0f } };
    const double fs = 48000.0;
    for (const Case& c : cases)
    {
        const Params p = paramsOf (46, { { "width", c.width }, { "bassmono", c.bassmono }, { "frequency", c.frequency }, { "rotation", c.rotation }, { "output", c.output }, { "mix", 1.0f } });
        const Stereo out = impulseOf (46, fs, p, 64, 1.0f, -1.0f);
        const double k = static_cast<float> (1.0 - std::exp (-2.0 * kPi * c.frequency / fs));
        const double gain = std::pow (10.0f, 0.05f * c.output);
        for (int n = 0; n < 64; ++n)
        {
            const double side = n == 0 ? 1.0 : 0.0;
            const double low = k * std::pow (1.0 - k, n);
            const double folded = (side - low * c.bassmono) * c.width * gain;
            const double left = c.rotation > 0.0f ? folded * (1.0 - c.rotation) : folded;
            const double right = c.rotation < 0.0f ? -folded * (1.0 + c.rotation) : -folded;
            ASSERT_NEAR (out.left[static_cast<std::size_t> (n)], left, 1e-6 * std::fabs (gain)) << "frame " << n;
            ASSERT_NEAR (out.right[static_cast<std::size_t> (n)], right, 1e-6 * std::fabs (gain)) << "frame " << n;
        }
    }

    // 50 Hz side content is folded to mono below a 500 Hz cutoff; 5 kHz side content stays.
    for (double hz : { 50.0, 5000.0 })
    {
        const std::vector<float> s = sineOf (48000, hz, fs);
        std::vector<float> negated (s);
        for (float& x : negated)
            x = -x;
        const Stereo out = renderModel (46, fs, paramsOf (46, { { "bassmono", 1.0f }, { "frequency", 500.0f } }), s, negated);
        const double remaining = std::sqrt (powerAt (out.left, 24000, 24000, hz, fs) / powerAt (s, 24000, 24000, hz, fs));
        // What the one-pole low-pass leaves: |1 - c / (1 - (1 - c) e^-jw)|.
        const double c = static_cast<float> (1.0 - std::exp (-2.0 * kPi * 500.0 / fs));
        const std::complex<double> z = std::polar (1.0, -2.0 * kPi * hz / fs);
        EXPECT_NEAR (remaining, std::abs (1.0 - c / (1.0 - (1.0 - c) * z)), 0.002) << hz;
        EXPECT_LT (remaining, hz < 100.0 ? 0.15 : 1.0) << hz;
    }
}

// The dry of the mix is the input delayed by the latency, 64 frames: mix 0 is exactly that.
// Without any shift the oscillator stays at phase 0 (cos 1, sin 0) and the wet signal is that
// same delayed input times the output gain, whatever the ring blend.
TEST (TimeFiltersAmplitude, SidebandLatencyAndNoShift)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        TimeEngine engine (48);
        EXPECT_EQ (engine.prepare (rate), 64);
        ModelMotion motion (48, 500, 1.0f);
        TestNoise noise;
        std::vector<float> inL, inR;
        for (int n = 0; n < 10000; ++n)
        {
            Params p = motion.next();
            p[slotOf (48, "mix")] = 0.0f;
            inL.push_back (noise.next());
            inR.push_back (noise.next() * 3.0f);
            float l = inL.back(), r = inR.back();
            engine.processFrame (l, r, p.data());
            ASSERT_EQ (l, n >= 64 ? inL[static_cast<std::size_t> (n - 64)] : 0.0f) << rate << " frame " << n;
            ASSERT_EQ (r, n >= 64 ? inR[static_cast<std::size_t> (n - 64)] : 0.0f) << rate << " frame " << n;
        }
    }

    const std::vector<float> inL = noiseOf (8000, 97u), inR = noiseOf (8000, 98u);
    for (float ring : { 0.0f, 0.4f, 1.0f })
        for (float output : { -18.0f, 0.0f, 12.0f })
        {
            TimeEngine engine (48);
            engine.prepare (48000.0);
            const Params p = paramsOf (48, { { "shift", 0.0f }, { "fine", 0.0f }, { "stereo", 0.0f }, { "ring", ring }, { "output", output }, { "mix", 1.0f } });
            const float gain = std::pow (10.0f, 0.05f * output);
            for (std::size_t n = 0; n < inL.size(); ++n)
            {
                float l = inL[n], r = inR[n];
                engine.processFrame (l, r, p.data());
                const float el = n >= 64 ? inL[n - 64] * gain : 0.0f, er = n >= 64 ? inR[n - 64] * gain : 0.0f;
                ASSERT_NEAR (l, el, 1e-6f * gain) << n;
                ASSERT_NEAR (r, er, 1e-6f * gain) << n;
            }
            EXPECT_EQ (engine.voicePhaseOf (0), 0.0);
            EXPECT_EQ (engine.voicePhaseOf (1), 0.0);
        }
}

// A 1 kHz sine shifted by +100 Hz comes out at 1.1 kHz with the lower sideband suppressed; a
// negative shift moves it down; the right channel adds the stereo offset; ring blend 1 gives both
// sidebands at half amplitude each.
TEST (TimeFiltersAmplitude, SidebandShiftAndRing)
{
    const double fs = 48000.0;
    const std::vector<float> tone = sineOf (48000, 1000.0, fs);
    struct Case
    {
        float shift, fine, stereo, ring;
        double upperL, lowerL, upperR, lowerR; // expected component amplitudes
        double fUpperL, fLowerL, fUpperR, fLowerR;
    };
    const Case cases[] = {
        { 100.0f, 0.0f, 0.0f, 0.0f, 1.0, 0.0, 1.0, 0.0, 1100.0, 900.0, 1100.0, 900.0 },
        { -200.0f, -5.0f, 0.0f, 0.0f, 0.0, 1.0, 0.0, 1.0, 1205.0, 795.0, 1205.0, 795.0 },
        { 100.0f, 0.0f, 50.0f, 0.0f, 1.0, 0.0, 1.0, 0.0, 1100.0, 900.0, 1150.0, 850.0 },
        { 300.0f, 0.0f, 0.0f, 1.0f, 0.5, 0.5, 0.5, 0.5, 1300.0, 700.0, 1300.0, 700.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "shift " << c.shift << " stereo " << c.stereo << " ring " << c.ring);
        const Params p = paramsOf (48, { { "shift", c.shift }, { "fine", c.fine }, { "stereo", c.stereo }, { "ring", c.ring }, { "mix", 1.0f } });
        const Stereo out = renderModel (48, fs, p, tone, tone);
        auto amplitude = [&] (const std::vector<float>& x, double hz) { return std::sqrt (2.0 * powerAt (x, 4800, 38400, hz, fs)); };
        EXPECT_NEAR (amplitude (out.left, c.fUpperL), c.upperL, 0.01);
        RecordProperty ("amplitudes, shift " + ::testing::PrintToString (c.shift) + " ring " + ::testing::PrintToString (c.ring),
                        ::testing::PrintToString (std::vector<double> { amplitude (out.left, c.fUpperL), amplitude (out.left, c.fLowerL),
                                                                        amplitude (out.right, c.fUpperR), amplitude (out.right, c.fLowerR),
                                                                        amplitude (out.left, 1000.0) }));
        EXPECT_NEAR (amplitude (out.left, c.fLowerL), c.lowerL, 0.01);
        EXPECT_NEAR (amplitude (out.right, c.fUpperR), c.upperR, 0.01);
        EXPECT_NEAR (amplitude (out.right, c.fLowerR), c.lowerR, 0.01);
        // Nothing left at the input frequency.
        EXPECT_LT (amplitude (out.left, 1000.0), 0.01);
    }
}
